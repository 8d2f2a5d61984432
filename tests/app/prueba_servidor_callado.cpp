// Every long task with the company's and the web's databases on one MariaDB server of the test's
// own, whose process is stopped as the task sends its first web write (it hangs without closing
// anything): once that write has gone unanswered for the answer time, nothing more waits on the
// server in the run (no reader's new session, no reopening, no further read or write), so the
// clerk's first box comes within the answer time and a margin of the stop, in line and on the
// task's own thread alike. Once the server answers again, the clerk's next run of the same task asks
// it again and meets no time-out.
#include "aplicacion_prueba.h"
#include "bd_prueba.h"
#include "demo_servidor_propio.h"
#include "common/contexto.h"
#include "common/ui/progreso.h"
#include "common/ui/trabajo_en_hilo.h"
#include "demo/bases_demo.h"
#include "demo/tablas.h"
#include "dialogos_guion.h"
#include "export/apoyo/actualizar_deuda.h"
#include "export/apoyo/actualizar_facturas_web.h"
#include "export/apoyo/borrar_web.h"
#include "export/cambios/exportacion_cambios.h"
#include "export/general/exportacion_general.h"
#include "import/importaciones.h"
#include "maintenance/recargas_mantenimiento.h"
#include "schema/ejecutor_esquema.h"
#include "servidor_propio.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>

namespace {
QString L(const char* s) { return QString::fromUtf8(s); }

// The answer time the tests give both connections.
constexpr int segundos = 3;

// The scripted answerer, noting when the first box after `desde` is shown.
struct DialogosCronometrados : DialogosGuion {
  const QElapsedTimer* reloj = nullptr;
  std::atomic<qint64> desde = -1;  // the stop, on `reloj`
  qint64 primera = -1;             // the first box after it, on `reloj`
  void mensaje(const QString& texto, const QString& titulo, Icono icono) override {
    if (primera < 0 && desde.load() >= 0) primera = reloj->elapsed();
    DialogosGuion::mensaje(texto, titulo, icono);
  }
};

const QDate hoy(2026, 6, 15);

using Tarea = std::function<void(Contexto&, Progreso&)>;

Tarea tarea(const QString& nombre) {
  if (nombre == L("Actualización General"))
    return [](Contexto& c, Progreso& p) {
      OpcionesExportacionGeneral o;
      o.opcion = OpcionExportacion::Todas;
      o.textoAnio = QString::number(hoy.year());
      o.hoy = hoy;
      ExportacionGeneral(c, o, p);
    };
  if (nombre == L("Actualizar Cambios"))
    return [](Contexto& c, Progreso& p) {
      OpcionesExportacionCambios o;
      o.opcion = OpcionCambios::Generales;
      o.hoy = hoy;
      ExportacionCambios(c, o, p);
    };
  if (nombre == L("Actualizar Deuda"))
    return [](Contexto& c, Progreso& p) {
      OpcionesDeuda o;
      o.todos = true;
      o.hoy = hoy;
      ActualizarDeuda(c, o, p);
    };
  if (nombre == L("Actualizar Facturas")) return [](Contexto& c, Progreso& p) { ActualizarFacturasWeb(c, p); };
  if (nombre == L("Recibir Web"))
    return [](Contexto& c, Progreso& p) {
      c.dialogos().mensaje(MensajeFinalImportacion(EjecutarImportaciones(c, OpcionesImportacion::todas(), p)));
    };
  if (nombre == L("Recargar Ciudades")) return [](Contexto& c, Progreso& p) { Recargar(c, p, RecargaCiudades()); };
  if (nombre == L("Borrar Datos Web"))
    return [](Contexto& c, Progreso& p) { BorrarDatosWeb(c, OpcionBorrado::Todas, QString::number(hoy.year()), p); };
  return {};
}
}  // namespace

class PruebaServidorCallado : public QObject {
  Q_OBJECT
  std::unique_ptr<prueba::ServidorPropio> servidor_;
  QTemporaryDir dir_;
  DialogosCronometrados dialogos_;
  std::unique_ptr<Contexto> ctx_;

  // The context's two connections to the server, new, answering within `segundos`.
  void conectar() {
    ConectarConRespuesta(*ctx_, segundos);
    esquema::prepararSesion(ctx_->empresa());
  }

