/*
 * Builds the window that starts the web export and turns its controls into one options object. The
 * constructor creates the controls from two small tables, using enum values as button ids, so the
 * checked button converts straight back to an option. Choosing a family goes through
 * alElegirFamilia(), which decides whether the contract checkbox applies. Ok goes through
 * aceptar(), which reads the controls, runs the export with the progress panel and may return the
 * focus to the year.
 */
#include "export/frm_exportar_web.h"

#include "common/contexto.h"
#include "common/control_errores.h"
#include "common/ui/abridor_ventanas.h"
#include "common/ui/cadena_intro.h"
#include "common/ui/panel_progreso.h"
#include "export/exportacion_general.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDate>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// One radio button: object name, visible text and the export option it selects.
struct Familia {
  const char* nombre;
  const char* texto;
  OpcionExportacion opcion;
};
// In the order they stand in the column; the two PDF options are never shown.
const Familia familias[] = {
    {"OptContratos", "Contratos Información", OpcionExportacion::Contratos},
    {"OptFacturas", "Facturas Información", OpcionExportacion::Facturas},
    {"OptHistorico", "Histórico Consumos e Importes", OpcionExportacion::Historico},
    {"OptMultipuntos", "Contraseñas Multipuntos", OpcionExportacion::Multipuntos},
    {"OptTarCom", "Tarifas Comercializadora", OpcionExportacion::TarifasComercializadora},
    {"OptComisiones", "Comisiones", OpcionExportacion::Comisiones},
    {"OptCurvas", "Curvas de Carga Reales", OpcionExportacion::CurvasReales},
    {"OptCurvasF", "Curvas de Carga Perfiladas", OpcionExportacion::CurvasPerfiladas},
    {"OptTodas", "Todas", OpcionExportacion::Todas},
    {"OptContratosPDF", "Contratos PDF", OpcionExportacion::ContratosPDF},
    {"OptFacturasPDF", "Facturas PDF", OpcionExportacion::FacturasPDF},
};

// The tables hold accented text as UTF-8 bytes, so it must be decoded as UTF-8 to show correctly.
QString u8(const char* s) { return QString::fromUtf8(s); }
}  // namespace

