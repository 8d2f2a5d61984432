// "Recibir Web" against a web office that stops answering, through a real relay process between
// the program and the test server: the run answers within the connection's answer time and a
// second or two, stops at the first time-out with a Spanish message, never goes on without its
// lock, and a later run brings every row once. A commit whose answer was lost or came too late has
// an unknown outcome, and the run says so in its message and in its closing line alike; what is
// known is said as known, and a company that does not answer is said to be the company. A run
// started at once after one that ended so is not told that another workstation is receiving. A
// server of both databases that stops costs the run one answer time, not one more for its lock. A
// run refused because the session an earlier run of this program left still holds the lock is told
// so, not that another workstation is receiving; one refused by a holder from another address is
// told it is another workstation's. A run whose statement is left unanswered across a restart of
// the server ends no other client's session.
#include "aplicacion_prueba.h"
#include "common/db/cerrojo_nombrado.h"
#include "common/db/nombres_tablas.h"
#include "entorno_importacion.h"
#include "import/importaciones.h"
#include "servidor_propio.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSysInfo>
#include <QTest>
#include <arpa/inet.h>
#include <atomic>
#include <netinet/in.h>
#include <optional>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>
#ifdef CONSOLAWEB_CON_MARIADB
#include <mysql.h>
#endif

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

// `c` goes through the relay from now on, waiting `respuesta` seconds for each answer; the returned
// connection reaches the same database straight.
std::unique_ptr<Conexion> porIntermediario(prueba::Intermediario& intermediario, std::unique_ptr<Conexion>& c,
                                           int respuesta = segundos) {
  auto directa = std::make_unique<Conexion>(c->parametros());
  directa->abrir();
  ParametrosConexion p = intermediario.por(c->parametros());
  p.segundosRespuesta = respuesta;
  c = std::make_unique<Conexion>(p);
  c->abrir();
  return directa;
}

QString recibir(EntornoImportacion& e, const OpcionesImportacion& o = OpcionesImportacion::todas()) {
  ProgresoGrabado p;
  return MensajeFinalImportacion(EnAccion([&] { return EjecutarImportaciones(e.ctx, o, p); }));
}

// How the first of two runs in a row ends (otraRecepcionEnseguida).
enum class Primera { EmpresaCallada, EmpresaCalladaEnSuServidor, WebCallada, SesionPerdida, OtroPrograma };

// Who holds the lock as "Recibir Web" asks for it (quienTieneLaRecepcion).
enum class Tenedor { ProgramaReiniciado, ServidorReiniciado, LiberadoAntes, OtroPuesto, OtraDireccion };

// A TCP port of 127.0.0.1 free now.
int puertoLibre() {
  const int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t largo = sizeof a;
  int puerto = 0;
  if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &largo) == 0)
    puerto = ntohs(a.sin_port);
  ::close(s);
  return puerto;
}

// A client of another machine: a session from the loopback address `origen` to the TCP port
// `puerto`, kept open while the object lives.
class ClienteDesde {
 public:
  ClienteDesde(const QString& origen, int puerto, const ParametrosConexion& p) {
#ifdef CONSOLAWEB_CON_MARIADB
    m_ = mysql_init(nullptr);
    const QByteArray desde = origen.toLatin1(), usuario = p.usuario.toUtf8(), clave = p.clave.toUtf8(), base = p.baseDatos.toUtf8();
    mysql_optionsv(m_, MYSQL_OPT_BIND, desde.constData());
    if (!mysql_real_connect(m_, "127.0.0.1", usuario.constData(), clave.constData(), base.constData(), unsigned(puerto), nullptr, 0))
      error_ = QString::fromUtf8(mysql_error(m_));
#else
    (void)origen, (void)puerto, (void)p;
    error_ = QStringLiteral("sin libmariadb");
#endif
  }
  ~ClienteDesde() {
#ifdef CONSOLAWEB_CON_MARIADB
    mysql_close(m_);
#endif
  }
  ClienteDesde(const ClienteDesde&) = delete;
  ClienteDesde& operator=(const ClienteDesde&) = delete;
  const QString& error() const { return error_; }
  // The first value of the first row `sql` gives, as text; empty on a failure (error()).
  QString valor(const QString& sql) {
#ifdef CONSOLAWEB_CON_MARIADB
    const QByteArray s = sql.toUtf8();
    QString v;
    if (mysql_real_query(m_, s.constData(), (unsigned long)s.size()) != 0) {
      error_ = QString::fromUtf8(mysql_error(m_));
      return v;
    }
    if (MYSQL_RES* r = mysql_store_result(m_)) {
      if (MYSQL_ROW f = mysql_fetch_row(r); f && f[0]) v = QString::fromUtf8(f[0]);
      mysql_free_result(r);
    }
    return v;
#else
    (void)sql;
    return {};
#endif
  }

 private:
#ifdef CONSOLAWEB_CON_MARIADB
  MYSQL* m_ = nullptr;
#endif
  QString error_;
};

// Seconds the server `c` reaches has been up.
qint64 activo(Conexion& c) {
  return c.valor(QStringLiteral("SELECT VARIABLE_VALUE FROM information_schema.GLOBAL_STATUS WHERE VARIABLE_NAME = 'UPTIME'"))
      .toLongLong();
}
}  // namespace

Q_DECLARE_METATYPE(Primera)
Q_DECLARE_METATYPE(Tenedor)

class PruebaRecepcionSinRespuesta : public QObject {
  Q_OBJECT
  std::unique_ptr<prueba::ServidorPropio> servidor_;
  int puerto_ = 0;

  // The server of the test's own, on its socket and on a TCP port of 127.0.0.1, which other
  // loopback addresses reach too; addresses shown as they are (no names looked up).
  bool arrancar() {
    if (!servidor_) {
      servidor_ = std::make_unique<prueba::ServidorPropio>();
      puerto_ = puertoLibre();
    }
    if (!servidor_->error().isEmpty()) return false;
    return servidor_->arrancar(puerto_, {QStringLiteral("--skip-name-resolve")});
  }

