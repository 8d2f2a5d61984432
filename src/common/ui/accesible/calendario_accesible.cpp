#include "common/ui/accesible/calendario_accesible.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QCalendarWidget>
#include <QDate>
#include <QEvent>
#include <QHash>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLocale>
#include <QPointer>
#include <QSpinBox>
#include <QTableView>

namespace {
const char* const kRejilla = "qt_calendar_calendarview";

QCalendarWidget* calendarioDe(const QTableView* rejilla) {
  return rejilla ? qobject_cast<QCalendarWidget*>(rejilla->parentWidget()) : nullptr;
}

// The weekday a column of the grid shows (1 Monday … 7 Sunday); 0 for the week numbers' column.
int diaDeColumna(const QCalendarWidget* c, int columna) {
  const int primera = c->verticalHeaderFormat() == QCalendarWidget::ISOWeekNumbers ? 1 : 0;
  if (columna < primera) return 0;
  return (int(c->firstDayOfWeek()) - 1 + columna - primera) % 7 + 1;
}

// A column's heading as a reader says it: the weekday whole, in the calendar's language.
QString nombreColumna(const QCalendarWidget* c, int columna) {
  const int dia = diaDeColumna(c, columna);
  return dia ? c->locale().dayName(dia, QLocale::LongFormat) : QStringLiteral("Semana");
}

// Qt tells a reader of every name set, the same one too.
void nombrar(QWidget* w, const QString& nombre) {
  if (w && w->accessibleName() != nombre) w->setAccessibleName(nombre);
}

// The date the calendar chose as it turned to its page, until the page is told (its day's
// description says the page, PiezaRejilla).
const char* const kFechaTrasPagina = "fechaTrasPagina";
const char* const kPaginaSinDia = "paginaSinDia";

QString nombrePagina(const QCalendarWidget* c) {
  return QStringLiteral("%1 de %2")
      .arg(c->locale().standaloneMonthName(c->monthShown(), QLocale::LongFormat))
      .arg(c->yearShown());
}

// A calendar that opens is named by its grid: the page it opens on is no turn of the page.
class AlAbrirse : public QObject {
 public:
  explicit AlAbrirse(QCalendarWidget* c) : QObject(c) { c->installEventFilter(this); }

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Show) o->setProperty(kFechaTrasPagina, QVariant());
    return false;
  }
};

// The grid as a reader hears it as the calendar opens: the calendar's name (its box's) and the page
// shown. Orca says no name of the pop-up window around it.
void nombrarRejilla(QCalendarWidget* c) {
  const QString pagina = nombrePagina(c);
  nombrar(c->findChild<QTableView*>(QLatin1String(kRejilla)),
          c->accessibleName().isEmpty() ? pagina : c->accessibleName() + QStringLiteral(", ") + pagina);
}

// A child of the grid, at its place in the layout Qt gives a table view's children and numbers the
// view's focus events by: a row of column headings before the model's rows and a column of row
// headings before its columns (the calendar hides both), the corner where they meet first. `fila`
// and `columna` count in that layout.
class PiezaRejilla : public QAccessibleInterface, public QAccessibleTableCellInterface {
 public:
  PiezaRejilla(QTableView* rejilla, int fila, int columna) : rejilla_(rejilla), fila_(fila), columna_(columna) {}

  bool isValid() const override {
    const QAbstractItemModel* m = rejilla_ ? rejilla_->model() : nullptr;
    return m && fila_ <= m->rowCount() && columna_ <= m->columnCount();
  }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override {
    QAccessibleInterface* t = table();
    return t ? t->window() : nullptr;
  }
  QAccessibleInterface* parent() const override { return table(); }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  void setText(QAccessible::Text, const QString&) override {}
  void* interface_cast(QAccessible::InterfaceType t) override {
    if (t != QAccessible::TableCellInterface || !celda()) return nullptr;
    return static_cast<QAccessibleTableCellInterface*>(this);
  }

