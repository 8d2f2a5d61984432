#pragma once
// The tests' application is the program's (Aplicacion): what a window's action does not catch is
// told as the program tells it, never an end of the test program.
#include "common/ui/aplicacion.h"

#include <QTest>

#define PRUEBA_MAIN(Clase) QTEST_MAIN_WRAPPER(Clase, QTEST_QAPP_SETUP(Aplicacion) QTEST_DISABLE_KEYPAD_NAVIGATION)
