/*
 * Keeps the incident notices as records of the base window, with the holder name, street and town
 * of each notice's customer beside them. Street and town follow the code box through its
 * textChanged signal. The holder name is looked up when a row is shown or the box is left while
 * editing, or comes straight from the chosen list row. Clearing the window notes the current
 * moment, which the check before a save uses to put the seconds back into untouched hours.
 */
#include "requests/lecturas/frm_wi_incidencias.h"

#include "common/contexto.h"
#include "common/control_errores.h"
#include "common/db/conexion.h"
#include "common/db/nombres_tablas.h"
#include "common/fichas/fechas_ficha.h"
#include "common/ui/lista_busqueda.h"
#include "common/ui/guarda_salida.h"
#include "requests/lecturas/fichas_lecturas.h"
#include "requests/certificados/fichas_solicitudes.h"
#include "ui_frm_wi_incidencias.h"

#include <QFocusEvent>
#include <QStyle>
#include <QPlainTextEdit>
#include <QTableView>

namespace {
// Whole pixels at 15 twips each: 2400 gives 160 and 2040 gives 136, so the three places are (160,
// 136), (161, 136) and (162, 136).
constexpr int px(int twips) { return twips / 15; }
// The grid stands under the customer line, a little further along for each button.
const QPoint kLugarLista[] = {{px(2400), px(2040)}, {px(2400) + 1, px(2040)}, {px(2400) + 2, px(2040)}};
// Compared with QString::size, which counts UTF-16 units: 3000 pass and 3001 are refused.
constexpr int kLongitudDescripcion = 3000;

}  // namespace

FrmWIIncidencias::FrmWIIncidencias(Contexto& ctx, QWidget* padre)
    : VentanaFicha(ctx, declaracionIncidencias(), padre), ui_(std::make_unique<Ui::FormularioIncidencias>()) {
  ui_->setupUi(this);
  setObjectName(d_.ventana);
  setWindowTitle(d_.titulo);
  lista_ = new ListaBusqueda(ui_->TdbgridBuscar, ctx.dialogos());
  // The chosen row brings code and name, so no name lookup is needed. Setting a different code
  // fires textChanged, which fills street and town.
  connect(lista_, &ListaBusqueda::elegido, this, [this](const QString&, const QVariant& codigo, const QVariant& nombre) {
    ControlErrores ce(ctx_.dialogos());
    ce.paso([&] { ui_->TxtCodCli->setText(codigo.isNull() ? QString() : codigo.toString()); });
    ce.paso([&] { ui_->TxtNomCli->setText(nombre.isNull() ? QString() : nombre.toString()); });
    ce.paso([&] { enfocar(QStringLiteral("TxtFecha"), true); });
  });
  connect(ui_->CmdBuscar_0, &QAbstractButton::clicked, this, [this] { Buscar(0); });
  connect(ui_->CmdBuscar_1, &QAbstractButton::clicked, this, [this] { Buscar(1); });
  connect(ui_->CmdBuscar_2, &QAbstractButton::clicked, this, [this] { Buscar(2); });
  // The customer's street and town follow every change of the code, typed or shown.
  connect(ui_->TxtCodCli, &QLineEdit::textChanged, this, [this] { BuscarCliente(); });
  // The signal above serves street and town; the holder name waits for the FocusOut that
  // eventFilter watches for.
  ui_->TxtCodCli->installEventFilter(this);
  for (auto* b : {ui_->CmdBuscar_0, ui_->CmdBuscar_1, ui_->CmdBuscar_2})
    b->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
  preparar();
}

FrmWIIncidencias::~FrmWIIncidencias() = default;

bool FrmWIIncidencias::eventFilter(QObject* o, QEvent* ev) {
  if (o == ui_->TxtCodCli && ev->type() == QEvent::FocusOut) {
    if (SalidaDeCaja(ev) && enEdicion()) BuscarNombreTitular();
  }
  return VentanaFicha::eventFilter(o, ev);
}

void FrmWIIncidencias::alCambiarModo(bool) { lista_->ocultar(); }

