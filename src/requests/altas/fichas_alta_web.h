#pragma once
// The older registration window over the web inbox (FrmAltaNuevaWeb, "Datos Alta Web"), which no
// menu opens: its declaration and its display rules.
#include "common/fichas/declaracion_ficha.h"

#include <QStringList>

const DeclaracionFicha& declaracionAltaNuevaWeb();

// The account code's four boxes, filled piece by piece: 4, 4, 2 and the rest, each only when the
// text reaches it (a text of 9 fills two boxes).
QStringList PartirCuentaProgresiva(const QString& cuenta);