 private slots:
  void cleanupTestCase() { servidor_.reset(); }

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
    const std::vector<ResultadoImportacion> r = EnAccion([&] { return EjecutarImportaciones(e.ctx, OpcionesImportacion::todas(), p); });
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
    // What the company and the web hold, the unknown said unknown.
    const QString estado =
        empresa ? QStringLiteral("\nAvisos de Incidencias: no se sabe si las 2 filas traspasadas han llegado a la empresa: "
                                 "compruébelo antes de repetir la recepción; todas sus filas siguen en la Web.")
                : QStringLiteral("\nAvisos de Incidencias: 2 filas traspasadas a la empresa; no se sabe si se han borrado de la "
                                 "Web: compruébelo antes de repetir la recepción. Ninguna de las filas leídas sigue en la Web sin "
                                 "traspasar.");
    QVERIFY2(mensajes.first().endsWith(estado), qPrintable(mensajes.first()));
    const QString linea = empresa ? QStringLiteral("Avisos de Incidencias: 2 traspasados, 0 rechazados; no se sabe si han llegado a "
                                                   "la empresa: compruébelo antes de repetir la recepción; todas sus filas siguen "
                                                   "en la Web")
                                  : QStringLiteral("Avisos de Incidencias: 2 traspasados, 0 rechazados que siguen en la Web; "
                                                   "no se sabe si se han borrado de la Web: compruébelo antes de repetir la recepción");
    QCOMPARE(final, QStringLiteral("Importación terminada con errores:\n") + linea);
  }

  // The web delete drops its list of the rows copied before it commits: the drop's answer lost or
  // held leaves the delete undone (known, not unknown), so the rows copied are said to be still on
  // the web; a delete that committed has nothing after it that could fail. The next run copies
  // nothing twice and takes them off.
  void borradoSinRespuesta_data() {
    QTest::addColumn<bool>("retener");
    QTest::newRow("cortada") << false;
    QTest::newRow("retenida") << true;
  }
  void borradoSinRespuesta() {
    REQUIERE_MARIADB();
    QFETCH(bool, retener);
    EntornoImportacion e(QStringLiteral("soltar"));
    for (int i = 1; i <= 2; ++i) e.web(n::Incidencias, incidencia(i));
    prueba::Intermediario intermediario;
    QVERIFY(intermediario.listo());
    const std::unique_ptr<Conexion> directa = porIntermediario(intermediario, e.ctx.ConexionWeb);
    const QString patron = QStringLiteral("^DROP TEMPORARY TABLE cw_copiadas");
    if (retener) intermediario.retener(patron);
    else intermediario.cortar(patron);
    OpcionesImportacion o;
    o.incidencias = true;
    const QString final = recibir(e, o);
    QCOMPARE((retener ? intermediario.retenidas() : intermediario.cortadas()).size(), 1);
    QCOMPARE(e.cuenta(e.empresa(), n::WEBIIncidencias), 2);
    QCOMPARE(e.cuenta(*directa, n::Incidencias), 2);
    QCOMPARE(final, QStringLiteral("Importación terminada con errores:\nAvisos de Incidencias: 2 traspasados, 0 rechazados que "
                                   "siguen en la Web; los traspasados no se han podido borrar de la Web"));
    const QStringList mensajes = e.dialogos.mensajes();
    QCOMPARE(mensajes.size(), 1);
    if (retener) {
      // A web that does not answer: the run stops under the web time-out rule.
      QCOMPARE(mensajes.first(), QStringLiteral("Fallo en la conexión web. Inténtelo de nuevo"));
    } else {
      QVERIFY2(mensajes.first().startsWith(QStringLiteral("No se ha podido ")) &&
                   mensajes.first().endsWith(QStringLiteral("\nAvisos de Incidencias: 2 filas traspasadas a la empresa, que no se "
                                                            "han podido borrar de la Web: siguen también en ella. Ninguna de las "
                                                            "filas leídas sigue en la Web sin traspasar.")),
               qPrintable(mensajes.first()));
    }
    // Answered again: the rows come once and leave the web.
    e.ctx.ConexionWeb = std::make_unique<Conexion>(directa->parametros());
    e.web().abrir();
    e.dialogos.limpiar();
    QCOMPARE(recibir(e, o), QStringLiteral("Datos Traspasados"));
    QCOMPARE(e.cuenta(e.empresa(), n::WEBIIncidencias), 2);
    QCOMPARE(e.cuenta(e.web(), n::Incidencias), 0);
  }

  // The certificate and invoice-copy requests are three inboxes, each committed and taken off the
  // web by itself. The first one's company commit loses its answer (the server did it) or holds it
  // past the answer time: that kind is said unknown and still whole on the web; the others, copied
  // and deleted, are said so (cut), or not read and still on the web (held: a time-out stops there).
  void solicitudesPorClase_data() {
    QTest::addColumn<bool>("retener");
    QTest::newRow("cortada") << false;
    QTest::newRow("retenida") << true;
  }
  void solicitudesPorClase() {
    REQUIERE_MARIADB();
    QFETCH(bool, retener);
    EntornoImportacion e(QStringLiteral("clases"), true, true);
    const QString buzones[] = {n::SolicitudCertificadoConsumo, n::SolicitudCertificadoEconomico, n::SolicitudFacturas};
    const QString tablas[] = {n::WEBISolicitudCertificadoConsumo, n::WEBISolicitudCertificadoEconomico, n::WEBISolicitudFacturas};
    for (const QString& b : buzones)
      for (int c = 1; c <= 6; ++c)
        e.web(b, {{QStringLiteral("NumeroCliente"), c}, {QStringLiteral("FechaInicial"), fecha(2023, 1, 1)},
                  {QStringLiteral("FechaFinal"), fecha(2023, 12, 31)}, {QStringLiteral("FechaRegistro"), fecha(2024, 6, 1)},
                  {QStringLiteral("HoraRegistro"), hora(12, c)}});
    prueba::Intermediario intermediario;
    QVERIFY(intermediario.listo());
    const std::unique_ptr<Conexion> directa = porIntermediario(intermediario, e.ctx.ConexionEmpresa);
    if (retener) intermediario.retener(QStringLiteral("^COMMIT"));
    else intermediario.cortar(QStringLiteral("^COMMIT"));
    OpcionesImportacion o;
    o.solicitudes = true;
    const QString final = recibir(e, o);
    // The server committed the first kind; the others it holds only when they were read.
    for (int i = 0; i < 3; ++i) {
      QCOMPARE(e.cuenta(*directa, tablas[i]), i == 0 || !retener ? 6 : 0);
      QCOMPARE(e.cuenta(e.web(), buzones[i]), i == 0 || retener ? 6 : 0);
    }
    const QString consumo = QStringLiteral("Solicitudes de certificados de consumo: 6 traspasados, 0 rechazados; no se sabe si han "
                                           "llegado a la empresa: compruébelo antes de repetir la recepción; todas sus filas siguen "
                                           "en la Web");
    QCOMPARE(final, QStringLiteral("Importación terminada con errores:\n") + consumo +
                        (retener ? QStringLiteral("\nSolicitudes de certificados económicos: interrumpida, no se ha traspasado nada; "
                                                  "sus datos siguen en la Web\nSolicitudes de facturas: interrumpida, no se ha "
                                                  "traspasado nada; sus datos siguen en la Web")
                                 : QString()));
    const QStringList mensajes = e.dialogos.mensajes();
    QCOMPARE(mensajes.size(), 1);
    const QString estado =
        QStringLiteral("\nSolicitudes de certificados de consumo: no se sabe si las 6 filas traspasadas han llegado a la empresa: "
                       "compruébelo antes de repetir la recepción; todas sus filas siguen en la Web.\n") +
        (retener ? QStringLiteral("Solicitudes de certificados económicos: no se ha traspasado nada a la empresa; todas sus filas "
                                  "siguen en la Web.\nSolicitudes de facturas: no se ha traspasado nada a la empresa; todas sus "
                                  "filas siguen en la Web.")
                 : QStringLiteral("Solicitudes de certificados económicos: 6 filas traspasadas a la empresa y borradas de la Web. "
                                  "Ninguna de las filas leídas sigue en la Web sin traspasar.\nSolicitudes de facturas: 6 filas "
                                  "traspasadas a la empresa y borradas de la Web. Ninguna de las filas leídas sigue en la Web sin "
                                  "traspasar."));
    QVERIFY2(mensajes.first().contains(QStringLiteral("no se sabe si la escritura llegó a hacerse")) &&
                 mensajes.first().endsWith(estado),
             qPrintable(mensajes.first()));
  }

  // A run ends by a time-out (the company's, or the web's), or goes on after its web session was
  // lost half way, and a second run starts at once, while the server ends closed sessions late (as a
  // loaded one does: the relay keeps the server's end open a while). The lock is released as the
  // run ends when the web's server answered throughout (the company's time-out on a server of its
  // own); after a time-out on the web's server (the company's on the same server too) it goes with
  // its session. A session that held it and is going away is waited for, within the web's answer
  // time, and the lock taken once it is gone. Only a session that keeps it (another program's) gets
  // the message that another workstation is receiving, after that wait. On SQLite the lock is a
  // file, unlocked as the run ends, and the next run always finds it free.
  void otraRecepcionEnseguida_data() {
    QTest::addColumn<Primera>("primera");
    QTest::addColumn<bool>("webEnMariaDB");
    QTest::newRow("la empresa no responde") << Primera::EmpresaCallada << true;
    QTest::newRow("la empresa no responde, web en SQLite") << Primera::EmpresaCallada << false;
    QTest::newRow("la empresa no responde en el servidor de la web") << Primera::EmpresaCalladaEnSuServidor << true;
    QTest::newRow("la web no responde") << Primera::WebCallada << true;
    QTest::newRow("sesión de la web perdida leyendo") << Primera::SesionPerdida << true;
    QTest::newRow("otro programa tiene el cerrojo") << Primera::OtroPrograma << true;
  }
  void otraRecepcionEnseguida() {
    REQUIERE_MARIADB();
    QFETCH(Primera, primera);
    QFETCH(bool, webEnMariaDB);
    const bool empresaCallada = primera == Primera::EmpresaCallada || primera == Primera::EmpresaCalladaEnSuServidor;
    EntornoImportacion e(QStringLiteral("enseguida"), webEnMariaDB, empresaCallada);
    for (int i = 1; i <= 3; ++i) e.web(n::AltaNueva, alta(600 + i));
    for (int i = 1; i <= 2; ++i) e.web(n::Incidencias, incidencia(i));
    // The web's server, and another one for the company (reached another way, as the program sees it).
    prueba::Intermediario intermediario, otroServidor;
    QVERIFY(intermediario.listo() && otroServidor.listo());
    prueba::Intermediario& servidorEmpresa = primera == Primera::EmpresaCallada ? otroServidor : intermediario;
    // The web's answer time bounds the wait for its lock to ten seconds (the run's own limit).
    constexpr int respuestaWeb = 15;
    constexpr int esperaCerrojo = 10;
    std::unique_ptr<Conexion> webDirecta;
    if (webEnMariaDB) webDirecta = porIntermediario(intermediario, e.ctx.ConexionWeb, respuestaWeb);
    std::unique_ptr<Conexion> empresaDirecta;
    if (empresaCallada) empresaDirecta = porIntermediario(servidorEmpresa, e.ctx.ConexionEmpresa);
    const QString nombre = QStringLiteral("consolaweb.recibir_web.") + e.baseWeb;
    auto cerrojoUsado = [&] { return !webDirecta->valor(QStringLiteral("SELECT IS_USED_LOCK(?)"), {nombre}).isNull(); };
    // A released lock is free at once; one left to a session the server ends late is not, for longer
    // than the wait when only a release can free it in time.
    intermediario.demorarCierres(primera == Primera::EmpresaCallada ? 60 : 5);
    std::optional<Conexion> ajena;
    switch (primera) {
      case Primera::EmpresaCallada:
      case Primera::EmpresaCalladaEnSuServidor: servidorEmpresa.retener(QStringLiteral("^INSERT INTO `WEBIIncidencias`")); break;
      case Primera::WebCallada:
        // The server does not end the statement either: its session goes when its link does.
        intermediario.retener(QStringLiteral("FROM `AltaNueva`"));
        intermediario.tragar(QStringLiteral("^KILL"));
        break;
      case Primera::SesionPerdida: intermediario.cortar(QStringLiteral("FROM `AltaNueva`")); break;
      case Primera::OtroPrograma:
        // A program of another workstation: the lock alone, without this workstation's mark.
        ajena.emplace(e.web().parametros());
        ajena->abrir();
        QCOMPARE(ajena->valor(QStringLiteral("SELECT GET_LOCK(?, 0)"), {nombre}).toInt(), 1);
        break;
    }
    QElapsedTimer reloj;
    reloj.start();
    const QString final = recibir(e);
    const qint64 ms = reloj.elapsed();
    const QStringList mensajes = e.dialogos.mensajes();
    const QString otroPuesto = ajena ? QStringLiteral("Otro puesto está recibiendo los datos de la Web en este momento (según el "
                                                      "servidor web, es su sesión %1, del usuario «%2» desde «localhost», los "
                                                      "mismos con que entra este puesto). No se ha traspasado nada: inténtelo de "
                                                      "nuevo cuando termine.")
                                           .arg(ajena->valor(QStringLiteral("SELECT CONNECTION_ID()")).toString(),
                                                ajena->parametros().usuario)
                                     : QString();
    switch (primera) {
      case Primera::EmpresaCallada:
      case Primera::EmpresaCalladaEnSuServidor:
        QCOMPARE(servidorEmpresa.retenidas().size(), 1);
        QVERIFY2(mensajes.join(QLatin1Char('\n')).contains(QStringLiteral("Error en la base de datos de la empresa.")),
                 qPrintable(mensajes.join(QLatin1Char('\n'))));
        // Released by a session that answers; given up with one on the server that did not answer,
        // which the server has not ended yet.
        if (webEnMariaDB) QCOMPARE(cerrojoUsado(), primera == Primera::EmpresaCalladaEnSuServidor);
        break;
      case Primera::WebCallada:
        QCOMPARE(intermediario.tragadas().size(), 1);
        QVERIFY2(mensajes.contains(QStringLiteral("Fallo en la conexión web. Inténtelo de nuevo")),
                 qPrintable(mensajes.join(QLatin1Char('\n'))));
        // The session given up still holds it: the server has not ended it yet.
        QVERIFY(cerrojoUsado());
        break;
      case Primera::SesionPerdida:
        // Taken again once the lost session was gone: the run went on with the next imports.
        QCOMPARE(intermediario.cortadas().size(), 1);
        QVERIFY2(final.contains(QStringLiteral("Altas: interrumpida, no se ha traspasado nada")), qPrintable(final));
        QVERIFY2(!final.contains(QStringLiteral("El resto de la recepción")), qPrintable(final));
        QCOMPARE(e.cuenta(e.empresa(), n::WEBIIncidencias), 2);
        break;
      case Primera::OtroPrograma:
        QCOMPARE(final, otroPuesto);
        QVERIFY(mensajes.isEmpty());
        QVERIFY2(ms >= esperaCerrojo * 1000 - 500, qPrintable(QString::number(ms)));
        QCOMPARE(ajena->valor(QStringLiteral("SELECT RELEASE_LOCK(?)"), {nombre}).toInt(), 1);
        ajena.reset();
        break;
    }
    for (const QString& m : mensajes) QVERIFY2(!m.contains(QStringLiteral("ahora lo tiene otro puesto")), qPrintable(m));
    // The next run, at once: every row comes once.
    e.dialogos.limpiar();
    QCOMPARE(recibir(e), QStringLiteral("Datos Traspasados"));
    QCOMPARE(e.dialogos.mensajes(), QStringList());
    QCOMPARE(e.cuenta(e.empresa(), n::WEBIAltaNueva), 3);
    QCOMPARE(e.cuenta(e.empresa(), n::WEBIIncidencias), 2);
    QCOMPARE(e.cuenta(e.web(), n::AltaNueva) + e.cuenta(e.web(), n::Incidencias), 0);
  }

  // The same, with the web's answer time short (the wait for the lock is then a second) and the
  // server ending closed sessions later than that: the session the first run left still holds the
  // lock as the next run asks for it. That run is refused, and told the truth: the earlier run's
  // session, which the server has not ended yet (not another workstation), nothing transferred. A
  // run that lost its session half way and finds it still holding the lock says the same as it
  // stops. Once the server has ended it, the next run brings every row once.
  void sesionDejadaConElCerrojo_data() {
    QTest::addColumn<Primera>("primera");
    QTest::newRow("la empresa no responde en el servidor de la web") << Primera::EmpresaCalladaEnSuServidor;
    QTest::newRow("la web no responde") << Primera::WebCallada;
    QTest::newRow("sesión de la web perdida leyendo") << Primera::SesionPerdida;
  }
  void sesionDejadaConElCerrojo() {
    REQUIERE_MARIADB();
    QFETCH(Primera, primera);
    const bool empresaCallada = primera == Primera::EmpresaCalladaEnSuServidor;
    EntornoImportacion e(QStringLiteral("dejada"), true, empresaCallada);
    for (int i = 1; i <= 3; ++i) e.web(n::AltaNueva, alta(600 + i));
    for (int i = 1; i <= 2; ++i) e.web(n::Incidencias, incidencia(i));
    prueba::Intermediario intermediario;
    QVERIFY(intermediario.listo());
    const std::unique_ptr<Conexion> webDirecta = porIntermediario(intermediario, e.ctx.ConexionWeb);
    std::unique_ptr<Conexion> empresaDirecta;
    if (empresaCallada) empresaDirecta = porIntermediario(intermediario, e.ctx.ConexionEmpresa);
    intermediario.demorarCierres(5);
    switch (primera) {
      case Primera::EmpresaCalladaEnSuServidor: intermediario.retener(QStringLiteral("^INSERT INTO `WEBIIncidencias`")); break;
      case Primera::WebCallada:
        intermediario.retener(QStringLiteral("FROM `AltaNueva`"));
        intermediario.tragar(QStringLiteral("^KILL"));
        break;
      case Primera::SesionPerdida: intermediario.cortar(QStringLiteral("FROM `AltaNueva`")); break;
      default: QFAIL("sin caso"); break;
    }
    recibir(e);
    const QString primerTodo = e.dialogos.mensajes().join(QLatin1Char('\n'));
    if (primera == Primera::SesionPerdida)
      QVERIFY2(primerTodo.contains(QStringLiteral("lo sigue teniendo la sesión perdida, que el servidor todavía no ha cerrado "
                                                  "(no hay otro puesto en esta tarea)")),
               qPrintable(primerTodo));
    QVERIFY2(!primerTodo.contains(QStringLiteral("otro puesto")) || primerTodo.contains(QStringLiteral("no hay otro puesto")),
             qPrintable(primerTodo));
    // At once: refused, with the true reason.
    e.dialogos.limpiar();
    QCOMPARE(recibir(e), QStringLiteral("La recepción anterior de este puesto perdió su sesión con el servidor web (o la dejó "
                                        "sin respuesta), y el servidor todavía no la ha cerrado: hasta que lo haga, esa sesión "
                                        "sigue reservando la recepción. No se ha traspasado nada: inténtelo de nuevo dentro de "
                                        "unos momentos."));
    // Once the server has ended it, every row comes once.
    const QString nombre = QStringLiteral("consolaweb.recibir_web.") + e.baseWeb;
    QTRY_VERIFY_WITH_TIMEOUT(webDirecta->valor(QStringLiteral("SELECT IS_FREE_LOCK(?)"), {nombre}).toInt() == 1, 15000);
    e.dialogos.limpiar();
    QCOMPARE(recibir(e), QStringLiteral("Datos Traspasados"));
    QCOMPARE(e.cuenta(e.empresa(), n::WEBIAltaNueva), 3);
    QCOMPARE(e.cuenta(e.empresa(), n::WEBIIncidencias), 2);
    QCOMPARE(e.cuenta(e.web(), n::AltaNueva) + e.cuenta(e.web(), n::Incidencias), 0);
  }

  // The refusal says who holds the lock, as the server tells it and as this workstation knows it,
  // on a server of the test's own (restarted in one case), the web's answer time short (the wait
  // for the lock a second):
  // - a run of this workstation timed out and left its session, which the server ends late; the
  //   program is closed and started again (connections of their own, which never saw that session)
  //   and asks at once: refused, told it is this workstation's earlier reception, not another's;
  // - this program left a session, the server restarts, and another workstation's session gets the
  //   same id and the lock: told it is another workstation, with the account the server shows;
  // - the holder lets the lock go after the wait gave up and before the question who holds it: the
  //   lock is asked for once more and the run goes on;
  // - another workstation holds it: told so, with its account and this workstation's;
  // - a machine made from the same image (the same host name and system user, so the same mark)
  //   holds it and its mark, from another address (TCP from 127.0.0.2; this workstation on the
  //   socket): told it is another workstation, with both addresses as the server shows them, not
  //   this workstation's earlier reception.
  // Nothing is transferred while refused; once the lock is free the next run brings every row once.
  void quienTieneLaRecepcion_data() {
    QTest::addColumn<Tenedor>("tenedor");
    QTest::newRow("la recepción anterior de este puesto, con el programa reiniciado") << Tenedor::ProgramaReiniciado;
    QTest::newRow("otro puesto tras reiniciarse el servidor, con el número de la sesión dejada") << Tenedor::ServidorReiniciado;
    QTest::newRow("liberado antes de la pregunta") << Tenedor::LiberadoAntes;
    QTest::newRow("otro puesto") << Tenedor::OtroPuesto;
    QTest::newRow("otra máquina con el mismo nombre y usuario, desde otra dirección") << Tenedor::OtraDireccion;
  }
  void quienTieneLaRecepcion() {
    REQUIERE_MARIADB();
    QFETCH(Tenedor, tenedor);
    if (!servidor_ || servidor_->pid() == 0) QVERIFY2(arrancar(), qPrintable(servidor_->error()));
    EntornoImportacion e(QStringLiteral("tenedor"), servidor_->porSocket(QString()));
    for (int i = 1; i <= 3; ++i) e.web(n::AltaNueva, alta(600 + i));
    for (int i = 1; i <= 2; ++i) e.web(n::Incidencias, incidencia(i));
    prueba::conEsperaMaxima(e.ctx.ConexionWeb, segundos);
    const QString nombre = QStringLiteral("consolaweb.recibir_web.") + e.baseWeb;
    const QString sesion = QStringLiteral("SELECT CONNECTION_ID()");
    // Another workstation: an account of its own.
    std::optional<prueba::CuentaPropia> cuenta;
    auto otroPuesto = [&](qint64 id) {
      return QStringLiteral("Otro puesto está recibiendo los datos de la Web en este momento (según el servidor web, es su "
                            "sesión %1, del usuario «%2» desde «localhost»; este puesto entra como «%3» desde «localhost»). No "
                            "se ha traspasado nada: inténtelo de nuevo cuando termine.")
          .arg(QString::number(id), cuenta->parametros().usuario, e.web().parametros().usuario);
    };
    std::optional<Conexion> ajena;
    std::optional<prueba::Intermediario> intermediario;
    std::optional<ClienteDesde> clon;  // OtraDireccion: the other machine's client, holding the lock while it lives
    QString esperado;
    bool liberado = false;
    switch (tenedor) {
      case Tenedor::ProgramaReiniciado: {
        intermediario.emplace(servidor_->socket());
        QVERIFY(intermediario->listo());
        std::unique_ptr<Conexion> directa = porIntermediario(*intermediario, e.ctx.ConexionWeb);
        intermediario->demorarCierres(8);
        intermediario->retener(QStringLiteral("FROM `AltaNueva`"));
        intermediario->tragar(QStringLiteral("^KILL"));
        recibir(e);
        QVERIFY2(e.dialogos.mensajes().contains(QStringLiteral("Fallo en la conexión web. Inténtelo de nuevo")),
                 qPrintable(e.dialogos.mensajes().join('\n')));
        QVERIFY(!directa->valor(QStringLiteral("SELECT IS_USED_LOCK(?)"), {nombre}).isNull());
        // Started again: its connections are new, and know nothing of the session left.
        e.ctx.ConexionWeb = std::move(directa);
        prueba::conEsperaMaxima(e.ctx.ConexionWeb, segundos);
        esperado = QStringLiteral("La recepción anterior de este puesto perdió su sesión con el servidor web (o la dejó sin "
                                  "respuesta), y el servidor todavía no la ha cerrado: hasta que lo haga, esa sesión sigue "
                                  "reservando la recepción. No se ha traspasado nada: inténtelo de nuevo dentro de unos momentos.");
        break;
      }
      case Tenedor::ServidorReiniciado: {
        // The session this program leaves gets an id past those a restarted server gives first.
        for (int i = 0; i < 30; ++i) Conexion(e.web().parametros()).abrir();
        qint64 dejada = 0;
        {
          CerrojoNombrado suyo(e.web(), QStringLiteral("recibir_web"));
          QVERIFY(suyo.tomado());
          dejada = e.web().valor(sesion).toLongLong();
          suyo.abandonar();
        }
        // A server's start is known to the second: a restart within a second of the start it
        // replaces (this row may be the first to start the server) could not be told from it.
        QTest::qWait(2500);
        servidor_->parar();
        QVERIFY2(arrancar(), qPrintable(servidor_->error()));
        cuenta.emplace(servidor_->porSocket(e.baseWeb), QStringLiteral("ALL PRIVILEGES"), 0);
        // Another workstation's session draws that id.
        for (int i = 0; i < 200 && !ajena; ++i) {
          ajena.emplace(cuenta->parametros());
          ajena->abrir();
          const qint64 id = ajena->valor(sesion).toLongLong();
          if (id != dejada) ajena.reset();
          QVERIFY2(id <= dejada, qPrintable(QStringLiteral("%1 > %2").arg(id).arg(dejada)));
        }
        QVERIFY(ajena);
        QCOMPARE(ajena->valor(QStringLiteral("SELECT GET_LOCK(?, 0)"), {nombre}).toInt(), 1);
        esperado = otroPuesto(dejada);
        break;
      }
      case Tenedor::OtraDireccion: {
        // The mark as this workstation names it, which the clone's program names alike.
        const QString usuario = QString::fromLocal8Bit(getpwuid(geteuid())->pw_name);
        const QString marca =
            QStringLiteral("consolaweb.puesto.") +
            QString::fromLatin1(QCryptographicHash::hash((nombre + QLatin1Char('\n') + QSysInfo::machineHostName() + QLatin1Char('\n') + usuario).toUtf8(),
                                                         QCryptographicHash::Md5)
                                    .toHex());
        {
          CerrojoNombrado propio(e.web(), QStringLiteral("recibir_web"));
          QVERIFY(propio.tomado());
          QCOMPARE(e.web().valor(QStringLiteral("SELECT IS_USED_LOCK(?) = CONNECTION_ID()"), {marca}).toInt(), 1);
        }
        e.web().ejecutar(QStringLiteral("CREATE USER IF NOT EXISTS 'consolaweb'@'127.0.0.2' IDENTIFIED BY 'consolaweb'"));
        e.web().ejecutar(QStringLiteral("GRANT ALL PRIVILEGES ON *.* TO 'consolaweb'@'127.0.0.2'"));
        clon.emplace(QStringLiteral("127.0.0.2"), puerto_, servidor_->porSocket(e.baseWeb));
        QVERIFY2(clon->error().isEmpty(), qPrintable(clon->error()));
        const QString tomado = clon->valor(QStringLiteral("SELECT CONCAT(GET_LOCK('%1', 0), GET_LOCK('%2', 0))").arg(nombre, marca));
        QVERIFY2(tomado == QStringLiteral("11"), qPrintable(tomado + clon->error()));
        const qint64 id = clon->valor(QStringLiteral("SELECT CONNECTION_ID()")).toLongLong();
        QString equipo;
        {
          Consulta c = e.web().consulta(QStringLiteral("SELECT HOST FROM information_schema.PROCESSLIST WHERE ID = ?"), {id});
          QVERIFY(c.siguiente());
          equipo = c.valor(0).toString().section(QLatin1Char(':'), 0, 0);
        }
        QCOMPARE(equipo, QStringLiteral("127.0.0.2"));
        esperado = QStringLiteral("Otro puesto está recibiendo los datos de la Web en este momento (según el servidor web, es su "
                                  "sesión %1, del usuario «consolaweb» desde «127.0.0.2»; este puesto entra como «consolaweb» "
                                  "desde «localhost»). No se ha traspasado nada: inténtelo de nuevo cuando termine.")
                       .arg(id);
        break;
      }
      case Tenedor::LiberadoAntes:
      case Tenedor::OtroPuesto:
        cuenta.emplace(servidor_->porSocket(e.baseWeb), QStringLiteral("ALL PRIVILEGES"), 0);
        ajena.emplace(cuenta->parametros());
        ajena->abrir();
        QCOMPARE(ajena->valor(QStringLiteral("SELECT GET_LOCK(?, 0)"), {nombre}).toInt(), 1);
        if (tenedor == Tenedor::OtroPuesto) {
          esperado = otroPuesto(ajena->valor(sesion).toLongLong());
        } else {
          // Let go as the program, its wait given up, asks who holds it.
          e.web().observarSentencias([&](const QString& sql) {
            if (liberado || !sql.contains(QStringLiteral("IS_USED_LOCK"))) return;
            liberado = true;
            QCOMPARE(ajena->valor(QStringLiteral("SELECT RELEASE_LOCK(?)"), {nombre}).toInt(), 1);
          });
          esperado = QStringLiteral("Datos Traspasados");
        }
        break;
    }
    e.dialogos.limpiar();
    QCOMPARE(recibir(e), esperado);
    e.web().observarSentencias({});
    QCOMPARE(liberado, tenedor == Tenedor::LiberadoAntes);
    QCOMPARE(e.dialogos.mensajes(), QStringList());
    if (tenedor != Tenedor::LiberadoAntes) {
      // Nothing transferred.
      QCOMPARE(e.cuenta(e.empresa(), n::WEBIAltaNueva) + e.cuenta(e.empresa(), n::WEBIIncidencias), 0);
      QCOMPARE(e.cuenta(e.web(), n::AltaNueva) + e.cuenta(e.web(), n::Incidencias), 5);
      if (ajena) QCOMPARE(ajena->valor(QStringLiteral("SELECT RELEASE_LOCK(?)"), {nombre}).toInt(), 1);
      clon.reset();  // the client ends, and its session with the locks
      QTRY_VERIFY_WITH_TIMEOUT(e.web().valor(QStringLiteral("SELECT IS_FREE_LOCK(?)"), {nombre}).toInt() == 1, 15000);
      QCOMPARE(recibir(e), QStringLiteral("Datos Traspasados"));
    }
    QCOMPARE(e.dialogos.mensajes(), QStringList());
    QCOMPARE(e.cuenta(e.empresa(), n::WEBIAltaNueva), 3);
    QCOMPARE(e.cuenta(e.empresa(), n::WEBIIncidencias), 2);
    QCOMPARE(e.cuenta(e.web(), n::AltaNueva) + e.cuenta(e.web(), n::Incidencias), 0);
  }

  // The web's link goes silent as the run reads its first inbox (the run waits its answer time),
  // and meanwhile the server restarts and other clients' sessions take every id the run's sessions
  // had (their numbers pushed past those a restarted server gives first). After its time-out the
  // run ends the statement on the server only on the server's same start: on the restarted one it
  // sends no KILL, and every other client's session still answers, itself, after the run's closing
  // text; the next run brings every row once. Without the restart the session the run left is its
  // own, and is ended (the server up long enough that its start is sure).
  void reinicioSinRespuesta_data() {
    QTest::addColumn<bool>("reinicio");
    QTest::newRow("el servidor se reinicia") << true;
    QTest::newRow("el mismo servidor") << false;
  }
  void reinicioSinRespuesta() {
    REQUIERE_MARIADB();
    QFETCH(bool, reinicio);
    if (!servidor_ || servidor_->pid() == 0) QVERIFY2(arrancar(), qPrintable(servidor_->error()));
    EntornoImportacion e(QStringLiteral("reinicio"), servidor_->porSocket(QString()));
    for (int i = 1; i <= 3; ++i) e.web(n::AltaNueva, alta(600 + i));
    for (int i = 1; i <= 2; ++i) e.web(n::Incidencias, incidencia(i));
    const QString sesion = QStringLiteral("SELECT CONNECTION_ID()");
    for (int i = 0; i < 30; ++i) Conexion(e.web().parametros()).abrir();
    // A server's start is sure only once it has been up a few seconds.
    QTRY_VERIFY_WITH_TIMEOUT(activo(e.web()) >= segundosSeguros, 15000);
    prueba::Intermediario intermediario(servidor_->socket());
    QVERIFY(intermediario.listo());
    std::unique_ptr<Conexion> directa = porIntermediario(intermediario, e.ctx.ConexionWeb);
    QList<qint64> delPrograma;  // the ids of the run's sessions on the server
    std::vector<std::pair<std::unique_ptr<Conexion>, qint64>> otros;  // other clients and their ids
    bool hecho = false;
    e.web().observarSentencias([&](const QString& sql) {
      if (hecho || !sql.contains(QStringLiteral("FROM `AltaNueva`"))) return;
      hecho = true;
      const qint64 propia = directa->valor(sesion).toLongLong();
      {
        Consulta c = directa->consulta(QStringLiteral("SELECT ID FROM information_schema.PROCESSLIST WHERE USER = 'consolaweb' "
                                                      "AND ID <> ?"),
                                       {propia});
        while (c.siguiente()) delPrograma << c.valor(0).toLongLong();
      }
      intermediario.aislar();
      if (!reinicio) return;
      servidor_->parar();
      QVERIFY2(arrancar(), qPrintable(servidor_->error()));
      const qint64 ultima = *std::max_element(delPrograma.cbegin(), delPrograma.cend());
      for (int i = 0; i < 400 && (otros.empty() || otros.back().second < ultima); ++i) {
        auto c = std::make_unique<Conexion>(directa->parametros());
        c->abrir();
        const qint64 id = c->valor(sesion).toLongLong();
        otros.emplace_back(std::move(c), id);
      }
    });
    const QString final = recibir(e);
    e.web().observarSentencias({});
    QVERIFY(hecho);
    QVERIFY(!delPrograma.isEmpty());
    const QStringList mensajes = e.dialogos.mensajes();
    QVERIFY2(mensajes.contains(QStringLiteral("Fallo en la conexión web. Inténtelo de nuevo")), qPrintable(mensajes.join('\n')));
    QVERIFY2(final.contains(QStringLiteral("Altas: interrumpida, no se ha traspasado nada; sus datos siguen en la Web")),
             qPrintable(final));
    const QStringList kills = intermediario.sentencias().filter(QRegularExpression(QStringLiteral("^KILL")));
    if (reinicio) {
      QVERIFY2(kills.isEmpty(), qPrintable(kills.join('\n')));
      // Every id the run had is another client's now, and each of those sessions is as it was.
      for (const qint64 id : std::as_const(delPrograma))
        QVERIFY2(std::any_of(otros.cbegin(), otros.cend(), [&](const auto& o) { return o.second == id; }),
                 qPrintable(QString::number(id)));
      for (const auto& [c, id] : otros) QCOMPARE(c->valor(sesion).toLongLong(), id);
    } else {
      // The run's own session ends: from a side session while the process list still shows it as
      // the run's, else by the server, which saw its link closed. Nothing else is ended.
      const qint64 leida = e.web().valor(sesion).toLongLong();  // a new session
      QVERIFY(!delPrograma.contains(leida));
      QVERIFY2(kills.size() <= 1, qPrintable(kills.join('\n')));
      for (const QString& k : kills) QVERIFY2(delPrograma.contains(k.section(QLatin1Char(' '), 2).toLongLong()), qPrintable(k));
      QStringList ids;
      for (const qint64 id : std::as_const(delPrograma)) ids << QString::number(id);
      QTRY_COMPARE_WITH_TIMEOUT(
          e.web().valor(QStringLiteral("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID IN (%1)").arg(ids.join(','))).toInt(),
          0, 15000);
    }
    // The next run, on the web straight, brings every row once.
    e.ctx.ConexionWeb = std::make_unique<Conexion>(directa->parametros());
    e.web().abrir();
    e.dialogos.limpiar();
    const QString cerrojo = QStringLiteral("consolaweb.recibir_web.") + e.baseWeb;
    QTRY_VERIFY_WITH_TIMEOUT(e.web().valor(QStringLiteral("SELECT IS_FREE_LOCK(?)"), {cerrojo}).toInt() == 1, 15000);
    QCOMPARE(recibir(e), QStringLiteral("Datos Traspasados"));
    QCOMPARE(e.dialogos.mensajes(), QStringList());
    QCOMPARE(e.cuenta(e.empresa(), n::WEBIAltaNueva), 3);
    QCOMPARE(e.cuenta(e.empresa(), n::WEBIIncidencias), 2);
    QCOMPARE(e.cuenta(e.web(), n::AltaNueva) + e.cuenta(e.web(), n::Incidencias), 0);
    for (const auto& [c, id] : otros) QCOMPARE(c->valor(sesion).toLongLong(), id);
  }

  // A company statement that gets no answer in time during the import (the company on MariaDB
  // behind the relay): the clerk is told that the company's database failed, named, never that the
  // web connection did; nothing of that import is kept and its rows are all still on the web. In
  // line, and with the imports side by side.
  void empresaSinRespuesta_data() {
    QTest::addColumn<QString>("sentencia");
    QTest::addColumn<bool>("todas");
    for (const char* x : {"^SELECT .* FROM `WEBIIncidencias`", "^INSERT INTO `WEBIIncidencias`"}) {
      QTest::addRow("%s, sola", x) << QString::fromLatin1(x) << false;
      QTest::addRow("%s, toda la información", x) << QString::fromLatin1(x) << true;
    }
  }
  void empresaSinRespuesta() {
    REQUIERE_MARIADB();
    QFETCH(QString, sentencia);
    QFETCH(bool, todas);
    EntornoImportacion e(QStringLiteral("empresa_colgada"), true, true);
    for (int i = 1; i <= 2; ++i) e.web(n::Incidencias, incidencia(i));
    prueba::Intermediario intermediario;
    QVERIFY(intermediario.listo());
    const std::unique_ptr<Conexion> directa = porIntermediario(intermediario, e.ctx.ConexionEmpresa);
    intermediario.retener(sentencia);
    OpcionesImportacion o;
    if (todas) o = OpcionesImportacion::todas();
    else o.incidencias = true;
    const QString final = recibir(e, o);
    QCOMPARE(intermediario.retenidas().size(), 1);
    QVERIFY(e.ctx.FalloCarga);
    QCOMPARE(e.cuenta(*directa, n::WEBIIncidencias), 0);
    QCOMPARE(e.cuenta(e.web(), n::Incidencias), 2);
    const QStringList mensajes = e.dialogos.mensajes();
    QVERIFY2(!mensajes.contains(QStringLiteral("Fallo en la conexión web. Inténtelo de nuevo")), qPrintable(mensajes.join('\n')));
    QStringList deIncidencias;
    for (const QString& m : mensajes)
      if (m.contains(QStringLiteral("Avisos de Incidencias: "))) deIncidencias << m;
    QCOMPARE(deIncidencias.size(), 1);
    QVERIFY2(deIncidencias.first().startsWith(QStringLiteral("Error en la base de datos de la empresa. La base de datos «%1» del "
                                                             "servidor «localhost» no ha respondido en %2 segundos")
                                                  .arg(e.baseEmpresa)
                                                  .arg(segundos)) &&
                 deIncidencias.first().endsWith(QStringLiteral("\nAvisos de Incidencias: no se ha traspasado nada a la empresa; "
                                                               "todas sus filas siguen en la Web.")),
             qPrintable(deIncidencias.first()));
    QVERIFY2(final.contains(QStringLiteral("Avisos de Incidencias: interrumpida, no se ha traspasado nada; sus datos siguen en la Web")),
             qPrintable(final));
  }
  // The company's and the web's databases on one server of the test's own, whose process is stopped
  // as a company statement of the run is prepared (it hangs without closing anything): the run
  // stops at its first time-out, and no session on that server is asked anything more (no release
  // of the lock, no rollback), so the run answers within the answer time and two seconds of the
  // stop; its lock goes with its session, which the server ends once it runs again. A server that
  // answers throughout has the lock released on the session, which goes on, and free at once. In
  // line, and side by side.
  void servidorDetenido_data() {
    QTest::addColumn<QString>("sentencia");  // none: the server is not stopped
    QTest::addColumn<bool>("todas");
    for (const char* x : {"", "^INSERT INTO `WEBIIncidencias`", "^DELETE FROM `WEBIIncidencias`", "^RELEASE SAVEPOINT"}) {
      const char* nombre = *x ? x : "responde";
      QTest::addRow("%s, sola", nombre) << QString::fromLatin1(x) << false;
      QTest::addRow("%s, toda la información", nombre) << QString::fromLatin1(x) << true;
    }
  }
  void servidorDetenido() {
    REQUIERE_MARIADB();
    QFETCH(QString, sentencia);
    QFETCH(bool, todas);
    if (!servidor_ || servidor_->pid() == 0) QVERIFY2(arrancar(), qPrintable(servidor_->error()));
    EntornoImportacion e(QStringLiteral("detenido"), servidor_->porSocket(QString()), true);
    for (int i = 1; i <= 3; ++i) e.web(n::AltaNueva, alta(600 + i));
    for (int i = 1; i <= 2; ++i) e.web(n::Incidencias, incidencia(i));
    prueba::conEsperaMaxima(e.ctx.ConexionEmpresa, segundos);
    prueba::conEsperaMaxima(e.ctx.ConexionWeb, segundos);
    const QString sesion = QStringLiteral("SELECT CONNECTION_ID()");
    const qint64 sesionWeb = e.web().valor(sesion).toLongLong();
    QElapsedTimer reloj;
    std::atomic<qint64> parada = -1;  // when the server was stopped, on `reloj`
    const QRegularExpression patron(sentencia, QRegularExpression::CaseInsensitiveOption);
    // On whichever thread prepares it: the run's own connection, or one of its threads'.
    if (!sentencia.isEmpty())
      e.empresa().observarSentencias([&](const QString& sql) {
        qint64 nunca = -1;
        if (patron.match(sql).hasMatch() && parada.compare_exchange_strong(nunca, reloj.elapsed())) servidor_->detener();
      });
    OpcionesImportacion o;
    if (todas) o = OpcionesImportacion::todas();
    else o.incidencias = true;
    ProgresoGrabado p;
    reloj.start();
    const std::vector<ResultadoImportacion> r = EnAccion([&] { return EjecutarImportaciones(e.ctx, o, p); });
    const qint64 fin = reloj.elapsed();
    servidor_->reanudar();
    e.empresa().observarSentencias({});
    const QString final = MensajeFinalImportacion(r);
    const QStringList mensajes = e.dialogos.mensajes();
    Conexion directa(servidor_->porSocket(e.baseWeb));
    directa.abrir();
    const QString cerrojo = QStringLiteral("consolaweb.recibir_web.") + e.baseWeb;
    const QString libre = QStringLiteral("SELECT IS_FREE_LOCK(?)");
    if (sentencia.isEmpty()) {
      QCOMPARE(parada.load(), qint64(-1));
      QCOMPARE(final, QStringLiteral("Datos Traspasados"));
      // Released on its session, which goes on.
      QCOMPARE(directa.valor(libre, {cerrojo}).toInt(), 1);
      QCOMPARE(e.web().valor(sesion).toLongLong(), sesionWeb);
    } else {
      QVERIFY2(parada.load() >= 0, "el servidor no se detuvo");
      const qint64 ms = fin - parada.load();
      // The answer time and two seconds (a loaded machine given one more).
      QVERIFY2(ms < (segundos + 3) * 1000, qPrintable(QString::number(ms)));
      // Said as the company's time-out, or as the web's when a web statement of the run was waiting too.
      const QString empresaCallada = QStringLiteral("Error en la base de datos de la empresa. La base de datos «%1» del servidor "
                                                    "«localhost» no ha respondido en %2 segundos")
                                         .arg(e.baseEmpresa)
                                         .arg(segundos);
      const QString todo = mensajes.join(QLatin1Char('\n'));
      QVERIFY2(todo.contains(empresaCallada) || todo.contains(QStringLiteral("Fallo en la conexión web. Inténtelo de nuevo")),
               qPrintable(todo));
      QVERIFY2(final.startsWith(QStringLiteral("Importación terminada con errores:\n")), qPrintable(final));
      // Gone with its session, which the server ended once it ran again.
      QTRY_VERIFY_WITH_TIMEOUT(directa.valor(libre, {cerrojo}).toInt() == 1, 10000);
      QVERIFY(e.web().valor(sesion).toLongLong() != sesionWeb);
    }
    // The next run, at once, takes the lock: every row comes once.
    e.dialogos.limpiar();
    QCOMPARE(recibir(e, o), QStringLiteral("Datos Traspasados"));
    QCOMPARE(e.dialogos.mensajes(), QStringList());
    QCOMPARE(e.cuenta(e.empresa(), n::WEBIIncidencias), 2);
    if (todas) QCOMPARE(e.cuenta(e.empresa(), n::WEBIAltaNueva), 3);
    QCOMPARE(e.cuenta(e.web(), n::Incidencias), 0);
  }
};

PRUEBA_MAIN(PruebaRecepcionSinRespuesta)
#include "prueba_recepcion_sin_respuesta.moc"
