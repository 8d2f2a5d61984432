// The login window, the menu rights, the main window and the two choosers.
#include "aplicacion_prueba.h"
#include "app/frm_main.h"
#include "app/frm_splash.h"
#include "app/login.h"
#include "app/selectores.h"
#include "app/ventanas.h"
#include "bd_prueba.h"
#include "common/contexto.h"
#include "common/ui/registro_ventanas.h"
#include "demo/tablas.h"
#include "dialogos_guion.h"
#include "common/ui/limite_tecleo.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// A task window that counts how often one was built; it can fail while loading.
struct Aperturas {
  // Gets one entry per factory call, in order and with repeats, so counting a name tells a window
  // that was reused from one that was built again.
  QStringList construidas;
  // Name of the window that must fail. While it is empty none fails, because the registered names
  // are not empty.
  QString fallaAlCargar;
  bool quedaAbierta = false;  // the failing window stays open, empty
};
// The window factories reach the fixture's counter through this pointer and use it without a
// check, so initTestCase must set it before a test opens one of these windows.
Aperturas* aperturas = nullptr;

// The name is noted before the failure is played out, so a window that fails still counts as
// built. On failure the order is message, then the FalloCarga flag, and a widget is returned all
// the same: the caller has to tell the failure from the flag, not from a null pointer.
QWidget* ventanaDePrueba(Contexto& ctx, const QString& nombre) {
  aperturas->construidas << nombre;
  if (nombre == aperturas->fallaAlCargar) {
    ctx.dialogos().mensaje(QStringLiteral("Fallo en la conexión web. Inténtelo de nuevo"),
                           QStringLiteral("BRASQUEL SYSTEM, S.L."));
    ctx.FalloCarga = true;
  }
  auto* w = new QWidget;
  w->setObjectName(nombre);
  // Without this property a failed window is expected to be gone afterwards; with it, the empty
  // window must remain open. The test selectores goes through both cases.
  if (nombre == aperturas->fallaAlCargar && aperturas->quedaAbierta) w->setProperty(kAbiertaTrasFalloCarga, true);
  return w;
}
}  // namespace

// Qt Test runs the private slots, and initTestCase writes one SQLite file that they share. Each
// test that needs windows calls montar() for its own context, connection and windows over that
// file. Nothing but the file's contents, the connection parameters and the window counter passes
// from one test to the next, and init() resets the counter.
class PruebaLogin : public QObject {
  Q_OBJECT

  // Companies 1, 2 (no users) and 5; rights for user 5 of company 1.
  void crearEmpresa(Conexion& c) {
    demo::crearTablas(c, demo::tablasLogin());
    const QStringList ce{QStringLiteral("CODIGOEmpresa"), QStringLiteral("nombreempresa")};
    // The companies go in as 5, 1, 2, which is neither code order nor name order. A list that
    // shows 1 first, or Eléctrica O'Donnell first, must therefore have been sorted and not just
    // read in insertion order.
    demo::insertar(c, QStringLiteral("Empresa"), ce, {5, QStringLiteral("Zeta Energía")});
    demo::insertar(c, QStringLiteral("Empresa"), ce, {1, QStringLiteral("Luz del Sur")});
    demo::insertar(c, QStringLiteral("Empresa"), ce, {2, QStringLiteral("Eléctrica O'Donnell")});
    const QStringList cu{QStringLiteral("empresa"), QStringLiteral("CodUsuario"), QStringLiteral("nomusuario"),
                         QStringLiteral("password")};
    // The capital in the password matters: the login test types "uno" for this user and expects it
    // to be refused.
    demo::insertar(c, QStringLiteral("usuarios"), cu, {1, 1, QStringLiteral("Ana"), QStringLiteral("Uno")});
    demo::insertar(c, QStringLiteral("usuarios"), cu, {1, 5, QStringLiteral("D'Artagnan"), QStringLiteral("cinco")});
    // The null name checks how a user without a name is shown: the name box must hold a single
    // space.
    demo::insertar(c, QStringLiteral("usuarios"), cu, {5, 7, QVariant(), QStringLiteral("siete")});
    // Company 0 has no row in Empresa. Its user is what the login window finds when the company
    // box is empty or its code was not found.
    demo::insertar(c, QStringLiteral("usuarios"), cu, {0, 9, QStringLiteral("Nadie"), QStringLiteral("nueve")});
    const QStringList cm{QStringLiteral("empresa"), QStringLiteral("Descripcion"), QStringLiteral("Usuario"),
                         QStringLiteral("Situacion")};
    // For user 5, "O" hides the entry and "I" disables it. The "X" row belongs to user 1 and must
    // have no effect. "actualizar web" is in lower case on purpose, since the menu text is
    // "Actualizar Web" and the match must ignore case.
    demo::insertar(c, QStringLiteral("menuUsuarios"), cm, {1, QStringLiteral("Varios"), 5, QStringLiteral("O")});
    demo::insertar(c, QStringLiteral("menuUsuarios"), cm, {1, QStringLiteral("Salir"), 5, QStringLiteral("I")});
    demo::insertar(c, QStringLiteral("menuUsuarios"), cm, {1, QStringLiteral("actualizar web"), 5, QStringLiteral("I")});
    demo::insertar(c, QStringLiteral("menuUsuarios"), cm, {1, QStringLiteral("Procesos"), 1, QStringLiteral("X")});
  }

