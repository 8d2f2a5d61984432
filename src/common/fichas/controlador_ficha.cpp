#include "common/fichas/controlador_ficha.h"

#include "common/contexto.h"
#include "common/db/conexion.h"
#include "common/fichas/fechas_ficha.h"

#include <QSqlRecord>
#include <algorithm>
#include <numeric>

namespace fichas {

// Values as two reads of the same row give them (dates by value, whatever the engine returns).
bool MismoValorLeido(const QVariant& a, const QVariant& b) {
  if (a.isNull() || b.isNull()) return a.isNull() && b.isNull();
  const QDateTime fa = aFechaHora(a), fb = aFechaHora(b);
  if (fa.isValid() && fb.isValid()) return fa == fb;
  if (a.typeId() == b.typeId()) return a == b;
  return a.toString() == b.toString();
}

void ComprobarSinCambios(Conexion& c, const QString& tabla, const QString& condicion, const QVariantList& valores,
                         const FilaFicha& leida, quint32 saltar) {
  Consulta q = c.consulta(c.dialecto().seleccionParaCambiar(QStringLiteral("*"), c.citar(tabla), condicion), valores);
  while (q.siguiente()) {
    if (saltar > 0) {
      --saltar;
      continue;
    }
    // Compared in the program, not by the server: no collation, float or text-type rule can make
    // two different values equal or a value unequal to itself.
    for (const QString& columna : leida.columnas())
      if (!q.tieneColumna(columna) || !MismoValorLeido(q.valor(columna), leida.valor(columna))) throw FilaCambiada(false);
    return;
  }
  throw FilaCambiada(true);
}

}  // namespace fichas

namespace {
using fichas::MismoValorLeido;
}  // namespace

ControladorFicha::ControladorFicha(Contexto& ctx, const DeclaracionFicha& declaracion)
    : ctx_(ctx), d_(declaracion), nClave_(std::size_t(declaracion.clave.size())),
      claves_(int(nClave_), FilasCompactas::Textos::Compartidos) {}

Conexion& ControladorFicha::conexion() const { return d_.base == BaseFicha::Web ? ctx_.web() : ctx_.empresa(); }

QString ControladorFicha::filtroEmpresa(QVariantList& valores) const {
  QString f;
  if (!d_.columnaEmpresa.isEmpty()) {
    valores << ctx_.codigoEmpresa();
    f = conexion().citar(d_.columnaEmpresa) + QStringLiteral(" = ?");
  }
  return f;
}

QVariant ControladorFicha::claveDe(int posicion, int indice) const {
  if (posicion < 1 || posicion > cuenta() || indice < 0 || std::size_t(indice) >= nClave_) return {};
  return claves_.valor(std::size_t(posicion - 1), indice);
}

QString ControladorFicha::condicionClave(const QVariantList& clave, QVariantList& valores) const {
  QStringList partes;
  for (std::size_t i = 0; i < nClave_; ++i) {
    const QString c = conexion().citar(d_.clave.at(int(i)));
    if (clave[i].isNull()) {
      partes << c + QStringLiteral(" IS NULL");
    } else {
      partes << c + QStringLiteral(" = ?");
      valores << clave[i];
    }
  }
  return partes.join(QStringLiteral(" AND "));
}

QVariantList ControladorFicha::claveEn(int posicion) const {
  QVariantList k;
  k.reserve(qsizetype(nClave_));
  for (std::size_t i = 0; i < nClave_; ++i) k << claves_.valor(std::size_t(posicion - 1), int(i));
  return k;
}

void ControladorFicha::cargar() {
  Conexion& c = conexion();
  claves_.reiniciar(int(nClave_), FilasCompactas::Textos::Compartidos);
  std::vector<quint32>().swap(repeticion_);
  posicion_ = 0;
  cargada_ = false;
  QStringList columnas, orden;
  for (const QString& k : d_.clave) columnas << c.citar(k);
  for (const QString& o : d_.orden) orden << c.citar(o);
  QVariantList valores;
  QString sql = QStringLiteral("SELECT %1 FROM %2").arg(columnas.join(QLatin1Char(',')), c.citar(d_.tabla));
  if (const QString f = filtroEmpresa(valores); !f.isEmpty()) sql += QStringLiteral(" WHERE ") + f;
  if (!d_.filtro.isEmpty())
    sql += (valores.isEmpty() ? QStringLiteral(" WHERE (") : QStringLiteral(" AND (")) + d_.filtro + QLatin1Char(')');
  if (!orden.isEmpty()) sql += QStringLiteral(" ORDER BY ") + orden.join(QLatin1Char(','));
  // Room for every key at once: growing the store would copy it and double the peak memory.
  {
    QVariantList v;
    QString cuenta = QStringLiteral("SELECT COUNT(*) FROM %1").arg(c.citar(d_.tabla));
    if (const QString f = filtroEmpresa(v); !f.isEmpty()) cuenta += QStringLiteral(" WHERE ") + f;
    if (!d_.filtro.isEmpty())
      cuenta += (v.isEmpty() ? QStringLiteral(" WHERE (") : QStringLiteral(" AND (")) + d_.filtro + QLatin1Char(')');
    claves_.reservar(std::size_t(c.valor(cuenta, v).toLongLong() + 16));
  }
  Consulta q = c.consulta(sql, valores);
  while (q.siguiente())
    for (std::size_t i = 0; i < nClave_; ++i) claves_.anadir(q.valor(int(i)));
  claves_.terminar();
  if (!d_.claveUnica) contarRepeticiones();
  cargada_ = true;
  if (cuenta() > 0) posicion_ = 1;
}

