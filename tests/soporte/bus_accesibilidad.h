#pragma once
// The session's accessibility bus (org.a11y.Bus), as the desktop sets it when it starts or stops a
// screen reader: its ScreenReaderEnabled property. For tests on the bus of tests/app/con_atspi.sh.
#include <QString>

namespace prueba {

// Sets ScreenReaderEnabled; empty when the bus took it, else why not.
QString AnunciarLector(bool enMarcha);

// The process id of the bus's launcher (the one that answers for the property); 0 when unknown.
qint64 LanzadorDelBus();

}  // namespace prueba
