// Every long task started by a click on its window's button while a database it uses does not
// answer the task's thread (a real relay holds the first statement of that thread's session past its
// answer time): the program goes on and its windows keep painting. When it is the first database
// the task opens, the one message names it and says nothing was done, and nothing reaches either
// database but the openings' settings; met after the task has used the other, the step under way
// fails, naming it. A task that does not use the silent
// database runs as ever and opens no session there.
// "Recibir Web" after an earlier run: the silent start tells nothing of that run, and once the server
// answers the same click brings the inbox. A window's own action meeting the same silence on the
// window's thread is told, and the window stays usable.
#include "accounts/frm_pas_cli.h"
#include "aplicacion_prueba.h"
#include "common/db/nombres_tablas.h"
#include "entorno_importacion.h"
#include "export/apoyo/frm_actu_deuda.h"
#include "export/apoyo/frm_actu_facturas.h"
#include "export/apoyo/frm_borrar_web.h"
#include "export/cambios/frm_exportar_web_cambios.h"
#include "export/general/frm_exportar_web.h"
#include "import/frm_importar_web.h"
#include "maintenance/frm_mantenimiento_web.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace n = nombres;

namespace {
QString s(const char* t) { return QString::fromUtf8(t); }

struct Tarea {
  const char* nombre;
  std::function<std::unique_ptr<QWidget>(Contexto&)> crear;
  const char* opcion;  // checked before the click, when given
  const char* boton;
  bool empresa, web;   // the databases it uses
  const char* fin = "";  // what it says last when it runs with the other database silent
};

template <class V>
std::function<std::unique_ptr<QWidget>(Contexto&)> ventana() {
  return [](Contexto& c) -> std::unique_ptr<QWidget> { return std::make_unique<V>(c); };
}

// Every user of long work on a thread, by its window.
const std::vector<Tarea>& tareas() {
  static const std::vector<Tarea> t{
      {"exportación general", ventana<FrmExportarWeb>(), "OptContratos", "CmdOk", true, true},
      {"exportación de cambios", ventana<FrmExportarWebCambios>(), "OptGenerales", "CmdOk", true, true},
      {"deuda", ventana<FrmActuDeuda>(), nullptr, "CmdOk", true, true},
      {"facturas", ventana<FrmActuFacturas>(), nullptr, "CmdOk", true, true},
      {"borrado de la web", ventana<FrmBorrarWeb>(), "OptGenerales", "CmdOk", false, true, "Datos Eliminados"},
      {"recarga de ciudades de Mantenimiento", ventana<FrmMantenimientoWeb>(), nullptr, "CmdActuCiudades", true, true},
      {"recarga de tarifas de Mantenimiento", ventana<FrmMantenimientoWeb>(), nullptr, "CmdActuPrecios", true, true},
      {"Recibir Web", ventana<FrmImportarWeb>(), nullptr, "CmdOk", true, true},
      {"Contraseñas de Clientes", ventana<FrmPasCli>(), nullptr, "CmdOk", true, false, "Datos Creados"},
      {"Contraseñas multipunto", ventana<FrmContraMulti>(), nullptr, "CmdGrabar", true, false, "Proceso Terminado"},
  };
  return t;
}

// A click as the clerk's, on a button the window shows; one on a panel not shown is its own click.
void pulsar(QAbstractButton* b) {
  if (b->isVisible()) QTest::mouseClick(b, Qt::LeftButton);
  else b->click();
}
}  // namespace

class PruebaTrabajoSinRespuesta : public QObject {
  Q_OBJECT
  // Company and web on the test server, each reached by the windows through a relay of its own
  // (an answer time of 2 seconds), and straight by the test.
  std::unique_ptr<EntornoImportacion> e_;
  std::unique_ptr<prueba::Intermediario> relevoEmpresa_, relevoWeb_;
  std::unique_ptr<Conexion> empresa_, web_;
  std::unique_ptr<AvisosDeAplicacion> avisos_;

  void porRelevo(std::unique_ptr<Conexion>& c, prueba::Intermediario& r, std::unique_ptr<Conexion>& directa) {
    directa = std::make_unique<Conexion>(c->parametros());
    directa->abrir();
    ParametrosConexion p = r.por(c->parametros());
    p.segundosRespuesta = 2;
    c = std::make_unique<Conexion>(p);
    c->abrir();
  }

