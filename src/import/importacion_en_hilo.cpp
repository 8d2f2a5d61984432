#include "import/importacion_en_hilo.h"

#include "common/contexto.h"
#include "common/db/conexion.h"
#include "common/dialogos.h"
#include "common/ui/progreso.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace {
struct Mensaje {
  QString texto, titulo;
  Dialogos::Icono icono;
};

// The import's messages, kept for the caller. An import asks nothing.
class DialogosDiferidos : public Dialogos {
 public:
  void mensaje(const QString& texto, const QString& titulo, Icono icono) override { mensajes.push_back({texto, titulo, icono}); }
  bool preguntaSiNo(const QString&, const QString&, Icono) override { return false; }
  std::optional<QString> entrada(const QString&, const QString&, const QString&) override { return std::nullopt; }
  std::vector<Mensaje> mensajes;
};

}  // namespace

struct ImportacionEnHilo::Estado : Progreso {
  struct Fase {
    QString titulo;
    qint64 total = 0;
    qint64 avance = 0;
  };
  std::mutex m;
  std::condition_variable cambio;
  // Under the lock.
  std::vector<Fase> fases;
  bool terminado = false;
  bool corrio = false;
  // The thread's own until `terminado`.
  DialogosDiferidos dialogos;
  ResultadoImportacion resultado;
  std::optional<ErrorBD> falloApertura;
  bool falloCarga = false;
  std::thread hilo;

  void fase(const QString& titulo, qint64 total) override {
    {
      std::lock_guard g(m);
      fases.push_back({titulo, total, 0});
    }
    cambio.notify_all();
  }
  // Taken by the caller a few times a second.
  void avance(qint64 n, const QString&) override {
    std::lock_guard g(m);
    if (!fases.empty()) fases.back().avance = n;
  }
  void terminar() override {}

  void correr(const Trabajo& trabajo, const OrigenHilo& origen) {
    // Its connections work in the import's run (their parameters were read in it), this thread too.
    EjecucionTarea ejecucion;
    Contexto propio(dialogos);
    ResultadoImportacion r;
    bool corrida = false;
    try {
      const std::shared_ptr<AperturasAlUsar> aperturas = origen.preparar(propio);
      try {
        r = trabajo(propio, *this);
      } catch (const TrabajoSinAbrir&) {
        // Told by the caller, from what the sessions say.
      } catch (const std::exception& e) {
        // The imports report their own failures; this is only a last guard.
        r.interrumpida = true;
        dialogos.mensaje(QString::fromUtf8(e.what()), {}, Dialogos::Icono::Ninguno);
      }
      // Nothing was done without a session: the caller runs it in line or tells it as not done.
      falloApertura = aperturas->sinHacer();
      corrida = !falloApertura;
    } catch (const std::exception& e) {
      falloApertura = ErrorBD(CategoriaError::Conexion, QString::fromUtf8(e.what()));
    }
    OrigenHilo::cerrar(propio);  // on this thread
    {
      std::lock_guard g(m);
      resultado = r;
      falloCarga = corrida && propio.FalloCarga;
      corrio = corrida;
      terminado = true;
    }
    cambio.notify_all();
  }
};

OrigenHilo ImportacionEnHilo::origen(const Contexto& ctx) { return OrigenHilo(ctx); }

ImportacionEnHilo::ImportacionEnHilo(const OrigenHilo& origen, Trabajo trabajo) : estado_(std::make_shared<Estado>()) {
  estado_->hilo = std::thread([e = estado_.get(), t = std::move(trabajo), o = origen] { e->correr(t, o); });
}

ImportacionEnHilo::~ImportacionEnHilo() {
  if (estado_->hilo.joinable()) estado_->hilo.join();
}

const std::optional<ErrorBD>& ImportacionEnHilo::falloApertura() const { return estado_->falloApertura; }

std::optional<ResultadoImportacion> ImportacionEnHilo::recoger(Contexto& ctx, Progreso& progreso) {
  Estado& e = *estado_;
  // Phases shown; the last one may still be under way.
  size_t mostradas = 0;
  qint64 mostrado = 0;
  for (;;) {
    std::vector<Estado::Fase> vistas;
    bool terminado = false;
    {
      std::unique_lock l(e.m);
      e.cambio.wait_for(l, std::chrono::milliseconds(40), [&] { return e.terminado || e.fases.size() > mostradas; });
      if (mostradas > 0) vistas.push_back(e.fases[mostradas - 1]);
      vistas.insert(vistas.end(), e.fases.begin() + qsizetype(mostradas), e.fases.end());
      terminado = e.terminado;
    }
    if (terminado && !e.corrio) break;
    const size_t enCurso = mostradas > 0 ? 1 : 0;  // the last phase shown, seen again for its progress
    for (size_t i = 0; i < vistas.size(); ++i) {
      const Estado::Fase& f = vistas[i];
      if (i >= enCurso) {
        progreso.fase(f.titulo, f.total);
        mostrado = 0;
      }
      if (f.avance != mostrado) {
        progreso.avance(f.avance);
        mostrado = f.avance;
      }
    }
    mostradas += vistas.size() - enCurso;
    if (terminado) break;
    DejarPintar();
  }
  e.hilo.join();
  if (!e.corrio) return std::nullopt;
  for (const Mensaje& m : e.dialogos.mensajes) ctx.dialogos().mensaje(m.texto, m.titulo, m.icono);
  if (e.falloCarga) ctx.FalloCarga = true;
  return e.resultado;
}
