/*
 * Keeps the meter readings as records of the base window and fills in, beside each one, the data
 * of the customer whose code is in COD. The base drives it through the overridden hooks: a shown
 * row, a change of mode and the check before a save. BuscarCliente is the centre of the lookups,
 * reached from a shown row, from leaving COD while editing and from a choice in the customer list,
 * and it takes the code from the box itself. Each query is limited to the session's company.
 */
#include "requests/lecturas/frm_wi_datos_lecturas.h"

#include "common/contexto.h"
#include "common/control_errores.h"
#include "common/db/conexion.h"
#include "common/db/nombres_tablas.h"
#include "common/ui/lista_busqueda.h"
#include "common/ui/tecla_decimal.h"
#include "common/ui/valor_numerico.h"
#include "common/ui/guarda_salida.h"
#include "requests/lecturas/fichas_lecturas.h"
#include "requests/certificados/fichas_solicitudes.h"
#include "ui_frm_wi_datos_lecturas.h"

#include <QFocusEvent>
#include <QStyle>
#include <QTableView>

namespace {
// Whole pixels at 15 twips each, the remainder dropped: 5160 gives 344 and 1200 gives 80, so the
// list opens at (344, 80).
constexpr int px(int twips) { return twips / 15; }
const QPoint kLugarLista{px(5160), px(1200)};

// Boxes emptied when there is no customer to show. They match the ones BuscarCliente fills, web
// login included, so a box added there belongs here too or it would keep the previous customer's
// text. COD is left out, which lets a code that was not found stay visible.
const char* const kCajasCliente[] = {"TxtNombreSum", "TxtExtensionSum", "TxtCiudadSum", "TxtNumeroSum", "TxtCalleSum",
                                     "TxtExtension1Sum", "TxtExtension2Sum", "TxtCPSum", "TxtTfn1Sum", "TxtTfn2Sum",
                                     "TxtFaxSum", "TxtEMailsum", "TxtUsuario", "TxtPasWord", "TxtDNICli"};

QString comoTexto(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }
}  // namespace

FrmWiDatosLecturas::FrmWiDatosLecturas(Contexto& ctx, QWidget* padre)
    : VentanaFicha(ctx, declaracionLecturas(), padre), ui_(std::make_unique<Ui::FormularioLecturas>()) {
  // Creates the widgets, so it has to come before any use of ui_ below.
  ui_->setupUi(this);
  setObjectName(d_.ventana);
  setWindowTitle(d_.titulo);
  lista_ = new ListaBusqueda(ui_->TdbgridBuscar, ctx.dialogos());
  // The code must be in COD before the lookup, which reads it from there. Setting the text causes
  // no FocusOut, so the lookup has to be called here.
  connect(lista_, &ListaBusqueda::elegido, this, [this](const QString&, const QVariant& codigo, const QVariant&) {
    ControlErrores ce(ctx_.dialogos());
    ce.paso([&] { ui_->COD->setText(comoTexto(codigo)); });
    ce.paso([&] { BuscarCliente(); });
    ce.paso([&] { enfocar(QStringLiteral("TxtContador"), false); });
  });
  connect(ui_->CmdBuscar_0, &QAbstractButton::clicked, this, [this] { Buscar(); });
  ui_->CmdBuscar_0->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
  ui_->CmdBuscar_0->setToolTip(QStringLiteral("Buscar cliente"));
  ui_->COD->installEventFilter(this);
  // Only the reading boxes that esMaximetro accepts get the decimal treatment. alMostrar skips the
  // same boxes by the same test, so the two must stay in agreement.
  QList<CajaDecimal> maximetros;
  for (const QString& c : cajasLectura())
    if (esMaximetro(c)) maximetros << CajaDecimal{c};
  AplicarCajasDecimales(this, ctx.dialogos(), maximetros);
  preparar();
  // No sheet to print and no help: the print button stays disabled, the help buttons hidden.
  inhabilitarSiempre(QStringLiteral("cmdImprimir"));
  ui_->cmdAyudaGeneral->hide();
  ui_->cmdAyudaCampos->hide();
}