  QAccessible::Role role() const override {
    if (fila_ == 0) return columna_ == 0 ? QAccessible::Pane : QAccessible::ColumnHeader;
    return columna_ == 0 ? QAccessible::RowHeader : QAccessible::Cell;
  }

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Description && isValid() && celda()) return descripcion();
    if (t != QAccessible::Name || !isValid() || columna_ == 0) return {};
    const QCalendarWidget* c = calendarioDe(rejilla_);
    if (fila_ == 0) return c ? nombreColumna(c, columna_ - 1) : QString();
    // The grid's first row shows the weekdays, shortened: said whole, as their headings.
    if (fila_ == 1 && c && c->horizontalHeaderFormat() != QCalendarWidget::NoHorizontalHeader)
      return nombreColumna(c, columna_ - 1);
    const QModelIndex i = indice();
    const QString propio = i.data(Qt::AccessibleTextRole).toString();
    return propio.isEmpty() ? i.data(Qt::DisplayRole).toString() : propio;
  }
  QString descripcion() const {
    // The day the calendar chose as it turned the page: the page too, said as the focus comes to it
    // (a name change of the grid, a reader would not say).
    const QCalendarWidget* c = calendarioDe(rejilla_);
    const QItemSelectionModel* m = rejilla_->selectionModel();
    if (!c || !m || m->currentIndex() != indice() || c->property(kFechaTrasPagina).toDate() != c->selectedDate())
      return {};
    return nombrePagina(c);
  }

  QRect rect() const override {
    if (!isValid()) return {};
    if (celda()) {
      QRect r = rejilla_->visualRect(indice());
      if (!r.isNull()) r.translate(rejilla_->viewport()->mapToGlobal(QPoint(0, 0)));
      return r;
    }
    if (fila_ == 0 && columna_ == 0) return {};
    const QHeaderView* h = encabezado();
    const int seccion = fila_ == 0 ? columna_ - 1 : fila_ - 1;
    const QPoint cero = h->mapToGlobal(QPoint(0, 0));
    return fila_ == 0 ? QRect(cero.x() + h->sectionPosition(seccion), cero.y(), h->sectionSize(seccion), h->height())
                      : QRect(cero.x(), cero.y() + h->sectionPosition(seccion), h->width(), h->sectionSize(seccion));
  }

  QAccessible::State state() const override {
    QAccessible::State s;
    if (!isValid()) return s;
    if (!celda()) {
      // The headings are the view's headers, which the calendar hides.
      s.invisible = !encabezado()->isVisible();
      return s;
    }
    const QModelIndex i = indice();
    const QRect vista(rejilla_->mapToGlobal(QPoint(0, 0)), rejilla_->size());
    s.invisible = !rejilla_->isVisible() || !vista.intersects(rect());
    if (const QItemSelectionModel* m = rejilla_->selectionModel()) {
      s.selected = m->isSelected(i);
      s.focused = m->currentIndex() == i;
    }
    if (i.flags() & Qt::ItemIsSelectable) s.selectable = s.focusable = true;
    return s;
  }

  // As a cell: its column's heading; rows have none a reader is told (the calendar shows none).
  bool isSelected() const override { return state().selected; }
  QList<QAccessibleInterface*> columnHeaderCells() const override {
    QAccessibleInterface* t = table();
    QAccessibleInterface* h = t ? t->child(columna_) : nullptr;
    return h ? QList<QAccessibleInterface*>{h} : QList<QAccessibleInterface*>{};
  }
  QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
  int columnIndex() const override { return isValid() ? columna_ - 1 : -1; }
  int rowIndex() const override { return isValid() ? fila_ - 1 : -1; }
  int columnExtent() const override { return 1; }
  int rowExtent() const override { return 1; }
  QAccessibleInterface* table() const override { return QAccessible::queryAccessibleInterface(rejilla_.data()); }

 private:
  bool celda() const { return fila_ > 0 && columna_ > 0; }
  QModelIndex indice() const { return rejilla_->model()->index(fila_ - 1, columna_ - 1); }
  const QHeaderView* encabezado() const {
    return fila_ == 0 ? rejilla_->horizontalHeader() : rejilla_->verticalHeader();
  }

  QPointer<QTableView> rejilla_;
  int fila_, columna_;
};

