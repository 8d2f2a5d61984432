#include "requests/titular/traspaso_titular.h"

#include "common/db/conexion.h"
#include "common/db/error_bd.h"
#include "common/db/nombres_tablas.h"
#include "common/ui/caja_fecha.h"
#include "requests/comun/cambios_comun.h"
#include "requests/comun/codigos_empresa.h"

namespace traspaso_titular {

bool Pendiente(const QVariant& flag) { return cambios::Pendiente(flag); }

namespace {

class Bloque {
 public:
  Bloque(Conexion& c, int empresa, const FilaFicha& s, Columnas& col) : c_(c), empresa_(empresa), s_(s), col_(col) {}

  // First n characters; the empty text for Null (or Null when `nulo`).
  void cortar(const char* origen, const char* destino, int n, bool nulo = false) {
    const QVariant v = s_.valor(QLatin1String(origen));
    if (v.isNull()) poner(destino, nulo ? QVariant() : textoVacio());
    else poner(destino, textoOVacio(v.toString().left(n)));
  }
  void copiar(const char* origen, const char* destino, bool nulo = false) {
    const QVariant v = s_.valor(QLatin1String(origen));
    poner(destino, v.isNull() && nulo ? QVariant() : vacioSiNulo(v));
  }
  // The town's code, then the block's street among the streets of that town.
  void ciudadYCalle(const char* ciudad, const char* destinoCiudad, const char* calle, const char* destinoCalle) {
    const QVariant nombre = s_.valor(QLatin1String(ciudad));
    if (nombre.isNull()) {
      poner(destinoCiudad, {});
      poner(destinoCalle, {});
      return;
    }
    const QVariant codigo = codigos::Ciudad(c_, empresa_, nombre.toString());
    poner(destinoCiudad, codigo);
    const QVariant nombreCalle = s_.valor(QLatin1String(calle));
    poner(destinoCalle, nombreCalle.isNull() || codigo.isNull()
                            ? QVariant()
                            : codigos::Calle(c_, empresa_, codigo, nombreCalle.toString()));
  }
  void provincia(const char* origen, const char* destino) {
    const QVariant v = s_.valor(QLatin1String(origen));
    poner(destino, v.isNull() ? QVariant() : codigos::Provincia(c_, empresa_, v.toString()));
  }
  void poner(const char* destino, const QVariant& v) { col_.emplace_back(QString::fromLatin1(destino), v); }

