// A customer's street recorded under two zones, and one recorded under zone 2 only, through every
// reader of the accounts windows that joins the street (the communications list, the registered-
// data document, the letter rows, the users list, the withdrawn list): one row per customer, the
// lowest zone's name, a street of any zone. On SQLite and MariaDB, and on the demo as generated.
#include "aplicacion_prueba.h"
#include "accounts/cartas_web.h"
#include "accounts/comunicaciones.h"
#include "accounts/usuarios_baja.h"
#include "accounts/usuarios_pas_cli.h"
#include "bd_prueba.h"
#include "common/cartas/combinacion.h"
#include "common/cartas/documentos.h"
#include "common/db/nombres_tablas.h"
#include "common/varios.h"
#include "fixturas_cuentas.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Street text of each customer as a reader gives it: one entry per row it returns.
using Calles = QList<std::pair<int, QString>>;

Calles leer(fixturas::Cuentas& f, const QString& lector) {
  Calles r;
  Conexion& e = f.ctx.empresa();
  if (lector == QLatin1String("comunicaciones")) {
    for (const ClienteComunicar& c : ClientesComunicar(f.ctx, CanalComunicacion::Carta)) r << std::pair{c.codigo, c.direccion};
  } else if (lector == QLatin1String("documento")) {
    for (int c : {21, 22}) {
      const QString doc = GenerarDocumentoRegistrados(f.ctx, c);
      const QString texto = cartas::textoDocumento(doc);
      cartas::eliminarDocumento(doc);
      // One block per row of the view: the customer's name as often as rows.
      for (qsizetype i = 0; i < texto.count(QStringLiteral("CLIENTE %1").arg(c)); ++i) r << std::pair{c, texto};
    }
  } else if (lector == QLatin1String("cartas")) {
    SeleccionCartas s;
    s.codigos = {21, 22};
    RellenarCartasWeb(f.ctx, VarianteCartas::Comunicaciones, QString(), s);
    for (const QVariantMap& m : fixturas::filas(e, tablaCartasUsuario(f.ctx), QStringLiteral("Orden")))
      r << std::pair{m.value(QStringLiteral("cliente")).toInt(), m.value(QStringLiteral("direccionpunto")).toString()};
  } else if (lector == QLatin1String("usuarios")) {
    VisualizarUsuarios(f.ctx, {}, QDate(2000, 1, 1));
    for (const QVariantMap& m : fixturas::filas(e, tablaUsuarios(f.ctx), QStringLiteral("Codigo")))
      r << std::pair{m.value(QStringLiteral("codigo")).toInt(), m.value(QStringLiteral("direccion")).toString()};
  } else if (lector == QLatin1String("bajas")) {
    const QString tabla = NombreTablaUsuario(QStringLiteral("TmpAnulaUsuariosBaja"), f.ctx);
    ConstruirUsuariosBaja(f.ctx, tabla, QDate(2000, 1, 1));
    for (const QVariantMap& m : fixturas::filas(e, tabla, QStringLiteral("Codigo")))
      r << std::pair{m.value(QStringLiteral("codigo")).toInt(), m.value(QStringLiteral("direccion")).toString()};
  }
  return r;
}

}  // namespace

class PruebaCalles : public QObject {
  Q_OBJECT

 private slots:
  void callesDeVariasZonas_data() {
    QTest::addColumn<bool>("mariadb");
    QTest::addColumn<QString>("lector");
    for (bool m : {false, true})
      for (const char* l : {"comunicaciones", "documento", "cartas", "usuarios", "bajas"})
        QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(m ? QStringLiteral("mariadb") : QStringLiteral("sqlite"),
                                                              QLatin1String(l))))
            << m << QString::fromLatin1(l);
  }
  void callesDeVariasZonas() {
    QFETCH(bool, mariadb);
    QFETCH(QString, lector);
    if (mariadb) REQUIERE_MARIADB();
    fixturas::Cuentas f(mariadb);
    // 21 lives on street 2 of town 1 (zones 1 and 2), 22 on street 9 (zone 2 only). Both left
    // after 2000 and are flagged, so every reader takes them.
    for (int c : {21, 22}) {
      QVariantMap a = fixturas::abonado(1, c, QStringLiteral("CLIENTE %1").arg(c));
      a.insert(QStringLiteral("Domicilio"), c == 21 ? 2 : 9);
      a.insert(QStringLiteral("ComunicarCliente"), QStringLiteral("S"));
      a.insert(QStringLiteral("Condabo"), QStringLiteral("Baja"));
      a.insert(QStringLiteral("FechaBaja"), f.ctx.empresa().adaptar(QDate(2024, 1, 1)));
      f.abonado(a);
    }
    const Calles r = leer(f, lector);
    QCOMPARE(r.size(), 2);
    QCOMPARE(r[0].first, 21);
    QVERIFY2(r[0].second.contains(QStringLiteral("Calle Feria")) && !r[0].second.contains(QStringLiteral("zona rural")),
             qPrintable(r[0].second));
    QCOMPARE(r[1].first, 22);
    QVERIFY2(r[1].second.contains(QStringLiteral("Vereda de la Zona Dos")), qPrintable(r[1].second));
  }

  // The demo as scripts/run makes it has a customer on a street of two zones: the users list
  // builds (it stopped on the work table's key before) and shows that customer once.
  void demo() {
    QTemporaryDir d;
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral(CONSOLAWEB_DEMO), {QStringLiteral("--carpeta"), d.path()});
    QVERIFY(p.waitForFinished(600000));
    QVERIFY2(p.exitCode() == 0, p.readAll().constData());
    fixturas::Cuentas f;
    ParametrosConexion pc;
    pc.motor = Motor::SQLite;
    pc.baseDatos = QDir(d.path()).filePath(QStringLiteral("empresa.sqlite"));
    f.ctx.ConexionEmpresa = std::make_unique<Conexion>(pc);
    f.ctx.ConexionEmpresa->abrir();
    Conexion& e = f.ctx.empresa();
    const QVariant dosZonas = e.valor(QStringLiteral(
        "SELECT MIN(a.CodAbonado) FROM Abonados a WHERE a.Empresa = 1 AND (SELECT COUNT(*) FROM Domicilios d WHERE "
        "d.Empresa = a.Empresa AND d.Ciudad = a.Ciudad AND d.Codigo = a.Domicilio) > 1"));
    QVERIFY2(!dosZonas.isNull(), "La demostración ya no tiene una calle en dos zonas");
    f.ctx.CodigoEmpresaActual = FormatearCodigoEmpresa(1);
    QVERIFY(VisualizarUsuarios(f.ctx, {}, QDate(2000, 1, 1)) > 0);
    QCOMPARE(e.valor(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE Codigo = ?").arg(e.citar(tablaUsuarios(f.ctx))), {dosZonas})
                 .toInt(),
             1);
  }
};

PRUEBA_MAIN(PruebaCalles)
#include "prueba_calles.moc"
