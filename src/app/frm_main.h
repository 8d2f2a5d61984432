#pragma once
#include "common/ui/abridor_ventanas.h"

#include <QDate>
#include <QHash>
#include <QMainWindow>
#include <QPointer>

class Contexto;
class RegistroVentanas;
class QMdiArea;
class QMdiSubWindow;
class QAction;
class QLabel;
class IndicadoresTeclado;

// The main window: an MDI frame whose menus open every task window, one instance per kind.
class FrmMain : public QMainWindow, public AbridorVentanas {
  Q_OBJECT
 public:
  FrmMain(Contexto& ctx, const RegistroVentanas& registro, QWidget* padre = nullptr);
  ~FrmMain() override;

  bool AbrirFormulario(const QString& nombre, Variante variante = Variante::Normal) override;
  QWidget* ventanaAbierta(const QString& nombre) const override;
  void traerAlFrente(QWidget* control) override;

  // Every menu entry, top-level menus first in their order then their entries (control order).
  QList<QAction*> entradasMenu() const;
  QAction* entrada(const QString& nombreControl) const;
  QMdiArea* area() const { return area_; }
  IndicadoresTeclado* indicadores() const { return indicadores_; }
  // Fills status bar panels 1 and 2 and the caption after a login.
  void mostrarSesion(const QDate& hoy);

 protected:
  // Refused while long work runs inside a window's handler: the work would go on under a closed frame.
  void closeEvent(QCloseEvent* e) override;

 private:
  void pulsarPrincipal(int indice);
  // Shows the window maximised in front; the others wait hidden behind it.
  void alFrente(QMdiSubWindow* sub);
  // After a window in front closed: the one it was opened (or brought forward) from, else the last
  // one that was in front.
  void volverTrasCerrar(QPointer<QMdiSubWindow> abridor);
  Contexto& ctx_;
  const RegistroVentanas& registro_;
  QMdiArea* area_;
  QLabel* panel1_;
  QLabel* panel2_;
  IndicadoresTeclado* indicadores_;
  QList<QAction*> entradas_;
  QHash<QString, QPointer<QMdiSubWindow>> abiertas_;
  QHash<QString, QPointer<QWidget>> sueltas_;  // windows of their own (Qt::Window), outside the area
  QPointer<QMdiSubWindow> delante_;
  QHash<QMdiSubWindow*, QPointer<QMdiSubWindow>> abridores_;  // who each window returns to
  QList<QPointer<QMdiSubWindow>> historia_;                  // in the order they were in front
  QHash<QMdiSubWindow*, QPointer<QWidget>> focos_;            // the control each window behind had focused
};

// " <name, padded to 60>TARVINO<57 blanks>dd/mm/yyyy"
QString TituloPrincipal(const QString& nombreEmpresa, const QDate& fecha);
