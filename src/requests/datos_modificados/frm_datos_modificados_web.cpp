/*
 * Runs the web change-request editor on top of the generic record window, adding what the
 * declaration cannot express. Showing a row fills the account boxes, the combos, the holder's name
 * and the remarks; saving goes the other way, gathering texts into a column map and then putting
 * checked numbers over the amounts. A key filter limits the yes/no combos to picking items.
 * Printing finds the request again by the key values it was read with.
 */
#include "requests/datos_modificados/frm_datos_modificados_web.h"

#include "common/contexto.h"
#include "common/control_errores.h"
#include "common/db/conexion.h"
#include "common/db/nombres_tablas.h"
#include "common/fichas/fechas_ficha.h"
#include "common/informes/informe.h"
#include "common/ui/filtro_teclas.h"
#include "requests/datos_modificados/fichas_datos_modificados.h"
#include "requests/certificados/fichas_solicitudes.h"
#include "ui_frm_datos_modificados_web.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QTime>

namespace dm = datos_modificados;

namespace {
// The amount boxes (each shown through its declared mask).
struct Importe {
  // Pairs a box with its column, since the amount check needs the box for text and focus and the
  // column for the stored value.
  const char* control;
  const char* columna;
};
const Importe kImportes[] = {
    {"TxtPotencia", "PotenciaContratada"},
    {"TxtTrafor", "TraforKva"},
    {"TxtImporteAlquiler", "ImporteAlquiler"},
};
// Each name must be declared in campos(), because the lookups below use the result without testing
// it. Order counts too: eventFilter gives the third one an extra letter.
const char* const kSiNo[] = {"Combosino(0)", "Combosino(1)", "Combosino(2)"};
}  // namespace

FrmDatosRegistradosWeb::FrmDatosRegistradosWeb(Contexto& ctx, QWidget* padre)
    : VentanaFicha(ctx, declaracionDatosModificadosWeb(), padre), ui_(std::make_unique<Ui::FormularioDatosModificadosWeb>()) {
  // Creates the widgets, so it must come before any of the uses and lookups by name below.
  ui_->setupUi(this);
  setObjectName(d_.ventana);
  // The mode letter is read once for the titles; changing it later does not retitle an open
  // window.
  const dm::TitulosModo t = dm::TitulosPorModo(ctx.LetraModo);
  ui_->lblTitulo->setText(t.titulo);
  setWindowTitle(t.caption);
  // The edit commands' buttons are designed hidden and nothing shows them.
  for (QAbstractButton* b : {ui_->cmdAltas, ui_->cmdEditar, ui_->cmdBorrar, ui_->cmdImprimir, ui_->CmdGrabar,
                             ui_->cmdCancelar_0, ui_->cmdAyudaGeneral, ui_->cmdAyudaCampos})
    b->setVisible(false);
  connect(ui_->cmdImprimir, &QAbstractButton::clicked, this, [this] { ImprimirFicha(); });
  // A field reached on a tab that is not in front brings its tab forward.
  foco_.conectar(this, [this](QWidget*, QWidget* nuevo) { mostrarPaginaDe(nuevo); });
  preparar();
  // Sends the keys of these combos through eventFilter, where letters become a choice.
  for (const char* n : kSiNo) control(QLatin1String(n))->installEventFilter(this);
  QList<FiltroTeclas> filtros;
  for (const Importe& i : kImportes) {
    // Both "," and "." are taken as the separator key and "," is the one set, which lets
    // LeerImporte treat every dot as thousands grouping.
    FiltroTeclas f;
    f.control = QLatin1String(i.control);
    f.tipo = TipoFiltro::DigitosYSeparador;
    f.separador = QLatin1Char(',');
    f.separadores = QStringLiteral(",.");
    filtros << f;
  }
  AplicarFiltrosTeclas(this, filtros);
  // The remarks take typing in both modes and are never saved.
  ui_->TxtObs->setReadOnly(false);
  ui_->SSTab1->setCurrentIndex(0);
}

FrmDatosRegistradosWeb::~FrmDatosRegistradosWeb() = default;

void FrmDatosRegistradosWeb::mostrarPaginaDe(QWidget* w) {
  // There is no new widget when focus leaves the application, and focus may also go to another
  // window; neither changes the tab.
  if (!w || !isAncestorOf(w)) return;
  for (int i = 0; i < ui_->SSTab1->count(); ++i) {
    QWidget* pagina = ui_->SSTab1->widget(i);
    if (pagina->isAncestorOf(w)) {
      if (ui_->SSTab1->currentIndex() != i) ui_->SSTab1->setCurrentIndex(i);
      return;
    }
  }
}

