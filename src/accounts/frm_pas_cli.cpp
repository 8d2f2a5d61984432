/*
 * Runs the two windows that generate web passwords in bulk, one for customers and one for
 * multi-point tax numbers. Both take the same path: a confirmation, the options read from the
 * check boxes, the generation handed to TrabajarAparte with a progress panel, and a closing
 * message through informarFin. The job fills a local result from inside the lambda, and the window
 * looks at it only when TrabajarAparte reports the run as done.
 */
#include "accounts/frm_pas_cli.h"

#include "accounts/contrasenas_clientes.h"
#include "common/contexto.h"
#include "common/dialogos.h"
#include "common/ui/panel_progreso.h"
#include "common/ui/ventana_tarea.h"
#include "common/ui/progreso.h"
#include "common/ui/trabajo_en_hilo.h"
#include "ui_frm_contra_multi.h"
#include "ui_frm_pas_cli.h"

#include <QStyle>
#include <QProgressBar>

namespace {
QString u(const char* s) { return QString::fromUtf8(s); }

// The end of a run: the closing message only after a clean one, otherwise what failed.
void informarFin(Dialogos& d, const ResultadoContrasenas& r, bool soloNuevas, const QString& fin, const QString& titulo,
                 const QString& queFalla) {
  // The missing log table is told on its own and first, so the outcome of the run is the last
  // message the user reads.
  if (r.sinLog) d.mensaje(u("No existe la tabla logsistema: el proceso no ha quedado registrado en el log del sistema."), titulo);
  d.mensaje(MensajeFinalContrasenas(r, soloNuevas, fin, queFalla), titulo);
}
}  // namespace

FrmPasCli::FrmPasCli(Contexto& ctx, QWidget* padre) : QWidget(padre), ctx_(ctx), ui_(std::make_unique<Ui::FrmPasCli>()) {
  ui_->setupUi(this);
  PrepararVentanaTarea(this, {u("CmdSalir"), u("CmdCancel")}, {u("SSCommand3(0)"), u("SSCommand4(0)")});
  ui_->Chk1->setChecked(true);
  ui_->Panelcreando->hide();
  connect(ui_->CmdOk, &QPushButton::clicked, this, &FrmPasCli::aceptar);
}

// Defined here, where the Ui class is complete: the header only forward-declares it, and
// unique_ptr cannot delete an incomplete type.
FrmPasCli::~FrmPasCli() = default;
PanelProgreso* FrmPasCli::panel() const { return ui_->Panelcreando; }

void FrmPasCli::aceptar() {
  Dialogos& d = ctx_.dialogos();
  if (!d.preguntaDestructiva(u("¿Está seguro que desea generar las Contraseñas de Clientes?"))) return;
  // Read before the job starts, so the lambda works on a plain bool and does not query the check
  // box.
  const bool soloNuevas = ui_->Chk1->isChecked();
  ui_->Panelcreando->raise();
  // Declared outside the block because the closing message needs them after `trabajo` has ended.
  ResultadoContrasenas r;
  bool hecha = false;
  {
    TrabajoEnCurso trabajo;
    // Only the company's tables are written: a silent web office does not stop it.
    hecha = TrabajarAparte(ctx_, *ui_->Panelcreando,
                           [&](Contexto& c, Progreso& p) { r = GenerarContrasenasClientes(c, soloNuevas, p, azar); });
  }
  // Without a finished run r may hold nothing useful, so no result is announced; the panel is
  // hidden either way.
  if (hecha)
    informarFin(d, r, soloNuevas, u("Datos Creados"), {},
                u("No se ha podido crear la contraseña de estos clientes: %1\nLos demás clientes tienen la suya."));
  ui_->Panelcreando->hide();
}

FrmContraMulti::FrmContraMulti(Contexto& ctx, QWidget* padre)
    : QWidget(padre), ctx_(ctx), ui_(std::make_unique<Ui::FrmContraMulti>()) {
  ui_->setupUi(this);
  PrepararVentanaTarea(this, {u("CmdSalir")}, {u("cmdAyudaGeneral"), u("cmdAyudaCampos")});
  ui_->CmdGrabar->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
  ui_->PanelInformacion->barra()->setObjectName(u("Pr1"));
  ui_->PanelInformacion->hide();
  connect(ui_->CmdGrabar, &QToolButton::clicked, this, &FrmContraMulti::grabar);
}

FrmContraMulti::~FrmContraMulti() = default;
PanelProgreso* FrmContraMulti::panel() const { return ui_->PanelInformacion; }

void FrmContraMulti::grabar() {
  Dialogos& d = ctx_.dialogos();
  if (!d.preguntaDestructiva(u("¿Desea comenzar el Proceso?"))) return;
  const bool soloNuevas = ui_->Chk1->isChecked();
  ui_->PanelInformacion->raise();
  const bool nifFactu = ui_->ChkNifFactu->isChecked();
  ResultadoContrasenas r;
  bool hecha = false;
  {
    TrabajoEnCurso trabajo;
    // The generation uses the context it is handed, not ctx_, and the window's own azar, so a
    // source set there before the run is the one used.
    hecha = TrabajarAparte(ctx_, *ui_->PanelInformacion, [&](Contexto& c, Progreso& p) {
      r = GenerarContrasenasMultipuntos(c, soloNuevas, nifFactu, p, azar);
    });
  }
  if (hecha)
    informarFin(d, r, soloNuevas, u("Proceso Terminado"), {},
                u("No se ha podido crear la contraseña de estos CIF: %1\nLos demás tienen la suya."));
  ui_->PanelInformacion->hide();
}
