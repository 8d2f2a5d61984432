// Start-up: where the configuration file is looked for, its defaults, the connection texts,
// the context handed to the billing program and how that program is started.
#include "app/cargar_configuracion.h"
#include "common/contexto.h"
#include "common/db/fechas_sqlite.h"
#include "common/ini.h"
#include "common/varios.h"
#include "bd_prueba.h"
#include "dialogos_guion.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {
// A file made read only (mode 0444) while the object lives, for this process too when it runs as
// root: this thread then gives up the rights that let root write any file.
class SoloLectura {
 public:
  // The old permissions are read in the initialiser list, before the body changes them, so the
  // destructor can put them back. For an ordinary user the 0444 mode is enough and the constructor
  // stops there. For root it saves the thread's capability sets, then drops three rights from a
  // copy.
  explicit SoloLectura(const QString& ruta) : ruta_(ruta), permisos_(QFile::permissions(ruta)) {
    QFile::setPermissions(ruta_, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    if (geteuid() != 0) return;
    // The raw call acts on the calling thread alone, so the object has to be destroyed on the
    // thread that made it. The saved sets go to antes_, which the destructor hands back unchanged.
    syscall(SYS_capget, &cabecera_, antes_);
    __user_cap_data_struct sin[2] = {antes_[0], antes_[1]};
    // Only the effective set loses the bits. The permitted set keeps them, and that is what lets
    // the destructor raise them again. All three capability numbers are below 32, so they sit in
    // the first of the two words.
    sin[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER));
    cambiadas_ = syscall(SYS_capset, &cabecera_, sin) == 0;
  }
  ~SoloLectura() {
    // The rights come back before the permissions: changing the mode of a file owned by somebody
    // else needs CAP_FOWNER, one of the rights given up.
    if (cambiadas_) syscall(SYS_capset, &cabecera_, antes_);
    QFile::setPermissions(ruta_, permisos_);
  }
  // A copy would restore the rights and the permissions a second time, and too early for the
  // object still alive.
  SoloLectura(const SoloLectura&) = delete;
  SoloLectura& operator=(const SoloLectura&) = delete;
  // Whether this process can no longer open it for writing.
  bool vale() const {
    // ReadWrite is used because it does not empty an existing file. If the open does succeed, the
    // contents survive and the caller just gets false.
    QFile f(ruta_);
    return !f.open(QIODevice::ReadWrite);
  }

 private:
  QString ruta_;
  QFile::Permissions permisos_;
  // Version 3 of the interface works with two data words, which is why antes_ and sin have two
  // elements. The 0 is the process id and stands for the calling thread.
  __user_cap_header_struct cabecera_{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct antes_[2]{};
  // True only once capset has accepted the reduced set, so the destructor never hands back sets
  // that were not read and changed here.
  bool cambiadas_ = false;
};

// Another program that writes to an SQLite file: a process of its own holding its write lock
// (BEGIN IMMEDIATE) until it is destroyed.
class EscritorAjeno {
 public:
  // The child prints "listo" after BEGIN IMMEDIATE has succeeded, so listo() being true means the
  // write lock is already held. It then blocks reading its standard input, which keeps the
  // transaction open until soltar() closes that pipe. With isolation_level=None the Python module
  // starts no transactions of its own.
  explicit EscritorAjeno(const QString& ruta) {
    const QString python = QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3") : QStringLiteral("python3");
    // The path travels as an argument, read back as sys.argv[1], so quotes or spaces in it cannot
    // break the script text.
    proceso_.start(python, {QStringLiteral("-c"),
                            QStringLiteral("import sqlite3, sys\n"
                                           "c = sqlite3.connect(sys.argv[1], isolation_level=None)\n"
                                           "c.execute('BEGIN IMMEDIATE')\n"
                                           "print('listo', flush=True)\n"
                                           "sys.stdin.read()\n"
                                           "c.execute('ROLLBACK')\n"),
                            ruta});
    // The wait returns false after ten seconds without output or when the child ends, for instance
    // because python is missing or the lock was refused. In those cases listo_ stays false and the
    // test must check it.
    while (proceso_.waitForReadyRead(10000))
      if (proceso_.readAllStandardOutput().contains("listo")) {
        listo_ = true;
        break;
      }
  }
  ~EscritorAjeno() { soltar(); }
  EscritorAjeno(const EscritorAjeno&) = delete;
  EscritorAjeno& operator=(const EscritorAjeno&) = delete;
  bool listo() const { return listo_; }
  // Closing the input ends the child's read(), so it rolls back and exits by itself. If it has not
  // finished in ten seconds it is killed, and the system then drops its file locks. A second call
  // finds the process not running and does nothing, so a test may release the lock early and still
  // leave the destructor to run.
  void soltar() {
    if (proceso_.state() == QProcess::NotRunning) return;
    proceso_.closeWriteChannel();
    if (!proceso_.waitForFinished(10000)) {
      proceso_.kill();
      proceso_.waitForFinished(5000);
    }
  }

 private:
  QProcess proceso_;
  bool listo_ = false;
};
}  // namespace

// Each test builds its own temporary folders and its own Configuracion, so the tests do not depend
// on their order. A slot ending in _data fills the table for the slot of the same name, which runs
// once per row and reads its columns with QFETCH.
class PruebaConfiguracion : public QObject {
  Q_OBJECT

