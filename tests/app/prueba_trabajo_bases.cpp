// Every option of every window whose work runs on a thread of its own, clicked as the clerk does,
// with every database configured (company, web, metering, distributor) and the demo company's data
// in each, on SQLite and on MariaDB: the work runs on its thread and ends with the same tables, in
// every database, and the same messages as the same work run in line on the caller's connections.
// Each option writes in the in-line run (the fixture holds data for it), so an option
// whose thread leaves a database it reads closed, or silently does nothing, fails.
#include "accounts/contrasenas_clientes.h"
#include "accounts/frm_pas_cli.h"
#include "aplicacion_prueba.h"
#include "bd_prueba.h"
#include "common/contexto.h"
#include "common/ui/progreso.h"
#include "comparar_bases.h"
#include "demo/bases_demo.h"
#include "demo/tablas.h"
#include "dialogos_guion.h"
#include "export/apoyo/actualizar_deuda.h"
#include "export/apoyo/actualizar_facturas_web.h"
#include "export/apoyo/borrar_web.h"
#include "export/apoyo/frm_actu_deuda.h"
#include "export/apoyo/frm_actu_facturas.h"
#include "export/apoyo/frm_borrar_web.h"
#include "export/cambios/exportacion_cambios.h"
#include "export/cambios/frm_exportar_web_cambios.h"
#include "export/general/exportacion_general.h"
#include "export/general/frm_exportar_web.h"
#include "import/frm_importar_web.h"
#include "import/importaciones.h"
#include "maintenance/frm_mantenimiento_web.h"
#include "maintenance/recargas_mantenimiento.h"
#include "schema/ejecutor_esquema.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <atomic>
#include <functional>
#include <utility>
#include <memory>
#include <vector>

namespace {
QString L(const char* s) { return QString::fromUtf8(s); }

QString dia(const QDate& d) { return d.toString(L("dd/MM/yyyy")); }

// The demo company on one engine: its company, web, metering and distributor databases.
struct Bases {
  QTemporaryDir dir;
  DialogosGuion dialogos;
  Contexto ctx{dialogos};
  QStringList mariadbs;  // to drop
  // Statements the work sent from a thread other than the windows', and writes on any.
  std::atomic<int> enOtroHilo = 0, escrituras = 0;