// The day grid: Qt's table interface for a table view, but for the names of the headings, and a
// list to a reader, not a table: Orca reads a table's whole row as the focus comes to another row
// (Down, Up, or a first arrow), and the day chosen was lost among its week's ("14. 15. 16. 17. 18.
// 19. 20."); of a list's cells it says the day, after its weekday when the column changes.
class RejillaCalendario : public QAccessibleWidget, public QAccessibleTableInterface {
 public:
  explicit RejillaCalendario(QTableView* rejilla) : QAccessibleWidget(rejilla, QAccessible::List) {}
  ~RejillaCalendario() override { soltarPiezas(); }

  void* interface_cast(QAccessible::InterfaceType t) override {
    if (t == QAccessible::TableInterface) return static_cast<QAccessibleTableInterface*>(this);
    return QAccessibleWidget::interface_cast(t);
  }

  int childCount() const override { return (rowCount() + 1) * (columnCount() + 1); }
  QAccessibleInterface* child(int i) const override {
    if (i < 0 || i >= childCount()) return nullptr;
    if (const auto id = piezas_.constFind(i); id != piezas_.cend()) return QAccessible::accessibleInterface(*id);
    auto* p = new PiezaRejilla(rejilla(), i / (columnCount() + 1), i % (columnCount() + 1));
    piezas_.insert(i, QAccessible::registerAccessibleInterface(p));
    return p;
  }
  int indexOfChild(const QAccessibleInterface* hijo) const override {
    for (auto it = piezas_.cbegin(); it != piezas_.cend(); ++it)
      if (QAccessible::accessibleInterface(it.value()) == hijo) return it.key();
    return -1;
  }
  QAccessibleInterface* childAt(int x, int y) const override {
    const QModelIndex i = rejilla()->indexAt(rejilla()->viewport()->mapFromGlobal(QPoint(x, y)));
    return i.isValid() ? cellAt(i.row(), i.column()) : nullptr;
  }
  QAccessibleInterface* focusChild() const override {
    const QModelIndex i = rejilla()->currentIndex();
    return i.isValid() ? cellAt(i.row(), i.column()) : nullptr;
  }

  QAccessibleInterface* cellAt(int fila, int columna) const override {
    if (fila < 0 || fila >= rowCount() || columna < 0 || columna >= columnCount()) return nullptr;
    return child((fila + 1) * (columnCount() + 1) + columna + 1);
  }
  QAccessibleInterface* caption() const override { return nullptr; }
  QAccessibleInterface* summary() const override { return nullptr; }
  QString columnDescription(int columna) const override {
    const QCalendarWidget* c = calendarioDe(rejilla());
    return c && columna >= 0 && columna < columnCount() ? nombreColumna(c, columna) : QString();
  }
  QString rowDescription(int) const override { return {}; }
  int columnCount() const override { return rejilla()->model() ? rejilla()->model()->columnCount() : 0; }
  int rowCount() const override { return rejilla()->model() ? rejilla()->model()->rowCount() : 0; }
  int selectedCellCount() const override { return int(elegidas().size()); }
  QList<QAccessibleInterface*> selectedCells() const override {
    QList<QAccessibleInterface*> r;
    for (const QModelIndex& i : elegidas())
      if (QAccessibleInterface* c = cellAt(i.row(), i.column())) r << c;
    return r;
  }
  int selectedColumnCount() const override { return int(selectedColumns().size()); }
  int selectedRowCount() const override { return int(selectedRows().size()); }
  QList<int> selectedColumns() const override {
    QList<int> r;
    if (const QItemSelectionModel* m = rejilla()->selectionModel())
      for (const QModelIndex& i : m->selectedColumns()) r << i.column();
    return r;
  }
  QList<int> selectedRows() const override {
    QList<int> r;
    if (const QItemSelectionModel* m = rejilla()->selectionModel())
      for (const QModelIndex& i : m->selectedRows()) r << i.row();
    return r;
  }
  bool isColumnSelected(int columna) const override { return selectedColumns().contains(columna); }
  bool isRowSelected(int fila) const override { return selectedRows().contains(fila); }
  // A calendar takes one day: no row or column is chosen whole.
  bool selectRow(int) override { return false; }
  bool selectColumn(int) override { return false; }
  bool unselectRow(int) override { return false; }
  bool unselectColumn(int) override { return false; }
  // The grid changes shape only when its weekday row or its week numbers come or go: its places are
  // new then.
  void modelChange(QAccessibleTableModelChangeEvent* e) override {
    if (e->modelChangeType() != QAccessibleTableModelChangeEvent::DataChanged) soltarPiezas();
  }

