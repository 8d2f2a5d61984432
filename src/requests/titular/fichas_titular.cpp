/*
 * Builds the declarations from which the generic record window runs the two holder-change windows,
 * plus the lists of box names their own code loops over. Most names are composed: a box root
 * joined to a block suffix names the control, and a block prefix joined to a field name gives the
 * column. Fields declared with an empty column are loaded and saved by the window itself, or serve
 * only for look-ups. Both declarations come from the same two builders, with a flag that leaves
 * out the coding boxes for the web viewer. Each is built once, on first use, and handed out by
 * reference.
 */
#include "requests/titular/fichas_titular.h"

#include "common/db/nombres_tablas.h"

namespace {
// The boxes of an address block, by their name without the block's suffix, in Enter order.
const char* const kRaicesBloque[] = {"TxtNombre", "TxtCalle", "TxtNum", "TxtExt",   "TxtAclara", "TxtCP",    "TxtPob",
                                     "TxtProv",   "TxtPais",  "TxtTfn", "TxtMovil", "TxtFax",    "TxtEmail", "TxtDNI"};
}  // namespace

namespace titular {

// The pair {"Factu", "Factura"} ties box TxtCalleFactu to column FacturaCalle. The order matters:
// cadena() matches each block with its exit by position, so a new block also needs a new entry in
// that exit list.
const std::vector<BloqueDireccion>& bloques() {
  static const std::vector<BloqueDireccion> b{
      {"Tit", "Titular"}, {"Factu", "Factura"}, {"Env", "Envio"}, {"Paga", "Pagador"}};
  return b;
}

// Display, save and partial delete all loop over this table. kPendienteTitular spells out the same
// six columns by hand, so a change here has to be made there too.
const std::vector<Bandera>& banderas() {
  static const std::vector<Bandera> b{{"ChkTit", "CambioTitular"},     {"ChkFactu", "CambioFactura"},
                                      {"ChkEnv", "CambioEnvio"},       {"ChkPaga", "CambioPagador"},
                                      {"ChkDom", "CambioDomiciliacion"}, {"ChkRep", "CambioRepresentante"}};
  return b;
}

// Returns 102 control names: 15 for the header and the supply point, 56 for the four blocks of
// fourteen boxes, 15 for payment, account and IBAN, and 16 for the rest.
QStringList ordenTabulacion() {
  QStringList r{QStringLiteral("COD"), QStringLiteral("TxtDNICli"), QStringLiteral("TxtUsuario"), QStringLiteral("TxtPasWord")};
  for (const char* n : {"TxtCalleSum", "TxtNumSum", "TxtExtSum", "TxtAclaraSum", "TxtCPSum", "TxtPobSum", "TxtProvSum",
                        "TxtTfnSum", "TxtMovilSum", "TxtFaxSum", "TxtEmailSum"})
    r << QLatin1String(n);
  // Blocks outside, roots inside: Tab finishes one address before it enters the next.
  for (const BloqueDireccion& b : bloques())
    for (const char* raiz : kRaicesBloque) r << QLatin1String(raiz) + QLatin1String(b.sufijo);
  r << QStringLiteral("TxtPago") << QStringLiteral("TxtEntidad");
  // The brackets belong to the object names. The generated members use an underscore instead, as
  // in NumCuenta_0, so the two spellings are not interchangeable.
  for (int i = 0; i < 4; ++i) r << QStringLiteral("NumCuenta(%1)").arg(i);
  for (int i = 0; i < 9; ++i) r << QStringLiteral("TxtIban(%1)").arg(i);
  // TxtDNI without a suffix is the representative's box; those of the blocks carry one, as in
  // TxtDNITit.
  for (const char* n : {"TxtObs", "TxtRep", "TxtDNI", "TxtFechaRegistro", "TxtHoraRegistro", "TxtCodCiudad",
                        "TxtNomCiudad", "TxtCodCalle", "TxtNomCalle", "TxtCodPago", "TxtNomPago", "TxtCodBanco",
                        "TxtNomBanco", "TxtCUPS", "TxtNomProv", "TxtCodProv"})
    r << QLatin1String(n);
  return r;
}

// Three boxes for each of the four blocks plus payment method and bank, fourteen in all.
// FrmTitular::marcarCaja picks the look-up by the start of these names, so a new kind of box needs
// a branch there.
QStringList cajasMarcadas() {
  QStringList r;
  for (const BloqueDireccion& b : bloques())
    for (const char* raiz : {"TxtPob", "TxtCalle", "TxtProv"}) r << QLatin1String(raiz) + QLatin1String(b.sufijo);
  r << QStringLiteral("TxtPago") << QStringLiteral("TxtEntidad");
  return r;
}

}  // namespace titular

