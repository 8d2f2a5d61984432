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
