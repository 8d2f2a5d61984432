// The demo as a clerk first meets it: "Actualización General" of everything, then "Recibir Web" >
// "Toda la Información" in the same session, with the web office on SQLite and on MariaDB. Nothing
// may be refused on the way: the demo's databases are those the schema processes leave.
#include "bd_prueba.h"
#include "common/contexto.h"
#include "common/db/nombres_tablas.h"
#include "common/ui/progreso.h"
#include "demo/bases_demo.h"
#include "demo/tablas.h"
#include "dialogos_guion.h"
#include "export/cambios/exportacion_cambios.h"
#include "export/general/exportacion_general.h"
#include "import/importaciones.h"

#include <QDate>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

namespace {
QString L(const char* s) { return QString::fromUtf8(s); }

// Each phase with its count and how far the bar went in it.
struct ProgresoContado : Progreso {
  struct Fase {
    QString titulo;
    qint64 total = 0, hasta = 0;
  };
  void fase(const QString& titulo, qint64 total) override { fases.push_back({titulo, total, 0}); }
  void avance(qint64 actual, const QString&) override {
    if (!fases.empty()) fases.back().hasta = std::max(fases.back().hasta, actual);
  }
  void terminar() override {}
  // The bar moves in every phase that has rows: a phase that works through rows has their count,
  // and a phase with a count gets there. The general export's first caption stands while the web
  // tables are emptied, before its rows.
  QStringList sinBarra() const {
    QStringList r;
    for (const Fase& f : fases)
      if (f.titulo != L("Actualizando Contratos Información") &&
          ((f.hasta > 0 && f.total <= 0) || (f.total > 0 && f.hasta < f.total)))
        r << QStringLiteral("%1: %2 de %3").arg(f.titulo).arg(f.hasta).arg(f.total);
    return r;
  }
  std::vector<Fase> fases;
};
}  // namespace

class PruebaDemo : public QObject {
  Q_OBJECT
 private slots:
  void actualizacionGeneralYRecibirWeb_data() {
    QTest::addColumn<bool>("mariadb");
    QTest::newRow("web en SQLite") << false;
    QTest::newRow("web en MariaDB") << true;
  }
  void actualizacionGeneralYRecibirWeb() {
    QFETCH(bool, mariadb);
    if (mariadb) REQUIERE_MARIADB();
    QTemporaryDir dir;
    DialogosGuion dialogos;
    Contexto ctx(dialogos);
    ctx.ConexionEmpresa = prueba::sqlite(dir, L("empresa.sqlite"));
    ctx.ConexionTM = prueba::sqlite(dir, L("curvasTM.sqlite"));
    ctx.ConexionWeb = mariadb ? prueba::mariadb(L("demo_recibir")) : prueba::sqlite(dir, L("web.sqlite"));
    const QString baseWeb = mariadb ? ctx.web().parametros().baseDatos : QString();
    struct Borrar {
      Contexto& ctx;
      QString base;
      ~Borrar() {
        ctx.ConexionWeb.reset();
        if (!base.isEmpty()) prueba::borrarMariaDB(base);
      }
    } borrar{ctx, baseWeb};
    Conexion &e = ctx.empresa(), &w = ctx.web();
    const QDate hoy = QDate::currentDate();
    demo::OpcionesGenerador o;
    o.clientes = 60;
    o.dia = hoy;
    QCOMPARE(demo::crearBasesDemo(e, true, w, true, o, dir.filePath(L("CartasWeb"))), QStringList{});
    demo::crearTablas(*ctx.ConexionTM, demo::tablasTM());
    demo::generarCurvasTM(*ctx.ConexionTM, o);
    ctx.CodigoEmpresaActual = L("1");
    ctx.NombreEmpresaActual = e.valor(L("SELECT nombreempresa FROM Empresa WHERE CODIGOEmpresa = 1")).toString();
    ctx.CodigoUsuarioActual = 1;

    dialogos.responder({true});
    OpcionesExportacionGeneral op;
    op.opcion = OpcionExportacion::Todas;
    op.textoAnio = QString::number(hoy.year());
    op.hoy = hoy;
    ProgresoContado p;
    const ResultadoExportacion r = ExportacionGeneral(ctx, op, p);
    QVERIFY2(r.fasesNoCompletadas.isEmpty() && r.filasFallidas == 0, qPrintable(dialogos.todo().join(L("\n"))));
    // The one notice the run gives besides its end: the demo has contracts without a start date.
    QStringList mensajes = dialogos.mensajes();
    mensajes.removeIf([](const QString& m) { return m.contains(L("contratos sin fecha de alta")); });
    QVERIFY2(mensajes == QStringList{L("Datos Creados")}, qPrintable(dialogos.todo().join(L("\n"))));

    // What waits on the web office before the import, inbox by inbox (supply requests stay there).
    const QStringList buzones{nombres::AltaNueva,
                              nombres::DatosModificados,
                              nombres::LecturaClientes,
                              nombres::Incidencias,
                              nombres::SolicitudCertificadoConsumo,
                              nombres::SolicitudCertificadoEconomico,
                              nombres::SolicitudFacturas,
                              nombres::Cambio_Contrasena,
                              nombres::Cambio_Contrasena_MP};
    for (const QString& b : buzones) QVERIFY2(w.contarFilas(b) > 0, qPrintable(b));
    const qint64 suministro = w.contarFilas(nombres::SolicitudSuministro);

    dialogos.limpiar();
    const std::vector<ResultadoImportacion> importadas = EjecutarImportaciones(ctx, OpcionesImportacion::todas(), p);
    QCOMPARE(MensajeFinalImportacion(importadas), L("Datos Traspasados"));
    QCOMPARE(dialogos.mensajes(), QStringList{});
    for (const ResultadoImportacion& i : importadas) {
      QVERIFY2(i.limpia() && i.rechazadas == 0, qPrintable(i.nombre));
      QVERIFY2(i.copiadas > 0, qPrintable(i.nombre));
    }
    for (const QString& b : buzones) QVERIFY2(w.contarFilas(b) == 0, qPrintable(b));
    QCOMPARE(w.contarFilas(nombres::SolicitudSuministro), suministro);

    // "Actualizar Cambios" of the flagged customers and the consumption rebuild, in the same session.
    dialogos.limpiar();
    dialogos.responder({true});
    OpcionesExportacionCambios cambios;
    cambios.opcion = OpcionCambios::Generales;
    const ResultadoExportacionCambios rc = ExportacionCambios(ctx, cambios, p);
    QVERIFY2(rc.fasesNoCompletadas.isEmpty() && rc.filasFallidas == 0 && rc.seleccionados > 0,
             qPrintable(dialogos.todo().join(L("\n"))));
    dialogos.responder({true});
    cambios.opcion = OpcionCambios::ConsumosActu;
    const ResultadoExportacionCambios consumos = ExportacionCambios(ctx, cambios, p);
    QVERIFY2(consumos.fasesNoCompletadas.isEmpty() && consumos.filasFallidas == 0, qPrintable(dialogos.todo().join(L("\n"))));
    QVERIFY2(p.sinBarra().isEmpty(), qPrintable(p.sinBarra().join(L("\n"))));
  }
};

QTEST_GUILESS_MAIN(PruebaDemo)
#include "prueba_demo.moc"
