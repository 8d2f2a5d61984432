/*
 * Shows the customers that ClientesComunicar returns for the channel picked and, for those
 * selected, sends e-mails or prints faxes or letters. The grid's model and lista_ are filled
 * together, row for row, so a selected row number leads straight back to its customer. Changing
 * the channel and finishing a run both reload the list, which drops the selection. The current
 * row, moved by the four navigation buttons, is kept apart from the selection: only selected rows
 * are told.
 */
#include "accounts/frm_comunicaciones.h"

#include "common/contexto.h"
#include "common/dialogos.h"
#include "common/ui/abridor_ventanas.h"
#include "common/ui/accesible/nombres_formulario.h"
#include "ui_frm_comunicaciones.h"

#include <QHeaderView>
#include <QStandardItemModel>
#include <QStyle>

FrmComunicaciones::FrmComunicaciones(Contexto& ctx, QWidget* padre)
    : QWidget(padre), ctx_(ctx), ui_(std::make_unique<Ui::FrmComunicaciones>()) {
  ui_->setupUi(this);
  NombresFormulario(this);
  ui_->cmdSalir->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
  modelo_ = new QStandardItemModel(0, 6, this);
  modelo_->setHorizontalHeaderLabels({QStringLiteral("Código"), QStringLiteral("Nombre"), QStringLiteral("Dirección"),
                                      QStringLiteral("Población"), QStringLiteral("E-Mail"), QStringLiteral("Fax")});
  ui_->TdbgridDatos->setModel(modelo_);
  ui_->TdbgridDatos->horizontalHeader()->setStretchLastSection(true);
  for (auto [col, ancho] : {std::pair{0, 60}, {1, 200}, {2, 200}, {3, 110}, {4, 130}})
    ui_->TdbgridDatos->setColumnWidth(col, ancho);
  for (QRadioButton* o : {ui_->OptEmail, ui_->OptFax, ui_->OptCarta})
    connect(o, &QRadioButton::clicked, this, &FrmComunicaciones::elegirCanal);
  connect(ui_->cmdPrimero, &QToolButton::clicked, this, [this] { mover(0); });
  connect(ui_->cmdUltimo, &QToolButton::clicked, this, [this] { mover(modelo_->rowCount() - 1); });
  connect(ui_->cmdAnterior, &QToolButton::clicked, this, [this] { mover(ui_->TdbgridDatos->currentIndex().row() - 1); });
  connect(ui_->cmdSiguiente, &QToolButton::clicked, this, [this] { mover(ui_->TdbgridDatos->currentIndex().row() + 1); });
  connect(ui_->CmdGrabar, &QPushButton::clicked, this, &FrmComunicaciones::CmdGrabar_Click);
  connect(ui_->cmdSalir, &QToolButton::clicked, this, [this] { CerrarFormulario(this); });
  // Has to come last: it fills modelo_ and uses the grid's selection model, which exists once
  // setModel has run.
  CargarClientesComunicar();
}

// Defined here, where the Ui class is complete, because the unique_ptr must be able to delete it.
FrmComunicaciones::~FrmComunicaciones() = default;

CanalComunicacion FrmComunicaciones::canal() const {
  if (ui_->OptEmail->isChecked()) return CanalComunicacion::Email;
  if (ui_->OptFax->isChecked()) return CanalComunicacion::Fax;
  return CanalComunicacion::Carta;
}

void FrmComunicaciones::elegirCanal() {
  ui_->TxtCiudadFecha->clear();
  ui_->TxtCiudadFecha->setEnabled(ui_->OptCarta->isChecked());
  CargarClientesComunicar();
}

// Both copies of the list are emptied before the read, so a failed read leaves an empty grid and
// not customers of the former channel.
void FrmComunicaciones::CargarClientesComunicar() {
  modelo_->removeRows(0, modelo_->rowCount());
  lista_.clear();
  try {
    lista_ = ClientesComunicar(ctx_, canal());
  } catch (const std::exception& e) {
    ctx_.dialogos().mensaje(QString::fromUtf8(e.what()));
  }
  for (const ClienteComunicar& c : lista_) {
    QList<QStandardItem*> fila;
    auto* codigo = new QStandardItem;
    codigo->setData(c.codigo, Qt::DisplayRole);
    fila << codigo;
    for (const QString& t : {c.nombre, c.direccion, c.poblacion, c.email, c.fax}) fila << new QStandardItem(t);
    modelo_->appendRow(fila);
  }
  ui_->TdbgridDatos->clearSelection();
  // NoUpdate makes the first row current without selecting it, so accepting straight after a load
  // still asks for a selection.
  if (modelo_->rowCount() > 0)
    ui_->TdbgridDatos->selectionModel()->setCurrentIndex(modelo_->index(0, 0), QItemSelectionModel::NoUpdate);
}

// Takes out-of-range rows from the buttons and clamps them: with 5 rows, 5 becomes 4 and -1
// becomes 0. The empty grid must leave first, since clamp needs its upper bound not to be below
// its lower one.
void FrmComunicaciones::mover(int destino) {
  const int n = modelo_->rowCount();
  if (n == 0) return;
  destino = std::clamp(destino, 0, n - 1);
  ui_->TdbgridDatos->selectionModel()->setCurrentIndex(modelo_->index(destino, 0), QItemSelectionModel::NoUpdate);
  ui_->TdbgridDatos->scrollTo(modelo_->index(destino, 0));
}

std::vector<ClienteComunicar> FrmComunicaciones::seleccion() const {
  std::vector<ClienteComunicar> r;
  for (const QModelIndex& i : ui_->TdbgridDatos->selectionModel()->selectedRows())
    if (i.row() >= 0 && i.row() < static_cast<int>(lista_.size())) r.push_back(lista_[static_cast<size_t>(i.row())]);
  return r;
}

void FrmComunicaciones::CmdGrabar_Click() {
  Dialogos& d = ctx_.dialogos();
  // A copy of the customers, so the reload at the end cannot touch what is being sent.
  const std::vector<ClienteComunicar> sel = seleccion();
  if (sel.empty()) {
    d.mensaje(QStringLiteral("No ha seleccionado ningún Registro"));
    return;
  }
  const CanalComunicacion c = canal();
  ResultadoComunicacion r;
  if (c == CanalComunicacion::Email) {
    if (!d.preguntaSiNo(QStringLiteral("¿Desea enviar los datos por E-mail?"))) return;
    r = EnviarCorreos(ctx_, sel);
  } else {
    if (!d.preguntaSiNo(c == CanalComunicacion::Fax ? QStringLiteral("¿Desea imprimir los Faxes?")
                                                     : QStringLiteral("¿Desea imprimir las cartas?")))
      return;
    // An empty optional means the printer choice was cancelled; like a "no" to the questions, it
    // leaves the list and the selection as they were.
    const std::optional<QString> impresora = d.elegirImpresora();
    if (!impresora) {
      d.mensaje(QStringLiteral("Se ha seleccionado Cancelar."));
      return;
    }
    r = ImprimirComunicaciones(ctx_, c, sel, *impresora, ui_->TxtCiudadFecha->text());
  }
  const QString fin = MensajeFinal(c, r);
  if (!fin.isEmpty()) d.mensaje(fin);
  CargarClientesComunicar();
}
