// The imports of "Recibir Web": numbering, refused rows, lost connections and re-runs, the keyed
// replacements, hostile values on both company engines and submissions arriving during a run.
#include "aplicacion_prueba.h"
#include "common/db/nombres_tablas.h"
#include "common/fallo_conexion_web.h"
#include "entorno_importacion.h"
#include "import/importaciones.h"
#include "import/tanda_importacion.h"

#include <QElapsedTimer>
#include <QTest>
#include <functional>
#include <map>
#include <optional>

namespace n = nombres;

namespace {
QVariant nuloFecha() { return QVariant(QMetaType(QMetaType::QDateTime)); }

// Progress that also runs a callback on each row (a second user, a lost connection).
struct ProgresoConAccion : ProgresoGrabado {
  std::function<void(qint64)> alAvanzar;
  void avance(qint64 actual, const QString& l) override {
    ProgresoGrabado::avance(actual, l);
    if (alAvanzar) alAvanzar(actual);
  }
};

void anteriores(EntornoImportacion& e) {
  // Company 1 has registrations up to 41; company 2's higher numbers do not count.
  for (auto [emp, num] : {std::pair{1, 7}, {1, 41}, {2, 90}})
    e.empresa(n::WEBIAltaNueva, {{QStringLiteral("Empresa"), emp}, {QStringLiteral("CodigoCliente"), num},
                                 {QStringLiteral("Usuario"), QStringLiteral("previa%1").arg(num)}});
}

QList<int> numeros(EntornoImportacion& e) {
  QList<int> r;
  for (const QVariantMap& f : e.filas(e.empresa(), n::WEBIAltaNueva, QStringLiteral("CodigoCliente"), QStringLiteral("Empresa = 1")))
    r << f.value(QStringLiteral("CodigoCliente")).toInt();
  return r;
}

void matar(EntornoImportacion& e, qint64 id) {
  Conexion otra(e.web().parametros());
  otra.abrir();
  otra.ejecutar(QStringLiteral("KILL CONNECTION %1").arg(id));
}

}  // namespace