  // Everything one test needs, declared in order of dependence: the context refers to the dialogs,
  // and the main window is built from the context and the registry. Members are destroyed in
  // reverse, so the main window goes before what it was built from; keep this order when adding
  // fields.
  struct Montaje {
    DialogosGuion d;
    Contexto ctx{d};
    RegistroVentanas registro;
    std::unique_ptr<FrmMain> principal;
    QPointer<frmSplash> splash;
    // The destructor body runs before the members are destroyed, so the login window goes while
    // the main window and context it was built with still exist. If it has already been deleted,
    // the QPointer is null and the delete does nothing.
    ~Montaje() { delete splash.data(); }
    // Finds a child of the login window by type and object name, and gives null if either does not
    // match. It goes through splash, so it cannot be used once that window has been deleted, which
    // may happen after a successful login.
    template <class T>
    T* de(const char* nombre) {
      return splash->findChild<T*>(QLatin1String(nombre));
    }
  };

  std::unique_ptr<Montaje> montar() {
    auto m = std::make_unique<Montaje>();
    m->ctx.ConexionEmpresaCopia = parametros_;
    m->ctx.ConexionEmpresa = std::make_unique<Conexion>(parametros_);
    m->ctx.ConexionEmpresa->abrir();
    registrarTodasLasVentanas(m->registro);
    // These six names are registered a second time, after the real windows, so the test factory
    // has to replace the earlier one. The choosers and FrmExportarWebCambios keep their real
    // factories.
    for (const char* n : {"FrmWIDatosRegistradosTitular", "FrmWiDatosLecturas", "FrmDatosRegistradosAMWeb",
                          "FrmDatosRegistradosTitularWeb", "FrmExportarWeb", "FrmSolFactuWeb"}) {
      const QString nombre = QLatin1String(n);
      // The name is captured by value because the registry keeps the function after this loop's
      // variable is gone.
      m->registro.registrar(nombre, [nombre](Contexto& c) { return ventanaDePrueba(c, nombre); });
    }
    m->principal = std::make_unique<FrmMain>(m->ctx, m->registro);
    m->splash = new frmSplash(m->ctx, *m->principal);
    // A fixed day makes the main window's title predictable; the login test compares it with the
    // one for 5 March 2024.
    m->splash->hoy = [] { return QDate(2024, 3, 5); };
    m->splash->show();
    return m;
  }

  // Follows the order in which the window is filled in: company, its lookup, user, password,
  // check. The lookup comes before the user is typed because it reloads the user list for that
  // company. After a login that succeeds the window may be gone, so look at the context or the
  // main window, not at its boxes.
  void entrar(Montaje& m, const QString& empresa, const QString& usuario, const QString& clave) {
    m.de<QComboBox>("CodEmpresa")->setEditText(empresa);
    m.splash->BuscarCodigoEmpresa();
    m.de<QComboBox>("CodUsuario")->setEditText(usuario);
    m.de<QLineEdit>("Pasword3")->setText(clave);
    m.splash->ComprobarLogin();
  }

 private slots:
  void initTestCase() {
    ParametrosConexion p;
    p.motor = Motor::SQLite;
    p.baseDatos = dir_.filePath(QStringLiteral("empresa.sqlite"));
    p.crearSiFalta = true;
    Conexion c(p);
    c.abrir();
    crearEmpresa(c);
    // Only the first connection may create the file. The copy kept for the tests has this off, so
    // they open the database that was filled here and not a new empty one.
    p.crearSiFalta = false;
    parametros_ = p;
    aperturas = &aperturas_;
  }
  // Qt Test calls this before each test function and each data row, so a failure set up in one
  // test does not reach the next.
  void init() { aperturas_ = {}; }

  void abreConLaPrimeraEmpresaYSusUsuarios() {
    auto m = montar();
    auto* cod = m->de<QComboBox>("CodEmpresa");
    QCOMPARE(cod->count(), 3);
    QCOMPARE(cod->itemText(0), QStringLiteral("1"));
    QCOMPARE(cod->currentText(), QStringLiteral("1"));
    QCOMPARE(m->de<QComboBox>("NomEmpresa")->currentText(), QStringLiteral("Luz del Sur"));
    // The two company lists are sorted separately, so the same index is not the same company: row
    // 0 is code 1 in the code list but company 2 in the name list.
    QCOMPARE(m->de<QComboBox>("NomEmpresa")->itemText(0), QStringLiteral("Eléctrica O'Donnell"));
    QCOMPARE(m->de<QComboBox>("CodUsuario")->count(), 2);
    QCOMPARE(m->de<QComboBox>("NomUsuario")->itemText(0), QStringLiteral("Ana"));
    QVERIFY(m->de<QLineEdit>("Pasword3")->isVisible());
    QCOMPARE(LimiteTecleo(m->de<QLineEdit>("Pasword3")), 15);
    QVERIFY(m->d.registro.isEmpty());
  }