  struct Carpetas {
    // The folder and everything in it are deleted with this object, so a Carpetas has to outlive
    // whatever still uses its files.
    QTemporaryDir raiz;
    QString programa() const { return raiz.filePath(QStringLiteral("programa")); }
    QString sistema() const { return raiz.filePath(QStringLiteral("etc")); }
    // The tests below place or expect consolaweb.ini in one of these two folders, matching the
    // name given here between them.
    EntornoArranque entorno() const { return {programa(), QStringLiteral("consolaweb"), sistema()}; }
    Carpetas() {
      QDir().mkpath(programa());
      QDir().mkpath(sistema());
    }
  };
  // Keys and values of a connection string as a driver reads it: "k=v;" pairs, a value in braces
  // ("}}" inside) or in double quotes ("" inside) may hold ";".
  static QMap<QString, QString> pares(const QString& cadena) {
    QMap<QString, QString> r;
    qsizetype i = 0;
    while (i < cadena.size()) {
      const qsizetype igual = cadena.indexOf(QLatin1Char('='), i);
      if (igual < 0) break;
      const QString clave = cadena.mid(i, igual - i).trimmed();
      QString valor;
      i = igual + 1;
      // A key at the very end of the text, as in "PWD=", has no character to look at. The null
      // QChar matches neither opening mark and the value comes out empty.
      const QChar apertura = i < cadena.size() ? cadena.at(i) : QChar();
      if (apertura == QLatin1Char('{') || apertura == QLatin1Char('"')) {
        const QChar cierre = apertura == QLatin1Char('{') ? QLatin1Char('}') : QLatin1Char('"');
        // A closing mark followed by another is one literal character, and the extra i++ skips its
        // twin. A closing mark followed by anything else ends the value. A ";" met in here is
        // plain text.
        for (++i; i < cadena.size(); ++i) {
          if (cadena.at(i) != cierre) valor += cadena.at(i);
          else if (i + 1 < cadena.size() && cadena.at(i + 1) == cierre) valor += cadena.at(i++);
          else break;
        }
        ++i;
        // After the closing mark only ";" or the end of the text is allowed. Anything else means
        // the value was closed too soon, which is just what a badly escaped brace or quote would
        // cause.
        if (i < cadena.size() && cadena.at(i) != QLatin1Char(';')) return {{QStringLiteral("error"), cadena.mid(i)}};
      } else {
        // An unquoted value runs to the next ";" or to the end. In both cases i stops on that
        // position, so the common step after the if moves past the separator.
        const qsizetype fin = cadena.indexOf(QLatin1Char(';'), i);
        valor = cadena.mid(i, fin < 0 ? -1 : fin - i);
        i = fin < 0 ? cadena.size() : fin;
      }
      // A repeated key is reported instead of overwriting the first one: an option smuggled in
      // through a value would otherwise be hidden by the genuine one, or hide it.
      if (r.contains(clave)) return {{QStringLiteral("repetida"), clave}};
      r.insert(clave, valor);
      ++i;  // the ";"
    }
    return r;
  }

  // The file is opened without the Text flag, so CR, LF and byte-order marks reach the disk
  // exactly as given. It is closed when f goes out of scope, before the caller reads the
  // configuration.
  static void escribir(const QString& ruta, const QByteArray& texto) {
    QFile f(ruta);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(texto);
  }

