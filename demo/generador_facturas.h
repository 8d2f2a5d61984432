#pragma once
#include <QDate>
#include <QRandomGenerator>
#include <QVariantMap>
#include <memory>

class Conexion;
class Sentencia;

namespace demo {
struct OpcionesGenerador;

// Writes invoices into the company database with the columns of ReciboGrafico and FacturaPeaje
// filled with plausible values of their type (texts at half their width, at most 30 characters;
// tariff periods 4 to 6 empty, as on a household invoice), through prepared statements.
// Deterministic for a seed.
class FacturasDemo {
 public:
  FacturasDemo(Conexion& empresa, quint32 semilla = 1);
  ~FacturasDemo();

  // One invoice of company 1 (unless `recibo` says otherwise); `recibo` and `peaje` override
  // columns by name (a null QVariant writes Null). Without `conPeaje` it has no FacturaPeaje row.
  void factura(int cliente, int numero, const QDate& fecha, int anioLectura, int mes, const QVariantMap& recibo = {},
               const QVariantMap& peaje = {}, bool conPeaje = true);
  // One extra line of that invoice.
  void linea(int cliente, int numero, int anioLectura, int mes, int linea, const QVariant& importe,
             const QVariantMap& otras = {});

 private:
  struct Tabla;
  void insertar(Tabla& t, const QVariantMap& fijos);
  Conexion& e_;
  QRandomGenerator azar_;
  std::unique_ptr<Tabla> recibo_, peaje_, lineas_;
};

// About twelve invoices a year for each customer 1..clientes of company 1 (the year before the
// current one), each with 0 to 2 extra lines, receipts and PDF names for most of them, and a few
// miscellaneous invoices with their customers (generarFacturasVarios).
void generarFacturas(Conexion& empresa, const OpcionesGenerador& opciones, int anio = 0);
// One miscellaneous invoice of `anio` (header, footer, one line) and its TablaClientes customer for
// every 50 customers (at least one): customers 1, 2… of company 1, passing over those whose holder's
// street is recorded under several zones.
void generarFacturasVarios(Conexion& empresa, const OpcionesGenerador& opciones, int anio);

}  // namespace demo
