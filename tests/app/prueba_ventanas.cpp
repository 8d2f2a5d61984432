// The windows as a clerk meets them: where their controls stand, their captions, what a click on
// screen reaches, where the focus goes after a pick, which window message boxes are centred over,
// and that long work lets the windows repaint.
#include "aplicacion_prueba.h"
#include "app/frm_inicio.h"
#include "app/frm_main.h"
#include "app/frm_splash.h"
#include "app/selectores.h"
#include "app/ventanas.h"
#include "common/contexto.h"
#include "common/control_errores.h"
#include "common/ui/dialogos_qt.h"
#include "common/ui/idioma.h"
#include "common/ui/panel_progreso.h"
#include "common/ui/progreso.h"
#include "common/ui/registro_ventanas.h"
#include "demo/tablas.h"
#include "dialogos_guion.h"
#include "export/general/frm_exportar_web.h"
#include "common/ui/limite_tecleo.h"
#include "ventanas_demo.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QDir>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStandardPaths>
#include <QScrollBar>
#include <QStyle>
#include <QThread>
#include <QElapsedTimer>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <QtTest>
#include <stdexcept>

namespace {
// Counts the events posted to it.
class Receptor : public QObject {
 public:
  int recibidos = 0;
  bool event(QEvent* e) override {
    if (e->type() == QEvent::User) {
      ++recibidos;
      return true;
    }
    return QObject::event(e);
  }
};

// Opens a list by its arrow and picks a row with the mouse, as the person does.
void elegirConRaton(QComboBox* lista, int fila) {
  QWidget* arriba = lista->window();
  const QPoint flecha = lista->mapTo(arriba, QPoint(lista->width() - 8, lista->height() / 2));
  QTest::mouseClick(arriba->windowHandle(), Qt::LeftButton, {}, flecha);
  QTRY_VERIFY(lista->view()->isVisible());
  QTest::qWait(QApplication::doubleClickInterval() + 100);  // a release that quick is not a pick
  QAbstractItemView* vista = lista->view();
  QTest::mouseClick(vista->viewport(), Qt::LeftButton, {}, vista->visualRect(lista->model()->index(fila, 0)).center());
  QTRY_VERIFY(!vista->isVisible());
}

// A click where the person would click: through the top-level window, so whatever covers the
// control gets it instead.
void clicEnPantalla(QWidget* control) {
  QWidget* arriba = control->window();
  const QPoint p = control->mapTo(arriba, control->rect().center());
  QTest::mouseClick(arriba->windowHandle(), Qt::LeftButton, {}, p);
}
}  // namespace

class PruebaVentanas : public QObject {
  Q_OBJECT

  struct Montaje {
    DialogosGuion d;
    Contexto ctx{d};
    RegistroVentanas registro;
    std::unique_ptr<FrmMain> principal;
    explicit Montaje(const ParametrosConexion& empresa) {
      ctx.ConexionEmpresaCopia = empresa;
      ctx.ConexionEmpresa = std::make_unique<Conexion>(empresa);
      ctx.ConexionEmpresa->abrir();
      registrarTodasLasVentanas(registro);
      principal = std::make_unique<FrmMain>(ctx, registro);
      principal->resize(1280, 800);
      principal->show();
    }
    QWidget* abrir(const QString& nombre) {
      principal->AbrirFormulario(nombre);
      return principal->ventanaAbierta(nombre);
    }
  };

  // If CONSOLAWEB_CAPTURAS names a folder, each window is left there as a picture to look at.
  static void capturar(QWidget* w, const QString& nombre) {
    const QString carpeta = qEnvironmentVariable("CONSOLAWEB_CAPTURAS");
    if (!carpeta.isEmpty()) w->window()->grab().save(QDir(carpeta).filePath(nombre + QStringLiteral(".png")));
  }

