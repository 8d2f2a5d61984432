/*
 * Runs the web deletes of a several-import run on a second connection and takes their outcomes in
 * order. encolar() puts each work both in the run's own queue and on the thread's; recoger() waits
 * for the front step, then calls its resolver on the caller's thread. empezar() marks where an
 * import's steps begin, so acabar() can settle the earlier ones first. terminar() empties the
 * queue before it copies the results.
 */
#include "import/tanda_importacion.h"

#include "common/contexto.h"
#include "common/contexto_hilo.h"
#include "common/db/conexion.h"
#include "common/db/conexion_en_hilo.h"

struct TandaImportacion::Paso : ConexionEnHilo::Paso {
  Resolver resolver;
  bool enHilo = false;
};

TandaImportacion::TandaImportacion(Contexto& ctx) : ctx_(ctx) {
  // On SQLite a second writer would wait for the reader of the next inbox: the deletes stay in line.
  if (ctx.ConexionWeb && ctx.web().motor() == Motor::MySQL && ctx.web().abierta()) {
    hilo_ = std::make_unique<ConexionEnHilo>(ctx.web().parametros());
    if (!hilo_->disponible()) {
      if (const std::optional<ErrorBD>& f = hilo_->falloApertura(); f && !EnLineaTrasFallo(*f)) aperturaAgotada_ = f;
      hilo_.reset();
    }
  }
}

TandaImportacion::~TandaImportacion() {
  hilo_.reset();  // before the steps whose work it may be running
}

TandaImportacion::Importacion& TandaImportacion::empezar(const QString& nombre) {
  inicioImportacion_ = pasosEncolados_;
  // Adding at the end of a deque leaves references to its elements valid, so this one lasts as
  // long as the run.
  return importaciones_.emplace_back(ctx_, nombre);
}

void TandaImportacion::acabar(Importacion& i) {
  // The imports before this one have had its whole run to finish their deletes.
  recoger(inicioImportacion_);
  if (pasosEncolados_ == inicioImportacion_) {
    i.errores.mostrar(i.r);
    return;
  }
  // A step without work, marked done, so that its resolver comes up only after this import's own
  // deletes.
  auto paso = std::make_shared<Paso>();
  paso->resolver = [&i](bool, std::exception_ptr) { i.errores.mostrar(i.r); };
  paso->terminado = paso->hecho = true;
  pasos_.push_back(std::move(paso));
  ++pasosEncolados_;
}

bool TandaImportacion::enParalelo() const { return hilo_ && hilo_->disponible(); }

bool TandaImportacion::tiempoAgotado() const {
  if (aperturaAgotada_) return true;
  for (const Importacion& i : importaciones_)
    if (i.r.tiempoAgotado) return true;
  return false;
}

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
    // The step leaves the queue before its resolver runs, so a resolver that calls recoger()
    // cannot take it twice.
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
