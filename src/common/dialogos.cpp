#include "common/dialogos.h"

#include <QPrintDialog>
#include <QPrinter>

QString tituloAplicacion() { return QStringLiteral("ConsolaWeb"); }

std::optional<QString> Dialogos::elegirImpresora() {
  QPrinter impresora;
  QPrintDialog dialogo(&impresora);
  if (dialogo.exec() != QDialog::Accepted) return std::nullopt;
  return impresora.printerName();
}