 private:
  QTableView* rejilla() const { return static_cast<QTableView*>(widget()); }
  QModelIndexList elegidas() const {
    const QItemSelectionModel* m = rejilla()->selectionModel();
    return m ? m->selectedIndexes() : QModelIndexList();
  }
  void soltarPiezas() const {
    for (const QAccessible::Id id : std::as_const(piezas_)) QAccessible::deleteAccessibleInterface(id);
    piezas_.clear();
  }

  mutable QHash<int, QAccessible::Id> piezas_;  // child's place → its interface
};

bool esRejilla(const QObject* o) {
  auto* t = qobject_cast<const QTableView*>(o);
  return t && t->objectName() == QLatin1String(kRejilla) && calendarioDe(t);
}

QAccessibleInterface* fabricaRejillas(const QString&, QObject* o) {
  return esRejilla(o) ? new RejillaCalendario(static_cast<QTableView*>(o)) : nullptr;
}
}  // namespace

void PrepararCalendarioAccesible(QCalendarWidget* calendario) {
  static const bool instalada = (QAccessible::installFactory(fabricaRejillas), true);
  Q_UNUSED(instalada);
  auto* rejilla = calendario->findChild<QTableView*>(QLatin1String(kRejilla));
  // An interface Qt made for the grid as the calendar was built is kept for the grid's life: it
  // goes, and the next reader gets ours.
  if (QAccessibleInterface* i = rejilla ? QAccessible::queryAccessibleInterface(rejilla) : nullptr;
      i && !dynamic_cast<RejillaCalendario*>(i))
    QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(i));

  const auto boton = [calendario](const char* nombre) {
    return calendario->findChild<QAbstractButton*>(QLatin1String(nombre));
  };
  nombrar(boton("qt_calendar_prevmonth"), QStringLiteral("Mes anterior"));
  nombrar(boton("qt_calendar_nextmonth"), QStringLiteral("Mes siguiente"));
  nombrar(calendario->findChild<QSpinBox*>(QStringLiteral("qt_calendar_yearedit")), QStringLiteral("Año"));
  const auto pagina = [calendario, mes = boton("qt_calendar_monthbutton"), anio = boton("qt_calendar_yearbutton")](int a, int m) {
    const QString nombreMes = calendario->locale().standaloneMonthName(m, QLocale::LongFormat);
    nombrarRejilla(calendario);
    nombrar(mes, QStringLiteral("Mes: ") + nombreMes);
    nombrar(anio, QStringLiteral("Año: %1").arg(a));
    // The day it chooses on the new page, as it chooses it (before or after turning).
    const QDate d = calendario->selectedDate();
    const bool enPagina = d.year() == a && d.month() == m;
    calendario->setProperty(kFechaTrasPagina, enPagina ? QVariant(d) : QVariant());
    calendario->setProperty(kPaginaSinDia, !enPagina);
  };
  pagina(calendario->yearShown(), calendario->monthShown());
  calendario->setProperty(kFechaTrasPagina, QVariant());
  new AlAbrirse(calendario);
  QObject::connect(calendario, &QCalendarWidget::currentPageChanged, calendario, pagina);
  QObject::connect(calendario, &QCalendarWidget::selectionChanged, calendario, [calendario] {
    if (!calendario->property(kPaginaSinDia).toBool()) return;
    calendario->setProperty(kPaginaSinDia, false);
    calendario->setProperty(kFechaTrasPagina, calendario->selectedDate());
  });
}

void NombrarCalendario(QCalendarWidget* calendario, const QString& caja) {
  const QString nombre =
      caja.trimmed().isEmpty() ? QStringLiteral("Calendario") : QStringLiteral("Calendario: ") + caja.trimmed();
  nombrar(calendario, nombre);
  if (QWidget* ventana = calendario->window(); ventana != calendario) nombrar(ventana, nombre);
  nombrarRejilla(calendario);
}
