#include "common/ui/dialogos_qt.h"

#include "common/ui/progreso.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGridLayout>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSpacerItem>
#include <QStyle>

#include <algorithm>

#include <initializer_list>
#include <utility>

namespace {
QMessageBox::Icon icono(Dialogos::Icono i) {
  switch (i) {
    case Dialogos::Icono::Critico: return QMessageBox::Critical;
    case Dialogos::Icono::Pregunta: return QMessageBox::Question;
    case Dialogos::Icono::Exclamacion: return QMessageBox::Warning;
    case Dialogos::Icono::Informacion: return QMessageBox::Information;
    case Dialogos::Icono::Ninguno: break;
  }
  return QMessageBox::NoIcon;
}
QString titulo(const QString& t) { return t.isEmpty() ? tituloAplicacion() : t; }

// Once the box is gone, the window that was active before it is active again (a window manager
// gives it back, an X display without one leaves no window active, and the keys typed next would
// go nowhere), and what the box covered is repainted before the work that follows goes on.
void trasCerrar(QWidget* activa) {
  if (activa && activa->isVisible()) activa->activateWindow();
  TrasCaja();
}
}  // namespace

int AnchoTitulo(const QWidget* caja, const QString& titulo) {
  // Window frames draw the title in the system's title type, often bold.
  QFont letra = QFontDatabase::systemFont(QFontDatabase::TitleFont);
  letra.setBold(true);
  const QFontMetrics m(letra);
  const int barra = std::max(caja->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, caja), m.height() + 12);
  return m.horizontalAdvance(titulo) + 5 * barra;
}

QWidget* DialogosQt::padreVisible() const {
  if (padre_ && padre_->isVisible()) return padre_;
  if (QWidget* w = QApplication::activeWindow(); w && w->isVisible()) return w;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && !w->isMinimized() && w->isWindow() && !(w->windowType() == Qt::Popup) &&
        !(w->windowType() == Qt::ToolTip))
      return w;
  return nullptr;
}

namespace {
// Every box: texts carry values from the databases and the web, so they are shown as they are,
// never as markup; `captions` renames the buttons that need a Spanish caption. True when the
// button pressed is `si`; Return presses `defecto` (by default `si`).
bool caja(QWidget* padre, const QString& texto, const QString& t, Dialogos::Icono i, QMessageBox::StandardButtons botones,
          QMessageBox::StandardButton si, std::initializer_list<std::pair<QMessageBox::StandardButton, const char*>> captions,
          QMessageBox::StandardButton defecto = QMessageBox::NoButton) {
  QMessageBox m(icono(i), titulo(t), QString(), botones, padre);
  m.setDefaultButton(defecto != QMessageBox::NoButton ? defecto : si);
  m.setTextFormat(Qt::PlainText);
  m.setText(texto);
  // A short text would make the box narrower than its title, which the frame then cuts ("Co…eb"):
  // the box sizes itself to its layout, so a row as wide as the title needs is added to it.
  if (auto* rejilla = qobject_cast<QGridLayout*>(m.layout()))
    rejilla->addItem(new QSpacerItem(AnchoTitulo(&m, m.windowTitle()), 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
                     rejilla->rowCount(), 0, 1, rejilla->columnCount());
  for (const auto& [boton, caption] : captions) m.button(boton)->setText(QString::fromUtf8(caption));
  const QPointer<QWidget> activa = QApplication::activeWindow();
  const bool r = m.exec() == si;
  trasCerrar(activa);
  return r;
}
}  // namespace

void DialogosQt::mensaje(const QString& texto, const QString& t, Icono i) {
  AntesDeCaja();
  caja(padreVisible(), texto, t, i, QMessageBox::Ok, QMessageBox::Ok, {});
}

bool DialogosQt::preguntaSiNo(const QString& texto, const QString& t, Icono i) {
  AntesDeCaja();
  return caja(padreVisible(), texto, t, i, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes, {{QMessageBox::Yes, "Sí"}});
}

bool DialogosQt::preguntaAceptarCancelar(const QString& texto, const QString& t, Icono i) {
  AntesDeCaja();
  return caja(padreVisible(), texto, t, i, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok,
              {{QMessageBox::Ok, "Aceptar"}, {QMessageBox::Cancel, "Cancelar"}});
}

bool DialogosQt::preguntaDestructiva(const QString& texto, const QString& t, Icono i, Botones botones) {
  AntesDeCaja();
  if (botones == Botones::AceptarCancelar)
    return caja(padreVisible(), texto, t, i, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok,
                {{QMessageBox::Ok, "Aceptar"}, {QMessageBox::Cancel, "Cancelar"}}, QMessageBox::Cancel);
  return caja(padreVisible(), texto, t, i, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes, {{QMessageBox::Yes, "Sí"}},
              QMessageBox::No);
}

std::optional<QString> DialogosQt::entrada(const QString& texto, const QString& t, const QString& defecto) {
  AntesDeCaja();
  QInputDialog caja(padreVisible());
  caja.setWindowTitle(titulo(t));
  caja.setInputMode(QInputDialog::TextInput);
  caja.setLabelText(texto);
  // Spanish even where Qt's own translations are missing.
  caja.setOkButtonText(QStringLiteral("Aceptar"));
  caja.setCancelButtonText(QStringLiteral("Cancelar"));
  caja.setTextValue(defecto);
  // Its layout fixes its size (made on first asking), so the title's width goes into it too.
  caja.minimumSizeHint();
  if (QLayout* l = caja.layout())
    l->addItem(new QSpacerItem(AnchoTitulo(&caja, caja.windowTitle()), 0, QSizePolicy::Minimum, QSizePolicy::Minimum));
  for (QLabel* l : caja.findChildren<QLabel*>()) l->setTextFormat(Qt::PlainText);
  const QPointer<QWidget> activa = QApplication::activeWindow();
  const bool ok = caja.exec() == QDialog::Accepted;
  trasCerrar(activa);
  if (!ok) return std::nullopt;
  return caja.textValue();
}

void DialogosQt::cursorEspera(bool activo) {
  if (activo) QApplication::setOverrideCursor(Qt::WaitCursor);
  else QApplication::restoreOverrideCursor();
}
