/*
 * Carries out each phase of the export as one web transaction and turns a failure into a report.
 * ejecutarFase() builds a FaseWeb, runs the caller's body on it and confirms it if the body has
 * not. The body empties tables with vaciar(), fills them through copiarFilas() or
 * copiarGenerica(), and its counts stay in the phase until confirmar() has committed. The two
 * row-by-row writers work under savepoints inside that transaction and keep their own counts,
 * which the caller has to hand to contar().
 */
#include "export/comun/fase_web.h"

#include "common/contexto.h"
#include "common/control_errores.h"
#include "common/db/conexion.h"
#include "common/db/insercion_multiple.h"
#include "common/db/punto_guardado.h"
#include "common/ui/progreso.h"
#include "export/comun/copia_tabla_web.h"
#include "export/general/exportacion_general.h"
#include "export/comun/fuente_empresa.h"

#include <QSqlError>
#include <QSqlRecord>

FaseWeb::FaseWeb(EjecucionExportacion& x, QString nombre, Conexion* web) : x_(x), nombre_(std::move(nombre)), web_(web) {}
FaseWeb::~FaseWeb() = default;

Conexion& FaseWeb::web() { return web_ ? *web_ : x_.ctx.web(); }

// A call while the transaction is open changes nothing, so vaciar() can make it each time. After
// confirmar() a call opens a new transaction, and since confirmada_ stays true ejecutarFase() does
// not commit that one: the body must confirm again itself.
void FaseWeb::empezar() {
  if (!transaccion_) transaccion_ = std::make_unique<Transaccion>(web());
}

void FaseWeb::vaciar(const QString& tabla, const QString& donde, const QVariantList& valores) {
  empezar();
  Conexion& w = web();
  // The condition goes into the statement as it stands, its markers taking `valores` in order;
  // with an empty condition the whole table is deleted.
  w.ejecutar(QStringLiteral("DELETE FROM ") + w.citar(tabla) + (donde.isEmpty() ? QString() : QStringLiteral(" WHERE ") + donde),
             valores);
}

void FaseWeb::contar(const CopiaTablaWeb& copia) {
  escritas_ += copia.escritas();
  fallidas_ += copia.fallidas();
}

void FaseWeb::contar(qint64 escritas, qint64 fallidas) {
  escritas_ += escritas;
  fallidas_ += fallidas;
}

// A phase that never called empezar() has nothing to commit but is still listed as done. The run's
// totals are touched after the commit, so a commit that throws adds no rows to them.
void FaseWeb::confirmar() {
  if (transaccion_) {
    transaccion_->confirmar();
    transaccion_.reset();
  }
  x_.resultado.filasEscritas += escritas_;
  x_.resultado.filasFallidas += fallidas_;
  x_.resultado.fasesRealizadas << nombre_;
  // Set to zero so that a second confirmar() adds just the rows counted since this one.
  escritas_ = fallidas_ = 0;
  confirmada_ = true;
}

void ejecutarFase(EjecucionExportacion& x, const QString& nombre, const std::function<void(FaseWeb&)>& cuerpo) {
  try {
    // Declared inside the try: when the body throws, the phase and its open transaction are
    // destroyed before the handler reports the failure.
    FaseWeb fase(x, nombre);
    cuerpo(fase);
    if (!fase.confirmada()) fase.confirmar();
  } catch (...) {
    informarFalloFase(x, nombre, std::current_exception());
  }
}