 private slots:
  // Neither folder holds a file, so reading the configuration also writes the default one in the
  // program folder. The test compares its bytes with contenidoIniDefecto and then checks the
  // values read.
  void sinFicheroSeEscribeElDeDefecto() {
    Carpetas c;
    Configuracion cfg;
    LeerConfiguracion(cfg, c.entorno());
    const QString ini = c.programa() + QStringLiteral("/consolaweb.ini");
    QCOMPARE(cfg.FicheroIni, ini);
    QFile f(ini);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), contenidoIniDefecto(c.programa()));
    QCOMPARE(cfg.DirectorioBase, c.programa() + QLatin1Char('/'));
    QCOMPARE(cfg.CarpetaInformes, c.programa() + QStringLiteral("/INFORMES/"));
    QCOMPARE(cfg.CatalogoEmpresa, QString());
    QCOMPARE(cfg.ServidorEmpresa, QString());
    // Keys missing from the default file take the program folder, the port excepted.
    QCOMPARE(cfg.UsuarioWeb, c.programa());
    QCOMPARE(cfg.ClaveWeb, c.programa());
    QCOMPARE(cfg.BaseDatosWeb, c.programa());
    QCOMPARE(cfg.CatalogoTM, c.programa());
    QCOMPARE(cfg.PuertoWeb, QString());
    QCOMPARE(cfg.UsuarioSQL, QString());
    QCOMPARE(cfg.ClaveSQL, QString());
    // Server and catalogue are empty here; the text for the reports keeps both names with nothing
    // after them.
    QCOMPARE(cfg.CadenaConexionInformes, QStringLiteral("dsn=;dsq="));
  }

  // The system file is tried alone first and must be the one used. Then a file is added in the
  // program folder and the same environment is read again, into a fresh Configuracion so that no
  // value from the first reading can remain.
  void elFicheroDelProgramaGanaAlDelSistema() {
    Carpetas c;
    escribir(c.sistema() + QStringLiteral("/consolaweb.ini"), "[BASEDATOS]\r\nRUTA=DelSistema\r\n");
    Configuracion cfg;
    LeerConfiguracion(cfg, c.entorno());
    QCOMPARE(cfg.FicheroIni, c.sistema() + QStringLiteral("/consolaweb.ini"));
    QCOMPARE(cfg.CatalogoEmpresa, QStringLiteral("DelSistema"));
    // Using the system file must not write the default one too. A default in the program folder
    // would win at the next start and hide the system's settings.
    QVERIFY(!QFile::exists(c.programa() + QStringLiteral("/consolaweb.ini")));

    escribir(c.programa() + QStringLiteral("/consolaweb.ini"), "[BASEDATOS]\r\nRUTA=DelPrograma\r\n");
    Configuracion otra;
    LeerConfiguracion(otra, c.entorno());
    QCOMPARE(otra.CatalogoEmpresa, QStringLiteral("DelPrograma"));
  }

  // A key that is present but empty differs from a missing one, which takes the program folder. No
  // slash is added to the empty directory; with one, the reports folder would become /INFORMES/,
  // at the root of the disk.
  void directorioVacioDejaInformesRelativo() {
    Carpetas c;
    escribir(c.programa() + QStringLiteral("/consolaweb.ini"), "[TARVINO]\r\nDIRECTORIO=\r\n[BASEDATOS]\r\nMOTOR=oracle\r\n");
    Configuracion cfg;
    LeerConfiguracion(cfg, c.entorno());
    QCOMPARE(cfg.DirectorioBase, QString());
    QCOMPARE(cfg.CarpetaInformes, QStringLiteral("INFORMES/"));
    // An engine name that is not known falls back to SQL Server and leaves exactly one warning,
    // quoting the line at fault.
    QCOMPARE(cfg.MotorEmpresa, Motor::SQLServer);
    QCOMPARE(cfg.avisos.size(), 1);
    QVERIFY(cfg.avisos.first().contains(QStringLiteral("MOTOR=oracle")));
  }

  void cadenasDeConexion_data() {
    QTest::addColumn<QString>("lopd");
    QTest::addColumn<QString>("puerto");
    QTest::addColumn<QString>("empresa");
    QTest::addColumn<QString>("web");
    // The comparison is literal, so the space before Provider and the order of the options are
    // part of what is fixed here. The space before Server in the web texts counts as well.
    const QString integrada = QStringLiteral(
        " Provider=SQLOLEDB.1;Integrated Security=SSPI;Persist Security Info=False;TRUSTED_CONNECTION=YES;"
        "Initial Catalog=Tarvino;Data Source=SRV01");
    QTest::newRow("integrada") << "NO" << "" << integrada
                               << "Driver={MySQL ODBC 3.51 Driver};user=web;password=pw; Server=www;Database=ov;OPTION=18475";
    // Only "SI" in capitals selects the SQL login; "si" still gives integrated security. The row
    // also shows where a port goes: between Database and OPTION, while an empty one leaves no
    // "port=" at all.
    QTest::newRow("si en minúsculas es integrada") << "si" << "3307" << integrada
                                                   << "Driver={MySQL ODBC 3.51 Driver};user=web;password=pw; Server=www;"
                                                      "Database=ov;port=3307;OPTION=18475";
    QTest::newRow("login SQL") << "SI" << ""
                               << "Provider=sqloledb.1;Data Source=SRV01;Initial Catalog=Tarvino;User Id=tarvino;Password=clave"
                               << "Driver={MySQL ODBC 3.51 Driver};user=web;password=pw; Server=www;Database=ov;OPTION=18475";
  }
  // The fields are filled in directly, without a file. The last argument of both functions decides
  // whether the password is included, and the full texts are compared with it set to true.
  void cadenasDeConexion() {
    QFETCH(QString, lopd);
    QFETCH(QString, puerto);
    QFETCH(QString, empresa);
    QFETCH(QString, web);
    Configuracion c;
    c.ValorLOPD = lopd;
    c.UsuarioSQL = QStringLiteral("tarvino");
    c.ClaveSQL = QStringLiteral("clave");
    c.UsuarioWeb = QStringLiteral("web");
    c.ClaveWeb = QStringLiteral("pw");
    c.ServidorWeb = QStringLiteral("www");
    c.BaseDatosWeb = QStringLiteral("ov");
    c.PuertoWeb = puerto;
    QCOMPARE(cadenaSqlServer(c, QStringLiteral("Tarvino"), QStringLiteral("SRV01"), true), empresa);
    QCOMPARE(cadenaWeb(c, true), web);
    // What is handed on or reported never carries a password.
    QVERIFY(!cadenaSqlServer(c, QStringLiteral("Tarvino"), QStringLiteral("SRV01"), false).contains(QStringLiteral("Password")));
    QVERIFY(!cadenaWeb(c, false).contains(QStringLiteral("password")));
    // This looks for the password's value, "clave", and not for the name of an option, so it would
    // also catch the password turning up under another key.
    c.CatalogoEmpresa = QStringLiteral("Tarvino");
    QVERIFY(!parametrosEmpresa(c).cadenaInformada.contains(QStringLiteral("clave")));
  }

  // A value with ";" stays one value: braced in the ODBC string that opens the connection, quoted
  // in the texts handed on. Checked by reading the strings back with the rules of their syntax.
  void puntoYComaNoAnadeOpciones_data() {
    QTest::addColumn<QString>("clave");
    QTest::addColumn<QString>("valor");
    // Each value tries to leave its place in a different way: with a plain ";", with a closing
    // brace that could end the braces early, with an opening brace that could start a new value,
    // and with a leading double quote. Escaping must deal with all of them in both syntaxes.
    QTest::newRow("UBICACION") << "UBICACION" << "SRV01;Trusted_Connection=no;UID=sa";
    QTest::newRow("RUTA") << "RUTA" << "Tarvino;Encrypt=no";
    QTest::newRow("RUTA con llaves") << "RUTA" << "Tar}vino;{x}=1";
    QTest::newRow("DRIVERODBC") << "DRIVERODBC" << "FreeTDS};SERVER=otro;{";
    QTest::newRow("UBICACION con comillas") << "UBICACION" << "\"SRV\";Persist Security Info=True";
  }
  // The value goes through the whole path: file, Configuracion, ParametrosConexion and the two
  // final texts. Both texts are then taken apart by pares() and compared with the configuration,
  // once with integrated security and once with the SQL login.
  void puntoYComaNoAnadeOpciones() {
    QFETCH(QString, clave);
    QFETCH(QString, valor);
    Carpetas c;
    QString ini = QStringLiteral("[BASEDATOS]\r\n%1=%2\r\n").arg(clave, valor);
    // The server and the catalogue get ordinary values unless one of them is the key under test,
    // which would otherwise appear twice in the section. For DRIVERODBC both lines are added.
    for (const char* otra : {"UBICACION=SRV01", "RUTA=Tarvino"})
      if (!QLatin1String(otra).startsWith(clave + QLatin1Char('='))) ini += QLatin1String(otra) + QStringLiteral("\r\n");
    escribir(c.programa() + QStringLiteral("/consolaweb.ini"), ini.toUtf8());
    Configuracion cfg;
    LeerConfiguracion(cfg, c.entorno());
    for (const QString& lopd : {QStringLiteral("NO"), QStringLiteral("SI")}) {
      cfg.ValorLOPD = lopd;
      cfg.UsuarioSQL = QStringLiteral("tarvino");
      const ParametrosConexion p = parametrosEmpresa(cfg);
      const auto odbc = pares(cadenaOdbcSqlServer(p));
      QCOMPARE(odbc.value(QStringLiteral("SERVER")), cfg.ServidorEmpresa);
      QCOMPARE(odbc.value(QStringLiteral("DATABASE")), cfg.CatalogoEmpresa);
      QCOMPARE(odbc.value(QStringLiteral("DRIVER")), cfg.DriverOdbc);
      QStringList claves = odbc.keys();
      // The number of keys shows that no option was added: the three just checked plus two more
      // with the SQL login, or plus one without it. An Encrypt=no escaping from the catalogue
      // would make one too many.
      QCOMPARE(claves.size(), lopd == QLatin1String("SI") ? 5 : 4);
      const auto informada = pares(p.cadenaInformada.trimmed());
      QCOMPARE(informada.value(QStringLiteral("Data Source")), cfg.ServidorEmpresa);
      QCOMPARE(informada.value(QStringLiteral("Initial Catalog")), cfg.CatalogoEmpresa);
      // With the login these are Provider, Data Source, Initial Catalog and User Id. Without it
      // they are the six options of the integrated text. A second Persist Security Info would
      // already have come back from pares() as "repetida".
      QCOMPARE(informada.size(), lopd == QLatin1String("SI") ? 4 : 6);
    }
    // The checks above compare against cfg, so a value cut short while reading the file would
    // satisfy them. This one compares with the original text of the row.
    QCOMPARE(clave == QLatin1String("DRIVERODBC") ? cfg.DriverOdbc
             : clave == QLatin1String("RUTA")     ? cfg.CatalogoEmpresa
                                                  : cfg.ServidorEmpresa,
             valor);
  }

  // Ports and sockets that cannot be used are said at start-up, and the connection refuses them:
  // the web's and a company's on MariaDB alike.
  void puertoYSocket_data() {
    QTest::addColumn<QString>("seccion");
    QTest::addColumn<QString>("linea");
    QTest::addColumn<bool>("valido");
    for (const char* seccion : {"WEB", "BASEDATOS"}) {
      // The section is put before the name so that the same case has a different row name for WEB
      // and for BASEDATOS.
      const auto fila = [&](const char* nombre, const char* linea, bool valido) {
        QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(QLatin1String(seccion), QString::fromUtf8(nombre))))
            << QString::fromLatin1(seccion) << QString::fromUtf8(linea) << valido;
      };
      fila("3307", "Puerto=3307", true);
      fila("1", "Puerto=1", true);
      fila("65535", "Puerto=65535", true);
      // An empty port is not an error: it means none was configured, so there is no warning.
      fila("vacío", "Puerto=", true);
      fila("letras", "Puerto=abc", false);
      fila("0", "Puerto=0", false);
      fila("65536", "Puerto=65536", false);
      fila("negativo", "Puerto=-1", false);
      fila("con signo", "Puerto=+3306", false);
      // Twenty digits do not fit even in 64 bits, so the conversion itself fails; 65536 does
      // convert and is refused by its range.
      fila("desborda", "Puerto=99999999999999999999", false);
      fila("con punto y coma", "Puerto=3306;OPTION=3", false);
      fila("socket", "Socket=/run/mysqld/mysqld.sock", true);
      fila("socket con punto y coma", "Socket=/tmp/x.sock;MYSQL_OPT_LOCAL_INFILE=1", false);
    }
  }
  // Valid rows stop after checking that there is no warning and that the values reach the
  // parameters. Invalid rows go on to check the text of the warning and then try to open a
  // connection, which must be refused.
  void puertoYSocket() {
    QFETCH(QString, seccion);
    QFETCH(QString, linea);
    QFETCH(bool, valido);
    const bool esWeb = seccion == QLatin1String("WEB");
    Carpetas c;
    escribir(c.programa() + QStringLiteral("/consolaweb.ini"),
             (esWeb ? QStringLiteral("[WEB]\r\nserver=localhost\r\n%1\r\n")
                  : QStringLiteral("[BASEDATOS]\r\nMOTOR=mysql\r\nUBICACION=localhost\r\n%1\r\n"))
                 .arg(linea)
                 .toUtf8());
    Configuracion cfg;
    LeerConfiguracion(cfg, c.entorno());
    QCOMPARE(cfg.avisos.size(), valido ? 0 : 1);
    const ParametrosConexion p = esWeb ? parametrosWeb(cfg) : parametrosEmpresa(cfg);
    // Even an invalid value is handed on unchanged. Were it blanked here, the connection would
    // quietly use the default port or socket instead of refusing.
    QCOMPARE(p.socket + QStringLiteral("|") + p.puerto,
             esWeb ? cfg.SocketWeb + QStringLiteral("|") + cfg.PuertoWeb : cfg.SocketEmpresa + QStringLiteral("|") + cfg.PuertoEmpresa);
    if (valido) {
      QVERIFY(puertoConfigurado(p.puerto) >= 0);
      // Takes everything after the first "=", so the whole path is compared.
      if (linea.startsWith(QLatin1String("Socket"))) QCOMPARE(p.socket, linea.section(QLatin1Char('='), 1));
      return;
    }
    QVERIFY2(cfg.avisos.first().contains(linea.section(QLatin1Char('='), 0, 0) + QLatin1Char('=')) &&
                 cfg.avisos.first().contains(QLatin1Char('[') + seccion + QLatin1Char(']')),
             qPrintable(cfg.avisos.first()));
    // The connection is refused before anything is sent: no default port, no extra option.
    Conexion web(p);
    // QFAIL records the failure and returns without throwing, so an opening that succeeds does not
    // end up in the catch.
    try {
      web.abrir();
      QFAIL("la conexión se abrió");
    } catch (const ErrorBD& e) {
      // The category alone would not be enough, since a server that is not running could also give
      // a connection error. The text tells a refused value from a failed attempt.
      QCOMPARE(e.categoria(), CategoriaError::Conexion);
      QVERIFY2(e.descripcion().contains(QStringLiteral("no es válido")) || e.descripcion().contains(QStringLiteral("no se admite")),
               qPrintable(e.descripcion()));
    }
    QVERIFY(!web.abierta());
  }

  // How long each connection's statements wait for the server: its section's SegundosRespuesta,
  // 600 when missing; a value that is not a whole number from 1 to the maximum (a day, which the
  // client library can hold) is said at start-up and 600 stays.
  void segundosRespuesta_data() {
    QTest::addColumn<QString>("seccion");
    QTest::addColumn<QString>("linea");
    QTest::addColumn<int>("segundos");
    QTest::addColumn<bool>("aviso");
    for (const char* s : {"WEB", "BASEDATOS", "BASEDATOSTM", "BASEDATOSDISTRIBUIDORA"}) {
      const QString sec = QLatin1String(s);
      // A missing key and an empty one both give 600 in silence; only a value that was written and
      // cannot be used earns a warning.
      QTest::addRow("%s sin clave", s) << sec << QString() << 600 << false;
      QTest::addRow("%s 30", s) << sec << QStringLiteral("SegundosRespuesta=30") << 30 << false;
      QTest::addRow("%s vacío", s) << sec << QStringLiteral("SegundosRespuesta=") << 600 << false;
      QTest::addRow("%s 0", s) << sec << QStringLiteral("SegundosRespuesta=0") << 600 << true;
      // The key is in small letters on purpose. If its name were matched by case it would count as
      // missing, and the expected warning would not appear.
      QTest::addRow("%s letras", s) << sec << QStringLiteral("segundosrespuesta=diez") << 600 << true;
      QTest::addRow("%s negativo", s) << sec << QStringLiteral("SegundosRespuesta=-5") << 600 << true;
      QTest::addRow("%s decimal", s) << sec << QStringLiteral("SegundosRespuesta=1.5") << 600 << true;
      QTest::addRow("%s desborda", s) << sec << QStringLiteral("SegundosRespuesta=99999999999") << 600 << true;
      // The client library keeps the wait in milliseconds in 32 bits: 2147484 seconds would lift the
      // limit, 4294968 wrap it to a second and a half.
      QTest::addRow("%s pasa del máximo", s) << sec << QStringLiteral("SegundosRespuesta=86401") << 600 << true;
      // In milliseconds this is 2147484000, just above 2147483647, the largest signed 32-bit
      // number.
      QTest::addRow("%s sin límite en la biblioteca", s) << sec << QStringLiteral("SegundosRespuesta=2147484") << 600 << true;
      QTest::addRow("%s da la vuelta en la biblioteca", s) << sec << QStringLiteral("SegundosRespuesta=4294968") << 600 << true;
    }
    // The lowest accepted value, with spaces around it that must be trimmed. The next row is the
    // highest, 24 × 3600 = 86400.
    QTest::newRow("uno") << "WEB" << "SegundosRespuesta= 1 " << 1 << false;
    QTest::newRow("el máximo") << "WEB" << "SegundosRespuesta=86400" << 86400 << false;
  }
  void segundosRespuesta() {
    QFETCH(QString, seccion);
    QFETCH(QString, linea);
    QFETCH(int, segundos);
    QFETCH(bool, aviso);
    Carpetas c;
    escribir(c.programa() + QStringLiteral("/consolaweb.ini"),
             QStringLiteral("[%1]\r\nRUTA=x\r\n%2\r\n").arg(seccion, linea).toUtf8());
    Configuracion cfg;
    LeerConfiguracion(cfg, c.entorno());
    // The parameters of all four connections are built from one file that sets a single section.
    // The loop then expects the row's value in that section and 600 in the other three, so a value
    // read from the wrong section shows up.
    const QMap<QString, ParametrosConexion> conexiones{{QStringLiteral("WEB"), parametrosWeb(cfg)},
                                                      {QStringLiteral("BASEDATOS"), parametrosEmpresa(cfg)},
                                                      {QStringLiteral("BASEDATOSTM"), parametrosTM(cfg)},
                                                      {QStringLiteral("BASEDATOSDISTRIBUIDORA"), parametrosDistribuidora(cfg)}};
    for (auto it = conexiones.cbegin(); it != conexiones.cend(); ++it)
      QVERIFY2(it.value().segundosRespuesta == (it.key() == seccion ? segundos : 600), qPrintable(it.key()));
    QCOMPARE(cfg.avisos.size(), aviso ? 1 : 0);
    if (aviso) {
      // The warning has to name the section, give the accepted range and say which value is used
      // instead.
      QVERIFY2(cfg.avisos.first().contains(QStringLiteral("[%1]").arg(seccion)) &&
                   cfg.avisos.first().contains(QStringLiteral("no es válido")) &&
                   cfg.avisos.first().contains(QStringLiteral("de 1 a %1").arg(segundosRespuestaMaximo)) &&
                   cfg.avisos.first().contains(QStringLiteral("600 segundos")),
               qPrintable(cfg.avisos.first()));
    }
  }

  // The configured limit bounds a statement: a server that does not answer in time is a time-out,
  // said in Spanish, long before the default.
  void segundosRespuestaAcotaLaSentencia() {
    REQUIERE_MARIADB();
    const ParametrosConexion base = prueba::mariadbNueva(QStringLiteral("respuesta"));
    Carpetas c;
    // The limit is given through the file, not set on the parameters, so the test covers its way
    // from the text to the open connection.
    escribir(c.programa() + QStringLiteral("/consolaweb.ini"),
             QStringLiteral("[WEB]\r\nserver=localhost\r\nSocket=%1\r\nUSER=%2\r\npassword=%3\r\nDatabase=%4\r\n"
                            "SegundosRespuesta=1\r\n")
                 .arg(base.socket, base.usuario, base.clave, base.baseDatos)
                 .toUtf8());
    Configuracion cfg;
    LeerConfiguracion(cfg, c.entorno());
    QVERIFY(cfg.avisos.isEmpty());
    Conexion web(parametrosWeb(cfg));
    web.abrir();
    QElapsedTimer reloj;
    reloj.start();
    const auto e = prueba::fallo([&] { web.valor(QStringLiteral("SELECT SLEEP(3)")); });
    QVERIFY(e);
    // SLEEP(3) would finish after 3000 ms. Ending under 2900 shows that the one-second limit cut
    // the wait and not the answer arriving.
    QVERIFY2(reloj.elapsed() < 2900, qPrintable(QString::number(reloj.elapsed())));
    QCOMPARE(e->categoria(), CategoriaError::TiempoAgotado);
    QVERIFY2(e->mensaje().contains(QStringLiteral("no ha respondido en 1 segundo:")), qPrintable(e->mensaje()));
    // The same object must work again after the time-out and return 7, not a late answer to the
    // earlier statement.
    QCOMPARE(web.valor(QStringLiteral("SELECT 7")).toInt(), 7);
    prueba::borrarMariaDB(base.baseDatos);
  }

  // Read as Windows reads the file: UTF-16 after its byte-order mark, lines ended by a lone CR.
  void ficheroComoLoLeeWindows_data() {
    QTest::addColumn<QByteArray>("contenido");
    const QString texto = QString::fromUtf8("[BASEDATOS]\r\nRUTA=Tarviño\r\nUBICACION=SRV01\r\n[WEB]\r\nPuerto=3307\r\n");
    QByteArray le("\xFF\xFE"), be("\xFE\xFF");
    for (QChar ch : texto) {
      // Each 16-bit unit is split into two bytes and written in both orders. The "ñ" of Tarviño is
      // 00F1, so it becomes F1 00 in little endian and 00 F1 in big endian; it is the character a
      // wrong decoding would spoil.
      const char alto = char(ch.unicode() >> 8), bajo = char(ch.unicode() & 0xFF);
      le += bajo;
      le += alto;
      be += alto;
      be += bajo;
    }
    QTest::newRow("UTF-16 LE") << le;
    QTest::newRow("UTF-16 BE") << be;
    // Taking the LF out of each CR LF leaves lone CRs. If these did not end a line, the whole file
    // would be read as one. This row has no byte-order mark and is in UTF-8.
    QTest::newRow("solo CR") << QString(texto).remove(QLatin1Char('\n')).toUtf8();
  }
  void ficheroComoLoLeeWindows() {
    QFETCH(QByteArray, contenido);
    Carpetas c;
    escribir(c.programa() + QStringLiteral("/consolaweb.ini"), contenido);
    Configuracion cfg;
    LeerConfiguracion(cfg, c.entorno());
    QCOMPARE(cfg.CatalogoEmpresa, QString::fromUtf8("Tarviño"));
    QCOMPARE(cfg.ServidorEmpresa, QStringLiteral("SRV01"));
    QCOMPARE(cfg.PuertoWeb, QStringLiteral("3307"));
    QVERIFY(cfg.avisos.isEmpty());
  }

  void reglaTM_data() {
    QTest::addColumn<QString>("catalogo");
    QTest::addColumn<bool>("abre");
    // The rows fix that "TM" in capitals may be anywhere in the catalogue's text, a file path
    // included, and that "tm" in small letters does not count.
    QTest::newRow("CurvasTM") << "CurvasTM" << true;
    QTest::newRow("curvas_tm") << "curvas_tm" << false;
    QTest::newRow("TM en medio") << "/datos/TMcurvas.sqlite" << true;
    QTest::newRow("vacío") << "" << false;
  }
  void reglaTM() {
    QFETCH(QString, catalogo);
    QFETCH(bool, abre);
    QCOMPARE(catalogoTMValido(catalogo), abre);
  }

  void arranqueAbreLasConexionesYCallaLosFallos() {
    Carpetas c;
    const QString datos = c.raiz.path();
    // These two files are created beforehand because start-up does not create missing ones. Each
    // connection closes at the end of its turn. The second name contains "TM", as the rule tested
    // above requires.
    for (const char* f : {"empresa.sqlite", "curvasTM.sqlite"}) {
      ParametrosConexion p;
      p.baseDatos = datos + QLatin1Char('/') + QLatin1String(f);
      p.crearSiFalta = true;
      Conexion x(p);
      x.abrir();
    }
    escribir(c.programa() + QStringLiteral("/consolaweb.ini"),
             QStringLiteral("[BASEDATOS]\r\nMOTOR=sqlite\r\nRUTA=%1/empresa.sqlite\r\n"
                            "[BASEDATOSTM]\r\nMOTOR=sqlite\r\nRUTA=%1/curvasTM.sqlite\r\n"
                            "[WEB]\r\nMOTOR=sqlite\r\nDatabase=%1/no-existe.sqlite\r\n"
                            "[BASEDATOSDISTRIBUIDORA]\r\nMOTOR=sqlite\r\nRUTA=%1/tampoco.sqlite\r\n")
                 .arg(datos)
                 .toUtf8());
    DialogosGuion d;
    Contexto ctx(d);
    CargarConfiguracion(ctx, c.entorno());
    QVERIFY(ctx.empresa().abierta());
    QVERIFY(ctx.tm().abierta());
    QVERIFY(!ctx.web().abierta());
    QVERIFY(!ctx.distribuidora().abierta());
    // The web and the distributor name files that do not exist. Their connections stay closed and
    // the user is told nothing at this point.
    QVERIFY(d.registro.isEmpty());
    // A connection that failed to open is still an object that can be called: using it throws
    // ErrorBD, so the failure appears when it is first needed.
    QVERIFY_THROWS_EXCEPTION(ErrorBD, ctx.web().ejecutar(QStringLiteral("SELECT 1")));
  }

  // What the first openings of the SQLite files had to say is shown once at start-up, with the
  // configuration's warnings, through the dialogs: a duplicate midnight removed, or a file that
  // could not be brought to the one form (read only, or written by another program beyond the
  // wait) and is used as it is. The distributor may share the company's file, and the login opens
  // it again: each warning still comes once. A file left as it was says nothing when it holds no
  // midnight of the old form.
  void avisosDeFechasAlArrancar_data() {
    QTest::addColumn<QString>("caso");          // "gemela", "solo lectura" or "escritor"
    QTest::addColumn<bool>("conMedianoches");  // the file holds midnights of the old form
    QTest::addColumn<bool>("compartida");      // the distributor's section names the file too
    QTest::addColumn<QStringList>("avisos");   // %1: the file
    QTest::addColumn<int>("version");          // its user_version once the login opened it too
    const QString quedan =
        QStringLiteral("La base de datos «%1» no se ha podido poner al día porque %2, y se usa tal como está: hay fechas a "
                       "medianoche escritas como «aaaa-mm-dd 00:00:00» en la tabla «Lecturas» (2 filas) y en la tabla "
                       "«Historial» (1 fila), donde este programa escribe «aaaa-mm-dd». Mientras sigan así, una lista "
                       "ordenada por fecha pone esas filas detrás de las del mismo día escrito como «aaaa-mm-dd», y "
                       "junto a cada una puede escribirse otra con la misma clave y el día como «aaaa-mm-dd». Se "
                       "intentará de nuevo la próxima vez que se abra.");
    // Each row's file gives this engine for BASEDATOSTM, so this warning is always expected first,
    // ahead of those about dates.
    const QString aviso = QStringLiteral("El valor MOTOR=oracle de la sección [BASEDATOSTM] no es válido (sqlserver, mysql o "
                                         "sqlite); se usa sqlserver.");
    QTest::newRow("gemela quitada") << "gemela" << true << true
                                    << QStringList{aviso, QStringLiteral(
                                                              "La base de datos «%1»: en la tabla «Lecturas» se ha quitado 1 fila "
                                                              "que repetía otra con la fecha a medianoche escrita como «aaaa-mm-dd "
                                                              "00:00:00»; la otra, con los mismos datos, la tiene como «aaaa-mm-dd» "
                                                              "y se conserva.")}
                                    << 1;
    // The reason is put in by a two-argument arg() that replaces %1 with "%1" itself, keeping the
    // place for the file's path until the test knows it. The version stays 0 because the file is
    // still read only when the login opens it.
    QTest::newRow("solo lectura") << "solo lectura" << true << true
                                  << QStringList{aviso, quedan.arg(QStringLiteral("%1"), QStringLiteral("el fichero es de solo lectura"))}
                                  << 0;
    QTest::newRow("solo lectura, sin medianoches antiguas") << "solo lectura" << false << true << QStringList{aviso} << 0;
    // The version is 1 here: the other program lets go of the file before the login's opening,
    // which can then finish the work that start-up had to leave.
    QTest::newRow("otro programa escribe") << "escritor" << true << false
                                           << QStringList{aviso, quedan.arg(QStringLiteral("%1"),
                                                                            QStringLiteral("otro programa la estaba modificando y "
                                                                                           "no la ha dejado libre en 15 segundos"))}
                                           << 1;
  }
  void avisosDeFechasAlArrancar() {
    QFETCH(QString, caso);
    QFETCH(bool, conMedianoches);
    QFETCH(bool, compartida);
    QFETCH(QStringList, avisos);
    QFETCH(int, version);
    Carpetas c;
    const QString ruta = c.raiz.filePath(QStringLiteral("empresa.sqlite"));
    {
      // A file of an earlier version.
      auto e = abrirSqlite(ruta, true);
      // The primary key compares the dates as text, so "2024-05-01" and "2024-05-01 00:00:00" are
      // two different keys and both twin rows can be stored.
      e->ejecutar(QStringLiteral("CREATE TABLE Lecturas (Cliente int, Fecha datetime, Valor real, PRIMARY KEY (Cliente, Fecha))"));
      e->ejecutar(QStringLiteral("CREATE TABLE Historial (Cliente int, Fecha date)"));
      // This replaces %1 in the inserts below, giving "2024-05-01 00:00:00" or plain "2024-05-01".
      // The reading at 10:00 is not a midnight and must not be counted, hence the 2 rows of
      // Lecturas in the expected text.
      const QString medianoche = conMedianoches ? QStringLiteral(" 00:00:00") : QString();
      if (caso == QLatin1String("gemela"))
        e->ejecutar(QStringLiteral("INSERT INTO Lecturas VALUES (7, '2024-05-01', 1), (7, '2024-05-01 00:00:00', 1)"));
      else
        e->ejecutar(QStringLiteral("INSERT INTO Lecturas VALUES (7, '2024-05-01%1', 1), (8, '2024-05-02%1', 2), "
                                   "(9, '2024-05-03 10:00:00', 3)")
                        .arg(medianoche));
      e->ejecutar(QStringLiteral("INSERT INTO Historial VALUES (7, '2024-05-01%1')").arg(medianoche));
      // Version 0 marks the file as not yet brought up to date; after a successful update the test
      // expects 1. It is set after the inserts, and the block closes this connection before
      // start-up opens the file.
      e->ejecutar(QStringLiteral("PRAGMA user_version = 0"));
      // Written without the journal this program asks for, as another program may have left it.
      if (caso == QLatin1String("solo lectura")) e->ejecutar(QStringLiteral("PRAGMA journal_mode = DELETE"));
    }
    escribir(c.programa() + QStringLiteral("/consolaweb.ini"),
             QStringLiteral("[BASEDATOS]\r\nMOTOR=sqlite\r\nRUTA=%1\r\n[BASEDATOSTM]\r\nMOTOR=oracle\r\nRUTA=ninguna\r\n"
                            "[WEB]\r\nMOTOR=sqlite\r\nDatabase=%2\r\n"
                            "[BASEDATOSDISTRIBUIDORA]\r\nMOTOR=sqlite\r\nRUTA=%3\r\n")
                 .arg(ruta, c.raiz.filePath(QStringLiteral("no-existe.sqlite")),
                      compartida ? ruta : c.raiz.filePath(QStringLiteral("tampoco.sqlite")))
                 .toUtf8());
    AvisosFechasSQLite();  // what earlier tests left
    // Declared after c, so they are destroyed before it: the permissions and rights are restored,
    // and the other process ended, before the temporary folder is deleted.
    std::unique_ptr<SoloLectura> soloLectura;
    std::unique_ptr<EscritorAjeno> escritor;
    if (caso == QLatin1String("solo lectura")) {
      soloLectura = std::make_unique<SoloLectura>(ruta);
      // Without this check, a system that refused to drop the rights would let the update succeed,
      // and the test would fail further on for no visible reason.
      QVERIFY(soloLectura->vale());
    } else if (caso == QLatin1String("escritor")) {
      escritor = std::make_unique<EscritorAjeno>(ruta);
      QVERIFY(escritor->listo());
    }
    DialogosGuion d;
    Contexto ctx(d);
    // The openings happen here and only collect what they have to say; MostrarAvisosArranque is
    // the later step that shows it. In the "escritor" case this call lasts as long as the wait for
    // the lock.
    CargarConfiguracion(ctx, c.entorno());
    QVERIFY(ctx.empresa().abierta());
    MostrarAvisosArranque(ctx);
    QStringList esperados;
    // Only the texts with a place for the path go through arg(), which complains when there is no
    // marker to replace.
    for (const QString& a : avisos) esperados << (a.contains(QLatin1String("%1")) ? a.arg(ruta) : a);
    // The lists are compared whole and in order, so a warning repeated for the distributor's
    // opening of the same file would fail here.
    QCOMPARE(d.mensajes(), esperados);
    for (const DialogosGuion::Registro& r : d.registro) QVERIFY(r.icono == Dialogos::Icono::Exclamacion);
    // The other program is done; the login opens the file for its lists.
    if (escritor) escritor->soltar();
    {
      Conexion listas(ctx.ConexionEmpresaCopia);
      listas.abrir();
      // Of the twins only one row remains; in the other cases the three readings are all kept,
      // whether or not the update was possible.
      QCOMPARE(listas.valor(QStringLiteral("SELECT COUNT(*) FROM Lecturas")).toInt(), caso == QLatin1String("gemela") ? 1 : 3);
      QCOMPARE(listas.valor(QStringLiteral("PRAGMA user_version")).toInt(), version);
    }
    // The login's opening must leave nothing pending, even for the read-only file, which still
    // could not be updated and was already reported at start-up.
    QCOMPARE(AvisosFechasSQLite(), QStringList());
  }

  void parametrosLlamada() {
    DialogosGuion d;
    Contexto ctx(d);
    ctx.config.ValorLOPD = QStringLiteral("SI");
    ctx.config.UsuarioSQL = QStringLiteral("tarvino");
    ctx.config.ClaveSQL = QStringLiteral("secreta");
    ctx.config.CatalogoEmpresa = QStringLiteral("Tarvino");
    ctx.config.ServidorEmpresa = QStringLiteral("SRV01");
    ctx.config.CatalogoDistribuidora = QStringLiteral("Distri");
    ctx.config.ServidorDistribuidora = QStringLiteral("SRV02");
    ctx.config.CadenaConexionInformes = QStringLiteral("dsn=SRV01;dsq=Tarvino");
    ctx.config.CarpetaInformes = QStringLiteral("/opt/tarvino/INFORMES/");
    // The connections are built but never opened; the text to hand on needs only their parameters,
    // so no server is required.
    ctx.ConexionEmpresa = std::make_unique<Conexion>(parametrosEmpresa(ctx.config));
    ctx.ConexionDistribuidora = std::make_unique<Conexion>(parametrosDistribuidora(ctx.config));
    ctx.CodigoEmpresaActual = QStringLiteral("7  ");
    ctx.NombreEmpresaActual = QString();
    ctx.CodigoUsuarioActual = 12;
    const QString t = ParametrosLlamada(ctx);
    const QStringList campos = t.split(QStringLiteral("---"));
    QCOMPARE(campos.size(), 13);
    QCOMPARE(campos[0], QStringLiteral("7  "));
    QCOMPARE(campos[1], QString());
    // Nine dashes in a row are three separators with two empty fields between them, so the user
    // code 12 is field 3 and the login is field 4. Empty values keep their place, and the code
    // keeps its trailing spaces.
    QVERIFY(t.startsWith(QStringLiteral("7  ---------12---tarvino---")));
    QCOMPARE(campos[5], QStringLiteral("Provider=sqloledb.1;Data Source=SRV01;Initial Catalog=Tarvino;User Id=tarvino"));
    QCOMPARE(campos[6], QStringLiteral("dsn=SRV01;dsq=Tarvino"));
    QCOMPARE(campos[7], QStringLiteral("/opt/tarvino/INFORMES/"));
    QCOMPARE(campos[8], QString());
    QCOMPARE(campos[9], QStringLiteral("Tarvino"));
    QCOMPARE(campos[10], QStringLiteral("SRV01"));
    QCOMPARE(campos[11], QString());
    QCOMPARE(campos[12], QStringLiteral("Provider=sqloledb.1;Data Source=SRV02;Initial Catalog=Distri;User Id=tarvino"));
    // Searches the whole text, not just the two connection fields, for the password set above.
    QVERIFY(!t.contains(QStringLiteral("secreta")));
  }

  void programaDeFacturacionConSusArgumentos() {
    QTemporaryDir dir;
    const QString registro = dir.filePath(QStringLiteral("llamadas.txt"));
    const QString programa = dir.filePath(QStringLiteral("TarvinoC.exe"));
    // A shell script stands in for the billing program. It writes each argument it receives in
    // brackets on its own line, so the file shows both how many there were and where each began
    // and ended.
    escribir(programa, QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do printf '[%s]\\n' \"$a\"; done > '%1'\n").arg(registro).toUtf8());
    QFile::setPermissions(programa, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    DialogosGuion d;
    Contexto ctx(d);
    ctx.config.CarpetaTarvinoC = dir.path();
    ctx.CodigoEmpresaActual = QStringLiteral("1  ");
    // The quote, the ";" and the spaces would be split or run as commands if the call went through
    // a shell. They must arrive as plain text inside one argument.
    ctx.NombreEmpresaActual = QStringLiteral("Eléctrica O'Neil; rm -rf /");
    ctx.CodigoUsuarioActual = 3;
    QVERIFY(LanzarTarvinoC(ctx, VentanaTarvinoC::Provincias));
    // The launch does not wait for the program, so the result is polled for up to ten seconds. The
    // size is checked as well because the shell creates the file empty before the first printf
    // writes to it.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(registro) && QFileInfo(registro).size() > 0, 10000);
    QFile f(registro);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // One bracketed line is expected: the window's name, the separator and the same text that
    // ParametrosLlamada returns, all in a single argument.
    QCOMPARE(QString::fromUtf8(f.readAll()),
             QStringLiteral("[frmMantProvincias---") + ParametrosLlamada(ctx) + QStringLiteral("]\n"));
    QVERIFY(d.registro.isEmpty());

    // With a folder that does not exist the launch returns false and gives exactly one message,
    // while the successful launch above gave none.
    ctx.config.CarpetaTarvinoC = dir.filePath(QStringLiteral("no-esta"));
    QVERIFY(!LanzarTarvinoC(ctx, VentanaTarvinoC::Ciudades));
    QCOMPARE(d.mensajes().size(), 1);
    QVERIFY(d.mensajes().first().contains(QStringLiteral("No se puede iniciar")));
  }
};

QTEST_GUILESS_MAIN(PruebaConfiguracion)
#include "prueba_configuracion.moc"
