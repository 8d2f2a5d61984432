/*
 * Turns a language between three forms: a position in one fixed list, the code a table stores, and
 * a column suffix. Codes and suffixes are cut from the list's names, so changing a name or the
 * order changes what is written and recognised.
 */
#include "maintenance/idiomas_web.h"

#include <QVariant>

const QStringList& IdiomasWeb() {
  static const QStringList l{QStringLiteral("Español"), QStringLiteral("Catalá"), QStringLiteral("Galego"),
                             QStringLiteral("Euskera"), QStringLiteral("English")};
  return l;
}

const CodigoIdioma& CodigoNoticias() {
  static const CodigoIdioma c{3, QStringLiteral("  "), false, true, false};
  return c;
}
const CodigoIdioma& CodigoCortes() {
  static const CodigoIdioma c{2, QStringLiteral("  "), true, true, true};
  return c;
}
const CodigoIdioma& CodigoTextoRD() {
  static const CodigoIdioma c{3, QStringLiteral("   "), true, true, true};
  return c;
}

// Entries count from 1, so 1 with three letters gives "Esp"; anything outside 1 to 5 gives the
// table's own blank.
QString CodigoEscrito(const CodigoIdioma& c, int indice) {
  if (indice < 1 || indice > IdiomasWeb().size()) return c.vacio;
  return IdiomasWeb().at(indice - 1).left(c.letrasEscritas);
}

int IndiceIdioma(const CodigoIdioma& c, const QVariant& valor) {
  if (valor.isNull()) return 0;
  const QString v = valor.toString().toUpper();
  if (c.vacioRecortado && v.trimmed().isEmpty()) return 0;
  for (int i = 0; i < IdiomasWeb().size(); ++i) {
    const QString nombre = IdiomasWeb().at(i).toUpper();
    if ((c.leeDosLetras && v == nombre.left(2)) || (c.leeTresLetras && v == nombre.left(3))) return i + 1;
  }
  return 0;
}

QString NombreIdioma(const CodigoIdioma& c, const QVariant& valor) {
  const int i = IndiceIdioma(c, valor);
  return i == 0 ? QString() : IdiomasWeb().at(i - 1);
}

// Here entries count from 0, unlike the codes above: 1 gives "_ca", and anything out of range
// falls back to "_es".
QString SufijoIdioma(int indice) {
  if (indice < 0 || indice >= IdiomasWeb().size()) indice = 0;
  return QStringLiteral("_") + IdiomasWeb().at(indice).left(2).toLower();
}