void informarFalloFase(EjecucionExportacion& x, const QString& nombre, std::exception_ptr fallo) {
  bool incierta = false;
  try {
    std::rethrow_exception(fallo);
  } catch (const ErrorBD& e) {
    // A commit (or any write) whose answer was lost or late may have been done: the phase's tables
    // hold its rows or the old ones, and only a check tells which.
    incierta = e.resultadoIncierto();
    const QString bd = NombreBaseDatos(x.ctx, e);
    // An error tied to no database, not raised by the server and with a known outcome is reported
    // unchanged; any other ErrorBD is reworded with the phase's name and the state of its tables.
    if (bd.isEmpty() && !e.esDelServidor() && !incierta) {
      x.errores.informar(e);
    } else {
      // The phase, then what failed in it (statement, table), the server's text last.
      const QString estado = incierta ? QStringLiteral("no se sabe si la fase se ha completado: sus tablas web pueden tener ya "
                                                       "los datos nuevos o seguir como estaban. Compruébelo antes de repetir "
                                                       "la exportación.")
                                      : QStringLiteral("la fase no se ha completado y sus tablas web quedan como estaban.");
      ErrorBD dicho(e.categoria(),
                    QStringLiteral("Error en %1 durante «%2»: %3\n%4")
                        .arg(bd.isEmpty() ? QStringLiteral("la base de datos") : bd, nombre, estado,
                             bd.isEmpty() ? e.mensaje() : e.mensajeEn(bd)),
                    e.codigoNativo(), e.sql());
      // The new error is built from category, text, code and statement, so the uncertain mark has
      // to be set on it again.
      if (incierta) dicho.marcarResultadoIncierto();
      x.errores.informar(dicho);
    }
  } catch (const std::exception& e) {
    x.errores.informar(e);
  }
  (incierta ? x.resultado.fasesInciertas : x.resultado.fasesNoCompletadas) << nombre;
}

// `mapear` receives the same FilaWeb for each source row and nothing in this loop clears it, so a
// mapping that sets a column for some rows must deal with the value left from the row before.
void copiarFilas(FaseWeb& fase, CopiaTablaWeb& copia, const std::function<bool()>& siguiente,
                 const std::function<QString()>& texto, const std::function<bool(FilaWeb&)>& mapear) {
  Progreso& progreso = fase.ejecucion().progreso;
  FilaWeb fila = copia.nuevaFila();
  qint64 n = 0;
  while (siguiente()) {
    // The text is shown with the count of rows already done: for the third source row, avance(2,
    // text) and then avance(3). Rows that `mapear` turns down are counted too, so progress can
    // reach the source's total.
    if (texto) progreso.avance(n, texto());
    if (mapear(fila)) copia.anadir(fila);
    progreso.avance(++n);
  }
  copia.terminar();
  fase.contar(copia);
}

qint64 contarDeEmpresa(Conexion& origen, const QString& tabla, int empresa) {
  return origen
      .valor(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?").arg(origen.citar(tabla), origen.citar(QStringLiteral("Empresa"))),
             {empresa})
      .toLongLong();
}

// Adds rows without deleting the old ones; a caller that wants the table replaced calls vaciar()
// first in the same phase.
void copiarGenerica(FaseWeb& fase, Conexion& origen, const QString& tabla, const QString& tablaWeb,
                    const QStringList& excluidas, const QString& titulo) {
  EjecucionExportacion& x = fase.ejecucion();
  const int empresa = x.ctx.codigoEmpresa();
  const qint64 total = contarDeEmpresa(origen, tabla, empresa);
  // Opened before empezar(), so a source that cannot be read fails before this function touches
  // the web. The total above comes from a separate query and serves for progress alone.
  Consulta fuente = origen.consulta(
      QStringLiteral("SELECT * FROM %1 WHERE %2 = ?").arg(origen.citar(tabla), origen.citar(QStringLiteral("Empresa"))),
      {empresa});
  QStringList columnas;
  std::vector<int> indices;
  for (int i = 0; i < fuente.columnas(); ++i) {
    const QString c = fuente.nombreColumna(i);
    if (excluidas.contains(c, Qt::CaseSensitive)) continue;
    columnas << c;
    // Position in the source of each copied column. With source columns A, B, C and A excluded,
    // `columnas` is B, C and `indices` is 1, 2, so value 1 of the source goes to place 0 of the
    // web row.
    indices.push_back(i);
  }
  fase.empezar();
  x.progreso.fase(titulo, total);
  CopiaTablaWeb copia(fase.web(), tablaWeb, columnas, x.errores);
  copiarFilas(
      fase, copia,
      [&] {
        if (fuente.siguiente()) return true;
        // siguiente() gives false both at the end and on a read error. Without this check a source
        // cut off half way would look finished and its partial copy would be committed.
        if (fuente.qt().lastError().isValid()) origen.lanzar(fuente.qt(), fuente.qt().lastQuery());
        return false;
      },
      {},
      [&](FilaWeb& fila) {
        for (size_t k = 0; k < indices.size(); ++k) fila.poner(int(k), fuente.valor(indices[k]));
        return true;
      });
}

