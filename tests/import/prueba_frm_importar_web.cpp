// "Recibir Web": its controls and click rules, the run over every inbox and its end messages.
#include "aplicacion_prueba.h"
#include "common/db/nombres_tablas.h"
#include "common/fallo_conexion_web.h"
#include "common/ui/panel_progreso.h"
#include "common/ui/registro_ventanas.h"
#include "entorno_importacion.h"
#include "import/frm_importar_web.h"
#include "import/registro_import.h"
#include "demo/generador.h"
#include "demo/tablas.h"
#include "schema/ejecutor_esquema.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace n = nombres;

namespace {
QRadioButton* opcion(QWidget& w, const QString& nombre) { return w.findChild<QRadioButton*>(nombre); }
}  // namespace

class PruebaFrmImportarWeb : public QObject {
  Q_OBJECT
 private slots:
  void registrada() {
    RegistroVentanas registro;
    registrarVentanasImportacion(registro);
    QVERIFY(registro.contiene(QStringLiteral("FrmImportarWeb")));
    QVERIFY(registro.contiene(QStringLiteral("FrmActuAutoWeb")));
  }

  void alAbrir() {
    DialogosGuion d;
    Contexto ctx(d);
    FrmImportarWeb w(ctx);
    QCOMPARE(w.findChild<QLabel*>(QStringLiteral("lblTitulo"))->text(), QStringLiteral("Importar"));
    QCOMPARE(w.findChild<QLabel*>(QStringLiteral("Label4"))->text(),
             QStringLiteral("Una vez realizado el proceso, la información del servidor de internet queda borrada"));
    QVERIFY(opcion(w, QStringLiteral("optToda"))->isChecked());
    QVERIFY(opcion(w, QStringLiteral("OptSolo"))->isChecked());
    QVERIFY(!w.findChild<QWidget*>(QStringLiteral("PanelContra"))->isEnabled());
    QVERIFY(opcion(w, QStringLiteral("optSolicitud"))->isHidden());
    QCOMPARE(opcion(w, QStringLiteral("OptContraseñas"))->text(), QStringLiteral("Actualizar Contraseñas"));
    QVERIFY(opcion(w, QStringLiteral("OptContraseñasMP")));
    auto* panel = w.findChild<QWidget*>(QStringLiteral("Panelcreando"));
    QVERIFY(panel->isHidden());
    QCOMPARE(panel->pos(), QPoint(264, 224));  // Top 3360, Left 3960 twips
    QVERIFY(w.findChild<QProgressBar*>(QStringLiteral("pBR")));
    QCOMPARE(w.findChild<QPushButton*>(QStringLiteral("CmdCancel"))->text(), QStringLiteral("X"));
    const OpcionesImportacion o = w.opciones();
    QVERIFY(o.altas && o.solicitudSuministro && o.cambios && o.lecturas && o.incidencias && o.solicitudes &&
            o.contrasenas && o.multipuntos && o.soloCambiosContrasenas);
  }

  // "Actualizar Contraseñas" enables the password panel; another option leaves it as it was;
  // "Toda la Información" chooses "Solo Cambios" and disables it again.
  void panelContrasenas() {
    DialogosGuion d;
    Contexto ctx(d);
    FrmImportarWeb w(ctx);
    auto* panel = w.findChild<QWidget*>(QStringLiteral("PanelContra"));
    opcion(w, QStringLiteral("OptContraseñas"))->click();
    QVERIFY(panel->isEnabled());
    opcion(w, QStringLiteral("OptTodas"))->click();
    opcion(w, QStringLiteral("optAltas"))->click();
    QVERIFY(panel->isEnabled());
    QVERIFY(opcion(w, QStringLiteral("OptTodas"))->isChecked());
    OpcionesImportacion o = w.opciones();
    QVERIFY(o.altas && !o.cambios && !o.contrasenas && !o.solicitudSuministro && !o.soloCambiosContrasenas);
    opcion(w, QStringLiteral("optToda"))->click();
    QVERIFY(!panel->isEnabled());
    QVERIFY(opcion(w, QStringLiteral("OptSolo"))->isChecked());
  }

