// "Recibir Web" against a web office that stops answering, through a real relay process between
// the program and the test server: the run answers within the connection's answer time and a
// second or two, stops at the first time-out with a Spanish message, never goes on without its
// lock, and a later run brings every row once. A commit whose answer was lost or came too late has
// an unknown outcome, and the run says so in its message and in its closing line alike.
#include "common/db/nombres_tablas.h"
#include "entorno_importacion.h"
#include "import/importaciones.h"

#include <QElapsedTimer>
#include <QTest>

namespace n = nombres;

namespace {
QVariantMap alta(int web) {
  return {{QStringLiteral("CodigoCliente"), web},
          {QStringLiteral("Usuario"), QStringLiteral("v%1").arg(web)},
          {QStringLiteral("Dni"), QStringLiteral("12345678Z")},
          {QStringLiteral("TitularNombre"), QStringLiteral("MARÍA PÉREZ")},
          {QStringLiteral("PotenciaContratada"), 4.6},
          {QStringLiteral("FechaRegistro"), fecha(2024, 6, 1)},
          {QStringLiteral("HoraRegistro"), hora(9, web % 60)}};
}

QVariantMap incidencia(int cliente) {
  return {{QStringLiteral("NumeroCliente"), cliente},
          {QStringLiteral("Descripcion"), QStringLiteral("Sin luz")},
          {QStringLiteral("FechaRegistro"), fecha(2024, 6, 1)},
          {QStringLiteral("HoraRegistro"), hora(10, cliente % 60)}};
}

// The answer time the tests give the connection through the relay.
constexpr int segundos = 3;

// `c` goes through the relay from now on, waiting `segundos` for each answer; the returned
// connection reaches the same database straight.
std::unique_ptr<Conexion> porIntermediario(prueba::Intermediario& intermediario, std::unique_ptr<Conexion>& c) {
  auto directa = std::make_unique<Conexion>(c->parametros());
  directa->abrir();
  ParametrosConexion p = intermediario.por(c->parametros());
  p.segundosRespuesta = segundos;
  c = std::make_unique<Conexion>(p);
  c->abrir();
  return directa;
}

QString recibir(EntornoImportacion& e, const OpcionesImportacion& o = OpcionesImportacion::todas()) {
  ProgresoGrabado p;
  return MensajeFinalImportacion(EjecutarImportaciones(e.ctx, o, p));
}
}  // namespace

class PruebaRecepcionSinRespuesta : public QObject {
  Q_OBJECT
 private slots:
  // The web server hangs before the run asks for its lock, or once the run reads its first inbox;
  // the imports run one after another (company on SQLite) or side by side (company on MariaDB).
  void servidorColgado_data() {
    QTest::addColumn<QString>("colgarEn");
    QTest::addColumn<bool>("empresaEnMariaDB");
    QTest::newRow("antes del cerrojo") << QString() << false;
    QTest::newRow("al leer, en línea") << QStringLiteral("FROM `AltaNueva`") << false;
    QTest::newRow("al leer, a la vez") << QStringLiteral("FROM `AltaNueva`") << true;
  }
  void servidorColgado() {
    REQUIERE_MARIADB();
    QFETCH(QString, colgarEn);
    QFETCH(bool, empresaEnMariaDB);
    EntornoImportacion e(QStringLiteral("colgado"), true, empresaEnMariaDB);
    for (int i = 1; i <= 3; ++i) e.web(n::AltaNueva, alta(600 + i));
    for (int i = 1; i <= 2; ++i) e.web(n::Incidencias, incidencia(i));
    prueba::Intermediario intermediario;
    QVERIFY(intermediario.listo());
    const std::unique_ptr<Conexion> directa = porIntermediario(intermediario, e.ctx.ConexionWeb);
    intermediario.colgar(colgarEn);
    ProgresoGrabado p;
    QElapsedTimer reloj;
    reloj.start();
    const std::vector<ResultadoImportacion> r = EjecutarImportaciones(e.ctx, OpcionesImportacion::todas(), p);
    const qint64 ms = reloj.elapsed();
    // The setting and a second or two (a loaded machine given a little more).
    QVERIFY2(ms < (segundos + 3) * 1000, qPrintable(QString::number(ms)));
    const QStringList mensajes = e.dialogos.mensajes();
    QVERIFY2(mensajes.contains(QStringLiteral("Fallo en la conexión web. Inténtelo de nuevo")), qPrintable(mensajes.join('\n')));
    const QString final = MensajeFinalImportacion(r);
    if (colgarEn.isEmpty()) {
      // Without its lock the run reads nothing.
      QCOMPARE(final, QStringLiteral("Importación terminada con errores:\nRecibir Web: interrumpida, no se ha traspasado nada; "
                                     "sus datos siguen en la Web"));
      QCOMPARE(p.fases, QStringList());
    } else {
      QVERIFY2(final.contains(QStringLiteral("Altas: interrumpida, no se ha traspasado nada; sus datos siguen en la Web")),
               qPrintable(final));
      // In line, nothing after the import that met the time-out began.
      if (!empresaEnMariaDB) {
        QVERIFY2(final.endsWith(QStringLiteral("\nEl resto de la recepción: interrumpida, no se ha traspasado nada; sus datos "
                                               "siguen en la Web")),
                 qPrintable(final));
        for (const QString& f : std::as_const(p.fases)) QCOMPARE(f, QStringLiteral("Actualizando Altas"));
      }
    }
    QCOMPARE(e.cuenta(e.empresa(), n::WEBIAltaNueva), 0);
    QCOMPARE(e.cuenta(*directa, n::AltaNueva), 3);
    // The run's lock went with the sessions it gave up.
    const QString cerrojo = QStringLiteral("consolaweb.recibir_web.") + e.baseWeb;
    QTRY_VERIFY_WITH_TIMEOUT(directa->valor(QStringLiteral("SELECT IS_FREE_LOCK(?)"), {cerrojo}).toInt() == 1, 10000);
    // The server answers again: the next run brings every row once.
    e.ctx.ConexionWeb = std::make_unique<Conexion>(directa->parametros());
    e.web().abrir();
    e.dialogos.limpiar();
    QCOMPARE(recibir(e), QStringLiteral("Datos Traspasados"));
    QCOMPARE(e.cuenta(e.empresa(), n::WEBIAltaNueva), 3);
    QCOMPARE(e.cuenta(e.empresa(), n::WEBIIncidencias), 2);
    QCOMPARE(e.cuenta(e.web(), n::AltaNueva) + e.cuenta(e.web(), n::Incidencias), 0);
  }

