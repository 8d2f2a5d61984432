#include "common/tablas/facturas_imprimir.h"

#include "common/db/nombres_tablas.h"
#include "common/tablas/facturas_imprimir_datos.h"

#include <QRegularExpression>
#include <algorithm>
#include <stdexcept>

namespace {
DefColumna columnaDe(const QString& nombre, const QString& tipoEscrito, bool nulo, bool sqlServer) {
  static const QRegularExpression patron(QStringLiteral(R"(^\[?([a-z]+)\]?\s*(?:\(\s*(\d+)\s*\))?$)"));
  const auto m = patron.match(tipoEscrito.trimmed().toLower());
  if (!m.hasMatch()) throw std::logic_error("tipo de columna desconocido: " + tipoEscrito.toStdString());
  const QString base = m.captured(1);
  DefColumna c;
  c.nombre = nombre;
  c.nulo = nulo;
  c.longitud = m.captured(2).toInt();
  if (base == QLatin1String("int") || base == QLatin1String("integer")) c.tipo = TipoColumna::Int;
  // SQL Server's float is 8 bytes and its real 4; MySQL's float is 4 bytes and its real a double.
  else if (base == QLatin1String("float")) c.tipo = sqlServer ? TipoColumna::Double : TipoColumna::Float;
  else if (base == QLatin1String("real")) c.tipo = sqlServer ? TipoColumna::Float : TipoColumna::Double;
  else if (base == QLatin1String("double")) c.tipo = TipoColumna::Double;
  else if (base == QLatin1String("datetime")) c.tipo = TipoColumna::DateTime;
  else if (base == QLatin1String("date")) c.tipo = TipoColumna::Date;
  else if (base == QLatin1String("varchar")) c.tipo = TipoColumna::Varchar;
  else if (base == QLatin1String("nvarchar")) c.tipo = TipoColumna::NVarchar;
  else if (base == QLatin1String("text")) c.tipo = TipoColumna::Text;
  else if (base == QLatin1String("longblob")) c.tipo = TipoColumna::Blob;
  else throw std::logic_error("tipo de columna desconocido: " + tipoEscrito.toStdString());
  return c;
}
}  // namespace

DefColumna tablas::columnaEscrita(const QString& nombre, const QString& tipoEscrito, bool nulo) {
  return columnaDe(nombre, tipoEscrito, nulo, false);
}

DefColumna tablas::columnaEmpresa(const QString& nombre, const QString& tipoEscrito, bool nulo) {
  return columnaDe(nombre, tipoEscrito, nulo, true);
}

namespace tablas::facturas_imprimir {

namespace {
template <typename T>
std::vector<Columna> expandirTramos(const T* tramos, std::size_t n) {
  std::vector<Columna> r;
  for (std::size_t i = 0; i < n; ++i) {
    const T& t = tramos[i];
    Columna c;
    c.tipo = QString::fromUtf8(t.tipo);
    c.doble8 = t.doble8;
    if constexpr (std::is_same_v<T, Tramo>) c.noNulo = t.noNulo;
    else c.forma = t.forma;
    const QString nombre = QString::fromUtf8(t.nombre);
    if (t.desde == 0) {
      c.nombre = nombre;
      r.push_back(c);
      continue;
    }
    for (int k = t.desde; k <= t.hasta; ++k) {
      c.nombre = QString(nombre).replace(QLatin1Char('#'), QString::number(k));
      r.push_back(c);
    }
  }
  return r;
}
}  // namespace

std::vector<Columna> expandir(const Tramo* tramos, std::size_t n) { return expandirTramos(tramos, n); }
std::vector<Columna> expandir(const TramoAnadido* tramos, std::size_t n) { return expandirTramos(tramos, n); }

const std::vector<Cambio>& cambios() {
  static const std::vector<Cambio> lista = {
      {14, "ReferenciaExt1", "nvarchar(30)"},
      {27, "Poliza", "float"},
      {28, "BOE2013TextoSuplemento", "varchar(150)"},
      {35, "Observaciones", "NVarchar(4000)"},
  };
  return lista;
}

QString nombreTrasProceso8(const QString& nombre) {
  if (nombre == QLatin1String("importe")) return QStringLiteral("Importe");
  if (nombre == QLatin1String("PotFactP1")) return QStringLiteral("PotfactP1");
  return nombre;
}

const DefTabla& definicion() {
  static const DefTabla tabla = [] {
    DefTabla t;
    t.nombre = nombres::FacturasImprimir;
    t.clave = QStringList{QStringLiteral("Empresa"), QStringLiteral("AñoLectura"), QStringLiteral("bimLectura"),
                          QStringLiteral("CodAbonadoGrafico"), QStringLiteral("NumFacturaGrafico")};
    std::vector<bool> doble8;
    auto buscar = [&](const QString& n) {
      return std::find_if(t.columnas.begin(), t.columnas.end(),
                          [&](const DefColumna& c) { return c.nombre.compare(n, Qt::CaseInsensitive) == 0; });
    };
    const std::vector<int> conAnadidas = procesosConAnadidas();
    for (int p = 1; p <= 40; ++p) {
      if (p == 2)
        for (const Columna& c : creada()) {
          t.columnas.push_back(columnaEscrita(c.nombre, c.tipo, !c.noNulo));
          doble8.push_back(c.doble8);
        }
      if (std::find(conAnadidas.begin(), conAnadidas.end(), p) != conAnadidas.end())
        for (const Columna& c : anadidas(p)) {
          if (buscar(c.nombre) != t.columnas.end()) continue;  // an earlier process added it
          t.columnas.push_back(columnaEscrita(c.nombre, c.tipo));
          doble8.push_back(c.doble8);
        }
      if (p == 8)
        for (std::size_t i = 0; i < t.columnas.size(); ++i)
          if (doble8[i]) t.columnas[i] = columnaEscrita(nombreTrasProceso8(t.columnas[i].nombre), QStringLiteral("double"));
      for (const Cambio& c : cambios()) {
        if (c.proceso != p) continue;
        auto it = buscar(QString::fromUtf8(c.nombre));
        if (it != t.columnas.end()) *it = columnaEscrita(QString::fromUtf8(c.nombre), QString::fromUtf8(c.tipo));
      }
    }
    return t;
  }();
  return tabla;
}

}  // namespace tablas::facturas_imprimir
