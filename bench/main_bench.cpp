// Every benchmark in one program, so the build links one program instead of one per benchmark:
// consolaweb-bench BANCO [its arguments], BANCO one of the names below. scripts/bench-* run it.
#include "bancos.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {
struct Caso {
  const char* nombre;
  int (*correr)(int, char**);
};

const Caso casos[] = {
    {"exportacion", bancoExportacion},
    {"facturas", bancoFacturas},
    {"cambios", bancoCambios},
    {"cambios_marcados", bancoCambiosMarcados},
    {"consumos", bancoConsumos},
    {"importacion", bancoImportacion},
    {"cuentas", bancoCuentas},
    {"cartas", bancoCartas},
    {"listas", bancoListas},
    {"fichas", bancoFichas},
    {"lecturas", bancoLecturas},
    {"informes", bancoInformes},
    {"respuesta", bancoRespuesta},
};
}  // namespace

int main(int argc, char** argv) {
  for (const Caso& c : casos) {
    if (argc < 2 || std::strcmp(argv[1], c.nombre) != 0) continue;
    // The benchmark sees its own command line under the name it had as a program of its own, which
    // Qt takes as the application's name (its temporary folders are named after it).
    std::string nombre = std::string("bench_") + c.nombre;
    std::vector<char*> args{nombre.data()};
    for (int i = 2; i <= argc; ++i) args.push_back(argv[i]);  // argv[argc] is the null that ends it
    return c.correr(argc - 1, args.data());
  }
  std::fprintf(stderr, "uso: consolaweb-bench BANCO [argumentos]; BANCO:");
  for (const Caso& c : casos) std::fprintf(stderr, " %s", c.nombre);
  std::fprintf(stderr, "\n");
  return 2;
}
