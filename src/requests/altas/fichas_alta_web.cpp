/*
 * Describes, as data, a read-only form over one web table: its boxes with their columns, the Enter
 * order between them and the columns that sort the records. Constant tables hold the raw values,
 * declaracion turns them into the form's lists, and declaracionAltaNuevaWeb hands out one shared
 * result. PartirCuentaProgresiva stands apart from that: it cuts an account number into four
 * pieces that match the form's four account boxes.
 */
#include "requests/altas/fichas_alta_web.h"

#include "common/db/nombres_tablas.h"

namespace {
// One box of the form and the column it shows. The names are read as Latin-1 when copied, so they
// must stay within that character set.
struct Caja {
  const char* control;
  const char* columna;
  int longitud;
  TipoCampo tipo;
};

// The display's order; a box without a column is never written by it.
const Caja kCajas[] = {
    {"COD", "CodigoCliente", 10, TipoCampo::Texto},
    {"TxtUsuario", "Usuario", 15, TipoCampo::Texto},
    {"TxtPasWord", "Password", 15, TipoCampo::Texto},
    {"TxtDNICli", "Dni", 15, TipoCampo::Texto},
    {"TxtNombreSum", "TitularNombre", 50, TipoCampo::Texto},
    {"TxtCiudadSum", "SuministroCiudad", 50, TipoCampo::Texto},
    {"TxtCalleSum", "SuministroCalle", 50, TipoCampo::Texto},
    {"TxtNumeroSum", "SuministroNumero", 4, TipoCampo::Texto},
    {"TxtExtension1Sum", "SuministroExtension", 20, TipoCampo::Texto},
    {"TxtExtension2Sum", "SuministroExtension2", 50, TipoCampo::Texto},
    {"TxtCPSum", "SuministroCP", 10, TipoCampo::Texto},
    {"TxtTfn1Sum", "SuministroTelefono1", 15, TipoCampo::Texto},
    {"TxtTfn2Sum", "SuministroTelefono2", 15, TipoCampo::Texto},
    {"TxtFaxSum", "SuministroFax", 15, TipoCampo::Texto},
    {"TxtEmailSum", "SuministroEmail", 50, TipoCampo::Texto},
    {"TxtNombreEnvio", "FacturaNombre", 50, TipoCampo::Texto},
    {"TxtCiudadEnvio", "FacturaPoblacion", 50, TipoCampo::Texto},
    {"TxtCalleEnvio", "FacturaCalle", 50, TipoCampo::Texto},
    {"TxtNumeroEnvio", "FacturaNumero", 4, TipoCampo::Texto},
    {"TxtExtensionEnvio", "FacturaExtension", 20, TipoCampo::Texto},
    {"TxtProvinciaEnvio", "FacturaProvincia", 50, TipoCampo::Texto},
    {"TxtTfn1Envio", "FacturaTelefono1", 15, TipoCampo::Texto},
    {"TxtTfn2Envio", "FacturaTelefono2", 15, TipoCampo::Texto},
    {"TxtFaxEnvio", "FacturaFax", 15, TipoCampo::Texto},
    {"TxtEmailEnvio", "FacturaEMail", 50, TipoCampo::Texto},
    {"TxtCiudadHabitual", "TitularPoblacion", 50, TipoCampo::Texto},
    {"TxtCalleHabitual", "TitularCalle", 50, TipoCampo::Texto},
    {"TxtNumeroHabitual", "TitularNumero", 4, TipoCampo::Texto},
    {"TxtExtensionHabitual", "TitularExtension", 15, TipoCampo::Texto},
    {"TxtProvinciaHabitual", "TitularProvincia", 50, TipoCampo::Texto},
    {"TxtTfn1Habitual", "TitularTelefono1", 15, TipoCampo::Texto},
    {"TxtTfn2Habitual", "TitularTelefono2", 15, TipoCampo::Texto},
    {"TxtFaxHabitual", "TitularFax", 15, TipoCampo::Texto},
    {"TxtEmailHabitual", "TitularEMail", 50, TipoCampo::Texto},
    {"TxtRep", "RepresentanteEmpresa", 50, TipoCampo::Texto},
    {"TxtDNI", "DniRepresentante", 15, TipoCampo::Texto},
    {"TxtCUPS", "CUPS", 20, TipoCampo::Texto},
    {"TxtPago", "FormaPago", 40, TipoCampo::Texto},
    {"TxtBanco", "BancoDomiciliado", 40, TipoCampo::Texto},
    {"TxtTitular", "PagadorNombre", 50, TipoCampo::Texto},
    {"TxtTarifa", "TarifaContratada", 20, TipoCampo::Texto},
    {"TxtPotencia", "PotenciaContratada", 9, TipoCampo::Texto},  // masked, three decimals
    {"TxtTipoTension", "TipoTension", 20, TipoCampo::Texto},
    {"Combo1", "Discriminador", 0, TipoCampo::SiNo},
    {"TxtPropiedad", "TipoAlquiler", 0, TipoCampo::Texto},
    {"TxtFases", "Fases", 1, TipoCampo::Texto},
    {"TxtReactiva", "Reactiva", 1, TipoCampo::Texto},
    {"Combosino(2)", "Maximetro", 0, TipoCampo::SiNo},
    {"TxtModo", "Modo", 1, TipoCampo::Texto},
    {"TxtFechaRegistro", "FechaRegistro", 10, TipoCampo::Fecha},
    {"TxtHoraRegistro", "HoraRegistro", 5, TipoCampo::Hora},
    {"TxtObs", "Observaciones", 0, TipoCampo::Memo},
    {"TxtPoliza", "", 20, TipoCampo::Texto},
};

// One step of the Enter order, from control to siguiente. A control starts one link at most, while
// a target may be shared: TxtBanco is reached from both TxtTitular and TxtPago. pestana is -1 on
// links that name no page. TxtObs starts no link, so the order ends there.
struct Eslabon {
  const char* control;
  const char* siguiente;
  int pestana;
  bool seleccionar;
};
// The Enter order, with the boxes off it that lead back in.
const Eslabon kCadena[] = {
    {"COD", "TxtDNICli", -1, false},
    {"TxtDNICli", "TxtUsuario", -1, false},
    {"TxtUsuario", "TxtPasWord", -1, false},
    {"TxtPasWord", "TxtNombreSum", -1, false},
    {"TxtNombreSum", "TxtCiudadSum", -1, false},
    {"TxtCiudadSum", "TxtNumeroSum", -1, false},
    {"TxtNumeroSum", "TxtCalleSum", -1, false},
    {"TxtCalleSum", "TxtExtension1Sum", -1, false},
    {"TxtExtension1Sum", "TxtCPSum", -1, false},
    {"TxtCPSum", "TxtExtension2Sum", -1, false},
    {"TxtExtension2Sum", "TxtTfn1Sum", -1, false},
    {"TxtTfn1Sum", "TxtTfn2Sum", -1, false},
    {"TxtTfn2Sum", "TxtFaxSum", -1, false},
    {"TxtFaxSum", "TxtEmailSum", -1, false},
    {"TxtEmailSum", "TxtCUPS", -1, false},
    {"TxtCUPS", "TxtNombreEnvio", -1, false},
    {"TxtNombreEnvio", "TxtCiudadEnvio", -1, false},
    {"TxtCiudadEnvio", "TxtNumeroEnvio", -1, false},
    {"TxtNumeroEnvio", "TxtCalleEnvio", -1, false},
    {"TxtCalleEnvio", "TxtExtensionEnvio", -1, false},
    {"TxtExtensionEnvio", "TxtProvinciaEnvio", -1, false},
    {"TxtProvinciaEnvio", "TxtTfn1Envio", -1, false},
    {"TxtTfn1Envio", "TxtTfn2Envio", -1, false},
    {"TxtTfn2Envio", "TxtFaxEnvio", -1, false},
    {"TxtFaxEnvio", "TxtEmailEnvio", -1, false},
    {"TxtEmailEnvio", "TxtFechaRegistro", -1, false},
    {"TxtFechaRegistro", "TxtHoraRegistro", -1, true},
    {"TxtHoraRegistro", "TxtCiudadHabitual", 1, false},
    {"TxtCiudadHabitual", "TxtNumeroHabitual", -1, false},
    {"TxtNumeroHabitual", "TxtCalleHabitual", -1, false},
    {"TxtCalleHabitual", "TxtExtensionHabitual", -1, false},
    {"TxtExtensionHabitual", "TxtProvinciaHabitual", -1, false},
    {"TxtProvinciaHabitual", "TxtTfn1Habitual", -1, false},
    {"TxtTfn1Habitual", "TxtTfn2Habitual", -1, false},
    {"TxtTfn2Habitual", "TxtFaxHabitual", -1, false},
    {"TxtFaxHabitual", "TxtEmailHabitual", -1, false},
    {"TxtEmailHabitual", "TxtRep", -1, false},
    {"TxtRep", "TxtDNI", -1, false},
    {"TxtDNI", "TxtTitular", -1, false},  // the Enter still reaches the box
    {"TxtTitular", "TxtBanco", 1, false},
    {"TxtBanco", "NumCuenta(0)", -1, false},
    {"NumCuenta(0)", "NumCuenta(1)", -1, false},
    {"NumCuenta(1)", "NumCuenta(2)", -1, false},
    {"NumCuenta(2)", "NumCuenta(3)", -1, false},
    {"NumCuenta(3)", "TxtTarifa", 2, false},
    {"TxtTarifa", "TxtPotencia", -1, false},
    {"TxtPotencia", "TxtTipoTension", -1, false},
    {"TxtTipoTension", "Combo1", -1, false},
    {"Combo1", "Combosino(2)", -1, false},
    {"Combosino(2)", "TxtModo", -1, false},
    {"TxtModo", "TxtReactiva", -1, false},
    {"TxtReactiva", "TxtPropiedad", -1, false},
    {"TxtPropiedad", "TxtObs", -1, false},
    // Off the order.
    {"TxtPoliza", "TxtPago", 1, false},
    {"ComboTrans", "TxtCiudadHabitual", 1, false},
    {"TxtPago", "TxtBanco", -1, false},
    {"TxtFases", "Combo1", -1, false},
};

// Matched against the control names in kCajas exactly, case included: a box renamed there and not
// here loses its digits-only rule without any error. The list is built at program start, so
// declaracion must not be reached from another file's static initializer.
const QStringList kDigitos{QStringLiteral("COD"), QStringLiteral("TxtNumeroSum"), QStringLiteral("TxtNumeroEnvio"),
                           QStringLiteral("TxtNumeroHabitual"), QStringLiteral("TxtModo")};

DeclaracionFicha declaracion() {
  DeclaracionFicha d;
  d.ventana = QStringLiteral("FrmAltaNuevaWeb");
  d.titulo = QStringLiteral("Datos Alta Web");
  d.base = BaseFicha::Web;
  d.tabla = nombres::AltaNueva;
  // Sorting by customer code, then date, then time keeps one customer's requests together in the
  // order they were registered. The same three columns serve as the key, and claveUnica is false
  // because they are not taken to single out one row.
  d.orden = {QStringLiteral("CodigoCliente"), QStringLiteral("FechaRegistro"), QStringLiteral("HoraRegistro")};
  d.clave = d.orden;
  d.claveUnica = false;
  for (const Caja& c : kCajas) {
    CampoFicha f;
    f.control = QLatin1String(c.control);
    // Empty for TxtPoliza, the one box in kCajas tied to no column.
    f.columna = QLatin1String(c.columna);
    f.longitud = c.longitud;
    f.tipo = c.tipo;
    // Set for each box here and for the account boxes below, besides soloLectura for the whole
    // form; making one box editable means changing both levels.
    f.editable = false;
    f.escribir = false;
    f.soloDigitos = kDigitos.contains(f.control);
    // TxtFechaRegistro is the only date box, so one fixed picker name is enough. A second date box
    // in kCajas would be given this same picker and would need its own name.
    if (c.tipo == TipoCampo::Fecha) f.selector = QStringLiteral("DTPicker1(3)");
    // With its separators, 1234.567 takes nine characters under this mask, which is the length
    // kCajas gives the box.
    if (f.control == QLatin1String("TxtPotencia")) f.mascara = QStringLiteral("###,##0.000");
    d.campos.push_back(f);
  }
  // The sizes of the four account pieces, 20 characters in all. PartirCuentaProgresiva cuts at the
  // same places (after 4, 8 and 10), so the two must change together. These boxes get no column,
  // and their names must match the NumCuenta links in kCadena.
  const int largos[] = {4, 4, 2, 10};
  for (int i = 0; i < 4; ++i) {
    CampoFicha f;
    f.control = QStringLiteral("NumCuenta(%1)").arg(i);
    f.longitud = largos[i];
    f.soloDigitos = true;
    f.editable = false;
    f.escribir = false;
    d.campos.push_back(f);
  }
  for (const Eslabon& e : kCadena) {
    EslabonFicha x;
    x.control = QLatin1String(e.control);
    x.siguiente = QLatin1String(e.siguiente);
    x.seleccionar = e.seleccionar;
    x.pestana = e.pestana;
    // The exception is tied to the control's name, not to a field of kCadena: if TxtDNI were
    // renamed only in the table, its link would start consuming the key like the others.
    x.consumir = x.control != QLatin1String("TxtDNI");
    d.cadena.push_back(x);
  }
  d.soloLectura = true;
  return d;
}
}  // namespace

// Built on the first call and kept until the program ends, so callers may hold the reference;
// later calls return the same object.
const DeclaracionFicha& declaracionAltaNuevaWeb() {
  static const DeclaracionFicha d = declaracion();
  return d;
}

// Returns four pieces whatever the length, filling the first three only when complete:
// "12345678901234567890" gives "1234", "5678", "90" and "1234567890", while "123456" gives "1234"
// and three empty ones, the "56" left out. Characters are counted as they come, so spaces or
// dashes would shift the cuts.
QStringList PartirCuentaProgresiva(const QString& c) {
  QStringList r{QString(), QString(), QString(), QString()};
  if (c.size() < 4) return r;
  r[0] = c.left(4);
  if (c.size() < 8) return r;
  r[1] = c.mid(4, 4);
  if (c.size() < 10) return r;
  r[2] = c.mid(8, 2);
  // Takes all that remains: empty when the text has exactly 10 characters, and longer than 10 when
  // it has more than 20.
  r[3] = c.mid(10);
  return r;
}
