// The program's writers when the link drops after the server took a write and before its answer
// came back (a real relay process between the program and the test server, as a dropped network
// or a server that fails after a commit): each write is applied once, the clerk is told the
// connection was lost while writing and that the outcome must be checked, nothing fails because
// the program sent it again, and the next step works on a new session.
#include "aplicacion_prueba.h"
#include "accounts/contrasenas_clientes.h"
#include "accounts/frm_anula_usuarios_baja.h"
#include "accounts/frm_modif_contrasenas.h"
#include "accounts/frm_pas_cli.h"
#include "common/control_errores.h"
#include "common/db/nombres_tablas.h"
#include "datos_fases.h"
#include "datos_prueba.h"
#include "entorno_cuentas.h"
#include "export/consumos/consumos_anio.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <memory>

namespace {
QString s(const char* x) { return QString::fromUtf8(x); }

// One run of the table: the databases, the relay, and what the writer left open (its window).
struct Caso {
  prueba::Intermediario intermediario;
  std::unique_ptr<EntornoCuentas> cuentas;
  std::unique_ptr<EntornoExportacion> exportacion;
  std::unique_ptr<Conexion> directa;  // the written database, not through the relay
  std::shared_ptr<QWidget> ventana;
  DialogosGuion& dialogos() { return cuentas ? cuentas->dialogos : exportacion->dialogos; }
  Contexto& ctx() { return cuentas ? cuentas->ctx : exportacion->ctx; }
  // The program's connection `c` goes through the relay from now on; `directa` reaches the same
  // database straight.
  void porIntermediario(std::unique_ptr<Conexion>& c) {
    directa = std::make_unique<Conexion>(c->parametros());
    directa->abrir();
    c = std::make_unique<Conexion>(intermediario.por(c->parametros()));
    c->abrir();
  }
  qint64 contar(const QString& tabla, const QString& donde) {
    return directa->valor(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(directa->citar(tabla), donde)).toLongLong();
  }
};

struct Escritor {
  QString patron;                          // the statement the link drops after
  std::function<void(Caso&)> preparar;     // the databases, the rows it starts from
  std::function<void(Caso&)> escribir;     // as the clerk does it
  std::function<qint64(Caso&)> veces;      // how many times the write is stored
  qint64 esperadas = 1;
  std::function<void(Caso&)> siguiente;    // the next step, on a new session
};

const int anio = 2025;

ResultadoConsumos reconstruir(Caso& c) {
  ProgresoGrabado p;
  ControlErrores errores(c.dialogos());
  c.dialogos().responder({true});
  return ActualizarConsumosAnioActual(c.ctx(), FiltroFacturas::Todas, p, errores, anio);
}

void listar(FrmAnulaUsuariosBaja& w, const QString& fecha) {
  auto* caja = w.findChild<QLineEdit*>(s("TxtFecha"));
  caja->setFocus();
  caja->selectAll();
  QTest::keyClicks(caja, fecha);
  QTest::keyClick(caja, Qt::Key_Return);
}

void generarContrasenas(Caso& c) {
  FrmPasCli w(c.ctx());
  w.findChild<QCheckBox*>(s("Chk1"))->setChecked(true);
  c.dialogos().responder({true});
  w.findChild<QPushButton*>(s("CmdOk"))->click();
}
}  // namespace

Q_DECLARE_METATYPE(Escritor)

