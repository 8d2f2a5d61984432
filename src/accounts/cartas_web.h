#pragma once
// The letter rows of the mail merges. Each run fills a work table of its company and user alone
// ("CartasWeb_<company>_<user>", "FaxWeb_<company>_<user>", with CartasWeb's and FaxWeb's columns
// and a row order), emptied and refilled in one transaction after the source was read, so two
// users never mix rows and a failure leaves the previous rows whole.
#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

class Contexto;
class Conexion;

enum class VarianteCartas {
  Comunicaciones,          // selected customers, shipping first, Abonados.[e-mail]
  Contrasenas,             // active customers and filters, shipping first, [e-mail]
  ContrasenasFacturacion,  // the same, billing first, emailfactu
  Multipuntos,             // one row per NIF with a multi-point login, shipping first
  MultipuntosFacturacion,  // the same by the billing NIF (DNIFactu), billing first
};

// What a run takes: the communications letters, the codes in selection order; the password
// letters, the cut-off date of active customers and the panel's conditions. Conditions are written
// by the program, never typed: "{a}" stands for the customer table's alias and every value is a
// bound "?" in `valores`.
struct SeleccionCartas {
  QList<int> codigos;
  QDate fechaLimite;
  QString condiciones;
  QVariantList valores;
};

// Column widths of CartasWeb, in its order; every value is cut to them.
struct AnchosCartas {
  static constexpr int NombreEnvio = 100, DireccionEnvio = 50, CodigoPostal = 10, Poblacion = 50, Provincia = 100,
                       NombrePunto = 100, DireccionPunto = 100, TextoFecha = 100, Usuario = 15, Password = 20,
                       Email = 100;
};

QString tablaCartasUsuario(const Contexto& ctx);
QString tablaFaxUsuario(const Contexto& ctx);
// Creates the run's work table when it is missing (before any transaction: DDL commits on MariaDB).
void prepararTablaCartas(Conexion& c, const QString& tabla);
void prepararTablaFax(Conexion& c, const QString& tabla);

// Rebuilds the user's letter table for one run; returns its rows. Throws ErrorBD when it fails
// (nothing changed then).
int RellenarCartasWeb(Contexto& ctx, VarianteCartas variante, const QString& textoFecha, const SeleccionCartas& s);

// The fax rows of the selected customers, in order, with the company name and the date line.
int RellenarFaxWeb(Contexto& ctx, const QList<int>& codigos, const QString& lineaFecha);

// The statement that reads the user's table in row order for the merge.
QString consultaCombinacion(Conexion& c, const QString& tabla);