  // No: nothing happens. Yes with every inbox empty but the supply requests: each phase in the
  // fixed order, "Datos Traspasados", the supply requests left on the web, the panel hidden.
  void ejecucionCompleta() {
    EntornoImportacion e(QStringLiteral("ventana"), false);
    e.web(n::SolicitudSuministro, {{QStringLiteral("CodigoCliente"), 3}, {QStringLiteral("Numero"), 1}});
    e.web(n::AltaNueva, {{QStringLiteral("CodigoCliente"), 1}, {QStringLiteral("Usuario"), QStringLiteral("nuevo")},
                         {QStringLiteral("FechaRegistro"), fecha(2024, 5, 1)}});
    FrmImportarWeb w(e.ctx);
    auto* ok = w.findChild<QPushButton*>(QStringLiteral("CmdOk"));
    e.dialogos.responder({false});
    ok->click();
    QVERIFY(e.dialogos.mensajes().isEmpty());
    QCOMPARE(e.cuenta(e.web(), n::AltaNueva), 1);

    auto* etiqueta = w.panel()->etiquetaFase();
    e.dialogos.responder({true});
    ok->click();
    QCOMPARE(e.dialogos.preguntas(), (QStringList{QStringLiteral("¿Desea comenzar el Proceso de Importación?"),
                                                  QStringLiteral("¿Desea comenzar el Proceso de Importación?")}));
    QCOMPARE(e.dialogos.mensajes(), QStringList{QStringLiteral("Datos Traspasados")});
    QCOMPARE(e.dialogos.esperas, 0);
    QVERIFY(w.panel()->isHidden());
    QCOMPARE(etiqueta->text(), QStringLiteral("Actualizando Contraseñas Multipuntos"));
    QStringList nombres;
    for (const auto& r : w.resultados()) nombres << r.nombre;
    QCOMPARE(nombres, (QStringList{QStringLiteral("Altas"), QStringLiteral("Solicitudes Cambios"), QStringLiteral("Lecturas Contadores"),
                                   QStringLiteral("Avisos de Incidencias"), QStringLiteral("Solicitudes Facturas / Certificados"),
                                   QStringLiteral("Actualizar Contraseñas"), QStringLiteral("Contraseñas MultiPuntos")}));
    QCOMPARE(e.cuenta(e.web(), n::AltaNueva), 0);
    QCOMPARE(e.cuenta(e.empresa(), n::WEBIAltaNueva), 1);
    QCOMPARE(e.cuenta(e.web(), n::SolicitudSuministro), 1);
    QCOMPARE(e.cuenta(e.empresa(), n::WEBISolicitudSuministro), 0);
  }

  // The phases of one import and the order of the whole run, as the progress panel shows them, also
  // when the imports work side by side (company and web on MariaDB).
  void fasesEnOrden_data() {
    QTest::addColumn<bool>("aLaVez");
    QTest::newRow("en línea") << false;
    QTest::newRow("a la vez") << true;
  }
  void fasesEnOrden() {
    QFETCH(bool, aLaVez);
    if (aLaVez) REQUIERE_MARIADB();
    EntornoImportacion e(QStringLiteral("fases"), aLaVez, aLaVez);
    ProgresoGrabado p;
    EjecutarImportaciones(e.ctx, OpcionesImportacion::todas(), p);
    QCOMPARE(p.fases, (QStringList{QStringLiteral("Actualizando Altas"), QStringLiteral("Actualizando Cambios"),
                                   QStringLiteral("Actualizando Lecturas Contadores"),
                                   QStringLiteral("Actualizando Avisos de Incidencias"),
                                   QStringLiteral("Actualizando Certif. Consumo"), QStringLiteral("Actualizando Certif. Económico"),
                                   QStringLiteral("Actualizando Facturas"), QStringLiteral("Actualizando Contraseñas"),
                                   QStringLiteral("Actualizando Contraseñas Multipuntos")}));
  }

