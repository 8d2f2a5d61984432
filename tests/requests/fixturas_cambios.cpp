/*
 * Builds database fixtures for tests about customer data changes, and checks the column layout of
 * extracted text. The constructor works on the company and web connections in a fixed order:
 * create tables, widen some of them, then insert the same catalogue rows for companies 1 and 2.
 * The free functions then add individual requests, web changes and customers, or read one value
 * back. The layout check uses no database and reports its result as text, empty when everything
 * matches.
 */
#include "fixturas_cambios.h"

#include "common/db/nombres_tablas.h"
#include "demo/tablas.h"

#include <QRegularExpression>
#include <cstdlib>

namespace fixturas {

namespace {
namespace n = nombres;
QString s(const char* t) { return QString::fromUtf8(t); }

// Keeps the order of todas, not that of nombres. A requested name that matches no definition is
// dropped without an error, so a misspelt one only shows up later as a missing table.
std::vector<DefTabla> soloTablas(const std::vector<DefTabla>& todas, const QStringList& nombres) {
  std::vector<DefTabla> r;
  for (const DefTabla& t : todas)
    if (nombres.contains(t.nombre, Qt::CaseInsensitive)) r.push_back(t);
  return r;
}

// QMap returns keys() and values() in the same ascending key order, which is what pairs each
// column with its value.
void insertarMapa(Conexion& c, const QString& tabla, const QVariantMap& columnas) {
  demo::insertar(c, tabla, columnas.keys(), columnas.values());
}
}  // namespace

BasesCambios::BasesCambios(bool mariadb) : Bases(mariadb) {
  Conexion& e = *ctx.ConexionEmpresa;
  Conexion& w = *ctx.ConexionWeb;
  crearSiFaltan(e, soloTablas(demo::tablasAbonados(), {n::Tablafpago, n::TablaBan2, n::TarifasPeajes, n::TarifasML,
                                                           n::TensionSuministro, n::TiposAlquiler}));
  crearSiFaltan(e, demo::tablasDatosTecnicos());
  crearSiFaltan(e, soloTablas(demo::tablasCambiosEmpresa(), {n::Contadores}));
  crearSiFaltan(e, soloTablas(demo::tablasLogin(), {n::Propiedades}));
  crearSiFaltan(w, soloTablas(demo::tablasWebOficina(), {n::DatosModificados}));
  // What the schema processes add.
  const auto anadir = [](Conexion& c, const QString& tabla, const char* columna, const char* tipo) {
    c.ejecutar(QStringLiteral("ALTER TABLE %1 ADD %2 %3").arg(c.citar(tabla), QLatin1String(columna), QLatin1String(tipo)));
  };
  anadir(e, n::Abonados, "ComunicarCliente", "varchar(1)");
  // Three tables get both columns: WEBIDatosRegistrados on the company connection, and
  // DatosModificados and DatosRegistrados on the web one. The continue drops the fourth
  // combination.
  for (Conexion* c : {&e, &w})
    for (const QString& t : {c == &e ? n::WEBIDatosRegistrados : n::DatosModificados, n::DatosRegistrados}) {
      if (c == &e && t == n::DatosRegistrados) continue;
      anadir(*c, t, "iban", "varchar(34)");
      anadir(*c, t, "BancoExtranjero", "varchar(1)");
    }

  for (int emp : {1, 2}) {
    const QStringList cMl{s("Empresa"), s("TarifaML"), s("Descripcion")};
    demo::insertar(e, n::TarifasML, cMl, {emp, 1, s("Hogar Estable")});
    // The apostrophe is part of the stored text, so SQL that pasted this description unescaped
    // into a literal would break.
    demo::insertar(e, n::TarifasML, cMl, {emp, 2, s("Tarifa d'Or")});
    const QStringList cTs{s("Empresa"), s("Codigo"), s("Descripcion")};
    demo::insertar(e, n::TensionSuministro, cTs, {emp, 1, s("230 V")});
    demo::insertar(e, n::TensionSuministro, cTs, {emp, 2, s("400 V trifásica")});
    demo::insertar(e, n::TiposAlquiler, {s("Empresa"), s("CodAlquiler"), s("Nombre")}, {emp, 1, s("Contador telegestionado")});
    demo::insertar(e, n::TarifasNormales, {s("empresa"), s("codtarifa"), s("texto")}, {emp, 1, s("2.0A General")});
    const QStringList cPe{s("Empresa"), s("Codigo"), s("P1Punta"), s("P2Llano"), s("P3Valle"), s("P4"), s("P5")};
    // The two rows differ on purpose in shape: this one mixes "S", "N" and nulls, while code 2 has
    // a lowercase "s" in all five periods.
    demo::insertar(e, n::TarifasPeajes, cPe, {emp, 1, s("S"), s("S"), s("N"), QVariant(), QVariant()});
    demo::insertar(e, n::TarifasPeajes, cPe, {emp, 2, s("s"), s("s"), s("s"), s("s"), s("s")});
    const QStringList cFp{s("fpa-emp"), s("fpa-cod"), s("fpa-text")};
    demo::insertar(e, n::Tablafpago, cFp, {emp, 1, s("Domiciliación bancaria")});
    demo::insertar(e, n::Tablafpago, cFp, {emp, 2, s("Ventanilla")});
    const QStringList cBa{s("ban2-emp"), s("ban2-cod"), s("ban2-nom")};
    demo::insertar(e, n::TablaBan2, cBa, {emp, 2100, s("CaixaBank")});
    demo::insertar(e, n::TablaBan2, cBa, {emp, 30, s("Banco d'Andorra")});
    for (const auto& [t, d] : {std::pair{n::Propiedades, "Empresa"}, {n::Marcas, "Landis"}, {n::Voltios, "230/400"}})
      demo::insertar(e, t, {s("Empresa"), s("Codigo"), s("Descripcion")}, {emp, 1, s(d)});
    demo::insertar(e, n::CentrosTransformacion, {s("Empresa"), s("CodCentro"), s("Circuito"), s("NombreCentro"), s("NombreCircuito")},
                   {emp, 5, 2, s("CT Alameda"), s("Salida Norte")});
  }
}

void solicitudCambio(Conexion& c, int empresa, int cliente, const QVariantMap& columnas) {
  QVariantMap m = columnas;
  // The explicit arguments replace any entry in columnas with exactly this key. Keys are
  // case-sensitive, so "empresa" would stay as a second column.
  m.insert(s("Empresa"), empresa);
  m.insert(s("CodigoCliente"), cliente);
  insertarMapa(c, n::WEBIDatosRegistrados, m);
}

// Unlike the other two helpers, this adds no company; a caller needing one must put it in
// columnas.
void cambioWeb(Conexion& c, const QVariant& cliente, const QVariantMap& columnas) {
  QVariantMap m = columnas;
  m.insert(s("CodigoCliente"), cliente);
  insertarMapa(c, n::DatosModificados, m);
}

void abonado(Conexion& c, int empresa, int cliente, const QVariantMap& columnas) {
  QVariantMap m = columnas;
  m.insert(s("Empresa"), empresa);
  m.insert(s("CodAbonado"), cliente);
  insertarMapa(c, n::Abonados, m);
}

// Table and column names are quoted, but donde enters the statement as raw SQL, with v handed over
// separately.
QVariant valor(Conexion& c, const QString& tabla, const QString& columna, const QString& donde, const QVariantList& v) {
  return c.valor(QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(c.citar(columna), c.citar(tabla), donde), v);
}

// Returns an empty string on success, otherwise a description of the first mismatch. Each entry of
// lineas needs at least its label, because first() is called on it.
QString ladoALado(const QString& texto, const QStringList& columnas, const QList<QStringList>& lineas) {
  const QStringList todas = texto.split(QLatin1Char('\n'));
  // The headings' line: every heading, in order.
  qsizetype cabecera = -1;
  QList<qsizetype> posiciones;
  // The loop ends as soon as a line holds all headings, so posiciones keeps that line's offsets.
  for (qsizetype i = 0; i < todas.size() && cabecera < 0; ++i) {
    posiciones.clear();
    qsizetype desde = 0;
    for (const QString& c : columnas) {
      const qsizetype p = todas[i].indexOf(c, desde);
      if (p < 0) break;
      posiciones << p;
      desde = p + c.size();
    }
    if (posiciones.size() == columnas.size()) cabecera = i;
  }
  if (cabecera < 0) return QStringLiteral("sin la línea de «%1»").arg(columnas.join(QStringLiteral("», «")));
  for (const QStringList& linea : lineas) {
    // The label must be followed by two blanks or the line's end, so "Total" does not match "Total
    // neto".
    const QRegularExpression rotulo(QStringLiteral("^\\s*") + QRegularExpression::escape(linea.first()) + QStringLiteral("(\\s{2,}|$)"));
    // Each search restarts just below the headings, so lineas may come in any order.
    qsizetype i = cabecera + 1;
    while (i < todas.size() && !rotulo.match(todas[i]).hasMatch()) ++i;
    if (i == todas.size()) return QStringLiteral("sin la línea «%1»").arg(linea.first());
    qsizetype desde = 0;
    // Cell j belongs to heading j - 1, since cell 0 is the label. With a heading at 30, a text
    // starting at 29, 30 or 31 passes.
    for (qsizetype j = 1; j < linea.size() && j <= columnas.size(); ++j) {
      // An empty cell means "not checked", not "must be blank".
      if (linea[j].isEmpty()) continue;
      const qsizetype p = todas[i].indexOf(linea[j], desde);
      // pdftotext puts a column's texts at its heading's place, give or take a character.
      if (p < 0 || std::abs(p - posiciones[j - 1]) > 1)
        return QStringLiteral("«%1» no está bajo «%2» en: %3").arg(linea[j], columnas[j - 1], todas[i]);
      desde = p + linea[j].size();
    }
  }
  return {};
}

}  // namespace fixturas
