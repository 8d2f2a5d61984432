#pragma once
#include "common/db/conexion.h"
#include "export/general/exportacion_general.h"

#include <QDateTime>
#include <QVariantMap>

struct EntornoExportacion;
class Progreso;

// Company, metering and web rows for the export phases after the customer one.
namespace datos_fases {

// One printed invoice of ReciboGrafico (company `empresa`, customer `cliente`) and, unless `am`
// is invalid, its FacturaPeaje row with that AM (a Null QVariant writes Null). `recibo` and `peaje`
// override or add columns.
void factura(Conexion& e, int numero, const QDateTime& fecha, const QVariant& am = QStringLiteral("A"),
             const QVariantMap& recibo = {}, const QVariantMap& peaje = {}, int empresa = 1);
// `cuantas` invoices from number `desde`, all marked "A", in one transaction.
void facturas(Conexion& e, int desde, int cuantas, const QDate& fecha);

// One hourly (or other) reading of the metering TCurvas.
void lectura(Conexion& tm, int empresa, const QString& cliente, const QDateTime& fecha, int periodo, double activa,
             const QString& telemedida = QStringLiteral("TM1"));

// One profiled day of PerfiladoFacturasML or PerfiladoFacturasPeaje (company side) or of the web
// CurvasPerfiladas.
void perfilada(Conexion& c, const QString& tabla, int empresa, int cliente, const QString& factura, const QDate& dia,
               double consumoH1 = 1.0);

// Runs one option of the general export with every question answered Yes.
ResultadoExportacion exportar(EntornoExportacion& ent, OpcionExportacion opcion, Progreso& progreso,
                              const QString& anio = {}, FiltroFacturas filtro = FiltroFacturas::Todas);

// COUNT(*) of a table, optionally under a condition.
qint64 contar(Conexion& c, const QString& tabla, const QString& donde = {});

}  // namespace datos_fases
