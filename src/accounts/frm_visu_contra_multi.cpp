/*
 * Shows the multi-point passwords in a grid that can be reordered, limited by a minimum of points,
 * and printed. Loading copies the whole list into modelo_; vista_ sits on top of it and does the
 * ordering and filtering, so neither a new order nor a new minimum reads the database again. Only
 * the ChkNifFactu box triggers a reload. Column positions are looked up by name at each load and
 * shared with the view, which must know them before it is applied. The work table behind the list
 * is dropped when the window closes.
 */
#include "accounts/frm_visu_contra_multi.h"

#include "accounts/usuarios_pas_cli.h"
#include "accounts/filtros_contrasenas.h"
#include "common/contexto.h"
#include "common/dialogos.h"
#include "common/ui/abridor_ventanas.h"
#include "common/ui/filtro_teclas.h"
#include "common/ui/guarda_salida.h"
#include "common/ui/accesible/nombres_formulario.h"
#include "ui_frm_visu_contra_multi.h"

#include <QKeyEvent>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>

namespace {

// The list's order (by CIF and customer, or by customer) and the minimum of points; the columns
// it reads are found by name in the list.
class VistaMultipuntos : public QSortFilterProxyModel {
 public:
  using QSortFilterProxyModel::QSortFilterProxyModel;
  bool porCif = true;
  int minimo = 0;
  int colCif = -1, colCliente = -1, colPuntos = -1;
  // Both calls are needed. The first sort(0) turns sorting on; later ones ask for the same column
  // and order, which Qt skips, so it is invalidate() that filters and sorts again. Column 0 is
  // only nominal, as lessThan picks its own columns.
  void aplicar() {
    invalidate();
    sort(0);
  }

 protected:
  // The limit is strict and 0 switches it off: with minimo 2, a customer with 2 points is hidden
  // and one with 3 is shown. An empty points cell reads as 0.
  bool filterAcceptsRow(int fila, const QModelIndex& padre) const override {
    return minimo == 0 || sourceModel()->index(fila, colPuntos, padre).data().toInt() > minimo;
  }
  // Uses only the rows of the two indexes. Equal CIFs fall through to the customer code, compared
  // as a number: customers 20 and 3 under one CIF come out as 3, 20.
  bool lessThan(const QModelIndex& a, const QModelIndex& b) const override {
    auto v = [&](const QModelIndex& i, int col) { return sourceModel()->index(i.row(), col).data(); };
    if (porCif) {
      const int c = QString::compare(v(a, colCif).toString(), v(b, colCif).toString());
      if (c != 0) return c < 0;
    }
    return v(a, colCliente).toInt() < v(b, colCliente).toInt();
  }
};

// The grid's columns, as the window gives them: caption and column of the list.
struct ColumnaRejilla {
  const char* titulo;
  const char* columna;
};
constexpr ColumnaRejilla kRejilla[] = {{"Contraseña MP", "Contraseña"},
                                        {"Cliente", "CodAbonado"},
                                        {"Nombre", "NombreAbonado"},
                                        {"Estado", "Condabo"},
                                        {"Contraseña", "Password"}};

}  // namespace

FrmVisuContraMulti::FrmVisuContraMulti(Contexto& ctx, QWidget* padre)
    : QWidget(padre), ctx_(ctx), ui_(std::make_unique<Ui::FrmVisuContraMulti>()) {
  ui_->setupUi(this);
  NombresFormulario(this);
  // Set before the filters and the first load, which both take this date.
  limite_ = FechaCorteActivos(QDate::currentDate());
  filtros_ = new FiltrosContrasenas(this, ctx, true, limite_);
  FiltroTeclas puntos;
  puntos.control = QStringLiteral("TxtPuntos");
  AplicarFiltrosTeclas(this, {puntos});
  modelo_ = new QStandardItemModel(this);
  vista_ = new VistaMultipuntos(this);
  vista_->setSourceModel(modelo_);
  ui_->TDBGridDatos->setModel(vista_);
  ui_->TDBGridDatos->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ui_->TDBGridDatos->setSelectionBehavior(QAbstractItemView::SelectRows);
  ui_->TxtPuntos->installEventFilter(this);
  connect(ui_->ChkNifFactu, &QCheckBox::clicked, this, &FrmVisuContraMulti::CargarMultipuntos);
  connect(ui_->OptCIF, &QRadioButton::clicked, this, &FrmVisuContraMulti::ordenar);
  connect(ui_->OptCliente, &QRadioButton::clicked, this, &FrmVisuContraMulti::ordenar);
  connect(ui_->cmdImprimir, &QToolButton::clicked, this, &FrmVisuContraMulti::Imprimir);
  connect(ui_->cmdPrimero, &QToolButton::clicked, this, [this] { mover(0); });
  connect(ui_->cmdUltimo, &QToolButton::clicked, this, [this] { mover(vista_->rowCount() - 1); });
  connect(ui_->cmdAnterior, &QToolButton::clicked, this, [this] { mover(ui_->TDBGridDatos->currentIndex().row() - 1); });
  connect(ui_->cmdSiguiente, &QToolButton::clicked, this, [this] { mover(ui_->TDBGridDatos->currentIndex().row() + 1); });
  connect(ui_->cmdSalir, &QToolButton::clicked, this, [this] { CerrarFormulario(this); });
  // Comes last because the load fills modelo_ and applies vista_, both created above.
  CargarMultipuntos();
}

FrmVisuContraMulti::~FrmVisuContraMulti() {
  // The company connection may already be gone when the window is destroyed. EliminarTablaTrabajo
  // swallows its own errors, so a failed drop does not escape the destructor.
  if (ctx_.ConexionEmpresa) EliminarTablaTrabajo(*ctx_.ConexionEmpresa, tablaMultipuntos(ctx_));
}

