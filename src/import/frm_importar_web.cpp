#include "import/frm_importar_web.h"

#include "common/contexto.h"
#include "common/dialogos.h"
#include "common/ui/abridor_ventanas.h"
#include "common/ui/accesible/nombres_formulario.h"
#include "common/ui/panel_progreso.h"
#include "common/ui/trabajo_en_hilo.h"
#include "ui_frm_importar_web.h"

#include <QButtonGroup>

FrmImportarWeb::FrmImportarWeb(Contexto& ctx, QWidget* padre)
    : QWidget(padre), ctx_(ctx), ui_(std::make_unique<Ui::FrmImportarWeb>()) {
  ui_->setupUi(this);
  NombresFormulario(this);
  QPalette gris = palette();
  gris.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
  setPalette(gris);
  setAutoFillBackground(true);
  // The pictures of the top bar come with the shared look (the registry), one per action.

  // Two groups of their own: the option buttons share one panel with the password sub-options.
  auto* importaciones = new QButtonGroup(this);
  for (QRadioButton* o : {ui_->optAltas, ui_->optSolicitud, ui_->OptCambios, ui_->optLecturas, ui_->optAvisos,
                          ui_->optSoli, ui_->OptContrasenas, ui_->OptContrasenasMP, ui_->optToda})
    importaciones->addButton(o);
  auto* fuente = new QButtonGroup(this);
  fuente->addButton(ui_->OptSolo);
  fuente->addButton(ui_->OptTodas);

  // The opening state.
  ui_->optSolicitud->setVisible(false);
  ui_->optToda->setChecked(true);
  ui_->OptSolo->setChecked(true);
  ui_->PanelContra->setEnabled(false);

  connect(ui_->optToda, &QRadioButton::clicked, this, [this] {
    ui_->OptSolo->setChecked(true);
    ui_->PanelContra->setEnabled(false);
  });
  connect(ui_->OptContrasenas, &QRadioButton::clicked, this, [this] { ui_->PanelContra->setEnabled(true); });
  connect(ui_->CmdOk, &QPushButton::clicked, this, &FrmImportarWeb::aceptar);
  connect(ui_->cmdSalir, &QToolButton::clicked, this, [this] { CerrarFormulario(this); });
  connect(ui_->CmdCancel, &QPushButton::clicked, this, [this] { CerrarFormulario(this); });
}

FrmImportarWeb::~FrmImportarWeb() = default;

PanelProgreso* FrmImportarWeb::panel() const { return ui_->Panelcreando; }

OpcionesImportacion FrmImportarWeb::opciones() const {
  const bool todas = ui_->optToda->isChecked();
  OpcionesImportacion o;
  o.altas = todas || ui_->optAltas->isChecked();
  o.solicitudSuministro = todas || ui_->optSolicitud->isChecked();
  o.cambios = todas || ui_->OptCambios->isChecked();
  o.lecturas = todas || ui_->optLecturas->isChecked();
  o.incidencias = todas || ui_->optAvisos->isChecked();
  o.solicitudes = todas || ui_->optSoli->isChecked();
  o.contrasenas = todas || ui_->OptContrasenas->isChecked();
  o.multipuntos = todas || ui_->OptContrasenasMP->isChecked();
  o.soloCambiosContrasenas = !ui_->OptTodas->isChecked();
  return o;
}

void FrmImportarWeb::aceptar() {
  TrabajoEnCurso trabajo;
  Dialogos& d = ctx_.dialogos();
  if (!d.preguntaDestructiva(QStringLiteral("¿Desea comenzar el Proceso de Importación?"))) return;
  d.cursorEspera(true);
  const auto op = opciones();
  const bool hecha = TrabajarAparte(ctx_, *ui_->Panelcreando,
                                    [&](Contexto& c, Progreso& p) { resultados_ = EjecutarImportaciones(c, op, p); });
  d.cursorEspera(false);
  // A run that never began has said so already; its closing line would tell an earlier run's.
  if (hecha) d.mensaje(MensajeFinalImportacion(resultados_));
  ui_->Panelcreando->terminar();
}
