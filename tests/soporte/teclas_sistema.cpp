#include "teclas_sistema.h"

#include <QApplication>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QWidget>

namespace {
void xdotool(const QStringList& argumentos) {
  if (QProcess::execute(QStringLiteral("xdotool"), argumentos) != 0)
    qWarning("xdotool %s no se ha podido ejecutar", qPrintable(argumentos.join(QLatin1Char(' '))));
}

QWidget* enfocado() {
  QWidget* f = QApplication::focusWidget();
  return f ? f : QApplication::activeWindow();
}

// xdotool's key names for the QTest keys the tests use.
struct Tecla {
  const char* nombre;
  Qt::Key tecla;
  Qt::KeyboardModifiers mod;
};
constexpr Tecla teclas[] = {
    {"Return", Qt::Key_Return, Qt::NoModifier}, {"Escape", Qt::Key_Escape, Qt::NoModifier},
    {"Tab", Qt::Key_Tab, Qt::NoModifier},       {"space", Qt::Key_Space, Qt::NoModifier},
    {"Delete", Qt::Key_Delete, Qt::NoModifier}, {"ctrl+a", Qt::Key_A, Qt::ControlModifier},
    {"ctrl+s", Qt::Key_S, Qt::ControlModifier},
};
}  // namespace

bool TeclasDelSistema() {
  static const bool si = QGuiApplication::platformName() == QLatin1String("xcb") &&
                         !QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty();
  return si;
}

void PulsarTecla(const QString& tecla) {
  if (TeclasDelSistema()) {
    xdotool({QStringLiteral("key"), QStringLiteral("--clearmodifiers"), tecla});
    return;
  }
  for (const Tecla& t : teclas)
    if (tecla == QLatin1String(t.nombre)) {
      if (QWidget* f = enfocado()) QTest::keyClick(f, t.tecla, t.mod);
      return;
    }
  qWarning("Tecla sin equivalente fuera de X: %s", qPrintable(tecla));
}

void EscribirTexto(const QString& texto) {
  if (texto.isEmpty()) return;
  if (TeclasDelSistema()) {
    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("1"), QStringLiteral("--"), texto});
    return;
  }
  if (QWidget* f = enfocado()) QTest::keyClicks(f, texto);
}

void Clic(QWidget* w, QPoint donde) {
  if (donde.isNull()) donde = w->rect().center();
  if (TeclasDelSistema()) {
    const QPoint g = w->mapToGlobal(donde);
    xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(g.x()), QString::number(g.y()),
             QStringLiteral("click"), QStringLiteral("1")});
    return;
  }
  QTest::mouseClick(w, Qt::LeftButton, {}, donde);
}

void BajarTecla(const QString& tecla) { xdotool({QStringLiteral("keydown"), tecla}); }
void SoltarTecla(const QString& tecla) { xdotool({QStringLiteral("keyup"), tecla}); }

void ClicCierreMarco(QWidget* w) {
  // openbox's own theme: a title bar 20 pixels high whose last button, the close, spans the 6th
  // to the 14th pixel from the frame's right edge.
  const QRect marco = w->frameGeometry();
  const QPoint cierre(marco.x() + marco.width() - 10, marco.y() + 10);
  xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(cierre.x()), QString::number(cierre.y()),
           QStringLiteral("click"), QStringLiteral("1")});
}
