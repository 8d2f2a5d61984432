#pragma once
// The certificate and invoice-copy request windows as declarations: three review windows over the
// company interface tables and three viewers over the web inboxes, one design each.
#include "common/fichas/declaracion_ficha.h"

#include <QVariant>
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
class Contexto;
// The same over the session company's received records (WEBIDatosRegistrados); an empty code box
// empties the name, and a failed look-up is reported.
void MostrarTitularRegistrado(Contexto& ctx, const QString& codigo, QLineEdit* titular);
// The session company's town name, or street name, into `caja` (empty when unknown); a failed
// look-up is reported.
void MostrarPoblacion(Contexto& ctx, qint64 ciudad, QLineEdit* caja);
void MostrarCalle(Contexto& ctx, qint64 ciudad, qint64 domicilio, QLineEdit* caja);

// The customer-number look-ups the request windows share, each one query with bound values.
// Town code and street code of a customer of `empresa`; nothing for an unknown customer or one
// without a town.
struct UbicacionAbonado {
  qint64 ciudad = 0;
  QVariant domicilio;
};
std::optional<UbicacionAbonado> BuscarUbicacionAbonado(Conexion& c, int empresa, qlonglong codigo);
// Name of a town and the zone-1 name of a street; null when unknown.
QVariant NombrePoblacion(Conexion& c, int empresa, qint64 ciudad);
QVariant NombreCalle(Conexion& c, int empresa, qint64 ciudad, qint64 domicilio);
// Town and street of the customer's supply, as the web office publishes them; both boxes emptied
// first, and left empty for a text that is no number or an unknown customer.
void MostrarSuministroWeb(Conexion& web, const QString& codigo, QLineEdit* calle, QLineEdit* poblacion);

// The customer list behind CmdBuscar(i) of the review windows: 0 every registered customer of the
// company by number, 1 the names containing `nombre`, 2 the names from `nombre` on (both by name).
struct ConsultaLista {
  QString sql;
  QVariantList valores;
};
ConsultaLista ConsultaClientesRegistrados(Conexion& c, int empresa, int indice, const QString& nombre);
