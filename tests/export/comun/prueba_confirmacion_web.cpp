// The web's commit of an export's step taken by the server, its answer lost (the relay drops the
// link) or held past the answer time: the step may have been done, and the clerk is told so, in the
// step's box and in the closing line, never that the web was left as it was, while the web holds the
// step's rows. A step the server never got a write of (swallowed: the transaction is undone with its
// session) is known undone, and told as unchanged.
#include "aplicacion_prueba.h"
#include "bd_prueba.h"
#include "datos_fases.h"
#include "datos_prueba.h"
#include "common/db/nombres_tablas.h"
#include "demo/tablas.h"
#include "export/apoyo/actualizar_deuda.h"
#include "export/apoyo/actualizar_facturas_web.h"
#include "export/apoyo/borrar_web.h"
#include "export/cambios/exportacion_cambios.h"
#include "export/general/exportacion_general.h"

#include <QTest>

namespace {
QString L(const char* s) { return QString::fromUtf8(s); }

constexpr int segundos = 3;

enum class Corte { Cortada, Retenida, Tragada };

// A task run; what the web table it fills holds afterwards is read by the test.
struct Tarea {
  const char* nombre;
  QString (*ejecutar)(EntornoExportacion&);  // the closing message
  const char* tabla;                          // a web table it fills; none: not checked
  const char* primeraEscritura;               // the pattern of a write of its first step
  const char* fase;                           // the step's name in the closing line; none: a task of one step
  bool cajaDeFase;                            // the step's own box names it (ejecutarFase)
  const char* incierto;                       // the closing message, or its line, when the outcome is unknown
  const char* deshecho;                       // the same when the step is known undone
};

QString general(EntornoExportacion& ent) {
  ProgresoGrabado p;
  return datos_fases::exportar(ent, OpcionExportacion::Contratos, p).mensajeFinal;
}

QString cambios(EntornoExportacion& ent) {
  ent.dialogos.responder({true});
  OpcionesExportacionCambios o;
  o.opcion = OpcionCambios::Generales;
  o.hoy = QDate(2024, 2, 29);
  ProgresoGrabado p;
  return ExportacionCambios(ent.ctx, o, p).mensajeFinal;
}

QString deuda(EntornoExportacion& ent) {
  ent.dialogos.responder({true});
  OpcionesDeuda o;
  o.todos = true;
  ProgresoGrabado p;
  return ActualizarDeuda(ent.ctx, o, p).mensajeFinal;
}

QString consumos(EntornoExportacion& ent) {
  ent.dialogos.responder({true, true});
  OpcionesExportacionCambios o;
  o.opcion = OpcionCambios::ConsumosAntes;
  ProgresoGrabado p;
  return ExportacionCambios(ent.ctx, o, p).mensajeFinal;
}

QString facturas(EntornoExportacion& ent) {
  const QVariantMap f{{L("empresa"), 1},       {L("factura"), 7001},     {L("Cliente"), 1},
                      {L("TipoFactura"), L("F")}, {L("FechaFactura"), QDateTime(QDate(2024, 2, 1), QTime(0, 0))},
                      {L("Importe"), 42.5},    {L("nif"), L("12345678Z")}, {L("Cups"), L("ES0021000000000001AB")},
                      {L("Año"), 2024},        {L("Periodo"), L("01/2024")}, {L("TipoPeriodo"), L("M")},
                      {L("PeriodoLectura"), L("1")}, {L("TraspasoWeb"), L("N")}, {L("nombrepdf"), L("f.pdf")}};
  demo::insertar(ent.empresa(), nombres::FacturasPDFClientes, f.keys(), f.values());
  ent.dialogos.responder({true});
  ProgresoGrabado p;
  return ActualizarFacturasWeb(ent.ctx, p).mensajeFinal;
}

QString borrar(EntornoExportacion& ent) {
  ent.dialogos.responder({true});
  ProgresoGrabado p;
  return BorrarDatosWeb(ent.ctx, OpcionBorrado::Todas, L("2024"), p).mensajeFinal;
}

const Tarea tareas[] = {
    // The later steps of a run whose server did not answer are not tried (nothing sent): said unchanged.
    {"Actualización General", general, "DatosRegistrados", "^INSERT INTO `DatosRegistrados`", "Contratos Información", true,
     "No se sabe si se ha completado: Contratos Información. Sus tablas web pueden tener ya los datos nuevos o seguir como "
     "estaban: compruébelo antes de repetir la exportación.",
     "No se ha completado: Contratos Información"},
    {"Actualizar Cambios", cambios, "DatosRegistrados", "^INSERT INTO `DatosRegistrados`", "Datos Registrados", true,
     "No se sabe si se ha completado: Datos Registrados. Sus tablas web pueden tener ya los datos nuevos o seguir como "
     "estaban: compruébelo antes de repetir la exportación.",
     "No se ha completado: Datos Registrados"},
    {"Actualizar Deuda", deuda, nullptr, "^DELETE FROM `RecibosPendientes`", nullptr, false,
     "Proceso terminado con errores: no se sabe si la deuda publicada en la web se ha actualizado o sigue como estaba. "
     "Compruébelo antes de repetir el proceso.",
     "Proceso terminado con errores: la deuda publicada en la web no se ha modificado."},
    {"Traspasar Consumos", consumos, nullptr, "^UPDATE `ConsumosRD`", "Traspasar Consumos Año Actual a Anterior", false,
     "No se sabe si se ha completado: Traspasar Consumos Año Actual a Anterior. Sus tablas web pueden tener ya los datos "
     "nuevos o seguir como estaban: compruébelo antes de repetir la exportación.",
     "No se ha completado: Traspasar Consumos Año Actual a Anterior"},
    // One commit per invoice: the one whose answer is lost is told apart from those known not published.
    {"Actualizar Facturas", facturas, "FacturasWeb", "^INSERT INTO `FacturasWeb`", nullptr, false,
     "Proceso terminado con errores: 0 facturas publicadas.\nDe 1 no se sabe si se ha publicado en la web: sigue "
     "pendiente aquí; compruébelo antes de repetir el proceso.",
     "Proceso terminado con errores: 0 facturas publicadas; 1 no se ha podido publicar y sigue pendiente."},
    {"Borrar Datos Web", borrar, nullptr, "^DELETE FROM", nullptr, false,
     "No se sabe si los datos se han eliminado: la respuesta del servidor web a la eliminación no ha llegado. Compruébelo "
     "antes de repetirla.",
     "No se ha eliminado ningún dato: la operación ha fallado y se ha deshecho."},
};
}  // namespace

