#pragma once
// The bulk password runs: every active customer's web login (ClientesPassword) and one password per
// multi-point tax number (ContraseñasMultipuntos). Passwords are random (GenerarContrasena), never
// derived from the tax number, and never shown or logged.
#include "common/generar_contrasena.h"

#include <QDate>
#include <QString>
#include <QStringList>

class Contexto;
class Progreso;

// The active-customer cut-off: today moved back 36 calendar months (the day clamped).
QDate FechaCorteActivos(const QDate& hoy = QDate::currentDate());

struct ResultadoContrasenas {
  bool completo = false;    // ended without a failure that undid or stopped the run
  int creadas = 0;          // rows written
  QStringList fallidos;     // customers or tax numbers whose row was refused (only-new runs)
  QString error;            // what stopped the run, when it did not complete
  bool incierto = false;    // with it: the answer to the write that stopped it (the commit) was lost or late
  bool sinLog = false;      // logsistema is missing (the run went on)
};

// Customers' logins. soloNuevas: active customers without a login of the company get one, each row
// on its own (a refused row is named, the others stay). Otherwise one transaction: the log row, the
// delete of the company's logins and the new ones; any failure restores every login.
ResultadoContrasenas GenerarContrasenasClientes(Contexto& ctx, bool soloNuevas, Progreso& progreso,
                                                const contrasenas::Azar& azar = {});

// Multi-point passwords: tax numbers (nif, or DNIFactu with nifFactu) under which the company holds
// more than one contract, one of them active; a tax number without digits gets no row.
ResultadoContrasenas GenerarContrasenasMultipuntos(Contexto& ctx, bool soloNuevas, bool nifFactu, Progreso& progreso,
                                                   const contrasenas::Azar& azar = {});

// What the clerk is told at the end of a run: `fin` after a clean one, else what stopped it or the
// rows refused (`queFalla`, "%1" the list), and what the company now holds; a write whose answer was
// lost or late told as not known to be done.
QString MensajeFinalContrasenas(const ResultadoContrasenas& r, bool soloNuevas, const QString& fin, const QString& queFalla);
