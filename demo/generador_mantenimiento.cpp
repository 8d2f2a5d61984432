// The web office's reference and content tables that the maintenance window edits, and the company
// rows its refills copy (company 1).
#include "common/db/conexion.h"
#include "common/db/nombres_tablas.h"
#include "demo/generador.h"
#include "demo/tablas.h"

#include <QDate>

namespace demo {

namespace {
QString u(const char* s) { return QString::fromUtf8(s); }
void fila(Conexion& c, const QString& tabla, const QStringList& columnas, const QVariantList& valores) {
  insertar(c, tabla, columnas, valores);
}
}  // namespace

void generarMantenimiento(Conexion& empresa, Conexion& web) {
  namespace n = nombres;
  const int emp = 1;
  // Company: official bank codes, supply towns (one code beyond 16 bits), access tariffs, standard
  // powers (one with a voltage the company lacks) and, when none exist yet, tariff price concepts.
  for (auto [cod, ent] : {std::pair{2100, "2100"}, {49, "0049"}, {182, "0182"}, {81, "0081"}})
    empresa.ejecutar(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ? AND %4 = ?")
                         .arg(empresa.citar(n::TablaBan2), empresa.citar(u("ban2-ent")), empresa.citar(u("ban2-emp")),
                              empresa.citar(u("ban2-cod"))),
                     {u(ent), emp, cod});
  // The holder window's demo may have copied the company's towns already.
  const QString existe =
      QStringLiteral("SELECT COUNT(*) FROM %1 WHERE empresa = ? AND Codigo = ?").arg(empresa.citar(n::CiudadesSuministros));
  for (auto [cod, nom] : {std::pair{1, "Sevilla"}, {2, "Dos Hermanas"}, {14, "Écija"}, {40250, "Alcalá de Guadaíra"}})
    if (empresa.valor(existe, {emp, cod}).toLongLong() == 0)
      fila(empresa, n::CiudadesSuministros, {u("empresa"), u("Codigo"), u("texto-ciudad")}, {emp, cod, u(nom)});
  for (auto [t, peaje] : {std::pair{1, "2.0TD"}, {2, "2.0TD"}, {3, "3.0TD"}})
    fila(empresa, n::TarifasMLOficinaVirtual, {u("empresa"), u("TarifaML"), u("TarifaPeaje")}, {emp, t, u(peaje)});
  const QStringList pot{u("Empresa"), u("Tarifa"), u("Potencia"), u("Tension"), u("Intensidad")};
  fila(empresa, n::PotenciasNormalizadas, pot, {emp, 1, 3.45, 1, 15.0});
  fila(empresa, n::PotenciasNormalizadas, pot, {emp, 1, 5.75, 1, 25.0});
  fila(empresa, n::PotenciasNormalizadas, pot, {emp, 3, 15.0, 2, 21.7});
  fila(empresa, n::PotenciasNormalizadas, pot, {emp, 3, 50.0, 9, 72.2});
  const QVariant hay = empresa.valor(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?")
                                         .arg(empresa.citar(n::TarifasMLConceptos), empresa.citar(u("Empresa"))),
                                     {emp});
  if (hay.toInt() == 0) {
    const QStringList c{u("Empresa"), u("TarifaML"), u("GrupoTarifa"), u("Año"), u("Mes"), u("Concepto"), u("Periodo"),
                        u("PrecioPotencia"), u("PrecioTarvino"), u("Descripcion")};
    fila(empresa, n::TarifasMLConceptos, c, {emp, 1, 1, 2023, 12, u("01"), u("TO"), 0.09, 0.14, u("Precio único 2023")});
    fila(empresa, n::TarifasMLConceptos, c, {emp, 1, 1, 2024, 1, u("01"), u("TO"), 0.1, 0.15, u("Precio único")});
    fila(empresa, n::TarifasMLConceptos, c, {emp, 1, 1, 2024, 1, u("02"), u("p1"), 9.9, 9.9, u("Ignorado")});
    fila(empresa, n::TarifasMLConceptos, c, {emp, 1, 4, 2024, 1, u("01"), u("TO"), 0.5, 0.5, u("Grupo alto")});
    fila(empresa, n::TarifasMLConceptos, c, {emp, 2, 1, 2024, 1, u("01"), u("P1"), 0.11, 0.2, u("Punta")});
    fila(empresa, n::TarifasMLConceptos, c, {emp, 2, 1, 2024, 1, u("02"), u("P2"), 0.05, 0.13, u("Llano")});
    fila(empresa, n::TarifasMLConceptos, c, {emp, 2, 1, 2024, 1, u("03"), u("P3"), 0.05, 0.09, u("Valle")});
  }

  // Web: news and cuts in several languages, texts, and the reference tables.
  const QStringList nc{u("id"), u("titular"), u("texto"), u("fecha"), u("idioma")};
  fila(web, n::noticias, nc, {1, u("Nueva oficina virtual"), u("Ya puede consultar sus facturas en línea."),
                              web.adaptar(QDate(2024, 3, 1)), u("Esp")});
  fila(web, n::noticias, nc, {2, u("Nova oficina virtual"), u("Ja podeu consultar les factures en línia."),
                              web.adaptar(QDate(2024, 3, 1)), u("Cat")});
  fila(web, n::noticias, nc, {3, u("New online office"), u("You can now read your bills online."),
                              web.adaptar(QDate(2024, 3, 2)), u("Eng")});
  const QStringList cc{u("id"), u("dia"), u("Horas"), u("Municipio"), u("Lugar"), u("idioma")};
  fila(web, n::cortes_luz, cc, {1, web.adaptar(QDate(2024, 6, 12)), u("9:00 a 11:00"), u("Sevilla"),
                                u("Calle Feria: sustitución de transformador"), u("Es")});
  fila(web, n::cortes_luz, cc, {2, QVariant(), u("8:00 a 9:30"), u("Écija"), u("Mantenimiento de línea"), u("Ca")});
  fila(web, n::TextoRD, {u("IdTextoRD"), u("TextoRD"), u("Idioma")},
       {1, u("Información sobre el Real Decreto 1435/2002."), u("Esp")});
  fila(web, n::TextoRD, {u("IdTextoRD"), u("TextoRD"), u("Idioma")},
       {2, u("Informació sobre el Reial Decret 1435/2002."), u("Cat")});
  fila(web, n::CiudadesSuministro, {u("IdCiudad"), u("Ciudad")}, {1, u("Sevilla")});
  const QStringList tc{u("IdTarifa"), u("Tarifa"), u("TipoPotencia"), u("Orden"), u("PotenciaP1"), u("TarvinoP1"),
                       u("TarifaTitulo_es"), u("TarifaTitulo_ca")};
  fila(web, n::TarifasDetalles, tc, {1, u("Hogar Estable"), 1, 1, 0.1, 0.15, u("Hogar Estable"), u("Llar Estable")});
  fila(web, n::TarifasDetalles, tc, {2, u("Hogar 3P"), 1, 1, 0.11, 0.2, u("Hogar Tres Periodos"), u("Llar Tres Períodes")});
  fila(web, n::TarifasDetalles, tc, {3, u("Empresa 6P"), 2, 1, 0.08, 0.12, u("Empresa 6 Periodos"), QVariant()});
  // One offer for type 1, position 1: it matches two tariffs.
  fila(web, n::Ofertas, {u("Grupo"), u("Orden"), u("PotenciaP1"), u("TarvinoP1")}, {1, 1, 0.09, 0.13});
  fila(web, n::EntidadesBancarias, {u("CodigoInterno"), u("NombreBanco"), u("CodigoOficial")}, {2100, u("CaixaBank"), u("2100")});
  fila(web, n::PotenciasNormalizadas, {u("IdTarifa"), u("Potencia"), u("Tension"), u("Intensidad"), u("Fases")},
       {1, 3.45, u("230 V monofásica"), 15.0, 1});
  fila(web, n::PotenciasContratar, {u("IdTarifa"), u("Descripcion")}, {1, u("Hogar")});
  fila(web, n::PotenciasContratar, {u("IdTarifa"), u("Descripcion")}, {3, u("Empresa")});
  fila(web, n::TipoTension, {u("IdTension"), u("Descripcion"), u("Fases")}, {1, u("230 V monofásica"), 1});
  fila(web, n::DireccionesEmail, {u("idEmail"), u("Email")}, {1, u("oficina@electricadelsur.es")});
  fila(web, n::TextoLOPD, {u("idLOPD"), u("Texto"), u("Idioma")},
       {1, u("Sus datos se tratarán conforme a la ley.<br>Puede ejercer sus derechos en la oficina."), u("ES")});
  fila(web, n::TipoAlquiler, {u("Codigo"), u("Descripcion")}, {u("1"), u("Contador monofásico telegestionado")});
}

}  // namespace demo
