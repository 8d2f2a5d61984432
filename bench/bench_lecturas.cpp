// The readings window over many readings of one company, company database on SQLite and on
// MariaDB: time to the first reading on screen, to a save (in the middle of the list and at its end)
// with its requery and find-back, to the last reading on screen, each beside a one-row ordered read
// of the same table in the same run; and peak memory above an empty window.
// Usage: consolaweb-bench lecturas [lecturas=200000]; MariaDB when CONSOLAWEB_MYSQL_SOCKET is set
// (scripts/bench-lecturas).
#include "bd_prueba.h"
#include "common/db/nombres_tablas.h"
#include "fixturas_lecturas.h"
#include "requests/lecturas/fichas_lecturas.h"
#include "requests/lecturas/frm_wi_datos_lecturas.h"
#include "soporte_bench.h"
#include "bancos.h"

#include <QApplication>
#include <QLineEdit>
#include <algorithm>
#include <cstdio>

namespace {
void generar(Conexion& c, int lecturas) {
  Transaccion t(c);
  QStringList columnas{QStringLiteral("Empresa"), QStringLiteral("NumeroCliente"), QStringLiteral("FechaLectura"),
                       QStringLiteral("NumeroContador"), QStringLiteral("FechaRegistro"), QStringLiteral("HoraRegistro"),
                       QStringLiteral("Observaciones")};
  for (const char* k : {"Activa", "Reactiva", "Maximetro"})
    for (int p = 1; p <= 6; ++p) columnas << QStringLiteral("P%1%2").arg(p).arg(QLatin1String(k));
  QStringList marcas;
  for (int i = 0; i < columnas.size(); ++i) marcas << QStringLiteral("?");
  Sentencia s(c, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                     .arg(c.citar(nombres::WEBILecturasClientes), columnas.join(QLatin1Char(',')), marcas.join(QLatin1Char(','))));
  const QDate base(2020, 1, 1);
  for (int i = 0; i < lecturas; ++i) {
    const QDate d = base.addDays(i % 1500);
    QVariantList v{1, 1000 + i / 3, c.adaptar(d.startOfDay()), QStringLiteral("CT%1").arg(i),
                   c.adaptar(d.addDays(1).startOfDay()),
                   c.adaptar(QDateTime(QDate(1899, 12, 30), QTime((i / 60) % 24, i % 60, i % 7))),
                   QStringLiteral("Lectura de prueba número %1").arg(i)};
    for (int k = 0; k < 18; ++k) v << (k % 3 == 0 ? 0.0 : 100.0 * k + i % 1000 + 0.125);
    s.ejecutar(v);
  }
  t.confirmar();
}

void medir(bool mariadb, int lecturas) {
  fixturas::Bases b(mariadb);
  fixturas::crearTablasLecturas(b);
  Conexion& c = *b.ctx.ConexionEmpresa;
  std::printf("== %s: %d lecturas ==\n", mariadb ? "MariaDB" : "SQLite", lecturas);
  generar(c, lecturas);
  const DeclaracionFicha& d = declaracionLecturas();
  const banco::LimiteFicha limite = banco::limiteFicha(c, d.tabla, 1, d.orden, d.clave);
  banco::FichaMedida ficha;
  ficha.abrir = [&] { return std::make_unique<FrmWiDatosLecturas>(b.ctx); };
  ficha.teclearNueva = [](VentanaFicha& f, const char* cliente) {
    f.findChild<QLineEdit*>(QStringLiteral("COD"))->setText(QLatin1String(cliente));
    f.findChild<QLineEdit*>(QStringLiteral("TxtFechaLectura"))->setText(QStringLiteral("01/01/2024"));
    f.findChild<QLineEdit*>(QStringLiteral("TxtFechaRegistro"))->setText(QStringLiteral("02/01/2024"));
    f.findChild<QLineEdit*>(QStringLiteral("TxtHoraRegistro"))->setText(QStringLiteral("10:30"));
    f.findChild<QLineEdit*>(QStringLiteral("txtP1M"))->setText(QStringLiteral("1.234,500"));
  };
  ficha.cajaCliente = QStringLiteral("COD");
  ficha.camino = QStringLiteral("Ventana de lecturas, %1").arg(mariadb ? QStringLiteral("MariaDB") : QStringLiteral("SQLite"));
  banco::medirFicha(b.ctx, b.dialogos, ficha, limite);
}
}  // namespace

int bancoLecturas(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int lecturas = argc > 1 ? std::atoi(argv[1]) : 200000;
  try {
    medir(false, lecturas);
    if (prueba::hayMariaDB()) medir(true, lecturas);
    else std::printf("Sin servidor MariaDB: solo SQLite (use scripts/bench-lecturas)\n");
  } catch (const std::exception& e) {
    std::fprintf(stderr, "Error: %s\n", e.what());
    return 1;
  }
  return 0;
}
