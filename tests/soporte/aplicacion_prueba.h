#pragma once
// The tests' application is the program's (Aplicacion): what a window's action does not catch is
// told as the program tells it, never an end of the test program. A test that gives it no dialog
// interface of its own (AvisosDeAplicacion) fails where that happens.
#include "common/dialogos.h"
#include "common/ui/aplicacion.h"
#include "en_accion.h"

#include <QTest>

class FalloSinAvisos : public Dialogos {
 public:
  void mensaje(const QString& texto, const QString&, Icono) override {
    QTest::qFail(qPrintable(QStringLiteral("Una acción ha dejado escapar un fallo: ") + texto), __FILE__, __LINE__);
  }
  bool preguntaSiNo(const QString&, const QString&, Icono) override { return false; }
  std::optional<QString> entrada(const QString&, const QString&, const QString&) override { return std::nullopt; }
};

#define PRUEBA_MAIN(Clase)                                                         \
  QTEST_MAIN_WRAPPER(Clase, QTEST_QAPP_SETUP(Aplicacion) QTEST_DISABLE_KEYPAD_NAVIGATION \
                     FalloSinAvisos falloSinAvisos; AvisosDeAplicacion avisosDePrueba(falloSinAvisos);)
