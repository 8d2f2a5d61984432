/*
 * Shows, edits and prints one received supply request on top of VentanaFicha, driven by
 * declaracionDatosSolicitud(). The constructor builds and prepares the widgets; afterwards the
 * overridden hooks adjust a shown, cleared or new record and the locking of the combos. For a
 * save, comprobarValores turns the collected texts into the values to store, or refuses with a
 * message. Printing takes the request number from the controller's current record, not from the
 * boxes.
 */
#include "requests/solicitud_suministro/frm_datos_solicitud.h"

#include "common/contexto.h"
#include "common/control_errores.h"
#include "common/db/conexion.h"
#include "common/db/nombres_tablas.h"
#include "common/informes/informe.h"
#include "common/ui/tecla_decimal.h"
#include "common/varios.h"
#include "requests/comun/cajas_suministro.h"
#include "requests/solicitud_suministro/fichas_suministro.h"
#include "ui_frm_datos_solicitud.h"

#include <QDateEdit>
#include <QTime>

namespace {
const QStringList kCombos{QStringLiteral("CbSuelo"), QStringLiteral("CbClase"), QStringLiteral("Combo1"),
                          QStringLiteral("Combosino(2)"), QStringLiteral("Combosino(0)")};
}  // namespace

FrmDatosSolicitud::FrmDatosSolicitud(Contexto& ctx, QWidget* padre)
    : VentanaFicha(ctx, declaracionDatosSolicitud(), padre), ui_(std::make_unique<Ui::FormularioDatosSolicitud>()) {
  // setupUi comes first: the calls below use the widgets it creates.
  ui_->setupUi(this);
  PrepararListas(this);
  setObjectName(d_.ventana);
  setWindowTitle(d_.titulo);
  ui_->lblTitulo->setText(d_.titulo);
  ui_->SSTab1->setCurrentIndex(0);
  connect(ui_->cmdImprimir, &QAbstractButton::clicked, this, [this] { ImprimirFicha(); });
  preparar();
  PrepararCajasSuministro(this);
  BloquearCombos(this, kCombos, true);
  // Browse mode as the window opens: the picker too waits for edit mode.
  findChild<QDateEdit*>(QStringLiteral("DTPicker1(3)"))->setEnabled(false);
}

FrmDatosSolicitud::~FrmDatosSolicitud() = default;

void FrmDatosSolicitud::alMostrar(const FilaFicha& fila) {
  MostrarReglasSuministro(this, d_, fila, ctx_.dialogos());
  // "Reactiva" is no column of the company table: it never shows another request's choice.
  ponerTexto(QStringLiteral("Combosino(0)"), {});
}

// Both combos go to "No", so a cleared form holds a definite answer instead of an empty one.
void FrmDatosSolicitud::alLimpiar() {
  ponerTexto(QStringLiteral("Combosino(0)"), QStringLiteral("No"));
  ponerTexto(QStringLiteral("Combosino(2)"), QStringLiteral("No"));
}

void FrmDatosSolicitud::alCambiarModo(bool edicion) { BloquearCombos(this, kCombos, !edicion); }

// MAX over no rows gives Null, hence 1 for a company's first request; with 41 as the highest the
// result is 42. It only reads and reserves nothing.
qint64 FrmDatosSolicitud::SiguienteNumero(Contexto& ctx) {
  Conexion& c = ctx.empresa();
  const QVariant maximo = c.valor(
      QStringLiteral("SELECT MAX(Numero) FROM %1 WHERE Empresa = ?").arg(c.citar(nombres::WEBISolicitudSuministro)),
      {ctx.codigoEmpresa()});
  return maximo.isNull() ? 1 : maximo.toLongLong() + 1;
}

void FrmDatosSolicitud::alAlta() {
  ui_->TxtUsuario->setText(QString::number(SiguienteNumero(ctx_)));
}

// Replaces texts in v by typed values, column by column, skipping those that conservada() reports.
// The one refusal, a power that is no number, comes before v is changed.
bool FrmDatosSolicitud::comprobarValores(QVariantMap& v) {
  // Columns the save keeps have their stored values already (the base put them there).
  if (const QString potencia = ui_->TxtPotencia->text(); !conservada(QStringLiteral("DTPotencia"))) {
    // An empty power is stored as 0, not Null, and never reaches LeerDecimal.
    const auto p = potencia.isEmpty() ? std::optional<double>(0.0) : LeerDecimal(potencia);
    if (!p) {
      mensaje(QStringLiteral("La Potencia Solicitada no es un número correcto"));
      enfocar(QStringLiteral("TxtPotencia"), true);
      return false;
    }
    v.insert(QStringLiteral("DTPotencia"), *p);
  }
  // Empty boxes of these columns are Null; the house numbers and phases are whole numbers.
  auto entero = [](const QString& t) -> QVariant {
    bool ok = false;
    const qlonglong n = t.toLongLong(&ok);
    // Text that is no whole number passes through unchanged: "12" becomes the number 12, "12B"
    // stays text.
    return ok ? QVariant(n) : QVariant(t);
  };
  for (const char* col : {"PSNumero", "PRNumero"}) {
    if (conservada(QLatin1String(col))) continue;
    const QString t = v.value(QLatin1String(col)).toString();
    v.insert(QLatin1String(col), t.isEmpty() ? QVariant() : entero(t));
  }
  for (const char* col : {"DTModo", "DTDiscriminacion"}) {
    if (conservada(QLatin1String(col))) continue;
    const QString t = v.value(QLatin1String(col)).toString();
    if (t.isEmpty()) v.insert(QLatin1String(col), QVariant());
  }
  // Unlike the house numbers, empty phases become 0 instead of Null.
  if (!conservada(QStringLiteral("DTFases"))) {
    const QString fases = v.value(QStringLiteral("DTFases")).toString();
    v.insert(QStringLiteral("DTFases"), fases.isEmpty() ? QVariant(0) : entero(fases));
  }
  return true;
}

void FrmDatosSolicitud::ImprimirFicha() {
  if (controlador_->cuenta() == 0) return;
  ControlErrores ce(ctx_.dialogos());
  QVariant numero;
  if (!ce.paso([&] { numero = controlador_->actual().valor(QStringLiteral("Numero")); })) return;
  // A Null number converts to 0 here, so the next line has to test for Null as well as for the
  // range.
  const auto n = EnteroEnRango(numero.toDouble());
  if (numero.isNull() || !n) return;
  informes::PeticionInforme p;
  p.informe = d_.informe.informe;
  p.vista = d_.informe.vista;
  p.seleccion = SeleccionFichaSolicitud(ctx_.empresa().dialecto(), ctx_.codigoEmpresa(), *n);
  p.formulas.insert(QStringLiteral("Empresa"), ctx_.NombreEmpresaActual);
  p.formulas.insert(QStringLiteral("hora"), QTime::currentTime().toString(QStringLiteral("HH:mm")));
  ce.paso([&] { informes::imprimir(ctx_, p, this); });
}
