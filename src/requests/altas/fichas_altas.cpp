/*
 * Builds the declarations of the two registration windows and fills their shared sheet from a row.
 * columnas() flattens the box tables into one list that serves twice: campos() turns it into the
 * declared fields and MostrarAltaNueva() walks it again to write the texts, so an entry added to
 * the tables reaches both. hoja() holds what the two windows share, then revision() and visor()
 * add the table and titles of each. The account and the IBAN are outside that list: campos()
 * declares their boxes by name, and the display splits one column over them.
 */
#include "requests/altas/fichas_altas.h"

#include "common/db/dialecto.h"
#include "common/db/nombres_tablas.h"
#include "common/dialogos.h"
#include "common/fichas/controlador_ficha.h"
#include "common/fichas/fechas_ficha.h"
#include "common/fichas/mascaras_ficha.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QWidget>

namespace {
// Box and column of the sheet, in the order of the display. A column the display reads its own way
// (numbers that vanish at zero, the account, the IBAN) or the framework shows through its mask (the
// power) is marked.
enum class Regla { Texto, CeroVacio, Potencia, Fecha, Hora, SiNo, Memo };
struct CajaAlta {
  const char* control;
  const char* columna;
  Regla regla;
};

const CajaAlta kCajas[] = {
    {"COD", "CodigoCliente", Regla::Texto},
    {"TxtUsuario", "Usuario", Regla::Texto},
    {"TxtPasWord", "Password", Regla::Texto},
    {"TxtDNICli", "Dni", Regla::Texto},
    {"TxtCalleSum", "SuministroCalle", Regla::Texto},
    {"TxtNumSum", "SuministroNumero", Regla::Texto},
    {"TxtExtSum", "SuministroExtension", Regla::Texto},
    {"TxtAclaraSum", "SuministroExtension2", Regla::Texto},
    {"TxtCPSum", "SuministroCP", Regla::Texto},
    {"TxtPobSum", "SuministroCiudad", Regla::Texto},
    {"TxtProvSum", "SuministroProvincia", Regla::Texto},
    {"TxtTfnSum", "SuministroTelefono1", Regla::Texto},
    {"TxtMovilSum", "SuministroTelefono2", Regla::Texto},
    {"TxtFaxSum", "SuministroFax", Regla::Texto},
    {"TxtEmailSum", "SuministroEmail", Regla::Texto},
    {"TxtCUPS", "Cups", Regla::Texto},
    {"TxtRep", "RepresentanteEmpresa", Regla::Texto},
    {"TxtDNI", "DNIRepresentante", Regla::Texto},
    {"TxtPago", "FormaPago", Regla::Texto},
    {"TxtEntidad", "BancoDomiciliado", Regla::Texto},
    {"TxtFechaRegistro", "FechaRegistro", Regla::Fecha},
    {"TxtHoraRegistro", "HoraRegistro", Regla::Hora},
    {"TxtObs", "Observaciones", Regla::Memo},
    {"TxtTarifa", "TarifaContratada", Regla::Texto},
    {"TxtPotencia", "PotenciaContratada", Regla::Potencia},
    {"TxtTipoTension", "TipoTension", Regla::Texto},
    {"Combo1", "Discriminador", Regla::Texto},
    {"Combosino(2)", "Maximetro", Regla::SiNo},
    {"TxtModo", "Modo", Regla::Texto},
    {"TxtTipo", "TipoAlquiler", Regla::Texto},
    {"TxtFases", "Fases", Regla::Texto},
    {"Combosino(0)", "Reactiva", Regla::SiNo},
};

// One party of the contract: the suffix ends its box names and the prefix begins its column names.
struct Parte {
  const char* sufijo;
  const char* prefijo;
};
const Parte kPartes[] = {{"Tit", "Titular"}, {"Factu", "Factura"}, {"Paga", "Pagador"}};
// A row that is repeated for each party: "TxtNum" and "Numero" joined with {"Factu", "Factura"}
// give the box TxtNumFactu and the column FacturaNumero.
struct FilaParte {
  const char* caja;
  const char* columna;
  Regla regla;
};
const FilaParte kFilasParte[] = {
    {"TxtNombre", "Nombre", Regla::Texto},    {"TxtCalle", "Calle", Regla::Texto},
    {"TxtNum", "Numero", Regla::CeroVacio},   {"TxtExt", "Extension", Regla::Texto},
    {"TxtAclara", "Aclarador", Regla::Texto}, {"TxtCP", "CP", Regla::Texto},
    {"TxtPob", "Poblacion", Regla::Texto},    {"TxtProv", "Provincia", Regla::Texto},
    {"TxtTfn", "Telefono1", Regla::Texto},    {"TxtMovil", "Telefono2", Regla::Texto},
    {"TxtFax", "Fax", Regla::Texto},          {"TxtEmail", "Email", Regla::Texto},
    {"TxtDNI", "DNI", Regla::Texto},
};

// The joined form of both tables. It owns its strings because the party names are put together at
// run time.
struct Columna {
  QString control, columna;
  Regla regla;
};
// Built on the first call and kept for the rest of the run, so the reference stays valid. The 32
// single boxes come first, then 13 for each of the three parties, 71 in all.
const std::vector<Columna>& columnas() {
  static const std::vector<Columna> r = [] {
    std::vector<Columna> v;
    for (const CajaAlta& c : kCajas) v.push_back({QLatin1String(c.control), QLatin1String(c.columna), c.regla});
    for (const Parte& p : kPartes)
      for (const FilaParte& f : kFilasParte)
        v.push_back({QLatin1String(f.caja) + QLatin1String(p.sufijo), QLatin1String(p.prefijo) + QLatin1String(f.columna), f.regla});
    return v;
  }();
  return r;
}

// Finds the box by its object name and writes it according to its widget kind. An unknown name
// gives a null pointer, which fails all three casts, so a misspelt control in the tables shows no
// error, only a box that stays unfilled.
void poner(QWidget* hoja, const QString& control, const QString& texto) {
  QWidget* w = hoja->findChild<QWidget*>(control);
  if (auto* l = qobject_cast<QLineEdit*>(w)) {
    l->setText(texto);  // a box's length limit keeps the first characters
    // Setting the text leaves the cursor at the end; going back to the start shows the beginning
    // of a long text.
    l->setCursorPosition(0);
  } else if (auto* p = qobject_cast<QPlainTextEdit*>(w)) {
    p->setPlainText(texto);
  } else if (auto* c = qobject_cast<QComboBox*>(w)) {
    // On a combo that is not editable this only selects an entry that already exists; a text
    // outside its list changes nothing.
    c->setCurrentText(texto);
  }
}

QString comoTexto(const QVariant& v) {
  if (v.isNull()) return {};
  switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
      const double d = v.toDouble();
      // Whole numbers go through an integer so that no exponent appears: 1250000.0 becomes
      // "1250000", where the default format would give "1.25e+06". The 1e15 bound keeps the cast
      // within range; other values keep up to 15 significant digits, so 12.5 stays "12.5".
      return d == std::floor(d) && std::abs(d) < 1e15 ? QString::number(qint64(d)) : QString::number(d, 'g', 15);
    }
    default: return v.toString();
  }
}

