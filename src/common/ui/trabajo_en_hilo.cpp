#include "common/ui/trabajo_en_hilo.h"

#include "common/contexto.h"
#include "common/db/conexion.h"
#include "common/dialogos.h"
#include "common/ui/progreso.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {
// How often the caller's thread looks at the work when nothing wakes it, and makes a pass: the work's
// advances show within it, its phases and questions at once.
constexpr std::chrono::milliseconds msMirada(30);

// What the work hands the caller's thread, in the order it happened: its progress (a run of
// advances, or of lines, kept as the last of them) and its questions, which it waits for.
class Puente : public Progreso, public Dialogos {
 public:
  explicit Puente(Dialogos& dialogos) : dialogos_(dialogos) {}

  // The work's side.
  // A phase waits until the window has painted it: the clerk sees each step begin (its count at 0)
  // before the step writes its first row, however far ahead of the window the work would run.
  void fase(const QString& titulo, qint64 total) override {
    bool pintada = false;
    std::unique_lock l(m_);
    cola_.push_back({Tipo::Otra, [titulo, total](Progreso& p) { p.fase(titulo, total); }, nullptr, 0, {}, &pintada});
    cambio_.notify_all();
    cambio_.wait(l, [this, &pintada] { return pintada || abandonado_; });
  }
  void avance(qint64 actual, const QString& linea) override {
    std::lock_guard g(m_);
    // A run of advances shows as one: the bar where it ended, the last current-row line given. The
    // caller's thread is not woken for them (it looks every msMirada): a phase reports a row or two
    // for every row it writes, and handing each over kept that thread busy a tenth to a fifth of the
    // work's time, behind the work and slower to let a pass through on a loaded machine.
    if (!cola_.empty() && cola_.back().tipo == Tipo::Avance && !cola_.back().pregunta) {
      cola_.back().actual = actual;
      if (!linea.isEmpty()) cola_.back().linea = linea;
    } else {
      cola_.push_back({Tipo::Avance, {}, nullptr, actual, linea});
    }
  }
  void linea(const QString& texto) override {
    poner(Tipo::Linea, [texto](Progreso& p) { p.linea(texto); });
  }
  void terminar() override {
    poner(Tipo::Otra, [](Progreso& p) { p.terminar(); });
  }

  void mensaje(const QString& texto, const QString& titulo, Icono icono) override {
    preguntar([&](Dialogos& d) { d.mensaje(texto, titulo, icono); });
  }
  bool preguntaSiNo(const QString& texto, const QString& titulo, Icono icono) override {
    bool r = false;
    preguntar([&](Dialogos& d) { r = d.preguntaSiNo(texto, titulo, icono); });
    return r;
  }
  bool preguntaAceptarCancelar(const QString& texto, const QString& titulo, Icono icono) override {
    bool r = false;
    preguntar([&](Dialogos& d) { r = d.preguntaAceptarCancelar(texto, titulo, icono); });
    return r;
  }
  bool preguntaDestructiva(const QString& texto, const QString& titulo, Icono icono, Botones botones) override {
    bool r = false;
    preguntar([&](Dialogos& d) { r = d.preguntaDestructiva(texto, titulo, icono, botones); });
    return r;
  }
  std::optional<QString> entrada(const QString& texto, const QString& titulo, const QString& defecto) override {
    std::optional<QString> r;
    preguntar([&](Dialogos& d) { r = d.entrada(texto, titulo, defecto); });
    return r;
  }
  void cursorEspera(bool activo) override {
    preguntar([&](Dialogos& d) { d.cursorEspera(activo); });
  }
  std::optional<QString> elegirImpresora() override {
    std::optional<QString> r;
    preguntar([&](Dialogos& d) { r = d.elegirImpresora(); });
    return r;
  }
  std::optional<QString> guardarComo(const QString& titulo, const QString& carpeta, const QString& filtro,
                                     const QString& extension) override {
    std::optional<QString> r;
    preguntar([&](Dialogos& d) { r = d.guardarComo(titulo, carpeta, filtro, extension); });
    return r;
  }

  // What showing the work threw on the caller's side, if anything.
  std::exception_ptr fallo() const { return falloVentana_; }

  // The caller's side stops serving (it is unwinding): nothing the work waits for, or will wait for,
  // holds it any longer (a question fails), so that the thread ends and can be joined.
  void abandonar() {
    {
      std::lock_guard g(m_);
      abandonado_ = true;
      cola_.clear();
    }
    cambio_.notify_all();
  }

  void acabar() {
    {
      std::lock_guard g(m_);
      acabado_ = true;
    }
    cambio_.notify_all();
  }

