#include "common/fichas/controlador_ficha.h"

#include "common/contexto.h"
#include "common/db/conexion.h"
#include "common/db/fila_leida.h"
#include "common/fichas/fechas_ficha.h"

#include <QSqlRecord>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <optional>

namespace fichas {

void ComprobarSinCambios(Conexion& c, const QString& tabla, const QString& condicion, const QVariantList& valores,
                         const FilaFicha& leida, quint32 saltar) {
  Consulta q = c.consulta(c.dialecto().seleccionParaCambiar(QStringLiteral("*"), c.citar(tabla), condicion), valores);
  while (q.siguiente()) {
    if (saltar > 0) {
      --saltar;
      continue;
    }
    // Compared in the program, as list saves compare: no collation, float or text-type rule can
    // make two different values equal or a value unequal to itself.
    for (const QString& columna : leida.columnas())
      if (!q.tieneColumna(columna) || !MismoValorLeido(q.valor(columna), leida.valor(columna))) throw FilaCambiada(false);
    return;
  }
  throw FilaCambiada(true);
}

std::vector<FilaFicha> FilasGuardadas(Conexion& c, const QString& tabla, const QString& condicion,
                                      const QVariantList& valores) {
  Consulta q = c.consulta(QStringLiteral("SELECT * FROM %1 WHERE %2").arg(c.citar(tabla), condicion), valores);
  std::vector<FilaFicha> r;
  while (q.siguiente()) {
    FilaFicha fila;
    const QSqlRecord registro = q.qt().record();
    for (int i = 0; i < registro.count(); ++i) fila.poner(registro.fieldName(i), q.valor(i));
    r.push_back(fila);
  }
  return r;
}

bool ComoLeida(const FilaFicha& guardada, const FilaFicha& leida) {
  for (const QString& columna : leida.columnas())
    if (!guardada.contiene(columna) || !MismoValorLeido(guardada.valor(columna), leida.valor(columna))) return false;
  return true;
}

namespace {
// A stored value is what a save wrote: the same value as read back, or (a number with decimals) the
// nearest the column holds to it, as a single-precision column stores a double.
bool comoEscrito(const QVariant& guardado, const QVariant& escrito) {
  if (MismoValorLeido(guardado, escrito)) return true;
  const auto conDecimales = [](const QVariant& v) {
    const int t = v.typeId();
    return t == QMetaType::Double || t == QMetaType::Float;
  };
  if (guardado.isNull() || escrito.isNull() || !(conDecimales(guardado) || conDecimales(escrito))) return false;
  bool a = false, b = false;
  const double g = guardado.toDouble(&a), x = escrito.toDouble(&b);
  return a && b && std::abs(g - x) <= std::abs(x) * 1e-6;
}
}  // namespace

bool TieneLoEscrito(const FilaFicha& guardada, const QVariantMap& escritas) {
  for (auto it = escritas.cbegin(); it != escritas.cend(); ++it)
    if (!guardada.contiene(it.key()) || !comoEscrito(guardada.valor(it.key()), it.value())) return false;
  return true;
}

}  // namespace fichas

namespace {
std::atomic<int> gPrimeraPagina{64};
std::atomic<int> gMaximaPagina{4096};

// Two rows of one query with the same values (a Null equals a Null).
bool mismaFila(const QVariantList& a, const QVariantList& b) {
  for (qsizetype i = 0; i < a.size(); ++i) {
    if (a[i].isNull() || b[i].isNull()) {
      if (a[i].isNull() != b[i].isNull()) return false;
    } else if (a[i] != b[i]) {
      return false;
    }
  }
  return true;
}

int indiceSinMayusculas(const QStringList& l, const QString& s) {
  for (qsizetype i = 0; i < l.size(); ++i)
    if (l[i].compare(s, Qt::CaseInsensitive) == 0) return int(i);
  return -1;
}
}  // namespace

ControladorFicha::Paginas ControladorFicha::fijarPaginas(Paginas p) {
  const Paginas antes{gPrimeraPagina, gMaximaPagina};
  gPrimeraPagina = std::max(1, p.primera);
  gMaximaPagina = std::max(gPrimeraPagina.load(), p.maxima);
  return antes;
}

ControladorFicha::ControladorFicha(Contexto& ctx, const DeclaracionFicha& declaracion)
    : ctx_(ctx), d_(declaracion), primeraPagina_(gPrimeraPagina), maximaPagina_(gMaximaPagina) {
  orden_ = d_.orden;
  for (const QString& k : d_.clave)
    if (indiceSinMayusculas(orden_, k) < 0) orden_ << k;
  for (const QString& k : d_.clave) indiceClave_.push_back(indiceSinMayusculas(orden_, k));
  // Rows with equal keys must sit together in the list for their places to tell them apart.
  Q_ASSERT(d_.claveUnica || orden_.size() == d_.clave.size());
}

Conexion& ControladorFicha::conexion() const { return d_.base == BaseFicha::Web ? ctx_.web() : ctx_.empresa(); }

QString ControladorFicha::filtroEmpresa(QVariantList& valores) const {
  QString f;
  if (!d_.columnaEmpresa.isEmpty()) {
    valores << ctx_.codigoEmpresa();
    f = conexion().citar(d_.columnaEmpresa) + QStringLiteral(" = ?");
  }
  return f;
}