// Declares each listed column as a field that is neither edited nor written, then adds the boxes
// that have no column. The web flag only decides whether the account boxes are limited to digits.
std::vector<CampoFicha> campos(bool web) {
  std::vector<CampoFicha> r;
  for (const Columna& c : columnas()) {
    CampoFicha f;
    f.control = c.control;
    f.columna = c.columna;
    f.editable = false;
    f.escribir = false;
    // Combo1 is named apart because its rule is Texto: the display writes its value as it comes,
    // without the "No" that a SiNo rule puts in place of a null.
    if (c.regla == Regla::SiNo || c.control == QLatin1String("Combo1")) f.tipo = TipoCampo::SiNo;
    if (c.regla == Regla::Memo) f.tipo = TipoCampo::Memo;
    if (c.control == QLatin1String("COD")) f.soloDigitos = true;
    if (c.regla == Regla::Potencia) f.mascara = QStringLiteral("###,##0.00");
    r.push_back(f);
  }
  // Boxes the display fills without a column of their own.
  auto derivada = [&r](const QString& control, bool digitos) {
    // The column stays unset, so MostrarAltaNueva() has to fill these boxes by their names.
    CampoFicha f;
    f.control = control;
    f.editable = false;
    f.escribir = false;
    f.soloDigitos = digitos;
    r.push_back(f);
  };
  for (int i = 0; i < 4; ++i) derivada(QStringLiteral("NumCuenta(%1)").arg(i), !web);
  for (int i = 0; i < 9; ++i) derivada(QStringLiteral("TxtIban(%1)").arg(i), false);
  for (const char* p : {"TxtPaisTit", "TxtPaisFactu", "TxtPaisPaga"}) derivada(QLatin1String(p), false);
  return r;
}

