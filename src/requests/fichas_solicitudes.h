#pragma once
// The certificate and invoice-copy request windows as declarations: three review windows over the
// company interface tables and three viewers over the web inboxes, one design each.
#include "common/fichas/declaracion_ficha.h"

#include <optional>

class QLabel;
class QLineEdit;
class QWidget;

enum class VarianteSolicitud { Consumo, Facturas, Economico };

// Review windows (FrmWISolConsumo, FrmWISolFactu, FrmWISolEco).
const DeclaracionFicha& declaracionSolicitud(VarianteSolicitud v);
// Web viewers (FrmSolConsumoWeb, FrmSolFactuWeb, FrmSolEcoWeb).
const DeclaracionFicha& declaracionSolicitudWeb(VarianteSolicitud v);

// Width of the title label and end of the line under it, in twips.
struct TituloVariante {
  int anchoTitulo;
  int finLinea;
};
TituloVariante tituloSolicitud(VarianteSolicitud v, bool web);
// Names the window after its declaration and sizes its title and the line under it for the variant.
void ColocarTituloSolicitud(QWidget* ventana, QLabel* titulo, QWidget* linea, const DeclaracionFicha& d,
                            VarianteSolicitud v, bool web);

class Conexion;
// Shows in `titular` the holder (TitularNombre) of the customer number typed in `codigo`, looked
// up in a table of registered customers (CodigoCliente), of one company when `empresa` is given;
// an empty box when the text is no number or the customer is unknown.
void MostrarTitularCliente(Conexion& c, const QString& tabla, std::optional<int> empresa, const QString& codigo,
                           QLineEdit* titular);