QString ControladorFicha::condicionClave(const QVariantList& clave, QVariantList& valores) const {
  QStringList partes;
  for (qsizetype i = 0; i < d_.clave.size(); ++i) {
    const QString c = conexion().citar(d_.clave.at(i));
    if (clave[i].isNull()) {
      partes << c + QStringLiteral(" IS NULL");
    } else {
      partes << c + QStringLiteral(" = ?");
      valores << clave[i];
    }
  }
  return partes.join(QStringLiteral(" AND "));
}

// The rows before `t` in list order, those from `t` on, or those with its order values. Nulls come
// first on every engine, so a Null is before any value.
QString ControladorFicha::condicionOrden(const Tupla& t, Lado lado, QVariantList& valores) const {
  Conexion& c = conexion();
  const int n = int(orden_.size());
  QStringList iguales;
  QVariantList valoresIguales;
  const auto igual = [&](int i) {
    const QString col = c.citar(orden_[i]);
    if (t[i].isNull()) {
      iguales << col + QStringLiteral(" IS NULL");
    } else {
      iguales << col + QStringLiteral(" = ?");
      valoresIguales << t[i];
    }
  };
  if (lado == Lado::Igual) {
    for (int i = 0; i < n; ++i) igual(i);
    valores << valoresIguales;
    return iguales.join(QStringLiteral(" AND "));
  }
  if (lado == Lado::HastaAqui) {
    const QString antes = condicionOrden(t, Lado::Antes, valores);
    return QStringLiteral("(%1 OR (%2))").arg(antes, condicionOrden(t, Lado::Igual, valores));
  }
  // One alternative per column: the columns before it equal, this one before (or after) the row's.
  QStringList alternativas;
  QVariantList v;
  for (int i = 0; i < n; ++i) {
    const QString col = c.citar(orden_[i]);
    const QVariant& x = t[i];
    QString comparacion;
    bool cualquiera = false;
    if (lado == Lado::Antes) {
      if (!x.isNull()) comparacion = QStringLiteral("(%1 IS NULL OR %1 < ?)").arg(col);
    } else if (i + 1 < n) {
      comparacion = x.isNull() ? col + QStringLiteral(" IS NOT NULL") : col + QStringLiteral(" > ?");
    } else if (x.isNull()) {
      cualquiera = true;  // the row itself and its equals
    } else {
      comparacion = col + QStringLiteral(" >= ?");
    }
    if (!comparacion.isEmpty() || cualquiera) {
      QStringList partes = iguales;
      if (!comparacion.isEmpty()) partes << comparacion;
      alternativas << (partes.isEmpty() ? QStringLiteral("1 = 1") : QLatin1Char('(') + partes.join(QStringLiteral(" AND ")) + QLatin1Char(')'));
      v << valoresIguales;
      if (!comparacion.isEmpty() && !x.isNull()) v << x;
    }
    igual(i);
  }
  if (alternativas.isEmpty()) return QStringLiteral("1 = 0");
  QString r = QLatin1Char('(') + alternativas.join(QStringLiteral(" OR ")) + QLatin1Char(')');
  // The first column's range as a term of its own, so the engine can seek through an index.
  if (!t[0].isNull()) {
    const QString col = c.citar(orden_[0]);
    r = (lado == Lado::Antes ? QStringLiteral("(%1 IS NULL OR %1 <= ?)").arg(col) : col + QStringLiteral(" >= ?")) +
        QStringLiteral(" AND ") + r;
    valores << t[0];
  }
  valores << v;
  return r;
}

// The rows from the first to the last of the list as last read; empty before the first read.
QString ControladorFicha::condicionLimites(QVariantList& valores) const {
  if (!limites_) return {};
  if (limites_->vacia) return QStringLiteral("1 = 0");
  const QString desde = condicionOrden(limites_->primera, Lado::DesdeAqui, valores);
  return desde + QStringLiteral(" AND ") + condicionOrden(limites_->ultima, Lado::HastaAqui, valores);
}

// The list as it stands now becomes the list as read: its first and last rows.
void ControladorFicha::fijarLimites() {
  limites_.reset();
  Limites l;
  const std::vector<Tupla> primera = leer({}, {}, false, 1);
  if (!primera.empty()) {
    const std::vector<Tupla> ultima = leer({}, {}, true, 1);
    l.vacia = ultima.empty();
    if (!l.vacia) {
      l.primera = primera.front();
      l.ultima = ultima.front();
    }
  }
  limites_ = std::move(l);
}

// " FROM <table> WHERE <company, fixed condition, the list's limits, condition>"; `valores` gets every
// bound value.
QString ControladorFicha::desde(const QString& condicion, const QVariantList& valoresCondicion, QVariantList& valores) const {
  Conexion& c = conexion();
  QStringList w;
  if (const QString f = filtroEmpresa(valores); !f.isEmpty()) w << f;
  if (!d_.filtro.isEmpty()) w << QLatin1Char('(') + d_.filtro + QLatin1Char(')');
  if (const QString l = condicionLimites(valores); !l.isEmpty()) w << l;
  if (!condicion.isEmpty()) w << condicion;
  valores << valoresCondicion;
  QString s = QStringLiteral(" FROM ") + c.citar(d_.tabla);
  if (!w.isEmpty()) s += QStringLiteral(" WHERE ") + w.join(QStringLiteral(" AND "));
  return s;
}