void FrmDatosRegistradosWeb::alMostrar(const FilaFicha& fila) {
  // Each part below is its own step, so a failed name lookup still lets the account, combos and
  // remarks be filled.
  ControlErrores ce(ctx_.dialogos());
  // The holder's name as the web office publishes it.
  ce.paso([&] {
    // Without a customer number there is nothing to look up; clearing keeps the previous holder's
    // name from staying. The return leaves only this step.
    if (fila.valor(QStringLiteral("CodigoCliente")).isNull()) {
      ui_->TxtNombreTitular->clear();
      return;
    }
    // The lookup goes by the text of the COD box, so that box must already show this row.
    MostrarTitularCliente(ctx_.web(), nombres::DatosRegistrados, std::nullopt, ui_->COD->text(), ui_->TxtNombreTitular);
  });
  ce.paso([&] {
    const QStringList partes = dm::PartesCuenta(fila.valor(QStringLiteral("NumeroCuenta")).toString());
    for (int i = 0; i < 4; ++i) ponerTexto(QStringLiteral("NumCuenta(%1)").arg(i), partes.at(i));
  });
  for (const char* n : kSiNo)
    ce.paso([&] {
      const CampoFicha* c = d_.campo(QLatin1String(n));
      const QVariant v = fila.valor(c->columna);
      // A Null is shown as "No", the same text alLimpiar puts in an empty form.
      qobject_cast<QComboBox*>(control(c->control))->setEditText(v.isNull() ? QStringLiteral("No") : v.toString());
    });
  ce.paso([&] {
    const QVariant v = fila.valor(QStringLiteral("Discriminador"));
    // The index goes first: on an editable combo setCurrentIndex(-1) also blanks the text, so the
    // reverse order would wipe the value just shown.
    ui_->Combo1->setCurrentIndex(-1);
    ui_->Combo1->setEditText(v.isNull() ? QString() : v.toString());
  });
  ce.paso([&] {
    const int i = dm::IndiceTransaccion(fila.valor(QStringLiteral("TipoTransaccion")));
    ui_->ComboTrans->setCurrentIndex(i);
    // An unknown or Null letter must not leave the previous request's type on screen.
    if (i < 0) ui_->ComboTrans->setEditText(QString());
  });
  ce.paso([&] {
    const QVariant v = fila.valor(QStringLiteral("Observaciones"));
    ui_->TxtObs->setPlainText(v.isNull() ? QString() : v.toString());
  });
}

void FrmDatosRegistradosWeb::alLimpiar() {
  for (const char* n : kSiNo) qobject_cast<QComboBox*>(control(QLatin1String(n)))->setEditText(QStringLiteral("No"));
  ui_->Combo1->setCurrentIndex(-1);
  ui_->Combo1->setEditText(QString());
  ui_->ComboTrans->setCurrentIndex(-1);
  ui_->ComboTrans->setEditText(QString());
}

void FrmDatosRegistradosWeb::alCambiarModo(bool edicion) {
  // New preselects the transaction type of the mode letter (exact; any other leaves it empty).
  if (edicion && enAlta()) {
    // With letter "T" the index is 1, "Titular". Only a new request gets this; editing keeps the
    // stored type.
    const int i = int(dm::kLetras.indexOf(ctx_.LetraModo));
    ui_->ComboTrans->setCurrentIndex(i);
    if (i < 0) ui_->ComboTrans->setEditText(QString());
  }
}

void FrmDatosRegistradosWeb::valoresGrabar(QVariantMap& v) {
  // The amounts are Texto as well and enter the map here as text. comprobarValores must run later
  // on the same map to put numbers over them.
  for (const CampoFicha& c : d_.campos)
    if (c.tipo == TipoCampo::Texto && c.escribir && !c.columna.isEmpty()) v.insert(c.columna, textoOVacio(texto(c.control).trimmed()));
  const QString numero = ui_->TxtNumeroHabitual->text().trimmed();
  // Replaces the text the loop put in, so an empty house number is saved as Null.
  v.insert(QStringLiteral("HabitualNumero"), numero.isEmpty() ? QVariant() : QVariant(numero));
  QString cuenta;
  // Joined in box order without separators, the form PartesCuenta splits again: "1234", "5678",
  // "90" and "1234567890" make one 20-character text. It replaces the bank part the loop stored
  // from the first box.
  for (int i = 0; i < 4; ++i) cuenta += texto(QStringLiteral("NumCuenta(%1)").arg(i)).trimmed();
  v.insert(QStringLiteral("NumeroCuenta"), textoOVacio(cuenta));
  // Only the first character of the combo text is stored.
  v.insert(QStringLiteral("Discriminador"), textoOVacio(ui_->Combo1->currentText().trimmed().left(1)));
  for (const char* n : kSiNo) {
    const CampoFicha* c = d_.campo(QLatin1String(n));
    v.insert(c->columna, textoOVacio(texto(c->control).trimmed()));
  }
  v.insert(QStringLiteral("TipoTransaccion"), textoOVacio(dm::LetraTransaccion(ui_->ComboTrans->currentText())));
}

