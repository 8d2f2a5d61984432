#include "app/indicadores_teclado.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QWindow>

IndicadoresTeclado::IndicadoresTeclado(QLabel* mayusculas, QLabel* numeros, QLabel* insertar, QObject* padre)
    : QObject(padre), etiquetaMayusculas_(mayusculas), etiquetaNumeros_(numeros), etiquetaInsertar_(insertar) {
  QCoreApplication::instance()->installEventFilter(this);
  mostrar();
}

bool IndicadoresTeclado::eventFilter(QObject* o, QEvent* e) {
  // Every key reaches a window of the application first, once.
  if (e->type() == QEvent::KeyPress && qobject_cast<QWindow*>(o)) tecla(static_cast<QKeyEvent*>(e));
  return QObject::eventFilter(o, e);
}

void IndicadoresTeclado::tecla(const QKeyEvent* k) {
  const int t = k->key();
  const QString texto = k->text();
  if (t == Qt::Key_CapsLock) {
    mayusculas_ = !mayusculas_;
  } else if (t == Qt::Key_NumLock) {
    numeros_ = !numeros_;
  } else if (t == Qt::Key_Insert && !(k->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier))) {
    insertar_ = !insertar_;
  } else if (k->modifiers() & Qt::KeypadModifier) {
    // The keypad types digits with NÚM on and moves the caret with it off.
    if (!texto.isEmpty() && texto.at(0).isDigit()) numeros_ = true;
    else if (t == Qt::Key_Home || t == Qt::Key_End || t == Qt::Key_Left || t == Qt::Key_Right || t == Qt::Key_Up ||
             t == Qt::Key_Down || t == Qt::Key_PageUp || t == Qt::Key_PageDown || t == Qt::Key_Insert)
      numeros_ = false;
  } else if (texto.size() == 1 && texto.at(0).isLetter() && texto.at(0).isUpper() != texto.at(0).isLower() &&
             !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
    // A letter typed upper case without Shift, or lower case with it, says MAYÚS is on.
    const bool mayuscula = texto.at(0).isUpper();
    const bool conMayus = k->modifiers() & Qt::ShiftModifier;
    mayusculas_ = mayuscula != conMayus;
  } else {
    return;
  }
  mostrar();
}

void IndicadoresTeclado::mostrar() {
  etiquetaMayusculas_->setEnabled(mayusculas_);
  etiquetaNumeros_->setEnabled(numeros_);
  etiquetaInsertar_->setEnabled(insertar_);
}