InsercionWebFila::InsercionWebFila(Conexion& web, const QString& tabla, const QStringList& columnas,
                                   ControlErrores& errores)
    : web_(web) {
  const QSet<QString> existentes = columnasTabla(web, tabla);
  QStringList nombres;
  for (int i = 0; i < columnas.size(); ++i) {
    if (!existentes.contains(columnas.at(i).toLower())) {
      errores.informar(ErrorBD(CategoriaError::Otra, QStringLiteral("La tabla web «%1» no tiene la columna «%2»; "
                                                                   "no se ha escrito.").arg(tabla, columnas.at(i))));
      continue;
    }
    // Callers go on passing a value for every column they asked for; these positions pick the ones
    // the table has. If the second of three is absent, presentes_ is 0, 2 and escribir() drops
    // value 1.
    presentes_.push_back(i);
    nombres << columnas.at(i);
  }
  fila_ = std::make_unique<EscrituraFilaWeb>(web, tabla, nombres, errores);
}

InsercionWebFila::~InsercionWebFila() = default;

bool InsercionWebFila::escribir(const QVariantList& valores) {
  QVariantList fila;
  fila.reserve(qsizetype(presentes_.size()));
  for (int i : presentes_) fila << valores.at(i);
  // EscrituraFilaWeb has no savepoint of its own; this one lets a refused row be undone without
  // losing the rest of the transaction.
  PuntoGuardado unidad(web_, QStringLiteral("fila_web"));
  const bool escrita = fila_->escribir(fila);
  if (escrita) {
    unidad.liberar();
    ++escritas_;
  } else {
    unidad.deshacer();
    ++fallidas_;
  }
  return escrita;
}

ReemplazoFilaWeb::ReemplazoFilaWeb(Conexion& web, const QString& tabla, const QStringList& columnas,
                                   const QString& condicion, ControlErrores& errores)
    : web_(web), columnas_(int(columnas.size())) {
  const QHash<QString, QVariant> defectos = valoresPorDefecto(web, tabla);
  // The names are looked up in lower case, as valoresPorDefecto() keys them; a column it does not
  // list gets a Null. The values are needed because the INSERT names every present column, so one
  // left unset must still be given something.
  for (const QString& c : columnas) defectos_.push_back(defectos.value(c.toLower()));
  borrar_ = std::make_unique<Sentencia>(web, QStringLiteral("DELETE FROM %1 WHERE %2").arg(web.citar(tabla), condicion));
  insercion_ = std::make_unique<InsercionWebFila>(web, tabla, columnas, errores);
}

ReemplazoFilaWeb::~ReemplazoFilaWeb() = default;

FilaWeb ReemplazoFilaWeb::nuevaFila() const { return FilaWeb(columnas_); }

QVariantList ReemplazoFilaWeb::valores(const FilaWeb& fila) const {
  QVariantList v;
  v.reserve(columnas_);
  for (int i = 0; i < columnas_; ++i) v << (fila.puesto(i) ? fila.valor(i) : defectos_[size_t(i)]);
  return v;
}

// Deletes nothing, so it must follow the reemplazar() of its key; called before, its row would be
// deleted by it.
bool ReemplazoFilaWeb::anadir(const FilaWeb& fila) { return insercion_->escribir(valores(fila)); }

bool ReemplazoFilaWeb::reemplazar(const QVariantList& clave, const FilaWeb& fila) {
  // Encloses the savepoint that escribir() sets for the insert. The names must differ, because in
  // MySQL a new savepoint of the same name discards the earlier one, and the deleted rows could
  // then not be brought back.
  PuntoGuardado unidad(web_, QStringLiteral("reemplazo_fila"));
  borrar_->ejecutar(clave);
  if (!insercion_->escribir(valores(fila))) {
    unidad.deshacer();
    return false;
  }
  unidad.liberar();
  return true;
}

qint64 ReemplazoFilaWeb::escritas() const { return insercion_->escritas(); }
qint64 ReemplazoFilaWeb::fallidas() const { return insercion_->fallidas(); }
