// "Recibir Web" holds a named lock on its web session so that one run at a time reads the inboxes.
// When that session is lost half way (a server restart, a session killed, an idle time-out), the
// lock is gone with it: the import under way commits nothing, and before the next one the run
// takes the lock again, or stops with a Spanish message when another run holds it now. It never
// goes on without the lock, and every row reaches the company once.
#include "aplicacion_prueba.h"
#include "common/db/nombres_tablas.h"
#include "demo/tablas.h"
#include "entorno_importacion.h"
#include "import/importaciones.h"

#include <QTest>
#include <functional>
#include <optional>

namespace n = nombres;

namespace {
// Progress that also runs a callback when a phase begins and on each row.
struct ProgresoConAccion : ProgresoGrabado {
  std::function<void()> alEmpezar;
  std::function<void()> alAvanzar;
  void fase(const QString& titulo, qint64 total) override {
    ProgresoGrabado::fase(titulo, total);
    if (alEmpezar) alEmpezar();
  }
  void avance(qint64 actual, const QString& l) override {
    ProgresoGrabado::avance(actual, l);
    if (alAvanzar) alAvanzar();
  }
};

QVariantMap alta(int web, const QString& usuario) {
  return {{QStringLiteral("CodigoCliente"), web},
          {QStringLiteral("Usuario"), usuario},
          {QStringLiteral("Dni"), QStringLiteral("12345678Z")},
          {QStringLiteral("TitularNombre"), QStringLiteral("MARÍA PÉREZ")},
          {QStringLiteral("COMECIALIZADORA"), QStringLiteral("Comercializadora del Sur")},
          {QStringLiteral("PotenciaContratada"), 4.6},
          {QStringLiteral("FechaRegistro"), fecha(2024, 6, 1)},
          {QStringLiteral("HoraRegistro"), hora(9, web % 60)}};
}

// Who else is at the web office once the run's session is lost.
enum Otro { Nadie, OtraRecepcion, OtroLoTiene };

QVariantMap incidencia(int cliente) {
  return {{QStringLiteral("NumeroCliente"), cliente},
          {QStringLiteral("Descripcion"), QStringLiteral("Sin luz")},
          {QStringLiteral("FechaRegistro"), fecha(2024, 6, 1)},
          {QStringLiteral("HoraRegistro"), hora(10, cliente % 60)}};
}
}  // namespace