namespace {

using Filtro = EslabonFicha::Filtro;

// Rows with one of the six holder sections pending; the bank and technical sections do not count.
const QString kPendienteTitular = QStringLiteral(
    "upper(CambioTitular)='SI' OR upper(CambioFactura)='SI' OR upper(CambioEnvio)='SI' OR "
    "upper(CambioPagador)='SI' OR upper(CambioDomiciliacion)='SI' OR upper(CambioRepresentante)='SI'");

// Gives an editable text field unless told otherwise; callers state only what differs.
CampoFicha campo(const QString& control, const QString& columna, int longitud = 0, bool editable = true,
                 TipoCampo tipo = TipoCampo::Texto) {
  CampoFicha c;
  c.control = control;
  c.columna = columna;
  c.longitud = longitud;
  c.editable = editable;
  c.tipo = tipo;
  return c;
}

// A house number: shown empty for 0 and saved as 0 when empty, by the window itself.
CampoFicha numeroCasa(const QString& control) {
  // The column stays empty so that the window handles the number: MostrarExtrasTitular shows it
  // and valoresGrabar stores it.
  CampoFicha c = campo(control, {}, 0);
  c.soloDigitos = true;
  return c;
}

// The fields of both windows; `web` drops the edit-only boxes of the review window.
std::vector<CampoFicha> campos(bool web) {
  std::vector<CampoFicha> r;
  // The customer number identifies the request, so it is shown but cannot be edited.
  CampoFicha cod = campo(QStringLiteral("COD"), QStringLiteral("CodigoCliente"), 10, false, TipoCampo::Numero);
  cod.soloDigitos = true;
  r.push_back(cod);
  r.push_back(campo(QStringLiteral("TxtUsuario"), QStringLiteral("Usuario"), 15, false));
  r.push_back(campo(QStringLiteral("TxtPasWord"), QStringLiteral("Password"), 15, false));
  r.push_back(campo(QStringLiteral("TxtDNICli"), QStringLiteral("DNI"), 15, false));
  // The supply point's house number follows the same 0-for-empty rule as the blocks but is closed
  // to editing.
  CampoFicha numSum = numeroCasa(QStringLiteral("TxtNumSum"));
  numSum.editable = false;
  r.push_back(numSum);
  r.push_back(campo(QStringLiteral("TxtExtSum"), QStringLiteral("SuministroExtension"), 0, false));
  r.push_back(campo(QStringLiteral("TxtAclaraSum"), QStringLiteral("SuministroExtension2"), 0, false));
  CampoFicha cpSum = campo(QStringLiteral("TxtCPSum"), QStringLiteral("SuministroCP"), 0, false);
  cpSum.escribir = false;  // the save leaves the supply postcode alone
  r.push_back(cpSum);
  r.push_back(campo(QStringLiteral("TxtPobSum"), QStringLiteral("SuministroCiudad"), 0, false));
  r.push_back(campo(QStringLiteral("TxtCalleSum"), QStringLiteral("SuministroCalle"), 0, false));
  r.push_back(campo(QStringLiteral("TxtProvSum"), QStringLiteral("SuministroProvincia"), 0, false));
  // The four contact boxes are the only supply fields left editable, which is why the Enter chain
  // sends the other supply boxes to the first of them.
  r.push_back(campo(QStringLiteral("TxtTfnSum"), QStringLiteral("SuministroTelefono1"), 15));
  r.push_back(campo(QStringLiteral("TxtMovilSum"), QStringLiteral("SuministroTelefono2"), 15));
  r.push_back(campo(QStringLiteral("TxtFaxSum"), QStringLiteral("SuministroFax"), 15));
  r.push_back(campo(QStringLiteral("TxtEmailSum"), QStringLiteral("SuministroEMail"), 50));
  r.push_back(campo(QStringLiteral("TxtCUPS"), QStringLiteral("CUPS"), 0, false));
  struct Fila {
    const char* raiz;
    const char* sufijo;
    int longitud;
  };
  // Box root, column ending and length. Some pairs differ in name: with the block {"Factu",
  // "Factura"}, the row {"TxtTfn", "Telefono1", 15} gives box TxtTfnFactu on column
  // FacturaTelefono1.
  static const Fila filas[] = {{"TxtNombre", "Nombre", 50}, {"TxtNum", "Numero", 0},      {"TxtExt", "Extension", 20},
                               {"TxtAclara", "Aclarador", 20}, {"TxtCP", "CP", 10},         {"TxtPob", "Poblacion", 50},
                               {"TxtCalle", "Calle", 50},      {"TxtProv", "Provincia", 50}, {"TxtPais", "Pais", 50},
                               {"TxtTfn", "Telefono1", 15},    {"TxtMovil", "Telefono2", 15}, {"TxtFax", "Fax", 15},
                               {"TxtEmail", "Email", 50},      {"TxtDNI", "DNI", 15}};
  for (const titular::BloqueDireccion& b : titular::bloques()) {
    const QString sufijo = QLatin1String(b.sufijo);
    for (const Fila& f : filas) {
      const QString control = QLatin1String(f.raiz) + sufijo;
      // House numbers leave the loop early with no column; the length and postcode rules below do
      // not apply to them.
      if (QLatin1String(f.sufijo) == QLatin1String("Numero")) {
        r.push_back(numeroCasa(control));
        continue;
      }
      CampoFicha c = campo(control, QLatin1String(b.prefijo) + QLatin1String(f.sufijo), f.longitud);
      // Postcodes take digits only, but the payer's, which may hold a foreign one.
      c.soloDigitos = QLatin1String(f.sufijo) == QLatin1String("CP") && sufijo != QLatin1String("Paga");
      r.push_back(c);
    }
  }
  r.push_back(campo(QStringLiteral("TxtRep"), QStringLiteral("RepresentanteEmpresa"), 50));
  r.push_back(campo(QStringLiteral("TxtDNI"), QStringLiteral("DNIRepresentante"), 15));
  r.push_back(campo(QStringLiteral("TxtPago"), QStringLiteral("FormaPago"), 40));
  r.push_back(campo(QStringLiteral("TxtEntidad"), QStringLiteral("BancoDomiciliado"), 40));
  // Account and IBAN boxes: split and joined by the window.
  const int anchos[] = {4, 4, 2, 10};
  // The widths 4, 4, 2 and 10 add up to the 20 digits of a Spanish account number.
  for (int i = 0; i < 4; ++i) {
    CampoFicha c = campo(QStringLiteral("NumCuenta(%1)").arg(i), {}, anchos[i]);
    c.soloDigitos = true;
    r.push_back(c);
  }
  // Eight groups of four and one of two make 34 characters, the longest IBAN the standard allows.
  for (int i = 0; i < 9; ++i) r.push_back(campo(QStringLiteral("TxtIban(%1)").arg(i), {}, i < 8 ? 4 : 2));
  CampoFicha fecha = campo(QStringLiteral("TxtFechaRegistro"), QStringLiteral("FechaRegistro"), 10, true, TipoCampo::Fecha);
  // The picker has no field of its own; the date box names it here, and the review declaration
  // also lists it among the controls enabled in edit mode.
  fecha.selector = QStringLiteral("DTPicker1(0)");
  r.push_back(fecha);
  r.push_back(campo(QStringLiteral("TxtHoraRegistro"), QStringLiteral("HoraRegistro"), 5, true, TipoCampo::Hora));
  r.push_back(campo(QStringLiteral("TxtObs"), QStringLiteral("Observaciones"), 4000, true, TipoCampo::Memo));
  if (!web) {
    // The look-up boxes of the coding tab: no column, emptied on every change of mode.
    for (const char* n : {"TxtCodCiudad", "TxtCodCalle", "TxtCodProv", "TxtCodPago", "TxtCodBanco"}) {
      // Digits only, because the window converts these texts to numbers for its queries. With
      // escribir off they take no part in the save.
      CampoFicha c = campo(QLatin1String(n), {}, 10);
      c.soloDigitos = true;
      c.escribir = false;
      r.push_back(c);
    }
    for (const char* n : {"TxtNomCiudad", "TxtNomCalle", "TxtNomProv", "TxtNomPago", "TxtNomBanco"}) {
      CampoFicha c = campo(QLatin1String(n), {});
      c.escribir = false;
      r.push_back(c);
    }
  }
  return r;
}

// Enter moves: the four blocks box by box, the header into the tab in front (the window), the
// supply point into its contact boxes.
std::vector<EslabonFicha> cadena(bool web) {
  std::vector<EslabonFicha> r;
  auto e = [&](const QString& a, const QString& b, Filtro f = Filtro::Ninguno) { r.push_back({a, b, false, f}); };
  e(QStringLiteral("COD"), QStringLiteral("TxtDNICli"));
  e(QStringLiteral("TxtDNICli"), QStringLiteral("TxtUsuario"));
  e(QStringLiteral("TxtUsuario"), QStringLiteral("TxtPasWord"));
  e(QStringLiteral("TxtPasWord"), QStringLiteral("TxtTfnSum"));  // the window picks by the tab in front
  // The read-only supply boxes all lead straight to the first box of that section that can be
  // edited.
  for (const char* s : {"TxtCalleSum", "TxtNumSum", "TxtExtSum", "TxtAclaraSum", "TxtCPSum", "TxtPobSum", "TxtProvSum"})
    e(QLatin1String(s), QStringLiteral("TxtTfnSum"));
  e(QStringLiteral("TxtTfnSum"), QStringLiteral("TxtMovilSum"));
  e(QStringLiteral("TxtMovilSum"), QStringLiteral("TxtFaxSum"));
  e(QStringLiteral("TxtFaxSum"), QStringLiteral("TxtEmailSum"));
  e(QStringLiteral("TxtEmailSum"), QStringLiteral("TxtNombreTit"));
  e(QStringLiteral("TxtCUPS"), QStringLiteral("TxtNombreTit"));
  const char* const* raices = kRaicesBloque;
  // Where Enter goes after the last box of each block, by position: TxtDNITit leads to
  // TxtNombreFactu, TxtDNIFactu to TxtNombreEnv, TxtDNIEnv to TxtNombrePaga and TxtDNIPaga to
  // TxtPago.
  const QStringList salida{QStringLiteral("TxtNombreFactu"), QStringLiteral("TxtNombreEnv"),
                           QStringLiteral("TxtNombrePaga"), QStringLiteral("TxtPago")};
  int k = 0;
  for (const titular::BloqueDireccion& b : titular::bloques()) {
    const QString s = QLatin1String(b.sufijo);
    // Fourteen roots make thirteen links; at i = 12 the target is index 13, the last root, TxtDNI.
    for (int i = 0; i < 13; ++i) e(QLatin1String(raices[i]) + s, QLatin1String(raices[i + 1]) + s);
    e(QStringLiteral("TxtDNI") + s, salida[k++]);  // TxtDNIFactu brings tab 1 forward first (the window)
  }
  e(QStringLiteral("TxtPago"), QStringLiteral("TxtEntidad"));
  e(QStringLiteral("TxtEntidad"), QStringLiteral("NumCuenta(0)"));
  e(QStringLiteral("NumCuenta(0)"), QStringLiteral("NumCuenta(1)"));
  e(QStringLiteral("NumCuenta(1)"), QStringLiteral("NumCuenta(2)"));
  e(QStringLiteral("NumCuenta(2)"), QStringLiteral("NumCuenta(3)"));
  e(QStringLiteral("NumCuenta(3)"), QStringLiteral("TxtObs"));
  for (int i = 0; i < 8; ++i) e(QStringLiteral("TxtIban(%1)").arg(i), QStringLiteral("TxtIban(%1)").arg(i + 1));
  // The last IBAN box leads to itself, so Enter stays there.
  e(QStringLiteral("TxtIban(8)"), QStringLiteral("TxtIban(8)"));
  e(QStringLiteral("TxtRep"), QStringLiteral("TxtDNI"));
  e(QStringLiteral("TxtDNI"), QStringLiteral("TxtFechaRegistro"));
  e(QStringLiteral("TxtFechaRegistro"), QStringLiteral("TxtHoraRegistro"));
  // campos(true) does not declare the coding boxes, so the viewer gets no links for them.
  if (!web) {
    e(QStringLiteral("TxtCodCiudad"), QStringLiteral("TxtCodCalle"));
    e(QStringLiteral("TxtCodCalle"), QStringLiteral("TxtCodProv"));
    e(QStringLiteral("TxtCodProv"), QStringLiteral("TxtCodPago"));
    // No link starts at TxtCodBanco: FrmTitular::eventFilter takes Enter there and runs the
    // look-up.
    e(QStringLiteral("TxtCodPago"), QStringLiteral("TxtCodBanco"));
    e(QStringLiteral("TxtNomCiudad"), QStringLiteral("TxtCodCalle"));
    e(QStringLiteral("TxtNomCalle"), QStringLiteral("TxtCodProv"));
    e(QStringLiteral("TxtNomProv"), QStringLiteral("TxtCodPago"));
    e(QStringLiteral("TxtNomPago"), QStringLiteral("TxtCodBanco"));
  }
  // Set afterwards because the helper e() creates each link with its defaults; one link starts at
  // the date box.
  for (auto& x : r)
    if (x.control == QLatin1String("TxtFechaRegistro")) x.seleccionar = true;
  return r;
}

}  // namespace

