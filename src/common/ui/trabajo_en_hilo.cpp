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
#include <thread>
#include <vector>

QStringList EsperasDeSesion(Conexion& c) {
  if (c.motor() != Motor::MySQL || !c.abierta()) return {};
  try {
    Consulta q = c.consulta(QStringLiteral("SELECT @@SESSION.lock_wait_timeout, @@SESSION.innodb_lock_wait_timeout"));
    if (q.siguiente())
      return {QStringLiteral("SET SESSION lock_wait_timeout = %1").arg(q.valor(0).toLongLong()),
              QStringLiteral("SET SESSION innodb_lock_wait_timeout = %1").arg(q.valor(1).toLongLong())};
  } catch (const ErrorBD& e) {
    // A time-out stops the caller; anything else, the thread's own connection will tell.
    if (e.tiempoAgotado()) throw;
  }
  return {};
}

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
    cambio_.wait(l, [&pintada] { return pintada; });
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

  void acabar() {
    {
      std::lock_guard g(m_);
      acabado_ = true;
    }
    cambio_.notify_all();
  }

  // The caller's side: shows and asks what came, until the work has ended.
  void atender(Progreso& progreso) {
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
        if (a.tipo == Tipo::Avance) {
          progreso.avance(a.actual, a.linea);
          continue;
        }
        if (!a.pregunta) {
          a.progreso(progreso);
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
      DejarPintar(true);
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
    cola_.push_back({Tipo::Otra, {}, &p, 0, {}});
    cambio_.notify_all();
    cambio_.wait(l, [&p] { return p.hecha; });
    l.unlock();
    if (p.error) std::rethrow_exception(p.error);
  }

  Dialogos& dialogos_;
  std::mutex m_;
  std::condition_variable cambio_;
  std::deque<Accion> cola_;
  bool acabado_ = false;
};

// What the thread needs of one of the caller's connections, read on the caller's thread (Qt answers
// about a connection only on the thread that opened it).
struct Origen {
  bool existe = false;
  bool abierta = false;
  ParametrosConexion parametros;
  QStringList esperas;
};

Origen origen(const std::unique_ptr<Conexion>& c, bool conEsperas) {
  if (!c) return {};
  return {true, c->abierta(), c->parametros(), conEsperas ? EsperasDeSesion(*c) : QStringList()};
}

// A connection of the thread's own like the caller's, opened when that one is; null when it is.
std::unique_ptr<Conexion> otra(const Origen& o) {
  if (!o.existe) return nullptr;
  ParametrosConexion p = o.parametros;
  p.crearSiFalta = false;  // the same database or none
  auto r = std::make_unique<Conexion>(p);
  if (o.abierta) {
    r->abrir();
    for (const QString& x : o.esperas) r->ajustarSesion(x);
  }
  return r;
}
}  // namespace

bool TrabajarEnHilo(Contexto& ctx, Progreso& progreso, const TrabajoLargo& trabajo) {
  const Origen empresa = origen(ctx.ConexionEmpresa, true), web = origen(ctx.ConexionWeb, true),
               tm = origen(ctx.ConexionTM, false), distribuidora = origen(ctx.ConexionDistribuidora, false);
  Puente puente(ctx.dialogos());
  bool abiertas = false;
  bool falloCarga = false;
  std::exception_ptr error;
  std::optional<ErrorBD> agotado;
  std::thread hilo([&] {
    Contexto propio(puente);
    propio.config = ctx.config;
    propio.ConexionEmpresaCopia = ctx.ConexionEmpresaCopia;
    propio.CodigoEmpresaActual = ctx.CodigoEmpresaActual;
    propio.NombreEmpresaActual = ctx.NombreEmpresaActual;
    propio.CodigoUsuarioActual = ctx.CodigoUsuarioActual;
    propio.TextoPanel2 = ctx.TextoPanel2;
    propio.LetraModo = ctx.LetraModo;
    try {
      propio.ConexionEmpresa = otra(empresa);
      propio.ConexionWeb = otra(web);
      propio.ConexionTM = otra(tm);
      propio.ConexionDistribuidora = otra(distribuidora);
      abiertas = true;
    } catch (const ErrorBD& e) {
      if (e.tiempoAgotado()) agotado = e;
    } catch (const std::exception&) {
    }
    if (abiertas) {
      try {
        trabajo(propio, puente);
      } catch (...) {
        error = std::current_exception();
      }
      falloCarga = propio.FalloCarga;
    }
    // Closed on this thread, which opened them.
    propio.ConexionDistribuidora.reset();
    propio.ConexionTM.reset();
    propio.ConexionWeb.reset();
    propio.ConexionEmpresa.reset();
    puente.acabar();
  });
  puente.atender(progreso);
  hilo.join();
  if (falloCarga) ctx.FalloCarga = true;
  if (error) std::rethrow_exception(error);
  // A server that did not answer in time would make the caller wait as long again: told, not tried.
  if (agotado) {
    ctx.dialogos().mensaje(agotado->mensaje(), {}, Dialogos::Icono::Critico);
    return true;
  }
  return abiertas;
}

void TrabajarAparte(Contexto& ctx, Progreso& progreso, const TrabajoLargo& trabajo) {
  if (!TrabajarEnHilo(ctx, progreso, trabajo)) trabajo(ctx, progreso);
}