  std::unique_ptr<Conexion> base(bool mariadb, const char* prefijo, const char* fichero) {
    if (!mariadb) return prueba::sqlite(dir, L(fichero));
    auto c = prueba::mariadb(L(prefijo));
    mariadbs << c->parametros().baseDatos;
    return c;
  }
  Bases(bool mariadb, const QDate& hoy) {
    ctx.ConexionEmpresa = base(mariadb, "hilo_e", "empresa.sqlite");
    ctx.ConexionWeb = base(mariadb, "hilo_w", "web.sqlite");
    ctx.ConexionTM = base(mariadb, "hilo_tm", "curvasTM.sqlite");
    ctx.ConexionDistribuidora = base(mariadb, "hilo_d", "distribuidora.sqlite");
    // The company's widest tables pass MariaDB's row-size check only as a warning.
    if (mariadb) esquema::prepararSesion(ctx.empresa());
    demo::OpcionesGenerador o;
    o.clientes = 40;
    o.dia = hoy;
    o.ahora = QDateTime(hoy, QTime(8, 30));
    const QStringList avisos = demo::crearBasesDemo(ctx.empresa(), true, ctx.web(), true, o, dir.filePath(L("CartasWeb")));
    if (!avisos.isEmpty()) qFatal("%s", qPrintable(avisos.join('\n')));
    demo::crearTablas(ctx.tm(), demo::tablasTM());
    demo::generarCurvasTM(ctx.tm(), o);
    demo::crearTablas(ctx.distribuidora(), demo::tablasDistribuidora());
    ctx.CodigoEmpresaActual = L("1");
    ctx.NombreEmpresaActual = ctx.empresa().valor(L("SELECT nombreempresa FROM Empresa WHERE CODIGOEmpresa = 1")).toString();
    ctx.CodigoUsuarioActual = 1;
    for (Conexion* c : conexiones())
      c->observarSentencias([this](const QString& sql) {
        static const QRegularExpression escritura(L(R"(^\s*(INSERT|UPDATE|DELETE|REPLACE|TRUNCATE|LOAD)\b)"),
                                                  QRegularExpression::CaseInsensitiveOption);
        if (QThread::currentThread() != qApp->thread()) ++enOtroHilo;
        if (escritura.match(sql).hasMatch()) ++escrituras;
      });
  }
  ~Bases() {
    ctx.ConexionEmpresa.reset();
    ctx.ConexionWeb.reset();
    ctx.ConexionTM.reset();
    ctx.ConexionDistribuidora.reset();
    for (const QString& b : mariadbs) prueba::borrarMariaDB(b);
  }
  std::vector<Conexion*> conexiones() { return {&ctx.empresa(), &ctx.web(), &ctx.tm(), &ctx.distribuidora()}; }
};

const char* const nombresBases[] = {"empresa", "web", "curvas", "distribuidora"};

// Where the two runs differ in one database, when they do.
QStringList diferencias(Conexion& enLinea, Conexion& enVentana, const char* nombre, ComparacionBases como) {
  como.hasta = QDateTime::currentDateTime();
  if (HuellaBase(enVentana, como) == HuellaBase(enLinea, como)) return {};
  const QStringList d = DiferenciasBases(enLinea, enVentana, L("en línea"), L("en la ventana"), como);
  return {PrimerasDiferencias(L(nombre), d)};
}

// One option of one window: how the clerk picks it, the button that starts the work, and the same
// work in line, with whatever the window itself says after it.
struct Caso {
  const char* nombre;
  std::function<std::unique_ptr<QWidget>(Contexto&)> crear;
  std::function<void(QWidget&)> elegir;
  const char* boton;
  std::function<void(Contexto&, Progreso&)> enLinea;
};

template <class V>
std::function<std::unique_ptr<QWidget>(Contexto&)> ventana() {
  return [](Contexto& c) -> std::unique_ptr<QWidget> { return std::make_unique<V>(c); };
}

// A click on the option; one the window shows under another control is clicked as a reader would.
void marcar(QWidget& w, const char* nombre) {
  auto* b = w.findChild<QAbstractButton*>(L(nombre));
  QVERIFY2(b, nombre);
  if (b->isChecked()) return;
  if (b->isVisible()) QTest::mouseClick(b, Qt::LeftButton);
  if (!b->isChecked()) b->click();
  QVERIFY2(b->isChecked(), nombre);
}

// A box emptied and typed in as the clerk does.
void escribir(QWidget& w, const char* nombre, const QString& texto) {
  auto* caja = w.findChild<QLineEdit*>(L(nombre));
  QVERIFY2(caja, nombre);
  caja->setFocus();
  caja->selectAll();
  QTest::keyClick(caja, Qt::Key_Delete);
  QTest::keyClicks(caja, texto);
}

// The clerk's last message of a password run, as the windows say it after a clean one.
void finContrasenas(Contexto& c, const ResultadoContrasenas& r, const QString& fin) {
  if (r.completo && r.fallidos.isEmpty() && !r.sinLog) c.dialogos().mensaje(fin);
  else c.dialogos().mensaje(L("(la ejecución en línea no terminó limpia: %1)").arg(r.error));
}

// `hoy`: the day the demo was built for, read once, so a run across midnight keeps one day.
std::vector<Caso> casos(const QDate& hoy) {
  const QString anio = QString::number(hoy.year());
  const QString desde = dia(QDate(hoy.year() - 1, 1, 1)), hasta = dia(hoy);
  // The metering database's load curves are the last fortnight's; the company's profiled curves, the
  // two months before this one.
  const QString desdeReales = dia(hoy.addDays(-14)), hastaReales = dia(hoy);
  const QDate antes = hoy.addMonths(-2);
  const QString desdePerfiladas = dia(QDate(antes.year(), antes.month(), 1)), hastaPerfiladas = dia(hoy);
  std::vector<Caso> r;

  // "Actualizar Cambios": every option, each with its dates.
  struct Cambio {
    const char* nombre;
    const char* boton;
    OpcionCambios opcion;
    QString desdeC, hastaC;
  };
  for (const Cambio& x :
       {Cambio{"Cambios: Curvas de Carga Reales", "OptCurvas", OpcionCambios::Curvas, desdeReales, hastaReales},
        Cambio{"Cambios: Curvas de Carga Perfiladas", "OptCurvasF", OpcionCambios::CurvasF, desdePerfiladas, hastaPerfiladas},
        Cambio{"Cambios: Datos Generales", "OptGenerales", OpcionCambios::Generales, desdeReales, hastaReales},
        Cambio{"Cambios: Histórico", "OptHistorico", OpcionCambios::Historico, desdeReales, hastaReales},
        Cambio{"Cambios: Consumos anteriores", "OptConsumosAntes", OpcionCambios::ConsumosAntes, desdeReales, hastaReales},
        Cambio{"Cambios: Consumos del año", "OptConsumosActu", OpcionCambios::ConsumosActu, desdeReales, hastaReales}})
    r.push_back({x.nombre, ventana<FrmExportarWebCambios>(),
                 [=](QWidget& w) {
                   marcar(w, x.boton);
                   escribir(w, "TxtFechaIni", desde);
                   escribir(w, "TxtFechaFin", hasta);
                   escribir(w, "TxtFechaIniC", x.desdeC);
                   escribir(w, "TxtFechaFinC", x.hastaC);
                 },
                 "CmdOk",
                 [=](Contexto& c, Progreso& p) {
                   OpcionesExportacionCambios o;
                   o.opcion = x.opcion;
                   o.textoFechaIni = desde;
                   o.textoFechaFin = hasta;
                   o.textoFechaIniC = x.desdeC;
                   o.textoFechaFinC = x.hastaC;
                   ExportacionCambios(c, o, p);
                 }});

  r.push_back({"Actualizar Deuda", ventana<FrmActuDeuda>(), [](QWidget& w) { marcar(w, "ChkTodos"); }, "CmdOk",
               [](Contexto& c, Progreso& p) {
                 OpcionesDeuda o;
                 o.todos = true;
                 ActualizarDeuda(c, o, p);
               }});
  r.push_back({"Actualizar Facturas", ventana<FrmActuFacturas>(), [](QWidget&) {}, "CmdOk",
               [](Contexto& c, Progreso& p) { ActualizarFacturasWeb(c, p); }});

  // The general export: every option, then the web cleared and everything published again.
  struct General {
    const char* nombre;
    const char* boton;
    OpcionExportacion opcion;
  };
  const General generales[] = {
      {"General: Contratos", "OptContratos", OpcionExportacion::Contratos},
      {"General: Facturas", "OptFacturas", OpcionExportacion::Facturas},
      {"General: Histórico", "OptHistorico", OpcionExportacion::Historico},
      {"General: Multipuntos", "OptMultipuntos", OpcionExportacion::Multipuntos},
      {"General: Tarifas de comercializadora", "OptTarCom", OpcionExportacion::TarifasComercializadora},
      {"General: Comisiones", "OptComisiones", OpcionExportacion::Comisiones},
      {"General: Curvas de Carga Reales", "OptCurvas", OpcionExportacion::CurvasReales},
      {"General: Curvas de Carga Perfiladas", "OptCurvasF", OpcionExportacion::CurvasPerfiladas},
  };
  auto general = [&](const General& x) {
    r.push_back({x.nombre, ventana<FrmExportarWeb>(),
                 [=](QWidget& w) {
                   marcar(w, x.boton);
                   escribir(w, "TxtAño", anio);
                 },
                 "CmdOk",
                 [=](Contexto& c, Progreso& p) {
                   OpcionesExportacionGeneral o;
                   o.opcion = x.opcion;
                   o.textoAnio = anio;
                   ExportacionGeneral(c, o, p);
                 }});
  };
  for (const General& x : generales) general(x);

  // Mantenimiento's refills, each from the company's reference rows.
  struct Recarga {
    const char* nombre;
    const char* boton;
    std::function<bool(Contexto&, Progreso&)> recarga;
  };
  for (const Recarga& x :
       {Recarga{"Mantenimiento: Ciudades", "CmdActuCiudades", [](Contexto& c, Progreso& p) { return Recargar(c, p, RecargaCiudades()); }},
        Recarga{"Mantenimiento: Entidades", "CmdActuBan", [](Contexto& c, Progreso& p) { return Recargar(c, p, RecargaEntidades()); }},
        Recarga{"Mantenimiento: Potencias", "CmdActuPot", [](Contexto& c, Progreso& p) { return Recargar(c, p, RecargaPotencias()); }},
        Recarga{"Mantenimiento: Tipos de tensión", "CmdActuTipoTension",
                [](Contexto& c, Progreso& p) { return Recargar(c, p, RecargaTiposTension()); }},
        Recarga{"Mantenimiento: Tarifas", "CmdActuPrecios", [](Contexto& c, Progreso& p) { return RecargarTarifas(c, p); }}})
    r.push_back({x.nombre, ventana<FrmMantenimientoWeb>(), [](QWidget&) {}, x.boton,
                 [=](Contexto& c, Progreso& p) { x.recarga(c, p); }});

  r.push_back({"Contraseñas de Clientes", ventana<FrmPasCli>(), [](QWidget& w) { marcar(w, "Chk1"); }, "CmdOk",
               [](Contexto& c, Progreso& p) { finContrasenas(c, GenerarContrasenasClientes(c, true, p), L("Datos Creados")); }});
  r.push_back({"Contraseñas multipunto", ventana<FrmContraMulti>(), [](QWidget& w) { marcar(w, "Chk1"); }, "CmdGrabar",
               [](Contexto& c, Progreso& p) {
                 finContrasenas(c, GenerarContrasenasMultipuntos(c, true, false, p), L("Proceso Terminado"));
               }});

  r.push_back({"Recibir Web", ventana<FrmImportarWeb>(), [](QWidget& w) { marcar(w, "optToda"); }, "CmdOk",
               [](Contexto& c, Progreso& p) {
                 OpcionesImportacion o = OpcionesImportacion::todas();
                 c.dialogos().mensaje(MensajeFinalImportacion(EjecutarImportaciones(c, o, p)));
               }});

  // The web clean-up, every option but the last, which comes once the general export's "Todas" has
  // published everything again.
  struct Borrado {
    const char* nombre;
    const char* boton;
    OpcionBorrado opcion;
  };
  std::vector<Caso> borrado;
  for (const Borrado& x : {Borrado{"Borrar Web: Generales", "OptGenerales", OpcionBorrado::Generales},
                           Borrado{"Borrar Web: RD", "OptRD", OpcionBorrado::RD},
                           Borrado{"Borrar Web: Contratos", "OptContratos", OpcionBorrado::Contratos},
                           Borrado{"Borrar Web: Facturas", "OptFacturas", OpcionBorrado::Facturas},
                           Borrado{"Borrar Web: Histórico", "OptHistorico", OpcionBorrado::Historico},
                           Borrado{"Borrar Web: Todas", "OptTodas", OpcionBorrado::Todas}})
    borrado.push_back({x.nombre, ventana<FrmBorrarWeb>(),
                 [=](QWidget& w) {
                   marcar(w, x.boton);
                   escribir(w, "TxtAño", anio);
                 },
                 "CmdOk", [=](Contexto& c, Progreso& p) { BorrarDatosWeb(c, x.opcion, anio, p); }});
  r.insert(r.end(), borrado.begin(), borrado.end() - 1);
  general({"General: Todas", "OptTodas", OpcionExportacion::Todas});
  r.push_back(borrado.back());
  return r;
}
}  // namespace

