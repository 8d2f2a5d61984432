// The billing suite's invoice tables that the invoice export reads, and the web office's own
// invoice summary table. The printed invoice and its access-tariff detail take the columns of the
// web invoice print table that come from them (and the same types), plus the few more the
// exports read.
#include "common/tablas/facturas_imprimir.h"
#include "common/tablas/facturas_imprimir_origen.h"
#include "common/tablas/tablas_web.h"
#include "demo/tablas.h"

namespace demo {

namespace {
using namespace col;
namespace fi = tablas::facturas_imprimir;
QString n(const char* s) { return QString::fromUtf8(s); }

// The print table's column `nombreWeb` under the company name `nombre`.
DefColumna comoImpresion(const QString& nombre, const QString& nombreWeb) {
  const DefColumna* d = fi::definicion().columna(nombreWeb);
  DefColumna c = d ? *d : texto(nombre, 50);
  c.nombre = nombre;
  c.nulo = true;
  return c;
}

// Key columns first (not null), then every column of the print table that comes from `origen`.
DefTabla desdeImpresion(const QString& tabla, const QStringList& clave, fi::Origen origen,
                        std::initializer_list<DefColumna> mas) {
  DefTabla t{tabla, {}, clave};
  auto tiene = [&](const QString& c) { return t.columna(c) != nullptr; };
  for (const QString& k : clave) t.columnas.push_back(entero(k, false));
  for (const fi::OrigenColumna& o : fi::origenes()) {
    const bool esta = o.origen == origen || (origen == fi::Origen::ReciboGrafico && o.origen == fi::Origen::SinTabla);
    if (esta && !tiene(o.columnaFuente)) t.columnas.push_back(comoImpresion(o.columnaFuente, o.columna));
  }
  for (const DefColumna& c : mas)
    if (!tiene(c.nombre)) t.columnas.push_back(c);
  return comoEmpresa(t);
}
}  // namespace

std::vector<DefTabla> tablasFacturasEmpresa() {
  const DefTabla recibo = desdeImpresion(
      n("ReciboGrafico"), {n("Empresa"), n("AñoLectura"), n("BimLectura"), n("CodAbonado"), n("NumFactura")},
      fi::Origen::ReciboGrafico,
      {entero(n("TipoCliente")), texto(n("TipoPeriodo"), 3), texto(n("AmpExtension1"), 50), texto(n("Domicilio2"), 40),
       texto(n("Num2Domicilio"), 10), texto(n("extnumerodomici2"), 15), texto(n("AmpExtension2"), 50)});
  const DefTabla peaje = desdeImpresion(n("FacturaPeaje"),
                                        {n("empresa"), n("Año"), n("Mes"), n("CodAbonado"), n("NumFactura")},
                                        fi::Origen::FacturaPeaje, {});
  const QStringList claveLineas{n("Empresa"), n("Año"), n("Mes"), n("CodAbonado"), n("NumFactura"), n("Linea")};
  return {
      recibo,
      peaje,
      {n("FacturaPeajeLineas"),
       {entero(n("Empresa"), false), entero(n("Año"), false), entero(n("Mes"), false), entero(n("CodAbonado"), false),
        entero(n("NumFactura"), false), entero(n("Linea"), false), entero(n("CodigoBiblioteca")),
        ntexto(n("Descripcion"), 80), doble(n("Cantidad")), doble(n("PrecioUnitario")), doble(n("Importe")), doble(n("Iva")),
        texto(n("NoServicio"), 1), ntexto(n("TipoPeriodo"), 3), ntexto(n("AM"), 1), entero(n("NoSumar"))},
       claveLineas},
      {n("recibo"),
       {entero(n("codigo_Empresa"), false), entero(n("numero_recibo"), false), entero(n("codigo_cliente")),
        fecha(n("fecha_emision")), doble(n("importe")), entero(n("codigo_factura")), fecha(n("fecha_factura")),
        texto(n("TipoFactura"), 10), entero(n("forma_de_pago")), texto(n("situacion_efecto"), 2)},
       {n("codigo_Empresa"), n("numero_recibo")}},
      {n("facturaspdfclientes"),
       {entero(n("empresa"), false), entero(n("factura"), false), texto(n("nombrepdf"), 100), texto(n("TraspasoWeb"), 1),
        entero(n("Cliente")), texto(n("TipoFactura"), 10), fecha(n("FechaFactura")), doble(n("Importe")), texto(n("nif"), 15),
        texto(n("Cups"), 30), entero(n("Año")), texto(n("Periodo"), 20), texto(n("TipoPeriodo"), 3),
        texto(n("PeriodoLectura"), 20)},
       {n("empresa"), n("factura")}},
      {n("RecibosCaja"),
       {entero(n("codigo_empresa"), false), entero(n("codigo_cliente"), false), entero(n("Numero_Recibo"), false),
        entero(n("Linea"), false), texto(n("situacion_efecto"), 2)},
       {n("codigo_empresa"), n("codigo_cliente"), n("Numero_Recibo"), n("Linea")}},
      {n("ORDEN LIBRETAS"),
       {entero(n("empresa"), false), entero(n("codabonado"), false), entero(n("numlibreta")), entero(n("numorden"))},
       {n("empresa"), n("codabonado")}},
      {n("TablaIvaEmp"),
       {entero(n("iva-emp"), false), entero(n("iva-cla"), false), doble(n("iva-iva")), texto(n("TipoIva"), 2)},
       {n("iva-emp"), n("iva-cla")}},
      {n("FacturaElectronicatextos"),
       {entero(n("empresa"), false), entero(n("Codigo"), false), texto(n("OficinaContable"), 60),
        texto(n("OficinaContableAbreviado"), 10), texto(n("OrganosGestor"), 60), texto(n("OrganosGestorAbreviado"), 10),
        texto(n("UnidadTramitadora"), 60), texto(n("UnidadTramitadoraAbreviado"), 10)},
       {n("empresa"), n("Codigo")}},
      {n("ReclamacionesFacturasProvincias"),
       {entero(n("empresa"), false), entero(n("Provincia"), false), entero(n("codigoreclamacion"), false)},
       {n("empresa"), n("Provincia"), n("codigoreclamacion")}},
      {n("ReclamacionesFacturasTextos"),
       {entero(n("empresa"), false), entero(n("Codigo"), false), texto(n("Conserjeria"), 50), texto(n("Comunidad"), 50),
        texto(n("Telefono"), 50), texto(n("PaginaWeb"), 30), texto(n("EntidadAlternativa"), 50), texto(n("TelefonoEA"), 50)},
       {n("empresa"), n("Codigo")}},
      // Miscellaneous invoices and their customers.
      {n("TablaClientes"),
       {entero(n("cli-emp"), false), entero(n("cli-cli"), false), texto(n("cli-raz"), 100), texto(n("cli-dir"), 100),
        texto(n("cli-pos"), 10), texto(n("cli-pob"), 100), entero(n("cli-prov")), texto(n("cli-cif"), 15),
        entero(n("cli-pag")), texto(n("cli-cta"), 34), fecha(n("FechaAlta"))},
       {n("cli-emp"), n("cli-cli")}},
      {n("Facturas_Cabecera"),
       {entero(n("fac_empresa"), false), entero(n("fac_numero"), false), entero(n("fac_cliente")), fecha(n("Fac_fechama")),
        entero(n("fac_iva")), memo(n("Fac_Observaciones"))},
       {n("fac_empresa"), n("fac_numero")}},
      {n("Facturas_Pie"),
       {entero(n("fap_empresa"), false), entero(n("fap_numero"), false), doble(n("fap_base1")), doble(n("fap_base2")),
        doble(n("fap_base3")), doble(n("fap_base4")), doble(n("fap_ivaimporte1")), doble(n("fap_ivaimporte2")),
        doble(n("fap_ivaimporte3")), doble(n("fap_ivaimporte4")), doble(n("fap_totalbruto")), doble(n("fap_totalfactura"))},
       {n("fap_empresa"), n("fap_numero")}},
      {n("Facturas_Linea"),
       {entero(n("fal_empresa"), false), entero(n("fal_numero"), false), entero(n("fal_linea"), false),
        texto(n("fal_descripcion"), 255), texto(n("fal_age"), 500), doble(n("fal_cantidad")), doble(n("fal_Precio")),
        doble(n("fal_Dto1")), doble(n("fal_Iva")), doble(n("fal_importe"))},
       {n("fal_empresa"), n("fal_numero"), n("fal_linea")}},
  };
}

std::vector<DefTabla> tablasFacturasWeb() { return {tablas::defFacturasPDF()}; }

}  // namespace demo