class PruebaImportacion : public QObject {
  Q_OBJECT
 private slots:
  // 41 → 42, 43, 44 in the order of registration, whatever the web's own numbers and insertion order.
  void altasNumeradas() {
    REQUIERE_MARIADB();
    EntornoImportacion e(QStringLiteral("altas"));
    anteriores(e);
    e.web(n::AltaNueva, alta(502, QStringLiteral("c"), fecha(2024, 5, 3, 9)));
    e.web(n::AltaNueva, alta(500, QStringLiteral("a"), fecha(2024, 5, 1, 9)));
    e.web(n::AltaNueva, alta(501, QStringLiteral("b"), fecha(2024, 5, 1, 18)));
    ProgresoGrabado p;
    const ResultadoImportacion r = ImportarAltas(e.ctx, p);
    QVERIFY(r.limpia());
    QCOMPARE(r.copiadas, 3);
    QCOMPARE(p.fases, QStringList{QStringLiteral("Actualizando Altas")});
    QCOMPARE(numeros(e), (QList<int>{7, 41, 42, 43, 44}));
    const auto f = e.filas(e.empresa(), n::WEBIAltaNueva, QStringLiteral("CodigoCliente"), QStringLiteral("Empresa = 1 AND CodigoCliente > 41"));
    QStringList usuarios;
    for (const auto& x : f) usuarios << x.value(QStringLiteral("Usuario")).toString();
    QCOMPARE(usuarios, (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
    QCOMPARE(f[0].value(QStringLiteral("Comercializadora")).toString(), QStringLiteral("Comercializadora del Sur"));
    QCOMPARE(f[0].value(QStringLiteral("TitularNombre")).toString(), QStringLiteral("MARÍA PÉREZ"));
    QCOMPARE(e.cuenta(e.web(), n::AltaNueva), 0);
    QCOMPARE(MensajeFinalImportacion({r}), QStringLiteral("Datos Traspasados"));
    QVERIFY(e.dialogos.mensajes().isEmpty());
  }

  // A session the server closed between two steps (its idle time-out, or killed as a restart kills
  // them) is opened again, on the web connection and on the company's: the next import of an inbox
  // brings each row once and empties the web.
  void sesionCerradaPorElServidor_data() {
    QTest::addColumn<bool>("web");
    QTest::addColumn<prueba::FinSesion>("fin");
    QTest::newRow("web, inactividad") << true << prueba::FinSesion::Inactividad;
    QTest::newRow("web, kill") << true << prueba::FinSesion::Kill;
    QTest::newRow("empresa, inactividad") << false << prueba::FinSesion::Inactividad;
    QTest::newRow("empresa, kill") << false << prueba::FinSesion::Kill;
  }
  void sesionCerradaPorElServidor() {
    REQUIERE_MARIADB();
    QFETCH(bool, web);
    QFETCH(prueba::FinSesion, fin);
    EntornoImportacion e(QStringLiteral("sesion"), true, true);
    anteriores(e);
    e.web(n::AltaNueva, alta(500, QStringLiteral("a"), fecha(2024, 5, 1, 9)));
    e.web(n::AltaNueva, alta(501, QStringLiteral("b"), fecha(2024, 5, 1, 18)));
    prueba::terminarSesion(web ? e.web() : e.empresa(), fin);
    ProgresoGrabado p;
    const ResultadoImportacion r = ImportarAltas(e.ctx, p);
    QVERIFY2(r.limpia(), qPrintable(e.dialogos.mensajes().join(QLatin1Char('\n'))));
    QCOMPARE(r.copiadas, 2);
    QCOMPARE(numeros(e), (QList<int>{7, 41, 42, 43}));
    QCOMPARE(e.cuenta(e.web(), n::AltaNueva), 0);
    QVERIFY(e.dialogos.mensajes().isEmpty());
  }

  // One registration among 2,500 refused: the rest are numbered without gaps and leave the web, it
  // stays; once it is mended, the re-run brings it alone. A web connection killed after the
  // company's commit leaves the rows on the web; the re-run takes them off without adding them twice.
  void rechazadaYConexionPerdida() {
    REQUIERE_MARIADB();
    EntornoImportacion e(QStringLiteral("rechazo"));
    anteriores(e);
    // A user name the company already has is refused.
    e.empresa().ejecutar(QStringLiteral("CREATE UNIQUE INDEX cw_usuario_alta ON WEBIAltaNueva (Empresa, Usuario)"));
    {
      Transaccion t(e.web());
      for (int i = 1; i <= 2500; ++i)
        e.web(n::AltaNueva, alta(i, i == 1234 ? QStringLiteral("previa41") : QStringLiteral("u%1").arg(i),
                                 fecha(2024, 1, 1).addSecs(i * 60)));
      t.confirmar();
    }
    ProgresoGrabado p;
    ResultadoImportacion r = ImportarAltas(e.ctx, p);
    QCOMPARE(r.copiadas, 2499);
    QCOMPARE(r.rechazadas, 1);
    QCOMPARE(e.dialogos.mensajes().size(), 1);
    const QString m = e.dialogos.mensajes().first();
    QVERIFY2(m.startsWith(QStringLiteral("La tabla «WEBIAltaNueva» de la empresa rechaza la fila")), qPrintable(m));
    QVERIFY2(m.endsWith(QStringLiteral(".\nFila: cliente 1234, registrada el 01/01/2024 a las 20:34.\n"
                                       "Altas: 2499 filas traspasadas a la empresa y borradas de la Web.\n"
                                       "Sigue en la Web, sin traspasar, 1 fila:\n"
                                       "- por valores que la tabla «WEBIAltaNueva» de la empresa no admite: cliente 1234, registrada el "
                                       "01/01/2024 a las 20:34.")),
             qPrintable(m));
    QCOMPARE(MensajeFinalImportacion({r}),
             QStringLiteral("Importación terminada con errores:\nAltas: 2499 traspasados, 1 rechazado que sigue en la Web"));
    const auto quedan = e.filas(e.web(), n::AltaNueva);
    QCOMPARE(quedan.size(), 1);
    QCOMPARE(quedan[0].value(QStringLiteral("CodigoCliente")).toInt(), 1234);
    QList<int> esperados{7};
    for (int i = 41; i <= 2540; ++i) esperados << i;
    QCOMPARE(numeros(e), esperados);

    e.web().ejecutar(QStringLiteral("UPDATE AltaNueva SET Usuario = 'u1234' WHERE CodigoCliente = 1234"));
    e.dialogos.limpiar();
    r = ImportarAltas(e.ctx, p);
    QVERIFY(r.limpia());
    QCOMPARE(r.copiadas, 1);
    QCOMPARE(e.cuenta(e.web(), n::AltaNueva), 0);
    QCOMPARE(e.empresa().valor(QStringLiteral("SELECT CodigoCliente FROM WEBIAltaNueva WHERE Usuario = 'u1234'")).toInt(), 2541);

    // Three more; the web session dies once the last row is copied, before the web delete: the
    // delete opens a new one and takes off exactly the rows copied; a re-run adds nothing twice.
    for (int i = 1; i <= 3; ++i) e.web(n::AltaNueva, alta(3000 + i, QStringLiteral("k%1").arg(i), fecha(2024, 6, i)));
    const qint64 id = e.web().valor(QStringLiteral("SELECT CONNECTION_ID()")).toLongLong();
    ProgresoConAccion muere;
    muere.alAvanzar = [&](qint64 fila) {
      if (fila == 3) matar(e, id);
    };
    e.dialogos.limpiar();
    r = ImportarAltas(e.ctx, muere);
    QVERIFY2(r.limpia(), qPrintable(e.dialogos.mensajes().join(QLatin1Char('\n'))));
    QCOMPARE(r.copiadas, 3);
    QCOMPARE(e.cuenta(e.web(), n::AltaNueva), 0);
    r = ImportarAltas(e.ctx, p);
    QVERIFY(r.limpia());
    QCOMPARE(r.copiadas, 0);
    // Each registration once, numbered on.
    QCOMPARE(e.cuenta(e.empresa(), n::WEBIAltaNueva, QStringLiteral("Empresa = 1")), 2 + 2500 + 3);
    QCOMPARE(e.empresa().valor(QStringLiteral("SELECT COUNT(DISTINCT Usuario) FROM WEBIAltaNueva WHERE Empresa = 1")).toInt(), 2505);
    QCOMPARE(e.empresa().valor(QStringLiteral("SELECT MAX(CodigoCliente) FROM WEBIAltaNueva WHERE Empresa = 1")).toInt(), 2544);

    // A session lost before anything is read is opened again: the row comes once.
    e.web(n::AltaNueva, alta(4000, QStringLiteral("z"), fecha(2024, 7, 1)));
    matar(e, e.web().valor(QStringLiteral("SELECT CONNECTION_ID()")).toLongLong());
    e.dialogos.limpiar();
    r = ImportarAltas(e.ctx, p);
    QVERIFY(r.limpia());
    QCOMPARE(r.copiadas, 1);
    QCOMPARE(e.cuenta(e.web(), n::AltaNueva), 0);
    QCOMPARE(e.empresa().valor(QStringLiteral("SELECT CodigoCliente FROM WEBIAltaNueva WHERE Usuario = 'z'")).toInt(), 2545);
  }

  // The keyed imports: the later registration wins whatever the insertion order; a refused
  // replacement keeps the earlier copy; another company's reading is never touched; seconds and
  // null stamps find the earlier copy. On either engine of the company (on MariaDB the earlier
  // copies' deletes travel with the batch's insert).
  void claves_data() {
    QTest::addColumn<int>("caso");
    QTest::addColumn<bool>("empresaMariaDB");
    const char* nombres[] = {"cambios: gana el registrado después, insertado antes",
                             "cambios: rechazado conserva la copia anterior; los siguientes del cliente esperan",
                             "lecturas: la de otra empresa no se toca",
                             "lecturas: mismo minuto, gana la posterior; sin segundos",
                             "lecturas: fecha de registro con hora del día reemplaza",
                             "lecturas: sin sello sale de la web sin copiarse",
                             "incidencias: mismo minuto, gana la posterior con sus segundos",
                             "solicitudes: sellos nulos se sustituyen y se reencuentran",
                             "solicitudes: periodos distintos en el mismo minuto se conservan",
                             "contraseñas: la última gana; se crea el acceso que falta"};
    for (const bool mariadb : {false, true})
      for (int i = 0; i < int(std::size(nombres)); ++i)
        QTest::addRow("%s, empresa %s", nombres[i], mariadb ? "MariaDB" : "SQLite") << i << mariadb;
  }
  void claves() {
    REQUIERE_MARIADB();
    QFETCH(int, caso);
    QFETCH(bool, empresaMariaDB);
    EntornoImportacion e(QStringLiteral("claves"), true, empresaMariaDB);
    ProgresoGrabado p;
    const QVariant emp1 = 1;
    auto lectura = [](int cliente, const QDateTime& registro, const QDateTime& h, double p1) {
      return QVariantMap{{QStringLiteral("NumeroCliente"), cliente}, {QStringLiteral("FechaLectura"), fecha(2024, 4, 30)},
                         {QStringLiteral("NumeroContador"), QStringLiteral("CT1")}, {QStringLiteral("P1Activa"), p1},
                         {QStringLiteral("FechaRegistro"), registro}, {QStringLiteral("HoraRegistro"), h}};
    };
    auto solicitud = [](const QVariant& registro, const QVariant& h, int mes, const QString& obs) {
      return QVariantMap{{QStringLiteral("NumeroCliente"), 5},
                         {QStringLiteral("Email"), QStringLiteral("a@b.es")},
                         {QStringLiteral("FechaInicial"), fecha(2023, mes, 1)},
                         {QStringLiteral("FechaFinal"), fecha(2023, mes, 28)},
                         {QStringLiteral("FechaRegistro"), registro},
                         {QStringLiteral("HoraRegistro"), h},
                         {QStringLiteral("Observaciones"), obs}};
    };
    switch (caso) {
      case 0: {
        e.web(n::DatosModificados, {{QStringLiteral("CodigoCliente"), 7}, {QStringLiteral("TitularNombre"), QStringLiteral("NUEVO")},
                                    {QStringLiteral("FechaRegistro"), fecha(2024, 5, 2)}, {QStringLiteral("HoraRegistro"), hora(10, 0)}});
        e.web(n::DatosModificados, {{QStringLiteral("CodigoCliente"), 7}, {QStringLiteral("TitularNombre"), QStringLiteral("VIEJO")},
                                    {QStringLiteral("FechaRegistro"), fecha(2024, 5, 1)}, {QStringLiteral("HoraRegistro"), hora(9, 0)}});
        e.empresa(n::WEBIDatosRegistrados, {{QStringLiteral("Empresa"), 1}, {QStringLiteral("CodigoCliente"), 7},
                                            {QStringLiteral("TitularNombre"), QStringLiteral("DE ANTES")},
                                            {QStringLiteral("CambioSeccionBanco"), QStringLiteral("No")}});
        QVERIFY(ImportarCambios(e.ctx, p).limpia());
        const auto f = e.filas(e.empresa(), n::WEBIDatosRegistrados);
        QCOMPARE(f.size(), 1);
        QCOMPARE(f[0].value(QStringLiteral("TitularNombre")).toString(), QStringLiteral("NUEVO"));
        QVERIFY(f[0].value(QStringLiteral("CambioSeccionBanco")).isNull());
        QCOMPARE(e.cuenta(e.web(), n::DatosModificados), 0);
        break;
      }
      case 1: {
        // The new request's login is another customer's: refused, it keeps the earlier copy. His
        // later requests, which would replace it, wait behind it, in batches or row by row.
        e.empresa().ejecutar(QStringLiteral("CREATE UNIQUE INDEX cw_usuario_cambio ON WEBIDatosRegistrados (Empresa, Usuario)"));
        e.empresa(n::WEBIDatosRegistrados, {{QStringLiteral("Empresa"), 1}, {QStringLiteral("CodigoCliente"), 99},
                                            {QStringLiteral("Usuario"), QStringLiteral("ocupado")}});
        auto cambio = [&](int cliente, const char* titular, const char* usuario, int dia) {
          e.web(n::DatosModificados, {{QStringLiteral("CodigoCliente"), cliente}, {QStringLiteral("TitularNombre"), QString::fromUtf8(titular)},
                                      {QStringLiteral("Usuario"), QString::fromUtf8(usuario)}, {QStringLiteral("FechaRegistro"), fecha(2024, 5, dia)}});
        };
        cambio(8, "NUEVO", "ocupado", 2);
        cambio(8, "POSTERIOR", "libre", 3);
        cambio(8, "ÚLTIMO", "libre", 4);
        e.web(n::DatosModificados, {{QStringLiteral("CodigoCliente"), 9}, {QStringLiteral("TitularNombre"), QStringLiteral("OTRO")}});
        e.empresa(n::WEBIDatosRegistrados, {{QStringLiteral("Empresa"), 1}, {QStringLiteral("CodigoCliente"), 8},
                                            {QStringLiteral("TitularNombre"), QStringLiteral("ANTERIOR")}});
        ResultadoImportacion r = ImportarCambios(e.ctx, p);
        QCOMPARE(r.rechazadas, 3);
        QCOMPARE(r.copiadas, 1);
        auto titular = [&] {
          return e.empresa().valor(QStringLiteral("SELECT TitularNombre FROM WEBIDatosRegistrados WHERE CodigoCliente = 8")).toString();
        };
        QCOMPARE(titular(), QStringLiteral("ANTERIOR"));
        QCOMPARE(e.contenido(e.web(), n::DatosModificados, QStringLiteral("CodigoCliente, TitularNombre"), QStringLiteral("FechaRegistro")),
                 (QStringList{QStringLiteral("8/NUEVO"), QStringLiteral("8/POSTERIOR"), QStringLiteral("8/ÚLTIMO")}));
        const QStringList m = e.dialogos.mensajes();
        QCOMPARE(m.size(), 2);
        QCOMPARE(m[1], QStringLiteral("Sigue en la Web sin traspasar una fila anterior a la que estas sustituirían: las posteriores "
                                      "esperan enteras detrás de ella (2 filas). Se traspasarán después de ella, en su orden, para "
                                      "que en la empresa quede la más reciente.\n"
                                      "Filas: cliente 8, registrada el 03/05/2024; cliente 8, registrada el 04/05/2024.\n"
                                      "Solicitudes Cambios: 1 fila traspasada a la empresa y borrada de la Web.\n"
                                      "Siguen en la Web, sin traspasar, 3 filas:\n"
                                      "- por valores que la tabla «WEBIDatosRegistrados» de la empresa no admite: cliente 8, registrada el "
                                      "02/05/2024.\n"
                                      "- por seguir en la Web una anterior a la que sustituirían: cliente 8, registrada el "
                                      "03/05/2024; cliente 8, registrada el 04/05/2024."));
        // Mended on the web: the three come in their order, the last one stands.
        e.web().ejecutar(QStringLiteral("UPDATE DatosModificados SET Usuario = 'otro' WHERE TitularNombre = 'NUEVO'"));
        e.dialogos.limpiar();
        r = ImportarCambios(e.ctx, p);
        QVERIFY(r.limpia());
        QCOMPARE(r.copiadas, 3);
        QCOMPARE(titular(), QStringLiteral("ÚLTIMO"));
        QCOMPARE(e.cuenta(e.web(), n::DatosModificados), 0);
        break;
      }
      case 2: {
        e.empresa(n::WEBILecturasClientes, {{QStringLiteral("Empresa"), 2}, {QStringLiteral("NumeroCliente"), 3},
                                            {QStringLiteral("FechaLectura"), fecha(2024, 4, 30)}, {QStringLiteral("P1Activa"), 1.0},
                                            {QStringLiteral("FechaRegistro"), fecha(2024, 5, 1)},
                                            {QStringLiteral("HoraRegistro"), QDateTime(QDate(1900, 1, 1), QTime(10, 15))}});
        e.web(n::LecturaClientes, lectura(3, fecha(2024, 5, 1), hora(10, 15, 30), 2.0));
        QVERIFY(ImportarLecturas(e.ctx, p).limpia());
        QCOMPARE(e.cuenta(e.empresa(), n::WEBILecturasClientes, QStringLiteral("Empresa = 2 AND P1Activa = 1")), 1);
        QCOMPARE(e.cuenta(e.empresa(), n::WEBILecturasClientes, QStringLiteral("Empresa = 1 AND P1Activa = 2")), 1);
        break;
      }
      case 3: {
        e.web(n::LecturaClientes, lectura(3, fecha(2024, 5, 1), hora(10, 15, 42), 2.0));
        e.web(n::LecturaClientes, lectura(3, fecha(2024, 5, 1), hora(10, 15, 12), 1.0));
        QVERIFY(ImportarLecturas(e.ctx, p).limpia());
        const auto f = e.filas(e.empresa(), n::WEBILecturasClientes);
        QCOMPARE(f.size(), 1);
        QCOMPARE(f[0].value(QStringLiteral("P1Activa")).toDouble(), 2.0);
        QCOMPARE(aFechaHora(f[0].value(QStringLiteral("HoraRegistro"))).time(), QTime(10, 15));
        QCOMPARE(f[0].value(QStringLiteral("NumeroContador")).toString(), QStringLiteral("CT1"));
        break;
      }
      case 4: {
        e.web(n::LecturaClientes, lectura(3, fecha(2024, 5, 1, 17, 30), hora(10, 15), 1.0));
        QVERIFY(ImportarLecturas(e.ctx, p).limpia());
        e.web(n::LecturaClientes, lectura(3, fecha(2024, 5, 1, 17, 30), hora(10, 15, 5), 2.0));
        const ResultadoImportacion r = ImportarLecturas(e.ctx, p);
        QVERIFY(r.limpia());
        const auto f = e.filas(e.empresa(), n::WEBILecturasClientes);
        QCOMPARE(f.size(), 1);
        QCOMPARE(f[0].value(QStringLiteral("P1Activa")).toDouble(), 2.0);
        break;
      }
      case 5: {
        e.web(n::LecturaClientes, lectura(3, fecha(2024, 5, 1), hora(10, 15), 1.0));
        QVariantMap sinSello = lectura(4, fecha(2024, 5, 1), hora(10, 15), 1.0);
        sinSello.insert(QStringLiteral("HoraRegistro"), nuloFecha());
        e.web(n::LecturaClientes, sinSello);
        const ResultadoImportacion r = ImportarLecturas(e.ctx, p);
        QVERIFY(r.limpia());
        QCOMPARE(r.copiadas, 1);
        QCOMPARE(e.cuenta(e.empresa(), n::WEBILecturasClientes), 1);
        QCOMPARE(e.cuenta(e.web(), n::LecturaClientes), 0);
        break;
      }
      case 6: {
        auto aviso = [](int s, const QString& d) {
          return QVariantMap{{QStringLiteral("NumeroCliente"), 6}, {QStringLiteral("Telefono1"), QStringLiteral("955000111")},
                             {QStringLiteral("Telefono2"), QStringLiteral("600111222")}, {QStringLiteral("Descripcion"), d},
                             {QStringLiteral("FechaRegistro"), fecha(2024, 5, 1)}, {QStringLiteral("HoraRegistro"), hora(9, 30, s)}};
        };
        e.web(n::Incidencias, aviso(50, QStringLiteral("después")));
        e.web(n::Incidencias, aviso(5, QStringLiteral("antes")));
        QVERIFY(ImportarIncidencias(e.ctx, p).limpia());
        const auto f = e.filas(e.empresa(), n::WEBIIncidencias);
        QCOMPARE(f.size(), 1);
        QCOMPARE(f[0].value(QStringLiteral("Descripcion")).toString(), QStringLiteral("después"));
        QCOMPARE(aFechaHora(f[0].value(QStringLiteral("HoraRegistro"))).time(), QTime(9, 30, 50));
        QCOMPARE(f[0].value(QStringLiteral("TelefonoInformante")).toString(), QStringLiteral("955000111"));
        QCOMPARE(f[0].value(QStringLiteral("MovilInformante")).toString(), QStringLiteral("600111222"));
        QVERIFY(f[0].value(QStringLiteral("ProvinciaInformante")).isNull());
        break;
      }
      case 7: {
        e.web(n::SolicitudFacturas, solicitud(nuloFecha(), nuloFecha(), 3, QStringLiteral("primera")));
        QVERIFY(ImportarSolicitudes(e.ctx, p).limpia());
        QCOMPARE(p.fases, (QStringList{QStringLiteral("Actualizando Certif. Consumo"), QStringLiteral("Actualizando Certif. Económico"),
                                       QStringLiteral("Actualizando Facturas")}));
        e.web(n::SolicitudFacturas, solicitud(nuloFecha(), nuloFecha(), 3, QStringLiteral("segunda")));
        QVERIFY(ImportarSolicitudes(e.ctx, p).limpia());
        const auto f = e.filas(e.empresa(), n::WEBISolicitudFacturas);
        QCOMPARE(f.size(), 1);
        QCOMPARE(f[0].value(QStringLiteral("Observaciones")).toString(), QStringLiteral("segunda"));
        QCOMPARE(aFechaHora(f[0].value(QStringLiteral("FechaRegistro"))), QDate(1900, 1, 1).startOfDay());
        QCOMPARE(aFechaHora(f[0].value(QStringLiteral("HoraRegistro"))), QDate(1900, 1, 1).startOfDay());
        break;
      }
      case 8: {
        e.web(n::SolicitudCertificadoConsumo, solicitud(fecha(2024, 5, 1), hora(8, 1, 10), 3, QStringLiteral("marzo")));
        e.web(n::SolicitudCertificadoConsumo, solicitud(fecha(2024, 5, 1), hora(8, 1, 40), 4, QStringLiteral("abril")));
        QVERIFY(ImportarSolicitudes(e.ctx, p).limpia());
        QCOMPARE(e.cuenta(e.empresa(), n::WEBISolicitudCertificadoConsumo), 2);
        QCOMPARE(e.cuenta(e.web(), n::SolicitudCertificadoConsumo), 0);
        break;
      }
      case 9: {
        e.clientes(11, 13);
        e.empresa(n::ClientesPassword, {{QStringLiteral("Empresa"), emp1}, {QStringLiteral("Cliente"), 11},
                                        {QStringLiteral("Usuario"), QStringLiteral("C0000011")}, {QStringLiteral("Password"), QStringLiteral("vieja")}});
        e.web(n::Cambio_Contrasena, {{QStringLiteral("CodigoCliente"), 11}, {QStringLiteral("PasswordNuevo"), QStringLiteral("ultima")},
                                     {QStringLiteral("FechaRegistro"), fecha(2024, 5, 2, 8, 5, 30)}});
        e.web(n::Cambio_Contrasena, {{QStringLiteral("CodigoCliente"), 11}, {QStringLiteral("PasswordNuevo"), QStringLiteral("primera")},
                                     {QStringLiteral("FechaRegistro"), fecha(2024, 5, 1, 8, 5)}});
        e.web(n::Cambio_Contrasena, {{QStringLiteral("CodigoCliente"), 12}, {QStringLiteral("PasswordNuevo"), QStringLiteral("nueva")},
                                     {QStringLiteral("FechaRegistro"), fecha(2024, 5, 3, 23, 59)}});
        QVERIFY(ImportarContrasenas(e.ctx, p, true).limpia());
        const auto f = e.filas(e.empresa(), n::ClientesPassword, QStringLiteral("Cliente"));
        QCOMPARE(f.size(), 2);
        QCOMPARE(f[0].value(QStringLiteral("Usuario")).toString(), QStringLiteral("C0000011"));
        QCOMPARE(f[0].value(QStringLiteral("Password")).toString(), QStringLiteral("ultima"));
        QCOMPARE(f[0].value(QStringLiteral("Fecha")).toString(), QStringLiteral("02/05/2024"));
        QCOMPARE(f[0].value(QStringLiteral("Hora")).toString(), QStringLiteral("08:05"));
        QCOMPARE(f[1].value(QStringLiteral("Usuario")).toString(), QStringLiteral("12"));
        QCOMPARE(e.cuenta(e.web(), n::Cambio_Contrasena), 0);
        // Every published login: passwords only, the web table untouched.
        e.web(n::DatosRegistrados, {{QStringLiteral("CodigoCliente"), 12}, {QStringLiteral("Password"), QStringLiteral("publicada")}});
        e.web(n::DatosRegistrados, {{QStringLiteral("CodigoCliente"), 13}, {QStringLiteral("Password"), QStringLiteral("otra")}});
        QVERIFY(ImportarContrasenas(e.ctx, p, false).limpia());
        const auto g = e.filas(e.empresa(), n::ClientesPassword, QStringLiteral("Cliente"));
        QCOMPARE(g.size(), 3);
        QCOMPARE(g[1].value(QStringLiteral("Password")).toString(), QStringLiteral("publicada"));
        QCOMPARE(g[1].value(QStringLiteral("Fecha")).toString(), QStringLiteral("03/05/2024"));
        QVERIFY(g[2].value(QStringLiteral("Fecha")).isNull());
        QCOMPARE(e.cuenta(e.web(), n::DatosRegistrados), 2);
        break;
      }
      default: QFAIL("caso sin definir");
    }
  }

  // Rows written by batches: one registration and one change the company refuses among hundreds
  // send their batches back row by row. Only the refused rows stay on the web; the registrations
  // are numbered on without gaps in the order of registration; each customer ends with his latest
  // change, the same customer often twice in a batch and the web's insertion order reversed.
  void lotes_data() {
    QTest::addColumn<bool>("empresaMariaDB");
    QTest::newRow("empresa SQLite") << false;
    QTest::newRow("empresa MariaDB") << true;
  }
  void lotes() {
    REQUIERE_MARIADB();
    QFETCH(bool, empresaMariaDB);
    EntornoImportacion e(QStringLiteral("lotes"), true, empresaMariaDB);
    anteriores(e);
    // A user name the company already has is refused by both engines.
    e.empresa().ejecutar(QStringLiteral("CREATE UNIQUE INDEX cw_usuario_alta ON WEBIAltaNueva (Empresa, Usuario)"));
    e.empresa().ejecutar(QStringLiteral("CREATE UNIQUE INDEX cw_usuario_cambio ON WEBIDatosRegistrados (Empresa, Usuario)"));
    e.empresa(n::WEBIDatosRegistrados, {{QStringLiteral("Empresa"), 1}, {QStringLiteral("CodigoCliente"), 999},
                                        {QStringLiteral("Usuario"), QStringLiteral("ocupado")}});
    const int altas = 600, cambios = 450, clientes = 120, rechazado = 400;
    {
      Transaccion t(e.web());
      for (int i = altas; i >= 1; --i)
        e.web(n::AltaNueva, alta(i, i == 300 ? QStringLiteral("previa41") : QStringLiteral("u%1").arg(i),
                                 fecha(2024, 1, 1).addSecs(i * 60)));
      for (int i = cambios; i >= 1; --i) {
        // The refused change is its customer's last: the earlier copy must stay.
        e.web(n::DatosModificados, {{QStringLiteral("CodigoCliente"), 1 + i % clientes},
                                    {QStringLiteral("TitularNombre"), QStringLiteral("V%1").arg(i)},
                                    {QStringLiteral("Usuario"), i == rechazado ? QStringLiteral("ocupado") : QStringLiteral("w%1").arg(i)},
                                    {QStringLiteral("FechaRegistro"), fecha(2024, 2, 1).addSecs(i * 60)},
                                    {QStringLiteral("HoraRegistro"), hora(9, 0)}});
      }
      t.confirmar();
    }
    for (int k = 1; k <= clientes; k += 2)
      e.empresa(n::WEBIDatosRegistrados, {{QStringLiteral("Empresa"), 1}, {QStringLiteral("CodigoCliente"), k},
                                          {QStringLiteral("TitularNombre"), QStringLiteral("ANTES")}});
    ProgresoGrabado p;
    const ResultadoImportacion ra = ImportarAltas(e.ctx, p);
    QCOMPARE(ra.copiadas, altas - 1);
    QCOMPARE(ra.rechazadas, 1);
    QCOMPARE(e.cuenta(e.web(), n::AltaNueva), 1);
    QList<int> esperados{7};
    for (int i = 41; i <= 41 + altas - 1; ++i) esperados << i;
    QCOMPARE(numeros(e), esperados);
    // Numbered in the order of registration, the refused one left out.
    QCOMPARE(e.empresa().valor(QStringLiteral("SELECT CodigoCliente FROM WEBIAltaNueva WHERE Usuario = 'u299'")).toInt(), 41 + 299);
    QCOMPARE(e.empresa().valor(QStringLiteral("SELECT CodigoCliente FROM WEBIAltaNueva WHERE Usuario = 'u301'")).toInt(), 41 + 300);

    const ResultadoImportacion rc = ImportarCambios(e.ctx, p);
    QCOMPARE(rc.copiadas, cambios - 1);
    QCOMPARE(rc.rechazadas, 1);
    QCOMPARE(e.cuenta(e.web(), n::DatosModificados), 1);
    const auto f = e.filas(e.empresa(), n::WEBIDatosRegistrados, QStringLiteral("CodigoCliente"),
                           QStringLiteral("CodigoCliente <= %1").arg(clientes));
    QCOMPARE(f.size(), clientes);
    for (const QVariantMap& x : f) {
      const int k = x.value(QStringLiteral("CodigoCliente")).toInt();
      int ultimo = 0;
      for (int i = 1; i <= cambios; ++i)
        if (i != rechazado && 1 + i % clientes == k) ultimo = i;
      QCOMPARE(x.value(QStringLiteral("TitularNombre")).toString(), QStringLiteral("V%1").arg(ultimo));
    }
    // Each refusal once, counted.
    QCOMPARE(e.dialogos.mensajes().size(), 2);

    // Passwords by batches: every customer changes twice and the later change wins; the odd ones
    // have a login already (updated by statements of many keys where the engine has them), the
    // even ones get one.
    const int logins = 130;
    {
      Transaccion t(e.web());
      for (int k = logins; k >= 1; --k)
        for (int vez : {2, 1})
          e.web(n::Cambio_Contrasena, {{QStringLiteral("CodigoCliente"), k}, {QStringLiteral("PasswordNuevo"), QStringLiteral("p%1-%2").arg(vez).arg(k)},
                                       {QStringLiteral("FechaRegistro"), fecha(2024, 3, 1, 7 + vez, 0)}});
      t.confirmar();
    }
    e.clientes(1, logins);
    for (int k = 1; k <= logins; k += 2)
      e.empresa(n::ClientesPassword, {{QStringLiteral("Empresa"), 1}, {QStringLiteral("Cliente"), k},
                                      {QStringLiteral("Usuario"), QStringLiteral("U%1").arg(k)}, {QStringLiteral("Password"), QStringLiteral("vieja")}});
    // One customer's changes back to back, some of other customers among them: each of his waits
    // for a batch of its own, and his last one stands.
    {
      Transaccion t(e.web());
      for (int i = 1; i <= 450; ++i)
        e.web(n::DatosModificados, {{QStringLiteral("CodigoCliente"), i % 50 == 0 ? 800 + i : 777},
                                    {QStringLiteral("TitularNombre"), QStringLiteral("U%1").arg(i)},
                                    {QStringLiteral("Usuario"), QStringLiteral("x%1").arg(i)},
                                    {QStringLiteral("FechaRegistro"), fecha(2024, 3, 1).addSecs(i * 60)},
                                    {QStringLiteral("HoraRegistro"), hora(9, 0)}});
      t.confirmar();
    }
    // The refused change above, still on the web, is refused again and changes nothing.
    const ResultadoImportacion rr = ImportarCambios(e.ctx, p);
    QCOMPARE(rr.copiadas, 450);
    QCOMPARE(rr.rechazadas, 1);
    QCOMPARE(e.cuenta(e.web(), n::DatosModificados), 1);
    QCOMPARE(e.empresa().valor(QStringLiteral("SELECT TitularNombre FROM WEBIDatosRegistrados WHERE CodigoCliente = 777")).toString(),
             QStringLiteral("U449"));
    QCOMPARE(e.cuenta(e.empresa(), n::WEBIDatosRegistrados, QStringLiteral("CodigoCliente > 800 AND CodigoCliente <> 999")), 9);

    const ResultadoImportacion rp = ImportarContrasenas(e.ctx, p, true);
    QVERIFY(rp.limpia());
    QCOMPARE(rp.copiadas, 2 * logins);
    const auto claves = e.filas(e.empresa(), n::ClientesPassword, QStringLiteral("Cliente"));
    QCOMPARE(claves.size(), logins);
    for (const QVariantMap& x : claves) {
      const int k = x.value(QStringLiteral("Cliente")).toInt();
      QCOMPARE(x.value(QStringLiteral("Password")).toString(), QStringLiteral("p2-%1").arg(k));
      QCOMPARE(x.value(QStringLiteral("Usuario")).toString(), k % 2 ? QStringLiteral("U%1").arg(k) : QString::number(k));
      QCOMPARE(x.value(QStringLiteral("Hora")).toString(), QStringLiteral("09:00"));
    }
  }

  // A notice equal to one already read comes while the import runs: only as many equal rows leave
  // the web as were read; the one that came stays for the next run.
  // The identities read go to a table in the server's memory, or on disk when they might not fit
  // under its limit for such tables (here lowered, so that the memory form would be full).
  void igualDuranteLaImportacion_data() {
    QTest::addColumn<int>("otros");
    QTest::newRow("identidades en memoria") << 0;
    QTest::newRow("identidades en disco") << 400;
  }
  void igualDuranteLaImportacion() {
    REQUIERE_MARIADB();
    QFETCH(int, otros);
    EntornoImportacion e(QStringLiteral("igual"));
    Conexion otro(e.web().parametros());
    otro.abrir();
    if (otros > 0) e.web().ejecutar(QStringLiteral("SET SESSION max_heap_table_size = 16384"));
    auto aviso = [](int cliente) {
      return QVariantMap{{QStringLiteral("NumeroCliente"), cliente}, {QStringLiteral("Descripcion"), QStringLiteral("Sin luz")},
                         {QStringLiteral("FechaRegistro"), fecha(2024, 5, 1)}, {QStringLiteral("HoraRegistro"), hora(10, cliente % 60)}};
    };
    e.web(n::Incidencias, aviso(5));
    e.web(n::Incidencias, aviso(5));
    e.web(n::Incidencias, aviso(6));
    for (int i = 0; i < otros; ++i) e.web(n::Incidencias, aviso(100 + i));
    ProgresoConAccion p;
    p.alAvanzar = [&](qint64 fila) {
      if (fila == 1) otro.ejecutar(QStringLiteral("INSERT INTO Incidencias SELECT * FROM Incidencias WHERE NumeroCliente = 5 LIMIT 1"));
    };
    ResultadoImportacion r = ImportarIncidencias(e.ctx, p);
    QVERIFY(r.limpia());
    QCOMPARE(r.copiadas, 3 + otros);
    QCOMPARE(e.cuenta(e.web(), n::Incidencias, QStringLiteral("NumeroCliente = 5")), 1);
    QCOMPARE(e.cuenta(e.web(), n::Incidencias), 1);
    p.alAvanzar = {};
    QVERIFY(ImportarIncidencias(e.ctx, p).limpia());
    QCOMPARE(e.cuenta(e.web(), n::Incidencias), 0);
    QCOMPARE(e.cuenta(e.empresa(), n::WEBIIncidencias), 2 + otros);
  }

  // Between the read and the delete, one notice read is changed on the web and an exact copy of
  // another comes: the inbox holds as many rows equal to those read as were read, yet only rows as
  // read leave it. The changed notice and the copy stay whole for the next run, on either company.
  void cambioYCopiaAntesDelBorrado_data() {
    QTest::addColumn<bool>("empresaMariaDB");
    QTest::newRow("empresa en SQLite") << false;
    QTest::newRow("empresa en MariaDB") << true;
  }
  void cambioYCopiaAntesDelBorrado() {
    REQUIERE_MARIADB();
    QFETCH(bool, empresaMariaDB);
    EntornoImportacion e(QStringLiteral("cambioycopia"), true, empresaMariaDB);
    Conexion otro(e.web().parametros());
    otro.abrir();
    for (int cliente : {5, 6, 7})
      e.web(n::Incidencias, {{QStringLiteral("NumeroCliente"), cliente}, {QStringLiteral("Descripcion"), QStringLiteral("Sin luz")},
                             {QStringLiteral("FechaRegistro"), fecha(2024, 5, 1)}, {QStringLiteral("HoraRegistro"), hora(10, cliente)}});
    ProgresoConAccion p;
    p.alAvanzar = [&](qint64 fila) {
      if (fila != 3) return;
      otro.ejecutar(QStringLiteral("UPDATE Incidencias SET Descripcion = 'Con luz' WHERE NumeroCliente = 6"));
      otro.ejecutar(QStringLiteral("INSERT INTO Incidencias SELECT * FROM Incidencias WHERE NumeroCliente = 5"));
    };
    ResultadoImportacion r = ImportarIncidencias(e.ctx, p);
    QCOMPARE(r.copiadas, 3);
    QCOMPARE(r.borradasWeb, 2);
    QCOMPARE(e.cuenta(e.web(), n::Incidencias, QStringLiteral("NumeroCliente = 5")), 1);
    QCOMPARE(e.cuenta(e.web(), n::Incidencias, QStringLiteral("NumeroCliente = 6 AND Descripcion = 'Con luz'")), 1);
    QCOMPARE(e.cuenta(e.web(), n::Incidencias), 2);
    QCOMPARE(e.cuenta(e.empresa(), n::WEBIIncidencias), 3);
    // The next run takes both; each is the same notice as one the company holds, now as it stands.
    p.alAvanzar = {};
    ResultadoImportacion s = ImportarIncidencias(e.ctx, p);
    QVERIFY(s.limpia());
    QCOMPARE(s.copiadas, 2);
    QCOMPARE(e.cuenta(e.web(), n::Incidencias), 0);
    QCOMPARE(e.cuenta(e.empresa(), n::WEBIIncidencias, QStringLiteral("NumeroCliente = 6 AND Descripcion = 'Con luz'")), 1);
    QCOMPARE(e.cuenta(e.empresa(), n::WEBIIncidencias), 3);
  }

  // A date-time in the hour the local clocks skip is copied as the web holds it, not moved by the
  // local zone's rules on the way.
  void horaQueElRelojSalta_data() {
    QTest::addColumn<bool>("empresaMariaDB");
    QTest::newRow("empresa en SQLite") << false;
    QTest::newRow("empresa en MariaDB") << true;
  }
  void horaQueElRelojSalta() {
    REQUIERE_MARIADB();
    QFETCH(bool, empresaMariaDB);
    const prueba::ZonaLocal madrid("Europe/Madrid");
    if (!madrid.disponible()) QSKIP("no está la zona Europe/Madrid");
    EntornoImportacion e(QStringLiteral("salto"), true, empresaMariaDB);
    // Madrid's clocks went from 02:00 to 03:00 that night.
    e.web().ejecutar(QStringLiteral("INSERT INTO Incidencias (NumeroCliente, FechaIncidencia, FechaRegistro, HoraRegistro) "
                                    "VALUES (7, '2024-03-31 02:30:00', '2024-03-31 00:00:00', '1900-01-01 02:45:00')"));
    ProgresoConAccion p;
    QVERIFY(ImportarIncidencias(e.ctx, p).limpia());
    const QString texto = empresaMariaDB ? QStringLiteral("CAST(%1 AS CHAR)") : QStringLiteral("%1");
    Consulta c = e.empresa().consulta(QStringLiteral("SELECT %1, %2 FROM WEBIIncidencias")
                                          .arg(texto.arg(QStringLiteral("FechaIncidencia")), texto.arg(QStringLiteral("HoraRegistro"))));
    QVERIFY(c.siguiente());
    QCOMPARE(c.valor(0).toString().left(16), QStringLiteral("2024-03-31 02:30"));
    QCOMPARE(c.valor(1).toString().left(16), QStringLiteral("1900-01-01 02:45"));
  }

  // A row leaves the web only when its identity is that of a row read: rows whose values run
  // together alike (separators and quotes inside values, NULL against '' and 'NULL', case and
  // trailing blanks the collation ignores) must each have an identity of their own, and equal rows
  // the same one.
  void identidadPorValores_data() {
    QTest::addColumn<bool>("webMariaDB");
    QTest::newRow("web MariaDB") << true;
    QTest::newRow("web SQLite") << false;
  }
  void identidadPorValores() {
    QFETCH(bool, webMariaDB);
    QTemporaryDir dir;
    std::unique_ptr<Conexion> web;
    if (webMariaDB) {
      REQUIERE_MARIADB();
      web = prueba::mariadb(QStringLiteral("identidad"));
      web->ejecutar(QStringLiteral("CREATE TABLE t (n INT, a VARCHAR(20) NULL, b VARCHAR(20) CHARACTER SET utf8mb4 NULL, c INT NULL)"));
    } else {
      web = prueba::sqlite(dir, QStringLiteral("identidad"));
      web->ejecutar(QStringLiteral("CREATE TABLE t (n INT, a VARCHAR(20) NULL, b VARCHAR(20) NULL, c INT NULL)"));
    }
    const QVariant nulo{QMetaType(QMetaType::QString)};
    auto txt = [](const char* x) { return QVariant(QString::fromUtf8(x)); };
    const QList<QVariantList> filas{
        {txt("a,b"), txt("c"), 1},   {txt("a"), txt("b,c"), 1},    {txt("x','y"), txt("z"), 1}, {txt("x"), txt("y','z"), 1},
        {nulo, txt(""), 1},          {txt(""), nulo, 1},           {txt("NULL"), txt(""), 1},   {nulo, nulo, 1},
        {txt(""), txt(""), 1},       {txt("\\"), txt("'"), 1},   {txt("\\'"), txt(""), 1},  {txt("a"), txt("b"), QVariant()},
        {txt("a"), txt("b"), 0},     {txt("a"), txt("b"), 1},      {txt("A"), txt("b"), 1},     {txt("a "), txt("b"), 1},
        {txt("á"), txt("b"), 1},     {txt("a,b"), txt("c"), 1}};
    for (qsizetype i = 0; i < filas.size(); ++i)
      web->ejecutar(QStringLiteral("INSERT INTO t (n, a, b, c) VALUES (?, ?, ?, ?)"), QVariantList{int(i)} + filas.at(i));
    const QString id = ImportacionBuzon::expresionIdentidad(*web, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")},
                                                            QStringLiteral("t."));
    Consulta c = web->consulta(QStringLiteral("SELECT ") + id + QStringLiteral(" FROM t t ORDER BY n"));
    QStringList ids;
    while (c.siguiente()) {
      QVERIFY(!c.valor(0).isNull());
      ids << c.valor(0).toString();
    }
    QCOMPARE(ids.size(), filas.size());
    QCOMPARE(ids.first(), ids.last());  // the same values read twice
    ids.removeDuplicates();
    QCOMPARE(ids.size(), filas.size() - 1);
    if (webMariaDB) prueba::borrarMariaDB(web->parametros().baseDatos);
  }

  // Quotes, SQL text, NUL, accents, a quoted tax number and over-long values on both company
  // engines: imported exactly, or (MariaDB refuses the over-long ones) reported and kept on the web.
  // No message shows a password.
  void hostiles_data() {
    QTest::addColumn<bool>("empresaMariaDB");
    QTest::newRow("empresa SQLite") << false;
    QTest::newRow("empresa MariaDB") << true;
  }
  void hostiles() {
    REQUIERE_MARIADB();
    QFETCH(bool, empresaMariaDB);
    EntornoImportacion e(QStringLiteral("hostil"), true, empresaMariaDB);
    const QString comilla = QStringLiteral("O'Brien \"el\" `rápido`");
    const QString sql = QStringLiteral("x'); DELETE FROM WEBIIncidencias; --");
    const QString nul = QStringLiteral("antes") + QChar(0) + QStringLiteral("después");
    const QString mal = QStringLiteral("CaÃ±ada Ã¡rbol");  // UTF-8 read as Latin-1
    const QString largo = QStringLiteral("955 000 111 222 33");  // 18 characters, the company holds 15
    auto aviso = [&](int cliente, const QString& nombre, const QString& descripcion, const QString& tel) {
      return QVariantMap{{QStringLiteral("NumeroCliente"), cliente}, {QStringLiteral("NombreInformante"), nombre},
                         {QStringLiteral("Descripcion"), descripcion}, {QStringLiteral("Telefono1"), tel},
                         {QStringLiteral("FechaRegistro"), fecha(2024, 5, 1)}, {QStringLiteral("HoraRegistro"), hora(10, cliente)}};
    };
    e.web(n::Incidencias, aviso(1, comilla, sql, QStringLiteral("1")));
    e.web(n::Incidencias, aviso(2, mal, nul, QStringLiteral("2")));
    e.web(n::Incidencias, aviso(3, QStringLiteral("Largo"), QStringLiteral("teléfono"), largo));
    const QString claveLarga = QStringLiteral("SecretoDemasiadoLargo12345");
    e.web(n::Cambio_Contrasena, {{QStringLiteral("CodigoCliente"), 21}, {QStringLiteral("PasswordNuevo"), claveLarga},
                                 {QStringLiteral("FechaRegistro"), fecha(2024, 5, 1, 9)}});
    e.web(n::Cambio_Contrasena_MP, {{QStringLiteral("CIF"), QStringLiteral("B12'345")}, {QStringLiteral("PasswordNuevo"), QStringLiteral("a'b")},
                                    {QStringLiteral("FechaRegistro"), fecha(2024, 5, 1, 9, 30)}});
    e.clientes(21, 21);
    ProgresoGrabado p;
    const ResultadoImportacion ri = ImportarIncidencias(e.ctx, p);
    const ResultadoImportacion rc = ImportarContrasenas(e.ctx, p, true);
    const ResultadoImportacion rm = ImportarContrasenasMultipuntos(e.ctx, p);
    QVERIFY(rm.limpia());

    const auto f = e.filas(e.empresa(), n::WEBIIncidencias, QStringLiteral("NumeroCliente"));
    QVERIFY(f.size() >= 2);
    QCOMPARE(f[0].value(QStringLiteral("NombreInformante")).toString(), comilla);
    QCOMPARE(f[0].value(QStringLiteral("Descripcion")).toString(), sql);
    QCOMPARE(f[1].value(QStringLiteral("NombreInformante")).toString(), mal);
    QCOMPARE(f[1].value(QStringLiteral("Descripcion")).toString(), nul);
    if (empresaMariaDB) {
      QCOMPARE(ri.rechazadas, 1);
      QCOMPARE(f.size(), 2);
      // The refused notice stays on the web as it was, alone.
      QCOMPARE(e.cuenta(e.web(), n::Incidencias), 1);
      QCOMPARE(e.cuenta(e.web(), n::Incidencias, QStringLiteral("Telefono1 = ?"), {largo}), 1);
    } else {
      QVERIFY(ri.limpia());
      QCOMPARE(f.size(), 3);
      QCOMPARE(f[2].value(QStringLiteral("TelefonoInformante")).toString(), largo);
      QCOMPARE(e.cuenta(e.web(), n::Incidencias), 0);
    }
    // A password longer than the logins hold is never cut, whatever the engine would take.
    QCOMPARE(rc.rechazadas, 1);
    QCOMPARE(e.cuenta(e.web(), n::Cambio_Contrasena), 1);
    QCOMPARE(e.cuenta(e.empresa(), n::ClientesPassword), 0);
    for (const QString& m : e.dialogos.todo()) QVERIFY2(!m.contains(claveLarga), qPrintable(m));
    const auto mp = e.filas(e.empresa(), n::ContrasenasMultipuntos);
    QCOMPARE(mp.size(), 1);
    QCOMPARE(mp[0].value(QStringLiteral("Cif")).toString(), QStringLiteral("B12'345"));
    QCOMPARE(mp[0].value(QStringLiteral("Contraseña")).toString(), QStringLiteral("a'b"));
    QCOMPARE(mp[0].value(QStringLiteral("Hora")).toString(), QStringLiteral("09:30"));
    QCOMPARE(aFecha(mp[0].value(QStringLiteral("Fecha"))), QDate(2024, 5, 1));
    QCOMPARE(e.cuenta(e.web(), n::Cambio_Contrasena_MP), 0);
  }

  // "Toda la Información" takes its web deletes to a web connection of its own. Without one (the
  // web user may hold a single connection) they run in line. When the server closes that
  // connection's session, the delete opens a new one and runs as if nothing happened. The re-run
  // brings nothing twice.
  void borradoAparte_data() {
    QTest::addColumn<bool>("unaConexion");
    QTest::addColumn<bool>("empresaEnMariaDB");
    QTest::newRow("sin segunda conexión") << true << false;
    QTest::newRow("segunda conexión perdida") << false << false;
    // The imports would work side by side, each on web and company connections of its own: without
    // them they run in line.
    QTest::newRow("empresa en MariaDB, sin segunda conexión") << true << true;
  }
  void borradoAparte() {
    REQUIERE_MARIADB();
    QFETCH(bool, unaConexion);
    QFETCH(bool, empresaEnMariaDB);
    EntornoImportacion e(QStringLiteral("aparte"), true, empresaEnMariaDB);
    Conexion otro(e.web().parametros());
    otro.abrir();
    std::optional<prueba::CuentaDeUnaConexion> cuenta;
    if (unaConexion) {
      cuenta.emplace(e.web().parametros());
      e.ctx.ConexionWeb = std::make_unique<Conexion>(cuenta->parametros());
      e.web().abrir();
    }
    QCOMPARE(TandaImportacion(e.ctx).enParalelo(), !unaConexion);

    e.web().ejecutar(QStringLiteral("ALTER TABLE DatosModificados ADD COLUMN Extra varchar(20) NULL"));
    for (int i = 1; i <= 3; ++i) {
      e.web(n::AltaNueva, alta(i, QStringLiteral("u%1").arg(i), fecha(2024, 5, 1, 9, i)));
      QVariantMap cambio{{QStringLiteral("CodigoCliente"), i}, {QStringLiteral("TitularNombre"), QStringLiteral("NUEVO %1").arg(i)},
                         {QStringLiteral("FechaRegistro"), fecha(2024, 5, 1)}, {QStringLiteral("HoraRegistro"), hora(9, i)}};
      if (i == 3) cambio.insert(QStringLiteral("Extra"), QStringLiteral("sin columna"));
      e.web(n::DatosModificados, cambio);
      e.web(n::Incidencias, {{QStringLiteral("NumeroCliente"), i}, {QStringLiteral("Descripcion"), QStringLiteral("Sin luz")},
                             {QStringLiteral("FechaRegistro"), fecha(2024, 5, 1)}, {QStringLiteral("HoraRegistro"), hora(10, i)}});
    }
    ProgresoConAccion p;
    bool perdida = false;
    p.alAvanzar = [&](qint64) {
      // While the first import reads, the run's own web connection dies.
      if (unaConexion || perdida) return;
      perdida = true;
      Consulta c = otro.consulta(QStringLiteral("SELECT ID FROM information_schema.PROCESSLIST WHERE DB = ? AND ID <> ? AND ID <> CONNECTION_ID()"),
                                 {e.baseWeb, e.web().valor(QStringLiteral("SELECT CONNECTION_ID()"))});
      int matadas = 0;
      while (c.siguiente()) {
        otro.ejecutar(QStringLiteral("KILL CONNECTION %1").arg(c.valor(0).toLongLong()));
        ++matadas;
      }
      QCOMPARE(matadas, 1);
    };
    const QString cambios = QStringLiteral("La tabla «WEBIDatosRegistrados» de la empresa no tiene la columna «Extra» de la tabla "
                                           "«DatosModificados» de la Web: las filas con un valor en ella no se han traspasado y "
                                           "siguen enteras en la Web. Se traspasarán en la próxima recepción cuando la tabla de la "
                                           "empresa tenga esa columna.\n"
                                           "Fila: cliente 3, registrada el 01/05/2024 a las 09:03.\n"
                                           "Solicitudes Cambios: 2 filas traspasadas a la empresa y borradas de la Web.\n"
                                           "Sigue en la Web, sin traspasar, 1 fila:\n"
                                           "- por un valor en la columna «Extra», que la tabla «WEBIDatosRegistrados» de la "
                                           "empresa no tiene: cliente 3, registrada el 01/05/2024 a las 09:03.");
    auto r = EjecutarImportaciones(e.ctx, OpcionesImportacion::todas(), p);
    QCOMPARE(r[0].nombre, QStringLiteral("Altas"));
    QCOMPARE(r[0].copiadas, 3);
    // The change whose value the company cannot hold waits on the web; the other two leave it.
    QCOMPARE(r[1].copiadas, 2);
    QCOMPARE(r[1].rechazadas, 1);
    QCOMPARE(r[1].borradasWeb, 2);
    QCOMPARE(r[3].borradasWeb, 3);
    QVERIFY(r[3].limpia());
    QCOMPARE(e.cuenta(e.web(), n::DatosModificados), 1);
    QCOMPARE(e.cuenta(e.web(), n::Incidencias), 0);
    QCOMPARE(perdida, !unaConexion);
    QVERIFY(r[0].limpia());
    QCOMPARE(r[0].borradasWeb, 3);
    QCOMPARE(e.cuenta(e.web(), n::AltaNueva), 0);
    QCOMPARE(e.dialogos.mensajes(), QStringList{cambios});

    e.web().ejecutar(QStringLiteral("UPDATE DatosModificados SET Extra = NULL"));
    e.dialogos.limpiar();
    p.alAvanzar = {};
    r = EjecutarImportaciones(e.ctx, OpcionesImportacion::todas(), p);
    for (const auto& x : r) QVERIFY2(x.limpia(), qPrintable(x.nombre));
    QVERIFY(e.dialogos.mensajes().isEmpty());
    QCOMPARE(e.cuenta(e.web(), n::AltaNueva) + e.cuenta(e.web(), n::DatosModificados), 0);
    QCOMPARE(e.cuenta(e.empresa(), n::WEBIAltaNueva, QStringLiteral("Empresa = 1")), 3);
    QCOMPARE(e.cuenta(e.empresa(), n::WEBIDatosRegistrados), 3);
    e.ctx.ConexionWeb.reset();
  }

  // The imports work side by side and the web connections of all of them are killed while they
  // run: nothing is lost (each row is in the company or still on the web, never twice in the
  // company), and a second run brings the rest, each row once.
  void conexionesWebPerdidasALaVez() {
    REQUIERE_MARIADB();
    EntornoImportacion e(QStringLiteral("perdidas"), true, true);
    Conexion otro(e.web().parametros());
    otro.abrir();
    const int filas = 3000;
    {
      Transaccion t(e.web());
      for (int i = 1; i <= filas; ++i) {
        e.web(n::AltaNueva, alta(i, QStringLiteral("u%1").arg(i), fecha(2024, 5, 1).addSecs(i)));
        e.web(n::DatosModificados, {{QStringLiteral("CodigoCliente"), i}, {QStringLiteral("TitularNombre"), QStringLiteral("N%1").arg(i)},
                                    {QStringLiteral("FechaRegistro"), fecha(2024, 5, 1)}, {QStringLiteral("HoraRegistro"), hora(9, 0)}});
        e.web(n::Incidencias, {{QStringLiteral("NumeroCliente"), i}, {QStringLiteral("FechaRegistro"), fecha(2024, 5, 1)},
                               {QStringLiteral("HoraRegistro"), hora(10, 0)}});
      }
      t.confirmar();
    }
    ProgresoConAccion p;
    int matadas = 0;
    p.alAvanzar = [&](qint64) {
      if (matadas > 0) return;
      // Every web connection but the program's own and this test's.
      Consulta c = otro.consulta(QStringLiteral("SELECT ID FROM information_schema.PROCESSLIST WHERE DB = ? AND ID <> ? AND ID <> CONNECTION_ID()"),
                                 {e.baseWeb, e.web().valor(QStringLiteral("SELECT CONNECTION_ID()"))});
      QList<qint64> ids;
      while (c.siguiente()) ids << c.valor(0).toLongLong();
      for (qint64 id : ids) {
        try {
          otro.ejecutar(QStringLiteral("KILL CONNECTION %1").arg(id));
          ++matadas;
        } catch (const ErrorBD&) {
          // It ended meanwhile.
        }
      }
    };
    struct Buzon {
      QString web, empresa;
    };
    const Buzon buzones[] = {{n::AltaNueva, n::WEBIAltaNueva}, {n::DatosModificados, n::WEBIDatosRegistrados},
                             {n::Incidencias, n::WEBIIncidencias}};
    auto r = EjecutarImportaciones(e.ctx, OpcionesImportacion::todas(), p);
    QVERIFY(matadas > 0);
    QVERIFY(!r[0].limpia());  // the registrations' own web connection went while they were copied
    for (const Buzon& b : buzones) {
      const qint64 enEmpresa = e.cuenta(e.empresa(), b.empresa), enWeb = e.cuenta(e.web(), b.web);
      QVERIFY2(enEmpresa <= filas && enEmpresa + enWeb >= filas, qPrintable(b.web));
    }
    p.alAvanzar = {};
    r = EjecutarImportaciones(e.ctx, OpcionesImportacion::todas(), p);
    for (const auto& x : r) QVERIFY2(x.limpia(), qPrintable(x.nombre));
    for (const Buzon& b : buzones) {
      QVERIFY2(e.cuenta(e.web(), b.web) == 0, qPrintable(b.web));
      QVERIFY2(e.cuenta(e.empresa(), b.empresa) == filas, qPrintable(b.empresa));
    }
    QCOMPARE(e.empresa().valor(QStringLiteral("SELECT COUNT(DISTINCT Usuario) FROM WEBIAltaNueva")).toInt(), filas);
  }

  // A second connection adds to every inbox while "Toda la Información" runs: what was read is in
  // the company once, what came later is still on the web, and a second run brings the rest.
  // With the company on MariaDB the imports work side by side on connections of their own.
  void dosALaVez_data() {
    QTest::addColumn<bool>("webMariaDB");
    QTest::newRow("web en SQLite") << false;
    QTest::newRow("web en MariaDB") << true;
  }
  // "Recibir Web" pressed in a second window of the program while the first runs: the second is
  // told, in Spanish, that this workstation is receiving already and touches nothing; the first
  // brings everything and reports nothing as refused. Once it ends, the second may run.
  void dosALaVez() {
    QFETCH(bool, webMariaDB);
    if (webMariaDB) REQUIERE_MARIADB();
    EntornoImportacion e(QStringLiteral("alavez"), webMariaDB);
    for (int i = 1; i <= 3; ++i) {
      e.web(n::AltaNueva, alta(600 + i, QStringLiteral("v%1").arg(i), fecha(2024, 6, i, 9)));
      e.web(n::Incidencias, {{QStringLiteral("NumeroCliente"), i}, {QStringLiteral("Descripcion"), QStringLiteral("Sin luz")},
                             {QStringLiteral("FechaRegistro"), fecha(2024, 6, 1)}, {QStringLiteral("HoraRegistro"), hora(10, i)}});
    }
    DialogosGuion dialogos2;
    Contexto otro(dialogos2);
    otro.ConexionEmpresa = std::make_unique<Conexion>(e.empresa().parametros());
    otro.ConexionWeb = std::make_unique<Conexion>(e.web().parametros());
    otro.empresa().abrir();
    otro.web().abrir();
    otro.CodigoEmpresaActual = e.ctx.CodigoEmpresaActual;
    otro.CodigoUsuarioActual = 2;
    std::optional<std::vector<ResultadoImportacion>> segundo;
    qint64 enWebDuranteElSegundo = -1;
    ProgresoConAccion p;
    p.alAvanzar = [&](qint64) {
      if (segundo) return;
      ProgresoGrabado q;
      segundo = EjecutarImportaciones(otro, OpcionesImportacion::todas(), q);
      enWebDuranteElSegundo = e.cuenta(otro.web(), n::AltaNueva) + e.cuenta(otro.web(), n::Incidencias);
    };
    const auto r = EjecutarImportaciones(e.ctx, OpcionesImportacion::todas(), p);
    QVERIFY(segundo.has_value());
    QCOMPARE(segundo->size(), size_t(1));
    QVERIFY(segundo->front().otraEnCurso);
    QCOMPARE(MensajeFinalImportacion(*segundo),
             QStringLiteral("Este mismo puesto ya está recibiendo los datos de la Web en otra ventana del programa. No se ha "
                            "traspasado nada: inténtelo de nuevo cuando termine."));
    QVERIFY(dialogos2.mensajes().isEmpty());
    QCOMPARE(enWebDuranteElSegundo, 6);
    QCOMPARE(MensajeFinalImportacion(r), QStringLiteral("Datos Traspasados"));
    QCOMPARE(e.cuenta(e.empresa(), n::WEBIAltaNueva), 3);
    QCOMPARE(e.cuenta(e.empresa(), n::WEBIIncidencias), 3);
    QCOMPARE(e.cuenta(e.web(), n::AltaNueva) + e.cuenta(e.web(), n::Incidencias), 0);

    ProgresoGrabado q;
    QCOMPARE(MensajeFinalImportacion(EjecutarImportaciones(otro, OpcionesImportacion::todas(), q)),
             QStringLiteral("Datos Traspasados"));
  }

  void credenciales_data() {
    QTest::addColumn<bool>("empresaMariaDB");
    QTest::newRow("empresa SQLite") << false;
    QTest::newRow("empresa MariaDB") << true;
  }
  // A password is taken whole or not at all, and only for a customer of the company: one longer
  // than the logins hold (15 characters on the web), or of a customer code the company does not
  // have, stays on the web and is reported by customer, in Spanish, never with the password.
  void credenciales() {
    REQUIERE_MARIADB();
    QFETCH(bool, empresaMariaDB);
    EntornoImportacion e(QStringLiteral("credenciales"), true, empresaMariaDB);
    e.clientes(11, 12);
    e.clientes(13, 13, 2);
    const QString quince = QStringLiteral("Exactamente15ch"), dieciseis = QStringLiteral("Dieciseis_chars!");
    auto cambio = [&](const QVariant& cliente, const QString& clave, int minuto) {
      e.web(n::Cambio_Contrasena, {{QStringLiteral("CodigoCliente"), cliente}, {QStringLiteral("PasswordNuevo"), clave},
                                   {QStringLiteral("FechaRegistro"), fecha(2024, 7, 1, 9, minuto)}});
    };
    cambio(11, quince, 1);
    cambio(12, dieciseis, 2);
    cambio(2147483647, QStringLiteral("nueva1"), 3);
    cambio(-5, QStringLiteral("nueva2"), 4);
    cambio(13, QStringLiteral("nueva3"), 5);  // a customer of another company
    const QString veinte = QStringLiteral("Multi_veinte_letras_"), veintiuno = veinte + QLatin1Char('x');
    e.web(n::Cambio_Contrasena_MP, {{QStringLiteral("CIF"), QStringLiteral("B1")}, {QStringLiteral("PasswordNuevo"), veintiuno},
                                    {QStringLiteral("FechaRegistro"), fecha(2024, 7, 1, 10)}});
    e.web(n::Cambio_Contrasena_MP, {{QStringLiteral("CIF"), QStringLiteral("B2")}, {QStringLiteral("PasswordNuevo"), veinte},
                                    {QStringLiteral("FechaRegistro"), fecha(2024, 7, 1, 11)}});
    ProgresoGrabado p;
    const ResultadoImportacion rc = ImportarContrasenas(e.ctx, p, true);
    const ResultadoImportacion rm = ImportarContrasenasMultipuntos(e.ctx, p);
    QCOMPARE(rc.copiadas, 1);
    QCOMPARE(rc.rechazadas, 4);
    QCOMPARE(rm.copiadas, 1);
    QCOMPARE(rm.rechazadas, 1);
    const auto logins = e.filas(e.empresa(), n::ClientesPassword);
    QCOMPARE(logins.size(), 1);
    QCOMPARE(logins[0].value(QStringLiteral("Cliente")).toInt(), 11);
    QCOMPARE(logins[0].value(QStringLiteral("Password")).toString(), quince);
    QStringList quedan;
    for (const auto& f : e.filas(e.web(), n::Cambio_Contrasena, QStringLiteral("FechaRegistro")))
      quedan << f.value(QStringLiteral("CodigoCliente")).toString();
    // The refused changes wait on the web; the one copied left it.
    QCOMPARE(quedan, (QStringList{QStringLiteral("12"), QStringLiteral("2147483647"), QStringLiteral("-5"), QStringLiteral("13")}));
    const auto mp = e.filas(e.empresa(), n::ContrasenasMultipuntos);
    QCOMPARE(mp.size(), 1);
    QCOMPARE(mp[0].value(QStringLiteral("Contraseña")).toString(), veinte);
    QCOMPARE(e.cuenta(e.web(), n::Cambio_Contrasena_MP), 1);

    const QString texto = QStringLiteral(
        "Actualizar Contraseñas: 1 fila traspasada a la empresa y borrada de la Web.\n"
        "Siguen en la Web, sin traspasar, 4 filas:\n"
        "- por valores que la tabla «ClientesPassword» de la empresa no admite: cliente 12, registrada el 01/07/2024 a las 09:02; "
        "cliente 2147483647, registrada el 01/07/2024 a las 09:03; cliente -5, registrada el 01/07/2024 a las 09:04; cliente 13, "
        "registrada el 01/07/2024 a las 09:05.");
    const QString remedio = QStringLiteral(" Las filas rechazadas no se han traspasado y siguen enteras en la Web: se traspasarán en "
                                           "la próxima recepción cuando se corrijan allí o la empresa pueda admitirlas.\n");
    QCOMPARE(e.dialogos.mensajes(),
             (QStringList{QStringLiteral("La contraseña nueva es más larga de lo que admiten los accesos de la empresa y de la Web "
                                         "(15 caracteres como mucho): no se traspasa, para no cortarla.") + remedio +
                              QStringLiteral("Fila: cliente 12, registrada el 01/07/2024 a las 09:02.\n") + texto,
                          QStringLiteral("El cliente no existe en la empresa: su contraseña no se traspasa (3 filas).") + remedio +
                              QStringLiteral("Filas: cliente 2147483647, registrada el 01/07/2024 a las 09:03; cliente -5, registrada "
                                             "el 01/07/2024 a las 09:04; cliente 13, registrada el 01/07/2024 a las 09:05.\n") + texto,
                          QStringLiteral("La contraseña nueva es más larga de lo que admiten los accesos de la empresa y de la Web "
                                         "(20 caracteres como mucho): no se traspasa, para no cortarla.") + remedio +
                              QStringLiteral("Fila: CIF B1, registrada el 01/07/2024 a las 10:00.\n"
                                             "Contraseñas MultiPuntos: 1 fila traspasada a la empresa y borrada de la Web.\n"
                                             "Sigue en la Web, sin traspasar, 1 fila:\n"
                                             "- por valores que la tabla «ContraseñasMultipuntos» de la empresa no admite: CIF B1, registrada el "
                                             "01/07/2024 a las 10:00.")}));
    for (const QString& m : e.dialogos.todo())
      for (const QString& clave : {dieciseis, veintiuno, QStringLiteral("nueva1")}) QVERIFY2(!m.contains(clave), qPrintable(m));
  }

  void rechazosEnCastellano_data() {
    QTest::addColumn<bool>("empresaMariaDB");
    QTest::newRow("empresa SQLite") << false;
    QTest::newRow("empresa MariaDB") << true;
  }
  // A web row the company cannot take is reported in Spanish, naming the company table, the column
  // and the row, one sentence apart from the next; the server's text may follow, never stand alone.
  void rechazosEnCastellano() {
    REQUIERE_MARIADB();
    QFETCH(bool, empresaMariaDB);
    EntornoImportacion e(QStringLiteral("castellano"), true, empresaMariaDB);
    e.web(n::SolicitudCertificadoConsumo,
          {{QStringLiteral("NumeroCliente"), 5}, {QStringLiteral("FechaInicial"), fecha(2024, 1, 1)},
           {QStringLiteral("FechaFinal"), nuloFecha()}, {QStringLiteral("FechaRegistro"), fecha(2024, 5, 1)},
           {QStringLiteral("HoraRegistro"), hora(10, 7)}});
    ProgresoGrabado p;
    const ResultadoImportacion r = ImportarSolicitudes(e.ctx, p);
    QCOMPARE(r.rechazadas, 1);
    QCOMPARE(e.dialogos.mensajes().size(), 1);
    const QString m = e.dialogos.mensajes().first();
    QVERIFY2(m.startsWith(QStringLiteral("La columna «FechaFinal» de la tabla «WEBISolicitudCertificadoConsumo» de la empresa "
                                         "no admite que quede vacía. Detalle del servidor: ")),
             qPrintable(m));
    QVERIFY2(m.endsWith(QStringLiteral(".\nFila: cliente 5, registrada el 01/05/2024 a las 10:07.\n"
                                       "Solicitudes de certificados de consumo: ninguna fila traspasada a la empresa.\n"
                                       "Sigue en la Web, sin traspasar, 1 fila:\n"
                                       "- por valores que la tabla «WEBISolicitudCertificadoConsumo» de la empresa no admite: cliente 5, "
                                       "registrada el 01/05/2024 a las 10:07.\n"
                                       "Solicitudes de certificados económicos: ninguna fila que traspasar.\n"
                                       "Solicitudes de facturas: ninguna fila que traspasar.")),
             qPrintable(m));
    QCOMPARE(e.cuenta(e.web(), n::SolicitudCertificadoConsumo), 1);
  }

  // Another session holds the inbox longer than the connection's answer time: the server gives the
  // import's read up within that time, which ends the import (the Spanish notice, nothing of it
  // kept, its inbox whole) and the run with it: no import after it begins. The next run brings
  // everything.
  void servidorQueNoResponde() {
    REQUIERE_MARIADB();
    EntornoImportacion e(QStringLiteral("cuelga"));
    Conexion otro(e.web().parametros());
    otro.abrir();
    prueba::conEsperaMaxima(e.ctx.ConexionWeb, 2);
    for (int i = 1; i <= 3; ++i) {
      e.web(n::AltaNueva, alta(700 + i, QStringLiteral("w%1").arg(i), fecha(2024, 8, i, 9)));
      e.web(n::Incidencias, {{QStringLiteral("NumeroCliente"), i}, {QStringLiteral("Descripcion"), QStringLiteral("Sin luz")},
                             {QStringLiteral("FechaRegistro"), fecha(2024, 8, 1)}, {QStringLiteral("HoraRegistro"), hora(11, i)}});
    }
    otro.ejecutar(QStringLiteral("LOCK TABLES AltaNueva WRITE"));
    OpcionesImportacion o;
    o.altas = o.incidencias = true;
    ProgresoGrabado pr;
    QElapsedTimer reloj;
    reloj.start();
    auto r = EjecutarImportaciones(e.ctx, o, pr);
    const qint64 ms = reloj.elapsed();
    otro.ejecutar(QStringLiteral("UNLOCK TABLES"));
    QVERIFY2(ms < 20000, qPrintable(QString::number(ms)));
    QCOMPARE(r.size(), size_t(2));
    QVERIFY(r[0].tiempoAgotado);
    QVERIFY(r[0].interrumpida);
    QVERIFY(e.ctx.FalloCarga);
    QCOMPARE(e.dialogos.mensajes(), QStringList{textoFalloConexionWeb});
    QCOMPARE(r[1].nombre, QStringLiteral("El resto de la recepción"));
    QVERIFY(r[1].interrumpida);
    QCOMPARE(e.cuenta(e.empresa(), n::WEBIAltaNueva), 0);
    QCOMPARE(e.cuenta(otro, n::AltaNueva), 3);
    QCOMPARE(e.cuenta(e.empresa(), n::WEBIIncidencias), 0);
    QCOMPARE(e.cuenta(otro, n::Incidencias), 3);
    r = EjecutarImportaciones(e.ctx, o, pr);
    for (const auto& x : r) QVERIFY2(x.limpia(), qPrintable(x.nombre));
    QCOMPARE(e.cuenta(e.empresa(), n::WEBIAltaNueva), 3);
    QCOMPARE(e.cuenta(e.empresa(), n::WEBIIncidencias), 3);
  }

  void envioDuranteLaImportacion_data() {
    QTest::addColumn<bool>("aLaVez");
    QTest::newRow("empresa en SQLite") << false;
    QTest::newRow("empresa en MariaDB, a la vez") << true;
  }
  void envioDuranteLaImportacion() {
    REQUIERE_MARIADB();
    QFETCH(bool, aLaVez);
    EntornoImportacion e(QStringLiteral("concurrente"), true, aLaVez);
    Conexion otro(e.web().parametros());
    otro.abrir();
    struct Buzon {
      QString tabla;
      std::function<QVariantMap(int)> fila;
      QString destino;
      QString donde;
    };
    const QDateTime base = fecha(2024, 5, 1, 8);
    const std::vector<Buzon> buzones = {
        {n::AltaNueva, [&](int i) { return alta(i, QStringLiteral("u%1").arg(i), base.addSecs(i)); }, n::WEBIAltaNueva, {}},
        {n::DatosModificados,
         [&](int i) {
           return QVariantMap{{QStringLiteral("CodigoCliente"), i}, {QStringLiteral("FechaRegistro"), base.addSecs(i)},
                              {QStringLiteral("HoraRegistro"), hora(8, 0)}};
         },
         n::WEBIDatosRegistrados, {}},
        {n::LecturaClientes,
         [&](int i) {
           return QVariantMap{{QStringLiteral("NumeroCliente"), i}, {QStringLiteral("FechaLectura"), fecha(2024, 4, 30)},
                              {QStringLiteral("FechaRegistro"), fecha(2024, 5, 1)}, {QStringLiteral("HoraRegistro"), hora(8, 0)}};
         },
         n::WEBILecturasClientes, {}},
        {n::Incidencias,
         [&](int i) {
           return QVariantMap{{QStringLiteral("NumeroCliente"), i}, {QStringLiteral("FechaRegistro"), fecha(2024, 5, 1)},
                              {QStringLiteral("HoraRegistro"), hora(8, 0)}};
         },
         n::WEBIIncidencias, {}},
        {n::SolicitudCertificadoConsumo,
         [&](int i) {
           return QVariantMap{{QStringLiteral("NumeroCliente"), i}, {QStringLiteral("FechaInicial"), fecha(2023, 1, 1)},
                              {QStringLiteral("FechaFinal"), fecha(2023, 12, 31)}};
         },
         n::WEBISolicitudCertificadoConsumo, {}},
        {n::SolicitudCertificadoEconomico,
         [&](int i) {
           return QVariantMap{{QStringLiteral("NumeroCliente"), i}, {QStringLiteral("FechaInicial"), fecha(2023, 1, 1)},
                              {QStringLiteral("FechaFinal"), fecha(2023, 12, 31)}};
         },
         n::WEBISolicitudCertificadoEconomico, {}},
        {n::SolicitudFacturas,
         [&](int i) {
           return QVariantMap{{QStringLiteral("NumeroCliente"), i}, {QStringLiteral("FechaInicial"), fecha(2023, 1, 1)},
                              {QStringLiteral("FechaFinal"), fecha(2023, 12, 31)}};
         },
         n::WEBISolicitudFacturas, {}},
        {n::Cambio_Contrasena,
         [&](int i) {
           return QVariantMap{{QStringLiteral("CodigoCliente"), i}, {QStringLiteral("PasswordNuevo"), QStringLiteral("p%1").arg(i)},
                              {QStringLiteral("FechaRegistro"), base.addSecs(i)}};
         },
         n::ClientesPassword, {}},
        {n::Cambio_Contrasena_MP,
         [&](int i) {
           return QVariantMap{{QStringLiteral("CIF"), QStringLiteral("B%1").arg(i)}, {QStringLiteral("PasswordNuevo"), QStringLiteral("m")},
                              {QStringLiteral("FechaRegistro"), base.addSecs(i)}};
         },
         n::ContrasenasMultipuntos, {}},
    };
    std::vector<int> enviadas(buzones.size(), 0);
    auto enviar = [&](size_t b, Conexion& c) {
      const int i = ++enviadas[b];
      const QVariantMap f = buzones[b].fila(i);
      c.ejecutar(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                     .arg(c.citar(buzones[b].tabla), [&] {
                       QStringList k;
                       for (const QString& x : f.keys()) k << c.citar(x);
                       return k.join(QLatin1Char(','));
                     }(), QStringList(f.size(), QStringLiteral("?")).join(QLatin1Char(','))),
                 f.values());
    };
    for (size_t b = 0; b < buzones.size(); ++b)
      for (int k = 0; k < 20; ++k) enviar(b, e.web());
    e.clientes(1, 5000);
    ProgresoConAccion p;
    size_t turno = 0;
    p.alAvanzar = [&](qint64) {
      // Every row copied brings a new submission to some inbox, read already or not.
      enviar(turno++ % buzones.size(), otro);
    };
    auto conexiones = [&] {
      Consulta c = otro.consulta(QStringLiteral("SHOW GLOBAL STATUS LIKE 'Connections'"));
      return c.siguiente() ? c.valor(1).toLongLong() : 0;
    };
    const qint64 conexionesAntes = conexiones();
    auto comprobar = [&](bool todo) {
      for (size_t b = 0; b < buzones.size(); ++b) {
        const qint64 enEmpresa = e.cuenta(e.empresa(), buzones[b].destino);
        const qint64 enWeb = e.cuenta(e.web(), buzones[b].tabla);
        QVERIFY2(enEmpresa + enWeb == enviadas[b], qPrintable(buzones[b].tabla));
        if (todo) QVERIFY2(enWeb == 0, qPrintable(buzones[b].tabla));
      }
    };
    auto r = EjecutarImportaciones(e.ctx, OpcionesImportacion::todas(), p);
    for (const auto& x : r) QVERIFY2(x.limpia(), qPrintable(x.nombre));
    comprobar(false);
    // Side by side, each of the seven imports opened a company and a web connection of its own.
    if (aLaVez) QVERIFY(conexiones() - conexionesAntes >= 14);
    p.alAvanzar = {};
    r = EjecutarImportaciones(e.ctx, OpcionesImportacion::todas(), p);
    comprobar(true);
    QVERIFY(e.dialogos.mensajes().isEmpty());
  }
};

PRUEBA_MAIN(PruebaImportacion)
#include "prueba_importacion.moc"
