// The driver: its checks, questions, phase order, closing count and end messages.
#include "datos_prueba.h"
#include "export/general/exportacion_general.h"

#include <QTest>

// Runs the general export end to end against a fixture holding a company and a web database, with
// the dialog answers scripted in advance. One test is a table of cases: each row picks an option,
// a year text and the answers, and the run must ask exactly the listed questions, show exactly the
// listed messages and either rebuild or leave alone the web contract table. The other runs the
// full option on a company without customers and checks the order of the phases and of their
// progress titles. Each run builds its own fixture, so no data passes from one case to the next.
Q_DECLARE_METATYPE(OpcionExportacion)

namespace {
const QString datosCreados = QStringLiteral("Datos Creados");
// The 3 is tied to the customers that casos() inserts without a start date; changing those rows
// means changing this text.
const QString cuentaTres = QStringLiteral("Se han Traspasado 3 contratos sin fecha de alta, a los cuales se le ha "
                                          "insertado la Fecha 01/01/1900");
}  // namespace

class PruebaExportacionGeneral : public QObject {
  Q_OBJECT
 private slots:
  // QTest calls this before the other slots, and a skip or failure here keeps them all from
  // running.
  void initTestCase() { REQUIERE_MARIADB(); }

  // QTest calls this before casos() and then runs that slot once per row. Column names and types
  // must match the QFETCH lines there.
  void casos_data() {
    // The column can hold the enum only because it is declared as a metatype at the top of the
    // file.
    QTest::addColumn<OpcionExportacion>("opcion");
    QTest::addColumn<QString>("anio");
    // One answer per expected question, in order; an empty list goes with an empty question list.
    QTest::addColumn<QList<bool>>("respuestas");
    QTest::addColumn<QStringList>("preguntas");
    QTest::addColumn<QStringList>("mensajes");  // a message ending in "*" is compared by its start
    // Judged by DatosRegistrados alone, so a run that publishes something else still has false
    // here.
    QTest::addColumn<bool>("exportado");        // the web tables were rebuilt
    QTest::addColumn<bool>("focoAnio");
    using O = OpcionExportacion;
    const QString todas = QStringLiteral("¿Desea Exportar todos los Datos?");
    const QString contratos = QStringLiteral("¿Desea Exportar Contratos Información?");
    const QString sinAnio = QStringLiteral("Debe Introducir un Año de Factura");
    // The unavailable option is reported before the year is looked at: the year is empty here, yet
    // no message about it is expected and the focus stays put.
    QTest::newRow("Contratos PDF, año vacío") << O::ContratosPDF << "" << QList<bool>{} << QStringList{}
                                              << QStringList{"Opción no disponible"} << false << false;
    QTest::newRow("Facturas PDF") << O::FacturasPDF << "2024" << QList<bool>{} << QStringList{}
                                  << QStringList{"Opción no disponible"} << false << false;
    QTest::newRow("Todas sin año") << O::Todas << "" << QList<bool>{} << QStringList{} << QStringList{sinAnio} << false
                                   << true;
    QTest::newRow("Facturas sin año") << O::Facturas << "" << QList<bool>{} << QStringList{} << QStringList{sinAnio}
                                      << false << true;
    QTest::newRow("Histórico sin año") << O::Historico << "" << QList<bool>{} << QStringList{} << QStringList{sinAnio}
                                       << false << true;
    // A year the invoice dates cannot hold is refused before any question.
    QTest::newRow("Facturas, año 2147483647") << O::Facturas << "2147483647" << QList<bool>{} << QStringList{}
                                              << QStringList{"El año 2147483647 no es válido."} << false << true;
    // The message quotes the year as typed, not as a converted number.
    QTest::newRow("Todas, año 1e300") << O::Todas << "1e300" << QList<bool>{} << QStringList{}
                                      << QStringList{"El año 1e300 no es válido."} << false << true;
    QTest::newRow("Histórico, año 0") << O::Historico << "0" << QList<bool>{} << QStringList{}
                                      << QStringList{"El año 0 no es válido."} << false << true;
    // Answering No ends the run silently, without even the closing message.
    QTest::newRow("Todas, No") << O::Todas << "2024" << QList<bool>{false} << QStringList{todas} << QStringList{}
                               << false << false;
    // The count of contracts without a start date comes before the closing message; the order of
    // the list is checked.
    QTest::newRow("Todas, Sí") << O::Todas << "2024" << QList<bool>{true} << QStringList{todas}
                               << QStringList{cuentaTres, datosCreados} << true
                               << false;
    QTest::newRow("Contratos, No") << O::Contratos << "" << QList<bool>{false} << QStringList{contratos}
                                   << QStringList{} << false << false;
    // Contracts need no year: an empty one still leads to the question and a full rebuild.
    QTest::newRow("Contratos, Sí, año vacío") << O::Contratos << "" << QList<bool>{true} << QStringList{contratos}
                                              << QStringList{cuentaTres, datosCreados} << true << false;
    // With no option chosen nothing is asked or rebuilt, but the closing message still appears.
    QTest::newRow("ninguna opción") << O::Ninguna << "" << QList<bool>{} << QStringList{} << QStringList{datosCreados}
                                    << false << false;
    // The contract phase does not run for this option, so neither its count message nor a rebuilt
    // DatosRegistrados is expected.
    QTest::newRow("Facturas, Sí") << O::Facturas << "2024" << QList<bool>{true}
                                  << QStringList{"¿Desea Exportar Facturas Información?"} << QStringList{datosCreados}
                                  << false << false;
    QTest::newRow("Multipuntos, año vacío") << O::Multipuntos << "" << QList<bool>{true}
                                            << QStringList{"¿Desea Exportar Las Contraseñas Multipuntos?"}
                                            << QStringList{datosCreados} << false << false;
  }
  void casos() {
    QFETCH(OpcionExportacion, opcion);
    QFETCH(QString, anio);
    QFETCH(QList<bool>, respuestas);
    QFETCH(QStringList, preguntas);
    QFETCH(QStringList, mensajes);
    QFETCH(bool, exportado);
    QFETCH(bool, focoAnio);

    EntornoExportacion ent(QStringLiteral("driver"));
    datos_prueba::codigos(ent.empresa());
    // Customers 1 to 5 plus the live 6, 7 and 8 give the 8 rows expected on the web; the withdrawn
    // 9 is left out.
    datos_prueba::abonados(ent.empresa(), 1, 5);
    // Three live contracts and one withdrawn without a start date: the count says 3.
    for (int c : {6, 7, 8}) datos_prueba::abonado(ent.empresa(), c, {{QStringLiteral("FechaAlta"), QVariant()}});
    datos_prueba::abonado(ent.empresa(), 9,
                          {{QStringLiteral("FechaAlta"), QVariant()}, {QStringLiteral("Condabo"), QStringLiteral("Baja")}});
    // A marker row that no source customer matches: a rebuild must remove it, and any other
    // outcome must leave it as the only row.
    ent.web().ejecutar(QStringLiteral("INSERT INTO DatosRegistrados (CodigoCliente) VALUES (999999)"));

    // The answers are queued before the export starts, since it asks its questions while running.
    for (bool r : respuestas) ent.dialogos.responder({r});
    OpcionesExportacionGeneral op;
    op.opcion = opcion;
    op.textoAnio = anio;
    // A fixed day keeps the result independent of the clock.
    op.hoy = QDate(2024, 6, 1);
    ProgresoGrabado progreso;
    const ResultadoExportacion r = ExportacionGeneral(ent.ctx, op, progreso);

    QCOMPARE(ent.dialogos.preguntas(), preguntas);
    const QStringList vistos = ent.dialogos.mensajes();
    // The sizes are compared first because a failed QCOMPARE leaves the function, which keeps
    // vistos[i] within range in the loop below.
    QCOMPARE(vistos.size(), mensajes.size());
    for (int i = 0; i < mensajes.size(); ++i) {
      if (mensajes[i].endsWith(QLatin1Char('*'))) QVERIFY2(vistos[i].startsWith(mensajes[i].chopped(1)), qPrintable(vistos[i]));
      else QCOMPARE(vistos[i], mensajes[i]);
    }
    QCOMPARE(ent.dialogos.preguntasSinGuion, 0);
    QCOMPARE(r.focoAnio, focoAnio);
    QCOMPARE(ent.dialogos.esperas, 0);  // the hourglass, when set, is taken away again
    const qint64 filas = ent.web().contarFilas(QStringLiteral("DatosRegistrados"));
    if (exportado) {
      QCOMPARE(filas, 8);
      QVERIFY(progreso.terminado);
      QCOMPARE(progreso.fases.first(), QStringLiteral("Actualizando Contratos Información"));
      QCOMPARE(progreso.ultimaLinea, QString());  // the current-row line is emptied after phase 1
    } else {
      QCOMPARE(filas, 1);
      // A count of 1 could also be one published customer, so the row itself is checked to be the
      // marker.
      QCOMPARE(ent.web().valor(QStringLiteral("SELECT CodigoCliente FROM DatosRegistrados")).toInt(), 999999);
    }
  }