  // The steps build on each other in one window: each lookup starts from the texts and the user
  // list that the one before it left.
  void busquedasDeEmpresaYUsuario() {
    auto m = montar();
    auto* cod = m->de<QComboBox>("CodEmpresa");
    auto* nom = m->de<QComboBox>("NomEmpresa");
    // A code that does not exist empties both fields; the users of company 0 are then listed.
    cod->setEditText(QStringLiteral("4"));
    m->splash->BuscarCodigoEmpresa();
    QCOMPARE(cod->currentText(), QString());
    QCOMPARE(nom->currentText(), QString());
    QCOMPARE(m->d.mensajes(), QStringList{QStringLiteral("No existe ninguna empresa con el código «4».")});
    m->d.limpiar();
    QCOMPARE(m->de<QComboBox>("CodUsuario")->count(), 1);
    QCOMPARE(m->de<QComboBox>("CodUsuario")->itemText(0), QStringLiteral("9"));
    // A name with an apostrophe, typed in other case.
    nom->setEditText(QStringLiteral("eléctrica o'donnell"));
    m->splash->BuscarNombreEmpresa();
    QCOMPARE(cod->currentText(), QStringLiteral("2"));
    QVERIFY(!m->de<QComboBox>("CodUsuario")->isVisible());  // company 2 has no users
    // A code that is not a number is reported and treated as not found.
    cod->setEditText(QStringLiteral("1x"));
    m->splash->BuscarCodigoEmpresa();
    // The messages were last cleared before the name lookup, so a total of one also shows that
    // finding company 2, which has no users, reported nothing through that call.
    QCOMPARE(m->d.mensajes().size(), 1);
    QCOMPARE(cod->currentText(), QString());
    // User name lookup with an apostrophe; user with a null name.
    cod->setEditText(QStringLiteral("1"));
    m->splash->BuscarCodigoEmpresa();
    m->de<QComboBox>("NomUsuario")->setEditText(QStringLiteral("D'Artagnan"));
    m->splash->BuscarNombreUsuario();
    QCOMPARE(m->de<QComboBox>("CodUsuario")->currentText(), QStringLiteral("5"));
    cod->setEditText(QStringLiteral("5"));
    m->splash->BuscarCodigoEmpresa();
    // Typed where the clerk types it: the focus is in the user's code (the messages before ran the
    // event loop, so the window is active and its focus moves are real).
    m->de<QComboBox>("CodUsuario")->setFocus();
    m->de<QComboBox>("CodUsuario")->setEditText(QStringLiteral("7"));
    m->splash->BuscarCodigoUsuario();
    QCOMPARE(m->de<QComboBox>("NomUsuario")->currentText(), QStringLiteral(" "));
  }

  // The rows also fix the order of the checks: user, then password, then company. With no company,
  // user 9 of company 0 and the right password get as far as the company message, while a wrong
  // password stops one step earlier.
  void comprobacionDelLogin_data() {
    QTest::addColumn<QString>("empresa");
    QTest::addColumn<QString>("usuario");
    QTest::addColumn<QString>("clave");
    QTest::addColumn<QString>("mensaje");
    QTest::newRow("usuario que no existe") << "1" << "3" << "x" << "El usuario no es correcto.";
    QTest::newRow("empresa sin usuarios") << "2" << "1" << "Uno" << "El usuario no es correcto.";
    QTest::newRow("contraseña mal") << "1" << "1" << "uno" << "La contraseña no es correcta";
    QTest::newRow("contraseña vacía") << "1" << "1" << "" << "La contraseña no es correcta";
    QTest::newRow("sin empresa, usuario de la 0") << "" << "9" << "nueve" << "Debe seleccionar una empresa para continuar.";
    QTest::newRow("sin empresa, clave mal") << "" << "9" << "x" << "La contraseña no es correcta";
  }
  void comprobacionDelLogin() {
    QFETCH(QString, empresa);
    QFETCH(QString, usuario);
    QFETCH(QString, clave);
    QFETCH(QString, mensaje);
    auto m = montar();
    m->d.limpiar();
    m->de<QComboBox>("CodEmpresa")->setEditText(empresa);
    // With no company the lookup is not called, so the one message expected can only come from
    // ComprobarLogin itself.
    if (!empresa.isEmpty()) m->splash->BuscarCodigoEmpresa();
    m->de<QComboBox>("CodUsuario")->setEditText(usuario);
    m->de<QLineEdit>("Pasword3")->setText(clave);
    m->splash->ComprobarLogin();
    QCOMPARE(m->d.mensajes(), QStringList{mensaje});
    QVERIFY(!m->splash->loginCorrecto());
    QVERIFY(!m->principal->isVisible());
    // A refused login must leave the context as it was, with no user stored.
    QCOMPARE(m->ctx.CodigoUsuarioActual, 0);
  }

