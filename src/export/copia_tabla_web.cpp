/*
 * Copies rows into one web table along one of two paths, chosen in the constructor. The bulk path
 * hands each row to masiva_ and collects the results with recoger(). The other gathers values in
 * pendientes_ and writes them with prepared INSERT statements, falling back to single rows when a
 * batch is refused. Both work only on the columns listed in presentes_ and run antes_ ahead of a
 * batch. A caller adds rows with anadir() and must end with terminar(), or the last partial batch
 * is not sent.
 */
#include "export/copia_tabla_web.h"

#include "common/control_errores.h"
#include "common/db/conexion.h"
#include "common/db/sentencia_masiva_mysql.h"
#include "common/db/insercion_multiple.h"
#include "export/fuente_empresa.h"

#include <QHash>
#include <QSet>

namespace {
// A column default as the catalog writes it ('N', 0, NULL, current_timestamp()).
QVariant literalSql(QString t) {
  t = t.trimmed();
  if (t.isEmpty() || t.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0) return {};
  // Strips the outer quotes and undoubles the inner ones: 'it''s' gives it's.
  if (t.size() >= 2 && t.front() == QLatin1Char('\'') && t.back() == QLatin1Char('\''))
    return t.mid(1, t.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
  bool ok = false;
  // Whole numbers are tried before reals so that a large integer keeps all its digits; 0 gives an
  // integer, 0.50 a double.
  const qlonglong n = t.toLongLong(&ok);
  if (ok) return n;
  const double d = t.toDouble(&ok);
  if (ok) return d;
  return {};  // an expression: the copy cannot compute it
}

// How the bulk path sends each column, after the web column's type: numbers as numbers to numeric
// columns (the ones whose text the server would read as that same number), the rest as text.
std::vector<SentenciaMasivaMySQL::Tipo> tiposBulk(Conexion& web, const QString& tabla, const QStringList& nombres) {
  using Tipo = SentenciaMasivaMySQL::Tipo;
  const QStringList enteros{QStringLiteral("tinyint"), QStringLiteral("smallint"), QStringLiteral("mediumint"),
                            QStringLiteral("int"), QStringLiteral("bigint")};
  const QStringList reales{QStringLiteral("float"), QStringLiteral("double"), QStringLiteral("real")};
  QHash<QString, Tipo> porNombre;
  Consulta c = web.consulta(QStringLiteral("SELECT COLUMN_NAME, DATA_TYPE FROM information_schema.COLUMNS "
                                           "WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = ?"),
                            {tabla});
  while (c.siguiente()) {
    const QString t = c.valor(1).toString().toLower();
    porNombre.insert(c.valor(0).toString().toLower(),
                     enteros.contains(t) ? Tipo::Entero : reales.contains(t) ? Tipo::Real : Tipo::Texto);
  }
  // One type per name, in the order of the INSERT's placeholders. A decimal column is in neither
  // list, so it travels as text.
  std::vector<Tipo> r;
  for (const QString& n : nombres) r.push_back(porNombre.value(n.toLower(), Tipo::Texto));
  return r;
}
}  // namespace

QHash<QString, QVariant> valoresPorDefecto(Conexion& conexion, const QString& tabla) {
  QHash<QString, QVariant> r;
  switch (conexion.motor()) {
    case Motor::MySQL: {
      Consulta c = conexion.consulta(QStringLiteral("SELECT COLUMN_NAME, COLUMN_DEFAULT FROM information_schema.COLUMNS "
                                                    "WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = ?"),
                                     {tabla});
      while (c.siguiente())
        if (!c.valor(1).isNull()) r.insert(c.valor(0).toString().toLower(), literalSql(c.valor(1).toString()));
      break;
    }
    case Motor::SQLite: {
      Consulta c = conexion.consulta(QStringLiteral("SELECT name, dflt_value FROM pragma_table_info(?)"), {tabla});
      while (c.siguiente())
        if (!c.valor(1).isNull()) r.insert(c.valor(0).toString().toLower(), literalSql(c.valor(1).toString()));
      break;
    }
    // No defaults are read for this engine, so the map stays empty and a column not set is written
    // as Null.
    case Motor::SQLServer: break;
  }
  return r;
}

CopiaTablaWeb::CopiaTablaWeb(Conexion& web, const QString& tabla, const QStringList& columnas,
                             ControlErrores& errores, int filasPorLoteIndicadas)
    : web_(web), tabla_(tabla), columnas_(columnas), errores_(errores) {
  const QSet<QString> existentes = columnasTabla(web, tabla);
  const QHash<QString, QVariant> defectos = valoresPorDefecto(web, tabla);
  QStringList nombres;
  for (int i = 0; i < columnas.size(); ++i) {
    const QString n = columnas.at(i).toLower();
    if (!existentes.contains(n)) {
      errores_.informar(ErrorBD(CategoriaError::Otra, QStringLiteral("La tabla web «%1» no tiene la columna «%2»; "
                                                                    "no se ha escrito.").arg(tabla, columnas.at(i))));
      continue;
    }
    // presentes_, defectos_ and nombres grow together, so index k means the same column in all
    // three. With columns A, B, C and no B in the table, presentes_ is {0, 2} and the INSERT names
    // A and C.
    presentes_.push_back(i);
    defectos_.push_back(defectos.value(n));
    nombres << columnas.at(i);
  }
  if (SentenciaMasivaMySQL::disponible(web)) {
    lote_ = filasPorLoteIndicadas > 0 ? filasPorLoteIndicadas : 1000;
    masiva_ = std::make_unique<SentenciaMasivaMySQL>(web, sqlInsercionMultiple(web.dialecto(), tabla, nombres, 1),
                                                     int(nombres.size()), lote_, SentenciaMasivaMySQL::SiFalla::FilaAFila,
                                                     tiposBulk(web, tabla, nombres));
    filaMasiva_.resize(presentes_.size());
  } else {
    // Without an explicit size the batch depends on the number of columns actually written, since
    // each row adds that many placeholders to the statement.
    lote_ = filasPorLoteIndicadas > 0 ? filasPorLoteIndicadas : filasPorLote(int(nombres.size()));
    sentenciaFila_ = std::make_unique<Sentencia>(web, sqlInsercionMultiple(web.dialecto(), tabla, nombres, 1));
    if (lote_ > 1)
      sentenciaLote_ = std::make_unique<Sentencia>(web, sqlInsercionMultiple(web.dialecto(), tabla, nombres, lote_));
  }
  pendientes_.reserve(qsizetype(lote_) * qsizetype(presentes_.size()));
}

// Defined here because the header only forward-declares the statement types, and unique_ptr needs
// them complete to delete them.
CopiaTablaWeb::~CopiaTablaWeb() = default;

// `valorDe(i)`: the value of column i, or null when the row leaves it to the web column's default.
template <typename ValorDe>
void CopiaTablaWeb::anadirValores(ValorDe valorDe) {
  if (masiva_) {
    // A column not set goes as "default" and the server fills it in.
    for (size_t k = 0; k < presentes_.size(); ++k) filaMasiva_[k] = valorDe(presentes_[k]);
    masiva_->anadirFila(filaMasiva_.data());
    if (masiva_->filas() >= lote_) enviarLoteMasivo();
    return;
  }
  // Values are laid end to end, row after row, which is the order the multi-row INSERT binds them
  // in; escribirFilaAFila() relies on it to cut the rows out again.
  for (size_t k = 0; k < presentes_.size(); ++k) {
    const QVariant* v = valorDe(presentes_[k]);
    pendientes_.append(v ? *v : defectos_[k]);
  }
  if (++filasPendientes_ >= lote_) escribirLote();
}

void CopiaTablaWeb::anadir(const FilaWeb& fila) {
  anadirValores([&](int i) { return fila.puesto(i) ? &fila.valor(i) : nullptr; });
}

void CopiaTablaWeb::anadir(const QVariant* valores) {
  anadirValores([valores](int i) { return &valores[i]; });
}

void CopiaTablaWeb::terminar() {
  // Runs even when no row is queued: CopiaFacturaWeb may have noted a key that brought no lines,
  // and its old rows must still go.
  if (antes_) antes_();
  if (masiva_) {
    enviarLoteMasivo();
    // The last batch may still be under way on the connection, so its results are collected again
    // once that work has finished.
    web_.completarPendiente();
    recoger();
    return;
  }
  if (filasPendientes_ == 0) return;
  // A single row uses sentenciaFila_, so no extra statement has to be prepared.
  if (filasPendientes_ == 1) {
    escribirLote();
    return;
  }
  // The tail gets a statement of its own size; the batch statement stays for a later copy.
  const QString sql = sqlInsercionMultiple(web_.dialecto(), tabla_, [&] {
    QStringList n;
    for (int i : presentes_) n << columnas_.at(i);
    return n;
  }(), filasPendientes_);
  // ejecutarLote() uses sentenciaLote_ for more than one row, so the tail's statement takes its
  // place for this one write. With batches of 100 and 237 rows, it holds 37.
  std::unique_ptr<Sentencia> lote = std::move(sentenciaLote_);
  sentenciaLote_ = std::make_unique<Sentencia>(web_, sql);
  escribirLote();
  sentenciaLote_ = std::move(lote);
}

void CopiaTablaWeb::ejecutarLote(const QVariantList& valores, int filas) {
  // sentenciaLote_ must have been prepared for exactly this number of rows.
  if (filas == 1) sentenciaFila_->ejecutar(valores);
  else sentenciaLote_->ejecutar(valores);
}

// The batch goes out and the copy goes on filling the next one while the server stores it.
void CopiaTablaWeb::enviarLoteMasivo() {
  if (masiva_->filas() == 0) return;
  if (antes_) antes_();
  masiva_->enviar(web_.enTransaccion());
  recoger();
}

void CopiaTablaWeb::recoger() {
  SentenciaMasivaMySQL::Balance b = masiva_->recoger();
  escritas_ += b.escritas;
  fallidas_ += b.fallidas;
  for (const ErrorBD& e : b.errores) informarRechazo(e);
}

void CopiaTablaWeb::informarRechazo(const ErrorBD& e) {
  // The table name is put in front of the description; category, native code and SQL pass through
  // unchanged.
  errores_.informar(ErrorBD(e.categoria(), tabla_ + QStringLiteral(": ") + e.descripcion(), e.codigoNativo(), e.sql()));
}

void CopiaTablaWeb::savepoint(const char* orden) {
  // Outside a transaction there is nothing to roll back to, so the order is skipped.
  if (web_.enTransaccion()) web_.ejecutar(QLatin1String(orden));
}

// One row under its own savepoint: a refused row is counted and reported, and leaves nothing behind.
void CopiaTablaWeb::escribirFila(const QVariantList& valores) {
  try {
    savepoint("SAVEPOINT fila_web");
    ejecutarLote(valores, 1);
    savepoint("RELEASE SAVEPOINT fila_web");
    ++escritas_;
  } catch (const ErrorBD& e) {
    // Rolling back to a savepoint does not remove it, so it is released as well.
    savepoint("ROLLBACK TO SAVEPOINT fila_web");
    savepoint("RELEASE SAVEPOINT fila_web");
    ++fallidas_;
    informarRechazo(e);
  }
}

void CopiaTablaWeb::escribirLote() {
  // Comes before the savepoint, so rolling back a refused batch does not undo the deletes made
  // here.
  if (antes_) antes_();
  const int filas = filasPendientes_;
  // sentenciaLote_ is null when the batch size is one.
  if (filas == 1 || !sentenciaLote_) {
    escribirFilaAFila(filas);
    return;
  }
  try {
    savepoint("SAVEPOINT lote_web");
    ejecutarLote(pendientes_, filas);
    savepoint("RELEASE SAVEPOINT lote_web");
    escritas_ += filas;
    // Cleared only after success, because the catch branch still needs the queued values for the
    // retry.
    pendientes_.clear();
    filasPendientes_ = 0;
  } catch (const ErrorBD&) {
    savepoint("ROLLBACK TO SAVEPOINT lote_web");
    savepoint("RELEASE SAVEPOINT lote_web");
    escribirFilaAFila(filas);
  }
}

void CopiaTablaWeb::escribirFilaAFila(int filas) {
  const qsizetype n = qsizetype(presentes_.size());
  for (int f = 0; f < filas; ++f) {
    // With three columns, row 2 takes values 6 to 8.
    escribirFila(pendientes_.mid(f * n, n));
  }
  pendientes_.clear();
  filasPendientes_ = 0;
}
