#include "esquema_exportacion.h"

#include "common/db/conexion.h"
#include "common/db/nombres_tablas.h"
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
  // The certificate, commission and load-curve tables as the real processes leave them.
  esquema::prepararSesion(w);
  for (const char* titulo : {"Proceso 5", "Proceso 12", "Proceso 16", "Proceso 17", "Proceso 18", "Proceso 19",
                             "Proceso 32", "Proceso 35"})
    for (const esquema::SentenciaDDL& s : esquema::proceso(QLatin1String(titulo))->sentencias) {
      if (s.destino != esquema::Destino::Web || s.tabla == nombres::FacturasImprimir) continue;
      for (const QString& sql : esquema::textos(s, w.motor())) {
        try {
          w.ejecutar(sql);
        } catch (const ErrorBD& e) {
          if (e.categoria() != CategoriaError::YaExiste) throw;  // Iban of Comisionistas comes twice
        }
      }
    }
}

}  // namespace esquema_exportacion
