#pragma once
#include "common/db/conexion.h"

#include <utility>

// Runs `f` as the program runs a task called in line: inside one action's run (Aplicacion::notify
// declares it around each event, TrabajarAparte around long work; a test slot is called outside
// any), so a server silent in it is asked nothing more. What `f` throws comes out here.
template <class F>
decltype(auto) EnAccion(F&& f) {
  EjecucionTarea accion;
  return std::forward<F>(f)();
}
