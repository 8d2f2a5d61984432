#pragma once
#include <QWidget>

class Contexto;
class QRadioButton;

// The two chooser windows: option buttons, "Ok" sets the mode letter and opens the target window.
class SelectorVentanas : public QWidget {
  Q_OBJECT
 public:
  struct Opcion {
    const char* control;
    const char* titulo;
    bool visible;
    const char* letra;    // empty: LetraModo unchanged
    const char* ventana;
    bool derecha;         // right column ("Oficina Virtual")
  };

  // Runs "Ok": the first selected option in table order.
  void Aceptar();
  // The window that "Ok" would open now; empty when nothing is selected.
  QString seleccion() const;

 protected:
  SelectorVentanas(Contexto& ctx, const char* nombre, const QString& titulo, const QString& texto,
                   const Opcion* opciones, int n, bool conFalloCarga, QWidget* padre);
  Contexto& ctx_;

 private:
  const Opcion* opciones_;
  int n_;
  bool conFalloCarga_;
};

class FrmProcesos : public SelectorVentanas {
  Q_OBJECT
 public:
  explicit FrmProcesos(Contexto& ctx, QWidget* padre = nullptr);
};

class FrmConsultarWeb : public SelectorVentanas {
  Q_OBJECT
 public:
  explicit FrmConsultarWeb(Contexto& ctx, QWidget* padre = nullptr);
};
