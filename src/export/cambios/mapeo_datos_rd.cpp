/*
 * Turns one customer's source row into the web's technical supply row. CodigosRD::cargar has to
 * run first, since the towns and company names come from memory and no query is made per row.
 * mapearDatosRD then empties the output row and fills it from three places: the source row, the
 * code tables and the extras gathered for that customer. A column is often left unset when its
 * source is missing, which is different from writing Null, because CopiaTablaWeb gives unset
 * columns the web column's default.
 */
#include "export/cambios/mapeo_datos_rd.h"

#include "common/control_errores.h"
#include "common/db/conexion.h"
#include "common/varios.h"
#include "common/web/formas_campo.h"
#include "export/cambios/columnas_datos_rd.h"
#include "export/comun/fuente_empresa.h"

QStringList abonado_rd::nombres() { return {CW_COLUMNAS_ABONADO_RD(CW_NOMBRE2)}; }
QStringList datos_rd::nombres() { return {CW_COLUMNAS_DATOSRD(CW_NOMBRE1)}; }

using namespace forma;

// Loads only the towns and the companies. The four pointer tables are left as the caller set them,
// and while one is null the mapper skips the column it feeds.
void CodigosRD::cargar(Conexion& e, ControlErrores& err, int emp) {
  // The order of the two value columns matters: mapearDatosRD reads the name as at(0) and the
  // province code as at(1).
  ciudades = TablaCodigos(e, err, QStringLiteral("Ciudades"), QStringLiteral("empresa"), {QStringLiteral("Codigo")},
                          {QStringLiteral("texto-Ciudad"), QStringLiteral("Provincia")}, emp);
  err.paso([&] {
    Consulta c = e.consulta(QStringLiteral("SELECT %1, %2 FROM %3")
                                .arg(e.citar(QStringLiteral("Codigoempresa")), e.citar(QStringLiteral("NombreEmpresa")),
                                     e.citar(QStringLiteral("Empresa"))));
    while (c.siguiente()) {
      bool ok = false;
      const qint64 k = qint64(c.valor(0).toDouble(&ok));
      // The first row of a repeated company code wins, and a code that doesn't read as a number is
      // left out.
      if (ok && !empresas.contains(k)) empresas.insert(k, c.valor(1));
    }
  });
}

// High voltage is tested first, so it decides when both flags are "Si". With high voltage, 10000
// gives 1, 450 gives 2 and 449 gives 3; with low voltage, 15 gives 5 and 15.1 gives 4. A Null
// power gives 3 or 4 respectively.
QVariant tipoPuntoMedida(const QVariant& alta, const QVariant& baja, const QVariant& pckw) {
  const QLatin1String si("Si");
  if (!alta.isNull() && alta.toString() == si) {
    if (pckw.isNull()) return 3;
    const double p = pckw.toDouble();
    return p >= 10 * 1000 ? 1 : p >= 450 ? 2 : 3;
  }
  if (!baja.isNull() && baja.toString() == si) {
    if (pckw.isNull()) return 4;
    return pckw.toDouble() > 15 ? 4 : 5;
  }
  return {};
}

namespace {
namespace A = abonado_rd;
namespace R = datos_rd;

// Null for a code that is Null, not numeric or unknown, so the caller leaves the column unset. The
// pointer refers into the hash and holds only while empresas is unchanged.
const QVariant* empresa(const CodigosRD& k, const QVariant& codigo) {
  if (codigo.isNull()) return nullptr;
  bool ok = false;
  const qint64 c = qint64(codigo.toDouble(&ok));
  auto it = k.empresas.constFind(c);
  return ok && it != k.empresas.cend() ? &it.value() : nullptr;
}

// Found: the looked-up value as it is (Null writes Null); no row: not written.
void buscado(FilaWeb& fila, int c, const QVariantList* r, int i = 0) {
  if (r) fila.poner(c, r->at(i));
}

void redondeada(FilaWeb& fila, int c, const QVariant& v) {
  if (v.isNull() || !v.isValid()) return;
  double d = v.toDouble();
  fila.poner(c, RedondearImporte(d, 3));
}
}  // namespace

