#pragma once
#include <QString>

class Conexion;

// Synthetic data for the demo, tests and benchmarks; deterministic for a seed.
namespace demo {

struct OpcionesGenerador {
  int clientes = 200;
  quint32 semilla = 20240229;
  // Customers and code tables only: no invoices, tariffs, agents or curves (the customer benchmark).
  bool soloClientes = false;
};

// Two companies with Spanish names, their users and a few menu rights.
void generarLogin(Conexion& empresa);

// Fills the company (and web, metering) databases with a company of N customers.
void generarEmpresa(Conexion& empresa, const OpcionesGenerador& opciones);

// Invoices with their access-tariff detail, multi-point passwords, retailer tariff detail, agents
// and commissions, and profiled invoice curves of company 1 (tables already holding rows of the
// company are left as they are).
void generarDatosExportacion(Conexion& empresa, const OpcionesGenerador& opciones);
// Pending web submissions of every kind, the published technical data (DatosRD) and the customers'
// consent ("S", "N" or never given); after the schema processes, which add the consent column.
void generarBuzonesWeb(Conexion& empresa, Conexion& web, const OpcionesGenerador& opciones);
// Hourly readings of a few customers of company 1 (metering database).
void generarCurvasTM(Conexion& tm, const OpcionesGenerador& opciones);

}  // namespace demo
