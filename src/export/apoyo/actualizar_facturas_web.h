#pragma once
// "Actualizar Facturas Web": publishes the session company's invoice notices. Each invoice listed
// in facturaspdfclientes and not yet sent becomes a row of the web FacturasWeb (unless its number
// is there already), after the customer's earlier notices of its type are thinned to the latest
// one; then the company row is marked as sent.
#include <QString>

class Contexto;
class Progreso;

struct ResultadoFacturasWeb {
  bool cancelado = false;
  qint64 publicadas = 0;  // marked "S" (added now or already on the web)
  qint64 anadidas = 0;    // of those, added now
  qint64 fallidas = 0;    // left pending: their notices are as they were
  qint64 inciertas = 0;   // left pending, their commit's answer lost or late: published or not
  QString mensajeFinal;
};

// Asks "¿Desea continuar el Proceso?". Thinning and insert of one invoice are one web
// transaction, and the invoice is marked "S" only once its notice is stored or already there.
// Pending rows are read a block at a time in invoice order, so a run holds few rows and never
// meets the same pending row twice. Ends with "Proceso Terminado" only when nothing failed.
ResultadoFacturasWeb ActualizarFacturasWeb(Contexto& ctx, Progreso& progreso);
