#include "accounts/frm_visu_contra_multi.h"

#include "accounts/usuarios_pas_cli.h"
#include "accounts/filtros_contrasenas.h"
#include "common/contexto.h"
#include "common/dialogos.h"
#include "common/ui/abridor_ventanas.h"
#include "common/ui/filtro_teclas.h"
#include "common/ui/guarda_salida.h"
#include "common/ui/nombres_formulario.h"
#include "ui_frm_visu_contra_multi.h"

#include <QKeyEvent>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>

namespace {

enum Columna { ColContrasenaMP, ColCliente, ColNombre, ColEstado, ColContrasena, ColCif, ColPuntos };

// The list's order (by CIF and customer, or by customer) and the minimum of points.
class VistaMultipuntos : public QSortFilterProxyModel {
 public:
  using QSortFilterProxyModel::QSortFilterProxyModel;
  bool porCif = true;
  int minimo = 0;
  void aplicar() {
    invalidate();
    sort(0);
  }

 protected:
  bool filterAcceptsRow(int fila, const QModelIndex& padre) const override {
    return sourceModel()->index(fila, ColPuntos, padre).data().toInt() > minimo || minimo == 0;
  }
  bool lessThan(const QModelIndex& a, const QModelIndex& b) const override {
    auto v = [&](const QModelIndex& i, int col) { return sourceModel()->index(i.row(), col).data(); };
    if (porCif) {
      const int c = QString::compare(v(a, ColCif).toString(), v(b, ColCif).toString());
      if (c != 0) return c < 0;
    }
    return v(a, ColCliente).toInt() < v(b, ColCliente).toInt();
  }
};

}  // namespace

FrmVisuContraMulti::FrmVisuContraMulti(Contexto& ctx, QWidget* padre)
    : QWidget(padre), ctx_(ctx), ui_(std::make_unique<Ui::FrmVisuContraMulti>()) {
  ui_->setupUi(this);
  NombresFormulario(this);
  limite_ = FechaCorteActivos(QDate::currentDate());
  filtros_ = new FiltrosContrasenas(this, ctx, true, limite_);
  FiltroTeclas puntos;
  puntos.control = QStringLiteral("TxtPuntos");
  AplicarFiltrosTeclas(this, {puntos});
  modelo_ = new QStandardItemModel(0, 7, this);
  modelo_->setHorizontalHeaderLabels({QStringLiteral("Contraseña MP"), QStringLiteral("Cliente"), QStringLiteral("Nombre"),
                                      QStringLiteral("Estado"), QStringLiteral("Contraseña"), QStringLiteral("CIF"),
                                      QStringLiteral("Puntos")});
  vista_ = new VistaMultipuntos(this);
  vista_->setSourceModel(modelo_);
  ui_->TDBGridDatos->setModel(vista_);
  ui_->TDBGridDatos->setColumnHidden(ColCif, true);
  ui_->TDBGridDatos->setColumnHidden(ColPuntos, true);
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
  CargarMultipuntos();
}

FrmVisuContraMulti::~FrmVisuContraMulti() {
  if (ctx_.ConexionEmpresa) EliminarTablaTrabajo(*ctx_.ConexionEmpresa, tablaMultipuntos(ctx_));
}

void FrmVisuContraMulti::CargarMultipuntos() {
  modelo_->removeRows(0, modelo_->rowCount());
  std::vector<FilaMultipunto> filas;
  try {
    filas = ::CargarMultipuntos(ctx_, ui_->ChkNifFactu->isChecked(), limite_);
  } catch (const std::exception& e) {
    ctx_.dialogos().mensaje(QString::fromUtf8(e.what()));
    return;
  }
  for (const FilaMultipunto& f : filas) {
    QList<QStandardItem*> fila;
    auto* cliente = new QStandardItem;
    cliente->setData(f.codAbonado, Qt::DisplayRole);
    auto* puntos = new QStandardItem;
    puntos->setData(f.puntos, Qt::DisplayRole);
    fila << new QStandardItem(f.contrasenaMP) << cliente << new QStandardItem(f.nombre) << new QStandardItem(f.condabo)
         << new QStandardItem(f.password.isNull() ? QString() : f.password.toString()) << new QStandardItem(f.cif) << puntos;
    modelo_->appendRow(fila);
  }
  // The rebuilt list keeps the minimum in force, as the print does.
  auto* v = static_cast<VistaMultipuntos*>(vista_);
  v->porCif = true;
  v->aplicar();
  if (vista_->rowCount() > 0) ui_->TDBGridDatos->setCurrentIndex(vista_->index(0, 0));
}

void FrmVisuContraMulti::ordenar() {
  auto* v = static_cast<VistaMultipuntos*>(vista_);
  v->porCif = ui_->OptCIF->isChecked();
  v->aplicar();
}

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
        return true;
      }
    }
  }
  return QWidget::eventFilter(o, e);
}

void FrmVisuContraMulti::mover(int fila) {
  const int n = vista_->rowCount();
  if (n == 0) return;
  ui_->TDBGridDatos->setCurrentIndex(vista_->index(std::clamp(fila, 0, n - 1), 0));
}

QList<int> FrmVisuContraMulti::clientesVisibles() const {
  QList<int> r;
  for (int i = 0; i < vista_->rowCount(); ++i) r << vista_->index(i, ColCliente).data().toInt();
  return r;
}

void FrmVisuContraMulti::Imprimir() {
  AplicarMinimo();
  try {
    ImprimirMultipuntos(ctx_, minimo_, ui_->OptCIF->isChecked());
  } catch (const std::exception& e) {
    ctx_.dialogos().mensaje(QString::fromUtf8(e.what()));
  }
}
