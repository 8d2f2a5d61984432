#pragma once
#include <QChar>
#include <QList>
#include <QString>

class QWidget;

// Key filters of input boxes, held as data and applied by one function. They act on typed
// characters only: editing and moving keys (Backspace, Delete, arrows, Home, End, Tab, Enter, Ctrl+A,
// undo) keep working. The digit filters drop the clipboard keys (cut, copy, paste), as every key
// but the digits and Backspace; in the others pasted text goes through the same filter.
enum class TipoFiltro {
  Libre,              // every character (only the length limit applies)
  Digitos,            // SoloNumeros: digits only
  DigitosYSeparador,  // digits and the separator; `separadores` are typed as it
  Letras,             // only the letters of `letras`, each stored as its mapped value
};

// A letter of a Letras filter: typed in either case, it becomes `valor` in a text box, or selects
// list index `indice` in a combo box that cannot be edited.
struct LetraFiltro {
  QChar letra;
  QChar valor;
  int indice = -1;
};

struct FiltroTeclas {
  QString control;  // objectName of the box
  TipoFiltro tipo = TipoFiltro::Digitos;
  int longitudMaxima = 0;  // typing limit (LimitarTecleo); 0: the box keeps its own
  QChar separador = QLatin1Char(',');
  QString separadores = QStringLiteral(",.");  // typed characters that become the separator
  bool unSoloSeparador = true;                 // a second separator is refused
  QList<LetraFiltro> letras;
};

// What the filter makes of one typed character given the box's text without its selection;
// a null QChar when the character is refused.
QChar filtrarCaracter(const FiltroTeclas& f, QChar c, const QString& resto);
// Text (pasted, dropped) passed character by character through the filter.
QString filtrarTexto(const FiltroTeclas& f, const QString& texto, const QString& resto = {});

// Installs the filter on one box (QLineEdit, or QComboBox: its edit line, or for a Letras filter
// on a list that cannot be edited, the letter's list index).
void AplicarFiltroTeclas(QWidget* caja, const FiltroTeclas& f);
// Installs each filter on the window's box of that objectName; boxes that are missing are skipped.
void AplicarFiltrosTeclas(QWidget* ventana, const QList<FiltroTeclas>& filtros);
