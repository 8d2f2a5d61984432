#pragma once
#include <QString>

class Conexion;

// Synthetic data for the demo, tests and benchmarks; deterministic for a seed.
namespace demo {

struct OpcionesGenerador {
  int clientes = 200;
  quint32 semilla = 20240229;
};

// Two companies with Spanish names, their users and a few menu rights.
void generarLogin(Conexion& empresa);

// Fills the company (and web, metering) databases with a company of N customers.
void generarEmpresa(Conexion& empresa, const OpcionesGenerador& opciones);

}  // namespace demo
