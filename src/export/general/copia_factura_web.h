#pragma once
#include "export/comun/copia_tabla_web.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class Conexion;
class ControlErrores;

// The key of one invoice: company, reading year and period, customer, invoice number.
struct ClaveFactura {
  qint64 empresa = 0, anio = 0, mes = 0, cliente = 0, numero = 0;
  // The order of the sources (condicionFacturas): the key's own order.
  auto operator<=>(const ClaveFactura& o) const = default;
};

// The print copy of invoices on the web office: each invoice's FacturasImprimir row and its
// FacturaPeajeLineas rows replace the ones of its key, in the caller's web transaction (replace by
// key of CopiaTablaWeb: an invoice whose new row cannot be written at all keeps its published one).
// An invoice whose lines were not given keeps its web lines.
class CopiaFacturaWeb {
 public:
  CopiaFacturaWeb(Conexion& web, ControlErrores& errores, const QStringList& columnasImpresion,
                  const QStringList& columnasLineas);
  ~CopiaFacturaWeb();

  FilaWeb nuevaLinea() const { return lineas_ ? lineas_->nuevaFila() : FilaWeb(); }
  // The invoice's print row, a value for every print column.
  void impresion(const ClaveFactura& k, const QVariant* valores);
  // The invoice's current lines (possibly none): its web lines are replaced by these.
  void lineas(const ClaveFactura& k, const std::vector<FilaWeb>& filas);
  void terminar();

  qint64 escritas() const;
  qint64 fallidas() const;

 private:
  CopiaTablaWeb impresion_;
  std::unique_ptr<CopiaTablaWeb> lineas_;
};
