#pragma once
// "Actualizar Deuda": rebuilds the web table of outstanding receipts (RecibosPendientes) from the
// session company's receipts, unpaid ones first (type "I"), then pending receipts not collected by
// direct debit (type "F").
#include <QDate>
#include <QString>

class Contexto;
class Progreso;

struct OpcionesDeuda {
  bool todos = false;  // ChkTodos: every pending receipt, not only those invoiced 30 days ago or more
  QDate hoy;           // invalid: today
};

struct ResultadoDeuda {
  bool cancelado = false;   // answered No: nothing shown or written
  bool completado = false;  // the table was emptied and refilled (committed)
  bool incierto = false;    // not known to be: the commit's answer was lost or late
  qint64 impagados = 0;     // rows written by each phase
  qint64 pendientes = 0;
  qint64 rechazados = 0;    // source rows the web refused
  QString mensajeFinal;
};

// Asks "¿Desea continuar el Proceso?", then empties and refills the table in one web transaction,
// so the web office never sees it half built and a failure leaves it as it was; ends with
// "Proceso Terminado" only when nothing failed.
ResultadoDeuda ActualizarDeuda(Contexto& ctx, const OpcionesDeuda& opciones, Progreso& progreso);