  // Errors: each distinct one once with its count and what the databases hold; the end names the failed
  // import with its counts instead of "Datos Traspasados". A web time-out: the web message under its
  // title, the load-failed flag, nothing of that import committed, and the run stops there: in line
  // no import after it begins. With the company on MariaDB the imports work side by side, all begun
  // at once: the messages of those after it come too, in the run's order.
  void errores_data() {
    QTest::addColumn<bool>("aLaVez");
    QTest::newRow("en línea") << false;
    QTest::newRow("a la vez") << true;
  }
  void errores() {
    REQUIERE_MARIADB();
    QFETCH(bool, aLaVez);
    EntornoImportacion e(QStringLiteral("errores"), true, aLaVez);
    for (int i = 1; i <= 3; ++i)
      e.web(n::Incidencias, {{QStringLiteral("NumeroCliente"), i}, {QStringLiteral("FechaRegistro"), nulo()},
                             {QStringLiteral("HoraRegistro"), hora(9, i)}});
    e.web(n::Incidencias, {{QStringLiteral("NumeroCliente"), 9}, {QStringLiteral("FechaRegistro"), fecha(2024, 5, 1)},
                           {QStringLiteral("HoraRegistro"), hora(9, 9)}});
    e.web(n::AltaNueva, {{QStringLiteral("CodigoCliente"), 1}, {QStringLiteral("Usuario"), QStringLiteral("a")}});
    // The web inbox of registrations is locked by someone else for longer than the session waits.
    Conexion otro(e.web().parametros());
    otro.abrir();
    otro.ejecutar(QStringLiteral("LOCK TABLES AltaNueva WRITE"));
    e.web().ejecutar(QStringLiteral("SET SESSION lock_wait_timeout = 1"));
    FrmImportarWeb w(e.ctx);
    e.dialogos.responder({true});
    w.findChild<QPushButton*>(QStringLiteral("CmdOk"))->click();
    otro.ejecutar(QStringLiteral("UNLOCK TABLES"));
    QVERIFY(e.ctx.FalloCarga);
    const auto& reg = e.dialogos.registro;
    int iFallo = -1;
    for (int i = 0; i < reg.size(); ++i)
      if (reg[i].texto == textoFalloConexionWeb) iFallo = i;
    QVERIFY(iFallo >= 0);
    QCOMPARE(reg[iFallo].titulo, QStringLiteral("BRASQUEL SYSTEM, S.L."));
    const QStringList m = e.dialogos.mensajes();
    if (!aLaVez) {
      QCOMPARE(m, (QStringList{textoFalloConexionWeb,
                               QStringLiteral("Importación terminada con errores:\n"
                                              "Altas: interrumpida, no se ha traspasado nada; sus datos siguen en la Web\n"
                                              "El resto de la recepción: interrumpida, no se ha traspasado nada; sus datos "
                                              "siguen en la Web")}));
      QCOMPARE(e.cuenta(e.web(), n::AltaNueva), 1);
      QCOMPARE(e.cuenta(e.empresa(), n::WEBIAltaNueva), 0);
      QCOMPARE(e.cuenta(e.web(), n::Incidencias), 4);
      QCOMPARE(e.cuenta(e.empresa(), n::WEBIIncidencias), 0);
      return;
    }
    // Each message of an import ends with what the company and the web hold after it.
    const QString estado = QStringLiteral("Avisos de Incidencias: 1 fila traspasada a la empresa y borrada de la Web.\n"
                                          "Siguen en la Web, sin traspasar, 3 filas:\n"
                                          "- por valores que la tabla «WEBIIncidencias» de la empresa no admite: cliente 1; cliente 2; "
                                          "cliente 3.");
    QStringList deIncidencias;
    for (const QString& x : m)
      if (x.contains(QStringLiteral("\nAvisos de Incidencias: 1 fila"))) deIncidencias << x;
    QCOMPARE(deIncidencias.size(), 1);
    QVERIFY2(deIncidencias[0].contains(QStringLiteral(" (3 filas). Las filas rechazadas no se han traspasado y siguen enteras en "
                                                      "la Web")),
             qPrintable(deIncidencias[0]));
    QVERIFY2(deIncidencias[0].endsWith(QStringLiteral(".\nFilas: cliente 1; cliente 2; cliente 3.\n") + estado),
             qPrintable(deIncidencias[0]));
    // In the run's order: the registrations' time-out before the notices' errors.
    int iIncidencias = -1;
    for (int i = 0; i < reg.size(); ++i)
      if (reg[i].texto == deIncidencias[0]) iIncidencias = i;
    QVERIFY(iFallo < iIncidencias);
    QCOMPARE(m.last(), QStringLiteral("Importación terminada con errores:\n"
                                      "Altas: interrumpida, no se ha traspasado nada; sus datos siguen en la Web\n"
                                      "Avisos de Incidencias: 1 traspasado, 3 rechazados que siguen en la Web"));
    QCOMPARE(e.cuenta(e.web(), n::AltaNueva), 1);
    QCOMPARE(e.cuenta(e.empresa(), n::WEBIAltaNueva), 0);
    QCOMPARE(e.cuenta(e.web(), n::Incidencias), 3);
    QCOMPARE(e.cuenta(e.empresa(), n::WEBIIncidencias), 1);
  }

