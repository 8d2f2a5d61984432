/*
 * Shows the incident notices of the web inbox and completes each with data from the published
 * customer records. The holder's name is looked up when a row is shown. The supply's street and
 * town follow the text of the customer box, so whatever changes that text refreshes them.
 */
#include "requests/frm_incidencias_web.h"

#include "common/contexto.h"
#include "common/control_errores.h"
#include "common/db/conexion.h"
#include "common/db/nombres_tablas.h"
#include "requests/fichas_lecturas.h"
#include "requests/fichas_solicitudes.h"
#include "ui_frm_incidencias_web.h"

FrmIncidenciasWeb::FrmIncidenciasWeb(Contexto& ctx, QWidget* padre)
    : VentanaFicha(ctx, declaracionIncidenciasWeb(), padre), ui_(std::make_unique<Ui::FormularioIncidenciasWeb>()) {
  ui_->setupUi(this);
  setObjectName(d_.ventana);
  setWindowTitle(d_.titulo);
  // Connected before preparar(), so a code put into the box from there on already triggers the
  // lookup.
  connect(ui_->TxtCodCli, &QLineEdit::textChanged, this, [this] { BuscarSuministro(); });
  preparar();
}

FrmIncidenciasWeb::~FrmIncidenciasWeb() = default;

void FrmIncidenciasWeb::alMostrar(const FilaFicha& fila) {
  if (fila.valor(QStringLiteral("NumeroCliente")).isNull()) {
    ui_->TxtNomCli->clear();
    return;
  }
  ControlErrores ce(ctx_.dialogos());
  ce.paso([&] {
    MostrarTitularCliente(ctx_.web(), nombres::DatosRegistrados, std::nullopt, ui_->TxtCodCli->text(), ui_->TxtNomCli);
  });
}

void FrmIncidenciasWeb::BuscarSuministro() {
  const QString t = ui_->TxtCodCli->text();
  // Both boxes are emptied first: an empty code, a text that is no number or a customer without a
  // row then leaves no address of the previous one.
  ui_->TxtDirCli->clear();
  ui_->TxtPobCli->clear();
  if (t.isEmpty()) return;
  ControlErrores ce(ctx_.dialogos());
  ce.paso([&] {
    bool ok = false;
    const qlonglong codigo = t.toLongLong(&ok);
    if (!ok) return;
    Conexion& c = ctx_.web();
    Consulta q = c.consulta(QStringLiteral("SELECT SuministroCiudad, SuministroCalle FROM %1 WHERE CodigoCliente = ?")
                                .arg(c.citar(nombres::DatosRegistrados)),
                            {codigo});
    // Only the first row counts, should several companies publish the same customer code.
    if (!q.siguiente()) return;
    ui_->TxtPobCli->setText(q.valor(0).isNull() ? QString() : q.valor(0).toString());
    ui_->TxtDirCli->setText(q.valor(1).isNull() ? QString() : q.valor(1).toString());
  });
}