FrmExportarWeb::FrmExportarWeb(Contexto& ctx, QWidget* padre) : QWidget(padre), ctx_(ctx) {
  setObjectName(QStringLiteral("FrmExportarWeb"));
  setWindowTitle(QStringLiteral("Actualizar Web"));
  QFont letra(QStringLiteral("Arial"), 9);
  letra.setBold(true);
  setFont(letra);

  // Each widget has the window or the filter box as its parent, and each inner layout is added to
  // an outer one, so Qt deletes them all with the window.
  auto* capa = new QVBoxLayout(this);
  auto* barraHerramientas = new QHBoxLayout;
  auto* salir = new QToolButton(this);
  salir->setObjectName(QStringLiteral("CmdSalir"));
  salir->setToolTip(QStringLiteral("Salir al menu principal. "));
  salir->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
  barraHerramientas->addWidget(salir);
  for (const char* nombre : {"SSCommand3", "SSCommand4"}) {
    auto* ayuda = new QToolButton(this);
    ayuda->setObjectName(u8(nombre));
    ayuda->setIcon(style()->standardIcon(QStyle::SP_DialogHelpButton));
    ayuda->setToolTip(u8(nombre) == QLatin1String("SSCommand3") ? QStringLiteral("Ayuda General de la Aplicación")
                                                                 : QStringLiteral("Ayuda específica del elemento enfocado"));
    barraHerramientas->addWidget(ayuda);
  }
  barraHerramientas->addStretch();
  capa->addLayout(barraHerramientas);

  auto* rotulo = new QLabel(QStringLiteral("Este proceso obtiene datos de Tarvino Comercializadora y genera el contenido "
                                           "total de la información de las tablas existentes en el SERVIDOR DE INTERNET"),
                            this);
  rotulo->setObjectName(QStringLiteral("Label2"));
  rotulo->setWordWrap(true);
  capa->addWidget(rotulo);

  auto* cuerpo = new QHBoxLayout;
  auto* columna = new QVBoxLayout;
  // Families and invoice filters are kept in separate groups, so choosing a filter does not clear
  // the chosen family.
  familias_ = new QButtonGroup(this);
  familias_->setExclusive(true);
  for (const Familia& f : familias) {
    auto* o = new QRadioButton(u8(f.texto), this);
    o->setObjectName(u8(f.nombre));
    // The id is the option's own value, which alElegirFamilia() and aceptar() cast back. Qt treats
    // -1 as a request for an automatic id, so no option may have that value.
    familias_->addButton(o, int(f.opcion));
    columna->addWidget(o);
    // Hidden buttons still belong to the group and keep their ids.
    if (f.opcion == OpcionExportacion::ContratosPDF || f.opcion == OpcionExportacion::FacturasPDF) o->hide();
    // clicked comes from a user's click and not from setChecked(), so checking a button in code
    // does not update the contract checkbox.
    connect(o, &QRadioButton::clicked, this, [this, o] { alElegirFamilia(o); });
  }
  columna->addStretch();
  cuerpo->addLayout(columna);

  auto* derecha = new QVBoxLayout;
  chkContrato_ = new QCheckBox(QStringLiteral("Traspasar solo en situación \"Contrato\""), this);
  chkContrato_->setObjectName(QStringLiteral("ChkContrato"));
  // Stays disabled until a family that includes contracts is chosen; no family is checked at the
  // start.
  chkContrato_->setEnabled(false);
  derecha->addWidget(chkContrato_);
  auto* abajo = new QHBoxLayout;
  auto* cajaFiltro = new QGroupBox(this);
  auto* capaFiltro = new QVBoxLayout(cajaFiltro);
  filtro_ = new QButtonGroup(this);
  const struct {
    const char* nombre;
    const char* texto;
    FiltroFacturas filtro;
  } filtros[] = {{"OptTodasFactu", "Todas", FiltroFacturas::Todas},
                 {"OptCartera", "Subidas a Cartera", FiltroFacturas::Cartera},
                 {"OptPdf", "Generadas en pdf", FiltroFacturas::Pdf}};
  for (const auto& f : filtros) {
    auto* o = new QRadioButton(u8(f.texto), cajaFiltro);
    o->setObjectName(u8(f.nombre));
    filtro_->addButton(o, int(f.filtro));
    capaFiltro->addWidget(o);
  }
  // Gives the group a checked button from the start, so aceptar() normally finds a filter.
  filtro_->button(int(FiltroFacturas::Todas))->setChecked(true);
  abajo->addWidget(cajaFiltro);
  auto* etiquetaAnio = new QLabel(QStringLiteral("Año"), this);
  txtAnio_ = new QLineEdit(QString::number(QDate::currentDate().year()), this);
  // The CadenaIntro call below refers to this field and to the Ok button by their object names, so
  // a rename has to be made in both places.
  txtAnio_->setObjectName(QStringLiteral("TxtAño"));
  txtAnio_->setAlignment(Qt::AlignRight);
  abajo->addWidget(etiquetaAnio);
  abajo->addWidget(txtAnio_);
  derecha->addLayout(abajo);
  derecha->addStretch();
  cuerpo->addLayout(derecha);
  capa->addLayout(cuerpo);

  auto* botones = new QHBoxLayout;
  auto* ok = new QPushButton(QStringLiteral("Ok"), this);
  ok->setObjectName(QStringLiteral("CmdOk"));
  auto* cancelar = new QPushButton(QStringLiteral("X"), this);
  cancelar->setObjectName(QStringLiteral("CmdCancel"));
  botones->addStretch();
  botones->addWidget(ok);
  botones->addWidget(cancelar);
  capa->addLayout(botones);

  // Floats over the window, as the panel of the legacy window did.
  panel_ = new PanelProgreso(this);
  // The panel is in no layout, so its position is set by hand and does not follow a resize. Being
  // created last, it is stacked above the other controls.
  panel_->move(312, 232);

  CadenaIntro(this, {{QStringLiteral("TxtAño"), QStringLiteral("CmdOk"), {}, true, true}});
  connect(ok, &QPushButton::clicked, this, &FrmExportarWeb::aceptar);
  connect(cancelar, &QPushButton::clicked, this, [this] { CerrarFormulario(this); });
  connect(salir, &QToolButton::clicked, this, [this] { CerrarFormulario(this); });
}

// Contratos and Todas enable the contract checkbox, the five families listed together disable and
// clear it, and the remaining options leave it as it was.
void FrmExportarWeb::alElegirFamilia(QRadioButton* opcion) {
  const auto o = OpcionExportacion(familias_->id(opcion));
  switch (o) {
    case OpcionExportacion::Contratos:
      if (opcion->isChecked()) chkContrato_->setEnabled(true);
      break;
    case OpcionExportacion::Todas:
      chkContrato_->setEnabled(true);
      break;
    case OpcionExportacion::Facturas: case OpcionExportacion::Historico: case OpcionExportacion::Multipuntos:
    case OpcionExportacion::TarifasComercializadora: case OpcionExportacion::Comisiones:
      chkContrato_->setEnabled(false);
      // Disabling alone would not be enough: aceptar() reads the tick whether or not the box is
      // enabled, so an earlier one would still reach the export.
      chkContrato_->setChecked(false);
      break;
    default:
      break;
  }
}

void FrmExportarWeb::aceptar() {
  OpcionesExportacionGeneral op;
  const int elegida = familias_->checkedId();
  // checkedId() is -1 when no family is chosen, which becomes Ninguna instead of a cast to a value
  // with no option.
  op.opcion = elegida < 0 ? OpcionExportacion::Ninguna : OpcionExportacion(elegida);
  op.soloContrato = chkContrato_->isChecked();
  // The year goes as typed, without being converted or checked here.
  op.textoAnio = txtAnio_->text();
  // If no filter were checked, -1 would be raised to 0 before the cast.
  op.filtro = FiltroFacturas(std::max(0, filtro_->checkedId()));
  const ResultadoExportacion r = ExportacionGeneral(ctx_, op, *panel_);
  // The window stays open after the export, and the focus moves to the year only when the result
  // asks for it.
  if (r.focoAnio) txtAnio_->setFocus();
}
