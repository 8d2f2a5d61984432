#include "common/db/insercion_masiva_mysql.h"

#include "common/db/conexion.h"

#ifdef CONSOLAWEB_CON_MARIADB
#include <mysql.h>

#include <QDate>
#include <QDateTime>
#include <QSqlDriver>
#include <cstring>
#include <vector>

struct InsercionMasivaMySQL::Datos {
  Conexion* conexion = nullptr;
  MYSQL_STMT* stmt = nullptr;
  QString sql;
  int columnas = 0;
  QByteArray bytes;                     // every text of the batch, back to back
  std::vector<qsizetype> inicios;       // offset of each value in `bytes`, row-major
  std::vector<unsigned long> longitudes;
  std::vector<char> indicadores;
  std::vector<char*> punteros;          // per column, one pointer per row
  std::vector<MYSQL_BIND> enlaces;

  [[noreturn]] void fallo() const {
    const QString codigo = QString::number(mysql_stmt_errno(stmt));
    const QString texto = QString::fromUtf8(mysql_stmt_error(stmt));
    throw ErrorBD(ErrorBD::categorizar(Motor::MySQL, codigo, texto), texto, codigo, sql);
  }
};

namespace {
MYSQL* manejador(const Conexion& c) {
  const QVariant h = c.bd().driver()->handle();
  if (!h.isValid() || (qstrcmp(h.typeName(), "MYSQL*") != 0 && qstrcmp(h.typeName(), "st_mysql*") != 0)) return nullptr;
  return *static_cast<MYSQL* const*>(h.constData());
}

// The value as the text the server reads back into the column's type.
void anadirTexto(QByteArray& b, const QVariant& v) {
  switch (v.typeId()) {
    case QMetaType::QDateTime: b += v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toLatin1(); break;
    case QMetaType::QDate: b += v.toDate().toString(Qt::ISODate).toLatin1(); break;
    case QMetaType::Bool: b += v.toBool() ? '1' : '0'; break;
    case QMetaType::Int: case QMetaType::LongLong: b += QByteArray::number(v.toLongLong()); break;
    case QMetaType::QByteArray: b += v.toByteArray(); break;
    default: b += v.toString().toUtf8(); break;
  }
}
}  // namespace

bool InsercionMasivaMySQL::disponible(const Conexion& c) { return c.motor() == Motor::MySQL && manejador(c); }

InsercionMasivaMySQL::InsercionMasivaMySQL(Conexion& c, const QString& tabla, const QStringList& columnas)
    : d_(std::make_unique<Datos>()) {
  c.comprobarAbierta();
  MYSQL* m = manejador(c);
  if (!m) throw ErrorBD(CategoriaError::Conexion, QStringLiteral("La conexión no es de MariaDB/MySQL"));
  d_->conexion = &c;
  d_->columnas = int(columnas.size());
  QStringList citadas, marcas;
  for (const QString& n : columnas) {
    citadas << c.citar(n);
    marcas << QStringLiteral("?");
  }
  d_->sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(c.citar(tabla), citadas.join(QLatin1Char(',')), marcas.join(QLatin1Char(',')));
  d_->stmt = mysql_stmt_init(m);
  if (!d_->stmt) throw ErrorBD(CategoriaError::Otra, QStringLiteral("Sin memoria para la sentencia"), {}, d_->sql);
  const QByteArray sql = d_->sql.toUtf8();
  if (mysql_stmt_prepare(d_->stmt, sql.constData(), sql.size())) d_->fallo();
  d_->enlaces.resize(size_t(d_->columnas));
}

InsercionMasivaMySQL::~InsercionMasivaMySQL() {
  if (d_->stmt) mysql_stmt_close(d_->stmt);
}

void InsercionMasivaMySQL::ejecutar(const QVariantList& valores, int filas) {
  Datos& d = *d_;
  const int n = d.columnas;
  if (filas <= 0 || n == 0) return;
  d.conexion->comprobarAbierta(d.sql);
  const size_t total = size_t(filas) * size_t(n);
  d.bytes.clear();
  d.inicios.assign(total, 0);
  d.longitudes.assign(total, 0);
  d.indicadores.assign(total, char(STMT_INDICATOR_NONE));
  d.punteros.assign(total, nullptr);
  // Column-wise arrays: value (row r, column c) sits at c * filas + r.
  for (int r = 0; r < filas; ++r)
    for (int col = 0; col < n; ++col) {
      const QVariant& v = valores.at(qsizetype(r) * n + col);
      const size_t k = size_t(col) * size_t(filas) + size_t(r);
      if (!v.isValid()) d.indicadores[k] = char(STMT_INDICATOR_DEFAULT);
      else if (v.isNull()) d.indicadores[k] = char(STMT_INDICATOR_NULL);
      else {
        d.inicios[k] = d.bytes.size();
        anadirTexto(d.bytes, v);
        d.longitudes[k] = (unsigned long)(d.bytes.size() - d.inicios[k]);
      }
    }
  char* base = d.bytes.data();
  for (size_t k = 0; k < total; ++k) d.punteros[k] = base + d.inicios[k];
  for (int col = 0; col < n; ++col) {
    MYSQL_BIND& b = d.enlaces[size_t(col)];
    std::memset(&b, 0, sizeof b);
    b.buffer_type = MYSQL_TYPE_STRING;
    b.buffer = &d.punteros[size_t(col) * size_t(filas)];
    b.length = &d.longitudes[size_t(col) * size_t(filas)];
    b.u.indicator = &d.indicadores[size_t(col) * size_t(filas)];
  }
  unsigned int tamano = unsigned(filas);
  if (mysql_stmt_attr_set(d.stmt, STMT_ATTR_ARRAY_SIZE, &tamano)) d.fallo();
  if (mysql_stmt_bind_param(d.stmt, d.enlaces.data())) d.fallo();
  if (mysql_stmt_execute(d.stmt)) d.fallo();
}

#else

struct InsercionMasivaMySQL::Datos {};
bool InsercionMasivaMySQL::disponible(const Conexion&) { return false; }
InsercionMasivaMySQL::InsercionMasivaMySQL(Conexion&, const QString&, const QStringList&) {
  throw ErrorBD(CategoriaError::Otra, QStringLiteral("Programa compilado sin libmariadb"));
}
InsercionMasivaMySQL::~InsercionMasivaMySQL() = default;
void InsercionMasivaMySQL::ejecutar(const QVariantList&, int) {}

#endif
