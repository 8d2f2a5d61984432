// "Contraseñas Multipuntos", "Tarifas Comercializadora" and "Comisiones".
#include "datos_fases.h"
#include "datos_prueba.h"
#include "demo/tablas.h"

#include <QTest>

Q_DECLARE_METATYPE(OpcionExportacion)

namespace {
using datos_fases::contar;
const QVariant nulo;
QString L(const char* s) { return QString::fromUtf8(s); }

// Every row line shown, in order.
struct ProgresoLineas : ProgresoGrabado {
  void avance(qint64 actual, const QString& l) override {
    ProgresoGrabado::avance(actual, l);
    if (!l.isEmpty()) lineas << l;
  }
  QStringList lineas;
};

// Counts the times the hourglass is set.
struct DialogosReloj : DialogosGuion {
  void cursorEspera(bool activo) override {
    if (activo) ++relojes;
    DialogosGuion::cursorEspera(activo);
  }
  int relojes = 0;
};

void fila(Conexion& c, const char* tabla, const QVariantMap& v) { demo::insertar(c, L(tabla), v.keys(), v.values()); }

// Rows of companies 1 (published) and 2 (not) in every company table of the three phases.
void sembrarEmpresa(Conexion& e) {
  for (int emp : {1, 2}) {
    const int n = emp == 1 ? 3 : 1;
    for (int i = 1; i <= n; ++i) {
      fila(e, "ContraseñasMultipuntos", {{L("Empresa"), emp}, {L("Cif"), QStringLiteral("B%1%2").arg(emp).arg(i)},
                                         {L("Contraseña"), QStringLiteral("CLAVE%1%2").arg(emp).arg(i)},
                                         {L("Fecha"), QDate(2024, 1, 2)}, {L("Hora"), L("10:00")}});
      fila(e, "TarifasML", {{L("Empresa"), emp}, {L("TarifaML"), i}, {L("Descripcion"), QStringLiteral("Tarifa %1").arg(i)},
                            {L("FacturarReactiva"), L("S")}});
      fila(e, "TarifasMLGrupos", {{L("Empresa"), emp}, {L("TarifaML"), i}, {L("GrupoTarifa"), 1},
                                  {L("Descripcion"), L("Grupo base")}, {L("DescuentoEnergia"), 0.05},
                                  {L("ComisionKwhP1"), 0.002}, {L("IndexadoGrupo"), L("N")}, {L("GrupoBase"), 1},
                                  {L("ComisionkWhCompra"), 0.001}, {L("PrecioDiario"), L("N")}});
      fila(e, "TarifasMLConceptos", {{L("Empresa"), emp}, {L("TarifaML"), i}, {L("GrupoTarifa"), 1}, {L("Año"), 2024},
                                     {L("Mes"), 1}, {L("Concepto"), L("C1")}, {L("Periodo"), L("P1")},
                                     {L("PrecioPotencia"), 0.1}, {L("PrecioTarvino"), 0.15}, {L("Descripcion"), L("Punta")}});
      fila(e, "TarifasMLExcepciones", {{L("Empresa"), emp}, {L("TarifaML"), i}, {L("GrupoTarifa"), 1},
                                       {L("CodAbonado"), 7}, {L("Concepto"), L("C1")}, {L("Precio"), 0.09}});
      fila(e, "TarifasGrupoEscalado", {{L("Empresa"), emp}, {L("TarifaML"), i}, {L("GrupoTarifa"), 1}, {L("Escalon"), 1},
                                       {L("ConsumoDesde"), 0.0}, {L("ConsumoHasta"), 500.0}, {L("Precio"), 0.14}});
      fila(e, "Agentes", {{L("Empresa"), emp}, {L("Codigo"), i}, {L("Nombre"), QStringLiteral("Agente %1").arg(i)},
                          {L("Comision"), 2.5}, {L("SinATR"), 1}, {L("CodigoPostal"), L("41004")}, {L("Retencion"), 15.0},
                          {L("Iban"), L("ES9121000418450200051332")}, {L("Reparto1"), 100.0},
                          {L("FacturaAgente"), L("AG-1")}});
      fila(e, "AgentesComisiones", {{L("Empresa"), emp}, {L("Agente"), i}, {L("Cliente"), 10 + i},
                                    {L("Fecha"), QDateTime(QDate(2024, 2, i), QTime(12, 0))}, {L("Concepto"), L("Alta")},
                                    {L("Importe"), 30.0}, {L("Facturada"), L("S")}, {L("NumeroFactura"), 500 + i}});
    }
  }
}

// A row of another company already published in every web table of the three phases.
void sembrarWeb(Conexion& w) {
  fila(w, "ContraseñasMultipuntos", {{L("cif"), L("Z999")}, {L("Contraseña"), L("VIEJA")}, {L("Bloqueada"), L("S")}});
  for (const char* t : {"TarifasML", "TarifasMLGrupos", "TarifasMLConceptos", "TarifasMLExcepciones", "TarifasGrupoEscalado"}) {
    QVariantMap v{{L("Empresa"), 9}, {L("TarifaML"), 99}};
    if (QLatin1String(t) != QLatin1String("TarifasML")) v.insert(L("GrupoTarifa"), 1);
    if (QLatin1String(t) == QLatin1String("TarifasMLConceptos"))
      v.insert({{L("Año"), 2020}, {L("Mes"), 1}, {L("Concepto"), L("X")}});
    if (QLatin1String(t) == QLatin1String("TarifasMLExcepciones")) v.insert({{L("CodAbonado"), 1}, {L("Concepto"), L("X")}});
    if (QLatin1String(t) == QLatin1String("TarifasGrupoEscalado")) v.insert(L("Escalon"), 1);
    fila(w, t, v);
  }
  fila(w, "Comisionistas", {{L("Empresa"), 9}, {L("Codigo"), 99}, {L("CodigoPostal"), L("28001")}});
  fila(w, "Comisiones", {{L("Empresa"), 9}, {L("Agente"), 99}, {L("Cliente"), 1}, {L("Fecha"), QDateTime(QDate(2020, 1, 1), QTime())}});
}
}  // namespace

