#pragma once
#include "common/configuracion.h"
#include "common/db/conexion.h"

#include <QString>
#include <QStringList>

class Contexto;

// The databases a piece of work uses.
struct BasesUsadas {
  bool empresa = false;
  bool web = false;
  bool curvas = false;
  bool distribuidora = false;
};

// What a thread of its own takes of the caller's context, and the thread's context made from it.
// Taken on the caller's thread without a word to any server (the caller's sessions may not be
// answering): configuration, session values, and for each of the caller's connections its
// parameters, whether it is open and the settings its sessions were given (Conexion::ajustes(); a
// session's lock waits follow from its parameters). On the thread, a session of its own for each
// database the work uses whose caller's connection is open, from the same parameters and with the
// same settings; every other connection the caller has is there closed, so messages can name it.
// Each opening waits at most its own time (ParametrosConexion::segundosEspera, and each setting
// segundosRespuesta). The thread closes them (cerrar) before it ends: a Qt connection belongs to
// the thread that opened it. The same for long work (TrabajarEnHilo) and the import's threads.
class OrigenHilo {
 public:
  OrigenHilo(const Contexto& ctx, BasesUsadas bases);
  // On the thread: `propio` (made there, with the dialog interface it is to use) gets the session
  // values and its connections. Throws ErrorBD when a session could not be opened, those opened
  // before it closed again.
  void abrir(Contexto& propio) const;
  // On the thread, before it ends.
  static void cerrar(Contexto& propio);

 private:
  struct Una {
    bool existe = false;
    bool abrir = false;  // used by the work, and open on the caller's side
    ParametrosConexion parametros;
    QStringList ajustes;
  };
  static Una de(const std::unique_ptr<Conexion>& c, bool usada);
  static std::unique_ptr<Conexion> conexion(const Una& u);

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
