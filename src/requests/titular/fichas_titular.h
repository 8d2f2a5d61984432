#pragma once
// The holder-change windows as declarations: the review window over the company's received change
// requests (FrmWIDatosRegistradosTitular) and the viewer of the web inbox (FrmDatosRegistradosTitularWeb).
#include "common/fichas/declaracion_ficha.h"

#include <QStringList>

const DeclaracionFicha& declaracionTitular();
const DeclaracionFicha& declaracionTitularWeb();

namespace titular {
// Box suffixes and column prefixes of the four address blocks, in display order.
struct BloqueDireccion {
  const char* sufijo;   // Tit, Factu, Env, Paga
  const char* prefijo;  // Titular, Factura, Envio, Pagador
};
const std::vector<BloqueDireccion>& bloques();
// The six holder flags and their check boxes, in display order.
struct Bandera {
  const char* control;
  const char* columna;
};
const std::vector<Bandera>& banderas();
// Boxes coloured red while their name is unknown to the company.
QStringList cajasMarcadas();
// The Tab key's order through the review window's boxes.
QStringList ordenTabulacion();
}  // namespace titular