// Up to `filas` rows of the list meeting `condicion`, forwards or backwards from the first `saltar`;
// they come back in list order either way.
std::vector<ControladorFicha::Tupla> ControladorFicha::leer(const QString& condicion, const QVariantList& valoresCondicion,
                                                          bool atras, int filas, int saltar) {
  Conexion& c = conexion();
  QStringList columnas, orden;
  for (const QString& o : orden_) {
    columnas << c.citar(o);
    orden << (atras ? c.citar(o) + QStringLiteral(" DESC") : c.citar(o));
  }
  QVariantList valores;
  const QString resto = columnas.join(QLatin1Char(',')) + desde(condicion, valoresCondicion, valores) +
                        QStringLiteral(" ORDER BY ") + orden.join(QLatin1Char(','));
  const QString sql = saltar > 0 ? c.dialecto().seleccionarDesde(saltar, filas, resto)
                                 : c.dialecto().seleccionarPrimeras(filas, resto);
  std::vector<Tupla> r;
  Consulta q = c.consulta(sql, valores);
  const int n = int(orden_.size());
  while (q.siguiente()) {
    Tupla t;
    t.reserve(n);
    for (int i = 0; i < n; ++i) t << q.valor(i);
    r.push_back(std::move(t));
  }
  if (atras) std::reverse(r.begin(), r.end());
  return r;
}

int ControladorFicha::contar(const QString& condicion, const QVariantList& valoresCondicion) {
  QVariantList valores;
  const QString sql = QStringLiteral("SELECT COUNT(*)") + desde(condicion, valoresCondicion, valores);
  return conexion().valor(sql, valores).toInt();
}

// ---- The rows read ----

int ControladorFicha::clavesLeidas() const {
  int n = 0;
  for (const Pagina& p : tramo_) n += p.filas();
  return n;
}

const ControladorFicha::Pagina* ControladorFicha::pagina(int posicion, std::size_t& fila) const {
  if (!enTramo(posicion)) return nullptr;
  auto it = std::upper_bound(tramo_.begin(), tramo_.end(), posicion,
                             [](int p, const Pagina& g) { return p < g.primera; });
  --it;
  fila = std::size_t(posicion - it->primera);
  return &*it;
}

ControladorFicha::Tupla ControladorFicha::tuplaEn(int posicion) const {
  Tupla t;
  std::size_t fila = 0;
  if (const Pagina* p = pagina(posicion, fila))
    for (int i = 0; i < p->tuplas.columnas(); ++i) t << p->tuplas.valor(fila, i);
  return t;
}

quint32 ControladorFicha::repeticionEn(int posicion) const {
  std::size_t fila = 0;
  const Pagina* p = pagina(posicion, fila);
  return p ? p->repeticion[fila] : 0;
}

QVariantList ControladorFicha::claveEn(int posicion) const {
  QVariantList k;
  std::size_t fila = 0;
  const Pagina* p = pagina(posicion, fila);
  for (int i : indiceClave_) k << (p ? p->tuplas.valor(fila, i) : QVariant());
  return k;
}

QVariant ControladorFicha::claveDe(int posicion, int indice) {
  if (tramo_.empty() || indice < 0 || std::size_t(indice) >= indiceClave_.size()) return {};
  conocerLugares();
  if (!enTramo(posicion) && posicion == finTramo() + 1 && !alFinal_) leerAdelante();
  std::size_t fila = 0;
  if (const Pagina* p = pagina(posicion, fila)) return p->tuplas.valor(fila, indiceClave_[std::size_t(indice)]);
  if (posicion < 1 || posicion > cuenta()) return {};
  // Far from the rows read: that key alone.
  const std::vector<Tupla> f = leer({}, {}, false, 1, posicion - 1);
  return f.empty() ? QVariant() : f.front()[indiceClave_[std::size_t(indice)]];
}

// `filas` from `desdeFila` on, the first at position `primera`, `repeticion` earlier rows sharing
// its order values.
ControladorFicha::Pagina ControladorFicha::hacerPagina(int primera, const std::vector<Tupla>& filas, std::size_t desdeFila,
                                                       quint32 repeticion) const {
  Pagina p;
  p.primera = primera;
  p.tuplas.reiniciar(int(orden_.size()), FilasCompactas::Textos::Compartidos);
  p.tuplas.reservar(filas.size() - desdeFila);
  p.repeticion.reserve(filas.size() - desdeFila);
  for (std::size_t i = desdeFila; i < filas.size(); ++i) {
    for (const QVariant& v : filas[i]) p.tuplas.anadir(v);
    if (i > desdeFila) repeticion = mismaFila(filas[i - 1], filas[i]) ? repeticion + 1 : 0;
    p.repeticion.push_back(repeticion);
  }
  p.tuplas.terminar();
  return p;
}

void ControladorFicha::hacerTramo(int primera, const std::vector<Tupla>& filas, quint32 repeticion, bool lugares,
                                  bool alPrincipio, bool alFinal) {
  tramo_.clear();
  if (!filas.empty()) tramo_.push_back(hacerPagina(primera, filas, 0, repeticion));
  lugares_ = lugares;
  alPrincipio_ = alPrincipio;
  alFinal_ = alFinal;
  total_.reset();
  if (alFinal_ && lugares_) total_ = std::max(0, finTramo());
  paginaAdelante_ = paginaAtras_ = std::min(maximaPagina_, 4 * primeraPagina_);
}

// Drops the rows read from position `desde` on.
void ControladorFicha::recortar(int desde) {
  while (!tramo_.empty() && tramo_.back().primera >= desde) tramo_.pop_back();
  if (!tramo_.empty() && finTramo() >= desde) {
    const Pagina& ultima = tramo_.back();
    std::vector<Tupla> filas;
    for (int p = ultima.primera; p < desde; ++p) filas.push_back(tuplaEn(p));
    Pagina nueva = hacerPagina(ultima.primera, filas, 0, ultima.repeticion.front());
    tramo_.back() = std::move(nueva);
  }
  alFinal_ = false;
  total_.reset();
}