 private slots:
  void initTestCase() {
    ParametrosConexion p;
    p.motor = Motor::SQLite;
    p.baseDatos = dir_.filePath(QStringLiteral("empresa.sqlite"));
    p.crearSiFalta = true;
    Conexion c(p);
    c.abrir();
    demo::crearTablas(c, demo::tablasLogin());
    demo::insertar(c, QStringLiteral("Empresa"), {QStringLiteral("CODIGOEmpresa"), QStringLiteral("nombreempresa")},
                   {1, QStringLiteral("Luz del Sur")});
    const QStringList cu{QStringLiteral("empresa"), QStringLiteral("CodUsuario"), QStringLiteral("nomusuario"),
                         QStringLiteral("password")};
    demo::insertar(c, QStringLiteral("usuarios"), cu, {1, 1, QStringLiteral("Ana"), QStringLiteral("Uno")});
    demo::insertar(c, QStringLiteral("usuarios"), cu, {1, 5, QStringLiteral("Benito"), QStringLiteral("cinco")});
    p.crearSiFalta = false;
    empresa_ = p;
  }

  // Controls stand where the form places them, whatever the size of the main window: no layout
  // stretches them.
  void geometria_data() {
    QTest::addColumn<QString>("ventana");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QRect>("sitio");
    QTest::newRow("Procesos: Ok") << "FrmProcesos" << "CmdOk" << QRect(190, 292, 100, 32);
    QTest::newRow("Procesos: X") << "FrmProcesos" << "CmdCancel" << QRect(300, 292, 100, 32);
    QTest::newRow("Procesos: salir") << "FrmProcesos" << "cmdSalir" << QRect(6, 4, 36, 36);
    QTest::newRow("Procesos: titular") << "FrmProcesos" << "OptTitular" << QRect(300, 42, 290, 24);
    QTest::newRow("Procesos: comunicaciones") << "FrmProcesos" << "optComunicaciones" << QRect(20, 252, 260, 24);
    QTest::newRow("Consultar: salir") << "FrmConsultarWeb" << "CmdSalir" << QRect(6, 4, 36, 36);
    QTest::newRow("Consultar: Ok") << "FrmConsultarWeb" << "CmdOk" << QRect(190, 292, 100, 32);
    QTest::newRow("Consultar: lecturas") << "FrmConsultarWeb" << "OptLecturas" << QRect(300, 252, 290, 24);
    QTest::newRow("Exportar: año") << "FrmExportarWeb" << "TxtAño" << QRect(592, 166, 56, 26);
    QTest::newRow("Exportar: Ok") << "FrmExportarWeb" << "CmdOk" << QRect(336, 360, 96, 34);
    QTest::newRow("Exportar: contratos") << "FrmExportarWeb" << "OptContratos" << QRect(14, 12, 262, 24);
    QTest::newRow("Exportar: todas") << "FrmExportarWeb" << "OptTodas" << QRect(14, 252, 262, 24);
    QTest::newRow("Exportar: check") << "FrmExportarWeb" << "ChkContrato" << QRect(336, 124, 300, 24);
    QTest::newRow("Exportar: panel") << "FrmExportarWeb" << "Panelcreando" << QRect(312, 232, 278, 113);
    QTest::newRow("Tablas: proceso 1") << "FrmAñadirTablas11" << "Command61" << QRect(12, 12, 96, 26);
    QTest::newRow("Tablas: proceso 40") << "FrmAñadirTablas11" << "Command34" << QRect(716, 236, 96, 26);
    QTest::newRow("Tablas: fecha 40") << "FrmAñadirTablas11" << "Label2(40)" << QRect(818, 239, 72, 20);
    QTest::newRow("Tablas: panel") << "FrmAñadirTablas11" << "PanelInformacion" << QRect(280, 272, 360, 96);
  }
  void geometria() {
    QFETCH(QString, ventana);
    QFETCH(QString, control);
    QFETCH(QRect, sitio);
    Montaje m(empresa_);
    QWidget* w = m.abrir(ventana);
    QVERIFY(w);
    QVERIFY(QTest::qWaitForWindowExposed(m.principal.get()));
    QWidget* c = w->findChild<QWidget*>(control);
    QVERIFY2(c, qPrintable(control));
    QCOMPARE(c->geometry(), sitio);
    capturar(w, ventana);
  }