class PruebaEscriturasPerdidas : public QObject {
  Q_OBJECT
 private slots:
  void escrituraPerdidaNoSeRepite_data() {
    QTest::addColumn<Escritor>("escritor");

    // A retailer's login typed in its window: the table has no key, and a second copy would make
    // every later edit of it fail.
    QTest::newRow("alta de comercializadora") << Escritor{
        s("^INSERT INTO `PasswordComercializadoras`"),
        [](Caso& c) {
          c.cuentas = std::make_unique<EntornoCuentas>(s("perdida_com"), true);
          c.porIntermediario(c.cuentas->ctx.ConexionWeb);
        },
        [](Caso& c) {
          auto w = std::make_shared<FrmPasCom>(c.ctx());
          c.ventana = w;
          w->findChild<QToolButton*>(s("cmdAltas"))->click();
          QTest::keyClicks(w->findChild<QLineEdit*>(s("TxtEmpresa")), s("ACME"));
          QTest::keyClicks(w->findChild<QLineEdit*>(s("TxtUsuario")), s("ana"));
          QTest::keyClicks(w->findChild<QLineEdit*>(s("TxtPasword")), s("a1"));
          w->findChild<QToolButton*>(s("CmdGrabar"))->click();
        },
        [](Caso& c) { return c.contar(nombres::PasswordComercializadoras, s("NombreEmpresa = 'ACME' AND Usuario = 'ana'")); },
        1,
        [](Caso& c) {
          auto* w = static_cast<FrmPasCom*>(c.ventana.get());
          // Saved again as typed: the row is read first, found as written, and the clerk is told the
          // save had been done (not that the data already exist).
          w->findChild<QToolButton*>(s("CmdGrabar"))->click();
          QCOMPARE(c.dialogos().mensajes(),
                   QStringList{s("La grabación anterior sí llegó a hacerse: los datos ya estaban grabados y no se han vuelto "
                                 "a grabar.")});
          QVERIFY(!w->findChild<QToolButton*>(s("CmdGrabar"))->isEnabled());
          c.dialogos().limpiar();
          // And, the window opened again, it can be edited.
          c.ventana.reset();
          auto nueva = std::make_shared<FrmPasCom>(c.ctx());
          c.ventana = nueva;
          w = nueva.get();
          QCOMPARE(w->filas(), 1);
          w->findChild<QToolButton*>(s("cmdEditar"))->click();
          QLineEdit* clave = w->findChild<QLineEdit*>(s("TxtPasword"));
          clave->selectAll();
          QTest::keyClicks(clave, s("b2"));
          w->findChild<QToolButton*>(s("CmdGrabar"))->click();
          QCOMPARE(c.dialogos().mensajes(), QStringList());
          QCOMPARE(c.contar(nombres::PasswordComercializadoras, s("NombreEmpresa = 'ACME' AND Password = 'b2'")), 1);
        }};

    // The list of withdrawn customers, built by one INSERT … SELECT into the clerk's work table.
    QTest::newRow("lista de bajas") << Escritor{
        s("^INSERT INTO `TmpAnulaUsuariosBaja"),
        [](Caso& c) {
          c.cuentas = std::make_unique<EntornoCuentas>(s("perdida_baja"), true, true);
          c.cuentas->abonado(1, 101, s("Baja"), QDate(2024, 2, 10), s("11111111A"));
          c.cuentas->abonado(1, 102, s("Baja"), QDate(2024, 2, 11), s("22222222B"));
          c.porIntermediario(c.cuentas->ctx.ConexionEmpresa);
        },
        [](Caso& c) {
          auto w = std::make_shared<FrmAnulaUsuariosBaja>(c.ctx());
          c.ventana = w;
          w->show();
          // Typed as the clerk types: into the focused box of the active window.
          QVERIFY(QTest::qWaitForWindowActive(w.get()));
          listar(*w, s("1/2/2024"));
        },
        [](Caso& c) {
          // Dropped with the failed step, or holding the rows once.
          const QString tabla = static_cast<FrmAnulaUsuariosBaja*>(c.ventana.get())->tabla();
          if (!c.directa->existeTabla(tabla)) return qint64(0);
          return c.contar(tabla, s("Codigo = 101"));
        },
        0,
        [](Caso& c) {
          auto* w = static_cast<FrmAnulaUsuariosBaja*>(c.ventana.get());
          listar(*w, s("1/2/2024"));
          QCOMPARE(c.dialogos().mensajes(), QStringList());
          QCOMPARE(w->modelo()->rowCount(), 2);
          QCOMPARE(c.contar(w->tabla(), s("1 = 1")), 2);
        }};

    // New customers' logins, each row on its own: a second copy of a keyed row would be refused
    // and the customer listed as failed, though stored.
    QTest::newRow("contraseñas de clientes nuevos") << Escritor{
        s("^INSERT INTO `ClientesPassword`"),
        [](Caso& c) {
          c.cuentas = std::make_unique<EntornoCuentas>(s("perdida_pas"), false, true);
          c.cuentas->abonado(1, 1, s("Alta"), {}, s("11111111A"));
          c.cuentas->abonado(1, 2, s("Alta"), {}, s("22222222B"));
          c.porIntermediario(c.cuentas->ctx.ConexionEmpresa);
        },
        generarContrasenas,
        [](Caso& c) { return c.contar(nombres::ClientesPassword, s("Empresa = 1 AND Cliente = 1")); },
        1,
        [](Caso& c) {
          generarContrasenas(c);
          QCOMPARE(c.dialogos().mensajes().size(), 1);
          QVERIFY2(!c.dialogos().mensajes().first().contains(s("No se ha podido")), qPrintable(c.dialogos().mensajes().first()));
          QCOMPARE(c.cuentas->logins(1).size(), 2);
          QCOMPARE(c.contar(nombres::ClientesPassword, s("Empresa = 1 AND Cliente = 2")), 1);
        }};

    // The consumption rebuild's swap of the table set aside for the web one: a second RENAME
    // finds the names taken.
    QTest::newRow("cambio de tabla de consumos") << Escritor{
        s("^RENAME TABLE"),
        [](Caso& c) {
          c.exportacion = std::make_unique<EntornoExportacion>(s("perdida_consumos"));
          datos_fases::factura(c.exportacion->empresa(), 1, QDateTime(QDate(anio, 3, 1), QTime(10, 0)), s("A"),
                               {{s("CodAbonado"), 10}, {s("BimLectura"), 1}, {s("AñoLectura"), anio}},
                               {{s("TotConsumoP1"), 5.0}});
          c.porIntermediario(c.exportacion->ctx.ConexionWeb);
        },
        [](Caso& c) { QVERIFY(!reconstruir(c).completado); },
        [](Caso& c) { return c.contar(nombres::ConsumosRD, s("CodigoCliente = 10")); },
        1,
        [](Caso& c) {
          QVERIFY(reconstruir(c).completado);
          QCOMPARE(c.dialogos().mensajes(), QStringList());
          QCOMPARE(c.contar(nombres::ConsumosRD, s("CodigoCliente = 10 AND EneroP1 = 5")), 1);
          QCOMPARE(c.directa->valor(s("SELECT COUNT(*) FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE() "
                                      "AND TABLE_NAME LIKE 'ConsumosRD%'"))
                       .toInt(),
                   1);
        }};
  }
  void escrituraPerdidaNoSeRepite() {
    REQUIERE_MARIADB();
    QFETCH(Escritor, escritor);
    Caso c;
    QVERIFY(c.intermediario.listo());
    escritor.preparar(c);
    c.intermediario.cortar(escritor.patron);
    escritor.escribir(c);
    if (QTest::currentTestFailed()) return;
    QCOMPARE(c.intermediario.cortadas().size(), 1);
    QCOMPARE(escritor.veces(c), escritor.esperadas);
    // Said once, as a lost write whose outcome must be checked; nothing the resend would cause.
    const QStringList m = c.dialogos().mensajes();
    QCOMPARE(m.size(), 1);
    QVERIFY2(m.first().contains(s("Se ha perdido la conexión con la base de datos «%1» del servidor «localhost» mientras se "
                                  "escribía")
                                    .arg(c.directa->parametros().baseDatos)) &&
                 m.first().contains(s("Compruebe el resultado antes de repetirla.")),
             qPrintable(m.first()));
    for (const char* x : {"Duplicate", "already exists", "registros iguales", "doesn't exist"})
      QVERIFY2(!m.first().contains(QLatin1String(x)), qPrintable(m.first()));
    c.dialogos().limpiar();
    escritor.siguiente(c);
  }
};

PRUEBA_MAIN(PruebaEscriturasPerdidas)
#include "prueba_escrituras_perdidas.moc"
