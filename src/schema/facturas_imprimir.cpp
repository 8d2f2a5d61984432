// Statements on the web invoice print table: its create, the additions and the type changes. The
// columns and types come from the table's one description (common/tablas/facturas_imprimir); here
// only the statement texts are written.
#include "common/db/nombres_tablas.h"
#include "schema/datos_esquema.h"

#include <stdexcept>

namespace esquema::datos {

namespace {
namespace fi = tablas::facturas_imprimir;
const QString& FI = nombres::FacturasImprimir;

QString textoAnadir(const fi::Columna& a) {
  const QString n = QLatin1Char('`') + a.nombre + QLatin1Char('`');
  switch (a.forma) {
    case fi::Forma::Normal: return QStringLiteral("Alter table `FacturasImprimir` add COLUMN %1 %2 null").arg(n, a.tipo);
    case fi::Forma::Mayusculas: return QStringLiteral("ALTER TABLE `FacturasImprimir` ADD COLUMN %1  %2 null ;").arg(n, a.tipo);
    case fi::Forma::DobleBlanco: return QStringLiteral("Alter table `FacturasImprimir` add COLUMN  %1 %2 null").arg(n, a.tipo);
    case fi::Forma::SinNull: return QStringLiteral("Alter table `FacturasImprimir` add COLUMN %1 %2").arg(n, a.tipo);
    case fi::Forma::MinusculasNULL: return QStringLiteral("alter table `FacturasImprimir` add COLUMN %1 %2 NULL").arg(n, a.tipo);
    case fi::Forma::MinusculasSinNull: return QStringLiteral("alter table `FacturasImprimir` add COLUMN %1 %2").arg(n, a.tipo);
    case fi::Forma::BlancoFinal: return QStringLiteral("Alter table `FacturasImprimir` add COLUMN %1 %2 ").arg(n, a.tipo);
  }
  return {};
}

// The exact text of each later change of one column.
QString textoCambio(const fi::Cambio& c) {
  switch (c.proceso) {
    case 14: return QStringLiteral("Alter table `FacturasImprimir` change  column  `%1` `%1` %2 null");
    case 27: return QStringLiteral("Alter table `FacturasImprimir` CHANGE COLUMN `%1` `%1`  %2 null");
    case 28: return QStringLiteral("Alter table `FacturasImprimir` CHANGE COLUMN `%1` `%1` %2 null");
    case 35: return QStringLiteral("Alter Table FacturasImprimir Change column `%1` `%1` %2 null");
  }
  throw std::logic_error("cambio de FacturasImprimir sin texto");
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
  for (const fi::Columna& c : fi::creada())
    if (c.doble8) columnas << c.nombre;
  // Process 4's columns in the order process 8 changes them, not the order they were added in.
  for (const char* run : {"ImporteEnerAccesoP", "PrecioPotP", "PrecioEnerP", "PrecioEnerAccesoP", "PotFactP"})
    for (int p = 1; p <= 6; ++p) columnas << QLatin1String(run) + QString::number(p);
  static const QStringList dosBlancos{QStringLiteral("LecturaReacP6Ant"), QStringLiteral("LecturaReacP1Act"),
                                      QStringLiteral("ExtraTotalActiva"), QStringLiteral("ImporteEnerAccesoP2")};
  std::vector<SentenciaDDL> r;
  for (QString nombre : columnas) {
    // The change statements spell these two as the table keeps them afterwards.
    nombre = fi::nombreTrasProceso8(nombre);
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
  def.clave = fi::definicion().clave;
  QStringList defs;
  for (const fi::Columna& c : fi::creada()) {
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
  std::vector<SentenciaDDL> r;
  for (const fi::Columna& a : fi::anadidas(proceso)) r.push_back(webAnadir(FI, textoAnadir(a), a.nombre, a.tipo));
  for (const fi::Cambio& c : fi::cambios()) {
    if (c.proceso != proceso) continue;
    const QString nombre = QString::fromUtf8(c.nombre), tipo = QString::fromUtf8(c.tipo);
    r.push_back(cambio(textoCambio(c).arg(nombre, tipo), nombre, tipo));
  }
  return r;
}

}  // namespace esquema::datos