  // The statements each relay has passed so far (company, web), once it has told every one (its
  // lines may come in more than one read).
  std::pair<QStringList, QStringList> relayadas() {
    std::pair r{relevoEmpresa_->sentencias(), relevoWeb_->sentencias()};
    for (;;) {
      std::pair otra{relevoEmpresa_->sentencias(), relevoWeb_->sentencias()};
      if (otra == r) return r;
      r = otra;
    }
  }

 private slots:
  void initTestCase() {
    if (!prueba::hayMariaDB()) return;
    e_ = std::make_unique<EntornoImportacion>(s("sinresp"), true, true);
    relevoEmpresa_ = std::make_unique<prueba::Intermediario>();
    relevoWeb_ = std::make_unique<prueba::Intermediario>();
    QVERIFY(relevoEmpresa_->listo() && relevoWeb_->listo());
    porRelevo(e_->ctx.ConexionEmpresa, *relevoEmpresa_, empresa_);
    porRelevo(e_->ctx.ConexionWeb, *relevoWeb_, web_);
    avisos_ = std::make_unique<AvisosDeAplicacion>(e_->dialogos);
  }
  void cleanupTestCase() {
    avisos_.reset();
    empresa_.reset();
    web_.reset();
    e_.reset();
  }
  void init() {
    if (!e_) return;
    e_->dialogos.limpiar();
    e_->ctx.FalloCarga = false;
  }

  void alEmpezar_data() {
    QTest::addColumn<int>("tarea");
    QTest::addColumn<bool>("callaLaWeb");
    for (int i = 0; i < int(tareas().size()); ++i)
      for (bool web : {false, true})
        QTest::newRow(qPrintable(s("%1, %2 callada").arg(s(tareas()[i].nombre), web ? s("la web") : s("la empresa"))))
            << i << web;
  }
  void alEmpezar() {
    REQUIERE_MARIADB();
    QFETCH(int, tarea);
    QFETCH(bool, callaLaWeb);
    const Tarea& t = tareas()[tarea];
    const bool usada = callaLaWeb ? t.web : t.empresa;
    prueba::Intermediario& callado = callaLaWeb ? *relevoWeb_ : *relevoEmpresa_;
    std::unique_ptr<QWidget> w = t.crear(e_->ctx);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    if (t.opcion) w->findChild<QRadioButton*>(s(t.opcion))->setChecked(true);
    auto* boton = w->findChild<QAbstractButton*>(s(t.boton));
    QVERIFY(boton);
    e_->dialogos.limpiar();
    // Every question the clerk is asked is answered "Sí".
    e_->dialogos.responder({true, true, true, true});
    const int conexiones = callado.conexiones();
    const auto [antesEmpresa, antesWeb] = relayadas();
    const qsizetype pausadas = callado.pausadas().size();
    callado.pausar(s("^SET SESSION innodb_lock_wait_timeout"));
    QTimer latido;
    int latidos = 0;
    connect(&latido, &QTimer::timeout, [&latidos] { ++latidos; });
    latido.start(20);
    QElapsedTimer reloj;
    reloj.start();
    pulsar(boton);
    const qint64 ms = reloj.elapsed();
    latido.stop();
    const QStringList m = e_->dialogos.mensajes();
    const QString todo = m.join(s(" | "));
    if (!usada) {
      // The task ran, and opened nothing on the server it does not use.
      QCOMPARE(callado.conexiones(), conexiones);
      QCOMPARE(callado.pausadas().size(), pausadas);
      QVERIFY2(!m.isEmpty() && m.last() == s(t.fin), qPrintable(todo));
      callado.pausar(s("^(?!)"));  // disarmed
      return;
    }
    callado.soltar();
    QCOMPARE(callado.pausadas().size(), pausadas + 1);
    const QString quien = callaLaWeb ? s("La base de datos web") : s("La base de datos de la empresa");
    const auto [empresa, web] = relayadas();
    const QStringList nuevasCallada = callaLaWeb ? web.mid(antesWeb.size()) : empresa.mid(antesEmpresa.size());
    const QStringList nuevasOtra = callaLaWeb ? empresa.mid(antesEmpresa.size()) : web.mid(antesWeb.size());
    // Within the answer time and a margin; the window's thread kept answering all through.
    QVERIFY2(ms < 2000 + 1500, qPrintable(QString::number(ms)));
    QVERIFY2(latidos >= ms / 200, qPrintable(s("%1 latidos en %2 ms").arg(latidos).arg(ms)));
    QVERIFY(w->isVisible() && boton->isEnabled());
    const bool trasOtra =
        std::any_of(nuevasOtra.begin(), nuevasOtra.end(), [](const QString& x) { return !x.startsWith(s("SET ")); });
    if (trasOtra) {
      // The silent database was met after the task had used the other: the step under way failed,
      // told by its own rule, naming the database; the task did not say it was done.
      const QString nombre = callaLaWeb ? web_->parametros().baseDatos : empresa_->parametros().baseDatos;
      QVERIFY2(todo.contains(nombre) || todo.contains(quien.mid(3)), qPrintable(todo));
      if (*t.fin) QVERIFY2(!todo.contains(s(t.fin)), qPrintable(todo));
      return;
    }
    // The first database the task opens: nothing was done, told in one message.
    QCOMPARE(m.size(), 1);
    QVERIFY2(m.first().startsWith(quien + s(" no ha respondido a tiempo: no se ha hecho nada y los datos siguen como estaban.")),
             qPrintable(todo));
    QVERIFY(e_->ctx.FalloCarga);
    // Nothing but the new sessions' settings reached either database.
    for (const QString& x : nuevasCallada + nuevasOtra) QVERIFY2(x.startsWith(s("SET ")), qPrintable(x));
  }