void ControladorFicha::desplazar(int cambio) {
  for (Pagina& p : tramo_) p.primera += cambio;
  posicion_ += cambio;
}

// Numbers the rows read as the list does, counting the rows before them.
void ControladorFicha::conocerLugares() {
  if (lugares_ || tramo_.empty()) return;
  const int inicio = inicioTramo();
  desplazar(lugarDe(tuplaEn(inicio), repeticionEn(inicio)) - inicio);
  lugares_ = true;
  if (alFinal_) total_ = finTramo();
}

int ControladorFicha::cuenta() {
  if (tramo_.empty()) return 0;
  if (!total_) {
    if (alFinal_) {
      conocerLugares();
      total_ = finTramo();
    } else {
      const int n = contar();
      total_ = lugares_ ? std::max(n, finTramo()) : n;
    }
  }
  return *total_;
}

int ControladorFicha::posicion() {
  if (tramo_.empty()) return 0;
  conocerLugares();
  return posicion_;
}

// How many rows before the first of `filas` share its order values, when `filas` end where the rows
// sharing them end (keys told apart by their place only).
quint32 ControladorFicha::repeticionAlPrincipio(const std::vector<Tupla>& filas) {
  if (d_.claveUnica || filas.empty()) return 0;
  std::size_t enPagina = 1;
  while (enPagina < filas.size() && mismaFila(filas[0], filas[enPagina])) ++enPagina;
  QVariantList v;
  const QString igual = condicionOrden(filas[0], Lado::Igual, v);
  return quint32(std::max(0, contar(igual, v) - int(enPagina)));
}

// The place of the row with order values `t`, `repeticion` rows sharing them before it.
int ControladorFicha::lugarDe(const Tupla& t, quint32 repeticion) {
  QVariantList v;
  const QString antes = condicionOrden(t, Lado::Antes, v);
  return contar(antes, v) + int(repeticion) + 1;
}

void ControladorFicha::primeraPagina() {
  const std::vector<Tupla> f = leer({}, {}, false, primeraPagina_);
  hacerTramo(1, f, 0, true, true, int(f.size()) < primeraPagina_);
}

void ControladorFicha::ultimaPagina() {
  const int n = primeraPagina_;
  const std::vector<Tupla> f = leer({}, {}, true, n);
  if (int(f.size()) < n) {
    hacerTramo(1, f, 0, true, true, true);
    return;
  }
  const quint32 repeticion = repeticionAlPrincipio(f);
  // Numbered as the list when its length is known (and agrees), apart otherwise.
  const std::optional<int> total = total_;
  if (total && *total - n + 1 >= 2) hacerTramo(*total - n + 1, f, repeticion, true, false, true);
  else hacerTramo(1, f, repeticion, false, false, true);
}

// A page holding position `posicion` of the list (1 to cuenta()), read from the nearer end.
void ControladorFicha::paginaEn(int posicion) {
  const int total = cuenta();
  if (posicion == 1) return primeraPagina();
  if (posicion == total) return ultimaPagina();
  const int n = primeraPagina_;
  const bool atras = total - posicion < posicion - 1;
  const std::vector<Tupla> f = atras ? leer({}, {}, true, n, total - posicion) : leer({}, {}, false, n, posicion - 1);
  if (f.empty()) {
    total_.reset();  // fewer rows than counted
    return;
  }
  const bool alPrincipio = atras && int(f.size()) < n;
  const int primera = alPrincipio ? 1 : atras ? posicion - int(f.size()) + 1 : posicion;
  quint32 repeticion = 0;
  if (!d_.claveUnica) {
    QVariantList v;
    const QString antes = condicionOrden(f.front(), Lado::Antes, v);
    repeticion = quint32(std::max(0, primera - 1 - contar(antes, v)));
  }
  hacerTramo(primera, f, repeticion, true, alPrincipio, !atras && int(f.size()) < n);
  if (!alFinal_) total_ = total;
}

// The page after the rows read. False when the list ends with them.
bool ControladorFicha::leerAdelante() {
  const int fin = finTramo();
  const Tupla ultima = tuplaEn(fin);
  const quint32 r = repeticionEn(fin);
  const int n = paginaAdelante_;
  QVariantList v;
  const QString cond = condicionOrden(ultima, Lado::DesdeAqui, v);
  const std::vector<Tupla> f = leer(cond, v, false, n + int(r) + 1);
  // The rows read already: the last one and those before it that share its order values.
  std::size_t saltar = 0;
  while (saltar < f.size() && saltar <= r && mismaFila(f[saltar], ultima)) ++saltar;
  paginaAdelante_ = std::min(maximaPagina_, 4 * n);
  if (saltar < f.size()) {
    const quint32 repeticion = mismaFila(f[saltar], ultima) ? r + 1 : 0;
    tramo_.push_back(hacerPagina(fin + 1, f, saltar, repeticion));
  }
  if (f.size() < std::size_t(n) + r + 1) {
    alFinal_ = true;
    if (lugares_) total_ = finTramo();
  }
  return saltar < f.size();
}

