#include "export/general/seleccion_impresion.h"

#include "common/db/conexion.h"
#include "common/tablas/facturas_imprimir.h"
#include "common/tablas/facturas_imprimir_origen.h"
#include "export/general/filtro_facturas.h"

namespace seleccion_impresion {

namespace {
using tablas::facturas_imprimir::Calculo;
using tablas::facturas_imprimir::Origen;
using tablas::facturas_imprimir::OrigenColumna;

QString tablaDe(Origen o) {
  switch (o) {
    case Origen::ReciboGrafico: return QStringLiteral("ReciboGrafico");
    case Origen::FacturaPeaje: return QStringLiteral("FacturaPeaje");
    case Origen::Abonados: return QStringLiteral("Abonados");
    case Origen::FacturaPeajeLineas: return QStringLiteral("FacturaPeajeLineas");
    case Origen::EmpresasDistribuidoras: return QStringLiteral("EmpresasDistribuidoras");
    case Origen::ReclamacionesFacturasTextos: return QStringLiteral("ReclamacionesFacturasTextos");
    case Origen::FacturaElectronicatextos: return QStringLiteral("FacturaElectronicatextos");
    case Origen::OrdenLibretas: return QStringLiteral("ORDEN LIBRETAS");
    case Origen::RecibosCaja: return QStringLiteral("RecibosCaja");
    case Origen::TablaIvaEmp: return QStringLiteral("TablaIvaEmp");
    case Origen::Empresa: return QStringLiteral("Empresa");
    case Origen::Tablafpago: return QStringLiteral("Tablafpago");
    case Origen::CiudadesFactu: return QStringLiteral("CiudadesFactu");
    case Origen::SinTabla:
    case Origen::Calculada: break;
  }
  return {};
}

class Escritor {
 public:
  explicit Escritor(const Conexion& e) : e_(e), d_(e.dialecto()) {}
  QString c(const QString& tabla, const QString& columna) const { return e_.citar(tabla) + QLatin1Char('.') + e_.citar(columna); }
  QString c(const char* tabla, const char* columna) const { return c(QString::fromUtf8(tabla), QString::fromUtf8(columna)); }
  QString vacio(const QString& x) const { return d_.siNulo(x, QStringLiteral("''")); }

  // Street, two blanks, then the other parts one blank apart; a missing part counts as empty text.
  QString domicilio(const char* calle, const char* numero, const char* extension, const char* ampliacion) const {
    return d_.concatenar({vacio(c("ReciboGrafico", calle)), QStringLiteral("'  '"), vacio(c("ReciboGrafico", numero)),
                          QStringLiteral("' '"), vacio(c("ReciboGrafico", extension)), QStringLiteral("' '"),
                          vacio(c("ReciboGrafico", ampliacion))});
  }

  // The invoicing house number is left out when missing or 0.
  QString numeroFactu() const {
    const QString t = d_.aTexto(vacio(c("Abonados", "NumeroFactu")), 10);
    if (e_.motor() == Motor::SQLServer) return QStringLiteral("(case %1 when 0 then '' else %1 End)").arg(t);
    return QStringLiteral("(CASE WHEN %1 IN ('','0') THEN '' ELSE %1 END)").arg(t);
  }

  QString calculada(Calculo k) const {
    switch (k) {
      case Calculo::Ndomicilio1: return domicilio("nombreCalle", "NumDomicilio", "extnumerodomici1", "AmpExtension1");
      case Calculo::Ndomicilio2: return domicilio("Domicilio2", "Num2Domicilio", "extnumerodomici2", "AmpExtension2");
      case Calculo::DomicilioFactu:
        return d_.concatenar({vacio(c("DomiciliosFactu", "nombreCalle")), QStringLiteral("'  '"), numeroFactu(),
                              QStringLiteral("' '"), vacio(c("Abonados", "ExtensionFactu"))});
      case Calculo::ExisteCodigoQR: return d_.izquierda(vacio(c("ReciboGrafico", "codigoqr")), 10);
      case Calculo::Ninguno: break;
    }
    return {};
  }

  QString columna(const OrigenColumna& o) const {
    QString x;
    if (o.origen == Origen::Calculada) x = calculada(o.calculo);
    else if (o.origen == Origen::SinTabla) x = e_.citar(o.columnaFuente);
    else x = c(tablaDe(o.origen), o.columnaFuente);
    if (o.origen == Origen::Calculada || o.columnaFuente != o.columna) x += QStringLiteral(" AS ") + e_.citar(o.columna);
    return x;
  }

  // The claims office's province: the invoicing one when there is an invoicing NIF, else the holder's.
  QString provincia() const {
    return QStringLiteral("(CASE %1 WHEN '' THEN %2 ELSE %3 END)")
        .arg(vacio(c("Abonados", "dnifactu")), c("Abonados", "ProvinciaTitular"), c("Abonados", "ProvinciaFactu"));
  }

