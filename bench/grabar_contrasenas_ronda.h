#pragma once
// The password list's save timed as one round's path: its rows, seconds and peak memory. `bien` is
// false (and said) when it did not store every row listed, which would make the figure mean nothing.
#include "accounts/usuarios_pas_cli.h"
#include "common/ui/progreso.h"
#include "soporte_bench.h"

#include <QElapsedTimer>
#include <cstdio>

namespace banco {
inline Ronda grabarContrasenasEnRonda(Contexto& ctx, int listadas, bool& bien) {
  ProgresoNulo nulo;
  const PicoDesde pico;
  QElapsedTimer reloj;
  reloj.start();
  const ResultadoGrabar g = GrabarContrasenas(ctx, nulo);
  Ronda r;
  r.segundos = reloj.nsecsElapsed() / 1e9;
  r.picoMiB = pico.MiB();
  r.filas = g.grabados;
  bien = g.grabados == listadas && !g.fallidos && g.cambiados.isEmpty() && g.repetidos.isEmpty();
  if (!bien)
    std::printf("grabadas %d de %d (fallidas %d, cambiadas %lld, repetidas %lld)\n", g.grabados, listadas, g.fallidos,
                qlonglong(g.cambiados.size()), qlonglong(g.repetidos.size()));
  return r;
}
}  // namespace banco
