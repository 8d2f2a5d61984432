#pragma once
#include <QDate>
#include <QString>
#include <QVariantList>

class Conexion;
struct EjecucionExportacion;

// The hourly readings (TCurvas.FechaMed) of the days [desde, hasta): from 01:00 of the first day to
// the midnight that closes the last, both included.
struct CondicionFechas {
  QString sql;
  QVariantList valores;
};
CondicionFechas condicionLecturasReales(const Conexion& tm, const QDate& desde, const QDate& hasta);

// "Curvas de Carga Reales": every hourly reading (measuring period 60) of the company in the
// metering database replaces every row of the web TCurvas. A metering connection that is not open
// is reported and leaves the web table as it was.
void ExportarCurvasRealesGeneral(EjecucionExportacion& x);

// "Curvas de Carga Perfiladas": the web CurvasPerfiladas is rebuilt from the company's profiled
// retail curves (PerfiladoFacturasML, all appended), then its access-tariff curves
// (PerfiladoFacturasPeaje) fill in the customer-months the web office has no curve for.
void ExportarCurvasPerfiladasGeneral(EjecucionExportacion& x);