  // Todas runs every phase, in order, and shows the hourglass only while it works.
  void relojSoloMientrasTrabaja() {
    // No customers are added, so the phases run over an empty source.
    EntornoExportacion ent(QStringLiteral("reloj"));
    ent.dialogos.responder({true});
    OpcionesExportacionGeneral op;
    op.opcion = OpcionExportacion::Todas;
    op.textoAnio = QStringLiteral("2024");
    ProgresoGrabado progreso;
    const ResultadoExportacion r = ExportacionGeneral(ent.ctx, op, progreso);
    // Only the first three names are compared, so phases added after them do not affect this
    // check. These are the names of finished phases, a separate list from the panel titles checked
    // below.
    QCOMPARE(r.fasesRealizadas.mid(0, 3), (QStringList{QStringLiteral("Contratos Información"),
                                                       QStringLiteral("Facturas Información"),
                                                       QStringLiteral("Facturas Varios")}));
    QVERIFY(r.fasesNoDisponibles.isEmpty());
    QVERIFY(r.fasesNoCompletadas.isEmpty());
    QCOMPARE(ent.dialogos.esperas, 0);
    // An empty source still empties the tables and shows the panel with the bar at 0.
    QCOMPARE(progreso.fases.mid(0, 7), (QStringList{QStringLiteral("Actualizando Contratos Información"),
                                                    QStringLiteral("Contratos Información"), QStringLiteral("Contratos PDF"),
                                                    QStringLiteral("Histórico de Polizas"),
                                                    QStringLiteral("Actualizando Facturas Información (Tarvino)"),
                                                    QStringLiteral("Actualizando Facturas Información (Varios) "),
                                                    QStringLiteral("Actualizando Facturas Información (Líneas Varios) ")}));
    QCOMPARE(progreso.ultimo, 0);
  }
};

// Runs the tests on a QCoreApplication, without a display. The moc file is included after it
// because the Q_OBJECT class is defined in this source file, not in a header.
QTEST_GUILESS_MAIN(PruebaExportacionGeneral)
#include "prueba_exportacion_general.moc"
