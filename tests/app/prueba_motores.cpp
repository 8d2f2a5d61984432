// The same demo company on SQLite and on MariaDB, each with a web office on MariaDB, through
// "Actualización General" (every phase), "Actualizar Cambios", "Actualizar Deuda" and "Recibir Web"
// (everything): both webs and both companies must end the same, table by table, row by row, column
// by column. Only the generated passwords (random by design) and the text forms SQLite stores dates
// in are read alike.
#include "bd_prueba.h"
#include "comparar_bases.h"
#include "common/contexto.h"
#include "common/db/nombres_tablas.h"
#include "dialogos_guion.h"
#include "recorrido_demo.h"
#include "schema/ejecutor_esquema.h"

#include <QDate>
#include <QTemporaryDir>
#include <QTest>

namespace {
QString L(const char* s) { return QString::fromUtf8(s); }

// One run: the demo company on one engine, its web office on MariaDB, every export and the import.
struct Corrida {
  QTemporaryDir dir;
  DialogosGuion dialogos;
  Contexto ctx{dialogos};
  QStringList bases;  // MariaDB databases to drop

  std::unique_ptr<Conexion> mariadb(const QString& prefijo) {
    auto c = prueba::mariadb(prefijo);
    bases << c->parametros().baseDatos;
    return c;
  }
  explicit Corrida(bool empresaEnMariaDB) {
    ctx.ConexionEmpresa = empresaEnMariaDB ? mariadb(L("motores_e")) : prueba::sqlite(dir, L("empresa.sqlite"));
    ctx.ConexionTM = empresaEnMariaDB ? mariadb(L("motores_TM")) : prueba::sqlite(dir, L("curvasTM.sqlite"));
    ctx.ConexionWeb = mariadb(L("motores_w"));
    // The company's widest tables pass MariaDB's row-size check only as a warning.
    esquema::prepararSesion(ctx.empresa());
  }
  ~Corrida() {
    ctx.ConexionWeb.reset();
    ctx.ConexionEmpresa.reset();
    ctx.ConexionTM.reset();
    for (const QString& b : bases) prueba::borrarMariaDB(b);
  }

  // Returns what went wrong on the way; nothing when every step ended clean.
  QStringList ejecutar(const QDate& hoy) { return RecorrerDemo(ctx, dialogos, dir.filePath(L("CartasWeb")), hoy); }
};

}  // namespace

class PruebaMotores : public QObject {
  Q_OBJECT
 private slots:
  void mismaEmpresaMismaWeb() {
    REQUIERE_MARIADB();
    const QDate hoy = QDate::currentDate();
    Corrida sqlite(false), mariadb(true);
    const QStringList fallosSqlite = sqlite.ejecutar(hoy);
    QVERIFY2(fallosSqlite.isEmpty(), qPrintable(fallosSqlite.join(L("\n"))));
    const QStringList fallosMariadb = mariadb.ejecutar(hoy);
    QVERIFY2(fallosMariadb.isEmpty(), qPrintable(fallosMariadb.join(L("\n"))));

    // The small company still reaches every table the exports publish.
    for (const QString& t : {nombres::DatosRegistrados, nombres::DatosRD, nombres::ContratosPDF, nombres::FacturasPDF,
                             nombres::FacturasImprimir, nombres::FacturaPeajeLineas, nombres::CertificadoConsumo,
                             nombres::ConsumosRD, nombres::RecibosPendientes, nombres::TCurvas, nombres::CurvasPerfiladas,
                             nombres::ContrasenasMultipuntos, nombres::TarifasML, nombres::TarifasMLConceptos,
                             nombres::Comisionistas, nombres::FacturasVarios, nombres::FacturasVariosLineas})
      QVERIFY2(sqlite.ctx.web().contarFilas(t) > 0, qPrintable(t));
    // Customers with several past contracts, each numbered alike on both engines.
    QVERIFY(sqlite.ctx.web()
                .valor(L("SELECT COUNT(*) FROM (SELECT NumeroCliente FROM ContratosPDF WHERE Historico = 'S' "
                         "GROUP BY NumeroCliente HAVING COUNT(*) > 1) v"))
                .toInt() > 0);

    const QStringList web = DiferenciasBases(sqlite.ctx.web(), mariadb.ctx.web(), L("la web de SQLite"), L("la web de MariaDB"));
    const QStringList empresa = DiferenciasBases(sqlite.ctx.empresa(), mariadb.ctx.empresa(), L("SQLite"), L("MariaDB"));
    QVERIFY2(web.isEmpty() && empresa.isEmpty(),
             qPrintable(PrimerasDiferencias(L("Web"), web) + QLatin1Char('\n') + PrimerasDiferencias(L("Empresa"), empresa)));
  }
};

QTEST_GUILESS_MAIN(PruebaMotores)
#include "prueba_motores.moc"
