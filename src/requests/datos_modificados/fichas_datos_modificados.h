#pragma once
// The web change-request editor (FrmDatosRegistradosWeb) as a declaration over the web inbox
// DatosModificados, and the value rules of its boxes that need no widgets.
#include "common/fichas/declaracion_ficha.h"

#include <QStringList>
#include <optional>

class Conexion;

const DeclaracionFicha& declaracionDatosModificadosWeb();

namespace datos_modificados {

// The four transaction types of ComboTrans, in list order, and their letters.
inline const QStringList kTransacciones{QStringLiteral("Alta"), QStringLiteral("Titular"),
                                        QStringLiteral("Tipo Suministro"), QString::fromUtf8("Domiciliación Bancaria")};
inline const QStringList kLetras{QStringLiteral("A"), QStringLiteral("T"), QStringLiteral("S"), QStringLiteral("B")};

// The list index of a stored letter (exact, case counts); -1 for any other value or Null.
int IndiceTransaccion(const QVariant& letra);
// The letter of a combo text (trimmed, exact); empty for any other text.
QString LetraTransaccion(const QString& texto);

// A bank account split into bank, branch, check digits and number by its length.
QStringList PartesCuenta(const QString& cuenta);

// An amount as typed or shown ("1.234,5", "0,5", "7"); nothing when the text is no number.
std::optional<double> LeerImporte(const QString& texto);

// Title label and caption for a mode letter (exact): T, S and B have their own; any other letter
// leaves the designed ones.
struct TitulosModo {
  QString titulo;
  QString caption;
};
TitulosModo TitulosPorModo(const QString& letra);

// The holder's sheet of one request: the report's columns read from the web row itself.
QString SeleccionFicha(const Conexion& c);

}  // namespace datos_modificados
