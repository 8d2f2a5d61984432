#include "import/tanda_importacion.h"

#include "common/contexto.h"
#include "common/db/conexion.h"

#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

struct TandaImportacion::Paso {
  std::function<void(Conexion&)> trabajo;  // empty: only the outcome step
  Resolver resolver;
  bool enHilo = false;
  // Set by the thread under its lock.
  bool terminado = false;
  bool hecho = false;
  std::exception_ptr fallo;
};

// The thread and its connection: opened, used and closed on the thread (a Qt connection belongs to
// the thread that made it). The work runs in the order queued; after a failure the work still
// queued is not run, and goes back to the caller as not done.
class TandaImportacion::Hilo {
 public:
  explicit Hilo(ParametrosConexion parametros) {
    parametros.crearSiFalta = false;  // the same database or none
    hilo_ = std::thread([this, parametros] { bucle(parametros); });
    std::unique_lock l(m_);
    cambio_.wait(l, [&] { return iniciado_; });
  }
  ~Hilo() {
    {
      std::lock_guard g(m_);
      fin_ = true;
    }
    cambio_.notify_all();
    hilo_.join();
  }
  bool disponible() {
    std::lock_guard g(m_);
    return abierta_ && !fallida_;
  }
  void encolar(std::shared_ptr<Paso> paso) {
    {
      std::lock_guard g(m_);
      cola_.push_back(std::move(paso));
    }
    cambio_.notify_all();
  }
  void esperar(const Paso& paso) {
    std::unique_lock l(m_);
    cambio_.wait(l, [&] { return paso.terminado; });
  }

 private:
  void bucle(const ParametrosConexion& parametros) {
    std::optional<Conexion> c;
    try {
      c.emplace(parametros);
      c->abrir();
    } catch (const std::exception&) {
      c.reset();
    }
    {
      std::lock_guard g(m_);
      abierta_ = c.has_value();
      iniciado_ = true;
    }
    cambio_.notify_all();
    for (;;) {
      std::shared_ptr<Paso> paso;
      bool correr = false;
      {
        std::unique_lock l(m_);
        cambio_.wait(l, [&] { return fin_ || !cola_.empty(); });
        if (cola_.empty()) break;
        paso = std::move(cola_.front());
        cola_.pop_front();
        correr = abierta_ && !fallida_;
      }
      std::exception_ptr fallo;
      if (correr) {
        try {
          paso->trabajo(*c);
        } catch (...) {
          fallo = std::current_exception();
        }
      }
      paso->trabajo = nullptr;  // what it holds goes back now
      {
        std::lock_guard g(m_);
        paso->hecho = correr;
        paso->fallo = fallo;
        paso->terminado = true;
        if (fallo) fallida_ = true;
      }
      cambio_.notify_all();
    }
    c.reset();
  }

  std::mutex m_;
  std::condition_variable cambio_;
  std::deque<std::shared_ptr<Paso>> cola_;
  bool iniciado_ = false, abierta_ = false, fallida_ = false, fin_ = false;
  std::thread hilo_;
};

TandaImportacion::TandaImportacion(Contexto& ctx) : ctx_(ctx) {
  // On SQLite a second writer would wait for the reader of the next inbox: the deletes stay in line.
  if (ctx.ConexionWeb && ctx.web().motor() == Motor::MySQL && ctx.web().abierta()) {
    hilo_ = std::make_unique<Hilo>(ctx.web().parametros());
    if (!hilo_->disponible()) hilo_.reset();
  }
}

TandaImportacion::~TandaImportacion() {
  hilo_.reset();  // before the steps whose work it may be running
}

TandaImportacion::Importacion& TandaImportacion::empezar(const QString& nombre, const QString& texto) {
  inicioImportacion_ = pasosEncolados_;
  return importaciones_.emplace_back(ctx_, nombre, texto);
}

void TandaImportacion::acabar(Importacion& i) {
  // The imports before this one have had its whole run to finish their deletes.
  recoger(inicioImportacion_);
  if (pasosEncolados_ == inicioImportacion_) {
    i.errores.mostrar();
    return;
  }
  auto paso = std::make_shared<Paso>();
  paso->resolver = [&i](bool, std::exception_ptr) { i.errores.mostrar(); };
  paso->terminado = paso->hecho = true;
  pasos_.push_back(std::move(paso));
  ++pasosEncolados_;
}

bool TandaImportacion::enParalelo() const { return hilo_ && hilo_->disponible(); }

void TandaImportacion::encolar(std::function<void(Conexion&)> trabajo, Resolver resolver) {
  auto paso = std::make_shared<Paso>();
  paso->trabajo = std::move(trabajo);
  paso->resolver = std::move(resolver);
  paso->enHilo = true;
  pasos_.push_back(paso);
  ++pasosEncolados_;
  hilo_->encolar(std::move(paso));
}

void TandaImportacion::recoger() { recoger(pasosEncolados_); }

void TandaImportacion::recoger(size_t hasta) {
  while (pasosTomados_ < hasta && !pasos_.empty()) {
    std::shared_ptr<Paso> paso = std::move(pasos_.front());
    pasos_.pop_front();
    ++pasosTomados_;
    if (paso->enHilo) hilo_->esperar(*paso);
    paso->resolver(paso->hecho, paso->fallo);
  }
}

std::vector<ResultadoImportacion> TandaImportacion::terminar() {
  recoger();
  std::vector<ResultadoImportacion> r;
  for (const Importacion& i : importaciones_) r.push_back(i.r);
  return r;
}
