#pragma once
// The status bar's key indicators (MAYÚS, NÚM, INS), drawn enabled while their key's state is on.
// Qt tells no lock state, so it is followed from the keys the program sees: a lock key toggles its
// state, and a typed letter or keypad key tells the state outright (an upper-case letter typed
// without Shift means MAYÚS is on; a keypad digit means NÚM is on, a keypad arrow that it is off).
// INS is the insert mode, on at start and toggled by the Insert key.
#include <QObject>

class QEvent;
class QKeyEvent;
class QLabel;

class IndicadoresTeclado : public QObject {
  Q_OBJECT
 public:
  // Watches every key of the application; the labels show the states.
  IndicadoresTeclado(QLabel* mayusculas, QLabel* numeros, QLabel* insertar, QObject* padre = nullptr);

  bool mayusculas() const { return mayusculas_; }
  bool numeros() const { return numeros_; }
  bool insertar() const { return insertar_; }

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void tecla(const QKeyEvent* k);
  void mostrar();

  QLabel* etiquetaMayusculas_;
  QLabel* etiquetaNumeros_;
  QLabel* etiquetaInsertar_;
  bool mayusculas_ = false;
  bool numeros_ = false;
  bool insertar_ = true;
};