  // The company-name lookup's wildcards are those of the data control's LIKE: "*" or "%" last, or
  // first and last; anything else, "_" included, is a plain character.
  void comodinesDelNombre_data() {
    QTest::addColumn<QString>("patron");
    // Index into the list of names, not a company code; -1 means that nothing matched.
    QTest::addColumn<int>("fila");
    QTest::newRow("igual, sin mayúsculas") << "luz del sur" << 1;
    // Both "Luz del Sur" and "LuzXSur" begin with Luz, and the first in list order wins, hence
    // index 1.
    QTest::newRow("* al final") << "Luz*" << 1;
    QTest::newRow("% al final") << "luz d%" << 1;
    QTest::newRow("en los dos extremos") << "*DEL s*" << 1;
    QTest::newRow("% en los dos extremos") << "%sur%" << 1;
    QTest::newRow("solo al principio no es comodín") << "*Sur" << -1;
    QTest::newRow("en medio no es comodín") << "Luz*Sur" << -1;
    QTest::newRow("* en medio, literal") << "Agua*Luz" << 5;
    // If "_" stood for any character, "LuzXSur" at index 2 would be found first; index 3 shows
    // that it is compared literally.
    QTest::newRow("_ es un carácter") << "Luz_Sur" << 3;
    QTest::newRow("_ no es comodín") << "L_z*" << -1;
    QTest::newRow("comilla") << "eléctrica o'donnell" << 0;
    QTest::newRow("comilla entre comodines") << "*o'd*" << 0;
    // Only the last "%" is a wildcard, so the text searched for is "100%" at the start of the
    // name, which is index 4.
    QTest::newRow("% literal antes del comodín") << "100%%" << 4;
    QTest::newRow("solo el comodín") << "*" << 0;
    // Both signs count as wildcards with nothing between them, so every name matches and the first
    // one, index 0, is returned.
    QTest::newRow("dos comodines solos") << "%%" << 0;
  }
  void comodinesDelNombre() {
    QFETCH(QString, patron);
    QFETCH(int, fila);
    const std::vector<login::Fila> filas{{1, QStringLiteral("Eléctrica O'Donnell")}, {2, QStringLiteral("Luz del Sur")},
                                        {3, QStringLiteral("LuzXSur")},                {4, QStringLiteral("Luz_Sur")},
                                        {5, QStringLiteral("100% Renovable")},         {6, QStringLiteral("Agua*Luz")}};
    QCOMPARE(login::buscarNombreComo(filas, patron), fila);
  }

  // Codes beyond 32 bits are refused with a message before anything is looked up or stored.
  void numerosFueraDeRango_data() {
    QTest::addColumn<QString>("empresa");
    QTest::addColumn<QString>("usuario");
    QTest::addColumn<QString>("mensaje");  // empty: no refusal, the user is simply not found
    QTest::newRow("usuario 2147483648") << "1" << "2147483648" << "El código de usuario «2147483648» está fuera del intervalo permitido.";
    // The number itself lies below 2147483648, but it rounds up to that value, one more than a
    // 32-bit integer can hold. The range must be checked after rounding.
    QTest::newRow("usuario que redondea fuera") << "1" << "2147483647.5" << "El código de usuario «2147483647.5» está fuera del intervalo permitido.";
    QTest::newRow("usuario 1e300") << "1" << "1e300" << "El código de usuario «1e300» está fuera del intervalo permitido.";
    QTest::newRow("empresa 1e300") << "1e300" << "1" << "El código de empresa «1e300» está fuera del intervalo permitido.";
    // 400 nines are more than a double can hold (about 1.8e308), so the conversion overflows. The
    // message must still quote the text as it was typed, with all its digits.
    QTest::newRow("empresa de 400 cifras") << QString(400, QLatin1Char('9')) << "1"
                                           << QStringLiteral("El código de empresa «%1» está fuera del intervalo permitido.").arg(QString(400, QLatin1Char('9')));
    QTest::newRow("empresa -2147483649") << "-2147483649" << "1" << "El código de empresa «-2147483649» está fuera del intervalo permitido.";
    // The two limits themselves are accepted. Here they go on to the user lookup, which finds
    // nobody, so the result is UsuarioIncorrecto and not an exception.
    QTest::newRow("empresa 2147483647 cabe") << "2147483647" << "1" << "";
    QTest::newRow("usuario -2147483648 cabe") << "1" << "-2147483648" << "";
  }
  void numerosFueraDeRango() {
    QFETCH(QString, empresa);
    QFETCH(QString, usuario);
    QFETCH(QString, mensaje);
    auto m = montar();
    try {
      // Calls the check directly, without the window. A refusal arrives as std::out_of_range with
      // the whole message in it, and the other outcomes as a return value, so each row must end on
      // the path that its `mensaje` column selects.
      const login::Resultado r = login::comprobar(m->ctx, empresa, QString(), usuario, QStringLiteral("Uno"));
      QVERIFY2(mensaje.isEmpty(), "no se rechazó");
      QVERIFY(r == login::Resultado::UsuarioIncorrecto);
    } catch (const std::out_of_range& e) {
      QCOMPARE(QString::fromUtf8(e.what()), mensaje);
    }
    // Reached by both paths: neither a refusal nor an unknown user may leave a code in the
    // context.
    QCOMPARE(m->ctx.CodigoUsuarioActual, 0);
    QCOMPARE(m->ctx.CodigoEmpresaActual, QString());
  }