 private:
  Conexion& c_;
  int empresa_;
  const FilaFicha& s_;
  Columnas& col_;
};

}  // namespace

void BloquesContacto(Conexion& c, int empresa, const FilaFicha& s, Columnas& col) {
  Bloque b(c, empresa, s, col);
  // Holder and supply contact.
  b.cortar("TitularNombre", "NombreAbonado", 40);
  b.cortar("TitularNombre", "NombreTitular", 40);
  b.cortar("SuministroTelefono1", "Tel1", 15);
  b.copiar("TitularDNI", "nif");
  b.cortar("SuministroTelefono2", "Tel2", 15);
  b.cortar("SuministroFax", "Fax", 15);
  b.cortar("SuministroEMail", "E-mail", 50);
  b.ciudadYCalle("TitularPoblacion", "PoblacionTitular", "TitularCalle", "CalleTitular");
  b.copiar("TitularNumero", "NumeroTitular", true);
  b.cortar("TitularExtension", "ExtensionTitular", 15);
  b.cortar("TitularAclarador", "AclaradorTitular", 40);
  b.cortar("TitularCP", "CodigoPostalTitular", 8);
  b.provincia("TitularProvincia", "ProvinciaTitular");
  b.cortar("TitularTelefono1", "TelefonoTitular", 15);
  b.cortar("TitularTelefono2", "MovilTitular", 15);
  b.cortar("TitularFax", "FaxTitular", 15);
  b.cortar("TitularEmail", "EmailTitular", 50);
  // Billing.
  b.cortar("FacturaNombre", "NombreFactu", 50);
  b.provincia("FacturaProvincia", "ProvinciaFactu");
  b.ciudadYCalle("FacturaPoblacion", "CiudadFactu", "FacturaCalle", "CalleFactu");
  b.copiar("FacturaNumero", "NumeroFactu", true);
  b.cortar("FacturaExtension", "ExtensionFactu", 50);
  b.cortar("FacturaCP", "CodPostalFactu", 5);
  b.cortar("FacturaPais", "PaisFactu", 30);
  b.cortar("FacturaTelefono1", "TfnoFactu", 15);
  b.cortar("FacturaTelefono2", "MovilFactu", 15);
  b.cortar("FacturaFax", "FaxFactu", 15);
  b.cortar("FacturaEmail", "EmailFactu", 50);
  b.cortar("FacturaDNI", "DNIFactu", 15);
  // Mailing: an unknown town or a missing street nulls CalleEnvio like the other blocks.
  b.cortar("EnvioNombre", "NombreEnvio", 50);
  b.ciudadYCalle("EnvioPoblacion", "CiudadEnvio", "EnvioCalle", "CalleEnvio");
  b.copiar("EnvioNumero", "NumeroEnvio", true);
  b.cortar("EnvioExtension", "ExtensionEnvio", 15);
  b.provincia("EnvioProvincia", "ProvinciaEnvio");
  b.cortar("EnvioCP", "CodPostalEnvio", 5);
  b.cortar("EnvioPais", "PaisEnvio", 30);
  b.cortar("EnvioTelefono1", "TfnoEnvio", 15);
  b.cortar("EnvioTelefono2", "MovilEnvio", 15);
  b.cortar("EnvioFax", "FaxEnvio", 15);
  b.cortar("EnvioDNI", "DNIEnvio", 15);
  // Observations replace the customer's notes only when there are some.
  if (const QVariant obs = s.valor(QStringLiteral("Observaciones")); !obs.isNull() && !obs.toString().isEmpty())
    b.poner("Agenda", obs);
  // Payer.
  b.cortar("PagadorNombre", "NombrePagador", 50);
  b.ciudadYCalle("PagadorPoblacion", "CiudadPagador", "PagadorCalle", "CallePagador");
  b.copiar("PagadorNumero", "NumeroPagador", true);
  b.cortar("PagadorExtension", "ExtensionPagador", 15, true);
  b.provincia("PagadorProvincia", "ProvinciaPagador");
  b.cortar("PagadorCP", "CodPostalPagador", 5);
  b.cortar("PagadorPais", "PaisPagador", 30);
  b.cortar("PagadorTelefono1", "TfnoPagador", 15);
  b.cortar("PagadorTelefono2", "MovilPagador", 15);
  b.cortar("PagadorFax", "FaxPagador", 15);
  b.cortar("PagadorDNI", "DNIPagador", 15);
  // Representative.
  b.cortar("RepresentanteEmpresa", "Responsable", 40);
  b.cortar("DNIRepresentante", "DNI", 15);
}

namespace {
// An account part as a number: Null when empty, nothing (and a warning) when it is no number.
bool parteNumero(const QString& parte, const char* columna, Columnas& col, QStringList& avisos) {
  if (parte.isEmpty()) {
    col.emplace_back(QString::fromLatin1(columna), QVariant());
    return true;
  }
  bool ok = false;
  const qlonglong n = parte.toLongLong(&ok);
  if (!ok) {
    avisos << QStringLiteral("%1: \"%2\" no es un número; se conserva el valor anterior").arg(QLatin1String(columna), parte);
    return false;
  }
  col.emplace_back(QString::fromLatin1(columna), n);
  return true;
}
}  // namespace

void ColumnasCuenta(Conexion& c, int empresa, const FilaFicha& s, const DatosCuenta& d, Columnas& col,
                    QStringList& avisos) {
  const QVariant pago = s.valor(QStringLiteral("FormaPago"));
  col.emplace_back(QStringLiteral("TipoCobro"), pago.isNull() ? QVariant() : codigos::FormaPago(c, empresa, pago.toString()));
  const QVariant banco = s.valor(QStringLiteral("BancoDomiciliado"));
  col.emplace_back(QStringLiteral("CodBanco"), banco.isNull() ? QVariant() : codigos::Banco(c, empresa, banco.toString()));
  parteNumero(d.cuenta[1], "Csucursal", col, avisos);
  parteNumero(d.cuenta[2], "DC", col, avisos);
  col.emplace_back(QStringLiteral("NumCuenta"), textoOVacio(cuenta_bancaria::CuentaConCeros(d.cuenta)));
  col.emplace_back(QStringLiteral("iban"), textoOVacio(cuenta_bancaria::UnirIban(d.iban)));
  col.emplace_back(QStringLiteral("BancoExtranjero"), d.extranjero ? QVariant(QStringLiteral("S")) : textoVacio());
  if (!d.fechaRegistro.isEmpty()) {
    const QDate f = LeerFecha(d.fechaRegistro);
    if (f.isValid()) col.emplace_back(QStringLiteral("FechaModificacionBanco"), f.startOfDay());
    else avisos << QStringLiteral("La fecha de registro \"%1\" no es una fecha; FechaModificacionBanco se conserva").arg(d.fechaRegistro);
  }
  col.emplace_back(QStringLiteral("ncta"), textoOVacio(d.cuenta[3]));
}

namespace {
// The sections the holder transfer covers, whose pending flags it clears when it keeps the request.
constexpr const char* kCubiertas[] = {"CambioTitular",       "CambioFactura",       "CambioEnvio",       "CambioPagador",
                                      "CambioDomiciliacion", "CambioRepresentante", "CambioSeccionBanco"};
}  // namespace

Resultado Traspasar(Conexion& c, int empresa, const FilaFicha& s, const DatosCuenta& d, QStringList& avisos,
                    QVariantMap* escritas) {
  const QVariant cliente = s.valor(QStringLiteral("CodigoCliente"));
  const QString abonados = c.citar(nombres::Abonados);
  Transaccion t(c);
  // The request on screen is the one written and settled, or nothing is.
  fichas::ComprobarSinCambios(c, nombres::WEBIDatosRegistrados, QStringLiteral("Empresa = ? AND CodigoCliente = ?"),
                              {empresa, cliente}, s);
  if (c.valor(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE empresa = ? AND CodAbonado = ?").arg(abonados),
              {empresa, cliente})
          .toLongLong() == 0)
    return Resultado::NoExisteAbonado;

  Columnas col;
  BloquesContacto(c, empresa, s, col);
  ColumnasCuenta(c, empresa, s, d, col, avisos);
  col.emplace_back(QStringLiteral("ActualizarWeb"), QStringLiteral("S"));
  col.emplace_back(QStringLiteral("ComunicarCliente"), QStringLiteral("S"));
  QStringList asignaciones;
  QVariantList valores;
  for (const auto& [columna, valor] : col) {
    asignaciones << c.citar(columna) + QStringLiteral(" = ?");
    valores << valor;
    if (escritas) escritas->insert(columna, valor);
  }
  valores << empresa << cliente;
  if (c.ejecutar(QStringLiteral("UPDATE %1 SET %2 WHERE empresa = ? AND CodAbonado = ?")
                     .arg(abonados, asignaciones.join(QStringLiteral(", "))),
                 valores) == 0)
    return Resultado::NoExisteAbonado;

  // The request: kept for the technical-data window while that section is pending, else gone.
  const QString solicitudes = c.citar(nombres::WEBIDatosRegistrados);
  int n = 0;
  if (Pendiente(s.valor(QStringLiteral("CambioSeccionDatosTecnicos")))) {
    QStringList flags;
    for (const char* f : kCubiertas)
      if (Pendiente(s.valor(QLatin1String(f)))) flags << c.citar(QLatin1String(f)) + QStringLiteral(" = 'No'");
    n = flags.isEmpty() ? 1
                        : c.ejecutar(QStringLiteral("UPDATE %1 SET %2 WHERE Empresa = ? AND CodigoCliente = ?")
                                         .arg(solicitudes, flags.join(QStringLiteral(", "))),
                                     {empresa, cliente});
  } else {
    n = c.ejecutar(QStringLiteral("DELETE FROM %1 WHERE Empresa = ? AND CodigoCliente = ?").arg(solicitudes),
                   {empresa, cliente});
  }
  if (n == 0)
    throw ErrorBD(CategoriaError::Otra,
                  QStringLiteral("La solicitud ya no existe: otro usuario la ha borrado o traspasado"));
  t.confirmar();
  return Resultado::Hecho;
}

GrabacionIncierta::Desenlace ComprobarIncierto(Conexion& c, int empresa, const FilaFicha& s, const QVariantMap& escritas) {
  const QVariant cliente = s.valor(QStringLiteral("CodigoCliente"));
  const std::vector<FilaFicha> solicitudes = fichas::FilasGuardadas(
      c, nombres::WEBIDatosRegistrados, QStringLiteral("Empresa = ? AND CodigoCliente = ?"), {empresa, cliente});
  for (const FilaFicha& f : solicitudes)
    if (fichas::ComoLeida(f, s)) return GrabacionIncierta::Desenlace::NoHecha;
  // Settled as the transfer settles it: kept with its covered flags cleared, or deleted.
  bool asentada = solicitudes.empty();
  if (Pendiente(s.valor(QStringLiteral("CambioSeccionDatosTecnicos")))) {
    QVariantMap borradas;
    for (const char* f : kCubiertas)
      if (Pendiente(s.valor(QLatin1String(f)))) borradas.insert(QLatin1String(f), QStringLiteral("No"));
    asentada = solicitudes.size() == 1 && fichas::TieneLoEscrito(solicitudes.front(), borradas);
  }
  if (asentada) {
    const std::vector<FilaFicha> abonados = fichas::FilasGuardadas(
        c, nombres::Abonados, QStringLiteral("empresa = ? AND CodAbonado = ?"), {empresa, cliente});
    if (abonados.size() == 1 && fichas::TieneLoEscrito(abonados.front(), escritas))
      return GrabacionIncierta::Desenlace::Hecha;
  }
  throw FilaCambiada(solicitudes.empty());
}

}  // namespace traspaso_titular
