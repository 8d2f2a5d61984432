#pragma once
// What a screen reader is answered when it asks for a piece of a box's text: a character, a word,
// a sentence, a line, a paragraph or all of it, at, before or after a place. Every interface of the
// program that has a text answers through here, for every place asked (-2 the cursor, -1 the end,
// anything past the end as the end, anything before the start as the start), in a time bounded by
// the text's length. Qt 6.4's own answer walks a QTextBoundaryFinder until a next boundary that
// never comes when there is none: a word asked at the end of a box, or at -1 or -2 with the cursor
// there, spun the program at 100 % CPU for good (Orca's Ctrl+Left in the login's password box).
#include <QAccessible>
#include <QAccessibleTextInterface>
#include <QList>
#include <QString>

// A piece of a text and where it begins and ends; empty (where it was asked) when there is none.
struct TrozoTexto {
  QString texto;
  int inicio = 0;
  int fin = 0;
};

enum class LadoTrozo { Antes, En, Despues };

// The piece of kind `tipo` at, before or after `posicion` of `texto` (the text as the reader may
// know it: a '*' per character of a box that hides what is typed), the cursor standing at `cursor`.
// A line ends after its line break; `lineas` are where the lines after the first begin when the box
// wraps its text (none: a line is a paragraph). A word is a run of letters and digits, a run of
// anything else between them a piece of its own, as Qt's own answer had it.
TrozoTexto TrozoDeTexto(const QString& texto, int cursor, LadoTrozo lado, int posicion, QAccessible::TextBoundaryType tipo,
                        const QList<int>& lineas = {});

// The three questions of a text interface, answered by TrozoDeTexto over the interface's whole text
// (text(0, characterCount())) and its cursor.
class TextoAccesible : public QAccessibleTextInterface {
 public:
  QString textBeforeOffset(int posicion, QAccessible::TextBoundaryType tipo, int* inicio, int* fin) const final;
  QString textAtOffset(int posicion, QAccessible::TextBoundaryType tipo, int* inicio, int* fin) const final;
  QString textAfterOffset(int posicion, QAccessible::TextBoundaryType tipo, int* inicio, int* fin) const final;

 protected:
  // Where the lines after the first begin, for a box that wraps its text; none by default.
  virtual QList<int> iniciosDeLinea() const { return {}; }

 private:
  QString responder(LadoTrozo lado, int posicion, QAccessible::TextBoundaryType tipo, int* inicio, int* fin) const;
};
