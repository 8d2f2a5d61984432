/*
 * Fills a company database with synthetic invoices. For each row the caller fixes some columns and
 * insertar draws the rest at random from the table's definition, by type, through a statement
 * prepared in the constructor. factura and linea build those fixed values; generarFacturas calls
 * them month by month, adds receipts and PDF names, and confirms its transaction before
 * generarFacturasVarios opens another. The generators advance with each draw, so a seed repeats
 * its data only while the order of the draws stays the same.
 */
#include "demo/generador_facturas.h"

#include "common/db/conexion.h"
#include "common/db/insercion_multiple.h"
#include "demo/generador.h"
#include "demo/tablas.h"

#include <QRegularExpression>
#include <algorithm>

namespace demo {

namespace {
const char* const palabras[] = {"Sevilla", "Lote", "Periodo", "Energía", "Potencia", "Tarifa", "Camino", "Real",
                                "Norte", "Sur", "Contador", "Lectura", "Consumo", "Término", "Alquiler", "Ajuste"};

QString textoDe(QRandomGenerator& r, int ancho) {
  // Half the column's width, kept between 1 and 30: width 50 gives 25 characters, width 1 gives 0
  // and is raised to 1, width 255 gives 127 and is lowered to 30.
  const int largo = std::clamp(ancho / 2, 1, 30);
  QString t;
  while (t.size() < largo) {
    if (!t.isEmpty()) t += QLatin1Char(' ');
    t += QString::fromUtf8(palabras[r.bounded(int(std::size(palabras)))]);
  }
  // The last word can overshoot: for 10 characters, "Sevilla" and "Lote" make 12 with the space,
  // and the cut leaves "Sevilla Lo".
  return t.left(largo);
}

// Periods 4 to 6 belong to the large tariffs: a household invoice leaves them empty.
bool periodoAlto(const QString& columna) {
  // Anchored at the end but not at the start, so it finds the period after any prefix:
  // TotConsumoP4 and P5Ant match, P3Act does not. Static, so the expression is built once and not
  // for each column of each row.
  static const QRegularExpression p(QStringLiteral("P[4-6](Ant|Act|Consumo)?$"), QRegularExpression::CaseInsensitiveOption);
  return p.match(columna).hasMatch();
}

QVariant valorDe(QRandomGenerator& r, const DefColumna& c) {
  // Tested before the type, so these columns are Null whatever they hold and take no draw from the
  // generator.
  if (periodoAlto(c.nombre)) return {};
  switch (c.tipo) {
    case TipoColumna::Int: case TipoColumna::SmallInt: case TipoColumna::TinyInt: case TipoColumna::BigInt:
      // bounded leaves out its upper limit, so integers run from 1 to 9998.
      return r.bounded(1, 9999);
    case TipoColumna::Float: case TipoColumna::Double: case TipoColumna::Decimal:
    case TipoColumna::Money:
      // Drawn in hundredths to get two decimals: 0.01 to 19999.99.
      return double(r.bounded(1, 2000000)) / 100.0;
    case TipoColumna::Varchar: case TipoColumna::NVarchar: case TipoColumna::Char: case TipoColumna::NChar:
      // A column without a declared length counts as 50 wide, which gives 25 characters.
      return textoDe(r, c.longitud > 0 ? std::min(c.longitud, 255) : 50);
    case TipoColumna::Text: case TipoColumna::NText: case TipoColumna::LongText: return textoDe(r, 60);
    case TipoColumna::DateTime: case TipoColumna::Date: return QDate(2024, 1, 1).addDays(r.bounded(365));
    case TipoColumna::Bit: return r.bounded(2);
    case TipoColumna::Blob: return {};
  }
  return {};
}

const DefTabla& tablaEmpresa(const QString& nombre) {
  // Static because Tabla::def keeps a reference to an element: the list must outlive every
  // FacturasDemo and must not change after it is built.
  static const std::vector<DefTabla> tablas = tablasFacturasEmpresa();
  for (const DefTabla& t : tablas)
    if (t.nombre == nombre) return t;
  throw std::logic_error("tabla de facturas desconocida");
}
}  // namespace

// Joins a table's definition with its one-row insert. The statement takes its columns from
// nombresColumnas(), and insertar binds values by walking def.columnas, so both must keep the same
// order.
struct FacturasDemo::Tabla {
  const DefTabla& def;
  Sentencia sentencia;
  Tabla(Conexion& e, const DefTabla& d)
      : def(d), sentencia(e, sqlInsercionMultiple(e.dialecto(), d.nombre, d.nombresColumnas(), 1)) {}
};

FacturasDemo::FacturasDemo(Conexion& empresa, quint32 semilla) : e_(empresa), azar_(semilla) {
  recibo_ = std::make_unique<Tabla>(e_, tablaEmpresa(QStringLiteral("ReciboGrafico")));
  peaje_ = std::make_unique<Tabla>(e_, tablaEmpresa(QStringLiteral("FacturaPeaje")));
  lineas_ = std::make_unique<Tabla>(e_, tablaEmpresa(QStringLiteral("FacturaPeajeLineas")));
}

// Defined here, where Tabla is complete, because the unique_ptr members need its full type to
// delete it.
FacturasDemo::~FacturasDemo() = default;

void FacturasDemo::insertar(Tabla& t, const QVariantMap& fijos) {
  QVariantList v;
  v.reserve(qsizetype(t.def.columnas.size()));
  for (const DefColumna& c : t.def.columnas) {
    bool hallado = false;
    // Names are compared without case, so "empresa" fills a column called "Empresa". A key that
    // matches no column is ignored without an error, and a misspelt one leaves its column with a
    // random value.
    for (auto f = fijos.begin(); f != fijos.end(); ++f)
      if (f.key().compare(c.nombre, Qt::CaseInsensitive) == 0) {
        // A null value also counts as found, which is how CodigoQRImagen is written as Null
        // instead of being generated.
        v << f.value();
        hallado = true;
        break;
      }
    // Fixed columns take no draw, so fixing one more column shifts the random values of those
    // after it.
    if (!hallado) v << valorDe(azar_, c);
  }
  t.sentencia.ejecutar(v);
}

void FacturasDemo::factura(int cliente, int numero, const QDate& fecha, int anioLectura, int mes,
                           const QVariantMap& recibo, const QVariantMap& peaje, bool conPeaje) {
  QVariantMap r{{QStringLiteral("Empresa"), 1},
                {QStringLiteral("AñoLectura"), anioLectura},
                {QStringLiteral("BimLectura"), mes},
                {QStringLiteral("CodAbonado"), cliente},
                {QStringLiteral("NumFactura"), numero},
                {QStringLiteral("Fecha"), fecha},
                {QStringLiteral("Tarvino-Cal"), 1},
                {QStringLiteral("CodigoQRImagen"), QVariant()}};
  // insert replaces a default only when the key is spelt the same, case included. With two
  // spellings both stay in the map, and insertar takes the first in key order.
  for (auto i = recibo.begin(); i != recibo.end(); ++i) r.insert(i.key(), i.value());
  insertar(*recibo_, r);
  if (!conPeaje) return;
  // Taken from the merged receipt values, so a company given in `recibo` also reaches the
  // FacturaPeaje row.
  QVariantMap p{{QStringLiteral("empresa"), r.value(QStringLiteral("Empresa"))},
                {QStringLiteral("Año"), anioLectura},
                {QStringLiteral("Mes"), mes},
                {QStringLiteral("CodAbonado"), cliente},
                {QStringLiteral("NumFactura"), numero},
                {QStringLiteral("AM"), QStringLiteral("A")},
                {QStringLiteral("EmpCualificadoPeaje"), 1}};
  for (auto i = peaje.begin(); i != peaje.end(); ++i) p.insert(i.key(), i.value());
  insertar(*peaje_, p);
}

void FacturasDemo::linea(int cliente, int numero, int anioLectura, int mes, int linea, const QVariant& importe,
                         const QVariantMap& otras) {
  // The company is 1 here whatever factura was given; for another one, pass "Empresa" in `otras`.
  QVariantMap l{{QStringLiteral("Empresa"), 1},        {QStringLiteral("Año"), anioLectura},
                {QStringLiteral("Mes"), mes},          {QStringLiteral("CodAbonado"), cliente},
                {QStringLiteral("NumFactura"), numero}, {QStringLiteral("Linea"), linea},
                {QStringLiteral("Importe"), importe}};
  for (auto i = otras.begin(); i != otras.end(); ++i) l.insert(i.key(), i.value());
  insertar(*lineas_, l);
}

void generarFacturas(Conexion& empresa, const OpcionesGenerador& o, int anio) {
  if (anio == 0) anio = o.hoy().year() - 1;
  Transaccion t(empresa);
  FacturasDemo f(empresa, o.semilla);
  // A separate stream from the one inside f, so the column values drawn there do not affect which
  // invoices get lines, receipts or PDF names.
  QRandomGenerator r(o.semilla ^ 0x5eed);
  Sentencia recibo(empresa, QStringLiteral("INSERT INTO recibo (codigo_Empresa, numero_recibo, codigo_cliente, fecha_emision, importe) "
                                           "VALUES (1, ?, ?, ?, ?)"));
  Sentencia pdf(empresa, QStringLiteral("INSERT INTO facturaspdfclientes (empresa, factura, nombrepdf, TraspasoWeb) VALUES (1, ?, ?, 'N')"));
  // The year's last two digits lead the number: 2024 starts at 24000001. Years stay apart while
  // one has fewer than a million invoices.
  int numero = (anio % 100) * 1000000;
  for (int mes = 1; mes <= 12; ++mes)
    for (int c = 1; c <= o.clientes; ++c) {
      ++numero;
      // Days go from 1 to 27, valid in any month: customer 26 gets day 27 and customer 27 gets day
      // 1.
      const QDate fecha(anio, mes, 1 + (c % 27));
      f.factura(c, numero, fecha, anio, mes);
      const int lineas = r.bounded(3);
      for (int l = 1; l <= lineas; ++l) f.linea(c, numero, anio, mes, l, double(r.bounded(100, 5000)) / 100.0);
      if (r.bounded(10) < 8) recibo.ejecutar({numero, c, fecha, double(r.bounded(1000, 30000)) / 100.0});
      if (r.bounded(10) < 7) pdf.ejecutar({numero, QStringLiteral("F%1.pdf").arg(numero)});
    }
  t.confirmar();
  generarFacturasVarios(empresa, o, anio);
}

void generarFacturasVarios(Conexion& empresa, const OpcionesGenerador& o, int anio) {
  Transaccion t(empresa);
  // The export takes the holder's street by town and code alone: a street recorded under several
  // zones would give the invoice's header once per zone, and the web refuses the repeats. The
  // invoiced customers are the first ones whose holder's street has one zone (or who have no contract).
  const QString zonas = QStringLiteral("SELECT COUNT(*) FROM Abonados a INNER JOIN Domicilios d ON d.empresa = a.Empresa "
                                       "AND d.Ciudad = a.PoblacionTitular AND d.Codigo = a.CalleTitular "
                                       "WHERE a.Empresa = 1 AND a.CodAbonado = ?");
  // Kept outside the loop so that each search resumes after the last customer taken and none is
  // repeated. A code without a contract counts 0 and ends the search, so the inner loop stops even
  // past the last customer.
  int cliente = 0;
  for (int i = 1; i <= std::max(1, o.clientes / 50); ++i) {
    do ++cliente;
    while (empresa.valor(zonas, {cliente}).toLongLong() > 1);
    insertar(empresa, QStringLiteral("TablaClientes"),
             {QStringLiteral("cli-emp"), QStringLiteral("cli-cli"), QStringLiteral("cli-raz"), QStringLiteral("cli-dir"),
              QStringLiteral("cli-pos"), QStringLiteral("cli-pob"), QStringLiteral("cli-cif"), QStringLiteral("cli-cta"),
              QStringLiteral("FechaAlta")},
             {1, cliente, QStringLiteral("Cliente varios %1").arg(cliente), QStringLiteral("Calle Feria, %1").arg(cliente),
              QStringLiteral("41003"), QStringLiteral("Sevilla"), QStringLiteral("B4100%1").arg(cliente, 4, 10, QLatin1Char('0')),
              QStringLiteral("ES7620770024003102575766"), QDate(anio - 3, 5, 1)});
    // The number 900000 + i links header, footer and line, and must be the same in the three. The
    // month is 1 + i % 12: the first invoice falls in February, the twelfth in January.
    insertar(empresa, QStringLiteral("Facturas_Cabecera"),
             {QStringLiteral("fac_empresa"), QStringLiteral("fac_numero"), QStringLiteral("fac_cliente"),
              QStringLiteral("Fac_fechama"), QStringLiteral("fac_iva"), QStringLiteral("Fac_Observaciones")},
             {1, 900000 + i, cliente, QDate(anio, 1 + i % 12, 10), 1, QStringLiteral("Derechos de acometida")});
    // The amounts must agree with the line below: 1 unit at 100 gives the base, 21 % of it is 21,
    // and the total is 121.
    insertar(empresa, QStringLiteral("Facturas_Pie"),
             {QStringLiteral("fap_empresa"), QStringLiteral("fap_numero"), QStringLiteral("fap_base1"),
              QStringLiteral("fap_ivaimporte1"), QStringLiteral("fap_totalbruto"), QStringLiteral("fap_totalfactura")},
             {1, 900000 + i, 100.0, 21.0, 100.0, 121.0});
    insertar(empresa, QStringLiteral("Facturas_Linea"),
             {QStringLiteral("fal_empresa"), QStringLiteral("fal_numero"), QStringLiteral("fal_linea"),
              QStringLiteral("fal_descripcion"), QStringLiteral("fal_cantidad"), QStringLiteral("fal_Precio"),
              QStringLiteral("fal_Dto1"), QStringLiteral("fal_Iva"), QStringLiteral("fal_importe")},
             {1, 900000 + i, 1, QStringLiteral("Derechos de acometida"), 1.0, 100.0, 0.0, 21.0, 100.0});
  }
  t.confirmar();
}

}  // namespace demo