  // The caller's side: shows and asks what came, until the work has ended. Never throws: what showing
  // the work throws (a window a pass repaints, a progress panel) is kept for fallo(), and the work's
  // phases and questions go on being served, so the work always ends.
  void atender(Progreso& progreso) {
    auto guardar = [this] {
      if (!falloVentana_) falloVentana_ = std::current_exception();
    };
    for (;;) {
      std::deque<Accion> tomadas;
      bool acabado = false;
      {
        std::unique_lock l(m_);
        // Advances wait for the next look; anything else is shown (or asked) at once.
        cambio_.wait_for(l, msMirada, [this] {
          return acabado_ ||
                 std::any_of(cola_.begin(), cola_.end(), [](const Accion& a) { return a.tipo != Tipo::Avance; });
        });
        tomadas.swap(cola_);
        acabado = acabado_;
      }
      std::vector<bool*> pintadas;
      for (Accion& a : tomadas) {
        if (!a.pregunta) {
          try {
            if (a.tipo == Tipo::Avance) progreso.avance(a.actual, a.linea);
            else a.progreso(progreso);
          } catch (...) {
            guardar();
          }
          if (a.pintada) pintadas.push_back(a.pintada);
          continue;
        }
        try {
          a.pregunta->hacer(dialogos_);
        } catch (...) {
          a.pregunta->error = std::current_exception();
        }
        {
          std::lock_guard g(m_);
          a.pregunta->hecha = true;
        }
        cambio_.notify_all();
      }
      if (acabado && tomadas.empty()) return;
      // The work is elsewhere: a pass at every look costs it nothing.
      try {
        DejarPintar(true);
      } catch (...) {
        guardar();
      }
      if (!pintadas.empty()) {
        {
          std::lock_guard g(m_);
          for (bool* p : pintadas) *p = true;
        }
        cambio_.notify_all();
      }
    }
  }

 private:
  enum class Tipo { Avance, Linea, Otra };
  struct Pregunta {
    std::function<void(Dialogos&)> hacer;
    bool hecha = false;
    std::exception_ptr error;
  };
  struct Accion {
    Tipo tipo = Tipo::Otra;
    std::function<void(Progreso&)> progreso;
    Pregunta* pregunta = nullptr;
    qint64 actual = 0;  // an advance's
    QString linea;
    bool* pintada = nullptr;  // a phase's: set once the window has painted it
  };

  void poner(Tipo tipo, std::function<void(Progreso&)> f) {
    {
      std::lock_guard g(m_);
      // Only the last of a run of lines is worth showing.
      if (tipo == Tipo::Linea && !cola_.empty() && cola_.back().tipo == tipo && !cola_.back().pregunta)
        cola_.back().progreso = std::move(f);
      else cola_.push_back({tipo, std::move(f), nullptr, 0, {}});
    }
    cambio_.notify_all();
  }

  void preguntar(std::function<void(Dialogos&)> hacer) {
    Pregunta p{std::move(hacer), false, nullptr};
    std::unique_lock l(m_);
    if (!abandonado_) {
      cola_.push_back({Tipo::Otra, {}, &p, 0, {}});
      cambio_.notify_all();
      cambio_.wait(l, [this, &p] { return p.hecha || abandonado_; });
    }
    const bool hecha = p.hecha;
    l.unlock();
    if (!hecha) throw std::runtime_error("La ventana ha dejado de atender el trabajo.");
    if (p.error) std::rethrow_exception(p.error);
  }

  Dialogos& dialogos_;
  std::mutex m_;
  std::condition_variable cambio_;
  std::deque<Accion> cola_;
  bool acabado_ = false;
  bool abandonado_ = false;
  std::exception_ptr falloVentana_;  // the caller's thread's own
};

// Joins the work's thread however the caller's side is left: a thread destroyed unjoined would end
// the program.
class Union {
 public:
  Union(std::thread& hilo, Puente& puente) : hilo_(hilo), puente_(puente) {}
  ~Union() {
    if (!hilo_.joinable()) return;
    puente_.abandonar();
    hilo_.join();
  }
  Union(const Union&) = delete;
  Union& operator=(const Union&) = delete;

 private:
  std::thread& hilo_;
  Puente& puente_;
};

}  // namespace

EnHilo TrabajarEnHilo(Contexto& ctx, Progreso& progreso, const TrabajoLargo& trabajo) {
  // The work is one run, the caller's action's when there is one: a server silent in it is asked
  // nothing more, by the thread's connections (made from parameters read in it) or the thread.
  EjecucionTarea ejecucion;
  const OrigenHilo origen(ctx);
  Puente puente(ctx.dialogos());
  bool falloCarga = false;
  std::exception_ptr error;
  std::optional<ErrorBD> falloApertura;
  std::thread hilo([&] {
    EjecucionTarea enHilo;
    Contexto propio(puente);
    try {
      const std::shared_ptr<AperturasAlUsar> aperturas = origen.preparar(propio);
      try {
        trabajo(propio, puente);
      } catch (const TrabajoSinAbrir&) {
        // Told below, from what the sessions say.
      } catch (...) {
        error = std::current_exception();
      }
      // Whatever the work made of it, nothing was done without a session.
      falloApertura = aperturas->sinHacer();
      if (!falloApertura) falloCarga = propio.FalloCarga;
    } catch (...) {
      error = std::current_exception();
    }
    OrigenHilo::cerrar(propio);  // on this thread, which opened them
    puente.acabar();
  });
  {
    Union union_(hilo, puente);
    puente.atender(progreso);
  }
  if (falloCarga) ctx.FalloCarga = true;
  if (error && !falloApertura) std::rethrow_exception(error);
  if (const std::exception_ptr f = puente.fallo()) std::rethrow_exception(f);
  if (!falloApertura) return EnHilo::Hecho;
  if (EnLineaTrasFallo(*falloApertura)) return EnHilo::EnLinea;
  AvisarSinHacer(ctx, *falloApertura);
  return EnHilo::SinHacer;
}

bool TrabajarAparte(Contexto& ctx, Progreso& progreso, const TrabajoLargo& trabajo) {
  EjecucionTarea ejecucion;  // in line too
  switch (TrabajarEnHilo(ctx, progreso, trabajo)) {
    case EnHilo::Hecho: return true;
    case EnHilo::SinHacer: return false;
    case EnHilo::EnLinea: break;
  }
  trabajo(ctx, progreso);
  return true;
}