bool FrmDatosRegistradosWeb::comprobarValores(QVariantMap& v) {
  // Amounts: an empty box is 0; a text that is no number is refused before anything is written.
  for (const Importe& i : kImportes) {
    // An amount left as shown keeps its stored value (its display rounds); a Null one is the empty box's 0.
    if (sinTocar(QLatin1String(i.control)) && !filaMostrada().valor(QLatin1String(i.columna)).isNull()) {
      // With the three-decimal mask a stored 3.4567 shows as 3.457; taking the stored value keeps
      // a save from changing an amount nobody touched.
      v.insert(QLatin1String(i.columna), filaMostrada().valor(QLatin1String(i.columna)));
      continue;
    }
    const QString t = texto(QLatin1String(i.control));
    if (t.trimmed().isEmpty()) {
      v.insert(QLatin1String(i.columna), 0.0);
      continue;
    }
    // "1.234,5" is stored as 1234.5. The first box that cannot be read stops the check, gets the
    // focus and cancels with false.
    const auto x = dm::LeerImporte(t);
    if (!x) {
      mensaje(QString::fromUtf8("El número no es correcto"));
      enfocar(QLatin1String(i.control), true);
      return false;
    }
    v.insert(QLatin1String(i.columna), *x);
  }
  return true;
}

// Handles the yes/no combos and Enter on the last box of the chain; the rest goes to the base
// class. Returning true swallows the key.
bool FrmDatosRegistradosWeb::eventFilter(QObject* o, QEvent* ev) {
  auto* w = qobject_cast<QWidget*>(o);
  if (w && ev->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(ev);
    const QString nombre = w->objectName();
    const bool intro = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
    for (int i = 0; i < 3; ++i) {
      if (nombre != QLatin1String(kSiNo[i])) continue;
      // Enter is left to the base class so the declared chain can move on.
      if (intro) return VentanaFicha::eventFilter(o, ev);
      // Letters pick the item; nothing typed ever reaches the box.
      auto* cb = qobject_cast<QComboBox*>(w);
      const QString t = k->text().toUpper();
      if (cb && cb->isEnabled() && !t.isEmpty()) {
        // The indexes rely on the items standing in the order S, N and, in the third combo only,
        // L.
        if (t == QLatin1String("S")) cb->setCurrentIndex(0);
        else if (t == QLatin1String("N")) cb->setCurrentIndex(1);
        else if (t == QLatin1String("L") && i == 2) cb->setCurrentIndex(2);
      }
      // Keys that move the focus, change the item or open and close the list go on to the combo.
      // Others, Backspace and Delete included, are swallowed.
      const bool movimiento = k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab || k->key() == Qt::Key_Up ||
                              k->key() == Qt::Key_Down || k->key() == Qt::Key_F4 || k->key() == Qt::Key_Escape;
      return !movimiento;
    }
    // Caught before the base class, whose chain would lead to a button the constructor hides. The
    // key is consumed either way, so focus stays here while the button is hidden.
    if (intro && nombre == QLatin1String("TxtDNI")) {
      // The save button takes the focus only while it can be pressed and is on screen.
      if (ui_->CmdGrabar->isEnabled() && ui_->CmdGrabar->isVisible()) ui_->CmdGrabar->setFocus(Qt::OtherFocusReason);
      return true;
    }
  }
  return VentanaFicha::eventFilter(o, ev);
}

void FrmDatosRegistradosWeb::ImprimirFicha() {
  if (controlador_->cuenta() == 0) return;
  ControlErrores ce(ctx_.dialogos());
  ce.paso([&] {
    const FilaFicha fila = controlador_->actual();
    Conexion& c = ctx_.web();
    // The shown request by the values it was read with; a Null stays a Null.
    QStringList condiciones;
    QVariantList valores;
    // In SQL "= ?" does not match a Null, so a Null key column gets IS NULL and binds no value.
    // With a Null type there are four conditions but three values, which keeps values and
    // placeholders in step.
    for (const QString& k : d_.clave) {
      const QVariant v = fila.valor(k);
      if (v.isNull()) {
        condiciones << c.citar(k) + QStringLiteral(" IS NULL");
      } else {
        condiciones << c.citar(k) + QStringLiteral(" = ?");
        valores << v;
      }
    }
    QHash<QString, QString> formulas;
    formulas.insert(QStringLiteral("Empresa"), ctx_.NombreEmpresaActual);
    formulas.insert(QStringLiteral("hora"), QTime::currentTime().toString(QStringLiteral("HH:mm")));
    informes::imprimirConsulta(ctx_, QStringLiteral("FichaClienteWebI"), c,
                               dm::SeleccionFicha(c) + QStringLiteral(" WHERE ") + condiciones.join(QStringLiteral(" AND ")),
                               valores, formulas, this);
  });
}
