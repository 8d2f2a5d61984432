#pragma once
#include <QString>

#include <functional>

// What a screen reader is told of long work, paced by the time it takes to say it. Orca queues
// notices and drops its queue only at a key or a window change: a notice at every tenth of every
// short phase kept it more than a minute behind the work, and a box then cut it short on a stale
// figure. So a phase's name is told as it starts, and after it at most one notice every few
// seconds, once the reader has had the time to say the one before, with the state then ("Facturas,
// 40 %"); what was not told in time is never told late. When the work stops (it ends, or a box
// comes) the state then is told, so that the last notice is the true one. Only a screen reader
// running is waited for: with accessibility on and none, the notices still go out, unpaced, and
// no box waits.
class AvisosProgreso {
 public:
  using Reloj = std::function<qint64()>;  // milliseconds of a steady clock
  using Decir = std::function<bool(const QString&)>;  // false when nothing went out
  using Lector = std::function<bool()>;  // whether a screen reader runs now
  // By default the steady clock, the notices of the active window (DecirAlLector) and the
  // accessibility bus's word (LectorEnMarcha).
  explicit AvisosProgreso(Reloj reloj = {}, Decir decir = {}, Lector lector = {});
  ~AvisosProgreso();
  AvisosProgreso(const AvisosProgreso&) = delete;
  AvisosProgreso& operator=(const AvisosProgreso&) = delete;

  void usarReloj(Reloj reloj);
  // A phase starts; `conPorcentaje`: its bar has a whole (an empty source's phase is told by name).
  void fase(const QString& titulo, bool conPorcentaje);
  void avance(int porcentaje);
  // The work stops here: its state now is told, unless it was already.
  void fin();
  // How long the reader needs yet to say what it was told (an estimate; 0 when it is quiet or
  // gone).
  qint64 msPorDecir() const;

  // A box is about to show: the work under way (the one that started a phase last) tells its state
  // now. Returns how long the reader needs to say it, bounded.
  static qint64 antesDeCaja();
  // Long work starts: the notices of earlier work are not its own.
  static void nuevoTrabajo();

 private:
  struct Estado {
    QString fase;
    int porcentaje = -1;  // none
    bool operator==(const Estado&) const = default;
  };
  static QString texto(const Estado& e);
  void contar(qint64 ahora, const QString& texto);
  bool puede(qint64 ahora) const;

  Reloj reloj_;
  Decir decir_;
  Lector lector_;
  Estado estado_, dicho_;
  qint64 intento_;  // when a notice was last due
  qint64 callaEn_ = 0;  // when the reader will have said what it was told
};
