#include "import/frm_actu_auto_web.h"

#include "common/clientes_activos.h"
#include "common/contexto.h"
#include "common/control_errores.h"
#include "common/db/conexion.h"
#include "common/db/nombres_tablas.h"
#include "common/dialogos.h"
#include "common/ui/abridor_ventanas.h"
#include "common/ui/cadena_intro.h"
#include "common/ui/lista_busqueda.h"
#include "common/ui/accesible/nombres_formulario.h"
#include "common/ui/guarda_salida.h"
#include "import/autorizaciones_web.h"
#include "ui_frm_actu_auto_web.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QStyle>
#include <QTimer>

FrmActuAutoWeb::FrmActuAutoWeb(Contexto& ctx, QWidget* padre)
    : QWidget(padre), ctx_(ctx), ui_(std::make_unique<Ui::FrmActuAutoWeb>()) {
  ui_->setupUi(this);
  NombresFormulario(this);
  ui_->CmdGrabar->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
  ui_->cmdImprimir->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
  ui_->cmdSalir->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
  ui_->BtnImprimir->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
  ui_->BtnCancelar->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
  // Leaving the code box for the save button runs the customer look-up first.
  ui_->CmdGrabar->setFocusPolicy(Qt::StrongFocus);
  QPalette cian = ui_->TxtDirCli->palette();
  cian.setColor(QPalette::Base, QColor(0xC0, 0xFF, 0xFF));
  ui_->TxtDirCli->setPalette(cian);
  ui_->TxtPobCli->setPalette(cian);
  ui_->TdbgridBuscar->hide();
  ui_->PanelImprimir->hide();
  ui_->OptCon->setChecked(true);
  ui_->ComboAuto->setCurrentIndex(-1);
  ui_->ComboAuto1->setCurrentIndex(-1);

  CadenaIntro(this, {{QStringLiteral("TxtCodCli"), QStringLiteral("ComboAuto"), {}, true, true}});
  ui_->TxtCodCli->installEventFilter(this);
  ui_->ComboAuto->installEventFilter(this);
  ui_->ComboAuto1->installEventFilter(this);

  connect(ui_->CmdGrabar, &QToolButton::clicked, this, &FrmActuAutoWeb::grabar);
  connect(ui_->CmdOk, &QPushButton::clicked, this, &FrmActuAutoWeb::aceptarTodos);
  connect(ui_->cmdImprimir, &QToolButton::clicked, this, &FrmActuAutoWeb::abrirImpresion);
  imprimirLista = [this](bool autorizados) { ImprimirActuAutoWeb(ctx_, autorizados, this); };
  connect(ui_->BtnImprimir, &QToolButton::clicked, this, [this] {
    if (imprimirLista) imprimirLista(ui_->OptCon->isChecked());
  });
  connect(ui_->BtnCancelar, &QToolButton::clicked, ui_->PanelImprimir, &QWidget::hide);
  connect(ui_->cmdSalir, &QToolButton::clicked, this, [this] { CerrarFormulario(this); });
  lista_ = new ListaBusqueda(ui_->TdbgridBuscar, ctx_.dialogos());
  // A pick writes code and name, then completes the customer as leaving the code box does.
  connect(lista_, &ListaBusqueda::elegido, this, [this](const QString&, const QVariant& codigo, const QVariant& nombre) {
    ui_->TxtCodCli->setText(codigo.toString());
    ui_->TxtNomCli->setText(nombre.toString());
    buscarCliente();
  });
  const QList<QToolButton*> buscar{ui_->CmdBuscar_0, ui_->CmdBuscar_1, ui_->CmdBuscar_2};
  for (int i = 0; i < buscar.size(); ++i) connect(buscar[i], &QToolButton::clicked, this, [this, i] { Buscar(i); });
}

FrmActuAutoWeb::~FrmActuAutoWeb() = default;

void FrmActuAutoWeb::Buscar(int indice) {
  // Each button has its own place (2040 twips down; 2400, 2410 and 2420 across), so a click on
  // another button of the field moves and reloads the list.
  const QPoint lugar(160 + indice, 136);
  Conexion& c = ctx_.empresa();
  QString sql = QStringLiteral("SELECT CodAbonado, NombreAbonado FROM %1 WHERE Empresa = ? AND %2")
                    .arg(c.citar(nombres::Abonados), clientes_activos::condicionEstricta(c, {}));
  QVariantList valores{ctx_.codigoEmpresa()};
  const QString nombre = ui_->TxtNomCli->text().trimmed();
  if (indice == 0) {
    sql += QStringLiteral(" ORDER BY CodAbonado");
  } else {
    // The typed name is a value: "%" and "_" stay wildcards of the containing search, a quote is a quote.
    if (!nombre.isEmpty()) {
      sql += indice == 1 ? QStringLiteral(" AND NombreAbonado LIKE ?") : QStringLiteral(" AND NombreAbonado >= ?");
      valores << (indice == 1 ? QStringLiteral("%") + nombre + QStringLiteral("%") : nombre);
    }
    sql += QStringLiteral(" ORDER BY NombreAbonado");
  }
  lista_->alternar(QStringLiteral("CmdBuscar(%1)").arg(indice), lugar, c, sql, valores);
}