  // The progress panel moves where the work shows it only for the phases that place it.
  void panelSeColocaEnSusFases() {
    DialogosGuion d;
    Contexto ctx(d);
    FrmExportarWeb w(ctx);
    PanelProgreso* p = w.panel();
    p->fase(QStringLiteral("Tarifas ML"), 5);
    QCOMPARE(p->pos(), QPoint(312, 232));
    p->fase(QStringLiteral("Contratos Información"), 0);  // an empty source does not move it
    QCOMPARE(p->pos(), QPoint(312, 232));
    p->fase(QStringLiteral("Contratos Información"), 10);
    QCOMPARE(p->pos(), QPoint(264, 224));
    p->fase(QStringLiteral("Comisiones"), 3);
    QCOMPARE(p->pos(), QPoint(264, 224));
    p->avance(1, QStringLiteral("Cliente: 12"));
    w.show();
    capturar(&w, QStringLiteral("FrmExportarWeb-progreso"));
  }

  // A window larger than the area scrolls instead of being squeezed.
  void ventanaGrandeSeDesplaza() {
    Montaje m(empresa_);
    m.principal->resize(500, 360);
    QWidget* w = m.abrir(QStringLiteral("FrmAñadirTablas11"));
    QVERIFY(QTest::qWaitForWindowExposed(m.principal.get()));
    QTRY_VERIFY(w->width() >= 940 && w->height() >= 560);
    auto* marco = qobject_cast<QScrollArea*>(w->parentWidget()->parentWidget());
    QVERIFY(marco);
    QVERIFY(marco->verticalScrollBar()->maximum() > 0);
    QVERIFY(marco->horizontalScrollBar()->maximum() > 0);
  }

  void titulos_data() {
    QTest::addColumn<QString>("ventana");
    QTest::addColumn<QString>("titulo");
    QTest::newRow("Procesos") << "FrmProcesos" << "Procesos";
    QTest::newRow("Consultar Web") << "FrmConsultarWeb" << "Consultar Web";
    QTest::newRow("Actualizar Web") << "FrmExportarWeb" << "Actualizar Web";
    QTest::newRow("Tablas") << "FrmAñadirTablas11" << "Modificar y Añadir Tablas";
  }
  void titulos() {
    QFETCH(QString, ventana);
    QFETCH(QString, titulo);
    Montaje m(empresa_);
    QCOMPARE(m.principal->windowTitle(), QStringLiteral(" TARVINO WEB"));
    QCOMPARE(m.abrir(ventana)->windowTitle(), titulo);
    // Nothing is appended to the captions by the window system.
    QCOMPARE(QGuiApplication::applicationDisplayName(), QCoreApplication::applicationName());
  }

  // "Salir" and "X" of the choosers, clicked on screen, close them.
  void salirDeLosSelectores_data() {
    QTest::addColumn<QString>("ventana");
    QTest::addColumn<QString>("boton");
    QTest::newRow("Procesos, salir") << "FrmProcesos" << "cmdSalir";
    QTest::newRow("Procesos, X") << "FrmProcesos" << "CmdCancel";
    QTest::newRow("Consultar Web, salir") << "FrmConsultarWeb" << "CmdSalir";
    QTest::newRow("Consultar Web, X") << "FrmConsultarWeb" << "CmdCancel";
  }
  void salirDeLosSelectores() {
    QFETCH(QString, ventana);
    QFETCH(QString, boton);
    Montaje m(empresa_);
    QPointer<QWidget> w = m.abrir(ventana);
    QVERIFY(QTest::qWaitForWindowExposed(m.principal.get()));
    auto* b = w->findChild<QAbstractButton*>(boton);
    QVERIFY(b && b->isVisible());
    clicEnPantalla(b);
    QTRY_VERIFY(w.isNull());
    QVERIFY(!m.principal->ventanaAbierta(ventana));
  }