DeclaracionFicha hoja(bool web) {
  DeclaracionFicha d;
  d.orden = {QStringLiteral("CodigoCliente"), QStringLiteral("FechaRegistro"), QStringLiteral("HoraRegistro")};
  d.clave = d.orden;
  // Several registrations may share the same customer, date and hour, so the key is declared as
  // not unique.
  d.claveUnica = false;
  d.campos = campos(web);
  d.soloLectura = true;
  d.cadena.push_back({QStringLiteral("COD"), QStringLiteral("TxtDNICli"), false, EslabonFicha::Filtro::SoloNumeros});
  if (!web) {
    // Links box 0 to 1, 1 to 2 and 2 to 3; the link after the loop leads from the last account box
    // to the tariff.
    for (int i = 0; i < 3; ++i)
      d.cadena.push_back({QStringLiteral("NumCuenta(%1)").arg(i), QStringLiteral("NumCuenta(%1)").arg(i + 1), false,
                          EslabonFicha::Filtro::SoloNumeros});
    d.cadena.push_back({QStringLiteral("NumCuenta(3)"), QStringLiteral("TxtTarifa"), false, EslabonFicha::Filtro::SoloNumeros});
    d.cadena.push_back({QStringLiteral("Combo1"), QStringLiteral("Combosino(2)"), false, EslabonFicha::Filtro::Ninguno});
  }
  return d;
}

// Of the two declarations, this is the one that names a company column and a report. The report's
// third member, the selection function, is null because FrmHojaAlta::ImprimirFicha() builds the
// selection from the row on display.
DeclaracionFicha revision() {
  DeclaracionFicha d = hoja(false);
  d.ventana = QStringLiteral("FrmWIDatosRegistrados");
  d.titulo = QStringLiteral("Datos Alta Nueva");
  d.tabla = nombres::WEBIAltaNueva;
  d.columnaEmpresa = QStringLiteral("Empresa");
  // Printed by the window itself: the sheet is of the shown registration only.
  d.informe = {QStringLiteral("FichaAltaWebI"), QStringLiteral("InformeAbonados"), nullptr};
  d.ayudaImprimir = QStringLiteral("Imprimir Ficha de Cliente");
  return d;
}

// The web inbox differs in its database and table, and asks for the window to close when the load
// fails.
DeclaracionFicha visor() {
  DeclaracionFicha d = hoja(true);
  d.ventana = QStringLiteral("FrmDatosRegistradosAMWeb");
  d.titulo = QStringLiteral("Cambios Titular Web");
  d.base = BaseFicha::Web;
  d.tabla = nombres::AltaNueva;
  d.cerrarSiFallaCarga = true;
  return d;
}
}  // namespace

const DeclaracionFicha& declaracionDatosRegistrados() {
  static const DeclaracionFicha d = revision();
  return d;
}