bool FrmActuAutoWeb::eventFilter(QObject* objeto, QEvent* evento) {
  if (objeto == ui_->TxtCodCli && evento->type() == QEvent::FocusOut) {
    // Only a move to another control of the window, as a lost focus was.
    if (SalidaDeCaja(evento)) buscarCliente();
  }
  if ((objeto == ui_->ComboAuto || objeto == ui_->ComboAuto1) && evento->type() == QEvent::KeyPress) {
    auto* combo = static_cast<QComboBox*>(objeto);
    const auto* k = static_cast<QKeyEvent*>(evento);
    // Tab and Shift+Tab leave the combo as from any other control.
    if (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) return QWidget::eventFilter(objeto, evento);
    const QString t = k->text().toUpper();
    if (t == QLatin1String("S")) combo->setCurrentIndex(0);
    else if (t == QLatin1String("N")) combo->setCurrentIndex(1);
    else if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) ui_->CmdGrabar->setFocus(Qt::TabFocusReason);
    return true;  // nothing can be typed into the combos
  }
  return QWidget::eventFilter(objeto, evento);
}

void FrmActuAutoWeb::buscarCliente() {
  const QString texto = ui_->TxtCodCli->text().trimmed();
  auto vaciar = [this] {
    ui_->TxtNomCli->clear();
    ui_->TxtDirCli->clear();
    ui_->TxtPobCli->clear();
  };
  mostrado_.reset();
  if (texto.isEmpty()) {
    vaciar();
    return;
  }
  // A failed query leaves the boxes and the consent as they were: it never shows "SI".
  ControlErrores ce(ctx_.dialogos());
  ce.paso([&] {
    bool numero = false;
    const qint64 codigo = texto.toLongLong(&numero);
    const auto cliente = numero ? BuscarClienteAutorizacion(ctx_, codigo) : std::nullopt;
    if (!cliente) {
      ui_->TxtCodCli->clear();
      vaciar();
      QTimer::singleShot(0, ui_->TxtCodCli, [caja = ui_->TxtCodCli] { caja->setFocus(Qt::OtherFocusReason); });
      return;
    }
    ui_->TxtNomCli->setText(cliente->nombre);
    ui_->TxtDirCli->setText(cliente->calle);
    ui_->TxtPobCli->setText(cliente->poblacion);
    ui_->ComboAuto->setCurrentIndex(cliente->autorizado ? 0 : 1);
    mostrado_ = cliente;
  });
}

void FrmActuAutoWeb::grabar() {
  Dialogos& d = ctx_.dialogos();
  bool numero = false;
  const qint64 codigo = ui_->TxtCodCli->text().trimmed().toLongLong(&numero);
  if (!numero) {
    d.mensaje(QStringLiteral("Debe seleccionar un Cliente"));
    ui_->TxtCodCli->setFocus();
    return;
  }
  if (ui_->ComboAuto->currentIndex() < 0) {
    d.mensaje(QStringLiteral("Debe seleccionar Autorización"));
    ui_->ComboAuto->setFocus();
    return;
  }
  // The save acts on the customer shown: a code typed and not looked up yet is no customer.
  if (!mostrado_ || mostrado_->codigo != codigo) {
    d.mensaje(QStringLiteral("Debe seleccionar un Cliente"));
    ui_->TxtCodCli->setFocus();
    return;
  }
  if (!d.preguntaDestructiva(QStringLiteral("¿Desea modificar el Campo Autorización del Cliente seleccionado en la Web y en Tarvino?")))
    return;
  switch (GrabarAutorizacionCliente(ctx_, *mostrado_, ui_->ComboAuto->currentIndex() == 0)) {
    case ResultadoAutorizacion::Modificada: d.mensaje(QStringLiteral("Datos Modificados")); break;
    case ResultadoAutorizacion::Cambiado:
      d.mensaje(QStringLiteral("No se ha modificado nada: el cliente %1 ha cambiado desde que se mostró (otro usuario o la "
                               "recepción de la Web lo ha grabado). Se muestran sus datos tal como están ahora.")
                    .arg(codigo));
      buscarCliente();
      break;
    case ResultadoAutorizacion::ConErrores: break;
  }
}

void FrmActuAutoWeb::aceptarTodos() {
  Dialogos& d = ctx_.dialogos();
  if (!ui_->ChkWeb->isChecked() && !ui_->ChkNet->isChecked()) {
    d.mensaje(QStringLiteral("Debe seleccionar Clientes Web y/o Clientes Tarvino.NET"));
    return;
  }
  if (ui_->ComboAuto1->currentIndex() < 0) {
    d.mensaje(QStringLiteral("Debe seleccionar Autorización"));
    ui_->ComboAuto1->setFocus();
    return;
  }
  if (!d.preguntaDestructiva(QStringLiteral("¿Desea modificar el Campo Autorización de todos los clientes?"))) return;
  if (GrabarAutorizacionTodos(ctx_, ui_->ComboAuto1->currentIndex() == 0, ui_->ChkWeb->isChecked(), ui_->ChkNet->isChecked()))
    d.mensaje(QStringLiteral("Datos Modificados"));
}

void FrmActuAutoWeb::abrirImpresion() {
  ui_->PanelImprimir->move(224, 192);
  ui_->OptCon->setChecked(true);
  ui_->PanelImprimir->show();
  ui_->PanelImprimir->raise();
}
