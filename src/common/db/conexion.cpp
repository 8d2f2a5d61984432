#include "common/db/conexion.h"

#include "common/db/hilo_conexion.h"

#include <QAtomicInt>
#include <QDate>
#include <QDateTime>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlRecord>

namespace {
QAtomicInt contador;

QString nombreDriver(Motor m) {
  switch (m) {
    case Motor::SQLite: return QStringLiteral("QSQLITE");
    case Motor::MySQL: return QStringLiteral("QMYSQL");
    case Motor::SQLServer: return QStringLiteral("QODBC");
  }
  return {};
}
}  // namespace

Conexion::Conexion(ParametrosConexion parametros)
    : parametros_(std::move(parametros)), dialecto_(parametros_.motor),
      nombreQt_(QStringLiteral("consolaweb-%1").arg(contador.fetchAndAddRelaxed(1))) {
  QSqlDatabase::addDatabase(nombreDriver(parametros_.motor), nombreQt_);
}

Conexion::~Conexion() {
  hilo_.reset();  // queued work ends before the connection closes
  {
    QSqlDatabase db = QSqlDatabase::database(nombreQt_, false);
    if (db.isOpen()) db.close();
  }
  QSqlDatabase::removeDatabase(nombreQt_);
}

QSqlDatabase Conexion::bd() const { return QSqlDatabase::database(nombreQt_, false); }

void Conexion::abrir() {
  QSqlDatabase db = bd();
  if (db.isOpen()) return;
  const auto& p = parametros_;
  switch (p.motor) {
    case Motor::SQLite:
      if (!p.crearSiFalta && !QFileInfo::exists(p.baseDatos))
        throw ErrorBD(CategoriaError::Conexion,
                      QStringLiteral("No existe el fichero de base de datos «%1»").arg(p.baseDatos));
      db.setDatabaseName(p.baseDatos);
      db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=30000"));
      break;
    case Motor::MySQL: {
      db.setHostName(p.servidor);
      db.setDatabaseName(p.baseDatos);
      db.setUserName(p.usuario);
      db.setPassword(p.clave);
      bool ok = false;
      const int puerto = p.puerto.trimmed().toInt(&ok);
      if (ok) db.setPort(puerto);
      // Found rows rather than changed rows, as the legacy driver reported them.
      QString opciones = QStringLiteral("CLIENT_FOUND_ROWS=1");
      if (!p.socket.isEmpty()) opciones += QStringLiteral(";UNIX_SOCKET=") + p.socket;
      db.setConnectOptions(opciones);
      break;
    }
    case Motor::SQLServer: {
      QString c = QStringLiteral("DRIVER={%1};SERVER=%2;DATABASE=%3;")
                      .arg(p.driverOdbc.isEmpty() ? QStringLiteral("FreeTDS") : p.driverOdbc, p.servidor, p.baseDatos);
      if (!p.puerto.isEmpty()) c += QStringLiteral("PORT=%1;").arg(p.puerto);
      if (p.seguridadIntegrada) c += QStringLiteral("Trusted_Connection=yes;");
      else c += QStringLiteral("UID={%1};PWD={%2};").arg(QString(p.usuario).replace(QLatin1Char('}'), QStringLiteral("}}")),
                                                       QString(p.clave).replace(QLatin1Char('}'), QStringLiteral("}}")));
      db.setDatabaseName(c);
      break;
    }
  }
  if (!db.open()) throw ErrorBD::desde(p.motor, db.lastError());
  if (p.motor == Motor::SQLite) {
    QSqlQuery q(db);
    q.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
  }
}

bool Conexion::abierta() const { return bd().isOpen(); }

HiloConexion& Conexion::hilo() {
  if (!hilo_) hilo_ = std::make_unique<HiloConexion>();
  return *hilo_;
}

void Conexion::completarPendiente() {
  if (hilo_) hilo_->esperar();
}

void Conexion::cerrar() {
  // Work still queued ends before the connection does; its outcome no longer matters.
  try {
    completarPendiente();
  } catch (...) {
  }
  QSqlDatabase db = bd();
  if (db.isOpen()) db.close();
  nivelTransaccion_ = 0;
}

void Conexion::comprobarAbierta(const QString& sql) const {
  if (!abierta())
    throw ErrorBD(CategoriaError::RecordsetCerrado,
                  QStringLiteral("La conexión con la base de datos no está abierta"), {}, sql);
}

void Conexion::lanzar(const QSqlQuery& q, const QString& sql) const {
  ErrorBD e = ErrorBD::desde(parametros_.motor, q.lastError(), sql);
  if (e.categoria() == CategoriaError::Otra && !abierta())
    throw ErrorBD(CategoriaError::RecordsetCerrado, e.descripcion(), e.codigoNativo(), sql);
  throw e;
}

QVariant Conexion::adaptar(const QVariant& v) const {
  if (parametros_.motor != Motor::SQLite || v.isNull()) return v;
  switch (v.typeId()) {
    case QMetaType::QDate: return v.toDate().toString(Qt::ISODate);
    case QMetaType::QDateTime: return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    default: return v;
  }
}

namespace {
void enlazar(const Conexion& c, QSqlQuery& q, const QVariantList& valores) {
  for (int i = 0; i < valores.size(); ++i) q.bindValue(i, c.adaptar(valores.at(i)));
}
}  // namespace

