#pragma once
#include "common/db/error_bd.h"
#include "import/importacion_buzon.h"

#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class Conexion;
class ConexionEnHilo;
class Contexto;

// A run of several imports ("Toda la Información"). With the web office on MariaDB the web delete
// of each inbox (after its company commit) goes to a web connection of its own, on a thread, while
// the next imports read and write. Each import's result and errors live here until its deletes are
// done; the outcomes are taken on the caller's thread, in the order queued, and an import's messages
// follow those of the imports before it, as when the deletes ran in line.
//
// Without a second connection (it cannot be opened, the web is on SQLite) or once work on it has
// failed, the deletes run in line on the program's own web connection.
class TandaImportacion {
 public:
  struct Importacion {
    Importacion(Contexto& ctx, const QString& nombre) : errores(ctx) { r.nombre = nombre; }
    ResultadoImportacion r;
    ErroresImportacion errores;
  };
  // `hecho`: false when the work never ran (a work before it failed); the delete is then the
  // caller's. `fallo`: what it threw.
  using Resolver = std::function<void(bool hecho, std::exception_ptr fallo)>;

  explicit TandaImportacion(Contexto& ctx);
  // Lets the queued work end; outcomes not taken are dropped.
  ~TandaImportacion();
  TandaImportacion(const TandaImportacion&) = delete;
  TandaImportacion& operator=(const TandaImportacion&) = delete;

  // An import begins / ends: the outcomes of the imports before it are taken, then its messages are
  // shown, at once or after its own deletes.
  Importacion& empezar(const QString& nombre);
  void acabar(Importacion& i);

  // True while the second connection is open and no work on it has failed.
  bool enParalelo() const;
  // The second connection could not be opened for lack of an answer: why.
  const std::optional<ErrorBD>& aperturaAgotada() const { return aperturaAgotada_; }
  // The run met a time-out: opening its second connection, or in an import (its outcomes taken
  // so far).
  bool tiempoAgotado() const;
  void encolar(std::function<void(Conexion&)> trabajo, Resolver resolver);
  // Waits for the work queued so far and takes every outcome, in order.
  void recoger();
  // The results of the run, each complete (recoger() first).
  std::vector<ResultadoImportacion> terminar();

 private:
  struct Paso;
  void recoger(size_t hasta);

  Contexto& ctx_;
  std::unique_ptr<ConexionEnHilo> hilo_;
  std::optional<ErrorBD> aperturaAgotada_;
  std::deque<std::shared_ptr<Paso>> pasos_;  // not taken yet, in order
  size_t pasosEncolados_ = 0;
  size_t pasosTomados_ = 0;
  size_t inicioImportacion_ = 0;
  std::deque<Importacion> importaciones_;
};
