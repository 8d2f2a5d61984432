#pragma once
#include "common/db/conexion.h"

#include <QString>
#include <QVariant>
#include <memory>

class QSqlQuery;
class QSqlRecord;
struct st_mysql;

// A query whose rows hold a single-precision column, which Qt's driver reads as the client library
// writes it (6 digits): `q`, prepared by the driver, is put in the place of one that reads them
// whole (LecturaMysql), already run with `valores`; true then. False for any other query, `q` still
// prepared by the driver.
bool leerConSimples(Conexion& conexion, std::shared_ptr<QSqlQuery>& q, const QString& sql, const QVariantList& valores);
// Whether a query the driver prepared on MariaDB gives a single-precision column.
bool conColumnasSimples(const QSqlQuery& q);

// A single-precision value as a double that prints as the float does at its shortest: the value the
// server holds (10913.54f is 10913.54, not 10913.5400390625).
double dobleDeSimple(float f);

// libmariadb's handle of a MariaDB/MySQL connection; none on another engine or driver.
st_mysql* manejadorMysql(const Conexion& c);

// A forward-only read of a MariaDB/MySQL query through libmariadb's own interface, on the
// connection's handle, whose rows arrive as the server sends them. Qt's driver stores the whole
// result before it gives the first row, so the server's work on the rows (computing them, sending
// them) waited before the program's; here the two overlap. The values are those Qt's driver gives
// for the same prepared statement, and its failures are reported as it reports them. While the read
// is open nothing else may use the connection.
class LecturaMysql {
 public:
  // Prepares and runs `sql`; none when the connection is not MariaDB's/MySQL's through libmariadb
  // or the query gives a column this read does not take as the driver does (then use Consulta).
  // Throws ErrorBD when the query cannot be prepared or run.
  // `instantesUtc`: date-times come with their fields as stored, as UTC date-times, instead of as
  // the driver's local ones; the local zone's lookup for each of them cost more than the rest of
  // the value, for a caller that takes the fields only.
  static std::unique_ptr<LecturaMysql> abrir(Conexion& conexion, const QString& sql, bool instantesUtc = false);
  // The same with values bound to the query's parameters (as Conexion binds them); none also when
  // their count is not the query's.
  static std::unique_ptr<LecturaMysql> abrir(Conexion& conexion, const QString& sql, const QVariantList& valores,
                                             bool instantesUtc = false);
  // Reads and drops the rows left, so the connection can go on.
  ~LecturaMysql();
  LecturaMysql(const LecturaMysql&) = delete;
  LecturaMysql& operator=(const LecturaMysql&) = delete;

  // The next row; false at the end. Throws ErrorBD when the read fails.
  bool siguiente();
  int columnas() const;
  QVariant valor(int i) const;
  // The columns' names and the driver's types.
  QSqlRecord registro() const;

  struct Estado;

 private:
  explicit LecturaMysql(std::unique_ptr<Estado> d);
  std::unique_ptr<Estado> d_;
};
