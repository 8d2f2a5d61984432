#pragma once
#include "bd_prueba.h"
#include "common/contexto.h"
#include "common/ui/progreso.h"
#include "dialogos_guion.h"

#include <QTemporaryDir>
#include <QVariantMap>
#include <memory>

// A company database on SQLite and a web database on the test MariaDB server (SQLite when
// `webEnMariaDB` is false), both at the export's layout, an empty metering database on SQLite,
// with company 1 logged in.
struct EntornoExportacion {
  explicit EntornoExportacion(const QString& prefijo, bool webEnMariaDB = true);
  ~EntornoExportacion();
  Conexion& empresa() { return ctx.empresa(); }
  Conexion& web() { return ctx.web(); }

  QTemporaryDir dir;
  DialogosGuion dialogos;
  Contexto ctx{dialogos};
  QString baseWeb;
};

// Records what a process reports.
struct ProgresoGrabado : Progreso {
  void fase(const QString& titulo, qint64 total) override {
    fases << titulo;
    totales << total;
  }
  void avance(qint64 actual, const QString& l) override {
    ultimo = actual;
    if (!l.isEmpty()) ultimaLinea = l;
  }
  void terminar() override { terminado = true; }
  void linea(const QString& t) override { ultimaLinea = t; }
  QStringList fases;
  QList<qint64> totales;
  qint64 ultimo = 0;
  QString ultimaLinea;
  bool terminado = false;
};

namespace datos_prueba {
// Towns, streets, provinces, payment methods, banks, tariffs, voltages, rentals and distributors
// of company 1 (and a decoy row of company 2 for each).
void codigos(Conexion& empresa);
// One Abonados row of company 1: a live customer with every code set, then `columnas` on top.
void abonado(Conexion& empresa, int codigo, const QVariantMap& columnas = {});
// `cuantos` plain live customers from `desde`, in one transaction.
void abonados(Conexion& empresa, int desde, int cuantos);
// Rows of a web table as name → value maps, ordered.
QList<QVariantMap> filas(Conexion& conexion, const QString& tabla, const QString& orden, const QString& donde = {});
}  // namespace datos_prueba
