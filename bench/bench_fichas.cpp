// A request window over many requests of one company, company database on SQLite and on MariaDB:
// time to the first record on screen, to the last, to a save (in the middle of the list and at its
// end) with its requery and find-back, each beside a one-row ordered read of the same table in the
// same run; peak memory above an empty window; and the time until the customer search list shows
// every customer. Usage: consolaweb-bench fichas [solicitudes=200000] [clientes=100000]; MariaDB when
// CONSOLAWEB_MYSQL_SOCKET is set (scripts/bench-fichas).
#include "bd_prueba.h"
#include "common/db/nombres_tablas.h"
#include "common/ui/lista_busqueda.h"
#include "fixturas_solicitudes.h"
#include "requests/certificados/fichas_solicitudes.h"
#include "requests/certificados/frm_solicitud.h"
#include "soporte_bench.h"
#include "bancos.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableView>
#include <algorithm>
#include <cstdio>

namespace {
void generar(Conexion& c, int solicitudes, int clientes) {
  Transaccion t(c);
  Sentencia s(c, QStringLiteral("INSERT INTO %1 (Empresa, NumeroCliente, FechaInicial, FechaFinal, FechaRegistro, HoraRegistro, "
                                "Observaciones) VALUES (?,?,?,?,?,?,?)")
                     .arg(c.citar(nombres::WEBISolicitudFacturas)));
  const QDate base(2020, 1, 1);
  for (int i = 0; i < solicitudes; ++i) {
    const QDate d = base.addDays(i % 1500);
    s.ejecutar({1, 1000 + i / 3, c.adaptar(d.startOfDay()), c.adaptar(d.addDays(60).startOfDay()),
                c.adaptar(d.addDays(61).startOfDay()),
                c.adaptar(QDateTime(QDate(1899, 12, 30), QTime((i / 60) % 24, i % 60, i % 7))),
                QStringLiteral("Solicitud de prueba número %1").arg(i)});
  }
  Sentencia d(c, QStringLiteral("INSERT INTO %1 (Empresa, CodigoCliente, TitularNombre) VALUES (?,?,?)")
                     .arg(c.citar(nombres::WEBIDatosRegistrados)));
  for (int i = 0; i < clientes; ++i) d.ejecutar({1, 1000 + i, QStringLiteral("TITULAR %1").arg(i, 6, 10, QLatin1Char('0'))});
  t.confirmar();
}

void medir(bool mariadb, int solicitudes, int clientes) {
  fixturas::Bases b(mariadb);
  Conexion& c = *b.ctx.ConexionEmpresa;
  std::printf("== %s: %d solicitudes, %d clientes ==\n", mariadb ? "MariaDB" : "SQLite", solicitudes, clientes);
  generar(c, solicitudes, clientes);
  const DeclaracionFicha& d = declaracionSolicitud(VarianteSolicitud::Facturas);
  const banco::LimiteFicha limite = banco::limiteFicha(c, d.tabla, 1, d.orden, d.clave);
  banco::FichaMedida ficha;
  ficha.abrir = [&] { return std::make_unique<FrmSolicitud>(b.ctx, VarianteSolicitud::Facturas); };
  ficha.teclearNueva = [](VentanaFicha& f, const char* cliente) {
    f.findChild<QLineEdit*>(QStringLiteral("TxtCodCli"))->setText(QLatin1String(cliente));
    f.findChild<QLineEdit*>(QStringLiteral("TxtFecha"))->setText(QStringLiteral("01/01/2024"));
    f.findChild<QLineEdit*>(QStringLiteral("TxtFechaFin"))->setText(QStringLiteral("01/03/2024"));
    f.findChild<QLineEdit*>(QStringLiteral("TxtFechaR"))->setText(QStringLiteral("02/03/2024"));
    f.findChild<QLineEdit*>(QStringLiteral("TxtHoraR"))->setText(QStringLiteral("10:30"));
    f.findChild<QPlainTextEdit*>(QStringLiteral("TxtObs"))->setPlainText(QStringLiteral("nueva"));
  };
  ficha.cajaCliente = QStringLiteral("TxtCodCli");
  ficha.camino = QStringLiteral("Ventana de solicitudes, %1").arg(mariadb ? QStringLiteral("MariaDB") : QStringLiteral("SQLite"));
  banco::medirFicha(b.ctx, b.dialogos, ficha, limite);

  QElapsedTimer t;
  t.start();
  QTableView rejilla;
  ListaBusqueda lista(&rejilla, b.dialogos);
  lista.alternar(QStringLiteral("CmdBuscar(0)"), {0, 0}, c,
                 QStringLiteral("SELECT CodigoCliente, TitularNombre FROM %1 WHERE Empresa = ? ORDER BY CodigoCliente")
                     .arg(c.citar(nombres::WEBIDatosRegistrados)),
                 {1});
  QAbstractItemModel* m = rejilla.model();
  while (m->canFetchMore({})) m->fetchMore({});
  std::printf("lista de búsqueda con %d clientes: %lld ms\n", m->rowCount(), t.restart());
}
}  // namespace

int bancoFichas(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int solicitudes = argc > 1 ? std::atoi(argv[1]) : 200000;
  const int clientes = argc > 2 ? std::atoi(argv[2]) : 100000;
  try {
    medir(false, solicitudes, clientes);
    if (prueba::hayMariaDB()) medir(true, solicitudes, clientes);
    else std::printf("Sin servidor MariaDB: solo SQLite (use scripts/bench-fichas)\n");
  } catch (const std::exception& e) {
    std::fprintf(stderr, "Error: %s\n", e.what());
    return 1;
  }
  return 0;
}
