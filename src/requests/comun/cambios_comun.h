#pragma once
// What the review windows of received change requests share: the section flags of a request row,
// retiring one section (its flag "No" while another waits, else the row goes), proper case, the
// text of a column as the boxes show it, the power box and the web windows' address boxes.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>

class Conexion;
class Consulta;
class FilaFicha;
class QComboBox;
class QLineEdit;

namespace cambios {

// The eight section flags of a WEBIDatosRegistrados row; "SI" in any case while the section waits.
const QStringList& ColumnasSecciones();
// A section flag waits when it reads "SI" in any letter case (a null flag does not).
bool Pendiente(const QVariant& flag);
// True when a flag other than `propia` reads "SI" in any case (a null flag does not).
bool OtraSeccionPendiente(const FilaFicha& fila, const QString& propia);
// Retires the section `propia` of the company's request of the customer: its flag becomes "No"
// when another section of the row still waits, else the whole row is deleted. Reads the row's
// flags again, so it decides on what is stored. Runs in the caller's transaction. Returns false
// when the row is gone.
bool RetirarSeccion(Conexion& c, int empresa, const QVariant& cliente, const QString& propia);

// The start of a section's transfer, in the caller's transaction: the request as shown is still
// the stored one (else FilaCambiada) and its section still waits. False when the request is gone or
// its section no longer waits.
bool SolicitudVigente(Conexion& c, int empresa, const FilaFicha& solicitud, const QString& seccion);

// Why the review sheet of the shown request is not printed: empty when the request as shown is
// still the stored one and one of `secciones` still waits; else the Spanish sentence to tell.
QString MotivoSinHoja(Conexion& c, int empresa, const FilaFicha& solicitud, const QStringList& secciones);

// Every word's first letter capital, the rest small ("SI" -> "Si", "no" -> "No").
QString MayusculaInicial(const QString& texto);
// A column as a text box shows it: empty for null, else the value's text.
QString TextoColumna(const QVariant& v);
// One code's text from a company code table (`columnaEmpresa` holds the company), as a box shows
// it; empty when the code is null or the table has none.
QString TextoCodigo(Conexion& c, int empresa, const QString& tabla, const char* columna, const char* columnaEmpresa,
                    const char* clave, const QVariant& codigo);
// The contract's town and street (its Ciudad and Domicilio codes) as boxes show them.
struct CiudadCalle {
  QString ciudad, calle;
};
CiudadCalle CiudadYCalle(Conexion& c, int empresa, const QVariant& ciudad, const QVariant& domicilio);
// The account of 20 characters split by position into 4, 4, 2 and 10 (what the review and web
// windows show): shorter than 4 empties all, shorter than 8 keeps the first part only, shorter
// than 10 the first two; the last part holds characters 11 to 20.
std::array<QString, 4> PartirCuentaPorPosicion(const QString& cuenta);

// The contracted power box of the supply windows: digits and separators only (what leaving it
// shows is its declared mask's).
void PrepararCajaPotencia(QLineEdit* caja);

// Sets a combo's shown text to a stored value even when the list lacks it (the item is added);
// an empty text shows no item.
void PonerTextoCombo(QComboBox* combo, const QString& texto);
// Sets a box's text with the caret at the start.
void PonerTexto(QLineEdit* caja, const QString& texto);

// The customer's name, address and telephone boxes of a web change window, shown from the
// customer's published row (DatosRegistrados).
struct DireccionPublicada {
  QLineEdit *nombre, *ciudad, *numero, *calle, *extension1, *extension2, *cp, *tfn1, *tfn2, *fax, *email;
  void mostrar(const Consulta& publicado) const;
  void limpiar() const;
};

}  // namespace cambios
