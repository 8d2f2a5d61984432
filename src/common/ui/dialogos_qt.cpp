#include "common/ui/dialogos_qt.h"

#include "common/ui/progreso.h"

#include <QApplication>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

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

// Texts carry values from the databases and the web: they are shown as they are, never as markup.
void DialogosQt::mensaje(const QString& texto, const QString& t, Icono i) {
  QMessageBox caja(icono(i), titulo(t), QString(), QMessageBox::Ok, padreVisible());
  caja.setTextFormat(Qt::PlainText);
  caja.setText(texto);
  caja.exec();
  trasCerrar();
}

bool DialogosQt::preguntaSiNo(const QString& texto, const QString& t, Icono i) {
  QMessageBox caja(icono(i), titulo(t), QString(), QMessageBox::Yes | QMessageBox::No, padreVisible());
  caja.setTextFormat(Qt::PlainText);
  caja.setText(texto);
  caja.button(QMessageBox::Yes)->setText(QStringLiteral("Sí"));
  const bool si = caja.exec() == QMessageBox::Yes;
  trasCerrar();
  return si;
}

bool DialogosQt::preguntaAceptarCancelar(const QString& texto, const QString& t, Icono i) {
  QMessageBox caja(icono(i), titulo(t), texto, QMessageBox::Ok | QMessageBox::Cancel, padreVisible());
  caja.button(QMessageBox::Ok)->setText(QStringLiteral("Aceptar"));
  caja.button(QMessageBox::Cancel)->setText(QStringLiteral("Cancelar"));
  const bool ok = caja.exec() == QMessageBox::Ok;
  trasCerrar();
  return ok;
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
