#pragma once
#include <QDateTime>
#include <QString>

class Conexion;

// Synthetic data for the demo, tests and benchmarks; deterministic for a seed.
namespace demo {

struct OpcionesGenerador {
  int clientes = 200;
  quint32 semilla = 20240229;
  // Customers and code tables only: no invoices, tariffs, agents or curves (the customer benchmark).
  bool soloClientes = false;
  // The day the data is made for: registrations, requests, invoices and withdrawals count back from
  // it. Invalid: `ahora`'s day, else today. Tests that compare generated data give it, so a run that crosses midnight
  // makes the same rows.
  QDate dia;
  // When the web office's pending submissions arrived, minutes before this; invalid: now on `dia`.
  QDateTime ahora;

  // `dia` and `ahora` fixed (the clock read once), so every table of one run counts from one day.
  OpcionesGenerador fijadas() const;
  QDate hoy() const;
};

// Two companies with Spanish names, their users and a few menu rights.
void generarLogin(Conexion& empresa);

// Fills the company (and web, metering) databases with a company of N customers.
void generarEmpresa(Conexion& empresa, const OpcionesGenerador& opciones);
// Requests of certificates and invoice copies (after the schema processes created their tables).
void generarSolicitudes(Conexion& empresa, Conexion& web, const OpcionesGenerador& opciones);
// Received meter readings and incident notices of both companies, and pending ones on the web.
void generarLecturasIncidencias(Conexion& empresa, Conexion& web, const OpcionesGenerador& opciones);

// Invoices with their access-tariff detail, multi-point passwords, retailer tariff detail, agents
// and commissions, and profiled invoice curves of company 1 (tables already holding rows of the
// company are left as they are).
void generarDatosExportacion(Conexion& empresa, const OpcionesGenerador& opciones);
// About one customer in ten of company 1 flagged for the export of changes (one in a hundred of those
// without a web login), high- and low-voltage flags and powers, connection-rights payments ("EXT",
// "ACC", some without amount, some twins) and a meter per customer.
void generarDatosCambios(Conexion& empresa, const OpcionesGenerador& opciones);
// Receipt states, collection and unpaid entries, billing period types and the invoice notices
// still to publish (company 1, after its invoices).
void generarDeudaYConsumos(Conexion& empresa, const OpcionesGenerador& opciones);
// The web office's own rows: earlier invoice notices, inbox items, last year's consumption.
void generarDatosWeb(Conexion& web, const OpcionesGenerador& opciones);
// Pending web submissions of every kind, the published technical data (DatosRD) and the customers'
// consent ("S", "N" or never given); after the schema processes, which add the consent column.
void generarBuzonesWeb(Conexion& empresa, Conexion& web, const OpcionesGenerador& opciones);
// Customers with hyphenated, digit-free and long-withdrawn tax numbers and recent withdrawals
// (company 1), retailer logins and password changes waiting on the web office.
void generarDatosCuentas(Conexion& empresa, Conexion& web, const OpcionesGenerador& opciones);
// Bank-detail and technical-data change requests, received and still on the web, the code tables
// of the technical sheet and meters of a few customers (after the schema processes).
void generarCambiosSolicitados(Conexion& empresa, Conexion& web, const OpcionesGenerador& opciones);
// Supply requests of both companies and on the web, received new registrations of both companies.
void generarSuministro(Conexion& empresa, Conexion& web, const OpcionesGenerador& opciones);
// Suggestions (company and web), news (company and web) and change requests of each type (web),
// after the schema processes.
void generarAntiguas(Conexion& empresa, Conexion& web, const OpcionesGenerador& opciones);
// Customers flagged for the communications, logins, multi-point NIFs and code tables of the
// password letters, and the letter templates in `carpetaCartas` (after the schema processes).
void generarDatosCartas(Conexion& empresa, const QString& carpetaCartas);
// The letter templates alone: letters, faxes, password letters and the e-mail text.
void crearPlantillasCartas(const QString& carpetaCartas);
// Received holder changes of both companies and pending ones on the web; the supply towns.
void generarCambiosTitular(Conexion& empresa, Conexion& web, const OpcionesGenerador& opciones);
// Hourly readings of a few customers of company 1 (metering database).
void generarCurvasTM(Conexion& tm, const OpcionesGenerador& opciones);

// The maintenance window's web reference and content rows and the company rows its refills copy
// (after the schema processes, which give the news their final columns).
void generarMantenimiento(Conexion& empresa, Conexion& web);

}  // namespace demo
