// Every record window that prints its rows: a value its box shows through a number mask prints the
// same on the sheet (0 and Null empty where the box leaves them empty, the same decimals).
#include "common/db/dialecto.h"
#include "common/fichas/declaracion_ficha.h"
#include "common/fichas/mascaras_ficha.h"
#include "common/informes/html_informe.h"
#include "common/informes/informe.h"
#include "requests/altas/fichas_altas.h"
#include "requests/certificados/fichas_solicitudes.h"
#include "requests/lecturas/fichas_lecturas.h"
#include "requests/lecturas/fichas_lecturas_clientes.h"
#include "requests/solicitud_suministro/fichas_suministro.h"
#include "requests/sugerencias_noticias/fichas_noticias.h"
#include "requests/sugerencias_noticias/fichas_sugerencias.h"

#include <QRegularExpression>
#include <QtTest>

namespace {
// The sheet's fields, by the column of the window's table they show (a selection's "x AS y" read back).
QMultiHash<QString, informes::CampoInforme> camposPorColumna(const DeclaracionFicha& d) {
  const informes::PlantillaInforme p = informes::cargarPlantilla({}, d.informe.informe);
  // Maps the name a selection gives a column to the column it came from, both in lower case.
  QHash<QString, QString> alias;
  if (d.informe.seleccion) {
    // Only plain word names match, with an optional table prefix: "t.Lectura AS Valor" gives valor
    // -> lectura. A quoted name, or a closing parenthesis just before AS, yields no alias, so such
    // a field stays under its own name.
    static const QRegularExpression re(QStringLiteral(R"((?:\w+\.)?(\w+) AS (\w+))"), QRegularExpression::CaseInsensitiveOption);
    for (auto it = re.globalMatch(d.informe.seleccion(Dialecto(Motor::SQLite), 1)); it.hasNext();) {
      const auto m = it.next();
      alias.insert(m.captured(2).toLower(), m.captured(1).toLower());
    }
  }
  // A multi-hash, because one column may be printed in several fields and each of them has to be
  // compared.
  QMultiHash<QString, informes::CampoInforme> r;
  auto poner = [&](const informes::CampoInforme& c) {
    // Fields with no column have no value to compare. Keys are lower case, so lookups must lower
    // their column name too.
    if (!c.columna.isEmpty()) r.insert(alias.value(c.columna.toLower(), c.columna.toLower()), c);
  };
  for (const auto& c : p.campos) poner(c);
  // Fields inside block cells count just like the loose ones above.
  for (const auto& b : p.bloques)
    for (const auto& f : b.filas)
      for (const auto& celda : f.celdas)
        for (const auto& c : celda) poner(c);
  return r;
}
}  // namespace

class PruebaFichasImpresas : public QObject {
  Q_OBJECT
 private slots:
  void mismoTexto_data() {
    QTest::addColumn<const DeclaracionFicha*>("declaracion");
    QTest::addColumn<int>("impresas");  // masked boxes the sheet prints
    // The row stores the declaration's address, so what is passed here must outlive this function.
    auto fila = [](const DeclaracionFicha& d, int impresas) { QTest::newRow(qPrintable(d.ventana)) << &d << impresas; };
    fila(declaracionDatosRegistrados(), 1);
    fila(declaracionDatosSolicitud(), 1);
    // A count of 0 still tests something: the sheet must exist and print no masked box. Giving a
    // mask to a printed box makes its row fail until the count is raised.
    for (VarianteSolicitud v : {VarianteSolicitud::Consumo, VarianteSolicitud::Facturas, VarianteSolicitud::Economico})
      fila(declaracionSolicitud(v), 0);
    fila(*descriptorLecturas(false).declaracion, 7);
    fila(declaracionIncidencias(), 0);
    fila(declaracionNoticias(), 0);
    fila(declaracionSugerencias(), 0);
  }
  void mismoTexto() {
    QFETCH(const DeclaracionFicha*, declaracion);
    QFETCH(int, impresas);
    // Counts pairs of box and field, so a masked column printed twice adds 2.
    int vistas = 0;
    QVERIFY(!declaracion->informe.informe.isEmpty());
    const auto campos = camposPorColumna(*declaracion);
    // Zero comes as integer, decimal and text, since each could be formatted by a different path.
    // 0.001 tries a value that few decimals round to zero, and "s/n" one that is no number.
    const QVariantList valores{QVariant(), QVariant(0), QVariant(0.0), QVariant(QStringLiteral("0")), QVariant(7),
                               QVariant(1234.5), QVariant(0.001), QVariant(-3.25), QVariant(QStringLiteral("s/n"))};
    for (const CampoFicha& caja : declaracion->campos) {
      if (caja.mascara.isEmpty() || caja.columna.isEmpty()) continue;
      // A column the sheet doesn't print gives an empty list here and adds nothing to the count.
      for (const informes::CampoInforme& f : campos.values(caja.columna.toLower())) {
        ++vistas;
        for (const QVariant& v : valores)
          QVERIFY2(informes::textoCampo(f, v, {}) == fichas::TextoMascara(caja, v),
                   qPrintable(QStringLiteral("%1 %2 (%3): caja «%4», ficha «%5»")
                                  .arg(caja.control, caja.columna, v.isNull() ? QStringLiteral("Null") : v.toString(),
                                       fichas::TextoMascara(caja, v), informes::textoCampo(f, v, {}))));
      }
    }
    // Guards against passing without comparing: if a column name stopped matching, the loops above
    // would run no checks and still succeed.
    QCOMPARE(vistas, impresas);
  }
};

QTEST_GUILESS_MAIN(PruebaFichasImpresas)
#include "prueba_fichas_impresas.moc"
