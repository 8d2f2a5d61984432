#pragma once
#include "bd_prueba.h"
#include "common/contexto.h"
#include "common/ui/progreso.h"
#include "dialogos_guion.h"

#include <QTemporaryDir>
#include <QVariantMap>

// A company database (SQLite, or the test MariaDB server) and a web database (the test MariaDB
// server, or SQLite) with the base tables of demo/ brought to the current layout by the schema
// processes, company 1 logged in.
struct EntornoImportacion {
  EntornoImportacion(const QString& prefijo, bool webEnMariaDB = true, bool empresaEnMariaDB = false);
  // The web database on the MariaDB server `servidorWeb` reaches (a server of the test's own), the
  // company on SQLite, or on that server too (`empresaEnElMismo`).
  EntornoImportacion(const QString& prefijo, const ParametrosConexion& servidorWeb, bool empresaEnElMismo = false);
  ~EntornoImportacion();
  Conexion& empresa() { return ctx.empresa(); }
  Conexion& web() { return ctx.web(); }

  // Customers `desde` to `hasta` of a company in Abonados (a login is only for a customer).
  void clientes(int desde, int hasta, int empresa = 1);
  // One row by column names (values bound).
  void web(const QString& tabla, const QVariantMap& fila);
  void empresa(const QString& tabla, const QVariantMap& fila);
  // Rows as name → value maps, ordered.
  QList<QVariantMap> filas(Conexion& c, const QString& tabla, const QString& orden = {}, const QString& donde = {},
                           const QVariantList& valores = {});
  qint64 cuenta(Conexion& c, const QString& tabla, const QString& donde = {}, const QVariantList& valores = {});
  // "SELECT columnas FROM tabla ORDER BY orden": each row its values as texts joined by '/'.
  QStringList contenido(Conexion& c, const QString& tabla, const QString& columnas, const QString& orden);

  QTemporaryDir dir;
  DialogosGuion dialogos;
  Contexto ctx{dialogos};
  QString baseWeb, baseEmpresa;
  ParametrosConexion servidorWeb;  // no socket: the test run's server
  bool empresaEnServidorWeb = false;

 private:
  void preparar(const QString& prefijo, bool webEnMariaDB, bool empresaEnMariaDB);
};

// Records what an import reports.
struct ProgresoGrabado : Progreso {
  void fase(const QString& titulo, qint64 total) override {
    fases << titulo;
    totales << total;
  }
  void avance(qint64 actual, const QString&) override { ultimo = actual; }
  void terminar() override {}
  QStringList fases;
  QList<qint64> totales;
  qint64 ultimo = 0;
};

// A registration of the web inbox, registered at `registro`.
QVariantMap alta(int web, const QString& usuario, const QDateTime& registro);

// A date-time stamp as the web office writes it.
QDateTime hora(int h, int m, int s = 0);
QDateTime fecha(int y, int mes, int d, int h = 0, int m = 0, int s = 0);