Q_DECLARE_METATYPE(Corte)

class PruebaConfirmacionWeb : public QObject {
  Q_OBJECT
 private slots:
  void confirmacionSinRespuesta_data() {
    QTest::addColumn<int>("tarea");
    QTest::addColumn<Corte>("corte");
    for (int i = 0; i < int(std::size(tareas)); ++i) {
      QTest::addRow("%s, respuesta perdida", tareas[i].nombre) << i << Corte::Cortada;
      QTest::addRow("%s, respuesta tardía", tareas[i].nombre) << i << Corte::Retenida;
      QTest::addRow("%s, escritura que no llega", tareas[i].nombre) << i << Corte::Tragada;
    }
  }
  void confirmacionSinRespuesta() {
    REQUIERE_MARIADB();
    QFETCH(int, tarea);
    QFETCH(Corte, corte);
    const Tarea& t = tareas[tarea];
    EntornoExportacion ent(L("confirmar"));
    datos_prueba::codigos(ent.empresa());
    for (int c = 1; c <= 3; ++c) datos_prueba::abonado(ent.empresa(), c, {{L("ActualizarWeb"), L("S")}});
    prueba::Intermediario intermediario;
    QVERIFY(intermediario.listo());
    auto directa = std::make_unique<Conexion>(ent.web().parametros());
    directa->abrir();
    ParametrosConexion p = intermediario.por(ent.web().parametros());
    p.segundosRespuesta = segundos;
    ent.ctx.ConexionWeb = std::make_unique<Conexion>(p);
    ent.web().abrir();
    switch (corte) {
      case Corte::Cortada: intermediario.cortar(L("^COMMIT")); break;
      case Corte::Retenida: intermediario.retener(L("^COMMIT")); break;
      case Corte::Tragada: intermediario.tragar(QString::fromUtf8(t.primeraEscritura)); break;
    }
    const QString final = EnAccion([&] { return t.ejecutar(ent); });
    ent.dialogos.descartarRespuestas();
    const QStringList relevadas = corte == Corte::Cortada    ? intermediario.cortadas()
                                  : corte == Corte::Retenida ? intermediario.retenidas()
                                                             : intermediario.tragadas();
    QCOMPARE(relevadas.size(), 1);
    const bool incierta = corte != Corte::Tragada;
    const QString esperado = QString::fromUtf8(incierta ? t.incierto : t.deshecho);
    QVERIFY2(final.contains(esperado), qPrintable(final));
    // Never both words of one step.
    if (!t.fase) {
      if (incierta)
        QVERIFY2(!final.contains(L("no se ha modificado")) && !final.contains(L("ningún dato")) &&
                     !final.contains(L("no se han podido publicar")),
                 qPrintable(final));
    } else {
      const QString fase = QString::fromUtf8(t.fase);
      for (const QString& linea : final.split('\n')) {
        if (linea.startsWith(L("No se ha completado: ")))
          QVERIFY2(linea.contains(L("Sus tablas web no se han modificado.")) && linea.contains(fase) != incierta, qPrintable(final));
        if (linea.startsWith(L("No se sabe si se ha completado: "))) QVERIFY2(incierta, qPrintable(final));
      }
    }
    const QString todo = ent.dialogos.mensajes().join('\n');
    if (t.cajaDeFase) {
      // The step's box says what the web holds.
      const QString inicio = QStringLiteral("Error en la base de datos web durante «%1»: ").arg(QString::fromUtf8(t.fase));
      const QString dudosa = inicio + L("no se sabe si la fase se ha completado: sus tablas web pueden tener ya los datos "
                                        "nuevos o seguir como estaban. Compruébelo antes de repetir la exportación.");
      const QString deshecha = inicio + L("la fase no se ha completado y sus tablas web quedan como estaban.");
      QVERIFY2(todo.contains(incierta ? dudosa : deshecha), qPrintable(todo));
      QVERIFY2(!todo.contains(incierta ? deshecha : dudosa), qPrintable(todo));
    }
    if (t.tabla) {
      // The server did the commit it got (the answer lost or late); a write it never got undid all.
      const qint64 filas = datos_fases::contar(*directa, QString::fromUtf8(t.tabla));
      if (incierta) QVERIFY(filas > 0);
      else QCOMPARE(filas, qint64(0));
    }
    if (incierta) QVERIFY2(todo.contains(L("no se sabe si la escritura llegó a hacerse")), qPrintable(todo));
  }
};

PRUEBA_MAIN(PruebaConfirmacionWeb)
#include "prueba_confirmacion_web.moc"
