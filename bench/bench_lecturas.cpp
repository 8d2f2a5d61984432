// The readings window over many readings of one company, company database on SQLite and on
// MariaDB: time to the first reading shown, to a save with its requery and find-back, to the last
// reading shown; peak memory above an empty window; and, in the same run, a forward-only read of
// the same rows. Usage: bench_lecturas [lecturas=200000]; MariaDB when CONSOLAWEB_MYSQL_SOCKET is
// set (scripts/bench-lecturas).
#include "bd_prueba.h"
#include "common/db/nombres_tablas.h"
#include "common/varios.h"
#include "fixturas_lecturas.h"
#include "requests/frm_wi_datos_lecturas.h"
#include "soporte_bench.h"

#include <QApplication>
#include <QElapsedTimer>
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

  QElapsedTimer r;
  r.start();
  {
    Consulta q = c.consulta(QStringLiteral("SELECT * FROM %1 WHERE Empresa = ? ORDER BY NumeroCliente, FechaLectura, "
                                           "FechaRegistro, HoraRegistro")
                                .arg(c.citar(nombres::WEBILecturasClientes)),
                            {1});
    const int columnas = q.columnas();
    qint64 n = 0;
    while (q.siguiente())
      for (int i = 0; i < columnas; ++i) n += q.valor(i).isNull() ? 0 : 1;
  }
  const qint64 lectura = r.elapsed();
  std::printf("lectura hacia delante de las filas: %lld ms\n", lectura);

  // An empty window (company 2 has no readings) is the memory baseline.
  b.ctx.CodigoEmpresaActual = FormatearCodigoEmpresa(2);
  { FrmWiDatosLecturas vacia(b.ctx); }
  const long antes = banco::memoriaMiB("VmRSS:");
  banco::reiniciarPico();
  b.ctx.CodigoEmpresaActual = FormatearCodigoEmpresa(1);

  QElapsedTimer t;
  t.start();
  FrmWiDatosLecturas f(b.ctx);
  const qint64 primero = t.restart();
  std::printf("primera lectura mostrada: %lld ms (cliente %s)\n", primero, qPrintable(f.findChild<QLineEdit*>(QStringLiteral("COD"))->text()));
  f.Altas();
  f.findChild<QLineEdit*>(QStringLiteral("COD"))->setText(QStringLiteral("500000"));
  f.findChild<QLineEdit*>(QStringLiteral("TxtFechaLectura"))->setText(QStringLiteral("01/01/2024"));
  f.findChild<QLineEdit*>(QStringLiteral("TxtFechaRegistro"))->setText(QStringLiteral("02/01/2024"));
  f.findChild<QLineEdit*>(QStringLiteral("TxtHoraRegistro"))->setText(QStringLiteral("10:30"));
  f.findChild<QLineEdit*>(QStringLiteral("txtP1M"))->setText(QStringLiteral("1.234,500"));
  t.restart();
  f.Grabar();
  const qint64 grabar = t.restart();
  std::printf("grabar, releer y volver a la lectura: %lld ms (posición %d de %d)\n", grabar, f.controlador().posicion(),
              f.controlador().cuenta());
  f.Ultimo();
  const qint64 ultimo = t.restart();
  std::printf("última lectura mostrada: %lld ms\n", ultimo);
  const long pico = banco::memoriaMiB("VmHWM:") - antes;
  std::printf("memoria: pico %ld MiB por encima de la ventana vacía (%ld MiB)\n", pico, antes);
  const auto dentro = [&](qint64 x) { return x <= 2 * std::max<qint64>(lectura, 1) ? "sí" : "NO"; };
  const QString motor = mariadb ? QStringLiteral("MariaDB") : QStringLiteral("SQLite");
  const double tasaLectura = lecturas / (std::max<qint64>(lectura, 1) / 1000.0);
  const QString limite = QStringLiteral("lectura hacia delante de las filas");
  banco::filaTabla(QStringLiteral("Ventana de lecturas, %1: primera lectura").arg(motor), lecturas, primero / 1000.0, limite,
                   tasaLectura, pico);
  banco::filaTabla(QStringLiteral("Ventana de lecturas, %1: grabar y volver a la lectura").arg(motor), lecturas,
                   grabar / 1000.0, limite, tasaLectura, pico);
  std::printf("objetivo (el doble de la lectura, 50 MiB): primera %s, grabar %s, última %s, memoria %s\n", dentro(primero),
              dentro(grabar), dentro(ultimo), pico < 50 ? "sí" : "NO");
}
}  // namespace

int main(int argc, char** argv) {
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
