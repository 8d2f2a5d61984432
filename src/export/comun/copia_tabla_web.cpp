#include "export/comun/copia_tabla_web.h"

#include "common/control_errores.h"
#include "common/db/conexion.h"
#include "common/db/punto_guardado.h"
#include "common/db/sentencia_masiva_mysql.h"
#include "common/db/insercion_multiple.h"
#include "common/db/juego_caracteres.h"
#include "export/comun/fuente_empresa.h"

#include <algorithm>

#include <QHash>
#include <QSet>

namespace {
// A column default as the catalog writes it ('N', 0, NULL, current_timestamp()).
QVariant literalSql(QString t) {
  t = t.trimmed();
  if (t.isEmpty() || t.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0) return {};
  if (t.size() >= 2 && t.front() == QLatin1Char('\'') && t.back() == QLatin1Char('\''))
    return t.mid(1, t.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
  bool ok = false;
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
    case Motor::SQLServer: break;
  }
  return r;
}

namespace {
// The server's text, naming the published table where it names the work table written.
QString detalleServidor(const QString& texto, const QString& tabla, const QString& escrita) {
  return escrita.isEmpty() || escrita == tabla ? texto : QString(texto).replace(escrita, tabla, Qt::CaseInsensitive);
}
}  // namespace

ErrorBD valorOmitido(const QString& tabla, const ErrorBD& e, const QString& escrita) {
  const QString columna = e.columna().isEmpty() ? QStringLiteral("?") : e.columna();
  return ErrorBD(e.categoria(),
                 QStringLiteral("%1, columna «%2»: el servidor no admite el valor; se escribe la fila sin él. Detalle del "
                                "servidor: %3")
                     .arg(tabla, columna, detalleServidor(e.descripcion(), tabla, escrita)),
                 e.codigoNativo(), e.sql());
}

void informarBalance(const SentenciaMasivaMySQL::Balance& b, const QString& tabla, ControlErrores& errores,
                     const QString& escrita) {
  const auto fila = [](const QStringList& filas, size_t i) { return filas.value(qsizetype(i)); };
  for (size_t i = 0; i < b.columnas.size(); ++i) errores.informar(valorOmitido(tabla, b.columnas[i], escrita), fila(b.filasColumnas, i));
  for (qsizetype i = 0; i < b.convertidas.size(); ++i)
    errores.informar(valorConvertido(tabla, b.convertidas.at(i)), fila(b.filasConvertidas, size_t(i)));
  for (size_t i = 0; i < b.errores.size(); ++i) errores.informar(filaOmitida(tabla, b.errores[i], escrita), fila(b.filasErrores, i));
}

ErrorBD valorConvertido(const QString& tabla, const QString& columna) {
  return ErrorBD(CategoriaError::ValorRechazado,
                 QStringLiteral("%1, columna «%2»: la Web no admite algunos caracteres del valor; se escribe con «?» en "
                                "su lugar, como los guarda la propia Web.")
                     .arg(tabla, columna));
}

ErrorBD filaOmitida(const QString& tabla, const ErrorBD& e, const QString& escrita) {
  // Without the row's values, so a refusal repeated over many rows is one message with its count.
  return ErrorBD(e.categoria(),
                 QStringLiteral("%1: el servidor no admite la fila; no se ha escrito. Detalle del servidor: %2")
                     .arg(tabla, detalleServidor(textoSinValores(e.descripcion()), tabla, escrita)),
                 e.codigoNativo(), e.sql());
}

int columnaCliente(const QStringList& nombres) {
  for (const char* c : {"CodigoCliente", "NumeroCliente", "Cliente", "CodAbonado", "CodCliente"})
    for (int i = 0; i < nombres.size(); ++i)
      if (nombres.at(i).compare(QLatin1String(c), Qt::CaseInsensitive) == 0) return i;
  return -1;
}

namespace {
// A code as the clerk reads it: a whole number without decimals; empty for a Null.
QString codigo(const QVariant& valor) {
  if (valor.isNull() || !valor.isValid()) return {};
  bool entero = false;
  const qlonglong n = valor.toLongLong(&entero);
  return entero ? QString::number(n) : valor.toString();
}
}  // namespace

QString filaCliente(const QVariant& valor) {
  const QString c = codigo(valor);
  return c.isEmpty() ? QString() : QStringLiteral("cliente %1").arg(c);
}

QString filaCliente(const QVariant& cliente, const QVariant& factura) {
  const QString f = codigo(factura);
  if (f.isEmpty()) return filaCliente(cliente);
  const QString c = codigo(cliente);
  return c.isEmpty() ? QStringLiteral("factura %1").arg(f) : QStringLiteral("factura %1 del cliente %2").arg(f, c);
}

QString filaDeValores(const QStringList& valores) {
  const auto valor = [&](int i) { return valores.value(i).isEmpty() ? QVariant() : QVariant(valores.value(i)); };
  return filaCliente(valor(0), valor(1));
}

EscrituraFilaWeb::EscrituraFilaWeb(Conexion& web, const QString& tabla, const QStringList& nombres,
                                   ControlErrores& errores)
    : web_(web), tabla_(tabla), tablaMensajes_(tabla), cliente_(columnaCliente(nombres)), nombres_(nombres), errores_(errores) {
  for (int i = 0; i < nombres.size(); ++i)
    if (esColumnaSecreta(nombres.at(i))) secretas_.push_back(i);
  juegos_ = juegosColumnas(web, tabla, nombres);
}

EscrituraFilaWeb::~EscrituraFilaWeb() = default;

Sentencia& EscrituraFilaWeb::sentencia(const std::vector<char>& fuera) {
  const QByteArray clave(fuera.data(), qsizetype(fuera.size()));
  auto it = sentencias_.find(clave);
  if (it != sentencias_.end()) return **it;
  QStringList n;
  for (int i = 0; i < nombres_.size(); ++i)
    if (!fuera[size_t(i)]) n << nombres_.at(i);
  QString sql = sqlInsercionMultiple(web_.dialecto(), tabla_, n, 1);
  if (n.isEmpty())  // every value refused: the row of defaults
    sql = QString::fromLatin1(web_.motor() == Motor::MySQL ? "INSERT INTO %1 () VALUES ()" : "INSERT INTO %1 DEFAULT VALUES")
              .arg(web_.citar(tabla_));
  return **sentencias_.insert(clave, std::make_shared<Sentencia>(web_, sql));
}

bool EscrituraFilaWeb::escribir(const QVariantList& dados) {
  QVariantList valores = dados;
  std::vector<char> convertida(size_t(nombres_.size()), 0);
  std::vector<char> fuera(size_t(nombres_.size()), 0);
  QStringList secretos;
  for (int i : secretas_)
    if (!valores.at(i).isNull()) secretos << valores.at(i).toString();
  const QString fila = filaCliente(cliente_ >= 0 ? valores.at(cliente_) : QVariant(), factura_ >= 0 ? valores.at(factura_) : QVariant());
  for (;;) {
    QVariantList v;
    for (int i = 0; i < nombres_.size(); ++i)
      if (!fuera[size_t(i)]) v << valores.at(i);
    try {
      sentencia(fuera).ejecutar(v);
      return true;
    } catch (const ErrorBD& e) {
      if (!esErrorDeFila(e.categoria())) throw;
      int c = -1;
      if (e.categoria() == CategoriaError::ValorRechazado && !e.columna().isEmpty())
        for (int i = 0; i < nombres_.size() && c < 0; ++i)
          if (nombres_.at(i).compare(e.columna(), Qt::CaseInsensitive) == 0) c = i;
      // Characters the column's set lacks: the text as the web itself stores it, once.
      if (c >= 0 && esCaracterNoAdmitido(e) && juegos_[size_t(c)] != JuegoCaracteres::Otro && !convertida[size_t(c)] &&
          valores.at(c).typeId() == QMetaType::QString) {
        convertida[size_t(c)] = 1;
        bool cambiado = false;
        const QString nuevo = comoGuardaElServidor(valores.at(c).toString(), juegos_[size_t(c)], &cambiado);
        if (cambiado) {
          valores[c] = nuevo;
          errores_.informar(valorConvertido(tablaMensajes_, nombres_.at(c)), fila);
          continue;
        }
      }
      if (c >= 0 && !fuera[size_t(c)]) {
        fuera[size_t(c)] = 1;
        errores_.informar(valorOmitido(tablaMensajes_, ErrorBD(e.categoria(), ocultarValores(textoSinValores(e.descripcion()), secretos),
                                                               e.codigoNativo(), e.sql()), tabla_),
                          fila);
        continue;
      }
      errores_.informar(
          filaOmitida(tablaMensajes_, ErrorBD(e.categoria(), ocultarValores(e.descripcion(), secretos), e.codigoNativo(), e.sql()),
                      tabla_),
          fila);
      return false;
    }
  }
}

CopiaTablaWeb::CopiaTablaWeb(Conexion& web, const QString& tabla, const QStringList& columnas,
                             ControlErrores& errores, int filasPorLoteIndicadas)
    : web_(web), tabla_(tabla), tablaMensajes_(tabla), columnas_(columnas), errores_(errores) {
  const QSet<QString> existentes = columnasTabla(web, tabla);
  const QHash<QString, QVariant> defectos = valoresPorDefecto(web, tabla);
  for (int i = 0; i < columnas.size(); ++i) {
    const QString n = columnas.at(i).toLower();
    if (!existentes.contains(n)) {
      errores_.informar(ErrorBD(CategoriaError::Otra, QStringLiteral("La tabla web «%1» no tiene la columna «%2»; "
                                                                    "no se ha escrito.").arg(tabla, columnas.at(i))));
      continue;
    }
    presentes_.push_back(i);
    defectos_.push_back(defectos.value(n));
    nombres_ << columnas.at(i);
  }
  if (SentenciaMasivaMySQL::disponible(web)) {
    // Up to 1000 rows, fewer for a wide table: a batch's arrays stay a few megabytes, as memory
    // touched for the first time costs more than the round trips a bigger batch saves.
    constexpr int valoresPorLote = 50000;
    lote_ = filasPorLoteIndicadas > 0 ? filasPorLoteIndicadas
                                      : std::clamp(valoresPorLote / std::max(1, int(nombres_.size())), 100, 1000);
    masiva_ = std::make_unique<SentenciaMasivaMySQL>(web, sqlInsercionMultiple(web.dialecto(), tabla, nombres_, 1),
                                                     int(nombres_.size()), lote_, SentenciaMasivaMySQL::SiFalla::FilaAFila,
                                                     tiposBulk(web, tabla, nombres_));
    masiva_->nombrarColumnas(nombres_);
    masiva_->nombrarFilas({columnaCliente(nombres_)}, filaDeValores);
    masiva_->juegosColumnas(juegosColumnas(web, tabla, nombres_));
    filaMasiva_.resize(presentes_.size());
  } else {
    // The statements are prepared as the rows need them (escribirLote): a run of changes often
    // writes a few rows to a table, and a full batch's statement costs more to prepare than they do
    // to write.
    lote_ = filasPorLoteIndicadas > 0 ? filasPorLoteIndicadas : filasPorLote(int(nombres_.size()));
  }
  pendientes_.reserve(qsizetype(lote_) * qsizetype(presentes_.size()));
}

CopiaTablaWeb::~CopiaTablaWeb() = default;

void CopiaTablaWeb::nombrarComo(const QString& publicada) {
  tablaMensajes_ = publicada;
  if (fila_) fila_->nombrarComo(publicada);
}

void CopiaTablaWeb::nombrarFactura(const QString& columna) {
  factura_ = -1;
  for (int i = 0; i < nombres_.size() && factura_ < 0; ++i)
    if (nombres_.at(i).compare(columna, Qt::CaseInsensitive) == 0) factura_ = i;
  if (masiva_) masiva_->nombrarFilas({columnaCliente(nombres_), factura_}, filaDeValores);
  if (fila_) fila_->nombrarFactura(factura_);
}

Sentencia& CopiaTablaWeb::insercion(int filas) {
  std::unique_ptr<Sentencia>& s = filas == lote_ ? sentenciaLote_ : sentenciaResto_;
  if (!s || (filas != lote_ && filasResto_ != filas)) {
    s = std::make_unique<Sentencia>(web_, sqlInsercionMultiple(web_.dialecto(), tabla_, nombres_, filas));
    if (filas != lote_) filasResto_ = filas;
  }
  return *s;
}

void CopiaTablaWeb::reemplazarPorClave(const QStringList& columnasClave, const QString& condicionFija) {
  columnasClave_ = int(columnasClave.size());
  QStringList nombres, marcas, iguales, deJson;
  for (const QString& c : columnasClave) {
    nombres << web_.citar(c);
    marcas << QStringLiteral("?");
    iguales << web_.citar(c) + QStringLiteral(" = ?");
    deJson << QStringLiteral("value->>%1").arg(deJson.size());
  }
  const QString t = web_.citar(tabla_);
  const QString fija = condicionFija.isEmpty() ? QString() : QStringLiteral(" AND (%1)").arg(condicionFija);
  const QString sola = QStringLiteral("DELETE FROM %1 WHERE %2%3").arg(t, iguales.join(QStringLiteral(" AND ")), fija);
  if (web_.motor() == Motor::SQLite) {
    // SQLite answers a list of several row values by reading the whole table; a table subquery is
    // looked up in the key's index. A batch's keys go as one JSON array of key arrays, numbers as
    // numbers, so each compares as the column's affinity wants.
    clavesPorSentencia_ = 0;
    borrarVarias_ = std::make_unique<Sentencia>(
        web_, QStringLiteral("DELETE FROM %1 WHERE (%2) IN (SELECT %3 FROM json_each(?))%4")
                  .arg(t, nombres.join(QLatin1Char(',')), deJson.join(QStringLiteral(", ")), fija));
    borrarUna_ = std::make_unique<Sentencia>(web_, sola);
    return;
  }
  // Many keys to a statement, which MariaDB reads as key ranges: a statement per key costs a wide
  // table's setup each time. A batch's keys go in one statement (a table with no index on them is
  // scanned once a statement). A short group repeats its last key.
  clavesPorSentencia_ = masiva_ ? lote_ : 100;
  const QString una = QLatin1Char('(') + marcas.join(QLatin1Char(',')) + QLatin1Char(')');
  QStringList todas;
  for (int i = 0; i < clavesPorSentencia_; ++i) todas << una;
  const QString varias = QStringLiteral("DELETE FROM %1 WHERE (%2) IN (%3)%4")
                             .arg(t, nombres.join(QLatin1Char(',')), todas.join(QLatin1Char(',')), fija);
  if (masiva_) {
    masiva_->reemplazarPorClave(varias, clavesPorSentencia_, sola, columnasClave_);
  } else {
    borrarVarias_ = std::make_unique<Sentencia>(web_, varias);
    borrarUna_ = std::make_unique<Sentencia>(web_, sola);
  }
}

// A full batch goes before a new group begins, so that a group's delete and its rows travel
// together (only a group of more rows than a batch holds is split).
void CopiaTablaWeb::clave(const std::vector<qint64>& valores) {
  if (masiva_) {
    if (masiva_->grupos() >= lote_ || masiva_->filas() >= lote_) enviarLoteMasivo();
    masiva_->nuevoGrupo(valores.data());
    return;
  }
  if (int(iniciosGrupo_.size()) >= lote_ || filasPendientes_ >= lote_) escribirLote();
  iniciosGrupo_.push_back(filasPendientes_);
  clavesPendientes_.insert(clavesPendientes_.end(), valores.begin(), valores.begin() + columnasClave_);
}

// `valorDe(i)`: the value of column i, or null when the row leaves it to the web column's default.
template <typename ValorDe>
void CopiaTablaWeb::anadirValores(ValorDe valorDe) {
  // A full batch goes when the next row comes (or at the end).
  if (masiva_) {
    if (masiva_->filas() >= lote_) enviarLoteMasivo();
    // A column not set goes as "default" and the server fills it in.
    for (size_t k = 0; k < presentes_.size(); ++k) filaMasiva_[k] = valorDe(presentes_[k]);
    masiva_->anadirFila(filaMasiva_.data());
    return;
  }
  if (filasPendientes_ >= lote_) escribirLote();
  for (size_t k = 0; k < presentes_.size(); ++k) {
    const QVariant* v = valorDe(presentes_[k]);
    pendientes_.append(v ? *v : defectos_[k]);
  }
  ++filasPendientes_;
}

void CopiaTablaWeb::anadir(const FilaWeb& fila) {
  anadirValores([&](int i) { return fila.puesto(i) ? &fila.valor(i) : nullptr; });
}

void CopiaTablaWeb::anadir(const QVariant* valores) {
  anadirValores([valores](int i) { return &valores[i]; });
}

void CopiaTablaWeb::terminar() {
  if (masiva_) {
    if (antes_) antes_();
    enviarLoteMasivo();
    web_.completarPendiente();
    recoger();
    return;
  }
  if (antes_ && filasPendientes_ == 0 && iniciosGrupo_.empty()) antes_();
  escribirLote();
}

// The batch goes out and the copy goes on filling the next one while the server stores it.
void CopiaTablaWeb::enviarLoteMasivo() {
  if (masiva_->filas() == 0 && masiva_->grupos() == 0) return;
  if (antes_) antes_();
  masiva_->enviar(web_.enTransaccion());
  recoger();
}

void CopiaTablaWeb::recoger() {
  SentenciaMasivaMySQL::Balance b = masiva_->recoger();
  escritas_ += b.escritas;
  fallidas_ += b.fallidas;
  informarBalance(b, tablaMensajes_, errores_, tabla_);
  clavesFallidas_.insert(clavesFallidas_.end(), b.clavesFallidas.begin(), b.clavesFallidas.end());
}

void CopiaTablaWeb::borrarClaves(Sentencia& s, int porSentencia, size_t desde, size_t hasta) {
  const size_t n = size_t(columnasClave_);
  if (porSentencia == 0) {
    // Every key in one JSON array: [[k1,k2,…],…].
    QByteArray json("[");
    for (size_t k = desde; k < hasta; ++k) {
      json += k > desde ? ",[" : "[";
      for (size_t c = 0; c < n; ++c) {
        if (c > 0) json += ',';
        json += QByteArray::number(clavesPendientes_[k * n + c]);
      }
      json += ']';
    }
    json += ']';
    s.ejecutar({QString::fromLatin1(json)});
    return;
  }
  QVariantList v;
  for (size_t g = desde; g < hasta; g += size_t(porSentencia)) {
    v.clear();
    for (size_t j = g; j < g + size_t(porSentencia); ++j) {
      const size_t k = std::min(j, hasta - 1);
      for (size_t c = 0; c < n; ++c) v << clavesPendientes_[k * n + c];
    }
    s.ejecutar(v);
  }
}

void CopiaTablaWeb::vaciarPendientes() {
  pendientes_.clear();
  filasPendientes_ = 0;
  clavesPendientes_.clear();
  iniciosGrupo_.clear();
}

void CopiaTablaWeb::escribirLote() {
  const int filas = filasPendientes_;
  if (filas == 0 && iniciosGrupo_.empty()) return;
  if (antes_) antes_();
  PuntoGuardado lote(web_, QStringLiteral("lote_web"));
  try {
    if (borrarVarias_) borrarClaves(*borrarVarias_, clavesPorSentencia_, 0, iniciosGrupo_.size());
    // A full batch's statement, kept for the next; a shorter one sized to its rows.
    if (filas > 0) insercion(filas).ejecutar(pendientes_);
    lote.liberar();
    escritas_ += filas;
  } catch (const ErrorBD& e) {
    // Only a row's own values make a batch go again row by row; any other failure ends the step.
    if (!esErrorDeFila(e.categoria())) throw;
    lote.deshacer();
    porUnidades(filas);
  }
  vaciarPendientes();
}

// Each key group with its delete, and each row outside a group, as a unit under its own savepoint.
void CopiaTablaWeb::porUnidades(int filas) {
  const qsizetype n = qsizetype(presentes_.size());
  if (!fila_) {
    fila_ = std::make_unique<EscrituraFilaWeb>(web_, tabla_, nombres_, errores_);
    fila_->nombrarComo(tablaMensajes_);
    fila_->nombrarFactura(factura_);
  }
  struct Unidad {
    int desde, hasta, grupo;
  };
  std::vector<Unidad> unidades;
  const int primera = iniciosGrupo_.empty() ? filas : iniciosGrupo_.front();
  for (int r = 0; r < primera; ++r) unidades.push_back({r, r + 1, -1});
  for (size_t g = 0; g < iniciosGrupo_.size(); ++g)
    unidades.push_back({iniciosGrupo_[g], g + 1 < iniciosGrupo_.size() ? iniciosGrupo_[g + 1] : filas, int(g)});
  for (const Unidad& u : unidades) {
    PuntoGuardado unidad(web_, QStringLiteral("fila_web"));
    bool escrita = true;
    try {
      if (u.grupo >= 0 && borrarUna_) borrarClaves(*borrarUna_, 1, size_t(u.grupo), size_t(u.grupo) + 1);
    } catch (const ErrorBD& e) {
      if (!esErrorDeFila(e.categoria())) throw;
      errores_.informar(filaOmitida(tablaMensajes_, e, tabla_));
      escrita = false;
    }
    for (int r = u.desde; r < u.hasta && escrita; ++r) escrita = fila_->escribir(pendientes_.mid(r * n, n));
    if (escrita) {
      unidad.liberar();
      escritas_ += u.hasta - u.desde;
    } else {
      // The unit's delete goes too: what it was to replace stays published.
      unidad.deshacer();
      fallidas_ += u.hasta - u.desde;
      if (u.grupo >= 0) {
        const auto clave = clavesPendientes_.begin() + ptrdiff_t(u.grupo) * columnasClave_;
        clavesFallidas_.insert(clavesFallidas_.end(), clave, clave + columnasClave_);
      }
    }
  }
}
