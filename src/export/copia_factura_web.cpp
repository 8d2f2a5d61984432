#include "export/copia_factura_web.h"

#include "common/db/conexion.h"
#include "common/db/nombres_tablas.h"

namespace {
const QStringList claveImpresion{QStringLiteral("AñoLectura"), QStringLiteral("BimLectura"),
                                 QStringLiteral("CodAbonadoGrafico"), QStringLiteral("NumFacturaGrafico")};
const QStringList claveLineas{QStringLiteral("Año"), QStringLiteral("Mes"), QStringLiteral("CodAbonado"),
                              QStringLiteral("NumFactura")};

// "DELETE FROM t WHERE (Empresa, a, …) IN ((?, ?, …), …)" for n keys: the server reads it as n
// primary-key ranges (MariaDB and SQLite both take row values).
QString sqlBorrar(const Conexion& web, const QString& tabla, const QStringList& columnas, int n) {
  QStringList nombres{web.citar(QStringLiteral("Empresa"))}, marcas{QStringLiteral("?")};
  for (const QString& c : columnas) {
    nombres << web.citar(c);
    marcas << QStringLiteral("?");
  }
  const QString una = QLatin1Char('(') + marcas.join(QLatin1Char(',')) + QLatin1Char(')');
  QStringList todas;
  for (int i = 0; i < n; ++i) todas << una;
  return QStringLiteral("DELETE FROM %1 WHERE (%2) IN (%3)")
      .arg(web.citar(tabla), nombres.join(QLatin1Char(',')), todas.join(QLatin1Char(',')));
}

void anadirValores(QVariantList& v, const ClaveFactura& k) { v << k.empresa << k.anio << k.mes << k.cliente << k.numero; }
}  // namespace

CopiaFacturaWeb::CopiaFacturaWeb(Conexion& web, ControlErrores& errores, const QStringList& columnasImpresion,
                                 const QStringList& columnasLineas, int facturasPorGrupo)
    : web_(web), porGrupo_(facturasPorGrupo), impresion_(web, nombres::FacturasImprimir, columnasImpresion, errores) {
  if (!columnasLineas.isEmpty())
    lineas_ = std::make_unique<CopiaTablaWeb>(web, nombres::FacturaPeajeLineas, columnasLineas, errores);
}

CopiaFacturaWeb::~CopiaFacturaWeb() = default;

void CopiaFacturaWeb::impresion(const ClaveFactura& k, const FilaWeb& fila) {
  clavesImpresion_.push_back(k);
  filasImpresion_.push_back(fila);
  if (int(clavesImpresion_.size()) >= porGrupo_) vaciarGrupo();
}

void CopiaFacturaWeb::lineas(const ClaveFactura& k, const std::vector<FilaWeb>& filas) {
  if (!lineas_) return;
  clavesLineas_.push_back(k);
  filasLineas_.insert(filasLineas_.end(), filas.begin(), filas.end());
  if (int(clavesLineas_.size()) >= porGrupo_) vaciarGrupo();
}

void CopiaFacturaWeb::borrar(const QString& tabla, const QStringList& columnasClave,
                             const std::vector<ClaveFactura>& claves, std::unique_ptr<Sentencia>& completa) {
  const int n = int(claves.size());
  if (n == 0) return;
  QVariantList v;
  for (const ClaveFactura& k : claves) anadirValores(v, k);
  if (n == porGrupo_) {
    if (!completa) completa = std::make_unique<Sentencia>(web_, sqlBorrar(web_, tabla, columnasClave, n));
    completa->ejecutar(v);
  } else {
    web_.ejecutar(sqlBorrar(web_, tabla, columnasClave, n), v);
  }
}

void CopiaFacturaWeb::vaciarGrupo() {
  // The old rows go before the new ones of the same keys are queued.
  borrar(nombres::FacturasImprimir, claveImpresion, clavesImpresion_, borrarImpresion_);
  for (const FilaWeb& f : filasImpresion_) impresion_.anadir(f);
  if (lineas_) {
    borrar(nombres::FacturaPeajeLineas, claveLineas, clavesLineas_, borrarLineas_);
    for (const FilaWeb& f : filasLineas_) lineas_->anadir(f);
  }
  clavesImpresion_.clear();
  filasImpresion_.clear();
  clavesLineas_.clear();
  filasLineas_.clear();
}

void CopiaFacturaWeb::terminar() {
  vaciarGrupo();
  impresion_.terminar();
  if (lineas_) lineas_->terminar();
}

qint64 CopiaFacturaWeb::escritas() const { return impresion_.escritas() + (lineas_ ? lineas_->escritas() : 0); }
qint64 CopiaFacturaWeb::fallidas() const { return impresion_.fallidas() + (lineas_ ? lineas_->fallidas() : 0); }
