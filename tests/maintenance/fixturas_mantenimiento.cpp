/*
 * Builds a throwaway pair of company and web databases for the maintenance tests, with short
 * helpers to insert, count and read rows. The constructor opens both connections and creates their
 * tables, so a test can add rows as soon as the object exists. The web connection can later be
 * swapped for one that passes through a relay, while the helpers work on whichever connection they
 * are given.
 */
#include "fixturas_mantenimiento.h"

#include "bd_prueba.h"
#include "common/db/nombres_tablas.h"
#include "common/varios.h"
#include "demo/tablas.h"

namespace fixturas {

namespace {
QString L(const char* s) { return QString::fromUtf8(s); }
}  // namespace

Mantenimiento::Mantenimiento(bool mariadb) {
  if (mariadb) {
    ctx.ConexionEmpresa = prueba::mariadb(QStringLiteral("mant_emp"));
    ctx.ConexionWeb = prueba::mariadb(QStringLiteral("mant_web"));
  } else {
    ctx.ConexionEmpresa = prueba::sqlite(dir, QStringLiteral("empresa.sqlite"));
    ctx.ConexionWeb = prueba::sqlite(dir, QStringLiteral("web.sqlite"));
  }
  ctx.CodigoEmpresaActual = FormatearCodigoEmpresa(1);
  std::vector<DefTabla> empresa;
  // Only the tables listed here are created on the company side; a test that needs another one
  // must add its name.
  for (const DefTabla& t : demo::tablasEmpresa())
    if (QStringList{nombres::TablaBan2, nombres::TensionSuministro, nombres::TarifasML, nombres::TarifasMLConceptos,
                    nombres::CiudadesSuministros, nombres::TarifasMLOficinaVirtual, nombres::PotenciasNormalizadas}
            .contains(t.nombre))
      empresa.push_back(t);
  demo::crearTablas(*ctx.ConexionEmpresa, empresa);
  std::vector<DefTabla> web = demo::tablasMantenimientoWeb();
  using namespace col;
  // The content tables as the schema processes leave them.
  web.push_back({nombres::noticias,
                 {entero(L("id"), false), texto(L("titular"), 100), memo(L("texto")), fecha(L("fecha")), texto(L("idioma"), 3)},
                 {L("id")}});
  web.push_back({nombres::cortes_luz,
                 {entero(L("id"), false), fecha(L("dia")), texto(L("Horas"), 45), texto(L("Municipio"), 100),
                  texto(L("Lugar"), 4000), texto(L("idioma"), 3)},
                 {L("id")}});
  demo::crearTablas(*ctx.ConexionWeb, web);
}

std::unique_ptr<Conexion> Mantenimiento::webPor(prueba::Intermediario& relay, int segundos) {
  // The direct connection is moved out, not closed, and its parameters are the base of the relayed
  // one. A reference taken from web() before this call still points to the direct connection, so
  // build the window afterwards.
  std::unique_ptr<Conexion> directa = std::move(ctx.ConexionWeb);
  ParametrosConexion p = relay.por(directa->parametros());
  p.segundosRespuesta = segundos;
  ctx.ConexionWeb = std::make_unique<Conexion>(p);
  ctx.ConexionWeb->abrir();
  return directa;
}

void fila(Conexion& c, const QString& tabla, const QStringList& columnas, const QVariantList& valores) {
  demo::insertar(c, tabla, columnas, valores);
}

int filas(Conexion& c, const QString& tabla) { return int(c.contarFilas(tabla)); }

QVariantList columna(Conexion& c, const QString& tabla, const QString& col, const QString& orden) {
  QVariantList r;
  // The three names go in with a single arg call, so a percent marker inside one of them is not
  // expanded again.
  Consulta q = c.consulta(QStringLiteral("SELECT %1 FROM %2 ORDER BY %3").arg(c.citar(col), c.citar(tabla), c.citar(orden)));
  while (q.siguiente()) r << q.valor(0);
  return r;
}

}  // namespace fixturas