// Kept whole, seconds included, because comprobarValores later compares the hour boxes with it.
void FrmWIIncidencias::alLimpiar() { propuesta_ = QDateTime::currentDateTime(); }

void FrmWIIncidencias::alMostrar(const FilaFicha& fila) {
  // Only the name needs clearing here, since street and town are handled by the code box's own
  // signal.
  if (fila.valor(QStringLiteral("NumeroCliente")).isNull()) {
    ui_->TxtNomCli->clear();
    return;
  }
  BuscarNombreTitular();
}

void FrmWIIncidencias::BuscarNombreTitular() {
  MostrarTitularRegistrado(ctx_, ui_->TxtCodCli->text(), ui_->TxtNomCli);
}

void FrmWIIncidencias::BuscarCliente() {
  const QString t = ui_->TxtCodCli->text();
  // Emptied before any test, so an empty code, one that is not a number or an unknown customer
  // leaves no address from the previous one. This runs at every change of the text: typing 123
  // looks up 1, then 12, then 123.
  ui_->TxtDirCli->clear();
  ui_->TxtPobCli->clear();
  if (t.isEmpty()) return;
  ControlErrores ce(ctx_.dialogos());
  ce.paso([&] {
    bool ok = false;
    const qlonglong codigo = t.toLongLong(&ok);
    if (!ok) return;
    const auto u = BuscarUbicacionAbonado(ctx_.empresa(), ctx_.codigoEmpresa(), codigo);
    if (!u) return;
    const qint64 ciudad = u->ciudad;
    const QVariant& domicilio = u->domicilio;
    BuscarCiudadCliente(ciudad);
    // A customer without a street code still shows the town.
    if (!domicilio.isNull()) BuscarDomicilioCliente(ciudad, domicilio.toLongLong());
  });
}

void FrmWIIncidencias::BuscarCiudadCliente(qint64 ciudad) { MostrarPoblacion(ctx_, ciudad, ui_->TxtPobCli); }

void FrmWIIncidencias::BuscarDomicilioCliente(qint64 ciudad, qint64 domicilio) {
  MostrarCalle(ctx_, ciudad, domicilio, ui_->TxtDirCli);
}

// The index must be 0, 1 or 2, as it picks the place from kLugarLista; the three buttons pass just
// those. The name typed so far goes to the query without outer blanks.
void FrmWIIncidencias::Buscar(int indice) {
  Conexion& c = ctx_.empresa();
  const ConsultaLista q = ConsultaClientesRegistrados(c, ctx_.codigoEmpresa(), indice, ui_->TxtNomCli->text().trimmed());
  lista_->alternar(QStringLiteral("CmdBuscar(%1)").arg(indice), kLugarLista[indice], c, q.sql, q.valores);
}

bool FrmWIIncidencias::comprobarValores(QVariantMap& valores) {
  // The texts come trimmed (the declaration's rule); a description the save keeps is not judged.
  if (!conservada(QStringLiteral("Descripcion")) &&
      valores.value(QStringLiteral("Descripcion")).toString().size() > kLongitudDescripcion) {
    mensaje(QStringLiteral("La descripción no puede tener más de %1 caracteres").arg(kLongitudDescripcion));
    enfocar(QStringLiteral("TxtDes"), false);
    return false;
  }
  // Only for a new notice, so correcting an old one does not stamp it again. Begun at 10:15:42, a
  // box still reading 10:15 is stored as 10:15:42, while one changed to 10:20 is left as it was
  // read. Each of the two hours is judged by itself.
  if (enAlta()) {
    // A proposed hour left as it was keeps its seconds, so two notices begun in one minute differ.
    for (const auto& [caja, columna] : {std::pair{"TxtHora", "HoraIncidencia"}, std::pair{"TxtHoraR", "HoraRegistro"}})
      if (propuesta_.isValid() && texto(QLatin1String(caja)) == fichas::TextoHora(propuesta_.time()))
        valores.insert(QLatin1String(columna), fichas::HoraComoFechaHora(propuesta_.time()));
  }
  return true;
}
