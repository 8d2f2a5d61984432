// How long the interface goes without answering during a whole general export ("Todas", every
// phase) of the demo's company, run as the export window runs it: on a thread of its own
// (TrabajarAparte) under a QApplication, its progress shown on the export window's own panel. A 20 ms
// timer on the GUI thread ticks whenever that thread lets events through; the longest gap between
// two ticks is the longest the interface did not answer. Printed with the export's time, the phase
// it happened in and, phase by phase, how late the panel showed each phase and how many progress
// calls the work made and the GUI thread showed, beside the 0.5 s the interface should answer in;
// and, for the longest gap, how much of it the GUI thread ran and how much it waited for a processor
// (the kernel's schedstat): its own work, or a loaded machine.
// The company (demo generator, with invoices, curves and the rest) on SQLite; the web office on
// SQLite, on MariaDB or on each in turn, made as the demo makes it, new for each run.
// Usage: consolaweb-bench respuesta [--web sqlite|mariadb|ambas] [clientes]
// (default: ambas, 20000); MariaDB needs CONSOLAWEB_MYSQL_SOCKET (scripts/bench-respuesta).
#include "bd_prueba.h"
#include "common/contexto.h"
#include "common/db/conexion.h"
#include "common/ui/panel_progreso.h"
#include "common/ui/progreso.h"
#include "common/ui/trabajo_en_hilo.h"
#include "demo/generador.h"
#include "demo/tablas.h"
#include "export/general/exportacion_general.h"
#include "export/general/frm_exportar_web.h"
#include "schema/ejecutor_esquema.h"
#include "soporte_bench.h"
#include "bancos.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <exception>
#include <vector>

namespace {
constexpr qint64 msLimite = 500;  // the most the interface may go without answering
constexpr int msTic = 20;

// One phase as the work reported it and as the GUI thread showed it, on one clock.
struct Fase {
  QString titulo;
  qint64 informadaNs = -1;  // the work called fase()
  qint64 mostradaNs = -1;   // the panel was given it
  qint64 llamadas = 0;      // the work's progress calls within it
  qint64 mostradas = 0;     // those the GUI thread passed on to the panel
};

// The work's side: stamps each phase and counts the progress calls before passing them on (to the
// bridge). Written by the work's thread only, read once it has ended.
class ProgresoSellado : public Progreso {
 public:
  ProgresoSellado(Progreso& destino, const QElapsedTimer& reloj, std::vector<Fase>& fases)
      : destino_(destino), reloj_(reloj), fases_(fases) {}
  void fase(const QString& titulo, qint64 total) override {
    fases_.push_back({titulo, reloj_.nsecsElapsed()});
    destino_.fase(titulo, total);
  }
  void avance(qint64 actual, const QString& linea) override {
    contar();
    destino_.avance(actual, linea);
  }
  void linea(const QString& texto) override {
    contar();
    destino_.linea(texto);
  }
  void terminar() override { destino_.terminar(); }

 private:
  void contar() {
    if (!fases_.empty()) ++fases_.back().llamadas;
  }
  Progreso& destino_;
  const QElapsedTimer& reloj_;
  std::vector<Fase>& fases_;
};

// The GUI thread's side: what reaches the panel, stamped on the same clock.
class ProgresoMostrado : public Progreso {
 public:
  ProgresoMostrado(PanelProgreso& panel, const QElapsedTimer& reloj) : panel_(panel), reloj_(reloj) {}
  void fase(const QString& titulo, qint64 total) override {
    fases.push_back({titulo, -1, reloj_.nsecsElapsed()});
    panel_.fase(titulo, total);
  }
  void avance(qint64 actual, const QString& linea) override {
    contar();
    panel_.avance(actual, linea);
  }
  void linea(const QString& texto) override {
    contar();
    panel_.linea(texto);
  }
  void terminar() override { panel_.terminar(); }
  std::vector<Fase> fases;

