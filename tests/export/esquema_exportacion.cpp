#include "esquema_exportacion.h"

#include "common/db/conexion.h"
#include "common/db/nombres_tablas.h"
#include "common/tablas/facturas_imprimir.h"
#include "demo/tablas.h"
#include "schema/ejecutor_esquema.h"
#include "schema/procesos_esquema.h"

namespace esquema_exportacion {

void prepararEmpresa(Conexion& e) {
  demo::crearTablas(e, demo::tablasEmpresa());
  using namespace col;
  const std::vector<DefColumna> anadidas = {
      ntexto(QStringLiteral("ComunicarCliente"), 1), ntexto(QStringLiteral("TitularBancario"), 50),
      ntexto(QStringLiteral("AutorizacionWeb"), 1), fecha(QStringLiteral("UltimoCambioContrato")),
      fecha(QStringLiteral("UltimoCambioComercial")), fecha(QStringLiteral("LimiteDerechosExtension")),
      fecha(QStringLiteral("FechaAltaPuntoSuministro")), fecha(QStringLiteral("UltimaLectura"))};
  for (const QString& t : {QStringLiteral("Abonados"), QStringLiteral("Abonados Historico")})
    for (const DefColumna& c : anadidas) e.ejecutar(e.dialecto().anadirColumna(t, c));
  demo::crearTablas(e, {{QStringLiteral("ClientesPassword"),
                         {entero(QStringLiteral("Empresa"), false), entero(QStringLiteral("Cliente"), false),
                          ntexto(QStringLiteral("Usuario"), 15), ntexto(QStringLiteral("Password"), 20)},
                         {QStringLiteral("Empresa"), QStringLiteral("Cliente")}}});
}

void prepararWeb(Conexion& w) {
  demo::crearTablas(w, demo::tablasWeb());
  using namespace col;
  w.ejecutar(w.dialecto().anadirColumna(QStringLiteral("DatosRegistrados"), entero(QStringLiteral("Agente"))));
  for (const QString& t : {QStringLiteral("DatosRegistrados"), QStringLiteral("ContratosPDF")}) {
    w.ejecutar(w.dialecto().anadirColumna(t, texto(QStringLiteral("Iban"), 34)));
    w.ejecutar(w.dialecto().anadirColumna(t, texto(QStringLiteral("BancoExtranjero"), 1)));
  }
  if (w.motor() == Motor::MySQL) {
    w.ejecutar(QStringLiteral("ALTER TABLE `DatosRegistrados` CHANGE COLUMN `FechaRegistro` `FechaRegistro` DATETIME NULL "
                              "DEFAULT NULL, CHANGE COLUMN `HoraRegistro` `HoraRegistro` DATETIME NULL DEFAULT NULL"));
    w.ejecutar(QStringLiteral("ALTER TABLE `DatosRegistrados` CHANGE COLUMN `PagadorExtension` `PagadorExtension` "
                              "varchar(50) null"));
  }
  // The invoice print and miscellaneous-invoice tables, by the schema processes' own statements.
  esquema::prepararSesion(w);
  // The print table at its final layout in one create (its hundreds of statements are the schema
  // tests' business); the others by the schema processes' own statements.
  for (const QString& sql : w.dialecto().crearTabla(tablas::facturas_imprimir::definicion())) w.ejecutar(sql);
  const QStringList tablasFacturas{nombres::FacturaPeajeLineas, nombres::FacturasVarios, nombres::FacturasVariosLineas,
                                   nombres::DetallesFacturasVarios};
  for (const esquema::Proceso& p : esquema::procesos())
    for (const esquema::SentenciaDDL& s : p.sentencias) {
      if (s.destino != esquema::Destino::Web || !tablasFacturas.contains(s.tabla)) continue;
      for (const QString& sql : esquema::textos(s, w.motor())) {
        try {
          w.ejecutar(sql);
        } catch (const ErrorBD& e) {
          // Re-runs of a create or an add, and drops of a table not there yet.
          if (e.categoria() != CategoriaError::YaExiste && e.categoria() != CategoriaError::TablaNoExiste) throw;
        }
      }
    }
}

}  // namespace esquema_exportacion