int Conexion::ejecutar(const QString& sql, const QVariantList& valores) {
  comprobarAbierta(sql);
  completarPendiente();
  QSqlQuery q(bd());
  bool ok;
  if (valores.isEmpty()) {
    ok = q.exec(sql);
  } else {
    if (!q.prepare(sql)) lanzar(q, sql);
    enlazar(*this, q, valores);
    ok = q.exec();
  }
  if (!ok) lanzar(q, sql);
  return q.numRowsAffected();
}

Consulta Conexion::consulta(const QString& sql, const QVariantList& valores) {
  comprobarAbierta(sql);
  completarPendiente();
  auto q = std::make_shared<QSqlQuery>(bd());
  q->setForwardOnly(true);
  if (!q->prepare(sql)) lanzar(*q, sql);
  enlazar(*this, *q, valores);
  if (!q->exec()) lanzar(*q, sql);
  return Consulta(*this, std::move(q));
}

void Consulta::comprobarFin() const {
  if (q_->lastError().isValid()) conexion_->lanzar(*q_, q_->lastQuery());
}

QVariant Conexion::valor(const QString& sql, const QVariantList& valores) {
  Consulta c = consulta(sql, valores);
  if (!c.siguiente()) return {};
  return c.valor(0);
}

bool Conexion::existeTabla(const QString& tabla) {
  comprobarAbierta();
  completarPendiente();
  const QStringList tablas = bd().tables(QSql::Tables);
  for (const QString& t : tablas)
    if (t.compare(tabla, Qt::CaseInsensitive) == 0) return true;
  return false;
}

qint64 Conexion::contarFilas(const QString& tabla) {
  return valor(QStringLiteral("SELECT COUNT(*) FROM ") + citar(tabla)).toLongLong();
}

void Conexion::iniciarTransaccion() {
  comprobarAbierta();
  completarPendiente();
  if (nivelTransaccion_++ > 0) return;
  fallidaTransaccion_ = false;
  QSqlDatabase db = bd();
  if (!db.transaction()) {
    nivelTransaccion_ = 0;
    throw ErrorBD::desde(parametros_.motor, db.lastError());
  }
}

void Conexion::confirmar() {
  if (nivelTransaccion_ <= 0) return;
  try {
    completarPendiente();
  } catch (...) {
    deshacer();  // what was queued failed: this unit cannot commit
    throw;
  }
  if (--nivelTransaccion_ > 0) return;
  QSqlDatabase db = bd();
  if (fallidaTransaccion_) {
    db.rollback();
    throw ErrorBD(CategoriaError::Otra, QStringLiteral("La transacción se deshizo por un error anterior"));
  }
  if (!db.commit()) {
    const QSqlError e = db.lastError();
    db.rollback();
    throw ErrorBD::desde(parametros_.motor, e);
  }
}

void Conexion::deshacer() {
  if (nivelTransaccion_ <= 0) return;
  // A batch still on its way must end before the rollback is sent; its outcome no longer matters.
  try {
    completarPendiente();
  } catch (...) {
  }
  if (--nivelTransaccion_ > 0) {
    fallidaTransaccion_ = true;  // an inner unit failed: the outer one cannot commit
    return;
  }
  bd().rollback();
}

QVariant Consulta::valor(const QString& columna) const {
  const int i = q_->record().indexOf(columna);
  if (i < 0)
    throw ErrorBD(CategoriaError::Otra,
                  QStringLiteral("No se encontró el elemento «%1» en la colección").arg(columna), {}, q_->lastQuery());
  return q_->value(i);
}

bool Consulta::tieneColumna(const QString& columna) const { return q_->record().indexOf(columna) >= 0; }
int Consulta::columnas() const { return q_->record().count(); }
QString Consulta::nombreColumna(int i) const { return q_->record().fieldName(i); }

Sentencia::Sentencia(Conexion& conexion, const QString& sql)
    : conexion_(&conexion), sql_(sql), q_(std::make_shared<QSqlQuery>(conexion.bd())) {
  conexion.comprobarAbierta(sql);
  conexion.completarPendiente();
  q_->setForwardOnly(true);
  if (!q_->prepare(sql)) conexion.lanzar(*q_, sql);
}

int Sentencia::ejecutar(const QVariantList& valores) {
  conexion_->completarPendiente();
  enlazar(*conexion_, *q_, valores);
  if (!q_->exec()) conexion_->lanzar(*q_, sql_);
  return q_->numRowsAffected();
}

Consulta Sentencia::consultar(const QVariantList& valores) {
  conexion_->completarPendiente();
  enlazar(*conexion_, *q_, valores);
  if (!q_->exec()) conexion_->lanzar(*q_, sql_);
  return Consulta(*conexion_, q_);
}

Transaccion::Transaccion(Conexion& conexion) : conexion_(&conexion) { conexion.iniciarTransaccion(); }

Transaccion::~Transaccion() {
  if (!cerrada_) conexion_->deshacer();
}

void Transaccion::confirmar() {
  cerrada_ = true;
  conexion_->confirmar();
}

QDate aFecha(const QVariant& v) {
  if (v.isNull()) return {};
  if (v.typeId() == QMetaType::QDate) return v.toDate();
  if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().date();
  return QDate::fromString(v.toString().left(10), Qt::ISODate);
}

QDateTime aFechaHora(const QVariant& v) {
  if (v.isNull()) return {};
  if (v.typeId() == QMetaType::QDateTime) return v.toDateTime();
  if (v.typeId() == QMetaType::QDate) return v.toDate().startOfDay();
  QString s = v.toString();
  if (s.size() == 10) return QDate::fromString(s, Qt::ISODate).startOfDay();
  s.replace(QLatin1Char('T'), QLatin1Char(' '));
  QDateTime r = QDateTime::fromString(s.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  return r;
}
