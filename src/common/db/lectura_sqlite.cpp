#include "common/db/lectura_sqlite.h"

#include <QDateTime>
#include <QSqlDriver>
#include <QSqlError>
#include <sqlite3.h>

namespace {
sqlite3* manejador(const Conexion& c) {
  const QVariant h = c.bd().driver()->handle();
  if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0) return nullptr;
  return *static_cast<sqlite3* const*>(h.constData());
}

// As the driver tells a value it binds as NULL.
bool nulo(const QVariant& v) {
  if (v.isNull()) return true;
  switch (v.typeId()) {
    case QMetaType::QString: return static_cast<const QString*>(v.constData())->isNull();
    case QMetaType::QByteArray: return static_cast<const QByteArray*>(v.constData())->isNull();
    case QMetaType::QDateTime: return !static_cast<const QDateTime*>(v.constData())->isValid();
    case QMetaType::QDate: return static_cast<const QDate*>(v.constData())->isNull();
    case QMetaType::QTime: return static_cast<const QTime*>(v.constData())->isNull();
    default: return false;
  }
}
}  // namespace

LecturaSqlite::LecturaSqlite(Conexion& conexion, const QString& sql) : conexion_(&conexion), sql_(sql) {
  conexion.comprobarAbierta(sql);
  conexion.completarPendiente();
  sqlite3* h = manejador(conexion);
  if (!h) fallo("Driver not loaded", SQLITE_MISUSE, true);
  conexion.anotarSentencia(sql);
  const QByteArray texto = sql.toUtf8();
  const char* resto = nullptr;
  const int r = sqlite3_prepare_v2(h, texto.constData(), int(texto.size()), &st_, &resto);
  if (r != SQLITE_OK) {
    sqlite3_finalize(st_);
    st_ = nullptr;
    fallo("Unable to execute statement", r, false);
  }
  // One statement only, as the driver takes it.
  if (resto && !QByteArray(resto).trimmed().isEmpty()) {
    sqlite3_finalize(st_);
    st_ = nullptr;
    fallo("Unable to execute multiple statements at a time", SQLITE_MISUSE, false);
  }
}

LecturaSqlite::~LecturaSqlite() { sqlite3_finalize(st_); }

void LecturaSqlite::fallo(const char* texto, int codigo, bool deConexion) const {
  sqlite3* h = manejador(*conexion_);
  const QString base = h ? QString::fromUtf8(sqlite3_errmsg(h)) : QString();
  conexion_->lanzar(QSqlError(QString::fromLatin1(texto), base,
                              deConexion ? QSqlError::ConnectionError : QSqlError::StatementError, QString::number(codigo)),
                    sql_);
}

void LecturaSqlite::ejecutar(const QVariantList& valores) {
  conexion_->completarPendiente();
  sqlite3_reset(st_);
  sqlite3_clear_bindings(st_);
  fila_ = primera_ = false;
  textos_.clear();
  textos_.reserve(size_t(valores.size()));
  if (int(valores.size()) != sqlite3_bind_parameter_count(st_))
    conexion_->lanzar(QSqlError(QStringLiteral("Parameter count mismatch"), QString(), QSqlError::StatementError), sql_);
  for (qsizetype k = 0; k < valores.size(); ++k) {
    const int i = int(k) + 1;
    const QVariant v = conexion_->adaptar(valores.at(k));
    int r;
    if (nulo(v)) {
      r = sqlite3_bind_null(st_, i);
    } else {
      switch (v.typeId()) {
        case QMetaType::QByteArray: {
          const QByteArray b = v.toByteArray();
          r = sqlite3_bind_blob(st_, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
          break;
        }
        case QMetaType::Int: case QMetaType::Bool: r = sqlite3_bind_int(st_, i, v.toInt()); break;
        case QMetaType::Double: r = sqlite3_bind_double(st_, i, v.toDouble()); break;
        case QMetaType::UInt: case QMetaType::LongLong: r = sqlite3_bind_int64(st_, i, v.toLongLong()); break;
        default: {
          // Texts, and anything else as its text; date-times and hours as the driver writes them.
          if (v.typeId() == QMetaType::QDateTime) textos_.push_back(v.toDateTime().toString(Qt::ISODateWithMs));
          else if (v.typeId() == QMetaType::QTime) textos_.push_back(v.toTime().toString(QStringLiteral("hh:mm:ss.zzz")));
          else textos_.push_back(v.toString());
          const QString& t = textos_.back();
          r = sqlite3_bind_text16(st_, i, t.utf16(), int(t.size() * qsizetype(sizeof(QChar))), SQLITE_STATIC);
          break;
        }
      }
    }
    if (r != SQLITE_OK) fallo("Unable to bind parameters", r, false);
  }
  // The first row is fetched now, as the driver does: a query that cannot run fails here.
  paso();
  primera_ = true;
}

void LecturaSqlite::paso() {
  const int r = sqlite3_step(st_);
  fila_ = r == SQLITE_ROW;
  if (r != SQLITE_ROW && r != SQLITE_DONE) fallo("Unable to fetch row", r, true);
}

bool LecturaSqlite::siguiente() {
  if (primera_) primera_ = false;
  else if (fila_) paso();
  return fila_;
}

int LecturaSqlite::columnas() const { return sqlite3_column_count(st_); }

int LecturaSqlite::indice(const QString& nombre) const {
  const qsizetype punto = nombre.indexOf(QLatin1Char('.'));
  const QStringView campo = punto < 0 ? QStringView() : QStringView(nombre).mid(punto + 1);
  const QStringView tabla = punto < 0 ? QStringView() : QStringView(nombre).left(punto);
  for (int i = 0; i < columnas(); ++i) {
    const QString c = QString::fromUtf8(sqlite3_column_name(st_, i)).remove(QLatin1Char('"'));
    if (c.compare(nombre, Qt::CaseInsensitive) == 0) return i;
    if (punto >= 0 && c.compare(campo, Qt::CaseInsensitive) == 0) {
      const char* t = sqlite3_column_table_name(st_, i);
      if (t && QString::fromUtf8(t).remove(QLatin1Char('"')).compare(tabla, Qt::CaseInsensitive) == 0) return i;
    }
  }
  return -1;
}

QVariant LecturaSqlite::valor(int i) const {
  if (!fila_ || i < 0 || i >= columnas()) return {};
  switch (sqlite3_column_type(st_, i)) {
    case SQLITE_INTEGER: return QVariant(qlonglong(sqlite3_column_int64(st_, i)));
    case SQLITE_FLOAT: return QVariant(sqlite3_column_double(st_, i));
    case SQLITE_NULL: return QVariant(QMetaType(QMetaType::QString));
    case SQLITE_BLOB: {
      const char* b = static_cast<const char*>(sqlite3_column_blob(st_, i));
      return QVariant(QByteArray(b, sqlite3_column_bytes(st_, i)));
    }
    default: {
      // The file's own UTF-8: asking SQLite for UTF-16 would convert it once more in its own buffer.
      const char* t = reinterpret_cast<const char*>(sqlite3_column_text(st_, i));
      return QVariant(QString::fromUtf8(t, sqlite3_column_bytes(st_, i)));
    }
  }
}
