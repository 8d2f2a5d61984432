#pragma once
// "Borrar datos en Web": deletes what the general export published, by option (the year-bound ones
// by the typed year), and the button that empties the published and inbox tables at once.
#include <QString>

class Contexto;
class Progreso;

enum class OpcionBorrado { Generales, RD, Contratos, Facturas, Historico, Todas };

struct ResultadoBorrado {
  bool cancelado = false;   // stopped before deleting anything (a check or a No)
  bool completado = false;  // deleted and committed
  bool incierto = false;    // not known to be: the commit's answer was lost or late
  bool focoAnio = false;    // the year box must take the focus
  QString mensajeFinal;
};

// CmdOk: the year is read as a number and bound as a date range; a text that is not a year deletes
// nothing. Asks the option's question (one question for "Todas") before showing the panel, then
// deletes in one web transaction and ends with "Datos Eliminados" only when it all went through.
ResultadoBorrado BorrarDatosWeb(Contexto& ctx, OpcionBorrado opcion, const QString& textoAnio, Progreso& progreso);

// Command1: asks first, then empties the eleven tables in one web transaction and says how it went.
ResultadoBorrado VaciarTablasWeb(Contexto& ctx);