// Empties the grid before reading, so a failed load leaves no rows of the former list on screen.
void FrmVisuContraMulti::CargarMultipuntos() {
  modelo_->removeRows(0, modelo_->rowCount());
  ListaMultipuntos lista;
  try {
    // The leading :: is required: inside the class the plain name finds this method, not the free
    // function that builds the list.
    lista = ::CargarMultipuntos(ctx_, ui_->ChkNifFactu->isChecked(), limite_);
  } catch (const std::exception& e) {
    ctx_.dialogos().mensaje(QString::fromUtf8(e.what()));
    return;
  }
  // The list keeps every column; the grid shows the window's five.
  modelo_->setColumnCount(int(lista.columnas.size()));
  QStringList titulos = lista.columnas;
  QList<int> visibles;
  for (const ColumnaRejilla& c : kRejilla) {
    // The customer's own password is the last column of that name (the list's own come first).
    int i = lista.columna(QString::fromUtf8(c.columna));
    if (QLatin1String(c.columna) == QLatin1String("Password"))
      for (int k = 0; k < lista.columnas.size(); ++k)
        if (lista.columnas.at(k).compare(QLatin1String("Password"), Qt::CaseInsensitive) == 0) i = k;
    if (i < 0) continue;
    titulos[i] = QString::fromUtf8(c.titulo);
    visibles << i;
  }
  modelo_->setHorizontalHeaderLabels(titulos);
  // Each column is set both ways, because a reload may bring the columns in other positions and
  // one hidden before may now have to show.
  for (int i = 0; i < lista.columnas.size(); ++i) ui_->TDBGridDatos->setColumnHidden(i, !visibles.contains(i));
  for (const QVariantList& f : lista.filas) {
    QList<QStandardItem*> fila;
    for (const QVariant& v : f) {
      auto* item = new QStandardItem;
      // A Null leaves the item without data: the cell is blank, and the view reads it as empty
      // text or 0.
      if (!v.isNull()) item->setData(v, Qt::DisplayRole);
      fila << item;
    }
    modelo_->appendRow(fila);
  }
  // The rebuilt list keeps the minimum in force, as the print does.
  auto* v = static_cast<VistaMultipuntos*>(vista_);
  // The positions are known only now, after the rows went in, so aplicar() below has to filter and
  // order them all again.
  v->colCif = lista.columna(QStringLiteral("Cif"));
  v->colCliente = lista.columna(QStringLiteral("CodAbonado"));
  v->colPuntos = lista.columna(QStringLiteral("Puntos"));
  colCliente_ = v->colCliente;
  v->porCif = true;
  v->aplicar();
  if (vista_->rowCount() > 0) ui_->TDBGridDatos->setCurrentIndex(vista_->index(0, 0));
}

void FrmVisuContraMulti::ordenar() {
  auto* v = static_cast<VistaMultipuntos*>(vista_);
  v->porCif = ui_->OptCIF->isChecked();
  v->aplicar();
}

// Takes the typed minimum, where an empty box means 0, no minimum. Text that is not a whole
// number, or is negative, gets a message and leaves the minimum in force untouched.
void FrmVisuContraMulti::AplicarMinimo() {
  const QString t = ui_->TxtPuntos->text().trimmed();
  int nuevo = 0;
  if (!t.isEmpty()) {
    bool ok = false;
    nuevo = t.toInt(&ok);
    if (!ok || nuevo < 0) {
      // The message takes the focus from the box: that is no leave of it.
      const GuardaSalida guarda;
      ctx_.dialogos().mensaje(QStringLiteral("El número de puntos no es válido"));
      return;
    }
  }
  // Enter followed by leaving the box calls this twice; the second call stops here and spares a
  // new sort.
  if (nuevo == minimo_) return;
  minimo_ = nuevo;
  auto* v = static_cast<VistaMultipuntos*>(vista_);
  v->minimo = minimo_;
  v->aplicar();
}

bool FrmVisuContraMulti::eventFilter(QObject* o, QEvent* e) {
  if (o == ui_->TxtPuntos) {
    if (SalidaDeCaja(e)) AplicarMinimo();
    if (e->type() == QEvent::KeyPress) {
      const int k = static_cast<QKeyEvent*>(e)->key();
      if (k == Qt::Key_Return || k == Qt::Key_Enter) {
        AplicarMinimo();
        // Enter is consumed here, while leaving the box applies the minimum and lets the event go
        // on.
        return true;
      }
    }
  }
  return QWidget::eventFilter(o, e);
}

// Counts rows as the grid shows them, after filter and order. The clamp covers both ends and a
// grid with no current row: there "next" gives 0 and "previous" gives -2, and both land on row 0.
void FrmVisuContraMulti::mover(int fila) {
  const int n = vista_->rowCount();
  if (n == 0) return;
  ui_->TDBGridDatos->setCurrentIndex(vista_->index(std::clamp(fila, 0, n - 1), 0));
}

QAbstractItemModel* FrmVisuContraMulti::lista() const { return modelo_; }

QList<int> FrmVisuContraMulti::clientesVisibles() const {
  QList<int> r;
  // Read through vista_, so hidden customers are left out and the order is the one on screen.
  for (int i = 0; i < vista_->rowCount(); ++i) r << vista_->index(i, colCliente_).data().toInt();
  return r;
}

void FrmVisuContraMulti::Imprimir() {
  // Picks up a minimum typed but not yet applied, so that the print uses the same value as the
  // grid.
  AplicarMinimo();
  try {
    ImprimirMultipuntos(ctx_, minimo_, ui_->OptCIF->isChecked());
  } catch (const std::exception& e) {
    ctx_.dialogos().mensaje(QString::fromUtf8(e.what()));
  }
}
