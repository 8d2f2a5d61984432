/*
 * Completes two record windows for customer suggestions with the data that takes a further
 * look-up: the customer's name, street and town, and the suggestion type. The base window calls
 * the hooks, and the hooks write the boxes. The address hangs on the text of the customer number
 * box, so showing a record, typing and picking from the list all reach it through the same signal.
 * The name is looked up separately, on display and, in the editable window, when the number box is
 * left. That window shows names from the company's data but takes them from the web data while
 * editing; the viewer uses the web data throughout.
 */
#include "requests/sugerencias_noticias/frm_sugerencias.h"

#include "common/contexto.h"
#include "common/control_errores.h"
#include "common/db/conexion.h"
#include "common/db/nombres_tablas.h"
#include "common/ui/filtro_teclas.h"
#include "common/ui/lista_busqueda.h"
#include "common/ui/tecla_si_no.h"
#include "common/ui/guarda_salida.h"
#include "requests/certificados/fichas_solicitudes.h"
#include "requests/sugerencias_noticias/fichas_sugerencias.h"
#include "ui_frm_sugerencias_web.h"
#include "ui_frm_wi_sugerencias.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QTableView>

namespace {
// Integer division at 15 twips per pixel: 2400 gives 160 and 2040 gives 136. The button offset is
// added after the conversion, because ten twips would divide down to 0.
constexpr int px(int twips) { return twips / 15; }
// The list stands at Top 2040, Left 2400 plus ten twips per button.
QPoint lugarLista(int indice) { return {px(2400) + indice, px(2040)}; }
}  // namespace

// Both boxes are emptied before anything else, so that each early return leaves them blank instead
// of showing the previous customer's address.
void MostrarDomicilioAbonado(Contexto& ctx, const QString& codigo, QLineEdit* calle, QLineEdit* poblacion) {
  calle->clear();
  poblacion->clear();
  bool ok = false;
  // Empty text and text such as "12a" fail here. A half-typed number does not: typing 123 looks up
  // 1, 12 and 123 in turn.
  const qlonglong numero = codigo.toLongLong(&ok);
  if (!ok) return;
  Conexion& c = ctx.empresa();
  const auto u = BuscarUbicacionAbonado(c, ctx.codigoEmpresa(), numero);
  if (!u) return;
  const qint64 ciudad = u->ciudad;
  const QVariant& domicilio = u->domicilio;
  const QVariant pob = NombrePoblacion(c, ctx.codigoEmpresa(), ciudad);
  // The town is written before the street is examined, so a customer with no street code still
  // shows a town.
  poblacion->setText(pob.isNull() ? QString() : pob.toString());
  poblacion->setCursorPosition(0);
  if (domicilio.isNull()) return;
  // The street code is looked up together with the town code.
  const QVariant dir = NombreCalle(c, ctx.codigoEmpresa(), ciudad, domicilio.toLongLong());
  calle->setText(dir.isNull() ? QString() : dir.toString());
  calle->setCursorPosition(0);
}

// ---- FrmWISugerencias ----

FrmWISugerencias::FrmWISugerencias(Contexto& ctx, QWidget* padre)
    : VentanaFicha(ctx, declaracionSugerencias(), padre), ui_(std::make_unique<Ui::FormularioSugerencias>()) {
  ui_->setupUi(this);
  setObjectName(d_.ventana);
  lista_ = new ListaBusqueda(ui_->TdbgridBuscar, ctx.dialogos());
  // Writing the number fires textChanged, which brings the address; the name comes from the picked
  // row and needs no query.
  connect(lista_, &ListaBusqueda::elegido, this, [this](const QString&, const QVariant& codigo, const QVariant& nombre) {
    ControlErrores ce(ctx_.dialogos());
    ce.paso([&] { ui_->TxtCodCli->setText(codigo.isNull() ? QString() : codigo.toString()); });
    ce.paso([&] { ui_->TxtNomCli->setText(nombre.isNull() ? QString() : nombre.toString()); });
    ce.paso([&] { ui_->ComboTipo->setFocus(Qt::OtherFocusReason); });
  });
  connect(ui_->CmdBuscar_0, &QAbstractButton::clicked, this, [this] { Buscar(0); });
  connect(ui_->CmdBuscar_1, &QAbstractButton::clicked, this, [this] { Buscar(1); });
  connect(ui_->CmdBuscar_2, &QAbstractButton::clicked, this, [this] { Buscar(2); });
  for (auto* b : {ui_->CmdBuscar_0, ui_->CmdBuscar_1, ui_->CmdBuscar_2})
    b->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
  // The street and town follow every change of the customer number, typed or shown.
  connect(ui_->TxtCodCli, &QLineEdit::textChanged, this, [this] { BuscarCliente(); });
  // The filter watches the number box for being left and the time box for Enter.
  ui_->TxtCodCli->installEventFilter(this);
  ui_->TxtHoraR->installEventFilter(this);
  ReglaTeclaSiNo regla;
  regla.destinoIntro = QStringLiteral("TxtTema");
  const char letras[] = {'P', 'C', 'S', 'R'};
  // Each letter is paired with its position: P 0, C 1, S 2, R 3.
  for (int i = 0; i < 4; ++i) regla.letras << LetraFiltro{QLatin1Char(letras[i]), QLatin1Char(letras[i]), i};
  TeclaSiNo(ui_->ComboTipo, regla);
  // Comes last because the hooks rely on lista_ and on the boxes being set up.
  preparar();
}