  // A company stored with the code 1e300 is listed, but never stands in for company 1.
  void empresaGuardadaFueraDeRango() {
    ParametrosConexion p = parametros_;
    // A file of its own, so that the odd company does not show up in the lists of the other tests.
    p.baseDatos = dir_.filePath(QStringLiteral("enorme.sqlite"));
    p.crearSiFalta = true;
    {
      Conexion c(p);
      c.abrir();
      // Loose column types, as a hand-made table may have: the code keeps the real 1e300.
      c.ejecutar(QStringLiteral("CREATE TABLE Empresa (CODIGOEmpresa NUMERIC, nombreempresa TEXT)"));
      c.ejecutar(QStringLiteral("CREATE TABLE usuarios (empresa NUMERIC, CodUsuario NUMERIC, nomusuario TEXT, password TEXT)"));
      c.ejecutar(QStringLiteral("INSERT INTO Empresa VALUES (?, ?)"), {1, QStringLiteral("Luz del Sur")});
      c.ejecutar(QStringLiteral("INSERT INTO Empresa VALUES (?, ?)"), {1e300, QStringLiteral("Enorme")});
      c.ejecutar(QStringLiteral("INSERT INTO usuarios VALUES (?, ?, ?, ?)"), {1, 1, QStringLiteral("Ana"), QStringLiteral("Uno")});
    }
    p.crearSiFalta = false;
    // montar() takes its parameters from the shared field, so this is switched for that one call
    // and put back at once. A check that fails returns from the function, and restoring any later
    // could leave the following tests on this database.
    const ParametrosConexion guardados = parametros_;
    parametros_ = p;
    auto m = montar();
    parametros_ = guardados;
    auto* cod = m->de<QComboBox>("CodEmpresa");
    QCOMPARE(cod->itemText(1), QStringLiteral("1e+300"));
    cod->setEditText(QStringLiteral("1e+300"));
    m->splash->BuscarCodigoEmpresa();
    QCOMPARE(m->de<QComboBox>("NomEmpresa")->currentText(), QStringLiteral("Enorme"));
    QCOMPARE(m->de<QComboBox>("CodUsuario")->count(), 0);  // not the users of company 1
    m->d.limpiar();
    // User 1 with "Uno" is a valid login for company 1. If the stored code were cut down to 1,
    // this login would succeed instead of being refused.
    m->de<QComboBox>("CodUsuario")->setEditText(QStringLiteral("1"));
    m->de<QLineEdit>("Pasword3")->setText(QStringLiteral("Uno"));
    m->splash->ComprobarLogin();
    // first() needs a list that is not empty, so this check has to come before it.
    QVERIFY(!m->d.mensajes().isEmpty());
    QCOMPARE(m->d.mensajes().first(), QStringLiteral("El código de empresa «1e+300» está fuera del intervalo permitido."));
    QVERIFY(!m->splash->loginCorrecto());
    QCOMPARE(m->ctx.CodigoEmpresaActual, QString());
  }