  // The demo's pending submissions of every kind come in whole: every inbox but the supply
  // requests ends empty, with nothing refused.
  void demo() {
    QTemporaryDir dir;
    DialogosGuion d;
    Contexto ctx(d);
    ctx.ConexionEmpresa = prueba::sqlite(dir, QStringLiteral("empresa.sqlite"));
    ctx.ConexionWeb = prueba::sqlite(dir, QStringLiteral("web.sqlite"));
    ctx.CodigoEmpresaActual = QStringLiteral("1  ");
    demo::OpcionesGenerador o;
    o.clientes = 40;
    demo::crearTablas(ctx.empresa(), demo::tablasEmpresa());
    demo::generarLogin(ctx.empresa());
    demo::generarEmpresa(ctx.empresa(), o);
    demo::crearTablas(ctx.web(), demo::tablasWeb());
    QVERIFY(esquema::ejecutarTodos(&ctx.empresa(), &ctx.web()).isEmpty());
    demo::generarBuzonesWeb(ctx.empresa(), ctx.web(), o);
    QCOMPARE(ctx.web().contarFilas(n::Cambio_Contrasena_MP), 2);
    ProgresoGrabado p;
    const auto r = EjecutarImportaciones(ctx, OpcionesImportacion::todas(), p);
    QCOMPARE(MensajeFinalImportacion(r), QStringLiteral("Datos Traspasados"));
    QVERIFY(d.mensajes().isEmpty());
    for (const QString& t : {n::AltaNueva, n::DatosModificados, n::LecturaClientes, n::Incidencias, n::SolicitudCertificadoConsumo,
                             n::SolicitudCertificadoEconomico, n::SolicitudFacturas, n::Cambio_Contrasena, n::Cambio_Contrasena_MP})
      QVERIFY2(ctx.web().contarFilas(t) == 0, qPrintable(t));
    QCOMPARE(ctx.web().contarFilas(n::SolicitudSuministro), 3);
    QCOMPARE(ctx.empresa().contarFilas(n::WEBIAltaNueva), 5);
    QCOMPARE(ctx.empresa().contarFilas(n::WEBILecturasClientes), 7);
    QCOMPARE(ctx.empresa().contarFilas(n::WEBIIncidencias), 4);
    QCOMPARE(ctx.empresa().contarFilas(n::WEBISolicitudFacturas), 3);
  }

 private:
  static QVariant nulo() { return QVariant(QMetaType(QMetaType::QDateTime)); }
};

PRUEBA_MAIN(PruebaFrmImportarWeb)
#include "prueba_frm_importar_web.moc"