// The page before the rows read. False when they start the list.
bool ControladorFicha::leerAtras() {
  const int inicio = inicioTramo();
  const Tupla primera = tuplaEn(inicio);
  const quint32 r = repeticionEn(inicio);
  const int n = paginaAtras_;
  paginaAtras_ = std::min(maximaPagina_, 4 * n);
  if (r > 0) {
    // Rows with the same keys, told apart by their place only: all the list holds of them is the key.
    const int k = std::min(int(r), n);
    tramo_.push_front(hacerPagina(inicio - k, std::vector<Tupla>(std::size_t(k), primera), 0, r - quint32(k)));
    return true;
  }
  QVariantList v;
  const QString cond = condicionOrden(primera, Lado::Antes, v);
  const std::vector<Tupla> f = leer(cond, v, true, n);
  if (int(f.size()) < n) {
    // The list starts here: now its numbering is known.
    desplazar(1 + int(f.size()) - inicio);
    lugares_ = alPrincipio_ = true;
    if (alFinal_) total_ = finTramo();
    if (f.empty()) return false;
    tramo_.push_front(hacerPagina(1, f, 0, 0));
    return true;
  }
  const quint32 repeticion = repeticionAlPrincipio(f);
  const int desde = inicio - int(f.size());
  // Numbered before the list grew: counted again when asked.
  if (lugares_ && desde < 1) {
    lugares_ = false;
    total_.reset();
  }
  tramo_.push_front(hacerPagina(desde, f, 0, repeticion));
  return true;
}

// ---- Loading and moving ----

void ControladorFicha::cargar() {
  tramo_.clear();
  posicion_ = 0;
  total_.reset();
  cargada_ = false;
  // The first page read unbounded gives the list's first row; its last is read only when the page
  // does not reach it.
  limites_.reset();
  primeraPagina();
  Limites l;
  l.vacia = tramo_.empty();
  if (!l.vacia) {
    l.primera = tuplaEn(inicioTramo());
    if (alFinal_) {
      l.ultima = tuplaEn(finTramo());
    } else {
      const std::vector<Tupla> ultima = leer({}, {}, true, 1);
      l.ultima = ultima.empty() ? l.primera : ultima.front();
    }
  }
  limites_ = std::move(l);
  cargada_ = true;
  posicion_ = tramo_.empty() ? 0 : 1;
}

namespace {
// A list whose last reading failed (or never came: a window opened on a silent server) is read
// again by the next move the clerk asks for, as the opening reads it, and the move stands on its
// first row (or, for the last, its last); while it cannot be read the move throws, and says why.
// True when it was read here.
bool leerSiFalta(ControladorFicha& c) {
  if (c.cargada()) return false;
  c.cargar();
  return true;
}
}  // namespace

ControladorFicha::Movimiento ControladorFicha::primero() {
  if (leerSiFalta(*this)) return tramo_.empty() ? Movimiento::Vacia : Movimiento::Hecho;
  if (tramo_.empty()) return Movimiento::Vacia;
  if (!alPrincipio_) primeraPagina();
  if (tramo_.empty()) {
    posicion_ = 0;
    return Movimiento::Vacia;
  }
  posicion_ = inicioTramo();
  return Movimiento::Hecho;
}

ControladorFicha::Movimiento ControladorFicha::ultimo() {
  leerSiFalta(*this);
  if (tramo_.empty()) return Movimiento::Vacia;
  if (!alFinal_) ultimaPagina();
  if (tramo_.empty()) {
    posicion_ = 0;
    return Movimiento::Vacia;
  }
  posicion_ = finTramo();
  return Movimiento::Hecho;
}

ControladorFicha::Movimiento ControladorFicha::siguiente() {
  if (leerSiFalta(*this)) return tramo_.empty() ? Movimiento::Vacia : Movimiento::Hecho;
  if (tramo_.empty()) return Movimiento::Vacia;
  if (posicion_ >= finTramo() && (alFinal_ || !leerAdelante())) {
    posicion_ = finTramo();
    return Movimiento::FinLista;
  }
  ++posicion_;
  return Movimiento::Hecho;
}

ControladorFicha::Movimiento ControladorFicha::anterior() {
  if (leerSiFalta(*this)) return tramo_.empty() ? Movimiento::Vacia : Movimiento::Hecho;
  if (tramo_.empty()) return Movimiento::Vacia;
  if (posicion_ <= inicioTramo() && (alPrincipio_ || !leerAtras())) {
    posicion_ = inicioTramo();
    return Movimiento::FinLista;
  }
  --posicion_;
  return Movimiento::Hecho;
}

bool ControladorFicha::irA(int posicion) {
  if (tramo_.empty() || posicion < 1) return false;
  conocerLugares();
  if (!enTramo(posicion)) {
    if (posicion == finTramo() + 1 && !alFinal_) leerAdelante();
    else if (posicion == inicioTramo() - 1) leerAtras();
    else if (posicion <= cuenta()) paginaEn(posicion);
  }
  if (!enTramo(posicion)) return false;
  posicion_ = posicion;
  return true;
}

void ControladorFicha::reposicionar(int recordada) {
  if (tramo_.empty()) return;
  const int total = cuenta();
  const int p = std::min(total, total >= recordada ? recordada : std::max(1, recordada - 1));
  if (!irA(p)) primero();
}

FilaFicha ControladorFicha::actual() {
  FilaFicha fila;
  if (!enTramo(posicion_)) return fila;
  Conexion& c = conexion();
  QVariantList valores;
  QStringList condiciones;
  if (const QString f = filtroEmpresa(valores); !f.isEmpty()) condiciones << f;
  condiciones << condicionClave(claveEn(posicion_), valores);
  Consulta q = c.consulta(
      QStringLiteral("SELECT * FROM %1 WHERE %2").arg(c.citar(d_.tabla), condiciones.join(QStringLiteral(" AND "))),
      valores);
  // Rows without a key of their own: the n-th of the rows that share it.
  quint32 saltar = d_.claveUnica ? 0 : repeticionEn(posicion_);
  while (q.siguiente()) {
    if (saltar-- > 0) continue;
    const QSqlRecord r = q.qt().record();
    for (int i = 0; i < r.count(); ++i) fila.poner(r.fieldName(i), q.valor(i));
    break;
  }
  return fila;
}