// Defined here because the header only declares the Ui class, and unique_ptr needs its full type
// to delete it.
FrmWiDatosLecturas::~FrmWiDatosLecturas() = default;

bool FrmWiDatosLecturas::eventFilter(QObject* o, QEvent* ev) {
  // Leaving the customer code looks the customer up while a reading is added or edited.
  if (o == ui_->COD && ev->type() == QEvent::FocusOut) {
    if (SalidaDeCaja(ev) && enEdicion() && !ui_->COD->text().isEmpty())
      BuscarCliente();
  }
  // The event goes on to the base in every case, so the lookup does not swallow the focus loss.
  return VentanaFicha::eventFilter(o, ev);
}

void FrmWiDatosLecturas::alCambiarModo(bool) { lista_->ocultar(); }

void FrmWiDatosLecturas::LimpiarCliente() {
  for (const char* n : kCajasCliente) ponerTexto(QLatin1String(n), {});
}

void FrmWiDatosLecturas::alMostrar(const FilaFicha& fila) {
  ControlErrores ce(ctx_.dialogos());
  ce.paso([&] {
    // The row without a customer needs its own branch: BuscarCliente returns at once on an empty
    // COD and would leave the previous customer on screen. The other branch counts on COD already
    // holding the row's code.
    if (fila.valor(QStringLiteral("NumeroCliente")).isNull()) LimpiarCliente();
    else BuscarCliente();
  });
  // Readings: 0 and Null show empty, the others as the plain number (maximeters through their mask).
  for (int i = 0; i < cajasLectura().size(); ++i) {
    if (esMaximetro(cajasLectura().at(i))) continue;
    ce.paso([&] {
      // The same index joins box and column, so cajasLectura and columnasLectura must keep the
      // same order and length. Box and table agree on zero: a stored 0 shows empty, and
      // comprobarValores reads an empty box as 0.
      const QVariant v = fila.valor(columnasLectura().at(i));
      const double x = v.toDouble();
      ponerTexto(cajasLectura().at(i), v.isNull() || x == 0 ? QString() : TextoDecimalSimple(x));
    });
  }
}

// An empty code changes nothing, while one that is not a number or is not found clears the
// customer boxes. The login step must stay last, because LimpiarCliente also empties the user and
// password boxes. For a code such as "12a" the first step clears everything and the second writes
// two empty texts.
void FrmWiDatosLecturas::BuscarCliente() {
  const QString t = ui_->COD->text();
  if (t.isEmpty()) return;
  bool ok = false;
  // Fails for letters and also for a number too large for 64 bits; ok carries that into both steps
  // below.
  const qlonglong codigo = t.toLongLong(&ok);
  ControlErrores ce(ctx_.dialogos());
  Conexion& c = ctx_.empresa();
  ce.paso([&] {
    if (!ok) {
      LimpiarCliente();
      return;
    }
    // The column name with a hyphen only works quoted, so it goes through citar like the table
    // name. The results are read by position below, so a column added in the middle shifts all
    // those after it.
    Consulta q = c.consulta(
        QStringLiteral("SELECT nombreabonado, segundonombre, numdomicilio, extnumerodomici1, AmpExtension1, distripostal, "
                       "tel1, tel2, fax, %1, ciudad, domicilio, nif FROM %2 WHERE Empresa = ? AND CodAbonado = ?")
            .arg(c.citar(QStringLiteral("e-mail")), c.citar(nombres::Abonados)),
        {ctx_.codigoEmpresa(), codigo});
    if (!q.siguiente()) {
      LimpiarCliente();
      return;
    }
    // Paired by position with the first ten columns: index 3, extnumerodomici1, goes to
    // TxtExtension1Sum and index 9, the e-mail, to TxtEMailsum. Town, street and nif follow as 10,
    // 11 and 12.
    const char* const cajas[] = {"TxtNombreSum", "TxtExtensionSum", "TxtNumeroSum", "TxtExtension1Sum", "TxtExtension2Sum",
                                 "TxtCPSum",     "TxtTfn1Sum",      "TxtTfn2Sum",   "TxtFaxSum",        "TxtEMailsum"};
    for (int i = 0; i < 10; ++i) ponerTexto(QLatin1String(cajas[i]), comoTexto(q.valor(i)));
    const QVariant ciudad = q.valor(10), domicilio = q.valor(11);
    // A street is looked up by town and street code together, so without a town both boxes are
    // emptied. With a town and no street only the street box is.
    if (ciudad.isNull()) {
      ui_->TxtCiudadSum->clear();
      ui_->TxtCalleSum->clear();
    } else {
      BuscarCiudadCliente(ciudad.toLongLong());
      if (domicilio.isNull()) ui_->TxtCalleSum->clear();
      else BuscarDomicilioCliente(ciudad.toLongLong(), domicilio.toLongLong());
    }
    ponerTexto(QStringLiteral("TxtDNICli"), comoTexto(q.valor(12)));
  });
  // The web login, also for a code missing from the customer table.
  ce.paso([&] {
    // Both start null, so a customer without a login row gets two empty boxes instead of the
    // previous customer's login.
    QVariant usuario, clave;
    if (ok) {
      Consulta q = c.consulta(QStringLiteral("SELECT Usuario, Password FROM %1 WHERE Empresa = ? AND Cliente = ?")
                                  .arg(c.citar(nombres::ClientesPassword)),
                              {ctx_.codigoEmpresa(), codigo});
      if (q.siguiente()) {
        usuario = q.valor(0);
        clave = q.valor(1);
      }
    }
    ponerTexto(QStringLiteral("TxtUsuario"), comoTexto(usuario));
    ponerTexto(QStringLiteral("TxtPasWord"), comoTexto(clave));
  });
}