  QString desde() const {
    auto t = [&](const char* n) { return e_.citar(QString::fromUtf8(n)); };
    auto igual = [&](const char* a, const char* x, const char* b, const char* y) {
      return c(a, x) + QStringLiteral(" = ") + c(b, y);
    };
    QStringList j;
    j << t("ReciboGrafico");
    using filtro_facturas::NombresClave;
    j << QStringLiteral("LEFT JOIN %1 ON %2")
             .arg(t("FacturaPeaje"), filtro_facturas::igualClave(e_, t("ReciboGrafico"), NombresClave::Recibo,
                                                                 t("FacturaPeaje"), NombresClave::Peaje));
    j << QStringLiteral("LEFT JOIN %1 ON %2 AND %3")
             .arg(t("Tablafpago"), igual("ReciboGrafico", "Tarvino-Cal", "Tablafpago", "fpa-cod"),
                  igual("ReciboGrafico", "Empresa", "Tablafpago", "fpa-emp"));
    j << QStringLiteral("LEFT JOIN %1 ON %2 AND %3")
             .arg(t("Abonados"), igual("FacturaPeaje", "Empresa", "Abonados", "Empresa"),
                  igual("FacturaPeaje", "CodAbonado", "Abonados", "CodAbonado"));
    j << QStringLiteral("LEFT JOIN %1 ON %2 AND %3")
             .arg(t("TablaIvaEmp"), igual("Abonados", "empresa", "TablaIvaEmp", "iva-emp"),
                  igual("Abonados", "TipoIva", "TablaIvaEmp", "iva-cla"));
    j << QStringLiteral("LEFT JOIN %1 ON %2 AND %3")
             .arg(t("FacturaElectronicatextos"), igual("Abonados", "empresa", "FacturaElectronicatextos", "empresa"),
                  igual("Abonados", "FacturaElectronicaManual", "FacturaElectronicatextos", "Codigo"));
    j << QStringLiteral("LEFT JOIN %1 ON %2")
             .arg(t("FacturaPeajeLineas"), filtro_facturas::igualClave(e_, t("FacturaPeaje"), NombresClave::Peaje,
                                                                       t("FacturaPeajeLineas"), NombresClave::Peaje));
    j << QStringLiteral("LEFT JOIN %1 ON %2 AND %3 AND %4")
             .arg(t("RecibosCaja"), igual("ReciboGrafico", "empresa", "RecibosCaja", "codigo_empresa"),
                  igual("ReciboGrafico", "CodAbonado", "RecibosCaja", "codigo_cliente"),
                  igual("ReciboGrafico", "NumFactura", "RecibosCaja", "Numero_Recibo"));
    j << QStringLiteral("LEFT JOIN %1 ON %2 AND %3")
             .arg(t("ORDEN LIBRETAS"), igual("ReciboGrafico", "Empresa", "ORDEN LIBRETAS", "empresa"),
                  igual("ReciboGrafico", "CodAbonado", "ORDEN LIBRETAS", "codabonado"));
    j << QStringLiteral("LEFT JOIN %1 ON %2 AND %3")
             .arg(t("EmpresasDistribuidoras"), igual("FacturaPeaje", "empresa", "EmpresasDistribuidoras", "empresa"),
                  igual("FacturaPeaje", "EmpCualificadoPeaje", "EmpresasDistribuidoras", "codigo"));
    j << QStringLiteral("LEFT JOIN %1 ON %2 AND %3 = %4")
             .arg(t("ReclamacionesFacturasProvincias"),
                  igual("Abonados", "empresa", "ReclamacionesFacturasProvincias", "empresa"), provincia(),
                  c("ReclamacionesFacturasProvincias", "Provincia"));
    // The contact texts of the smallest claims code of that company and province.
    j << QStringLiteral("LEFT JOIN %1 ON %2 AND %3 = (SELECT MIN(%4) FROM %5 %6 WHERE %7 = %8 AND %9 = %10)")
             .arg(t("ReclamacionesFacturasTextos"),
                  igual("ReclamacionesFacturasProvincias", "empresa", "ReclamacionesFacturasTextos", "empresa"),
                  c("ReclamacionesFacturasTextos", "Codigo"), c("R1", "codigoreclamacion"),
                  t("ReclamacionesFacturasProvincias"), t("R1"), c("Abonados", "empresa"), c("R1", "empresa"), provincia(),
                  c("R1", "Provincia"));
    j << QStringLiteral("LEFT JOIN %1 %2 ON %3 AND %4 AND %5")
             .arg(t("Domicilios"), t("DomiciliosFactu"), igual("Abonados", "empresa", "DomiciliosFactu", "empresa"),
                  igual("Abonados", "CiudadFactu", "DomiciliosFactu", "Ciudad"),
                  igual("Abonados", "CalleFactu", "DomiciliosFactu", "Codigo"));
    j << QStringLiteral("LEFT JOIN %1 %2 ON %3 AND %4")
             .arg(t("Ciudades"), t("CiudadesFactu"), igual("Abonados", "empresa", "CiudadesFactu", "empresa"),
                  igual("Abonados", "CiudadFactu", "CiudadesFactu", "Codigo"));
    j << QStringLiteral("LEFT JOIN %1 ON %2").arg(t("Empresa"), igual("ReciboGrafico", "Empresa", "Empresa", "CodigoEmpresa"));
    return j.join(QLatin1Char(' '));
  }

 private:
  const Conexion& e_;
  const Dialecto& d_;
};
}  // namespace

QString sql(const Conexion& empresa, const QString& condicion, const QString& orden) {
  const Escritor w(empresa);
  QStringList cols;
  for (const OrigenColumna& o : tablas::facturas_imprimir::origenes()) cols << w.columna(o);
  return QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %4").arg(cols.join(QStringLiteral(", ")), w.desde(), condicion, orden);
}

QStringList columnas() {
  QStringList r;
  for (const OrigenColumna& o : tablas::facturas_imprimir::origenes()) r << o.columna;
  return r;
}

}  // namespace seleccion_impresion