void ControladorFicha::borrarActual(const FilaFicha& leida) {
  if (!enTramo(posicion_)) return;
  const int recordada = posicion_;
  const Tupla tupla = tuplaEn(recordada);
  const quint32 repeticion = repeticionEn(recordada);
  Conexion& c = conexion();
  QVariantList valores;
  QStringList condiciones;
  if (const QString f = filtroEmpresa(valores); !f.isEmpty()) condiciones << f;
  condiciones << condicionClave(claveEn(posicion_), valores);
  std::exception_ptr fallo;
  try {
    Transaccion t(c);
    if (!leida.vacia()) comprobarSinCambios(leida);
    c.ejecutar(QStringLiteral("DELETE FROM %1 WHERE %2").arg(c.citar(d_.tabla), condiciones.join(QStringLiteral(" AND "))),
               valores);
    t.confirmar();
  } catch (...) {
    fallo = std::current_exception();
  }
  // The list as it now stands, also after a failed delete.
  fijarLimites();
  reponer(tupla, repeticion, recordada);
  // Rows stored before the rows kept since they were read are listed from now on.
  if (alPrincipio_ && !tramo_.empty() && !limites_->vacia && !mismaFila(limites_->primera, tuplaEn(inicioTramo()))) {
    alPrincipio_ = false;
    lugares_ = false;
    total_.reset();
  }
  if (fallo) std::rethrow_exception(fallo);
}

// After the row at `recordada` (order values `t`, `repeticion` equals before it) was deleted or left
// the list: the rows before it and its equals are as they were, the list from there on is read again,
// and the position goes to the row now at `recordada`, or to the new last row.
void ControladorFicha::reponer(const Tupla& t, quint32 repeticion, int recordada) {
  const int desde = recordada - int(repeticion);
  const int n = primeraPagina_ + int(repeticion);
  QVariantList v;
  const QString cond = condicionOrden(t, Lado::DesdeAqui, v);
  const std::vector<Tupla> f = leer(cond, v, false, n);
  const bool quedanAntes = desde > inicioTramo();
  // Nothing from there on and nothing read before it: the rows before it, from the end.
  std::vector<Tupla> previas;
  quint32 repeticionPrevias = 0;
  if (f.empty() && !quedanAntes) {
    QVariantList va;
    const QString antes = condicionOrden(t, Lado::Antes, va);
    previas = leer(antes, va, true, primeraPagina_);
    repeticionPrevias = repeticionAlPrincipio(previas);
  }
  recortar(desde);
  if (!f.empty()) {
    if (tramo_.empty()) hacerTramo(desde, f, 0, lugares_, lugares_ && desde == 1, false);
    else tramo_.push_back(hacerPagina(desde, f, 0, 0));
    alFinal_ = int(f.size()) < n;
    if (alFinal_ && lugares_) total_ = finTramo();
    posicion_ = enTramo(recordada) ? recordada : finTramo();
  } else if (quedanAntes) {
    alFinal_ = true;
    if (lugares_) total_ = finTramo();
    posicion_ = finTramo();
  } else if (previas.empty()) {
    hacerTramo(1, previas, 0, true, true, true);
    posicion_ = 0;
  } else {
    const bool alPrincipio = int(previas.size()) < primeraPagina_;
    const int primera = alPrincipio ? 1 : desde - int(previas.size());
    hacerTramo(primera, previas, repeticionPrevias, alPrincipio || (lugares_ && primera >= 1), alPrincipio, true);
    posicion_ = finTramo();
  }
}

// ---- Saving ----

bool ControladorFicha::coincide(const QVariant& guardado, const QVariant& buscado, ComparacionSondeo c) const {
  if (guardado.isNull() || buscado.isNull()) return guardado.isNull() && buscado.isNull();
  switch (c) {
    case ComparacionSondeo::Numero: return guardado.toLongLong() == buscado.toLongLong();
    case ComparacionSondeo::Texto: return guardado.toString() == buscado.toString();
    case ComparacionSondeo::Dia: return aFecha(guardado) == aFecha(buscado);
    case ComparacionSondeo::Minuto: {
      const QTime a = aFechaHora(guardado).time(), b = aFechaHora(buscado).time();
      return a.hour() == b.hour() && a.minute() == b.minute();
    }
  }
  return false;
}

QString ControladorFicha::condicionSondeo(const ColumnaSondeo& s, const QVariant& v, QVariantList& valores) const {
  Conexion& c = conexion();
  const QString col = c.citar(s.columna);
  switch (s.comparacion) {
    case ComparacionSondeo::Numero:
      valores << v.toLongLong();
      return col + QStringLiteral(" = ?");
    case ComparacionSondeo::Texto:
      valores << v.toString();
      return col + QStringLiteral(" = ?");
    case ComparacionSondeo::Dia: {
      const QDate dia = aFecha(v);
      valores << dia.startOfDay() << dia.addDays(1).startOfDay();
      return col + QStringLiteral(" >= ? AND ") + col + QStringLiteral(" < ?");
    }
    case ComparacionSondeo::Minuto:
      valores << fichas::TextoHora(aFechaHora(v).time());
      return c.dialecto().horaMinuto(col) + QStringLiteral(" = ?");
  }
  return {};
}

