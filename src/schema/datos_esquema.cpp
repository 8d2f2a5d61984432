#include "schema/datos_esquema.h"

#include "common/tablas/facturas_imprimir.h"

namespace esquema::datos {

DefColumna columnaEscrita(const QString& nombre, const QString& tipoEscrito, bool nulo) {
  return tablas::columnaEscrita(nombre, tipoEscrito, nulo);
}

std::vector<ColumnaExpandida> expandir(const Tramo* tramos, std::size_t n) {
  std::vector<ColumnaExpandida> r;
  for (std::size_t i = 0; i < n; ++i) {
    const Tramo& t = tramos[i];
    const QString nombre = QString::fromUtf8(t.nombre);
    const QString tipo = QString::fromUtf8(t.tipo);
    if (t.desde == 0) {
      r.push_back({nombre, tipo, t.noNulo, t.doble8});
      continue;
    }
    for (int k = t.desde; k <= t.hasta; ++k)
      r.push_back({QString(nombre).replace(QLatin1Char('#'), QString::number(k)), tipo, t.noNulo, t.doble8});
  }
  return r;
}

namespace {
SentenciaDDL sentencia(Destino destino, Clase clase, const QString& tabla, const QString& texto) {
  SentenciaDDL s;
  s.destino = destino;
  s.clase = clase;
  s.tabla = tabla;
  s.texto = texto;
  return s;
}

SentenciaDDL anadir(Destino destino, const QString& tabla, const QString& texto, const QString& columna,
                    const QString& tipo) {
  SentenciaDDL s = sentencia(destino, Clase::AnadirColumna, tabla, texto);
  s.columnas.push_back(columnaEscrita(columna, tipo));
  return s;
}
}  // namespace

SentenciaDDL empresa(Clase clase, const QString& tabla, const QString& texto) {
  return sentencia(Destino::Empresa, clase, tabla, texto);
}

SentenciaDDL empresaAnadir(const QString& tabla, const QString& texto, const QString& columna, const QString& tipo) {
  return anadir(Destino::Empresa, tabla, texto, columna, tipo);
}

namespace {
QString tipoServidor(const DefColumna& c) {
  switch (c.tipo) {
    case TipoColumna::Int: return QStringLiteral("[int]");
    case TipoColumna::Float: return QStringLiteral("[float]");
    case TipoColumna::DateTime: return QStringLiteral("[datetime]");
    case TipoColumna::Text: return QStringLiteral("[text]");
    case TipoColumna::NVarchar: return QStringLiteral("[nvarchar] (%1)").arg(c.longitud);
    default: throw std::logic_error("tipo sin forma en las tablas de la empresa");
  }
}
}  // namespace

SentenciaDDL empresaCrear(const DefTabla& def, bool conDbo) {
  QStringList defs;
  bool hayTexto = false;
  for (const DefColumna& c : def.columnas) {
    QString d = QLatin1Char('[') + c.nombre + QStringLiteral("] ") + tipoServidor(c);
    if (c.tipo == TipoColumna::NVarchar || c.tipo == TipoColumna::Text)
      d += QStringLiteral(" COLLATE Compatibility_52_409_30003");
    d += c.nulo ? QStringLiteral(" NULL") : QStringLiteral(" NOT NULL");
    defs << d;
    hayTexto = hayTexto || c.tipo == TipoColumna::Text;
  }
  const QString nombre = (conDbo ? QStringLiteral("[dbo].[") : QStringLiteral("[")) + def.nombre + QLatin1Char(']');
  QString texto = QStringLiteral("CREATE TABLE ") + nombre + QStringLiteral(" (\n\t") + defs.join(QStringLiteral(" ,\n\t")) +
                  QStringLiteral(" \n) ON [PRIMARY]");
  if (hayTexto) texto += QStringLiteral(" TEXTIMAGE_ON [PRIMARY]");
  SentenciaDDL s = empresa(Clase::CrearTabla, def.nombre, texto);
  s.def = std::make_shared<const DefTabla>(def);
  return s;
}

SentenciaDDL web(Clase clase, const QString& tabla, const QString& texto) {
  return sentencia(Destino::Web, clase, tabla, texto);
}

SentenciaDDL webAnadir(const QString& tabla, const QString& texto, const QString& columna, const QString& tipo) {
  return anadir(Destino::Web, tabla, texto, columna, tipo);
}

SentenciaDDL webCambiar(const QString& tabla, const QString& texto,
                     std::initializer_list<std::pair<const char*, const char*>> columnas) {
  SentenciaDDL s = web(Clase::CambiarColumna, tabla, texto);
  for (const auto& [n, t] : columnas) s.columnas.push_back(columnaEscrita(QString::fromUtf8(n), QString::fromUtf8(t)));
  return s;
}

SentenciaDDL webCrear(const QString& tabla, const std::vector<ColWeb>& columnas, const QStringList& clave,
                   const QString& claveEscrita) {
  DefTabla def;
  def.nombre = tabla;
  def.clave = clave;
  QStringList defs;
  for (const ColWeb& c : columnas) {
    const QString nombre = QString::fromUtf8(c.nombre);
    const QString tipo = QString::fromUtf8(c.tipo);
    QString d = QLatin1Char('`') + nombre + QStringLiteral("` ") + tipo;
    if (c.nulo == Nulo::Si) d += QStringLiteral(" NULL");
    else if (c.nulo == Nulo::No) d += QStringLiteral(" NOT NULL");
    defs << d;
    def.columnas.push_back(columnaEscrita(nombre, tipo, c.nulo != Nulo::No));
  }
  SentenciaDDL s = web(Clase::CrearTabla, tabla,
                    QStringLiteral("CREATE TABLE `") + tabla + QStringLiteral("` (") + defs.join(QLatin1Char(',')) +
                        QLatin1Char(',') + claveEscrita);
  s.def = std::make_shared<const DefTabla>(def);
  return s;
}

}  // namespace esquema::datos
