#pragma once
#include "common/db/conexion.h"

#include <QString>
#include <QVariant>
#include <vector>

struct sqlite3_stmt;

// A forward-only read of an SQLite query through SQLite's own interface, on the connection's own
// handle: the values are those Qt's SQLite driver gives (integers as qlonglong, reals as double,
// texts, bytes, NULL as a null text), the values bound as it binds them and its failures reported
// as it reports them, without the driver's copy of every row into its cache and out of it again.
class LecturaSqlite {
 public:
  // Prepares `sql`; throws ErrorBD when it cannot.
  LecturaSqlite(Conexion& conexion, const QString& sql);
  ~LecturaSqlite();
  LecturaSqlite(const LecturaSqlite&) = delete;
  LecturaSqlite& operator=(const LecturaSqlite&) = delete;

  // Runs the query (again) with `valores`, bound as the connection adapts them; the first row is
  // fetched now, so a query that cannot run throws here.
  void ejecutar(const QVariantList& valores);
  // The next row; false at the end, and before the query has run. Throws ErrorBD when the read fails.
  bool siguiente();
  int columnas() const;
  // The column of that name without regard to case ("tabla.columna" too), as a record finds it;
  // -1 when there is none.
  int indice(const QString& nombre) const;
  QVariant valor(int i) const;

 private:
  void paso();
  [[noreturn]] void fallo(const char* texto, int codigo, bool deConexion) const;

  Conexion* conexion_;
  QString sql_;
  sqlite3_stmt* st_ = nullptr;
  bool fila_ = false;     // on a row
  bool primera_ = false;  // the row fetched by ejecutar() is still to be given
  std::vector<QString> textos_;  // the texts bound, alive until the next run
};