bool ControladorFicha::necesitaSondeo(const QVariantMap& valores, bool alta) {
  if (d_.sondeo.empty()) return false;
  if (alta) return true;
  const FilaFicha fila = actual();
  if (fila.vacia()) return true;
  for (const ColumnaSondeo& s : d_.sondeo)
    if (!coincide(fila.valor(s.columna), valores.value(s.columna), s.comparacion)) return true;
  return false;
}

bool ControladorFicha::hayDuplicado(const QVariantMap& valores, bool alta) {
  Conexion& c = conexion();
  QVariantList params;
  QStringList condiciones;
  if (const QString f = filtroEmpresa(params); !f.isEmpty()) condiciones << f;
  for (const ColumnaSondeo& s : d_.sondeo) condiciones << condicionSondeo(s, valores.value(s.columna), params);
  QStringList columnas;
  for (const QString& k : d_.clave) columnas << c.citar(k);
  Consulta q = c.consulta(QStringLiteral("SELECT %1 FROM %2 WHERE %3")
                              .arg(columnas.join(QLatin1Char(',')), c.citar(d_.tabla), condiciones.join(QStringLiteral(" AND "))),
                          params);
  const bool hayPropia = !alta && enTramo(posicion_);
  const QVariantList propia = hayPropia ? claveEn(posicion_) : QVariantList();
  while (q.siguiente()) {
    if (!hayPropia) return true;
    bool misma = true;
    for (qsizetype i = 0; i < d_.clave.size() && misma; ++i) misma = MismoValorLeido(q.valor(int(i)), propia[i]);
    if (!misma) return true;
  }
  return false;
}

std::vector<std::pair<QString, QVariant>> ControladorFicha::escritas(const QVariantMap& valores) const {
  std::vector<std::pair<QString, QVariant>> r;
  QStringList declaradas;
  for (const CampoFicha& campo : d_.campos) {
    if (campo.columna.isEmpty()) continue;
    declaradas << campo.columna.toLower();
    if (campo.escribir) r.emplace_back(campo.columna, valores.value(campo.columna));
  }
  // Columns the window's own hook adds (derived boxes: split accounts, check boxes).
  for (auto it = valores.cbegin(); it != valores.cend(); ++it) {
    if (declaradas.contains(it.key().toLower()) || it.key().compare(d_.columnaEmpresa, Qt::CaseInsensitive) == 0) continue;
    r.emplace_back(it.key(), it.value());
  }
  return r;
}

std::vector<FilaFicha> ControladorFicha::filasConClave(const QVariantList& clave) {
  QVariantList valores;
  QStringList condiciones;
  if (const QString f = filtroEmpresa(valores); !f.isEmpty()) condiciones << f;
  condiciones << condicionClave(clave, valores);
  return fichas::FilasGuardadas(conexion(), d_.tabla, condiciones.join(QStringLiteral(" AND ")), valores);
}

ControladorFicha::EscrituraIncierta ControladorFicha::incierta(const QVariantMap& valores, bool alta,
                                                               const FilaFicha& leida) const {
  EscrituraIncierta e;
  e.alta = alta;
  e.escritas = aEscribir(valores);
  if (!alta) {
    e.clave = claveActual();
    e.leida = leida;
  }
  return e;
}

QVariantMap ControladorFicha::aEscribir(const QVariantMap& valores) const {
  QVariantMap r;
  for (const auto& [columna, valor] : escritas(valores)) r.insert(columna, valor);
  return r;
}

GrabacionIncierta::Desenlace ControladorFicha::comprobarIncierta(const EscrituraIncierta& e, QVariantList& clave) {
  // The key the written row has: the written key columns, else the row's own.
  QVariantList nueva;
  for (const QString& k : d_.clave) {
    auto it = e.escritas.cbegin();
    while (it != e.escritas.cend() && it.key().compare(k, Qt::CaseInsensitive) != 0) ++it;
    if (it == e.escritas.cend()) break;
    nueva << it.value();
  }
  if (nueva.size() != d_.clave.size()) nueva = e.clave;
  // A new row without its key: the probe and the key guard it.
  if (nueva.isEmpty()) return GrabacionIncierta::Desenlace::NoHecha;
  std::vector<FilaFicha> antes;
  if (!e.alta) {
    antes = filasConClave(e.clave);
    for (const FilaFicha& f : antes)
      if (fichas::ComoLeida(f, e.leida)) return GrabacionIncierta::Desenlace::NoHecha;
  }
  const std::vector<FilaFicha> ahora = !e.alta && nueva == e.clave ? antes : filasConClave(nueva);
  for (const FilaFicha& f : ahora)
    if (fichas::TieneLoEscrito(f, e.escritas)) {
      clave = nueva;
      return GrabacionIncierta::Desenlace::Hecha;
    }
  if (e.alta) return GrabacionIncierta::Desenlace::NoHecha;
  throw FilaCambiada(antes.empty());
}

void ControladorFicha::comprobarSinCambios(const FilaFicha& leida) {
  if (!enTramo(posicion_)) throw FilaCambiada(true);
  QVariantList valores;
  QStringList condiciones;
  if (const QString f = filtroEmpresa(valores); !f.isEmpty()) condiciones << f;
  condiciones << condicionClave(claveEn(posicion_), valores);
  fichas::ComprobarSinCambios(conexion(), d_.tabla, condiciones.join(QStringLiteral(" AND ")), valores, leida,
                              d_.claveUnica ? 0 : repeticionEn(posicion_));
}