class PruebaCerrojoPerdido : public QObject {
  Q_OBJECT
 private slots:
  // The run's web session ends before the first inbox is read, or while it is read. Then nobody
  // else runs, or a second run comes and goes, or a second run holds the lock from then on.
  void sesionDelCerrojoPerdida_data() {
    QTest::addColumn<prueba::FinSesion>("fin");
    QTest::addColumn<bool>("leyendo");
    QTest::addColumn<int>("otro");
    const struct {
      const char* nombre;
      bool leyendo;
      Otro otro;
    } casos[] = {{"antes de leer, otro puesto lo tiene", false, OtroLoTiene},
                 {"leyendo, otro puesto lo tiene", true, OtroLoTiene},
                 {"leyendo, nadie más", true, Nadie},
                 {"antes de leer, otra recepción entre tanto", false, OtraRecepcion}};
    for (const auto& c : casos) {
      QTest::addRow("kill, %s", c.nombre) << prueba::FinSesion::Kill << c.leyendo << int(c.otro);
      QTest::addRow("inactividad, %s", c.nombre) << prueba::FinSesion::Inactividad << c.leyendo << int(c.otro);
    }
  }
  void sesionDelCerrojoPerdida() {
    REQUIERE_MARIADB();
    QFETCH(prueba::FinSesion, fin);
    QFETCH(bool, leyendo);
    QFETCH(int, otro);
    EntornoImportacion e(QStringLiteral("cerrojo_perdido"));
    for (int i = 1; i <= 3; ++i) {
      e.web(n::AltaNueva, alta(600 + i, QStringLiteral("v%1").arg(i)));
      e.web(n::Incidencias, incidencia(i));
    }
    // A second clerk, who also adds to the web office.
    DialogosGuion dialogos2;
    Contexto segundo(dialogos2);
    segundo.ConexionEmpresa = std::make_unique<Conexion>(e.empresa().parametros());
    segundo.ConexionWeb = std::make_unique<Conexion>(e.web().parametros());
    segundo.empresa().abrir();
    segundo.web().abrir();
    segundo.CodigoEmpresaActual = e.ctx.CodigoEmpresaActual;
    segundo.CodigoUsuarioActual = 2;
    auto recibir = [&] {
      ProgresoGrabado q;
      return MensajeFinalImportacion(EjecutarImportaciones(segundo, OpcionesImportacion::todas(), q));
    };

    bool perdida = false;
    // The second clerk's workstation takes the lock as a program of its own does (without this
    // workstation's mark): the server tells its session.
    const QString nombre = QStringLiteral("consolaweb.recibir_web.") + e.baseWeb;
    qint64 suyo = 0;
    ProgresoConAccion p;
    auto perder = [&] {
      if (perdida) return;
      perdida = true;
      // The run's web session ends, and its lock with it.
      prueba::terminarSesion(e.web(), fin);
      if (otro == OtraRecepcion) QCOMPARE(recibir(), QStringLiteral("Datos Traspasados"));
      if (otro == OtroLoTiene && segundo.web().valor(QStringLiteral("SELECT GET_LOCK(?, 0)"), {nombre}).toInt() == 1)
        suyo = segundo.web().valor(QStringLiteral("SELECT CONNECTION_ID()")).toLongLong();
      for (const int i : {4, 5}) {
        const QVariantMap f = incidencia(i);
        demo::insertar(segundo.web(), n::Incidencias, f.keys(), f.values());
      }
    };
    (leyendo ? p.alAvanzar : p.alEmpezar) = perder;
    const auto r = EjecutarImportaciones(e.ctx, OpcionesImportacion::todas(), p);
    QVERIFY(perdida);
    const QString final = MensajeFinalImportacion(r);
    // The registrations were under way: nothing of them was committed by this run.
    QVERIFY2(final.contains(QStringLiteral("Altas: interrumpida, no se ha traspasado nada")), qPrintable(final));
    if (otro == OtroLoTiene) {
      QVERIFY(suyo > 0);
      QVERIFY2(e.dialogos.mensajes().contains(
                   QStringLiteral("Se perdió la conexión con la base de datos «%1» del servidor «localhost», y con ella el cerrojo "
                                  "que reserva esta tarea a un solo puesto, y ahora lo tiene otro puesto (según el servidor, es "
                                  "su sesión %2, del usuario «%3» desde «localhost», los mismos con que entra este puesto): la "
                                  "tarea se detiene aquí. Vuelva a ejecutarla cuando el otro puesto termine.")
                       .arg(e.baseWeb, QString::number(suyo), e.web().parametros().usuario)),
               qPrintable(e.dialogos.mensajes().join(QLatin1Char('\n'))));
      QVERIFY2(final.contains(QStringLiteral("El resto de la recepción: interrumpida")), qPrintable(final));
      // Nothing more was taken.
      QCOMPARE(e.cuenta(e.empresa(), n::WEBIAltaNueva) + e.cuenta(e.empresa(), n::WEBIIncidencias), 0);
      QCOMPARE(e.cuenta(e.web(), n::AltaNueva) + e.cuenta(e.web(), n::Incidencias), 8);
      QCOMPARE(segundo.web().valor(QStringLiteral("SELECT RELEASE_LOCK(?)"), {nombre}).toInt(), 1);
    } else {
      // The lock taken again, the run went on with the next imports.
      QCOMPARE(e.cuenta(e.empresa(), n::WEBIAltaNueva), otro == OtraRecepcion ? 3 : 0);
      QCOMPARE(e.cuenta(e.empresa(), n::WEBIIncidencias), 5);
      QCOMPARE(e.cuenta(e.web(), n::Incidencias), 0);
    }
    // Another run brings the rest: every row once.
    QCOMPARE(recibir(), QStringLiteral("Datos Traspasados"));
    QCOMPARE(e.cuenta(e.empresa(), n::WEBIAltaNueva), 3);
    QCOMPARE(e.cuenta(e.empresa(), n::WEBIIncidencias), 5);
    QCOMPARE(e.cuenta(e.web(), n::AltaNueva) + e.cuenta(e.web(), n::Incidencias), 0);
  }
};

PRUEBA_MAIN(PruebaCerrojoPerdido)
#include "prueba_cerrojo_perdido.moc"
