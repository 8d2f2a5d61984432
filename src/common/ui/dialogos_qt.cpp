#include "common/ui/dialogos_qt.h"

#include "common/ui/progreso.h"

#include <QApplication>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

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

// Once the box is gone, what it covered is repainted before the work that follows goes on.
void trasCerrar() { DejarPintar(true); }
}  // namespace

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
// button pressed is `si`.
bool caja(QWidget* padre, const QString& texto, const QString& t, Dialogos::Icono i, QMessageBox::StandardButtons botones,
          QMessageBox::StandardButton si, std::initializer_list<std::pair<QMessageBox::StandardButton, const char*>> captions) {
  QMessageBox m(icono(i), titulo(t), QString(), botones, padre);
  m.setTextFormat(Qt::PlainText);
  m.setText(texto);
  for (const auto& [boton, caption] : captions) m.button(boton)->setText(QString::fromUtf8(caption));
  const bool r = m.exec() == si;
  trasCerrar();
  return r;
}
}  // namespace

void DialogosQt::mensaje(const QString& texto, const QString& t, Icono i) {
  caja(padreVisible(), texto, t, i, QMessageBox::Ok, QMessageBox::Ok, {});
}

bool DialogosQt::preguntaSiNo(const QString& texto, const QString& t, Icono i) {
  return caja(padreVisible(), texto, t, i, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes, {{QMessageBox::Yes, "Sí"}});
}

bool DialogosQt::preguntaAceptarCancelar(const QString& texto, const QString& t, Icono i) {
  return caja(padreVisible(), texto, t, i, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok,
              {{QMessageBox::Ok, "Aceptar"}, {QMessageBox::Cancel, "Cancelar"}});
}

std::optional<QString> DialogosQt::entrada(const QString& texto, const QString& t, const QString& defecto) {
  QInputDialog caja(padreVisible());
  caja.setWindowTitle(titulo(t));
  caja.setInputMode(QInputDialog::TextInput);
  caja.setLabelText(texto);
  caja.setTextValue(defecto);
  for (QLabel* l : caja.findChildren<QLabel*>()) l->setTextFormat(Qt::PlainText);
  const bool ok = caja.exec() == QDialog::Accepted;
  trasCerrar();
  if (!ok) return std::nullopt;
  return caja.textValue();
}

void DialogosQt::cursorEspera(bool activo) {
  if (activo) QApplication::setOverrideCursor(Qt::WaitCursor);
  else QApplication::restoreOverrideCursor();
}