QVariantList ControladorFicha::claveActual() const { return enTramo(posicion_) ? claveEn(posicion_) : QVariantList(); }

bool ControladorFicha::irAClave(const QVariantList& clave) {
  if (clave.size() != d_.clave.size()) return false;
  QVariantMap valores;
  for (qsizetype i = 0; i < clave.size(); ++i) valores.insert(d_.clave.at(i), clave[i]);
  const std::optional<Tupla> t = buscar(valores, true);
  return t && pararEn(*t);
}

// Stands on the first row with order values `t`, the page from it read; its place is counted only
// when asked. False when no row is there (or after it) any more.
bool ControladorFicha::pararEn(const Tupla& t) {
  QVariantList v;
  const QString cond = condicionOrden(t, Lado::DesdeAqui, v);
  const std::vector<Tupla> f = leer(cond, v, false, primeraPagina_);
  if (f.empty()) return false;
  hacerTramo(1, f, 0, false, false, int(f.size()) < primeraPagina_);
  posicion_ = 1;
  return true;
}

bool ControladorFicha::grabar(const QVariantMap& valores, bool alta, const FilaFicha& leida) {
  const int recordada = posicion_;
  const Tupla anterior = tuplaEn(recordada);
  const quint32 repeticion = repeticionEn(recordada);
  Conexion& c = conexion();
  QStringList columnas;
  QVariantList params;
  if (!d_.columnaEmpresa.isEmpty()) {
    columnas << c.citar(d_.columnaEmpresa);
    params << ctx_.codigoEmpresa();
  }
  for (const auto& [columna, valor] : escritas(valores)) {
    columnas << c.citar(columna);
    params << valor;
  }
  Transaccion t(c);
  if (alta) {
    QStringList marcas;
    for (int i = 0; i < columnas.size(); ++i) marcas << QStringLiteral("?");
    c.ejecutar(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                   .arg(c.citar(d_.tabla), columnas.join(QLatin1Char(',')), marcas.join(QLatin1Char(','))),
               params);
  } else {
    if (!enTramo(posicion_)) throw ErrorBD(CategoriaError::Otra, QStringLiteral("No hay registro actual"));
    if (!leida.vacia()) comprobarSinCambios(leida);
    QStringList asignaciones;
    for (const QString& col : columnas) asignaciones << col + QStringLiteral(" = ?");
    QStringList condiciones;
    if (const QString f = filtroEmpresa(params); !f.isEmpty()) condiciones << f;
    condiciones << condicionClave(claveEn(posicion_), params);
    const int n = c.ejecutar(QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                                 .arg(c.citar(d_.tabla), asignaciones.join(QLatin1Char(',')),
                                      condiciones.join(QStringLiteral(" AND "))),
                             params);
    if (n == 0)
      throw ErrorBD(CategoriaError::Otra,
                    QStringLiteral("El registro ya no existe: otro usuario lo ha borrado o cambiado"));
  }
  t.confirmar();
  // The list again, standing on the saved row.
  fijarLimites();
  if (const std::optional<Tupla> hallada = buscar(valores); hallada && pararEn(*hallada)) return true;
  // A saved row that left a filtered list: stand where a delete would.
  if (!d_.filtro.isEmpty() && !anterior.empty()) reponer(anterior, repeticion, recordada);
  else cargar();
  return false;
}

// The saved row by its probed values (or, without a probe or `porClave`, by its whole key): the first
// match in list order; nothing when it is not in the list.
std::optional<ControladorFicha::Tupla> ControladorFicha::buscar(const QVariantMap& valores, bool porClave) {
  std::vector<std::pair<int, const ColumnaSondeo*>> columnas;
  for (const ColumnaSondeo& s : d_.sondeo) {
    const int i = int(d_.clave.indexOf(s.columna, 0));
    if (i >= 0 && !porClave) columnas.emplace_back(i, &s);
  }
  QStringList condiciones;
  QVariantList vc;
  if (columnas.empty()) {
    QVariantList clave;
    for (const QString& k : d_.clave) clave << valores.value(k);
    condiciones << condicionClave(clave, vc);
  } else {
    for (const auto& [i, s] : columnas) {
      const QVariant v = valores.value(d_.clave.at(i));
      condiciones << (v.isNull() ? conexion().citar(s->columna) + QStringLiteral(" IS NULL") : condicionSondeo(*s, v, vc));
    }
  }
  Conexion& c = conexion();
  QStringList orden;
  for (const QString& o : orden_) orden << c.citar(o);
  QVariantList params;
  const QString sql = QStringLiteral("SELECT ") + orden.join(QLatin1Char(',')) +
                      desde(condiciones.join(QStringLiteral(" AND ")), vc, params) + QStringLiteral(" ORDER BY ") +
                      orden.join(QLatin1Char(','));
  // The engine's text comparison may let more rows through than the probe's: each is checked here.
  Consulta q = c.consulta(sql, params);
  while (q.siguiente()) {
    Tupla t;
    for (int i = 0; i < orden_.size(); ++i) t << q.valor(i);
    bool todo = true;
    if (columnas.empty()) {
      for (qsizetype i = 0; i < d_.clave.size() && todo; ++i)
        todo = MismoValorLeido(t[indiceClave_[std::size_t(i)]], valores.value(d_.clave.at(i)));
    } else {
      for (const auto& [i, s] : columnas)
        if (!coincide(t[indiceClave_[std::size_t(i)]], valores.value(d_.clave.at(i)), s->comparacion)) {
          todo = false;
          break;
        }
    }
    if (todo) return t;
  }
  return std::nullopt;
}