const DeclaracionFicha& declaracionDatosRegistradosWeb() {
  static const DeclaracionFicha d = visor();
  return d;
}

// With "11112222334444444444" the boxes get 1111, 2222, 33 and 4444444444. The list has four
// entries in both cases, which the display relies on when it reads them by index.
QStringList PartirCuenta(const QString& cuenta) {
  if (cuenta.size() < 20) return {QString(), QString(), QString(), QString()};
  return {cuenta.mid(0, 4), cuenta.mid(4, 4), cuenta.mid(8, 2), cuenta.right(10)};
}

// A text of 24 characters fills the first six boxes and leaves three empty, since taking a piece
// past the end gives an empty string. There are nine entries for any length.
QStringList PartirIban(const QString& iban) {
  QStringList r;
  for (int i = 0; i < 9; ++i) r << iban.mid(4 * i, i < 8 ? 4 : 2);
  return r;
}

void MostrarAltaNueva(QWidget* h, const FilaFicha& fila, Dialogos& dialogos) {
  // Without a row the boxes keep what they had and nothing is reported.
  if (fila.vacia()) return;
  QStringList faltan;
  for (const Columna& c : columnas()) {
    if (!fila.contiene(c.columna)) {
      faltan << c.columna;
      // Emptied so that the value of the row shown before does not stay under the new one.
      poner(h, c.control, {});
      continue;
    }
    // Skipped only after the check above, so a missing power column is still emptied and reported.
    if (c.regla == Regla::Potencia) continue;
    const QVariant v = fila.valor(c.columna);
    QString t;
    switch (c.regla) {
      case Regla::SiNo: t = v.isNull() ? QStringLiteral("No") : v.toString(); break;
      case Regla::Fecha: t = fichas::TextoFechaColumna(v); break;
      case Regla::Hora: t = fichas::TextoHoraColumna(v); break;
      // The printed sheet's rule too; a text that is no number is written as it stands.
      case Regla::CeroVacio: t = fichas::TextoNumeroColumna(v, {}, true); break;
      default: t = comoTexto(v); break;
    }
    poner(h, c.control, t);
  }
  // When the column is missing, the comma expression notes its name and then yields four empty
  // pieces, so the loop below clears the boxes as usual. The IBAN follows the same pattern.
  const QStringList cuenta = fila.contiene(QStringLiteral("NumeroCuenta"))
                                 ? PartirCuenta(fila.valor(QStringLiteral("NumeroCuenta")).toString())
                                 : (faltan << QStringLiteral("NumeroCuenta"), PartirCuenta({}));
  for (int i = 0; i < 4; ++i) poner(h, QStringLiteral("NumCuenta(%1)").arg(i), cuenta.at(i));
  const QStringList iban = fila.contiene(QStringLiteral("Iban")) ? PartirIban(fila.valor(QStringLiteral("Iban")).toString())
                                                                 : (faltan << QStringLiteral("Iban"), PartirIban({}));
  for (int i = 0; i < 9; ++i) poner(h, QStringLiteral("TxtIban(%1)").arg(i), iban.at(i));
  for (const char* p : {"TxtPaisTit", "TxtPaisFactu", "TxtPaisPaga"}) poner(h, QLatin1String(p), {});
  // Asked once after both splits, so a single message names the missing columns together.
  if (!faltan.isEmpty())
    dialogos.mensaje(QStringLiteral("No se han podido leer las columnas %1 del registro.").arg(faltan.join(QStringLiteral(", "))));
}

QString SeleccionFichaAlta(const Dialecto& d, int empresa, qint64 codigoCliente) {
  // The sheet's layout prints neither the web user name nor the password.
  return QStringLiteral("SELECT * FROM %1 WHERE Empresa = %2 AND CodigoCliente = %3")
      .arg(d.citar(nombres::WEBIAltaNueva))
      .arg(empresa)
      .arg(codigoCliente);
}