void FrmWiDatosLecturas::BuscarCiudadCliente(qint64 ciudad) {
  ControlErrores ce(ctx_.dialogos());
  ce.paso([&] {
    const QVariant v = NombrePoblacion(ctx_.empresa(), ctx_.codigoEmpresa(), ciudad);
    ponerTexto(QStringLiteral("TxtCiudadSum"), comoTexto(v));
  });
}

void FrmWiDatosLecturas::BuscarDomicilioCliente(qint64 ciudad, qint64 domicilio) {
  ControlErrores ce(ctx_.dialogos());
  ce.paso([&] {
    const QVariant v = NombreCalle(ctx_.empresa(), ctx_.codigoEmpresa(), ciudad, domicilio);
    ponerTexto(QStringLiteral("TxtCalleSum"), comoTexto(v));
  });
}

// Takes no filter from the window: the list offers all the company's customers in code order.
void FrmWiDatosLecturas::Buscar() {
  Conexion& c = ctx_.empresa();
  lista_->alternar(QStringLiteral("CmdBuscar(0)"), kLugarLista, c,
                   QStringLiteral("SELECT CodAbonado, NombreAbonado FROM %1 WHERE Empresa = ? ORDER BY CodAbonado")
                       .arg(c.citar(nombres::Abonados)),
                   {ctx_.codigoEmpresa()});
}

bool FrmWiDatosLecturas::comprobarValores(QVariantMap& valores) {
  // Every reading box is a number before anything is written; an empty one stores 0. A reading
  // the save keeps has its stored value already (the base put it there).
  for (int i = 0; i < cajasLectura().size(); ++i) {
    const QString caja = cajasLectura().at(i);
    if (conservada(columnasLectura().at(i))) continue;
    const QString t = texto(caja);
    // Blanks alone count as empty and give 0. Unlike alMostrar, this loop covers the maximeter
    // boxes as well. The first box that cannot be read stops the save with the focus on it.
    double v = 0;
    if (!t.trimmed().isEmpty()) {
      const auto leido = LeerDecimal(t);
      if (!leido) {
        mensaje(QStringLiteral("Introduzca un valor numérico"));
        enfocar(caja, true);
        return false;
      }
      v = *leido;
    }
    valores.insert(columnasLectura().at(i), v);
  }
  return true;
}