void mapearDatosRD(const FuenteEmpresa& f, const CodigosRD& k, const ExtrasRD& x, FilaWeb& fila) {
  // The row may still hold the previous customer's values, and columns skipped below would keep
  // them.
  fila.vaciar();
  comoEsta(fila, R::CUPS, f[A::CUPS]);
  comoEsta(fila, R::CodigoCliente, f[A::CodAbonado]);
  fila.poner(R::Usuario, x.usuario.isNull() ? vacio() : x.usuario.toString());
  fila.poner(R::Password, x.password.isNull() ? vacio() : x.password.toString());  // whole, never cut
  if (const QVariant* n = empresa(k, f[A::Empresa])) fila.poner(R::EmpresaDistribuidora, *n);
  if (const QVariant* n = empresa(k, f[A::EmpPeaje])) fila.poner(R::EmpresaComercializadora, *n);
  comoEsta(fila, R::SuministroNombre, f[A::NombreAbonado]);

  // Town, then its province (the code stays when the province has no name row), then the street;
  // nothing of the three without a town code.
  if (!f[A::Ciudad].isNull() && f[A::Ciudad].isValid()) {
    if (const QVariantList* t = k.ciudades.buscar(f[A::Ciudad])) {
      fila.poner(R::SuministroCiudad, t->at(0));
      if (!t->at(1).isNull()) {
        fila.poner(R::SuministroProvincia, t->at(1).toString());
        // A province row that is found replaces the code just written, even when its name is Null.
        if (k.provincias) buscado(fila, R::SuministroProvincia, k.provincias->buscar(t->at(1)));
      }
    }
    // Streets are looked up by town and street code together, so this runs even when the town code
    // has no row in ciudades.
    if (k.domicilios) buscado(fila, R::SuministroCalle, k.domicilios->buscar(f[A::Ciudad], f[A::Domicilio]));
  }
  comoEsta(fila, R::SuministroNumero, f[A::NumDomicilio]);
  comoEsta(fila, R::SuministroExtension, f[A::Extnumerodomici1]);
  comoEsta(fila, R::SuministroCP, f[A::Distripostal]);
  if (k.peajes) buscado(fila, R::Tarifa, k.peajes->buscar(f[A::TarifaPeaje]));
  siNoNulo(fila, R::PotenciaMaximaBoletin, f[A::PotenciaMaxima]);
  siNoNulo(fila, R::PotenciaMaximaActa, f[A::PotMaxacomdia]);
  if (k.tensiones) buscado(fila, R::Tension, k.tensiones->buscar(f[A::Tension]));
  if (const QVariant t = tipoPuntoMedida(f[A::AltaTension], f[A::BajaTension], f[A::Pckw_ab]); t.isValid())
    fila.poner(R::TipoPuntoMedida, t);
  comoEsta(fila, R::TipoPerfil, f[A::TipoCD]);
  fila.poner(R::DerechosExtension, x.derechosExtension);
  fila.poner(R::DerechosAccesos, x.derechosAccesos);
  if (x.propiedad.isValid() && !x.propiedad.isNull()) {
    // Only the first letter is kept, so "Alquiler" writes "A" to both columns.
    const QString inicial = x.propiedad.toString().left(1);
    fila.poner(R::PropiedadEquipoMedida, inicial);
    fila.poner(R::PropiedadInterruptor, inicial);
  }
  redondeada(fila, R::PotenciaContratada, f[A::Pckw_ab]);
  redondeada(fila, R::PotenciaContratada2, f[A::PotMaximetro2]);
  redondeada(fila, R::PotenciaContratada3, f[A::PotMaximetro3]);
  // Counts on the six period columns being consecutive and in the same order in both column lists.
  for (int p = 0; p < 6; ++p) comoEsta(fila, R::PotenciaPeriodo1 + p, f[A::Pot1 + p]);
  valorOFijo(fila, R::AutorizacionWeb, f[A::AutorizacionWeb], QStringLiteral("N"));
  comoEsta(fila, R::UltimoCambioContrato, fechaHora(f[A::UltimoCambioContrato]));
  comoEsta(fila, R::FechaAltaSuministro, fechaHora(f[A::FechaAlta]));
  comoEsta(fila, R::UltimoCambioComercial, fechaHora(f[A::UltimoCambioComercial]));
  comoEsta(fila, R::LimiteDerechosExtension, fechaHora(f[A::LimiteDerechosExtension]));
  comoEsta(fila, R::UltimaLectura, fechaHora(f[A::UltimaLectura]));
}