  // The login check reports an error's number in a second box only when it has one.
  void errorSinNumero_data() {
    QTest::addColumn<bool>("deBaseDeDatos");
    QTest::addColumn<QStringList>("cajas");
    QTest::newRow("sin número") << false << QStringList{QStringLiteral("se rompió")};
    QTest::newRow("con número") << true << QStringList{QStringLiteral("se rompió"), QStringLiteral("2006")};
  }
  void errorSinNumero() {
    QFETCH(bool, deBaseDeDatos);
    QFETCH(QStringList, cajas);
    DialogosGuion d;
    ControlErrores ce(d, ControlErrores::Variante::DescripcionYNumero);
    ce.paso([&] {
      if (deBaseDeDatos) throw ErrorBD(CategoriaError::Otra, QStringLiteral("se rompió"), QStringLiteral("2006"));
      throw std::runtime_error("se rompió");
    });
    QCOMPARE(d.mensajes(), cajas);
  }

  // A user picked with the mouse: the focus goes on to the password, which hides what is typed.
  void focoTrasElegirUsuario() {
    DialogosGuion d;
    Contexto ctx(d);
    ctx.ConexionEmpresaCopia = empresa_;
    ctx.ConexionEmpresa = std::make_unique<Conexion>(empresa_);
    ctx.ConexionEmpresa->abrir();
    RegistroVentanas registro;
    FrmMain principal(ctx, registro);
    std::unique_ptr<frmSplash> dueno(new frmSplash(ctx, principal));
    frmSplash* splash = dueno.get();
    splash->resize(1024, 700);
    splash->show();
    splash->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(splash));
    capturar(splash, QStringLiteral("frmSplash"));
    auto* nomEmpresa = splash->findChild<QComboBox*>(QStringLiteral("NomEmpresa"));
    auto* codUsuario = splash->findChild<QComboBox*>(QStringLiteral("CodUsuario"));
    auto* clave = splash->findChild<QLineEdit*>(QStringLiteral("Pasword3"));
    // The entry panel stands centred in the logo band, its boxes where the form puts them.
    QCOMPARE(splash->findChild<QWidget*>(QStringLiteral("PanelEntrada"))->geometry(), QRect(152, 24, 720, 196));
    QCOMPARE(codUsuario->geometry(), QRect(150, 64, 90, 28));
    QCOMPARE(clave->geometry(), QRect(150, 108, 200, 28));
    QCOMPARE(LimiteTecleo(clave), 15);
    elegirConRaton(nomEmpresa, 0);
    QCOMPARE(nomEmpresa->currentText(), QStringLiteral("Luz del Sur"));
    QVERIFY(codUsuario->isVisible());
    elegirConRaton(codUsuario, 1);
    QCOMPARE(codUsuario->currentText(), QStringLiteral("5"));
    QTRY_COMPARE(QApplication::focusWidget(), clave);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("cinco"));
    QCOMPARE(clave->text(), QStringLiteral("cinco"));
    QCOMPARE(clave->echoMode(), QLineEdit::Password);
    QCOMPARE(clave->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, clave), int('*'));
    QCOMPARE(codUsuario->currentText(), QStringLiteral("5"));
  }

  // Windows opened from the menu and from the choosers, and closed, over the demo: after each step
  // the window in front is the one the clerk expects, maximised, and no other shows in the area
  // (neither restored nor minimised under it). Steps: "menu:<entry>", "ok:<chooser>" (its "Ok"),
  // "cerrar:<window>" (its exit); `delante` names the window in front after each one.
  void ventanasVanYVuelven_data() {
    QTest::addColumn<QStringList>("pasos");
    QTest::addColumn<QStringList>("delante");
    QTest::newRow("una tras otra desde el menú")
        << QStringList{"menu:Nivel21(1)", "menu:Nivel21(2)", "menu:Principal(4)", "menu:Nivel61(5)", "menu:Nivel61(3)"}
        << QStringList{"FrmExportarWeb", "FrmExportarWebCambios", "FrmProcesos", "FrmVisuContraMulti", "FrmCreaUsuarioPasCli"};
    QTest::newRow("el visor vuelve a su selector")
        << QStringList{"menu:Nivel21(1)", "menu:Principal(2)", "ok:FrmConsultarWeb", "cerrar:FrmDatosRegistradosAMWeb",
                       "cerrar:FrmConsultarWeb"}
        << QStringList{"FrmExportarWeb", "FrmConsultarWeb", "FrmDatosRegistradosAMWeb", "FrmConsultarWeb", "FrmExportarWeb"};
    QTest::newRow("traída otra vez al frente")
        << QStringList{"menu:Principal(4)", "menu:Nivel21(1)", "menu:Principal(2)", "menu:Nivel21(1)",
                       "cerrar:FrmExportarWeb", "cerrar:FrmConsultarWeb"}
        << QStringList{"FrmProcesos", "FrmExportarWeb", "FrmConsultarWeb", "FrmExportarWeb", "FrmConsultarWeb", "FrmProcesos"};
    QTest::newRow("cerrada detrás") << QStringList{"menu:Nivel21(1)", "menu:Nivel21(2)", "menu:Principal(3)",
                                                   "cerrar:FrmExportarWebCambios", "cerrar:FrmImportarWeb"}
                                    << QStringList{"FrmExportarWeb", "FrmExportarWebCambios", "FrmImportarWeb",
                                                   "FrmImportarWeb", "FrmExportarWeb"};
  }
  void ventanasVanYVuelven() {
    QFETCH(QStringList, pasos);
    QFETCH(QStringList, delante);
    if (!demo_) demo_ = std::make_unique<VentanasDemo>();
    demo_->dialogos().limpiar();
    FrmMain principal(demo_->ctx(), demo_->registro());
    principal.resize(1600, 900);
    principal.show();
    principal.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&principal));
    for (int i = 0; i < pasos.size(); ++i) {
      const QString accion = pasos[i].section(QLatin1Char(':'), 0, 0), que = pasos[i].section(QLatin1Char(':'), 1);
      if (accion == QLatin1String("menu")) {
        principal.entrada(que)->trigger();
      } else if (accion == QLatin1String("ok")) {
        principal.ventanaAbierta(que)->findChild<QPushButton*>(QStringLiteral("CmdOk"))->click();
      } else {
        QPointer<QWidget> w = principal.ventanaAbierta(que);
        QVERIFY2(w, qPrintable(pasos[i]));
        CerrarFormulario(w);
        QTRY_VERIFY(!w);
      }
      QWidget* esperada = principal.ventanaAbierta(delante[i]);
      QVERIFY2(esperada, qPrintable(pasos[i]));
      QTRY_VERIFY2(principal.area()->activeSubWindow() && principal.area()->activeSubWindow()->isAncestorOf(esperada),
                   qPrintable(pasos[i] + QStringLiteral(": delante no está ") + delante[i]));
      for (QMdiSubWindow* sub : principal.area()->subWindowList()) {
        const QString cual = pasos[i] + QStringLiteral(": ") + sub->objectName();
        QVERIFY2(!sub->isMinimized(), qPrintable(cual));
        if (sub->isAncestorOf(esperada)) {
          QVERIFY2(sub->isVisible() && sub->isMaximized(), qPrintable(cual));
          QCOMPARE(sub->geometry(), principal.area()->viewport()->rect());
        } else {
          QVERIFY2(!sub->isVisible(), qPrintable(cual + QStringLiteral(" se ve detrás")));
        }
      }
      QVERIFY(esperada->isVisible());
    }
    QVERIFY2(demo_->dialogos().mensajes().isEmpty(), qPrintable(demo_->dialogos().mensajes().join(QLatin1Char('\n'))));
  }

  // A window no menu opens that is a window of its own (the password calculator) opens from the
  // registry as every other: outside the main window's area, one instance, gone with the main window.
  void ventanaPropiaDelRegistro() {
    Montaje m(empresa_);
    QVERIFY(m.registro.contiene(QStringLiteral("frmDNI")));
    QPointer<QWidget> w = m.abrir(QStringLiteral("frmDNI"));
    QVERIFY(w);
    QVERIFY(w->isWindow());
    QCOMPARE(w->parentWidget(), nullptr);
    QVERIFY(w->isVisible());
    QCOMPARE(w->windowTitle(), QStringLiteral("Brasquel System, S.L."));
    QVERIFY(m.principal->area()->subWindowList().isEmpty());
    QCOMPARE(m.abrir(QStringLiteral("frmDNI")), w.data());
    m.principal->close();
    QTRY_VERIFY(w.isNull());
  }

  // Before the login the main window is hidden: boxes are centred over the window on screen.
  void cajasSobreLaVentanaVisible() {
    QWidget oculta;
    QWidget visible;
    visible.resize(400, 300);
    visible.show();
    QVERIFY(QTest::qWaitForWindowExposed(&visible));
    DialogosQt d(&oculta);
    QCOMPARE(d.padreVisible(), &visible);
    QWidget* padre = nullptr;
    QTimer::singleShot(0, [&] {
      if (auto* caja = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        padre = caja->parentWidget();
        caja->accept();
      }
    });
    d.mensaje(QStringLiteral("Hola"), {}, Dialogos::Icono::Ninguno);
    QCOMPARE(padre, &visible);
    oculta.show();
    QCOMPARE(d.padreVisible(), &oculta);
  }

  // Texts of the boxes carry values of the databases and the web: shown as written, never as markup
  // or links, in messages, questions and input boxes alike.
  void cajasEnTextoPlano() {
    const QString valor = QStringLiteral("<b>0049</b><a href=\"http://x.example\">pulse</a><img src=x>");
    DialogosQt d;
    QStringList vistos;
    auto mirar = [&] {
      QTimer::singleShot(0, [&] {
        QWidget* caja = QApplication::activeModalWidget();
        QVERIFY(caja);
        for (QLabel* l : caja->findChildren<QLabel*>())
          if (l->text() == valor) vistos << (l->textFormat() == Qt::PlainText ? QStringLiteral("plano") : QStringLiteral("marcado"));
        if (auto* m = qobject_cast<QMessageBox*>(caja)) m->buttons().first()->click();
        else if (auto* dlg = qobject_cast<QDialog*>(caja)) dlg->reject();
      });
    };
    mirar();
    d.mensaje(valor, {}, Dialogos::Icono::Ninguno);
    mirar();
    d.preguntaSiNo(valor, {}, Dialogos::Icono::Pregunta);
    mirar();
    d.preguntaAceptarCancelar(valor, {}, Dialogos::Icono::Pregunta);
    mirar();
    QCOMPARE(d.entrada(valor, {}, {}), std::nullopt);
    QCOMPARE(vistos, QStringList(4, QStringLiteral("plano")));
  }

  // Return answers a question with its default button: "Sí" ("Aceptar"), except before deleting or
  // replacing stored rows, where it is "No" ("Cancelar"). Shown for real, offscreen.
  void introEnPreguntas_data() {
    QTest::addColumn<int>("tipo");
    QTest::addColumn<bool>("respuesta");
    QTest::addColumn<QString>("boton");  // the default button's caption
    QTest::newRow("sí o no") << 0 << true << QStringLiteral("Sí");
    QTest::newRow("aceptar o cancelar") << 1 << true << QStringLiteral("Aceptar");
    QTest::newRow("destructiva, sí o no") << 2 << false << QStringLiteral("No");
    QTest::newRow("destructiva, aceptar o cancelar") << 3 << false << QStringLiteral("Cancelar");
  }
  void introEnPreguntas() {
    QFETCH(int, tipo);
    QFETCH(bool, respuesta);
    QFETCH(QString, boton);
    DialogosQt d;
    QString porDefecto;
    QTimer::singleShot(0, [&] {
      auto* caja = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      QVERIFY(caja);
      if (caja->defaultButton()) porDefecto = caja->defaultButton()->text().remove(QLatin1Char('&'));
      QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : caja, Qt::Key_Return);
    });
    const QString texto = QStringLiteral("¿Desea borrarlos?");
    bool r = !respuesta;
    switch (tipo) {
      case 0: r = d.preguntaSiNo(texto, {}, Dialogos::Icono::Pregunta); break;
      case 1: r = d.preguntaAceptarCancelar(texto, {}, Dialogos::Icono::Pregunta); break;
      case 2: r = d.preguntaDestructiva(texto, {}, Dialogos::Icono::Pregunta, Dialogos::Botones::SiNo); break;
      default: r = d.preguntaDestructiva(texto, {}, Dialogos::Icono::Pregunta, Dialogos::Botones::AceptarCancelar); break;
    }
    QCOMPARE(porDefecto, boton);
    QCOMPARE(r, respuesta);
  }

  // A box is as wide as its frame needs to show its whole title, however short its text: the title
  // in the frame's type made bold, with room for the window's icon, the frame's three buttons and
  // their margins (five squares of a title bar's height). Shown for real, offscreen.
  void cajaTanAnchaComoSuTitulo_data() {
    QTest::addColumn<int>("tipo");
    QTest::addColumn<QString>("titulo");
    const char* tipos[] = {"mensaje", "sí o no", "aceptar o cancelar", "entrada"};
    for (int tipo = 0; tipo < 4; ++tipo) {
      QTest::addRow("%s, título de la aplicación", tipos[tipo]) << tipo << QString();
      QTest::addRow("%s, título largo", tipos[tipo]) << tipo << QStringLiteral("Comunicaciones a Clientes: cartas y faxes impresos");
    }
  }
  void cajaTanAnchaComoSuTitulo() {
    QFETCH(int, tipo);
    QFETCH(QString, titulo);
    DialogosQt d;
    QString visto;
    int ancho = 0, necesario = 0;
    QTimer::singleShot(0, [&] {
      QWidget* caja = QApplication::activeModalWidget();
      QVERIFY(caja);
      visto = caja->windowTitle();
      ancho = caja->width();
      QFont letra = QFontDatabase::systemFont(QFontDatabase::TitleFont);
      letra.setBold(true);
      const QFontMetrics m(letra);
      const int barra = std::max(caja->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, caja), m.height() + 12);
      necesario = m.horizontalAdvance(visto) + 5 * barra;
      if (auto* mb = qobject_cast<QMessageBox*>(caja)) mb->buttons().first()->click();
      else if (auto* dlg = qobject_cast<QDialog*>(caja)) dlg->reject();
    });
    const QString texto = QStringLiteral("Hecho");
    switch (tipo) {
      case 0: d.mensaje(texto, titulo, Dialogos::Icono::Ninguno); break;
      case 1: d.preguntaSiNo(texto, titulo, Dialogos::Icono::Pregunta); break;
      case 2: d.preguntaAceptarCancelar(texto, titulo, Dialogos::Icono::Pregunta); break;
      default: d.entrada(texto, titulo, {}); break;
    }
    QCOMPARE(visto, titulo.isEmpty() ? QStringLiteral("ConsolaWeb") : titulo);
    QVERIFY2(ancho >= necesario, qPrintable(QStringLiteral("%1 < %2").arg(ancho).arg(necesario)));
  }

  // Long work lets pending events through a few times a second, so the windows repaint.
  void trabajoLargoDejaPintar() {
    PanelProgreso p;
    p.fase(QStringLiteral("Contratos Información"), 1000);
    Receptor r;
    QCoreApplication::postEvent(&r, new QEvent(QEvent::User));
    QCOMPARE(r.recibidos, 0);
    QElapsedTimer reloj;
    reloj.start();
    for (int i = 1; r.recibidos == 0 && reloj.elapsed() < 2000; ++i) {
      QThread::msleep(5);
      p.avance(i % 1000);
    }
    QCOMPARE(r.recibidos, 1);
  }

  // While long work runs the main window refuses to close; afterwards it closes.
  void noSeCierraDuranteElTrabajo() {
    Montaje m(empresa_);
    QVERIFY(QTest::qWaitForWindowExposed(m.principal.get()));
    {
      TrabajoEnCurso t;
      QVERIFY(!m.principal->close());
      QVERIFY(m.principal->isVisible());
    }
    QVERIFY(m.principal->close());
  }

  // Qt's own dialogs and buttons speak Spanish, numbers and dates follow Spain whatever the
  // machine says, and the save dialogs start in the documents folder.
  void espanol() {
    const QLocale antes;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QVERIFY2(InstalarEspanol(*qApp), "faltan las traducciones de Qt (qt6-translations-l10n)");
    QCOMPARE(QLocale().language(), QLocale::Spanish);
    QCOMPARE(QLocale().toString(1234.5, 'f', 2), QStringLiteral("1234,50"));
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancelar"));
    QCOMPARE(QCoreApplication::translate("QFileDialog", "File &name:"), QStringLiteral("&Nombre de fichero:"));
    QMessageBox caja(QMessageBox::Question, QStringLiteral("t"), QStringLiteral("¿Seguro?"), QMessageBox::Ok | QMessageBox::Cancel);
    QCOMPARE(caja.button(QMessageBox::Cancel)->text(), QStringLiteral("Cancelar"));
    QVERIFY(QDir(CarpetaDocumentos()).exists());
    QCOMPARE(CarpetaDocumentos(), QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation).isEmpty() ||
                                          !QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).exists()
                                      ? QDir::homePath()
                                      : QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    QLocale::setDefault(antes);
  }

  // MAYÚS, NÚM and INS in the status bar follow the keys pressed in any window of the program.
  void indicadoresDeTeclas() {
    Montaje m(empresa_);
    m.principal->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m.principal.get()));
    QWindow* v = m.principal->windowHandle();
    auto* mayus = m.principal->findChild<QLabel*>(QStringLiteral("Panel3"));
    auto* num = m.principal->findChild<QLabel*>(QStringLiteral("Panel4"));
    auto* ins = m.principal->findChild<QLabel*>(QStringLiteral("Panel5"));
    QCOMPARE(mayus->text(), QStringLiteral("MAYÚS"));
    QVERIFY(!mayus->isEnabled() && ins->isEnabled());
    QTest::keyClick(v, Qt::Key_CapsLock);
    QVERIFY(mayus->isEnabled());
    QTest::keyClick(v, Qt::Key_CapsLock);
    QVERIFY(!mayus->isEnabled());
    // The lock's state as typed letters tell it, whatever it was when the program started.
    QTest::keyClick(v, 'A');
    QVERIFY(mayus->isEnabled());
    QTest::keyClick(v, 'b', Qt::ShiftModifier);
    QVERIFY(mayus->isEnabled());
    QTest::keyClick(v, 'c');
    QVERIFY(!mayus->isEnabled());
    QTest::keyClick(v, Qt::Key_5, Qt::KeypadModifier);
    QVERIFY(num->isEnabled());
    QTest::keyClick(v, Qt::Key_Home, Qt::KeypadModifier);
    QVERIFY(!num->isEnabled());
    QTest::keyClick(v, Qt::Key_NumLock);
    QVERIFY(num->isEnabled());
    QTest::keyClick(v, Qt::Key_Insert);
    QVERIFY(!ins->isEnabled());
    QTest::keyClick(v, Qt::Key_Insert);
    QVERIFY(ins->isEnabled());
  }

  // The logo is on screen before start-up goes on to open the connections.
  void logoPintadoAntesDeConectar() {
    frmInicio inicio;
    inicio.mostrarPintado();
    QVERIFY(inicio.windowHandle()->isExposed());
    QCOMPARE(inicio.size(), QSize(520, 300));
    capturar(&inicio, QStringLiteral("frmInicio"));
  }

 private:
  QTemporaryDir dir_;
  std::unique_ptr<VentanasDemo> demo_;  // built by the first test that needs it
  ParametrosConexion empresa_;
};

PRUEBA_MAIN(PruebaVentanas)
#include "prueba_ventanas.moc"
