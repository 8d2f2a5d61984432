#pragma once
// The received meter readings and incident notices as declarations: the readings window over the
// company table and its viewer over the web inbox, the notices window and its viewer.
#include "common/fichas/declaracion_ficha.h"

#include <QStringList>

class Dialecto;

const DeclaracionFicha& declaracionLecturas();      // FrmWiDatosLecturas
const DeclaracionFicha& declaracionLecturasWeb();   // FrmDatosLecturasWeb
const DeclaracionFicha& declaracionIncidencias();   // FrmWIIncidencias
const DeclaracionFicha& declaracionIncidenciasWeb();  // FrmIncidenciasWeb

// The eighteen reading boxes (txtP1A..txtP6A, txtP1R.., txtP1M..) and their columns, in display order.
const QStringList& cajasLectura();
const QStringList& columnasLectura();
inline bool esMaximetro(const QString& caja) { return caja.endsWith(QLatin1Char('M')); }

// The selection of the notices sheet: one row per notice of the company.
QString seleccionIncidencias(const Dialecto& d, int empresa);