  // "Recibir Web" after a run that brought one registration: a start the web does not answer says
  // only that (not the earlier run's "Datos Traspasados"), and leaves the new registration on the
  // web; the same click once the web answers brings it.
  void recibirWebTrasSilencio() {
    REQUIERE_MARIADB();
    FrmImportarWeb w(e_->ctx);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    auto* ok = w.findChild<QAbstractButton*>(s("CmdOk"));
    auto altas = [this] { return e_->cuenta(*web_, n::AltaNueva); };
    e_->web(n::AltaNueva, alta(1, s("primera"), fecha(2024, 5, 1, 9)));
    e_->dialogos.responder({true});
    QTest::mouseClick(ok, Qt::LeftButton);
    QCOMPARE(e_->dialogos.mensajes(), QStringList{s("Datos Traspasados")});
    QCOMPARE(altas(), 0);

    e_->web(n::AltaNueva, alta(2, s("segunda"), fecha(2024, 5, 2, 9)));
    e_->dialogos.limpiar();
    relevoWeb_->pausar(s("^SET SESSION innodb_lock_wait_timeout"));
    e_->dialogos.responder({true});
    QTest::mouseClick(ok, Qt::LeftButton);
    relevoWeb_->soltar();
    const QStringList m = e_->dialogos.mensajes();
    QCOMPARE(m.size(), 1);
    QVERIFY2(m.first().startsWith(s("La base de datos web no ha respondido a tiempo: no se ha hecho nada")), qPrintable(m.first()));
    QCOMPARE(altas(), 1);

    e_->dialogos.limpiar();
    e_->dialogos.responder({true});
    QTest::mouseClick(ok, Qt::LeftButton);
    QCOMPARE(e_->dialogos.mensajes(), QStringList{s("Datos Traspasados")});
    QCOMPARE(altas(), 0);
    QCOMPARE(e_->cuenta(*empresa_, n::WEBIAltaNueva), 2);
  }

  // "Vaciar tablas web" runs on the window's thread: its statement left unanswered is told, naming
  // the web, and the window stays usable; once the web answers the same click empties the tables.
  void accionDeVentana() {
    REQUIERE_MARIADB();
    FrmBorrarWeb w(e_->ctx);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    auto* vaciar = w.findChild<QAbstractButton*>(s("Command1"));
    e_->web(n::AltaNueva, alta(3, s("tercera"), fecha(2024, 5, 3, 9)));
    relevoWeb_->retener(s("^DELETE"));
    e_->dialogos.responder({true});
    QTest::mouseClick(vaciar, Qt::LeftButton);
    const QString todo = e_->dialogos.mensajes().join(s(" | "));
    QVERIFY2(todo.contains(web_->parametros().baseDatos) && todo.contains(s("No se ha eliminado ningún dato")), qPrintable(todo));
    QCOMPARE(e_->cuenta(*web_, n::AltaNueva), 1);
    e_->dialogos.limpiar();
    e_->dialogos.responder({true});
    QTest::mouseClick(vaciar, Qt::LeftButton);
    QCOMPARE(e_->dialogos.mensajes(), QStringList{s("Datos Eliminados")});
    QCOMPARE(e_->cuenta(*web_, n::AltaNueva), 0);
  }
};

PRUEBA_MAIN(PruebaTrabajoSinRespuesta)
#include "prueba_trabajo_sin_respuesta.moc"
