#pragma once
// "Actualizar Facturas Web": publishes the session company's invoice notices. Each invoice listed
// in facturaspdfclientes and not yet sent becomes a row of the web FacturasWeb (unless its number
// is there already), after the customer's other notices of its type are thinned to the latest
// one; then the company row is marked as sent.
#include <QString>
#include <QVariant>

class Contexto;
class Progreso;

struct ResultadoFacturasWeb {
  // What may be left pending past the invoices the run handled, as the run knows it.
  enum class Resto {
    Nada,            // the last read found no more (or returned fewer than a block, all handled)
    Pendientes,      // the run stopped with rows read and not handled
    SinLeer,         // the run stopped before reading whether more were left
    LecturaFallida,  // a read of the pending rows failed
  };
  bool cancelado = false;
  qint64 publicadas = 0;  // marked "S" (added now or already on the web)
  qint64 anadidas = 0;    // of those, added now
  qint64 fallidas = 0;    // left pending and known not on the web: their notices are as they were
  qint64 inciertas = 0;   // left pending, their commit's answer lost or late: published or not
  // The invoice stored on the web whose mark here was refused or lost (the run stopped there);
  // null when none. `marcaIncierta`: that mark may have been done all the same.
  QVariant sinMarcar;
  bool marcaIncierta = false;
  bool leidas = false;  // a read of the pending rows answered
  Resto resto = Resto::Nada;
  QString mensajeFinal;
};

// Asks "¿Desea continuar el Proceso?". Thinning and insert of one invoice are one web
// transaction, and the invoice is marked "S" only once its notice is stored or already there.
// The thinning takes the invoice's own notice too when it is not the latest (an old one with other
// values goes and comes back with the invoice's). An invoice whose own notice holds exactly its
// values beside at most one other of the customer's notices of its type is only marked: that is
// what handling it leaves, so handling it again (its mark lost) leaves the web as its first
// handling did, where thinning again would take the notice kept beside it. The run stops at the
// first invoice whose outcome it cannot record here (its web commit unknown, or its mark refused
// or lost): at most one invoice is left on the web unmarked, and a second run ends as a clean one
// would. Pending rows are read a block at a time in invoice order, so a run holds few rows and
// never meets the same pending row twice. Ends with "Proceso Terminado" only when nothing failed;
// the closing text tells only counts the run made itself (MensajeFinalFacturasWeb).
ResultadoFacturasWeb ActualizarFacturasWeb(Contexto& ctx, Progreso& progreso);

// The closing text of a run, from its result; `avisos`: errors were shown though every invoice
// handled was published.
QString MensajeFinalFacturasWeb(const ResultadoFacturasWeb& r, bool avisos);
