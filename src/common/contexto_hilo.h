#pragma once
#include "common/configuracion.h"
#include "common/db/conexion.h"

#include <QString>
#include <QStringList>
#include <memory>

class Contexto;

// What a thread of its own takes of the caller's context, and the thread's context made from it.
// Taken on the caller's thread without a word to any server (the caller's sessions may not be
// answering): configuration, session values, and for each of the caller's connections its
// parameters, whether it is open and the settings its sessions were given (Conexion::ajustes(); a
// session's lock waits follow from its parameters). On the thread, a connection of its own for
// each of the caller's, from the same parameters; one whose caller's connection is open opens its
// session the first time the work uses it (Conexion::abrirAlUsar), with the same settings, so the
// work opens exactly what it reads, and a database it never touches is never asked; every other is
// there closed, so messages can name it. Each opening waits at most its own time
// (ParametrosConexion::segundosEspera, and each setting segundosRespuesta), and a server silent in
// the task's run is asked nothing more (EjecucionTarea). The first opening that fails before any
// has opened leaves the work not run (AperturasAlUsar::sinHacer, thrown as TrabajoSinAbrir); a later
// one is the failure of the step under way. The thread closes them (cerrar) before it ends: a Qt
// connection belongs to the thread that opened it. The same for long work (TrabajarEnHilo) and the
// import's threads.
class OrigenHilo {
 public:
  explicit OrigenHilo(const Contexto& ctx);
  // On the thread: `propio` (made there, with the dialog interface it is to use) gets the session
  // values and its connections, none of them open yet; what they share tells whether the work was
  // not run for want of a session. Asks no server.
  std::shared_ptr<AperturasAlUsar> preparar(Contexto& propio) const;
  // On the thread, before it ends.
  static void cerrar(Contexto& propio);

 private:
  struct Una {
    bool existe = false;
    bool abrir = false;  // open on the caller's side
    ParametrosConexion parametros;
    QStringList ajustes;
  };
  static Una de(const std::unique_ptr<Conexion>& c);
  static std::unique_ptr<Conexion> conexion(const Una& u, const std::shared_ptr<AperturasAlUsar>& aperturas);

  Configuracion config_;
  ParametrosConexion empresaCopia_;
  QString codigoEmpresa_, nombreEmpresa_, textoPanel2_, letraModo_;
  qint32 usuario_ = 0;
  Una empresa_, web_, curvas_, distribuidora_;
};

// Whether work whose thread could not open its sessions (`e`) may run on the caller's own
// connections instead: a server that refused (too many connections for the account) may still serve
// the caller's, but one that did not answer in time would keep the caller waiting as long again, so
// after a time-out the work is not run at all.
bool EnLineaTrasFallo(const ErrorBD& e);
// Work that was not run because its sessions could not be opened, told in one message: which
// database did not answer (or could not be opened), and that nothing was done. A time-out raises
// the load-failed flag.
void AvisarSinHacer(Contexto& ctx, const ErrorBD& e);
QString TextoSinHacer(const Contexto& ctx, const ErrorBD& e);
