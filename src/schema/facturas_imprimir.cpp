// Statements on the web invoice print table: its create, the additions and the type changes.
#include "common/db/nombres_tablas.h"
#include "schema/facturas_imprimir_datos.h"

namespace esquema::datos {

std::vector<ColumnaExpandida> columnasFacturasImprimirCreada() {
  std::vector<ColumnaExpandida> r;
  for (const auto& c : tablas::facturas_imprimir::creada()) r.push_back({c.nombre, c.tipo, c.noNulo, c.doble8});
  return r;
}

std::vector<Anadida> columnasAnadidas(int proceso) {
  std::vector<Anadida> r;
  for (const auto& c : tablas::facturas_imprimir::anadidas(proceso)) r.push_back({c.nombre, c.tipo, c.forma, c.doble8});
  return r;
}

namespace {
const QString& FI = nombres::FacturasImprimir;

QString textoAnadir(const Anadida& a) {
  const QString n = QLatin1Char('`') + a.nombre + QLatin1Char('`');
  switch (a.forma) {
    case Forma::Normal: return QStringLiteral("Alter table `FacturasImprimir` add COLUMN %1 %2 null").arg(n, a.tipo);
    case Forma::Mayusculas: return QStringLiteral("ALTER TABLE `FacturasImprimir` ADD COLUMN %1  %2 null ;").arg(n, a.tipo);
    case Forma::DobleBlanco: return QStringLiteral("Alter table `FacturasImprimir` add COLUMN  %1 %2 null").arg(n, a.tipo);
    case Forma::SinNull: return QStringLiteral("Alter table `FacturasImprimir` add COLUMN %1 %2").arg(n, a.tipo);
    case Forma::MinusculasNULL: return QStringLiteral("alter table `FacturasImprimir` add COLUMN %1 %2 NULL").arg(n, a.tipo);
    case Forma::MinusculasSinNull: return QStringLiteral("alter table `FacturasImprimir` add COLUMN %1 %2").arg(n, a.tipo);
    case Forma::BlancoFinal: return QStringLiteral("Alter table `FacturasImprimir` add COLUMN %1 %2 ").arg(n, a.tipo);
  }
  return {};
}

SentenciaDDL cambio(const QString& texto, const QString& nombre, const QString& tipo) {
  SentenciaDDL s = web(Clase::CambiarColumna, FI, texto);
  s.columnas.push_back(columnaEscrita(nombre, tipo));
  s.nombreFinal = nombre;
  return s;
}

// Process 8: every float column of the create and its integer readings, then process 4's numbers.
std::vector<SentenciaDDL> proceso8() {
  QStringList columnas;
  for (const ColumnaExpandida& c : columnasFacturasImprimirCreada())
    if (c.doble8) columnas << c.nombre;
  for (const char* run : {"ImporteEnerAccesoP", "PrecioPotP", "PrecioEnerP", "PrecioEnerAccesoP", "PotFactP"})
    for (int p = 1; p <= 6; ++p) columnas << QLatin1String(run) + QString::number(p);
  static const QStringList dosBlancos{QStringLiteral("LecturaReacP6Ant"), QStringLiteral("LecturaReacP1Act"),
                                      QStringLiteral("ExtraTotalActiva"), QStringLiteral("ImporteEnerAccesoP2")};
  std::vector<SentenciaDDL> r;
  for (QString nombre : columnas) {
    // The change statements spell these two as the table keeps them afterwards.
    nombre = tablas::facturas_imprimir::nombreTrasProceso8(nombre);
    const QString blancos = dosBlancos.contains(nombre) ? QStringLiteral("  ") : QStringLiteral(" ");
    r.push_back(cambio(QStringLiteral("Alter table `FacturasImprimir` CHANGE COLUMN `%1` `%1`%2double").arg(nombre, blancos),
                       nombre, QStringLiteral("double")));
  }
  return r;
}
}  // namespace

SentenciaDDL crearFacturasImprimir() {
  DefTabla def;
  def.nombre = FI;
  def.clave = QStringList{QStringLiteral("Empresa"), QStringLiteral("AñoLectura"), QStringLiteral("bimLectura"),
                          QStringLiteral("CodAbonadoGrafico"), QStringLiteral("NumFacturaGrafico")};
  QStringList defs;
  for (const ColumnaExpandida& c : columnasFacturasImprimirCreada()) {
    defs << QStringLiteral("`%1` %2 %3").arg(c.nombre, c.tipo, c.noNulo ? QStringLiteral("NOT NULL") : QStringLiteral("NULL"));
    def.columnas.push_back(columnaEscrita(c.nombre, c.tipo, !c.noNulo));
  }
  SentenciaDDL s = web(Clase::CrearTabla, FI,
                    QStringLiteral("CREATE TABLE `FacturasImprimir`(") + defs.join(QLatin1Char(',')) +
                        QStringLiteral(", PRIMARY KEY  (`Empresa`,`AñoLectura`,`BimLectura`,`CodAbonadoGrafico`,`NumFacturaGrafico`))"));
  s.def = std::make_shared<const DefTabla>(def);
  return s;
}

std::vector<SentenciaDDL> facturasImprimir(int proceso) {
  if (proceso == 2) return {crearFacturasImprimir()};
  if (proceso == 8) return proceso8();
  if (proceso == 27)
    return {cambio(QStringLiteral("Alter table `FacturasImprimir` CHANGE COLUMN `Poliza` `Poliza`  float null"),
                   QStringLiteral("Poliza"), QStringLiteral("float"))};
  if (proceso == 28)
    return {cambio(QStringLiteral("Alter table `FacturasImprimir` CHANGE COLUMN `BOE2013TextoSuplemento` "
                                  "`BOE2013TextoSuplemento` varchar(150) null"),
                   QStringLiteral("BOE2013TextoSuplemento"), QStringLiteral("varchar(150)"))};
  if (proceso == 35)
    return {cambio(QStringLiteral("Alter Table FacturasImprimir Change column `Observaciones` `Observaciones` NVarchar(4000) null"),
                   QStringLiteral("Observaciones"), QStringLiteral("NVarchar(4000)"))};
  std::vector<SentenciaDDL> r;
  for (const Anadida& a : columnasAnadidas(proceso)) r.push_back(webAnadir(FI, textoAnadir(a), a.nombre, a.tipo));
  if (proceso == 14)
    r.push_back(cambio(QStringLiteral("Alter table `FacturasImprimir` change  column  `ReferenciaExt1` `ReferenciaExt1` nvarchar(30) null"),
                       QStringLiteral("ReferenciaExt1"), QStringLiteral("nvarchar(30)")));
  return r;
}

}  // namespace esquema::datos