class PruebaFasesComercializadora : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() { REQUIERE_MARIADB(); }

  // Each phase empties its web tables (other companies' rows too) and publishes the company's rows.
  void publicaYVacia_data() {
    QTest::addColumn<OpcionExportacion>("opcion");
    QTest::addColumn<QStringList>("tablas");
    QTest::addColumn<QStringList>("titulos");
    QTest::addColumn<bool>("reloj");
    QTest::newRow("Contraseñas Multipuntos") << OpcionExportacion::Multipuntos << QStringList{L("ContraseñasMultipuntos")}
                                             << QStringList{L("Actualizando Contraseñas MultiPuntos")} << true;
    QTest::newRow("Tarifas Comercializadora")
        << OpcionExportacion::TarifasComercializadora
        << QStringList{L("TarifasML"), L("TarifasMLGrupos"), L("TarifasMLConceptos"), L("TarifasMLExcepciones"),
                       L("TarifasGrupoEscalado")}
        << QStringList{L("Tarifas ML"), L("Tarifas ML Grupos"), L("Tarifas ML Conceptos"), L("Tarifas ML Excepciones"),
                       L("Tarifas Grupo Escalado")}
        << false;
    QTest::newRow("Comisiones") << OpcionExportacion::Comisiones << QStringList{L("Comisionistas"), L("Comisiones")}
                                << QStringList{L("Comisiones"), L("Comisiones")} << false;
  }
  void publicaYVacia() {
    QFETCH(OpcionExportacion, opcion);
    QFETCH(QStringList, tablas);
    QFETCH(QStringList, titulos);
    QFETCH(bool, reloj);
    EntornoExportacion ent(QStringLiteral("comer"));
    sembrarEmpresa(ent.empresa());
    sembrarWeb(ent.web());
    DialogosReloj d;
    ent.ctx.setDialogos(d);
    d.responder({true});
    OpcionesExportacionGeneral op;
    op.opcion = opcion;
    ProgresoLineas p;
    const ResultadoExportacion r = ExportacionGeneral(ent.ctx, op, p);
    QCOMPARE(r.mensajeFinal, QStringLiteral("Datos Creados"));
    QCOMPARE(p.fases, titulos);
    QCOMPARE(d.relojes, reloj ? 1 : 0);
    QCOMPARE(d.esperas, 0);
    QCOMPARE(d.registro.size(), 2);  // the question and "Datos Creados"
    for (const QString& t : tablas) {
      QCOMPARE(contar(ent.web(), t), 3);
      if (t != L("ContraseñasMultipuntos")) QCOMPARE(contar(ent.web(), t, L("Empresa = 1")), 3);
    }
    QCOMPARE(r.filasEscritas, 3 * tablas.size());
    // Phase 4 counts its rows; the generic copies show no row text.
    if (opcion == OpcionExportacion::Multipuntos)
      QCOMPARE(p.lineas, (QStringList{L("Registro 1 de 3"), L("Registro 2 de 3"), L("Registro 3 de 3")}));
    else
      QVERIFY(p.lineas.isEmpty());
  }

  // Only cif and Contraseña are written: the web office's own column keeps its default.
  void multipuntosSoloDosColumnas() {
    EntornoExportacion ent(QStringLiteral("multi"));
    sembrarEmpresa(ent.empresa());
    sembrarWeb(ent.web());
    ProgresoGrabado p;
    datos_fases::exportar(ent, OpcionExportacion::Multipuntos, p);
    const auto filas = datos_prueba::filas(ent.web(), L("ContraseñasMultipuntos"), L("cif"));
    QCOMPARE(filas.size(), 3);
    QCOMPARE(filas.at(0).value(L("cif")).toString(), L("B11"));
    QCOMPARE(filas.at(0).value(L("Contraseña")).toString(), L("CLAVE11"));
    for (const QVariantMap& f : filas) QCOMPARE(f.value(L("Bloqueada")).toString(), L("N"));
  }

  // The left-out columns keep the web defaults; the rest is copied as it is.
  void columnasExcluidas() {
    EntornoExportacion ent(QStringLiteral("excl"));
    sembrarEmpresa(ent.empresa());
    sembrarWeb(ent.web());
    ProgresoGrabado p;
    datos_fases::exportar(ent, OpcionExportacion::Comisiones, p);
    const QVariantMap a = datos_prueba::filas(ent.web(), L("Comisionistas"), L("Codigo")).first();
    QCOMPARE(a.value(L("Nombre")).toString(), L("Agente 1"));
    QCOMPARE(a.value(L("SinATR")).toInt(), 1);
    QCOMPARE(a.value(L("Iban")).toString(), L("ES9121000418450200051332"));
    QCOMPARE(a.value(L("Reparto1")).toDouble(), 100.0);
    QCOMPARE(a.value(L("FacturaAgente")).toString(), L("AG-1"));
    QVERIFY(a.value(L("CodigoPostal")).isNull());
    QVERIFY(a.value(L("Retencion")).isNull());
    const QVariantMap c = datos_prueba::filas(ent.web(), L("Comisiones"), L("Agente")).first();
    QCOMPARE(c.value(L("Cliente")).toInt(), 11);
    QCOMPARE(c.value(L("Fecha")).toDateTime(), QDateTime(QDate(2024, 2, 1), QTime(12, 0)));
    QCOMPARE(c.value(L("Importe")).toDouble(), 30.0);
    QVERIFY(c.value(L("Facturada")).isNull());
    QVERIFY(c.value(L("NumeroFactura")).isNull());
  }

  // A company without agents: Comisionistas ends empty; the commissions are still rebuilt.
  void sinAgentes() {
    EntornoExportacion ent(QStringLiteral("sinag"));
    sembrarEmpresa(ent.empresa());
    ent.empresa().ejecutar(L("DELETE FROM Agentes WHERE Empresa = 1"));
    sembrarWeb(ent.web());
    ProgresoGrabado p;
    QCOMPARE(datos_fases::exportar(ent, OpcionExportacion::Comisiones, p).mensajeFinal, L("Datos Creados"));
    QCOMPARE(contar(ent.web(), L("Comisionistas")), 0);
    QCOMPARE(contar(ent.web(), L("Comisiones")), 3);
    QCOMPARE(p.totales, (QList<qint64>{0, 3}));
  }

  // The left-out names are matched letter for letter: "precioDiario" is not "PrecioDiario".
  void exclusionConMayusculas() {
    EntornoExportacion ent(QStringLiteral("mayus"));
    Conexion& e = ent.empresa();
    e.ejecutar(L("DROP TABLE TarifasMLGrupos"));
    for (DefTabla t : demo::tablasComercializadora())
      if (t.nombre == L("TarifasMLGrupos")) {
        for (DefColumna& c : t.columnas)
          if (c.nombre == L("PrecioDiario")) c.nombre = L("precioDiario");
        demo::crearTablas(e, {t});
      }
    fila(e, "TarifasMLGrupos", {{L("Empresa"), 1}, {L("TarifaML"), 1}, {L("GrupoTarifa"), 1}, {L("precioDiario"), L("S")},
                                {L("GrupoBase"), 4}});
    ent.web().ejecutar(L("ALTER TABLE TarifasMLGrupos ADD COLUMN precioDiario varchar(1) NULL"));
    ProgresoGrabado p;
    QCOMPARE(datos_fases::exportar(ent, OpcionExportacion::TarifasComercializadora, p).mensajeFinal, L("Datos Creados"));
    const QVariantMap g = datos_prueba::filas(ent.web(), L("TarifasMLGrupos"), L("TarifaML")).first();
    QCOMPARE(g.value(L("precioDiario")).toString(), L("S"));
    QVERIFY(!g.contains(L("GrupoBase")));
  }

  // A tariff table that cannot be read stops the phase before anything is emptied.
  void fuenteIlegibleNoVacia() {
    EntornoExportacion ent(QStringLiteral("ilegible"));
    sembrarEmpresa(ent.empresa());
    ent.empresa().ejecutar(L("DROP TABLE TarifasGrupoEscalado"));
    sembrarWeb(ent.web());
    ProgresoGrabado p;
    const ResultadoExportacion r = datos_fases::exportar(ent, OpcionExportacion::TarifasComercializadora, p);
    QCOMPARE(r.fasesNoCompletadas, QStringList{L("Tarifas Comercializadora")});
    QVERIFY(r.mensajeFinal.startsWith(L("Proceso terminado con errores.")));
    for (const char* t : {"TarifasML", "TarifasMLGrupos", "TarifasMLConceptos", "TarifasMLExcepciones", "TarifasGrupoEscalado"})
      QCOMPARE(contar(ent.web(), L(t), L("Empresa = 9")), 1);
    QCOMPARE(contar(ent.web(), L("TarifasML")), 1);
  }
};

QTEST_GUILESS_MAIN(PruebaFasesComercializadora)
#include "prueba_fases_comercializadora.moc"
