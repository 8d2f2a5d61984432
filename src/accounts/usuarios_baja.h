#pragma once
// Withdrawn customers' web data: the per-user work table of their logins and the removal of their
// rows from the twelve web office tables that hold them.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

class Contexto;

// A per-user work table: the window's prefix, then the company and the user, each after a
// separator, so no two company-and-user pairs share one (1/15 and 11/5 did without them).
QString NombreTablaUsuario(const QString& prefijo, const Contexto& ctx);

// Builds the work table of the customer login list (Codigo, Nombre, Direccion, Poblacion, Usuario,
// Password) with the company's customers withdrawn ("Baja") on or after `desde`, in one statement
// after its create. Stops at the first failure and throws, leaving no table behind.
void ConstruirUsuariosBaja(Contexto& ctx, const QString& tabla, const QDate& desde);
// Drops the work table; errors are ignored.
void BorrarTablaUsuario(Contexto& ctx, const QString& tabla);

struct ResultadoAnulacion {
  bool completo = false;
  QList<qint64> anulados;     // customers whose web rows were removed
  QList<qint64> conservados;  // no longer withdrawn since `desde` in the company: kept
  QStringList tablasFaltan;   // web tables that do not exist (skipped)
  QString error;              // what undid the removal
};

// The web office tables cleared for a withdrawn customer, in order, with their customer column.
struct TablaAnulacion {
  QString tabla;
  QString columna;
};
const QList<TablaAnulacion>& TablasAnulacion();

// Checks each code again in Abonados (logged-in company, "Baja", left on or after `desde`) and
// removes the confirmed ones from the web tables in one web transaction, codes bound; a failure
// removes nothing.
ResultadoAnulacion AnularUsuariosBaja(Contexto& ctx, const QList<qint64>& codigos, const QDate& desde);
