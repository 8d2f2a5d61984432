// The consent list ("ActuAutoWeb": customers with consent, then those without) of N generated
// customers to PDF, company on SQLite: rows per second and peak memory, against a forward-only read
// of the same rows in the same run. Memory is the point: the list goes to the PDF page by page.
// Usage: bench_informes [clientes=100000]   (scripts/bench-informes runs 10,000 and 100,000)
#include "common/contexto.h"
#include "common/db/conexion.h"
#include "common/db/def_tabla.h"
#include "common/db/nombres_tablas.h"
#include "common/informes/informe.h"
#include "demo/tablas.h"
#include "import/autorizaciones_web.h"
#include "soporte_bench.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <cstdio>
#include <ctime>

namespace {
QString u(const char* s) { return QString::fromUtf8(s); }

// Towns with postcodes, streets in one zone, customers of two companies with "S", "N" and no consent.
void generar(Conexion& c, int clientes) {
  std::vector<DefTabla> t;
  for (const DefTabla& d : demo::tablasAbonados())
    if (d.nombre == nombres::Abonados || d.nombre == nombres::Ciudades || d.nombre == nombres::Domicilios) t.push_back(d);
  demo::crearTablas(c, t);
  // The consent column comes with the schema upgrades.
  c.ejecutar(u("ALTER TABLE Abonados ADD COLUMN AutorizacionWeb VARCHAR(1)"));
  Transaccion tr(c);
  Sentencia ciudad(c, u("INSERT INTO Ciudades (empresa, Codigo, [texto-Ciudad], [codigo-postal]) VALUES (1, ?, ?, ?)"));
  Sentencia calle(c, u("INSERT INTO Domicilios (empresa, Ciudad, Codigo, Zona, NombreCalle) VALUES (1, ?, ?, 1, ?)"));
  for (int i = 1; i <= 50; ++i) {
    ciudad.ejecutar({i, u("Población Ñ %1").arg(i), QString::number(41000 + i)});
    for (int j = 1; j <= 100; ++j) calle.ejecutar({i, j, u("Calle de la Señora %1-%2").arg(i).arg(j)});
  }
  Sentencia abonado(c, u("INSERT INTO Abonados (Empresa, CodAbonado, NombreAbonado, Condabo, Ciudad, Domicilio, NumDomicilio, "
                         "extnumerodomici1, ExtNumerodomici2, AutorizacionWeb) VALUES (?,?,?,?,?,?,?,?,?,?)"));
  for (int i = 1; i <= clientes; ++i) {
    const QVariant consentimiento = i % 3 == 0 ? QVariant(u("N")) : i % 3 == 1 ? QVariant(u("S")) : QVariant(QMetaType(QMetaType::QString));
    abonado.ejecutar({1, i, u("JOSÉ MARÍA O'NEILL GARCÍA %1").arg(i), i % 25 == 0 ? u("Baja") : u("Alta"), i % 50 + 1, i % 100 + 1,
                      i % 120, u("%1º").arg(i % 9), u("Esc. %1").arg(i % 4), consentimiento});
  }
  // Another company's customers, never listed.
  for (int i = 1; i <= clientes / 10; ++i)
    abonado.ejecutar({2, i, u("OTRA EMPRESA %1").arg(i), u("Alta"), 1, 1, 1, u(""), u(""), u("S")});
  tr.confirmar();
}

qint64 leidos = 0;  // characters read, so the reading is not left out

qint64 leer(Contexto& ctx, bool autorizados) {
  Conexion& c = ctx.empresa();
  Consulta q = c.consulta(u("SELECT * FROM (%1) t ORDER BY CodAbonado").arg(SeleccionActuAutoWeb(ctx, autorizados)));
  qint64 filas = 0;
  while (q.siguiente()) {
    ++filas;
    for (const char* col : {"CodAbonado", "NombreAbonado", "DomicilioAbonado", "NumeroAbonado1", "PisoAbonado",
                            "ExtAmpliAbonado", "CodigoPostalAbonado", "CiudadAbonado"})
      leidos += q.valor(u(col)).toString().size();
  }
  return filas;
}

int paginas(const QString& pdf) {
  QProcess p;
  p.start(u("pdfinfo"), {pdf});
  p.waitForFinished(60000);
  for (const QString& l : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n')))
    if (l.startsWith(u("Pages:"))) return l.mid(6).trimmed().toInt();
  return -1;
}
}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int clientes = argc > 1 ? std::atoi(argv[1]) : 100000;
  banco::EmpresaSQLite e("informes");
  e.ctx.NombreEmpresaActual = u("Eléctrica O'Brien, S.L.");
  e.ctx.CodigoUsuarioActual = 1;
  generar(e.ctx.empresa(), clientes);

  // The reference: both lists' rows read forward-only.
  QElapsedTimer t;
  t.start();
  const qint64 filas = leer(e.ctx, true) + leer(e.ctx, false);
  const double referencia = t.elapsed() / 1000.0;

  informes::forzarDestino(informes::Destino::Pdf, e.dir.path());
  const QString pdf = e.dir.filePath(u("ActuAutoWeb.pdf"));
  const long antes = banco::memoriaMiB("VmRSS:");
  banco::reiniciarPico();
  double segundos = 0;
  const std::clock_t cpu = std::clock();
  int hojas = 0;
  qint64 bytes = 0;
  for (bool autorizados : {true, false}) {
    t.restart();
    ImprimirActuAutoWeb(e.ctx, autorizados, nullptr);
    segundos += t.elapsed() / 1000.0;
    hojas += paginas(pdf);
    bytes += QFileInfo(pdf).size();
  }
  const double segundosCpu = double(std::clock() - cpu) / CLOCKS_PER_SEC;
  std::printf("lista ActuAutoWeb a PDF, %d clientes (%lld filas, %d páginas, %.1f MB): %.2f s (%.0f filas/s; CPU %.2f s, "
              "%.0f filas/s); lectura sola %.2f s (%.0f filas/s); memoria antes %ld MiB, pico %ld MiB\n",
              clientes, filas, hojas, bytes / 1e6, segundos, filas / std::max(segundos, 1e-3), segundosCpu,
              filas / std::max(segundosCpu, 1e-3), referencia,
              filas / std::max(referencia, 1e-3), antes, banco::picoMiB());
  return hojas > 0 ? 0 : 1;
}
