#pragma once
// Keys and clicks as a person makes them on an X display: through the window system (XTest, sent by
// xdotool), so the program gets them as spontaneous events and every filter a person's input meets
// sees them. Elsewhere (the offscreen platform) they are QTest's events sent to the focused control.
#include <QPoint>
#include <QString>

class QWidget;

// Whether keys and clicks go through the window system here.
bool TeclasDelSistema();
// One key or chord in xdotool's names ("Return", "Escape", "Tab", "space", "ctrl+a").
void PulsarTecla(const QString& tecla);
// Text typed key by key.
void EscribirTexto(const QString& texto);
// A click of the left button at `donde` of `w` (its middle when null), press and release together.
void Clic(QWidget* w, QPoint donde = {});
// A key held down until SoltarTecla, as a person holds it (the X server repeats it meanwhile).
// Through the window system only.
void BajarTecla(const QString& tecla);
void SoltarTecla(const QString& tecla);
// A click on the close button of the frame a window manager (openbox, tests/app/con_pantalla.sh
// --gestor) draws around the top-level window `w`: at the right end of its title bar.
void ClicCierreMarco(QWidget* w);
