#include "schema/datos_esquema.h"

#include "common/db/dialecto.h"

namespace esquema::datos {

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
  s.columnas.push_back(destino == Destino::Empresa ? tablas::columnaEmpresa(columna, tipo) : columnaEscrita(columna, tipo));
  return s;
}
}  // namespace

SentenciaDDL empresa(Clase clase, const QString& tabla, const QString& texto) {
  return sentencia(Destino::Empresa, clase, tabla, texto);
}

SentenciaDDL empresaAnadir(const QString& tabla, const QString& texto, const QString& columna, const QString& tipo) {
  return anadir(Destino::Empresa, tabla, texto, columna, tipo);
}

SentenciaDDL empresaCrear(const DefTabla& def, bool conDbo) {
  SentenciaDDL s = empresa(Clase::CrearTabla, def.nombre, Dialecto(Motor::SQLServer).sentenciaCrearTabla(def, conDbo));
  s.def = std::make_shared<const DefTabla>(def);
  return s;
}

SentenciaDDL empresaClave(const DefTabla& def) {
  return empresa(Clase::ClavePrimaria, def.nombre, Dialecto(Motor::SQLServer).clavePrimaria(def));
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