 private slots:
  void initTestCase() {
    REQUIERE_MARIADB();
    servidor_ = std::make_unique<prueba::ServidorPropio>();
    QVERIFY2(servidor_->error().isEmpty(), qPrintable(servidor_->error()));
    QVERIFY2(servidor_->arrancar(0), qPrintable(servidor_->error()));
    ctx_ = std::make_unique<Contexto>(dialogos_);
    const QString fallo = DemoEnServidorPropio(*servidor_, *ctx_, dir_, L("callado"), hoy);
    QVERIFY2(fallo.isEmpty(), qPrintable(fallo));
    // The web's pending notices, for each run of the import.
    ctx_->web().ejecutar(L("CREATE TABLE cw_avisos_demo AS SELECT * FROM Incidencias"));
    conectar();
  }
  void cleanupTestCase() {
    ctx_.reset();
    servidor_.reset();
  }

  // Each long task, in line and on its own thread (as its window runs it). The web clean-up comes
  // last: it empties the web inboxes the import reads.
  void primeraPalabra_data() {
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<bool>("enHilo");
    for (const char* t : {"Actualización General", "Actualizar Cambios", "Actualizar Deuda", "Actualizar Facturas",
                          "Recargar Ciudades", "Recibir Web", "Borrar Datos Web"})
      for (bool hilo : {false, true}) QTest::addRow("%s%s", t, hilo ? ", en su hilo" : "") << L(t) << hilo;
  }
  void primeraPalabra() {
    QVERIFY(ctx_);
    QFETCH(QString, nombre);
    QFETCH(bool, enHilo);
    const Tarea t = tarea(nombre);
    QVERIFY(t);
    // What a run of the task writes to the web is there to write: notices waiting on the web,
    // invoices not published yet.
    if (nombre == L("Recibir Web") && ctx_->web().contarFilas(L("Incidencias")) == 0)
      ctx_->web().ejecutar(L("INSERT INTO Incidencias SELECT * FROM cw_avisos_demo"));
    if (nombre == L("Actualizar Facturas"))
      ctx_->empresa().ejecutar(L("UPDATE facturaspdfclientes SET TraspasoWeb = 'N' WHERE empresa = 1"));
    auto ejecutar = [&] {
      ProgresoNulo p;
      dialogos_.responder({true, true, true, true});
      if (enHilo) TrabajarAparte(*ctx_, p, t);
      else EnAccion([&] { t(*ctx_, p); });  // as a window's click runs it
      dialogos_.descartarRespuestas();
    };
    QElapsedTimer reloj;
    reloj.start();
    dialogos_.reloj = &reloj;
    dialogos_.desde = -1;
    dialogos_.primera = -1;
    dialogos_.limpiar();
    // On whichever thread sends it: the context's web connection, or a thread's opened from it.
    static const QRegularExpression escritura(L(R"(^\s*(INSERT|DELETE|UPDATE|REPLACE|CREATE|DROP|TRUNCATE|RENAME|ALTER)\b)"),
                                              QRegularExpression::CaseInsensitiveOption);
    ctx_->web().observarSentencias([&](const QString& sql) {
      qint64 nunca = -1;
      if (escritura.match(sql).hasMatch() && dialogos_.desde.compare_exchange_strong(nunca, reloj.elapsed()))
        servidor_->detener();
    });
    ejecutar();
    const qint64 fin = reloj.elapsed();
    servidor_->reanudar();
    ctx_->web().observarSentencias({});
    const QStringList mensajes = dialogos_.mensajes();
    QVERIFY2(dialogos_.desde.load() >= 0, "el servidor no se detuvo");
    QVERIFY2(dialogos_.primera >= 0, qPrintable(L("ninguna caja tras la parada: ") + mensajes.join('\n')));
    const qint64 ms = dialogos_.primera - dialogos_.desde.load();
    // The answer time and two seconds (a loaded machine given one more).
    QVERIFY2(ms < (segundos + 3) * 1000,
             qPrintable(QStringLiteral("%1 ms hasta la primera caja, %2 ms hasta el final: %3")
                            .arg(ms)
                            .arg(fin - dialogos_.desde.load())
                            .arg(mensajes.join('\n'))));
    // The clerk's next run asks the server again, and it answers.
    dialogos_.desde = -1;
    dialogos_.limpiar();
    ejecutar();
    const QString todo = dialogos_.mensajes().join('\n');
    QVERIFY2(!todo.contains(L("no ha respondido")) && !todo.contains(L("Fallo en la conexión web")), qPrintable(todo));
  }
};

PRUEBA_MAIN(PruebaServidorCallado)
#include "prueba_servidor_callado.moc"