 private:
  void contar() {
    if (!fases.empty()) ++fases.back().mostradas;
  }
  PanelProgreso& panel_;
  const QElapsedTimer& reloj_;
};

// What the kernel says of the calling thread (/proc/thread-self/schedstat): the time it ran and the
// time it waited, runnable, for a processor.
struct Planificado {
  qint64 corriendoNs = 0, enColaNs = 0;
};
Planificado planificado() {
  Planificado p;
  if (std::FILE* f = std::fopen("/proc/thread-self/schedstat", "r")) {
    long long corriendo = 0, enCola = 0;
    if (std::fscanf(f, "%lld %lld", &corriendo, &enCola) == 2) p = {corriendo, enCola};
    std::fclose(f);
  }
  return p;
}

// Between two ticks: when, and how the GUI thread spent it (running, waiting for a processor; the
// rest it slept, waiting for the work or for its next pass).
struct Hueco {
  qint64 desdeNs = 0, hastaNs = 0;
  Planificado hilo;
  qint64 ns() const { return hastaNs - desdeNs; }
};

// The phase the work was in at `ns` (-1: before its first).
int faseEn(const std::vector<Fase>& fases, qint64 ns) {
  int i = -1;
  for (size_t k = 0; k < fases.size() && fases[k].informadaNs <= ns; ++k) i = int(k);
  return i;
}

QString nombreFase(const std::vector<Fase>& fases, int i) {
  return i < 0 ? QStringLiteral("(antes de la primera fase)") : fases[size_t(i)].titulo.trimmed();
}

double ms(qint64 ns) { return ns / 1e6; }

struct Medida {
  double segundos = 0;  // the export, from the click to the end of its work
  qint64 peorNs = 0;
  QString fasePeor;
};

// One general export, "Todas", measured; ctx has every connection open.
Medida medir(Contexto& ctx, const OpcionesExportacionGeneral& op) {
  // The export window itself, shown and painted before the click (its text loads the fonts the
  // panel uses, as on the clerk's screen), its panel showing the progress.
  FrmExportarWeb ventana(ctx);
  ventana.show();
  QCoreApplication::processEvents();
  PanelProgreso* panel = ventana.panel();

  QElapsedTimer reloj;
  reloj.start();
  ProgresoMostrado mostrado(*panel, reloj);
  std::vector<Fase> informadas;
  std::vector<Hueco> huecos;
  qint64 ultimoTic = -1, inicioNs = -1, finNs = -1;
  Planificado hiloAlTic;
  bool acabado = false;
  std::exception_ptr error;
  ResultadoExportacion r;
  banco::CpuDesde cpu;

  QEventLoop bucle;
  QTimer tic;
  tic.setTimerType(Qt::PreciseTimer);
  tic.setInterval(msTic);
  QObject::connect(&tic, &QTimer::timeout, [&] {
    const qint64 ahora = reloj.nsecsElapsed();
    const Planificado hilo = planificado();
    // From the tick before the click to the first tick after the work's end.
    if (ultimoTic >= 0 && inicioNs >= 0)
      huecos.push_back({ultimoTic, ahora, {hilo.corriendoNs - hiloAlTic.corriendoNs, hilo.enColaNs - hiloAlTic.enColaNs}});
    ultimoTic = ahora;
    hiloAlTic = hilo;
    if (acabado) bucle.quit();
  });
  tic.start();
  // The click, as the window's "Ok" starts the work: from the event loop, a few ticks in.
  QTimer::singleShot(5 * msTic, [&] {
    inicioNs = reloj.nsecsElapsed();
    try {
      TrabajoEnCurso trabajo;
      TrabajarAparte(ctx, mostrado, [&](Contexto& c, Progreso& p) {
        ProgresoSellado sellado(p, reloj, informadas);
        r = ExportacionGeneral(c, op, sellado);
      });
    } catch (...) {
      error = std::current_exception();
    }
    finNs = reloj.nsecsElapsed();
    acabado = true;
  });
  bucle.exec();
  tic.stop();
  if (error) std::rethrow_exception(error);

  Medida m;
  m.segundos = (finNs - inicioNs) / 1e9;
  const auto s = cpu.segundos();
  std::printf("exportación \"Todas\": %.1f s; %s; %d fases hechas, %d sin completar; %lld filas escritas, %lld fallidas\n",
              m.segundos, qPrintable(r.mensajeFinal.split(QLatin1Char('\n')).first()), int(r.fasesRealizadas.size()),
              int(r.fasesNoCompletadas.size()), qlonglong(r.filasEscritas), qlonglong(r.filasFallidas));
  if (!r.fasesNoCompletadas.isEmpty()) std::printf("  sin completar: %s\n", qPrintable(r.fasesNoCompletadas.join(QStringLiteral(", "))));
  std::printf("CPU: proceso %.1f s, hilo de la interfaz %.2f s\n", s.proceso, s.hilo);

  // The phases as reported beside the phases as shown: the n-th shown is the n-th reported.
  for (size_t i = 0; i < informadas.size() && i < mostrado.fases.size(); ++i) {
    informadas[i].mostradaNs = mostrado.fases[i].mostradaNs;
    informadas[i].mostradas = mostrado.fases[i].mostradas;
  }
  std::vector<qint64> peorPorFase(informadas.size() + 1, 0);  // [0]: before the first phase
  const Hueco* peor = nullptr;
  int mayores250 = 0, mayores500 = 0;
  Planificado hiloTotal;
  for (const Hueco& h : huecos) {
    hiloTotal.corriendoNs += h.hilo.corriendoNs;
    hiloTotal.enColaNs += h.hilo.enColaNs;
    qint64& p = peorPorFase[size_t(faseEn(informadas, h.desdeNs) + 1)];
    p = std::max(p, h.ns());
    if (!peor || h.ns() > peor->ns()) peor = &h;
    mayores250 += h.ns() > 250'000'000;
    mayores500 += h.ns() > msLimite * 1'000'000;
  }
  if (peor) {
    m.peorNs = peor->ns();
    const int desde = faseEn(informadas, peor->desdeNs), hasta = faseEn(informadas, peor->hastaNs);
    m.fasePeor = nombreFase(informadas, desde);
    if (hasta != desde) m.fasePeor += QStringLiteral(" → ") + nombreFase(informadas, hasta);
    std::printf("mayor tiempo sin responder: %.3f s (límite %.1f s: %s), durante «%s», de %.2f s a %.2f s tras el clic\n",
                ms(m.peorNs) / 1000, msLimite / 1000.0, m.peorNs <= msLimite * 1'000'000 ? "dentro" : "FUERA",
                qPrintable(m.fasePeor), (peor->desdeNs - inicioNs) / 1e9, (peor->hastaNs - inicioNs) / 1e9);
    std::printf("  el hilo de la interfaz, en ese tiempo: %.0f ms trabajando, %.0f ms esperando un procesador, el resto "
                "esperando al trabajo o su próxima pasada\n",
                ms(peor->hilo.corriendoNs), ms(peor->hilo.enColaNs));
  }
  std::printf("%d intervalos entre tics (cada %d ms): %d de más de 0.25 s, %d de más de %.1f s; el hilo de la interfaz "
              "trabajó %.2f s y esperó un procesador %.2f s\n",
              int(huecos.size()), msTic, mayores250, mayores500, msLimite / 1000.0, hiloTotal.corriendoNs / 1e9,
              hiloTotal.enColaNs / 1e9);
  std::printf("  %-52s %8s %8s %10s %10s %10s %10s\n", "fase", "desde s", "dura s", "mostrada", "avisos", "mostrados",
              "mayor ms");
  std::printf("  %-52s %8.2f %8.2f %10s %10s %10s %10.0f\n", "(antes de la primera fase)", 0.0,
              ((informadas.empty() ? finNs : informadas.front().informadaNs) - inicioNs) / 1e9, "", "", "",
              ms(peorPorFase[0]));
  for (size_t i = 0; i < informadas.size(); ++i) {
    const Fase& f = informadas[i];
    const qint64 fin = i + 1 < informadas.size() ? informadas[i + 1].informadaNs : finNs;
    const QByteArray titulo = f.titulo.trimmed().toUtf8();
    std::printf("  %-52s %8.2f %8.2f %8.0f ms %10lld %10lld %10.0f\n", titulo.constData(), (f.informadaNs - inicioNs) / 1e9,
                (fin - f.informadaNs) / 1e9, f.mostradaNs < 0 ? -1.0 : ms(f.mostradaNs - f.informadaNs),
                qlonglong(f.llamadas), qlonglong(f.mostradas), ms(peorPorFase[i + 1]));
  }
  std::fflush(stdout);
  return m;
}

void borrarSqlite(const QString& ruta) {
  for (const char* resto : {"", "-wal", "-shm", "-journal"}) QFile::remove(ruta + QLatin1String(resto));
}
}  // namespace