  // Tab from the company code goes where Enter goes: the user code, then the password.
  void tabSigueAlIntro() {
    auto m = montar();
    // The focus is only real in an active window; until then focusWidget() can be null and the Tab
    // checks would mean nothing.
    QVERIFY(QTest::qWaitForWindowActive(m->splash));
    auto* cod = m->de<QComboBox>("CodEmpresa");
    QTRY_COMPARE(QApplication::focusWidget(), cod);
    QTest::keyClick(cod, Qt::Key_Tab);
    // The company name box is passed over, in both directions: Tab goes straight to the user code,
    // and Backtab comes straight back.
    QCOMPARE(QApplication::focusWidget(), m->de<QComboBox>("CodUsuario"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), cod);
    QTest::keyClick(cod, Qt::Key_Tab);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("1"));
    // Leaving the user code with Tab must also run its lookup, which is why the name box shows
    // "Ana" afterwards without any direct call.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), m->de<QLineEdit>("Pasword3"));
    QCOMPARE(m->de<QComboBox>("NomUsuario")->currentText(), QStringLiteral("Ana"));
    QVERIFY(m->d.registro.isEmpty());
  }

  // What the clerk types in the company boxes and then Enter or Tab: where the focus goes and what
  // he is told. `antes` is typed into the code box (and Enter) first.
  void empresaQueNoSeEncuentra_data() {
    QTest::addColumn<QString>("antes");
    QTest::addColumn<QString>("caja");
    QTest::addColumn<QString>("tecleado");
    QTest::addColumn<int>("tecla");
    QTest::addColumn<QString>("mensaje");
    QTest::addColumn<QString>("foco");
    QTest::addColumn<QString>("codigo");  // left in the code box
    const int intro = Qt::Key_Return, tab = Qt::Key_Tab;
    QTest::newRow("código que no existe, Intro") << "" << "CodEmpresa" << "4" << intro
                                                 << "No existe ninguna empresa con el código «4»." << "CodEmpresa" << "";
    QTest::newRow("código que no existe, Tab") << "" << "CodEmpresa" << "4" << tab
                                               << "No existe ninguna empresa con el código «4»." << "CodEmpresa" << "";
    // What happens when the clerk takes the company name box for the user box and types his code
    // there: the focus goes back to the company code.
    QTest::newRow("un usuario en el nombre") << "" << "NomEmpresa" << "1" << tab
                                             << "No existe ninguna empresa con el nombre «1»." << "CodEmpresa" << "";
    QTest::newRow("sin código, Intro") << "2" << "CodEmpresa" << "" << intro
                                       << "Debe seleccionar una empresa para continuar." << "CodEmpresa" << "";
    // Unlike a code that was not found, this one stays in the box: the company exists, it just has
    // no users to go on to.
    QTest::newRow("empresa sin usuarios") << "" << "CodEmpresa" << "2" << intro
                                          << "La empresa «Eléctrica O'Donnell» no tiene usuarios." << "CodEmpresa" << "2";
    // With the user part hidden, Enter and Tab still find the company and go on to its users.
    QTest::newRow("tras una sin usuarios, Intro") << "2" << "CodEmpresa" << "1" << intro << "" << "CodUsuario" << "1";
    QTest::newRow("tras una sin usuarios, Tab") << "2" << "CodEmpresa" << "5" << tab << "" << "CodUsuario" << "5";
    QTest::newRow("empresa buena") << "" << "CodEmpresa" << "5" << intro << "" << "CodUsuario" << "5";
  }
  void empresaQueNoSeEncuentra() {
    QFETCH(QString, antes);
    QFETCH(QString, caja);
    QFETCH(QString, tecleado);
    QFETCH(int, tecla);
    QFETCH(QString, mensaje);
    QFETCH(QString, foco);
    QFETCH(QString, codigo);
    auto m = montar();
    QVERIFY(QTest::qWaitForWindowActive(m->splash));
    auto* cod = m->de<QComboBox>("CodEmpresa");
    // Types as a clerk would, with real key events, so that the handlers for Enter and for leaving
    // the box run by themselves. The old text is selected and deleted first; otherwise the keys
    // would be added to it, and the rows with nothing to type would not start from an empty box.
    auto teclear = [&](QComboBox* c, const QString& texto, int k) {
      c->setFocus();
      QTRY_COMPARE(QApplication::focusWidget(), c);
      c->lineEdit()->selectAll();
      QTest::keyClick(c, Qt::Key_Delete);
      if (!texto.isEmpty()) QTest::keyClicks(c, texto);
      QTest::keyClick(c, Qt::Key(k));
    };
    // `antes` must be a company without users, like the "2" in the rows, because the check below
    // it expects the user part to be hidden.
    if (!antes.isEmpty()) {
      teclear(cod, antes, Qt::Key_Return);
      QVERIFY(!m->de<QComboBox>("CodUsuario")->isVisible());
    }
    // Drops the message that the first company caused, so that only the second entry is judged.
    m->d.limpiar();
    teclear(m->splash->findChild<QComboBox*>(caja), tecleado, tecla);
    QCOMPARE(m->d.mensajes(), mensaje.isEmpty() ? QStringList() : QStringList{mensaje});
    QCOMPARE(QApplication::focusWidget()->objectName(), foco);
    QCOMPARE(cod->currentText(), codigo);
    if (foco == QLatin1String("CodUsuario")) {
      QVERIFY(m->de<QComboBox>("CodUsuario")->isVisible());
      QVERIFY(m->de<QLineEdit>("Pasword3")->isVisible());
      QVERIFY(!m->de<QComboBox>("NomEmpresa")->currentText().trimmed().isEmpty());
    }
  }

  void loginCorrectoAbreLaVentanaPrincipal() {
    auto m = montar();
    // The login window may delete itself or just hide once the login succeeds. A QPointer turns
    // null in the first case, so the check further down can accept either.
    QPointer<frmSplash> splash = m->splash;
    entrar(*m, QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("Uno"));
    QVERIFY(m->d.mensajes().isEmpty());
    QVERIFY(m->principal->isVisible());
    // The code is stored as text filled up with spaces to three characters, so comparing it with
    // plain "1" would fail.
    QCOMPARE(m->ctx.CodigoEmpresaActual, QStringLiteral("1  "));
    QCOMPARE(m->ctx.NombreEmpresaActual, QStringLiteral("Luz del Sur"));
    QCOMPARE(m->ctx.CodigoUsuarioActual, 1);
    QCOMPARE(m->principal->windowTitle(), TituloPrincipal(QStringLiteral("Luz del Sur"), QDate(2024, 3, 5)));
    QCOMPARE(m->principal->findChild<QLabel*>(QStringLiteral("Panel1"))->text(), QStringLiteral("Luz del Sur"));
    QVERIFY(splash.isNull() || !splash->isVisible());
    // Rights with other values change nothing.
    QVERIFY(m->principal->entrada(QStringLiteral("Principal(4)"))->isEnabled());
    // Principal(5) is the menu that user 5 may not see. Finding it visible here shows that the
    // rights of one user do not affect another.
    QVERIFY(m->principal->entrada(QStringLiteral("Principal(5)"))->isVisible());
  }

  // The login window deleted with the focus in one of its boxes: the focus leaves the box while the
  // window is half destroyed, and none of the window's leave checks may run then.
  void borrarConElFocoDentro_data() {
    QTest::addColumn<QString>("caja");
    QTest::newRow("código de empresa") << QStringLiteral("CodEmpresa");
    QTest::newRow("nombre de usuario") << QStringLiteral("NomUsuario");
    QTest::newRow("contraseña") << QStringLiteral("Pasword3");
  }
  void borrarConElFocoDentro() {
    QFETCH(QString, caja);
    auto m = montar();
    QVERIFY(QTest::qWaitForWindowActive(m->splash));
    m->de<QComboBox>("CodEmpresa")->setEditText(QStringLiteral("1"));
    m->splash->BuscarCodigoEmpresa();
    // A wrong password, so that a login check run by mistake during the deletion would leave a
    // message behind.
    m->de<QLineEdit>("Pasword3")->setText(QStringLiteral("mala"));
    auto* w = m->splash->findChild<QWidget*>(caja);
    w->setFocus();
    QCoreApplication::processEvents();
    QCOMPARE(QApplication::focusWidget(), w);
    m->d.limpiar();
    delete m->splash.data();
    // Also lets queued events run, so a check that was only postponed would show up now and not
    // pass unseen.
    QCoreApplication::processEvents();
    QVERIFY(m->splash.isNull());
    QVERIFY(m->d.mensajes().isEmpty());
    QCOMPARE(m->ctx.CodigoEmpresaActual, QString());
  }

  void titulo() {
    const QString t = TituloPrincipal(QStringLiteral("Luz del Sur"), QDate(2024, 3, 5));
    // The name filled up to 60, "TARVINO" with 7, 57 spaces and the date with 10 give 134
    // characters.
    QCOMPARE(t.size(), 60 + 7 + 57 + 10);
    QVERIFY(t.startsWith(QStringLiteral("Luz del Sur ")));
    QVERIFY(t.endsWith(QString(57, QLatin1Char(' ')) + QStringLiteral("05/03/2024")));
    QCOMPARE(t.mid(60, 7), QStringLiteral("TARVINO"));
    // A name longer than 60 is not cut. With 65 characters the next word follows directly, at
    // position 65 instead of 60.
    const QString largo(65, QLatin1Char('N'));
    QVERIFY(TituloPrincipal(largo, QDate(2024, 3, 5)).startsWith(largo + QStringLiteral("TARVINO ")));
  }

  void permisosOcultanYDesactivan_data() {
    QTest::addColumn<QString>("usuarioTecleado");
    QTest::newRow("5") << "5";
    // The typed text must not slip past the rights of the user it authenticates.
    QTest::newRow("5x") << "5x";
    QTest::newRow(" 5") << " 5";
  }
  void permisosOcultanYDesactivan() {
    QFETCH(QString, usuarioTecleado);
    auto m = montar();
    entrar(*m, QStringLiteral("1"), usuarioTecleado, QStringLiteral("cinco"));
    QVERIFY(m->splash == nullptr || m->d.mensajes().isEmpty());
    // "5x" and " 5" are both read as the number 5, and the rights below must be those of that
    // number, not of the typed text.
    QCOMPARE(m->ctx.CodigoUsuarioActual, 5);
    FrmMain& p = *m->principal;
    QVERIFY(!p.entrada(QStringLiteral("Principal(5)"))->isVisible());  // "Varios": the whole menu
    QVERIFY(!p.entrada(QStringLiteral("Principal(6)"))->isEnabled());  // "Salir"
    QVERIFY(!p.entrada(QStringLiteral("Principal(1)"))->isEnabled());  // "Actualizar Web", matched without case
    QVERIFY(p.entrada(QStringLiteral("Principal(0)"))->isEnabled());
    // Entries hidden by design stay hidden whatever the rights say.
    QVERIFY(!p.entrada(QStringLiteral("Nivel21(4)"))->isVisible());
    QVERIFY(!p.entrada(QStringLiteral("Nivel61(7)"))->isVisible());
  }

  void menusYSuOrden() {
    auto m = montar();
    QStringList titulos;
    for (QAction* a : m->principal->entradasMenu()) titulos << a->text();
    // 7 Principal, 4 Nivel21 and 9 Nivel61 entries, 20 in all. "Salir" is Principal(6) and yet
    // comes last, so the entries of the submenus are listed in between, in menu order.
    QCOMPARE(titulos.size(), 7 + 4 + 9);
    QCOMPARE(titulos.first(), QStringLiteral("Mantenimiento"));
    QCOMPARE(titulos.at(1), QStringLiteral("Actualizar Web"));
    QCOMPARE(titulos.at(2), QStringLiteral("Actualización General"));
    QCOMPARE(titulos.last(), QStringLiteral("Salir"));
    QCOMPARE(m->principal->entrada(QStringLiteral("Nivel61(9)"))->text(), QStringLiteral("Actualizar Base de Datos"));
    for (const char* oculta : {"Nivel21(4)", "Nivel61(2)", "Nivel61(7)", "Nivel61(8)"})
      QVERIFY(!m->principal->entrada(QLatin1String(oculta))->isVisible());
  }

  void unaInstanciaPorVentana() {
    auto m = montar();
    FrmMain& p = *m->principal;
    p.show();
    p.entrada(QStringLiteral("Nivel21(1)"))->trigger();
    QWidget* primera = p.ventanaAbierta(QStringLiteral("FrmExportarWeb"));
    QVERIFY(primera);
    // The second click must bring back the window already open: one build, the same pointer and
    // one subwindow.
    p.entrada(QStringLiteral("Nivel21(1)"))->trigger();
    QCOMPARE(aperturas_.construidas.count(QStringLiteral("FrmExportarWeb")), 1);
    QCOMPARE(p.ventanaAbierta(QStringLiteral("FrmExportarWeb")), primera);
    QCOMPARE(p.area()->subWindowList().size(), 1);
    // "Actualizar Cambios" opens its own window beside it.
    p.entrada(QStringLiteral("Nivel21(2)"))->trigger();
    QVERIFY(p.ventanaAbierta(QStringLiteral("FrmExportarWebCambios")));
    QCOMPARE(p.area()->subWindowList().size(), 2);
    // An entry whose window is not built opens nothing and says nothing.
    m->registro.registrar(QStringLiteral("FrmAnulaUsuariosBaja"), [](Contexto&) -> QWidget* { return nullptr; });
    p.entrada(QStringLiteral("Nivel61(6)"))->trigger();
    QCOMPARE(p.area()->subWindowList().size(), 2);
    QVERIFY(m->d.registro.isEmpty());
    // After its exit the next opening builds a fresh one.
    CerrarFormulario(primera);
    // The window does not have to be gone the moment the call returns, so this waits for the main
    // window to forget it before opening it again.
    QTRY_VERIFY(p.ventanaAbierta(QStringLiteral("FrmExportarWeb")) == nullptr);
    p.entrada(QStringLiteral("Nivel21(1)"))->trigger();
    QCOMPARE(aperturas_.construidas.count(QStringLiteral("FrmExportarWeb")), 2);
  }

  void salirCierraTodasLasVentanas() {
    auto m = montar();
    FrmMain& p = *m->principal;
    p.show();
    p.entrada(QStringLiteral("Principal(4)"))->trigger();
    p.entrada(QStringLiteral("Nivel21(1)"))->trigger();
    QPointer<QWidget> procesos = p.ventanaAbierta(QStringLiteral("FrmProcesos"));
    QPointer<QWidget> exportar = p.ventanaAbierta(QStringLiteral("FrmExportarWeb"));
    QVERIFY(procesos && exportar);
    // The main window belongs to the unique_ptr in Montaje. If closing deleted it, the visibility
    // check below would read a dead object and the unique_ptr would delete it a second time.
    p.setAttribute(Qt::WA_DeleteOnClose, false);
    p.entrada(QStringLiteral("Principal(6)"))->trigger();
    QVERIFY(!p.isVisible());
    QVERIFY(m->d.registro.isEmpty());  // no question
  }

  void selectores() {
    auto m = montar();
    FrmMain& p = *m->principal;
    p.show();
    p.entrada(QStringLiteral("Principal(4)"))->trigger();
    auto* procesos = qobject_cast<FrmProcesos*>(p.ventanaAbierta(QStringLiteral("FrmProcesos")));
    QVERIFY(procesos);
    // Nothing selected: nothing happens.
    procesos->findChild<QPushButton*>(QStringLiteral("CmdOk"))->click();
    QVERIFY(aperturas_.construidas.isEmpty());
    QVERIFY(m->ctx.LetraModo.isEmpty());
    procesos->findChild<QRadioButton*>(QStringLiteral("OptTitular"))->setChecked(true);
    procesos->Aceptar();
    QCOMPARE(m->ctx.LetraModo, QStringLiteral("T"));
    QCOMPARE(aperturas_.construidas, QStringList{QStringLiteral("FrmWIDatosRegistradosTitular")});
    procesos->findChild<QRadioButton*>(QStringLiteral("OptLecturas"))->setChecked(true);
    procesos->Aceptar();
    // The "T" is left over from the previous choice: choosing the readings does not set a letter
    // of its own.
    QCOMPARE(m->ctx.LetraModo, QStringLiteral("T"));
    QCOMPARE(aperturas_.construidas.last(), QStringLiteral("FrmWiDatosLecturas"));
    QVERIFY(!procesos->findChild<QRadioButton*>(QStringLiteral("OptSolicitud"))->isVisible());
    // The chooser stays open behind the window it opened.
    QVERIFY(p.ventanaAbierta(QStringLiteral("FrmProcesos")));

    p.entrada(QStringLiteral("Principal(2)"))->trigger();
    auto* consultar = qobject_cast<FrmConsultarWeb*>(p.ventanaAbierta(QStringLiteral("FrmConsultarWeb")));
    QVERIFY(consultar);
    consultar->Aceptar();  // "Alta Nueva" is selected on opening; the letter is not changed
    QCOMPARE(aperturas_.construidas.last(), QStringLiteral("FrmDatosRegistradosAMWeb"));
    QCOMPARE(m->ctx.LetraModo, QStringLiteral("T"));

    // A viewer that fails while loading shows its own message only and is not shown.
    aperturas_.fallaAlCargar = QStringLiteral("FrmDatosRegistradosTitularWeb");
    m->d.limpiar();
    // The clerk presses OK in the chooser, which is in front then (the menu brings it there).
    p.entrada(QStringLiteral("Principal(2)"))->trigger();
    // Lets the activation settle before the front window is noted, since both failure cases below
    // compare against it.
    QCoreApplication::processEvents();
    QMdiSubWindow* activa = p.area()->activeSubWindow();
    QCOMPARE(activa->objectName(), QStringLiteral("SubFrmConsultarWeb"));
    consultar->findChild<QRadioButton*>(QStringLiteral("OptTitular"))->setChecked(true);
    consultar->Aceptar();
    // The message comes from the window's factory. Having exactly one shows that neither the
    // chooser nor the main window adds a second for the same failure.
    QCOMPARE(m->d.mensajes(), QStringList{QStringLiteral("Fallo en la conexión web. Inténtelo de nuevo")});
    QVERIFY(m->ctx.FalloCarga);
    QVERIFY(!p.ventanaAbierta(QStringLiteral("FrmDatosRegistradosTitularWeb")));
    QCOMPARE(p.area()->activeSubWindow(), activa);

    // One that stays open empty after the failure is there, but not brought to the front.
    aperturas_.fallaAlCargar = QStringLiteral("FrmSolFactuWeb");
    aperturas_.quedaAbierta = true;
    m->d.limpiar();
    consultar->findChild<QRadioButton*>(QStringLiteral("OptFacturas"))->setChecked(true);
    consultar->Aceptar();
    QCOMPARE(m->d.mensajes(), QStringList{QStringLiteral("Fallo en la conexión web. Inténtelo de nuevo")});
    QVERIFY(m->ctx.FalloCarga);
    QVERIFY(p.ventanaAbierta(QStringLiteral("FrmSolFactuWeb")));
    QCOMPARE(p.area()->activeSubWindow(), activa);
  }

 private:
  // Holds the shared database and the one with the oversized code; the directory is removed with
  // its files when the fixture is destroyed.
  QTemporaryDir dir_;
  // Set once by initTestCase and copied by montar() into each connection, so changing it affects
  // every window built afterwards.
  ParametrosConexion parametros_;
  Aperturas aperturas_;
};

PRUEBA_MAIN(PruebaLogin)
#include "prueba_login.moc"
