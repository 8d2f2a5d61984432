/*
 * Drives a grid as a pop-up list: alternar fills the model from a query and shows the grid, and
 * elegir hides it and emits the picked row's first two columns. Double clicks come through a
 * signal and Enter or Escape through an event filter on the grid. The last button's name and the
 * earlier focus are kept between calls, so a pick can name its button and closing can restore the
 * focus.
 */
#include "common/ui/lista_busqueda.h"

#include "common/control_errores.h"
#include "common/db/conexion.h"
#include "common/ui/modelo_filas.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTableView>

ListaBusqueda::ListaBusqueda(QTableView* rejilla, Dialogos& dialogos)
    : QObject(rejilla), rejilla_(rejilla), dialogos_(dialogos), modelo_(new ModeloFilas(dialogos, this)) {
  rejilla_->hide();
  rejilla_->setModel(modelo_);
  rejilla_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  rejilla_->setSelectionBehavior(QAbstractItemView::SelectRows);
  rejilla_->setSelectionMode(QAbstractItemView::SingleSelection);
  rejilla_->horizontalHeader()->hide();
  rejilla_->verticalHeader()->hide();
  rejilla_->horizontalHeader()->setStretchLastSection(true);
  rejilla_->installEventFilter(this);
  connect(rejilla_, &QTableView::doubleClicked, this, [this](const QModelIndex& i) { elegir(i.row()); });
}

bool ListaBusqueda::visible() const { return rejilla_->isVisible(); }

QString ListaBusqueda::abierta() const { return rejilla_->isVisible() ? boton_ : QString(); }

void ListaBusqueda::ocultar() {
  // Read before hiding, because a hidden widget loses the focus. If the user has already moved
  // elsewhere, the focus is left there.
  const bool teniaFoco = rejilla_->hasFocus();
  rejilla_->hide();
  if (teniaFoco && anterior_ && anterior_->isVisible() && anterior_->isEnabled()) anterior_->setFocus(Qt::OtherFocusReason);
}

// Counts only the rows loaded so far: a 600-row query gives 256 until the view fetches more.
int ListaBusqueda::filas() const { return modelo_->rowCount(); }

QVariant ListaBusqueda::valor(int fila, int columna) const { return modelo_->data(modelo_->index(fila, columna)); }

bool ListaBusqueda::alternar(const QString& boton, const QPoint& lugar, Conexion& conexion, const QString& sql,
                             const QVariantList& valores) {
  if (rejilla_->isVisible() && boton_ == boton) {
    ocultar();
    return false;
  }
  // When switching lists from inside the grid, the focus widget is the grid itself, so the earlier
  // one is kept.
  if (!rejilla_->isVisible() || !rejilla_->hasFocus()) anterior_ = QApplication::focusWidget();
  boton_ = boton;
  rejilla_->move(lugar);
  // Emptied first, so a failing query cannot leave the previous button's rows on show.
  modelo_->vaciar();
  ControlErrores ce(dialogos_);
  // Rows are read as the grid scrolls to them, a chunk at a time.
  ce.paso([&] { modelo_->leer(conexion.consulta(sql, valores)); });
  // An emptied model has no columns, so the width is set after each fill.
  rejilla_->setColumnWidth(0, 80);
  rejilla_->show();
  rejilla_->raise();
  if (modelo_->rowCount() > 0) rejilla_->setCurrentIndex(modelo_->index(0, 0));
  rejilla_->setFocus(Qt::PopupFocusReason);
  return true;
}

void ListaBusqueda::elegir(int fila) {
  // Enter on an empty list arrives here as row -1, from an invalid current index.
  const bool hay = fila >= 0 && fila < modelo_->rowCount();
  // A pick on an empty list gives empty values.
  const QVariant codigo = hay ? valor(fila, 0) : QVariant();
  const QVariant nombre = hay ? valor(fila, 1) : QVariant();
  // The values are already copied and the grid hidden when the signal goes out, so a slot may open
  // another list.
  ocultar();
  emit elegido(boton_, codigo, nombre);
}

bool ListaBusqueda::eventFilter(QObject* o, QEvent* ev) {
  if (o != rejilla_) return QObject::eventFilter(o, ev);
  // Enter and Escape belong to the open list, not to the window's shortcuts (Escape cancels an edit).
  if (ev->type() == QEvent::ShortcutOverride) {
    const int tecla = static_cast<QKeyEvent*>(ev)->key();
    if (tecla == Qt::Key_Escape || tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
      ev->accept();
      return true;
    }
  }
  if (ev->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(ev);
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
      elegir(rejilla_->currentIndex().row());
      return true;
    }
    if (k->key() == Qt::Key_Escape) {
      ocultar();
      return true;
    }
  }
  return QObject::eventFilter(o, ev);
}
