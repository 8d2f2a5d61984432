/*
 * Wires one button to each schema process and passes the clicked process to the executor with a
 * callback for the information panel. The button names come from the process list, so a process
 * becomes reachable when the form has a button of that name.
 */
#include "schema/frm_anadir_tablas11.h"

#include "common/contexto.h"
#include "common/ui/abridor_ventanas.h"
#include "common/ui/accesible/nombres_formulario.h"
#include "common/ui/progreso.h"
#include "schema/ejecutor_esquema.h"
#include "schema/procesos_esquema.h"
#include "ui_frm_anadir_tablas11.h"

#include <QLabel>
#include <QPushButton>
#include <QStyle>

namespace {
// The legacy layout is measured in twips; 15 twips to a pixel.
constexpr int pixeles(int twips) { return twips / 15; }
}  // namespace

FrmAnadirTablas11::FrmAnadirTablas11(Contexto& ctx, QWidget* padre)
    : QWidget(padre), ctx_(ctx), ui_(std::make_unique<Ui::FrmAnadirTablas11>()) {
  ui_->setupUi(this);
  NombresFormulario(this);
  ui_->cmdSalir->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
  connect(ui_->cmdSalir, &QPushButton::clicked, this, [this] { CerrarFormulario(this); });
  // The form holds the buttons; what each one runs comes from the list of processes.
  for (const esquema::Proceso& p : esquema::procesos()) {
    // A process without a matching button is skipped. The captured reference stays valid because
    // the list is static.
    if (auto* b = findChild<QPushButton*>(p.boton))
      connect(b, &QPushButton::clicked, this, [this, &p] { ejecutar(p); });
  }
}

// Defined here because unique_ptr needs the complete Ui type to delete it.
FrmAnadirTablas11::~FrmAnadirTablas11() = default;

void FrmAnadirTablas11::MostrarPanelInformacion() {
  // 4200 and 4080 twips give 280 and 272 pixels.
  ui_->PanelInformacion->move(pixeles(4200), pixeles(4080));
  ui_->PanelInformacion->show();
  ui_->PanelInformacion->raise();
  ui_->PanelInformacion->repaint();
  DejarPintar(true);
}

void FrmAnadirTablas11::ejecutar(const esquema::Proceso& proceso) {
  TrabajoEnCurso trabajo;
  esquema::ejecutarProceso(ctx_, proceso, [this](bool mostrar) {
    if (mostrar) MostrarPanelInformacion();
    else ui_->PanelInformacion->hide();
  });
}
