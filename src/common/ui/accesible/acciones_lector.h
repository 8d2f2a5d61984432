#pragma once

// Every call a screen reader makes to the program passes one door: Qt's AT-SPI bridge answers it
// behind this one. A call that acts (an action, a text or value set, a selection, the focus, the
// caret, a place) on a control of a window under long work (BajoElTrabajo: a pop-up counts as the
// window of the control it opens from) is refused there, whatever the control, and answered
// "not done"; a refused action is told to the clerk (RechazadoPorElTrabajo: as a close when its
// control closes, MarcarCierre). Questions pass as ever.
// Put in place once Qt's bridge is on the accessibility bus, the first time it is called after
// that (each long work calls it as it starts); later calls do nothing.
void GuardarAccionesLector();