// For each row, how many earlier rows have the same key: the rows in key order (equal keys keep the
// list order), then each run of equal keys counted.
void ControladorFicha::contarRepeticiones() {
  const std::size_t n = claves_.filas();
  std::vector<quint32> orden(n);
  std::iota(orden.begin(), orden.end(), 0u);
  std::stable_sort(orden.begin(), orden.end(), [this](quint32 a, quint32 b) { return claves_.menor(a, b); });
  repeticion_.assign(n, 0);
  for (std::size_t i = 1; i < n; ++i)
    if (claves_.iguales(orden[i - 1], orden[i])) repeticion_[orden[i]] = repeticion_[orden[i - 1]] + 1;
}

ControladorFicha::Movimiento ControladorFicha::primero() {
  if (cuenta() == 0) return Movimiento::Vacia;
  posicion_ = 1;
  return Movimiento::Hecho;
}

ControladorFicha::Movimiento ControladorFicha::ultimo() {
  if (cuenta() == 0) return Movimiento::Vacia;
  posicion_ = cuenta();
  return Movimiento::Hecho;
}

ControladorFicha::Movimiento ControladorFicha::siguiente() {
  if (cuenta() == 0) return Movimiento::Vacia;
  if (posicion_ >= cuenta()) {
    posicion_ = cuenta();
    return Movimiento::FinLista;
  }
  ++posicion_;
  return Movimiento::Hecho;
}

ControladorFicha::Movimiento ControladorFicha::anterior() {
  if (cuenta() == 0) return Movimiento::Vacia;
  if (posicion_ <= 1) {
    posicion_ = 1;
    return Movimiento::FinLista;
  }
  --posicion_;
  return Movimiento::Hecho;
}

bool ControladorFicha::irA(int posicion) {
  if (posicion < 1 || posicion > cuenta()) return false;
  posicion_ = posicion;
  return true;
}

FilaFicha ControladorFicha::actual() {
  FilaFicha fila;
  if (posicion_ < 1 || posicion_ > cuenta()) return fila;
  Conexion& c = conexion();
  QVariantList valores;
  QStringList condiciones;
  if (const QString f = filtroEmpresa(valores); !f.isEmpty()) condiciones << f;
  condiciones << condicionClave(claveEn(posicion_), valores);
  Consulta q = c.consulta(
      QStringLiteral("SELECT * FROM %1 WHERE %2").arg(c.citar(d_.tabla), condiciones.join(QStringLiteral(" AND "))),
      valores);
  // Rows without a key of their own: the n-th of the rows that share it.
  quint32 saltar = d_.claveUnica ? 0 : repeticion_.at(std::size_t(posicion_ - 1));
  while (q.siguiente()) {
    if (saltar-- > 0) continue;
    const QSqlRecord r = q.qt().record();
    for (int i = 0; i < r.count(); ++i) fila.poner(r.fieldName(i), q.valor(i));
    break;
  }
  return fila;
}

void ControladorFicha::borrarActual(const FilaFicha& leida) {
  if (posicion_ < 1 || posicion_ > cuenta()) return;
  const int recordada = posicion_;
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
  cargar();
  reposicionar(recordada);
  if (fallo) std::rethrow_exception(fallo);
}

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
  for (const ColumnaSondeo& s : d_.sondeo) {
    const QString col = c.citar(s.columna);
    const QVariant v = valores.value(s.columna);
    switch (s.comparacion) {
      case ComparacionSondeo::Numero:
        condiciones << col + QStringLiteral(" = ?");
        params << v.toLongLong();
        break;
      case ComparacionSondeo::Texto:
        condiciones << col + QStringLiteral(" = ?");
        params << v.toString();
        break;
      case ComparacionSondeo::Dia: {
        const QDate dia = aFecha(v);
        condiciones << col + QStringLiteral(" >= ? AND ") + col + QStringLiteral(" < ?");
        params << dia.startOfDay() << dia.addDays(1).startOfDay();
        break;
      }
      case ComparacionSondeo::Minuto:
        condiciones << c.dialecto().horaMinuto(col) + QStringLiteral(" = ?");
        params << fichas::TextoHora(aFechaHora(v).time());
        break;
    }
  }
  QStringList columnas;
  for (const QString& k : d_.clave) columnas << c.citar(k);
  Consulta q = c.consulta(QStringLiteral("SELECT %1 FROM %2 WHERE %3")
                              .arg(columnas.join(QLatin1Char(',')), c.citar(d_.tabla), condiciones.join(QStringLiteral(" AND "))),
                          params);
  const bool hayPropia = !alta && posicion_ >= 1 && posicion_ <= cuenta();
  const QVariantList propia = hayPropia ? claveEn(posicion_) : QVariantList();
  while (q.siguiente()) {
    if (!hayPropia) return true;
    bool misma = true;
    for (std::size_t i = 0; i < nClave_ && misma; ++i) misma = MismoValorLeido(q.valor(int(i)), propia[i]);
    if (!misma) return true;
  }
  return false;
}

