#include "demo/tablas.h"

#include "common/db/conexion.h"
#include "common/db/insercion_multiple.h"

namespace demo {

std::vector<DefTabla> tablasLogin() {
  using namespace col;
  return {
      {QStringLiteral("Empresa"),
       {entero(QStringLiteral("CODIGOEmpresa"), false), texto(QStringLiteral("nombreempresa"), 100),
        entero(QStringLiteral("Año")), entero(QStringLiteral("Numero")), texto(QStringLiteral("Cif"), 15),
        texto(QStringLiteral("Direccion"), 100), texto(QStringLiteral("Poblacion"), 50), texto(QStringLiteral("TextoAjusteGas"), 100)},
       {QStringLiteral("CODIGOEmpresa")}},
      {QStringLiteral("usuarios"),
       {entero(QStringLiteral("empresa"), false), entero(QStringLiteral("CodUsuario"), false),
        texto(QStringLiteral("nomusuario"), 50), texto(QStringLiteral("password"), 50)},
       {QStringLiteral("empresa"), QStringLiteral("CodUsuario")}},
      {QStringLiteral("menuUsuarios"),
       {entero(QStringLiteral("empresa"), false), texto(QStringLiteral("Descripcion"), 100, false),
        entero(QStringLiteral("Usuario"), false), texto(QStringLiteral("Situacion"), 1)},
       {QStringLiteral("empresa"), QStringLiteral("Descripcion"), QStringLiteral("Usuario")}},
      // The login only opens it; the export of changes reads the meters' ownership kinds from it.
      {QStringLiteral("propiedades"),
       {entero(QStringLiteral("Empresa"), false), entero(QStringLiteral("Codigo"), false),
        texto(QStringLiteral("Descripcion"), 50)},
       {QStringLiteral("Empresa"), QStringLiteral("Codigo")}},
  };
}

// Each group of base tables adds itself here.
namespace {
std::vector<DefTabla> unir(std::initializer_list<std::vector<DefTabla>> grupos) {
  std::vector<DefTabla> r;
  for (const auto& g : grupos) r.insert(r.end(), g.begin(), g.end());
  return r;
}
}  // namespace

std::vector<DefTabla> tablasEmpresa() {
  return unir({tablasLogin(), tablasAbonados(), tablasComercializadora(), tablasFacturasEmpresa(),
               tablasCurvasPerfiladas(), tablasCambiosEmpresa(), tablasDeudaConsumosEmpresa(), tablasBuzonesEmpresa(),
               tablasCuentasEmpresa(), tablasMantenimientoEmpresa(), tablasDatosTecnicos(), tablasCartas(), tablasTitular()});
}
std::vector<DefTabla> tablasWeb() {
  return unir({tablasWebOficina(), tablasPublicadasContratos(), tablasWebComercializadora(), tablasFacturasWeb(),
               tablasCambiosWeb(), tablasDeudaConsumosWeb(), tablasBuzonesWeb(), tablasCuentasWeb(), tablasMantenimientoWeb(),
               tablasSugerenciasWeb()});
}
std::vector<DefTabla> tablasTM() { return unir({tablasCurvasTM()}); }
std::vector<DefTabla> tablasDistribuidora() { return tablasLogin(); }

DefTabla comoEmpresa(DefTabla tabla) {
  for (DefColumna& c : tabla.columnas)
    if (c.tipo == TipoColumna::Float) c.tipo = TipoColumna::Double;
  return tabla;
}

void crearTablas(Conexion& conexion, const std::vector<DefTabla>& tablas) {
  for (const DefTabla& t : tablas)
    for (const QString& sql : conexion.dialecto().crearTabla(t)) conexion.ejecutar(sql);
}

void insertar(Conexion& conexion, const QString& tabla, const QStringList& columnas, const QVariantList& valores) {
  conexion.ejecutar(sqlInsercionMultiple(conexion.dialecto(), tabla, columnas, 1), valores);
}

}  // namespace demo
