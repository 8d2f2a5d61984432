#pragma once
#include "common/contexto_hilo.h"
#include "common/db/conexion.h"
#include "import/importacion_buzon.h"

#include <functional>
#include <memory>
#include <optional>

class Contexto;
class Progreso;

// One import on a thread of its own, with connections of its own (each opened at its first use, used
// and closed on that thread: a Qt connection belongs to the thread that made it), so the imports of
// a run, each on its own tables, work side by side. What it would show (its phases, its progress,
// its messages) waits for the caller, who takes the imports one after another in the run's order;
// the person sees the run as when they ran in line.
class ImportacionEnHilo {
 public:
  using Trabajo = std::function<ResultadoImportacion(Contexto&, Progreso&)>;
  // What the threads take of the caller's context, read once for all the imports of a run, without a
  // word to any server: the caller's connections stay the caller's.
  static OrigenHilo origen(const Contexto& ctx);
  // Starts at once.
  ImportacionEnHilo(const OrigenHilo& origen, Trabajo trabajo);
  // Lets the import end.
  ~ImportacionEnHilo();
  ImportacionEnHilo(const ImportacionEnHilo&) = delete;
  ImportacionEnHilo& operator=(const ImportacionEnHilo&) = delete;

  // Waits for the import, keeping the windows painted and showing its phases and progress on
  // `progreso`, then shows its messages through `ctx` and returns its result. Nothing when its first
  // session could not be opened: it did nothing; the caller runs it in line or tells it as not done,
  // as long work does (EnLineaTrasFallo).
  std::optional<ResultadoImportacion> recoger(Contexto& ctx, Progreso& progreso);
  // After recoger(): why its connections could not be opened, when it said so (an ErrorBD).
  const std::optional<ErrorBD>& falloApertura() const;

 private:
  struct Estado;
  std::shared_ptr<Estado> estado_;
};
