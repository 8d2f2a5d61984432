// The consent list ("ActuAutoWeb": customers with consent, then those without) of N generated
// customers, company on SQLite, to PDF, to the printer (QPrinter writing its PDF) and in the
// preview: rows a second, CPU and peak memory of each path beside, in the same run, the limit: the
// same rows read and their texts painted at fixed places with the same text runs, a page every 58
// rows, with nothing laid out (no widths, no breaks, no header). The preview is timed to its first
// page and to its last.
// Usage: consolaweb-bench informes [clientes=100000]
// (scripts/bench-informes runs 10,000 and 100,000)
#include "common/contexto.h"
#include "common/db/conexion.h"
#include "common/db/def_tabla.h"
#include "common/db/nombres_tablas.h"
#include "common/informes/html_informe.h"
#include "common/informes/informe.h"
#include "common/informes/letra_informe.h"
#include "common/informes/paginado_informe.h"
#include "common/informes/paginas_informe.h"
#include "common/informes/vista_previa.h"
#include "demo/tablas.h"
#include "import/autorizaciones_web.h"
#include "soporte_bench.h"
#include "bancos.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTime>
#include <QTimer>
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

QString consulta(Contexto& ctx, bool autorizados) {
  return u("SELECT * FROM (%1) t ORDER BY CodAbonado").arg(SeleccionActuAutoWeb(ctx, autorizados));
}

QHash<QString, QString> formulas(Contexto& ctx, bool autorizados) {
  return {{u("NombreEmpresa"), ctx.NombreEmpresaActual}, {u("hora"), QTime::currentTime().toString(u("HH:mm"))},
          {u("Titulo"), autorizados ? u("0") : u("1")}};
}

qint64 leidos = 0;  // characters read, so the reading is not left out

// The rows of both lists read forward-only, every field as the list formats it.
qint64 leer(Contexto& ctx, const informes::PlantillaInforme& p) {
  qint64 filas = 0;
  for (bool autorizados : {true, false}) {
    Consulta q = ctx.empresa().consulta(consulta(ctx, autorizados));
    while (q.siguiente()) {
      ++filas;
      for (const informes::CampoInforme& f : p.campos) leidos += informes::textoCampo(f, q.valor(f.columna), {}).size();
    }
  }
  return filas;
}

// The limit: the same rows read and their texts painted, each at a fixed place, with nothing laid out.
qint64 pintarSinMaquetar(Contexto& ctx, const informes::PlantillaInforme& p, const QString& fichero) {
  QPdfWriter pdf(fichero);
  pdf.setPageLayout(informes::paginaInforme());
  pdf.setResolution(int(informes::kUnidadesPulgada));
  QPainter pintor(&pdf);
  pintor.scale(pdf.logicalDpiX() / informes::kUnidadesPulgada, pdf.logicalDpiY() / informes::kUnidadesPulgada);
  const informes::LetraInforme letra(12, false);
  const qreal paso = informes::areaEnUnidades(informes::paginaInforme()).width() / qreal(p.campos.size());
  qint64 filas = 0;
  int enPagina = 0;
  for (bool autorizados : {true, false}) {
    Consulta q = ctx.empresa().consulta(consulta(ctx, autorizados));
    while (q.siguiente()) {
      ++filas;
      for (std::size_t i = 0; i < p.campos.size(); ++i)
        letra.pintar(pintor, 6 + i * paso, 130 + enPagina * 18, informes::textoCampo(p.campos[i], q.valor(p.campos[i].columna), {}));
      if (++enPagina == 58) {
        enPagina = 0;
        letra.vaciar(pintor);
        pdf.newPage();
      }
    }
  }
  letra.vaciar(pintor);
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

struct Medida {
  double segundos = 0, cpu = 0;
  long picoMiB = 0;
  double sobreInicioMiB = 0;  // the peak above the memory held at the start
};

// Times `hacer` from a fresh peak of memory.
template <typename F>
Medida medir(F&& hacer) {
  const banco::PicoDesde pico;
  QElapsedTimer t;
  t.start();
  const std::clock_t cpu = std::clock();
  hacer();
  return {t.elapsed() / 1000.0, double(std::clock() - cpu) / CLOCKS_PER_SEC, banco::picoMiB(), pico.MiB()};
}

void linea(const char* camino, qint64 filas, const Medida& m, double limite) {
  const double tasa = filas / std::max(m.segundos, 1e-3);
  std::printf("  %-34s %9lld %8.2f %10.0f %8.2f %10.0f %10.0f %6.2f %6ld\n", camino, filas, m.segundos, tasa, m.cpu,
              filas / std::max(m.cpu, 1e-3), limite, limite > 0 ? tasa / limite : 0.0, m.picoMiB);
}
}  // namespace