  // The commit of the company's copy, or of the web delete after it, is taken by the server and
  // its answer is lost (cortar) or held past the answer time (retener): the clerk is told the outcome
  // is unknown and must be checked, in the message and in the run's closing line alike, and the
  // import is not reported as having copied nothing, or as having failed its delete.
  void confirmacionSinRespuesta_data() {
    QTest::addColumn<QString>("base");
    QTest::addColumn<bool>("retener");
    for (const char* b : {"empresa", "web"}) {
      QTest::addRow("%s, cortada", b) << QString::fromLatin1(b) << false;
      QTest::addRow("%s, retenida", b) << QString::fromLatin1(b) << true;
    }
  }
  void confirmacionSinRespuesta() {
    REQUIERE_MARIADB();
    QFETCH(QString, base);
    QFETCH(bool, retener);
    const bool empresa = base == QLatin1String("empresa");
    EntornoImportacion e(QStringLiteral("confirmar"), true, empresa);
    for (int i = 1; i <= 2; ++i) e.web(n::Incidencias, incidencia(i));
    prueba::Intermediario intermediario;
    QVERIFY(intermediario.listo());
    const std::unique_ptr<Conexion> directa =
        porIntermediario(intermediario, empresa ? e.ctx.ConexionEmpresa : e.ctx.ConexionWeb);
    if (retener) intermediario.retener(QStringLiteral("^COMMIT"));
    else intermediario.cortar(QStringLiteral("^COMMIT"));
    OpcionesImportacion o;
    o.incidencias = true;
    const QString final = recibir(e, o);
    QCOMPARE((retener ? intermediario.retenidas() : intermediario.cortadas()).size(), 1);
    // The server did it.
    Conexion& empresaDirecta = empresa ? *directa : e.empresa();
    Conexion& webDirecta = empresa ? e.web() : *directa;
    QCOMPARE(e.cuenta(empresaDirecta, n::WEBIIncidencias), 2);
    QCOMPARE(e.cuenta(webDirecta, n::Incidencias), empresa ? 2 : 0);
    const QStringList mensajes = e.dialogos.mensajes();
    QCOMPARE(mensajes.size(), 1);
    const QString bd = QStringLiteral("la base de datos «%1» del servidor «localhost»").arg(empresa ? e.baseEmpresa : e.baseWeb);
    const QString inicio = retener ? QStringLiteral("La base de datos «%1» del servidor «localhost» no ha respondido en %2 segundos "
                                                    "mientras se escribía (al confirmar la transacción)")
                                         .arg(empresa ? e.baseEmpresa : e.baseWeb)
                                         .arg(segundos)
                                   : QStringLiteral("Se ha perdido la conexión con %1 mientras se escribía (al confirmar la "
                                                    "transacción)")
                                         .arg(bd);
    QVERIFY2(mensajes.first().contains(inicio) &&
                 mensajes.first().contains(QStringLiteral("no se sabe si la escritura llegó a hacerse. Compruebe el resultado "
                                                          "antes de repetirla.")),
             qPrintable(mensajes.first()));
    const QString linea = empresa ? QStringLiteral("Avisos de Incidencias: 2 traspasados, 0 rechazados; no se sabe si han llegado a "
                                                   "la empresa: compruébelo antes de repetir la recepción; todas sus filas siguen "
                                                   "en la Web")
                                  : QStringLiteral("Avisos de Incidencias: 2 traspasados, 0 rechazados que siguen en la Web; "
                                                   "no se sabe si se han borrado de la Web: compruébelo antes de repetir la recepción");
    QCOMPARE(final, QStringLiteral("Importación terminada con errores:\n") + linea);
  }
};

QTEST_MAIN(PruebaRecepcionSinRespuesta)
#include "prueba_recepcion_sin_respuesta.moc"