void ControladorFicha::comprobarSinCambios(const FilaFicha& leida) {
  if (posicion_ < 1 || posicion_ > cuenta()) throw FilaCambiada(true);
  QVariantList valores;
  QStringList condiciones;
  if (const QString f = filtroEmpresa(valores); !f.isEmpty()) condiciones << f;
  condiciones << condicionClave(claveEn(posicion_), valores);
  fichas::ComprobarSinCambios(conexion(), d_.tabla, condiciones.join(QStringLiteral(" AND ")), valores, leida,
                              d_.claveUnica ? 0 : repeticion_.at(std::size_t(posicion_ - 1)));
}

QVariantList ControladorFicha::claveActual() const {
  return posicion_ < 1 || posicion_ > cuenta() ? QVariantList() : claveEn(posicion_);
}

int ControladorFicha::posicionDe(const QVariantList& clave) const {
  if (std::size_t(clave.size()) != nClave_) return 0;
  for (int p = 1; p <= cuenta(); ++p) {
    bool todo = true;
    for (std::size_t i = 0; i < nClave_ && todo; ++i) todo = MismoValorLeido(claves_.valor(std::size_t(p - 1), int(i)), clave[qsizetype(i)]);
    if (todo) return p;
  }
  return 0;
}

bool ControladorFicha::grabar(const QVariantMap& valores, bool alta, const FilaFicha& leida) {
  const int recordada = posicion_;
  Conexion& c = conexion();
  QStringList columnas;
  QVariantList params;
  if (!d_.columnaEmpresa.isEmpty()) {
    columnas << c.citar(d_.columnaEmpresa);
    params << ctx_.codigoEmpresa();
  }
  QStringList declaradas;
  for (const CampoFicha& campo : d_.campos) {
    if (campo.columna.isEmpty()) continue;
    declaradas << campo.columna.toLower();
    if (!campo.escribir) continue;
    columnas << c.citar(campo.columna);
    params << valores.value(campo.columna);
  }
  // Columns the window's own hook adds (derived boxes: split accounts, check boxes).
  for (auto it = valores.cbegin(); it != valores.cend(); ++it) {
    if (declaradas.contains(it.key().toLower()) || it.key().compare(d_.columnaEmpresa, Qt::CaseInsensitive) == 0) continue;
    columnas << c.citar(it.key());
    params << it.value();
  }
  Transaccion t(c);
  if (alta) {
    QStringList marcas;
    for (int i = 0; i < columnas.size(); ++i) marcas << QStringLiteral("?");
    c.ejecutar(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                   .arg(c.citar(d_.tabla), columnas.join(QLatin1Char(',')), marcas.join(QLatin1Char(','))),
               params);
  } else {
    if (posicion_ < 1 || posicion_ > cuenta()) throw ErrorBD(CategoriaError::Otra, QStringLiteral("No hay registro actual"));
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
  cargar();
  const int p = buscar(valores);
  if (p > 0) {
    posicion_ = p;
    return true;
  }
  // A saved row that left a filtered list: stand where a delete would.
  if (!d_.filtro.isEmpty()) reposicionar(recordada);
  return false;
}

void ControladorFicha::reposicionar(int recordada) {
  if (cuenta() > 0) posicion_ = cuenta() >= recordada ? recordada : std::max(1, recordada - 1);
}

int ControladorFicha::buscar(const QVariantMap& valores) const {
  // The saved row by its probed values, first match from the start of the list.
  std::vector<std::pair<int, ComparacionSondeo>> columnas;
  for (const ColumnaSondeo& s : d_.sondeo) {
    const int i = d_.clave.indexOf(s.columna, 0);
    if (i >= 0) columnas.emplace_back(i, s.comparacion);
  }
  if (columnas.empty()) {
    // No probe: the saved row by its whole key.
    for (int p = 1; p <= cuenta(); ++p) {
      bool todo = true;
      for (std::size_t i = 0; i < nClave_ && todo; ++i)
        todo = MismoValorLeido(claves_.valor(std::size_t(p - 1), int(i)), valores.value(d_.clave.at(int(i))));
      if (todo) return p;
    }
    return 0;
  }
  for (int p = 1; p <= cuenta(); ++p) {
    bool todo = true;
    for (const auto& [i, comp] : columnas)
      if (!coincide(claves_.valor(std::size_t(p - 1), i), valores.value(d_.clave.at(i)), comp)) {
        todo = false;
        break;
      }
    if (todo) return p;
  }
  return 0;
}
