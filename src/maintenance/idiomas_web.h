#pragma once
// The five content languages of the web office and the code each table stores for them.
#include <QString>
#include <QStringList>

// "Español", "Catalá", "Galego", "Euskera", "English", always in this order.
const QStringList& IdiomasWeb();

// How one table writes and reads a language.
struct CodigoIdioma {
  int letrasEscritas;     // the save writes this many first letters of the name ("Esp", "Es")
  QString vacio;          // what the save writes for no language
  bool leeDosLetras;      // ES, CA… are recognised on display
  bool leeTresLetras;     // ESP, CAT…
  bool vacioRecortado;    // a value that trims to nothing is no language (checked before the codes)
};
const CodigoIdioma& CodigoNoticias();   // noticias: "Esp", shown from three letters only
const CodigoIdioma& CodigoCortes();     // cortes_luz: "Es", shown from two or three letters
const CodigoIdioma& CodigoTextoRD();    // TextoRD: "Esp", shown from two or three letters

// Code a save writes for list entry `indice` (0: no language).
QString CodigoEscrito(const CodigoIdioma& c, int indice);
// List entry (0 to 5) of a stored value; the value is put in capitals, never trimmed.
int IndiceIdioma(const CodigoIdioma& c, const QVariant& valor);
// The language name shown for a stored value in a grid; empty for none.
QString NombreIdioma(const CodigoIdioma& c, const QVariant& valor);
// Column suffix of the tariff texts for filter entry `indice` (0 to 4): "_es", "_ca", "_ga", "_eu", "_en".
QString SufijoIdioma(int indice);