class PruebaTrabajoBases : public QObject {
  Q_OBJECT
 public:
  // Every option twice on one engine is one case: longer than Qt Test's five minutes on a loaded
  // machine, within the suite's limit.
  PruebaTrabajoBases() { qputenv("QTEST_FUNCTION_TIMEOUT", "850000"); }

 private slots:
  void comoEnLinea_data() {
    QTest::addColumn<bool>("mariadb");
    QTest::newRow("SQLite") << false;
    QTest::newRow("MariaDB") << true;
  }
  // The same demo company twice: one gets each option's work in line, the other the window's click;
  // after each, both hold the same and were told the same.
  void comoEnLinea() {
    QFETCH(bool, mariadb);
    if (mariadb) REQUIERE_MARIADB();
    const ComparacionBases como{QDateTime::currentDateTime()};
    const QDate hoy = QDate::currentDate();
    Bases enLinea(mariadb, hoy), enVentana(mariadb, hoy);
    AvisosDeAplicacion avisos(enVentana.dialogos);
    // The tasks write the company and the web: those two are compared after each option, the
    // metering and distributor databases, which they only read, once at the end.
    QStringList fallos;
    for (const Caso& c : casos(hoy)) {
      const QString nombre = L(c.nombre);
      // In line, on the caller's connections; every question answered "Sí".
      enLinea.dialogos.limpiar();
      enLinea.dialogos.responder({true, true, true, true, true, true});
      ProgresoNulo p;
      const int escrituras = enLinea.escrituras;
      try {
        c.enLinea(enLinea.ctx, p);
      } catch (const std::exception& e) {
        enLinea.dialogos.mensaje(L("(excepción) ") + QString::fromUtf8(e.what()), {}, Dialogos::Icono::Ninguno);
      }
      enLinea.dialogos.descartarRespuestas();
      if (enLinea.escrituras == escrituras)
        fallos << nombre + L(": la ejecución en línea no ha escrito nada (%1)").arg(enLinea.dialogos.mensajes().join(L(" | ")));

      // Through the window.
      std::unique_ptr<QWidget> w = c.crear(enVentana.ctx);
      w->show();
      QVERIFY(QTest::qWaitForWindowExposed(w.get()));
      c.elegir(*w);
      auto* boton = w->findChild<QAbstractButton*>(L(c.boton));
      QVERIFY2(boton, c.boton);
      enVentana.dialogos.limpiar();
      enVentana.dialogos.responder({true, true, true, true, true, true});
      const int otroHilo = enVentana.enOtroHilo;
      if (boton->isVisible()) QTest::mouseClick(boton, Qt::LeftButton);
      else boton->click();
      enVentana.dialogos.descartarRespuestas();
      w.reset();
      if (enVentana.enOtroHilo == otroHilo) fallos << nombre + L(": el trabajo no ha corrido en su hilo");

      if (enVentana.dialogos.mensajes() != enLinea.dialogos.mensajes())
        fallos << nombre + L(": en línea «%1», en la ventana «%2»")
                               .arg(enLinea.dialogos.mensajes().join(L(" | ")), enVentana.dialogos.mensajes().join(L(" | ")));
      const qsizetype tenidos = fallos.size();
      for (const QString& d : diferencias(enLinea.ctx.empresa(), enVentana.ctx.empresa(), "empresa", como) +
                                  diferencias(enLinea.ctx.web(), enVentana.ctx.web(), "web", como))
        fallos << nombre + L(", ") + d;
      // Once they differ, the next options would start from different data.
      if (fallos.size() > tenidos) break;
    }
    for (size_t i = 2; i < 4; ++i)
      fallos << diferencias(*enLinea.conexiones()[i], *enVentana.conexiones()[i], nombresBases[i], como);
    QVERIFY2(fallos.isEmpty(), qPrintable(fallos.join('\n')));
  }
};

PRUEBA_MAIN(PruebaTrabajoBases)
#include "prueba_trabajo_bases.moc"
