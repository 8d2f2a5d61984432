#pragma once
// The look-up pop-up grid: one grid per window serves all its look-up fields. Each button opens
// its own list at its own place; the same button closes it again; a pick (double click or Enter)
// reports the row's code and name and hides the grid. An open list has the keyboard: the arrows
// move the selection, Enter picks, Escape closes it; either way the focus goes back to where it
// was before the list opened. The window asks the component which button's list is open, never
// the grid's coordinates.
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QVariant>

class QWidget;

class Conexion;
class Dialogos;
class ModeloFilas;
class QTableView;

class ListaBusqueda : public QObject {
  Q_OBJECT
 public:
  // Takes over the form's grid (hidden, read-only, whole rows, no headers).
  ListaBusqueda(QTableView* rejilla, Dialogos& dialogos);

  // The button's list: hides it when it is the one showing (returns false); otherwise moves the
  // grid to `lugar`, runs the query (values bound; a failing query shows its message and opens an
  // empty list) and shows it.
  bool alternar(const QString& boton, const QPoint& lugar, Conexion& conexion, const QString& sql,
                const QVariantList& valores = {});
  // Hides the list; the focus goes back to where it was when the list opened.
  void ocultar();
  bool visible() const;
  // The button whose list is showing; empty when hidden.
  QString abierta() const;
  int filas() const;
  QVariant valor(int fila, int columna) const;
  // Picks a row (what a double click or Enter on it does).
  void elegir(int fila);

  QTableView* rejilla() const { return rejilla_; }

 signals:
  void elegido(const QString& boton, const QVariant& codigo, const QVariant& nombre);

 protected:
  bool eventFilter(QObject* o, QEvent* ev) override;

 private:
  QTableView* rejilla_;
  Dialogos& dialogos_;
  ModeloFilas* modelo_;
  QString boton_;
  QPointer<QWidget> anterior_;  // the focus before the list opened
};
