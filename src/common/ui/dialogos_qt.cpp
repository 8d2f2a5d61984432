#include "common/ui/dialogos_qt.h"

#include <QApplication>
#include <QInputDialog>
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
}  // namespace

void DialogosQt::mensaje(const QString& texto, const QString& t, Icono i) {
  QMessageBox caja(icono(i), titulo(t), texto, QMessageBox::Ok, padre_);
  caja.exec();
}

bool DialogosQt::preguntaSiNo(const QString& texto, const QString& t, Icono i) {
  QMessageBox caja(icono(i), titulo(t), texto, QMessageBox::Yes | QMessageBox::No, padre_);
  caja.button(QMessageBox::Yes)->setText(QStringLiteral("Sí"));
  return caja.exec() == QMessageBox::Yes;
}

std::optional<QString> DialogosQt::entrada(const QString& texto, const QString& t, const QString& defecto) {
  bool ok = false;
  const QString r = QInputDialog::getText(padre_, titulo(t), texto, QLineEdit::Normal, defecto, &ok);
  if (!ok) return std::nullopt;
  return r;
}

void DialogosQt::cursorEspera(bool activo) {
  if (activo) QApplication::setOverrideCursor(Qt::WaitCursor);
  else QApplication::restoreOverrideCursor();
}
