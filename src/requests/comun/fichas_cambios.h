#pragma once
// The review windows and web viewers of received change requests as declarations: the
// technical-data section ("Tipos de Suministro") and the bank-detail section ("Domiciliación
// Bancaria"), each a review window over the company's WEBIDatosRegistrados and a viewer over the
// web inbox DatosModificados.
#include "common/fichas/declaracion_ficha.h"

const DeclaracionFicha& declaracionCambioSuministro();     // FrmWIDatosRegistradosSuministro
const DeclaracionFicha& declaracionCambioSuministroWeb();  // FrmDatosRegistradosSuministroWeb
const DeclaracionFicha& declaracionCambioDomiciliacion();     // FrmWIDatosRegistradosDomiciliacion
const DeclaracionFicha& declaracionCambioDomiciliacionWeb();  // FrmDatosRegistradosDomiciliacionWeb

class QLabel;
class QWidget;
// Names the window after its declaration and writes its title.
void ColocarTituloCambio(QWidget* ventana, QLabel* titulo, const DeclaracionFicha& d);
