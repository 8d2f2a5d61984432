#pragma once
// Each benchmark's entry: consolaweb-bench's first argument picks one (main_bench.cpp), which is then
// called with the rest of the command line as its own (argv[0]: the benchmark's name).

int bancoExportacion(int argc, char** argv);
int bancoFacturas(int argc, char** argv);
int bancoCambios(int argc, char** argv);
int bancoCambiosMarcados(int argc, char** argv);
int bancoConsumos(int argc, char** argv);
int bancoImportacion(int argc, char** argv);
int bancoCuentas(int argc, char** argv);
int bancoCartas(int argc, char** argv);
int bancoListas(int argc, char** argv);
int bancoFichas(int argc, char** argv);
int bancoLecturas(int argc, char** argv);
int bancoInformes(int argc, char** argv);
int bancoRespuesta(int argc, char** argv);
