/*
 * Shows a web registration on the older form, leaving most boxes to the framework. The constructor
 * creates the widgets first, since the later steps look them up, then lets preparar() apply the
 * declaration and adjusts keys and locks afterwards. For each row, alMostrar() corrects the boxes
 * that a plain column display cannot fill.
 */
#include "requests/altas/frm_alta_nueva_web.h"

#include "common/contexto.h"
#include "common/dialogos.h"
#include "common/ui/tecla_decimal.h"
#include "common/ui/tecla_si_no.h"
#include "requests/comun/cajas_suministro.h"
#include "requests/altas/fichas_alta_web.h"

#include <QComboBox>
#include "ui_frm_alta_nueva_web.h"

FrmAltaNuevaWeb::FrmAltaNuevaWeb(Contexto& ctx, QWidget* padre)
    : VentanaFicha(ctx, declaracionAltaNuevaWeb(), padre), ui_(std::make_unique<Ui::FormularioAltaNuevaWeb>()) {
  ui_->setupUi(this);
  PrepararListas(this);
  setObjectName(d_.ventana);
  setWindowTitle(d_.titulo);
  ui_->TxtPasWord->setEchoMode(QLineEdit::Password);
  ui_->SSTab1->setCurrentIndex(0);
  preparar();
  TeclaDecimal(ui_->TxtPotencia);
  PrepararCombosBloqueables(this);
  const QStringList combos{QStringLiteral("Combo1"), QStringLiteral("Combosino(2)"), QStringLiteral("ComboTrans")};
  BloquearCombos(this, combos, true);
  // "Maxímetro" takes no key but Enter.
  TeclaSiNo(findChild<QComboBox*>(QStringLiteral("Combosino(2)")), {QStringLiteral("TxtModo"), {}, false});
  // Has to follow preparar(): the remarks are opened for typing once the general setup is done.
  ui_->TxtObs->setReadOnly(false);
  ui_->SSTab1->setCurrentIndex(0);
}

FrmAltaNuevaWeb::~FrmAltaNuevaWeb() = default;

void FrmAltaNuevaWeb::alMostrar(const FilaFicha& fila) {
  if (fila.vacia()) return;
  QStringList faltan;
  // Boxes declared without a column are passed over, as they have nothing to miss in the row.
  for (const CampoFicha& c : d_.campos)
    if (!c.columna.isEmpty() && !fila.contiene(c.columna)) faltan << c.columna;
  // A null is shown as "No", while a column that is absent altogether is only reported by the loop
  // above.
  if (fila.contiene(QStringLiteral("Maximetro")) && fila.valor(QStringLiteral("Maximetro")).isNull())
    ponerTexto(QStringLiteral("Combosino(2)"), QStringLiteral("No"));
  if (!fila.contiene(QStringLiteral("NumeroCuenta"))) faltan << QStringLiteral("NumeroCuenta");
  const QStringList cuenta = PartirCuentaProgresiva(fila.valor(QStringLiteral("NumeroCuenta")).toString());
  // Reads four pieces by index, so the split must return four even for an empty account.
  for (int i = 0; i < 4; ++i) ponerTexto(QStringLiteral("NumCuenta(%1)").arg(i), cuenta.at(i));
  if (!faltan.isEmpty())
    ctx_.dialogos().mensaje(
        QStringLiteral("No se han podido leer las columnas %1 del registro.").arg(faltan.join(QStringLiteral(", "))));
}