// Defined here, where the Ui class is complete; the header only declares it, and unique_ptr needs
// the full type to delete it.
FrmWISugerencias::~FrmWISugerencias() = default;

bool FrmWISugerencias::eventFilter(QObject* o, QEvent* ev) {
  if (o == ui_->TxtCodCli && ev->type() == QEvent::FocusOut) {
    // In edit mode a typed number brings the name the web office publishes.
    if (SalidaDeCaja(ev) && enEdicion()) {
      ControlErrores ce(ctx_.dialogos());
      ce.paso([&] {
        // An emptied number clears the name without a query. The web table is asked with no
        // company code, unlike the company's own table in alMostrar.
        if (ui_->TxtCodCli->text().isEmpty()) ui_->TxtNomCli->clear();
        else MostrarTitularCliente(ctx_.web(), nombres::DatosRegistrados, std::nullopt, ui_->TxtCodCli->text(), ui_->TxtNomCli);
      });
    }
  }
  if (o == ui_->TxtHoraR && ev->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(ev);
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
      // Enter is consumed even when the save button is disabled, so the key goes no further than
      // this box.
      if (ui_->CmdGrabar->isEnabled()) ui_->CmdGrabar->setFocus(Qt::OtherFocusReason);
      return true;
    }
  }
  return VentanaFicha::eventFilter(o, ev);
}

// A list opened in one mode does not stay open in the next.
void FrmWISugerencias::alCambiarModo(bool) { lista_->ocultar(); }

void FrmWISugerencias::alMostrar(const FilaFicha& fila) {
  ControlErrores ce(ctx_.dialogos());
  ce.paso([&] {
    if (fila.valor(QStringLiteral("CodigoCliente")).isNull()) {
      ui_->TxtNomCli->clear();
      return;
    }
    // Reads the number from the box, not from the row, so the box must already hold the shown
    // record's number when this hook runs.
    MostrarTitularCliente(ctx_.empresa(), nombres::WEBIDatosRegistrados, ctx_.codigoEmpresa(), ui_->TxtCodCli->text(),
                          ui_->TxtNomCli);
  });
  ce.paso([&] { ui_->ComboTipo->setCurrentIndex(sugerencias::IndiceTipo(fila.valor(QStringLiteral("Tipo")))); });
}

void FrmWISugerencias::alLimpiar() { ui_->ComboTipo->setCurrentIndex(-1); }

void FrmWISugerencias::valoresGrabar(QVariantMap& v) {
  // Only the first letter of the chosen entry is stored; with nothing chosen the text is empty and
  // textoOVacio decides what is saved.
  v.insert(QStringLiteral("Tipo"), textoOVacio(ui_->ComboTipo->currentText().left(1)));
  v.insert(QStringLiteral("Tema"), textoOVacio(ui_->TxtTema->text().trimmed()));
}

void FrmWISugerencias::BuscarCliente() {
  ControlErrores ce(ctx_.dialogos());
  ce.paso([&] { MostrarDomicilioAbonado(ctx_, ui_->TxtCodCli->text(), ui_->TxtDirCli, ui_->TxtPobCli); });
}

void FrmWISugerencias::Buscar(int indice) {
  Conexion& c = ctx_.empresa();
  // The text already in the name box is handed over as the search text, and the button number
  // selects the kind of search.
  const ConsultaLista q = ConsultaClientesRegistrados(c, ctx_.codigoEmpresa(), indice, ui_->TxtNomCli->text().trimmed());
  lista_->alternar(QStringLiteral("CmdBuscar(%1)").arg(indice), lugarLista(indice), c, q.sql, q.valores);
}

// ---- FrmSugerenciasWeb ----

FrmSugerenciasWeb::FrmSugerenciasWeb(Contexto& ctx, QWidget* padre)
    : VentanaFicha(ctx, declaracionSugerenciasWeb(), padre), ui_(std::make_unique<Ui::FormularioSugerenciasWeb>()) {
  ui_->setupUi(this);
  setObjectName(d_.ventana);
  connect(ui_->TxtCodCli, &QLineEdit::textChanged, this, [this] { BuscarSuministro(); });
  preparar();
}

FrmSugerenciasWeb::~FrmSugerenciasWeb() = default;

void FrmSugerenciasWeb::alMostrar(const FilaFicha& fila) {
  ControlErrores ce(ctx_.dialogos());
  ce.paso([&] {
    if (fila.valor(QStringLiteral("CodigoCliente")).isNull()) {
      ui_->TxtNomCli->clear();
      return;
    }
    MostrarTitularCliente(ctx_.web(), nombres::DatosRegistrados, std::nullopt, ui_->TxtCodCli->text(), ui_->TxtNomCli);
  });
  ce.paso([&] {
    // A negative index means the stored type has no entry in kTipos, so the box stays empty and
    // at() is never called with it.
    const int i = sugerencias::IndiceTipo(fila.valor(QStringLiteral("Tipo")));
    ui_->TxtTipo->setText(i < 0 ? QString() : sugerencias::kTipos.at(i));
  });
}

void FrmSugerenciasWeb::BuscarSuministro() {
  ControlErrores ce(ctx_.dialogos());
  ce.paso([&] { MostrarSuministroWeb(ctx_.web(), ui_->TxtCodCli->text(), ui_->TxtDirCli, ui_->TxtPobCli); });
}