// The function-local static is filled by a lambda that runs once, so the returned reference stays
// valid for the life of the program.
const DeclaracionFicha& declaracionTitular() {
  static const DeclaracionFicha d = [] {
    DeclaracionFicha x;
    x.ventana = QStringLiteral("FrmWIDatosRegistradosTitular");
    x.titulo = QStringLiteral("Datos Titular");
    x.tabla = nombres::WEBIDatosRegistrados;
    x.columnaEmpresa = QStringLiteral("Empresa");
    x.orden = {QStringLiteral("CodigoCliente"), QStringLiteral("FechaRegistro"), QStringLiteral("HoraRegistro")};
    // Customer number alone is the key inside a company; FrmTitular::borrarActual relies on this
    // when it updates by company and customer.
    x.clave = {QStringLiteral("CodigoCliente")};
    x.filtro = kPendienteTitular;
    x.campos = campos(false);
    // The date and hour boxes are not on the first tab, so FrmTitular brings their tab forward
    // when one of them is missing at save time.
    x.requeridos = {{QStringLiteral("COD"), QStringLiteral("Debe introducir un Código")},
                    {QStringLiteral("TxtFechaRegistro"), QStringLiteral("Debe introducir Fecha de Registro")},
                    {QStringLiteral("TxtHoraRegistro"), QStringLiteral("Debe introducir Hora de Registro")}};
    x.sondeo = {{QStringLiteral("CodigoCliente"), QStringLiteral("COD"), ComparacionSondeo::Numero}};
    x.mensajeDuplicado = QStringLiteral("Los datos ya existen");
    x.focoSondeo = QStringLiteral("COD");
    x.cadena = cadena(false);
    x.focoEdicion = QStringLiteral("TxtTfnSum");
    x.ayudaImprimir = QStringLiteral("Imprimir Ficha de Cliente");
    // Buttons, picker and check boxes that edit mode enables. The word-search buttons BtnBuscar
    // are not listed; FrmTitular::BuscarPalabras tests the mode itself.
    x.habilitarEnEdicion = {QStringLiteral("ChkOpcion(7)"), QStringLiteral("DTPicker1(0)"), QStringLiteral("CmdOkDom"),
                            QStringLiteral("CmdOkPago"),    QStringLiteral("CmdOkBanco")};
    // Fifteen buttons: five code lists with three kinds of search each.
    for (int i = 0; i < 15; ++i) x.habilitarEnEdicion << QStringLiteral("CmdBuscar(%1)").arg(i);
    for (const titular::Bandera& b : titular::banderas()) x.habilitarEnEdicion << QLatin1String(b.control);
    return x;
  }();
  return d;
}

const DeclaracionFicha& declaracionTitularWeb() {
  static const DeclaracionFicha d = [] {
    DeclaracionFicha x;
    x.ventana = QStringLiteral("FrmDatosRegistradosTitularWeb");
    x.titulo = QStringLiteral("Cambios Titular Web");
    x.base = BaseFicha::Web;
    x.tabla = nombres::DatosModificados;
    x.orden = {QStringLiteral("CodigoCliente"), QStringLiteral("FechaRegistro"), QStringLiteral("HoraRegistro")};
    // Here date and hour join the customer number in the key, and claveUnica tells the base not to
    // count on even these three being unique.
    x.clave = {QStringLiteral("CodigoCliente"), QStringLiteral("FechaRegistro"), QStringLiteral("HoraRegistro")};
    x.claveUnica = false;
    x.filtro = kPendienteTitular;
    x.campos = campos(true);
    // campos() leaves the contact and block boxes editable, so the viewer closes every field
    // afterwards.
    for (CampoFicha& c : x.campos) c.editable = false;
    x.cadena = cadena(true);
    x.soloLectura = true;
    x.cerrarSiFallaCarga = true;
    return x;
  }();
  return d;
}
