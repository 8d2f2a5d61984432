/*
 * Copies an invoice to two web tables under one key: impresion() and lineas() announce the key to
 * their table copy before adding rows, and terminar() closes both. With no line columns the second
 * copy does not exist, and the methods that use it pass over it.
 */
#include "export/general/copia_factura_web.h"

#include "common/db/conexion.h"
#include "common/db/nombres_tablas.h"

namespace {
const QStringList claveImpresion{QStringLiteral("Empresa"), QStringLiteral("AñoLectura"), QStringLiteral("BimLectura"),
                                 QStringLiteral("CodAbonadoGrafico"), QStringLiteral("NumFacturaGrafico")};
const QStringList claveLineas{QStringLiteral("Empresa"), QStringLiteral("Año"), QStringLiteral("Mes"),
                              QStringLiteral("CodAbonado"), QStringLiteral("NumFactura")};

// The values pair by position with both key lists, so `mes` fills BimLectura in one and Mes in the
// other; reorder all three together.
std::vector<qint64> valores(const ClaveFactura& k) { return {k.empresa, k.anio, k.mes, k.cliente, k.numero}; }
}  // namespace

CopiaFacturaWeb::CopiaFacturaWeb(Conexion& web, ControlErrores& errores, const QStringList& columnasImpresion,
                                 const QStringList& columnasLineas)
    : impresion_(web, nombres::FacturasImprimir, columnasImpresion, errores) {
  impresion_.reemplazarPorClave(claveImpresion);
  if (columnasLineas.isEmpty()) return;
  lineas_ = std::make_unique<CopiaTablaWeb>(web, nombres::FacturaPeajeLineas, columnasLineas, errores);
  lineas_->reemplazarPorClave(claveLineas);
}

CopiaFacturaWeb::~CopiaFacturaWeb() = default;

void CopiaFacturaWeb::impresion(const ClaveFactura& k, const QVariant* valores_) {
  impresion_.clave(valores(k));
  impresion_.anadir(valores_);
}

void CopiaFacturaWeb::lineas(const ClaveFactura& k, const std::vector<FilaWeb>& filas) {
  if (!lineas_) return;
  // Announced even when `filas` is empty: that is how an invoice left without lines gets its old
  // web lines removed.
  lineas_->clave(valores(k));
  for (const FilaWeb& f : filas) lineas_->anadir(f);
}

void CopiaFacturaWeb::terminar() {
  impresion_.terminar();
  if (lineas_) lineas_->terminar();
}

qint64 CopiaFacturaWeb::escritas() const { return impresion_.escritas() + (lineas_ ? lineas_->escritas() : 0); }
qint64 CopiaFacturaWeb::fallidas() const { return impresion_.fallidas() + (lineas_ ? lineas_->fallidas() : 0); }
