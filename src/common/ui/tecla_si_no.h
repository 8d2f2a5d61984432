#pragma once
#include "common/ui/filtro_teclas.h"

#include <QList>
#include <QString>

class QComboBox;

// The key rule of combo boxes with a short fixed list, as data: Enter moves to the next control,
// each known letter (either case) picks its item, and every other character is swallowed, so
// typing never edits the text nor jumps by the list's own first-letter search. Arrow keys, F4 and
// the mouse still choose items as usual. The letters are those of the key filters (LetraFiltro with
// its list index).
struct ReglaTeclaSiNo {
  QString destinoIntro;        // objectName of the control Enter moves to; empty: Enter is only swallowed
  QList<LetraFiltro> letras;
  bool respetaBloqueo = false;  // a combo whose dynamic property "Locked" is true stays as it is
};

// Installs the rule on the combo (the filter lives as long as the combo).
void TeclaSiNo(QComboBox* combo, const ReglaTeclaSiNo& regla);
