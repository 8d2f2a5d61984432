#pragma once
// The number masks of the record windows' boxes (`CampoFicha::mascara`): one form per box, on display
// and when the box is left.
#include <QString>
#include <QVariant>

struct CampoFicha;

namespace fichas {

// A number column's one text, on a record window's box and on its printed sheet alike: Null empty; 0
// empty where it stands for none (`ceroVacio`); a number through the mask (none: its general form,
// TextoNumeroMascara); any other value as its text.
QString TextoNumeroColumna(const QVariant& valor, const QString& mascara, bool ceroVacio);
// A column's value as the masked box shows it: Null empty, 0 empty unless the box shows zeros, a
// number through the mask, any other value as its text.
QString TextoMascara(const CampoFicha& campo, const QVariant& valor);
// The masked box's text once the focus leaves it: a number (LeerNumeroCaja) through the mask; an
// empty text or one that is no number stays as it is.
QString TextoAlSalir(const CampoFicha& campo, const QString& texto);

}  // namespace fichas
