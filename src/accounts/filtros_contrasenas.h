#pragma once
// What the two password windows share: the filter boxes (digits only in code boxes, pasted text
// included; Enter chains; the name of a typed code shown when the box is left, or the pair
// emptied), the look-up pop-up over customers, billing groups, tariffs, customer types and supply
// towns, and the letters panel that merges the password letters into WebUsuarios.odt. The merged
// letters (passwords) are written owner-only in the private documents folder and removed when the
// window closes.
#include "accounts/cartas_web.h"

#include <QDate>
#include <QObject>
#include <QString>
#include <optional>

class Contexto;
class ListaBusqueda;
class QLineEdit;
class QWidget;

class FiltrosContrasenas : public QObject {
  Q_OBJECT
 public:
  // `multipuntos`: the multi-point window (no list-panel filters, no ChkNoMulti).
  FiltrosContrasenas(QWidget* ventana, Contexto& ctx, bool multipuntos, const QDate& limite);
  ~FiltrosContrasenas() override;

  // The letters panel's selection (codes bound; ChkNoMulti as a subquery).
  SeleccionCartas seleccionCartas() const;
  VarianteCartas variante() const;
  // CmdImprimirCartas: prepares and shows the panel.
  void mostrarPanel();
  // CmdPrint: fills the letter rows and opens the merged letters; false when nothing was merged.
  bool imprimirCartas();
  // The merged letters last opened; empty before any.
  const QString& documento() const { return documento_; }
  // The look-up of a code box (what leaving it does).
  void buscarNombre(const QString& caja);
  // A look-up button (index as in CmdBuscar).
  void pulsarBuscar(int indice);
  ListaBusqueda* lista() const { return lista_; }

  // The code of a box as a number, nothing when empty.
  static std::optional<qint64> codigo(QLineEdit* caja);

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  QLineEdit* caja(const QString& nombre) const;
  void elegido(const QString& boton, const QVariant& codigo, const QVariant& nombre);
  QWidget* ventana_;
  Contexto& ctx_;
  bool multipuntos_;
  QDate limite_;
  ListaBusqueda* lista_ = nullptr;
  QString documento_;
};
