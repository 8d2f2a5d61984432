/*
 * Fills a review window for one of three request variants from a shared form and keeps the
 * customer boxes in step with the customer number. Every change of TxtCodCli runs BuscarCliente,
 * which fetches the town and street codes together and then has each turned into a name. The
 * holder name is looked up less often: when a row is shown, or when the number box loses the focus
 * during editing, not at each keystroke. Choosing a row of the search list writes number and name
 * directly and then moves on to TxtFecha.
 */
#include "requests/certificados/frm_solicitud.h"

#include "common/contexto.h"
#include "common/control_errores.h"
#include "common/db/conexion.h"
#include "common/db/nombres_tablas.h"
#include "common/ui/lista_busqueda.h"
#include "common/ui/guarda_salida.h"
#include "ui_frm_solicitud.h"

#include <QFocusEvent>
#include <QTableView>

namespace {
constexpr int px(int twips) { return twips / 15; }
// Both coordinates come from twips at 15 per pixel, so 2160 and 2400 give 144 and 160; each
// button's place is one pixel to the right of the one before.
const QPoint kLugarLista[] = {{px(2160), px(2400)}, {px(2160) + 1, px(2400)}, {px(2160) + 2, px(2400)}};
}  // namespace

FrmSolicitud::FrmSolicitud(Contexto& ctx, VarianteSolicitud variante, QWidget* padre)
    : VentanaFicha(ctx, declaracionSolicitud(variante), padre), ui_(std::make_unique<Ui::FormularioSolicitud>()) {
  ui_->setupUi(this);
  ColocarTituloSolicitud(this, ui_->lblTitulo, ui_->Line1, d_, variante, false);

  lista_ = new ListaBusqueda(ui_->TdbgridBuscar, ctx.dialogos());
  connect(lista_, &ListaBusqueda::elegido, this, [this](const QString&, const QVariant& codigo, const QVariant& nombre) {
    ControlErrores ce(ctx_.dialogos());
    // Setting the number fires textChanged, so BuscarCliente fills street and town; the name is
    // taken from the chosen row itself.
    ce.paso([&] { ui_->TxtCodCli->setText(codigo.isNull() ? QString() : codigo.toString()); });
    ce.paso([&] { ui_->TxtNomCli->setText(nombre.isNull() ? QString() : nombre.toString()); });
    ce.paso([&] { enfocar(QStringLiteral("TxtFecha"), true); });
  });
  connect(ui_->CmdBuscar_0, &QAbstractButton::clicked, this, [this] { Buscar(0); });
  connect(ui_->CmdBuscar_1, &QAbstractButton::clicked, this, [this] { Buscar(1); });
  connect(ui_->CmdBuscar_2, &QAbstractButton::clicked, this, [this] { Buscar(2); });
  // The customer number's street and town follow every change of the box, typed or shown.
  connect(ui_->TxtCodCli, &QLineEdit::textChanged, this, [this] { BuscarCliente(); });
  ui_->TxtCodCli->installEventFilter(this);
  for (auto* b : {ui_->CmdBuscar_0, ui_->CmdBuscar_1, ui_->CmdBuscar_2}) b->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
  preparar();
}

FrmSolicitud::~FrmSolicitud() = default;

bool FrmSolicitud::eventFilter(QObject* o, QEvent* ev) {
  if (o == ui_->TxtCodCli && ev->type() == QEvent::FocusOut) {
    // The event still goes on to the base class below, so the box keeps its normal focus handling.
    if (SalidaDeCaja(ev) && enEdicion()) BuscarNombreTitular();
  }
  return VentanaFicha::eventFilter(o, ev);
}

void FrmSolicitud::alCambiarModo(bool) { lista_->ocultar(); }

void FrmSolicitud::alMostrar(const FilaFicha& fila) {
  if (fila.valor(QStringLiteral("NumeroCliente")).isNull()) {
    ui_->TxtNomCli->clear();
    return;
  }
  BuscarNombreTitular();
}

void FrmSolicitud::BuscarNombreTitular() {
  MostrarTitularRegistrado(ctx_, ui_->TxtCodCli->text(), ui_->TxtNomCli);
}

void FrmSolicitud::BuscarCliente() {
  const QString t = ui_->TxtCodCli->text();
  if (t.isEmpty()) {
    ui_->TxtPobCli->clear();
    ui_->TxtDirCli->clear();
    return;
  }
  ControlErrores ce(ctx_.dialogos());
  ce.paso([&] {
    bool ok = false;
    const qlonglong codigo = t.toLongLong(&ok);
    if (!ok) {
      ui_->TxtDirCli->clear();
      ui_->TxtPobCli->clear();
      return;
    }
    const auto u = BuscarUbicacionAbonado(ctx_.empresa(), ctx_.codigoEmpresa(), codigo);
    if (!u) {
      ui_->TxtDirCli->clear();
      ui_->TxtPobCli->clear();
      return;
    }
    const qint64 ciudad = u->ciudad;
    const QVariant& domicilio = u->domicilio;
    BuscarCiudadCliente(ciudad);
    // A customer can have a town but no street code; the old street must then go, or it would
    // stand beside the new town.
    if (domicilio.isNull()) ui_->TxtDirCli->clear();
    else BuscarDomicilioCliente(ciudad, domicilio.toLongLong());
  });
}

void FrmSolicitud::BuscarCiudadCliente(qint64 ciudad) { MostrarPoblacion(ctx_, ciudad, ui_->TxtPobCli); }

void FrmSolicitud::BuscarDomicilioCliente(qint64 ciudad, qint64 domicilio) {
  MostrarCalle(ctx_, ciudad, domicilio, ui_->TxtDirCli);
}

void FrmSolicitud::Buscar(int indice) {
  Conexion& c = ctx_.empresa();
  // indice must be 0, 1 or 2, since it also picks the element of kLugarLista.
  const ConsultaLista q = ConsultaClientesRegistrados(c, ctx_.codigoEmpresa(), indice, ui_->TxtNomCli->text().trimmed());
  lista_->alternar(QStringLiteral("CmdBuscar(%1)").arg(indice), kLugarLista[indice], c, q.sql, q.valores);
}
