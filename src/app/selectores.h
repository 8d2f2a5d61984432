#pragma once
#include <QWidget>
#include <memory>

class Contexto;
class QRadioButton;
namespace Ui {
class FrmProcesos;
class FrmConsultarWeb;
}

// The two chooser windows: option buttons, "Ok" sets the mode letter and opens the target window.
class SelectorVentanas : public QWidget {
  Q_OBJECT
 public:
  // Captions and places live in the window's form; this is what "Ok" does with each option.
  struct Opcion {
    const char* control;
    const char* letra;    // empty: LetraModo unchanged
    const char* ventana;
  };

  // Runs "Ok": the first selected option in table order.
  void Aceptar();
  // The window that "Ok" would open now; empty when nothing is selected.
  QString seleccion() const;

 protected:
  SelectorVentanas(Contexto& ctx, const Opcion* opciones, int n, bool conFalloCarga, QWidget* padre);
  // Wires the form's buttons once the subclass has built it: "Ok", "X" and the exit button.
  void conectar(const QString& nombreSalir);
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
  ~FrmProcesos() override;

 private:
  std::unique_ptr<Ui::FrmProcesos> ui_;
};

class FrmConsultarWeb : public SelectorVentanas {
  Q_OBJECT
 public:
  explicit FrmConsultarWeb(Contexto& ctx, QWidget* padre = nullptr);
  ~FrmConsultarWeb() override;

 private:
  std::unique_ptr<Ui::FrmConsultarWeb> ui_;
};