int bancoInformes(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int clientes = argc > 1 ? std::atoi(argv[1]) : 100000;
  banco::EmpresaSQLite e("informes");
  e.ctx.NombreEmpresaActual = u("Eléctrica O'Brien, S.L.");
  e.ctx.CodigoUsuarioActual = 1;
  generar(e.ctx.empresa(), clientes);
  const informes::PlantillaInforme plantilla = informes::cargarPlantilla({}, u("ActuAutoWeb"));
  const long antes = banco::memoriaMiB("VmRSS:");

  qint64 filas = 0;
  const Medida lectura = medir([&] { filas = leer(e.ctx, plantilla); });
  const QString pdfLimite = e.dir.filePath(u("limite.pdf"));
  const Medida limite = medir([&] { pintarSinMaquetar(e.ctx, plantilla, pdfLimite); });
  const double tasaLimite = filas / std::max(limite.segundos, 1e-3);

  // The PDF, as the consent window prints it.
  informes::forzarDestino(informes::Destino::Pdf, e.dir.path());
  const QString pdf = e.dir.filePath(u("ActuAutoWeb.pdf"));
  int hojas = 0;
  qint64 bytes = 0;
  Medida aPdf;
  for (bool autorizados : {true, false}) {
    const Medida m = medir([&] { ImprimirActuAutoWeb(e.ctx, autorizados, nullptr); });
    aPdf.segundos += m.segundos;
    aPdf.cpu += m.cpu;
    aPdf.picoMiB = std::max(aPdf.picoMiB, m.picoMiB);
    aPdf.sobreInicioMiB = std::max(aPdf.sobreInicioMiB, m.sobreInicioMiB);
    hojas += paginas(pdf);
    bytes += QFileInfo(pdf).size();
  }

  // The printer: the same pages through QPrinter, which writes its PDF as the print system gets it.
  const QString pdfImpresora = e.dir.filePath(u("impresora.pdf"));
  const Medida aImpresora = medir([&] {
    for (bool autorizados : {true, false}) {
      QPrinter impresora;
      impresora.setOutputFormat(QPrinter::PdfFormat);
      impresora.setOutputFileName(pdfImpresora);
      impresora.setPageLayout(informes::paginaInforme());
      const QString sql = consulta(e.ctx, autorizados);
      const QHash<QString, QString> f = formulas(e.ctx, autorizados);
      informes::imprimirPaginas(impresora, [&](const QSizeF& area) {
        return informes::paginasLista(e.ctx.empresa(), sql, {}, plantilla, f, area);
      });
    }
  });

  // The preview of the longer list: its first page on screen, then its last.
  informes::forzarDestino(informes::Destino::Vista, {});
  double primera = -1, ultima = -1;
  int totalVista = 0;
  QElapsedTimer reloj;
  const Medida vista = medir([&] {
    QTimer::singleShot(0, [&] {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* v = dynamic_cast<informes::VistaPreviaInforme*>(w)) {
          v->repaint();
          primera = reloj.elapsed() / 1000.0;
          reloj.restart();
          v->findChild<QPushButton*>(u("BtnUltima"))->click();
          v->repaint();
          ultima = reloj.elapsed() / 1000.0;
          totalVista = v->total();
          v->accept();
        }
    });
    reloj.start();
    ImprimirActuAutoWeb(e.ctx, false, nullptr);
  });

  std::printf("lista ActuAutoWeb, %d clientes: %lld filas, %d páginas, %.1f MB de PDF; memoria antes %ld MiB\n", clientes,
              filas, hojas, bytes / 1e6, antes);
  std::printf("  %-34s %9s %8s %10s %8s %10s %10s %6s %6s\n", "camino", "filas", "s", "filas/s", "CPU s", "filas/s CPU",
              "límite/s", "ratio", "pico MiB");
  linea("PDF", filas, aPdf, tasaLimite);
  linea("impresora (QPrinter a PDF)", filas, aImpresora, tasaLimite);
  linea("límite: pintar sin maquetar", filas, limite, tasaLimite);
  linea("lectura sola", filas, lectura, 0);
  banco::filaTabla(u("Lista de autorizaciones (ActuAutoWeb) a PDF"), filas, aPdf.segundos, u("pintar sin maquetar"), tasaLimite,
                   aPdf.sobreInicioMiB);
  banco::filaTabla(u("Lista de autorizaciones (ActuAutoWeb) a la impresora"), filas, aImpresora.segundos, u("pintar sin maquetar"),
                   tasaLimite, aImpresora.sobreInicioMiB);
  std::printf("  vista previa de la lista sin autorizar: primera página %.2f s, última (la %d) %.2f s más; pico %ld MiB\n",
              primera, totalVista, ultima, vista.picoMiB);
  return hojas > 0 && primera >= 0 ? 0 : 1;
}