int bancoRespuesta(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const std::optional<banco::MotoresYTamanos> pedido = banco::motoresYTamanos(
      app.arguments().mid(1), QStringLiteral("ambas"), 20000,
      "consolaweb-bench respuesta [--web sqlite|mariadb|ambas] [clientes]", "scripts/bench-respuesta");
  if (!pedido) return 2;
  const std::vector<Motor>& motores = pedido->motores;
  const int clientes = pedido->tamanos.back();
  const auto nombreMotor = [](Motor m) { return m == Motor::SQLite ? "SQLite" : "MariaDB"; };
  try {
    banco::EmpresaSQLite entorno("mensaje:");
    Contexto& ctx = entorno.ctx;
    QElapsedTimer reloj;
    reloj.start();
    // As consolaweb-demo makes its company and metering databases.
    demo::OpcionesGenerador o;
    o.clientes = clientes;
    o = o.fijadas();
    Conexion& empresa = ctx.empresa();
    demo::crearTablas(empresa, demo::tablasEmpresa());
    demo::generarLogin(empresa);
    demo::generarEmpresa(empresa, o);
    ctx.ConexionTM = prueba::sqlite(entorno.dir, QStringLiteral("curvasTM.sqlite"));
    demo::crearTablas(*ctx.ConexionTM, demo::tablasTM());
    demo::generarCurvasTM(*ctx.ConexionTM, o);
    ctx.NombreEmpresaActual = empresa.valor(QStringLiteral("SELECT nombreempresa FROM Empresa WHERE CODIGOEmpresa = 1")).toString();
    ctx.CodigoUsuarioActual = 1;
    std::printf("clientes %d: empresa generada en %.1f s (%lld facturas)\n", clientes, reloj.elapsed() / 1000.0,
                qlonglong(empresa.contarFilas(QStringLiteral("ReciboGrafico"))));

    OpcionesExportacionGeneral op;
    op.opcion = OpcionExportacion::Todas;
    op.textoAnio = QString::number(o.hoy().year());
    op.hoy = o.hoy();
    const int n = banco::rondas();
    for (const Motor motor : motores) {
      const bool sqlite = motor == Motor::SQLite;
      qint64 peorNs = 0;
      QString fasePeor;
      for (int ronda = 0; ronda < n; ++ronda) {
        std::printf("== web en %s, %d clientes, ronda %d de %d ==\n", nombreMotor(motor), clientes, ronda + 1, n);
        // A new web office each run, as the demo makes it (its base tables, its own rows, the schema processes).
        ParametrosConexion pw;
        const QString ruta = entorno.dir.filePath(QStringLiteral("web_%1.sqlite").arg(ronda));
        if (sqlite) {
          ctx.ConexionWeb = prueba::sqlite(entorno.dir, QFileInfo(ruta).fileName());
        } else {
          pw = prueba::mariadbNueva(QStringLiteral("bench_respuesta"));
          ctx.ConexionWeb = std::make_unique<Conexion>(pw);
          ctx.web().abrir();
        }
        demo::crearTablas(ctx.web(), demo::tablasWeb());
        demo::generarDatosWeb(ctx.web(), o);
        const QStringList avisos = esquema::ejecutarTodos(empresa, ctx.web());
        if (!avisos.isEmpty()) std::printf("avisos del esquema: %s\n", qPrintable(avisos.join(QStringLiteral(" | "))));
        if (!sqlite) banco::enCalma(pw.socket);
        const Medida m = medir(ctx, op);
        if (m.peorNs >= peorNs) {
          peorNs = m.peorNs;
          fasePeor = m.fasePeor;
        }
        if (sqlite) {
          ctx.ConexionWeb.reset();
          borrarSqlite(ruta);
        } else {
          ctx.web().ejecutar(QStringLiteral("DROP DATABASE `%1`").arg(pw.baseDatos));
          ctx.ConexionWeb.reset();
        }
      }
      std::printf("web en %s, %d clientes: la interfaz estuvo a lo sumo %.3f s sin responder (límite %.1f s), durante «%s»\n",
                  nombreMotor(motor), clientes, peorNs / 1e9, msLimite / 1000.0, qPrintable(fasePeor));
      std::fflush(stdout);
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "error: %s\n", e.what());
    return 1;
  }
  return 0;
}
