#pragma once
#include <QDate>
#include <QList>
#include <QString>

class Dialogos;
class QWidget;

// The one reader of typed dates: day first, then month, then year, separated by "/" (blanks around
// the text allowed). A two-digit year is 2000–2029 below 30 and 1930–1999 from 30; a missing year is
// this year. Anything else, or a day the month lacks, is an invalid QDate.
QDate LeerFecha(const QString& texto, const QDate& hoy = {});
// "dd/mm/yyyy".
QString TextoFecha(const QDate& fecha);

// A window's date boxes, held as data: a one-line box (QLineEdit) with its calendar picker
// (QDateEdit) lying under it so that only the picker's button shows.
struct CajaFecha {
  enum class Intro {
    SiguienteCaja,  // the focus goes to `destino`, whose text is selected
    Boton,          // the focus goes to the button `destino`
    Comprobar,      // the box's own check, the focus stays
  };
  QString caja;          // objectName of the box
  QString picker;        // objectName of its picker
  Intro intro = Intro::Comprobar;
  QString destino = {};  // box or button of the Enter action
  bool escribePicker = true;  // a valid date also goes to the picker
  QString mensaje = QStringLiteral("La Fecha no es correcta");
  bool seleccionar = true;  // SiguienteCaja: the next box's text is selected
  bool soloFecha = true;    // only digits and "/" can be typed (false: any text, refused on leaving)
  int longitud = 10;        // most characters typed; 0 for no limit
};

// Applies the date-box behaviour to the window's boxes: only digits, "/" and Backspace can be typed
// (as the box says; the clipboard keys are dropped with the other keys, editing and moving keys
// work); Enter does the box's action; leaving the box, by Tab, Enter or the mouse, checks its text
// (empty passes; a date is rewritten "dd/mm/yyyy"; anything else shows the box's message at once,
// and the focus comes back with the text selected). F4 and Alt+Down open the picker's calendar as
// its button does; a day taken in it (Return, a click) is written into the box, unchecked, and
// closing it otherwise (Escape) leaves the box and the picker as they were. The pickers start on
// today. A screen reader hears the open calendar by its box's name, and its month and year
// (calendario_accesible.h).
void AplicarCajasFecha(QWidget* ventana, Dialogos& dialogos, const QList<CajaFecha>& cajas);

// The check of one box, as leaving it runs it; true when the text is empty or a date.
bool ComprobarCajaFecha(QWidget* ventana, const QString& caja);
// The settings a date box was given; nothing for a box that is no date box.
const CajaFecha* DefinicionCajaFecha(const QWidget* caja);
