#pragma once
// The supply-request windows as declarations: the review window over the company's received
// requests (FrmWIDatosSolicitud) and the viewer of the web inbox (FrmDatosSolicitudSuministroWeb).
#include "common/fichas/declaracion_ficha.h"

const DeclaracionFicha& declaracionDatosSolicitud();
const DeclaracionFicha& declaracionSolicitudSuministroWeb();

class Dialecto;
// The sheet's selection: the company's rows of one request number (numbers of ours, never typed text).
QString SeleccionFichaSolicitud(const Dialecto& d, int empresa, qint64 numero);
