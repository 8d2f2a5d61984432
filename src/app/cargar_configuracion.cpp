/*
 * Turns the INI file into a Configuracion, derives the parameters of four connections from it and
 * opens them at start-up. LeerConfiguracion fills the values and gathers its complaints in avisos;
 * the parametros functions map those values to ParametrosConexion; CargarConfiguracion runs both
 * in that order and leaves the connections in the Contexto. Exceptions from reading and opening
 * are swallowed, so a bad file or an unreachable server does not stop the program.
 * MostrarAvisosArranque has to run last, because reading and opening are what produce its
 * warnings.
 */
#include "app/cargar_configuracion.h"
#include "common/varios.h"

#include "common/contexto.h"
#include "common/db/fechas_sqlite.h"
#include "common/dialogos.h"
#include "common/ini.h"

#include <QDir>
#include <QFileInfo>

namespace {
// Runs f and drops any exception. Whatever f assigned before throwing stays assigned, so the order
// of statements inside each call matters.
template <class F>
void ignorar(F&& f) {
  try {
    f();
  } catch (...) {
  }
}

// A bad text is detected by turning the engine found back into its name: if that differs from what
// was written, the text was not recognised. "mariadb" and "mssql" are accepted aliases whose
// engine has another name, so they are exempted from the warning. Case and outer blanks do not
// count.
Motor leerMotor(Configuracion& c, const FicheroIni& ini, const QString& seccion, Motor porDefecto) {
  const QString t = ini.leer(seccion, QStringLiteral("MOTOR"), QString());
  if (t.isEmpty()) return porDefecto;
  const Motor m = motorDesdeTexto(t, porDefecto);
  if (nombreMotor(m) != t.trimmed().toLower() && t.trimmed().toLower() != QLatin1String("mariadb") &&
      t.trimmed().toLower() != QLatin1String("mssql"))
    c.avisos << QStringLiteral("El valor MOTOR=%1 de la sección [%2] no es válido (sqlserver, mysql o sqlite); se usa %3.")
                    .arg(t, seccion, nombreMotor(porDefecto));
  return m;
}

// A value of a connection text in the OLE DB form ("Provider=…;Data Source=…"): as it is, unless a
// ";", a leading quote or an outer blank would change the string; then in double quotes, doubled inside.
QString valorOleDb(const QString& v) {
  // A double quote in the middle does not force quoting: a"b goes out as it is, while a;b"c
  // becomes "a;b""c".
  const bool citar = v.contains(QLatin1Char(';')) || v.startsWith(QLatin1Char('"')) || v.startsWith(QLatin1Char('\'')) ||
                     v != v.trimmed();
  if (!citar) return v;
  return QLatin1Char('"') + QString(v).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

// The same for the ODBC form ("Driver={…};Server=…"): braces, "}" doubled.
QString valorCadenaOdbc(const QString& v) {
  // Here a brace anywhere forces quoting, not only a leading one, since braces are the quoting
  // marks of this form.
  const bool citar = v.contains(QLatin1Char(';')) || v.contains(QLatin1Char('{')) || v.contains(QLatin1Char('}')) ||
                     v != v.trimmed();
  return citar ? valorOdbc(v) : v;
}

// Key SegundosRespuesta of a section: a whole number of seconds from 1 to segundosRespuestaMaximo
// (what the client library can hold); missing or empty, the default. Anything else is said at
// start-up and the default stays.
int leerSegundosRespuesta(Configuracion& c, const FicheroIni& ini, const QString& seccion) {
  // Taken from a default-constructed ParametrosConexion, so the default is defined in one place
  // only.
  const int porDefecto = ParametrosConexion{}.segundosRespuesta;
  const QString t = ini.leer(seccion, QStringLiteral("SegundosRespuesta"), QString()).trimmed();
  if (t.isEmpty()) return porDefecto;
  // Both ends are included; 0 or a number above the maximum falls through to the warning.
  if (const int n = numeroConfigurado(t); n >= 1 && n <= segundosRespuestaMaximo) return n;
  c.avisos << QStringLiteral("El valor SegundosRespuesta=%1 de la sección [%2] no es válido: debe ser un número entero de "
                             "segundos, de 1 a %3. ")
                      .arg(t, seccion)
                      .arg(segundosRespuestaMaximo) +
                  Contar(porDefecto, QStringLiteral("Se usa %n segundo."), QStringLiteral("Se usan %n segundos."));
  return porDefecto;
}

// SQLite paths may be relative to the program folder.
QString rutaFichero(const QString& carpetaPrograma, const QString& ruta) {
  // An empty path stays empty: joined to the folder it would become the folder itself. With
  // /opt/app as program folder, datos/a.db becomes /opt/app/datos/a.db.
  if (ruta.isEmpty() || QDir::isAbsolutePath(ruta)) return ruta;
  return QDir(carpetaPrograma).filePath(ruta);
}
}  // namespace

// Fills c in dependency order: folders, then the INI file, then its keys, and last the SQLite
// paths, which need the engines already read. Warnings are appended to c.avisos and reading goes
// on.
void LeerConfiguracion(Configuracion& c, const EntornoArranque& e) {
  const QString programa = e.carpetaPrograma;
  c.CarpetaPrograma = programa;
  c.SaltoLinea = QStringLiteral("\r\n");
  ignorar([&] {
    // AgregarBarraFinal changes its argument, hence the local copy of a value that is const here.
    QString w = e.carpetaSistema;
    c.CarpetaWindows = AgregarBarraFinal(w);
  });
  QString carpeta = programa;
  ignorar([&] { AgregarBarraFinal(carpeta); });
  // The file beside the program wins over the one in the system folder. With /opt/app, /etc and
  // the name prog, /opt/app/prog.ini is tried first and /etc/prog.ini second.
  const QString a = carpeta + e.nombreEjecutable + QStringLiteral(".ini");
  const QString b = c.CarpetaWindows + e.nombreEjecutable + QStringLiteral(".ini");
  if (ExisteFichero(a)) {
    c.FicheroIni = a;
  } else if (!c.CarpetaWindows.isEmpty() && ExisteFichero(b)) {
    c.FicheroIni = b;
  } else {
    // The path is stored before the default file is written, so FicheroIni names the expected
    // place even if writing fails.
    c.FicheroIni = a;
    ignorar([&] { CrearIniDefecto(a, programa); });
  }
  const QString& f = c.FicheroIni;
  // Only a file that exists but cannot be read is announced; a missing one gives the defaults
  // without a word.
  if (QFileInfo::exists(f) && !QFileInfo(f).isReadable())
    c.avisos << QStringLiteral("No se puede leer el fichero de configuración %1; se usan los valores por defecto.").arg(f);
  const FicheroIni ini(f);  // read once; every key is looked up in memory
  auto leer = [&](const char* s, const char* k, const QString& def) {
    return ini.leer(QLatin1String(s), QLatin1String(k), def);
  };
  ignorar([&] {
    QString d = leer("TARVINO", "DIRECTORIO", programa);
    // The plain value is stored first, so it remains if adding the separator throws.
    c.DirectorioBase = d;  // stays empty when the key is present and empty
    c.DirectorioBase = AgregarBarraFinal(d);
  });
  // Many keys from here on fall back to the program folder rather than to an empty text, even
  // servers and users, so an empty value does not mean that the key is missing.
  c.CatalogoEmpresa = leer("BASEDATOS", "RUTA", programa);
  // Relies on the separator added to DirectorioBase above: /opt/app/ gives /opt/app/INFORMES/.
  c.CarpetaInformes = c.DirectorioBase + QStringLiteral("INFORMES") + QDir::separator();
  c.ServidorEmpresa = leer("BASEDATOS", "UBICACION", programa);
  c.CatalogoTM = leer("BASEDATOSTM", "RUTA", programa);
  c.ServidorTM = leer("BASEDATOSTM", "UBICACION", programa);
  // Exactly "SI" selects the SQL login with UsuarioSQL and ClaveSQL; any other value, "si"
  // included, means integrated security. The three non-web connections share this choice.
  c.ValorLOPD = leer("LOPD", "VALOR", programa);
  c.UsuarioSQL = leer("LOPD", "UsuarioSQL", QString());
  c.ClaveSQL = leer("LOPD", "ClaveSQL", QString());
  c.UsuarioWeb = leer("WEB", "USER", programa);
  c.ClaveWeb = leer("WEB", "password", programa);
  c.ServidorWeb = leer("WEB", "server", programa);
  c.BaseDatosWeb = leer("WEB", "Database", programa);
  c.PuertoWeb = leer("WEB", "Puerto", QString());
  c.SocketWeb = leer("WEB", "Socket", QString());
  c.OrigenDatosCartas = leer("CARTASWEB", "Nombre", programa);
  c.OrigenDatosFax = leer("FAXWEB", "Nombre", programa);
  c.CarpetaTarvinoC = leer("TARVINOC", "Directorio", programa);
  c.CatalogoDistribuidora = leer("BASEDATOSDISTRIBUIDORA", "RUTA", programa);
  c.ServidorDistribuidora = leer("BASEDATOSDISTRIBUIDORA", "UBICACION", programa);
  c.CadenaConexionInformes = QStringLiteral("dsn=") + c.ServidorEmpresa + QStringLiteral(";dsq=") + c.CatalogoEmpresa;

  // Without a MOTOR key the web connection is MySQL and the other three are SQL Server.
  c.MotorEmpresa = leerMotor(c, ini, QStringLiteral("BASEDATOS"), Motor::SQLServer);
  c.MotorTM = leerMotor(c, ini, QStringLiteral("BASEDATOSTM"), Motor::SQLServer);
  c.MotorWeb = leerMotor(c, ini, QStringLiteral("WEB"), Motor::MySQL);
  c.MotorDistribuidora = leerMotor(c, ini, QStringLiteral("BASEDATOSDISTRIBUIDORA"), Motor::SQLServer);
  c.DriverOdbc = leer("BASEDATOS", "DRIVERODBC", QStringLiteral("FreeTDS"));
  c.SegundosRespuestaEmpresa = leerSegundosRespuesta(c, ini, QStringLiteral("BASEDATOS"));
  c.SegundosRespuestaTM = leerSegundosRespuesta(c, ini, QStringLiteral("BASEDATOSTM"));
  c.SegundosRespuestaWeb = leerSegundosRespuesta(c, ini, QStringLiteral("WEB"));
  c.SegundosRespuestaDistribuidora = leerSegundosRespuesta(c, ini, QStringLiteral("BASEDATOSDISTRIBUIDORA"));
  c.PuertoEmpresa = leer("BASEDATOS", "Puerto", QString());
  c.SocketEmpresa = leer("BASEDATOS", "Socket", QString());
  c.PuertoTM = leer("BASEDATOSTM", "Puerto", QString());
  c.SocketTM = leer("BASEDATOSTM", "Socket", QString());
  c.PuertoDistribuidora = leer("BASEDATOSDISTRIBUIDORA", "Puerto", QString());
  c.SocketDistribuidora = leer("BASEDATOSDISTRIBUIDORA", "Socket", QString());
  // A bad port or socket is said at start-up; the connection then refuses to open with it.
  struct Acceso {
    // The port and socket are references into c, so an Acceso is only good while c lives; the loop
    // below uses them at once.
    const char* seccion;
    const char* conexion;
    const QString& puerto;
    const QString& socket;
  };
  for (const Acceso& a : {Acceso{"WEB", "web", c.PuertoWeb, c.SocketWeb},
                          Acceso{"BASEDATOS", "de la empresa", c.PuertoEmpresa, c.SocketEmpresa},
                          Acceso{"BASEDATOSTM", "de curvas", c.PuertoTM, c.SocketTM},
                          Acceso{"BASEDATOSDISTRIBUIDORA", "de la distribuidora", c.PuertoDistribuidora,
                                 c.SocketDistribuidora}}) {
    try {
      // Called only for its exception; the number is not kept, and the port stays in c as the text
      // that was read.
      puertoConfigurado(a.puerto);
    } catch (const ErrorBD&) {
      c.avisos << QStringLiteral("El valor Puerto=%1 de la sección [%2] no es válido: debe ser un número del 1 al 65535. "
                                 "La conexión %3 no se abrirá.")
                      .arg(a.puerto, QLatin1String(a.seccion), QLatin1String(a.conexion));
    }
    if (a.socket.contains(QLatin1Char(';')))
      c.avisos << QStringLiteral("El valor Socket=%1 de la sección [%2] contiene «;», que no se admite. "
                                 "La conexión %3 no se abrirá.")
                      .arg(a.socket, QLatin1String(a.seccion), QLatin1String(a.conexion));
  }
  // Only SQLite catalogs are files. For the other engines the same key holds a database name,
  // which must not be joined to a folder.
  if (c.MotorEmpresa == Motor::SQLite) c.CatalogoEmpresa = rutaFichero(programa, c.CatalogoEmpresa);
  if (c.MotorTM == Motor::SQLite) c.CatalogoTM = rutaFichero(programa, c.CatalogoTM);
  if (c.MotorWeb == Motor::SQLite) c.BaseDatosWeb = rutaFichero(programa, c.BaseDatosWeb);
  if (c.MotorDistribuidora == Motor::SQLite) c.CatalogoDistribuidora = rutaFichero(programa, c.CatalogoDistribuidora);
}

// Builds one of two texts: integrated security, which ignores conClave, or the SQL login, where
// the password is added only if conClave is true. With "SI", catalog C and server S, the second
// gives Provider=sqloledb.1;Data Source=S;Initial Catalog=C;User Id= and the user.
QString cadenaSqlServer(const Configuracion& c, const QString& catalogo, const QString& servidor, bool conClave) {
  // Values go quoted when they would otherwise add options to the string handed on.
  if (c.ValorLOPD != QLatin1String("SI"))
    return QStringLiteral(" Provider=SQLOLEDB.1;Integrated Security=SSPI;Persist Security Info=False;") +
           QStringLiteral("TRUSTED_CONNECTION=YES;") + QStringLiteral("Initial Catalog=") + valorOleDb(catalogo) +
           QStringLiteral(";") + QStringLiteral("Data Source=") + valorOleDb(servidor);
  QString s = QStringLiteral("Provider=sqloledb.1;Data Source=") + valorOleDb(servidor) + QStringLiteral(";Initial Catalog=") +
              valorOleDb(catalogo) + QStringLiteral(";") + QStringLiteral("User Id=") + valorOleDb(c.UsuarioSQL);
  if (conClave) s += QStringLiteral(";Password=") + valorOleDb(c.ClaveSQL);
  return s;
}

// The driver's braces are part of the fixed text; the configured values get theirs from
// valorCadenaOdbc only when needed.
QString cadenaWeb(const Configuracion& c, bool conClave) {
  const auto v = valorCadenaOdbc;
  QString s = QStringLiteral("Driver={MySQL ODBC 3.51 Driver};") + QStringLiteral("user=") + v(c.UsuarioWeb) + QStringLiteral(";");
  if (conClave) s += QStringLiteral("password=") + v(c.ClaveWeb) + QStringLiteral("; ");
  s += QStringLiteral("Server=") + v(c.ServidorWeb) + QStringLiteral(";") + QStringLiteral("Database=") + v(c.BaseDatosWeb) +
       QStringLiteral(";");
  // An empty port leaves the option out, so the driver uses its own default.
  if (!c.PuertoWeb.isEmpty()) s += QStringLiteral("port=") + v(c.PuertoWeb) + QStringLiteral(";");
  s += QStringLiteral("OPTION=") + QString::number(18475);
  return s;
}

// For SQLite the value tested is the full path, so "TM" in a folder name also counts. An empty
// catalog never qualifies.
bool catalogoTMValido(const QString& catalogo) { return catalogo.contains(QLatin1String("TM"), Qt::CaseSensitive); }

namespace {
// Common mapping for the three connections that share DriverOdbc and the SQL login. Port and
// socket are passed on for MySQL only; with other engines they keep their defaults even if
// configured.
ParametrosConexion parametrosSuite(const Configuracion& c, Motor motor, const QString& catalogo, const QString& servidor,
                                   const QString& puerto, const QString& socket, int segundosRespuesta) {
  ParametrosConexion p;
  p.motor = motor;
  p.segundosRespuesta = segundosRespuesta;
  p.servidor = servidor;
  p.baseDatos = catalogo;
  if (motor == Motor::MySQL) {
    p.puerto = puerto;
    p.socket = socket;
  }
  p.driverOdbc = c.DriverOdbc;
  p.seguridadIntegrada = c.ValorLOPD != QLatin1String("SI");
  // User and password are filled only for the SQL login, so under integrated security a configured
  // password does not reach the connection.
  if (!p.seguridadIntegrada) {
    p.usuario = c.UsuarioSQL;
    p.clave = c.ClaveSQL;
  }
  // cadenaInformada is a text to be shown or handed on, so it is built without the password; the
  // real one travels in p.clave.
  if (motor == Motor::SQLite) p.cadenaInformada = QStringLiteral("Driver=SQLite;Database=") + valorCadenaOdbc(catalogo);
  else p.cadenaInformada = cadenaSqlServer(c, catalogo, servidor, false);
  return p;
}
}  // namespace

ParametrosConexion parametrosEmpresa(const Configuracion& c) {
  return parametrosSuite(c, c.MotorEmpresa, c.CatalogoEmpresa, c.ServidorEmpresa, c.PuertoEmpresa, c.SocketEmpresa,
                         c.SegundosRespuestaEmpresa);
}
ParametrosConexion parametrosTM(const Configuracion& c) {
  return parametrosSuite(c, c.MotorTM, c.CatalogoTM, c.ServidorTM, c.PuertoTM, c.SocketTM, c.SegundosRespuestaTM);
}
ParametrosConexion parametrosDistribuidora(const Configuracion& c) {
  return parametrosSuite(c, c.MotorDistribuidora, c.CatalogoDistribuidora, c.ServidorDistribuidora, c.PuertoDistribuidora,
                         c.SocketDistribuidora, c.SegundosRespuestaDistribuidora);
}

// Unlike the other three, it takes its own user and password whatever ValorLOPD says, and passes
// port and socket for every engine.
ParametrosConexion parametrosWeb(const Configuracion& c) {
  ParametrosConexion p;
  p.motor = c.MotorWeb;
  p.servidor = c.ServidorWeb;
  p.baseDatos = c.BaseDatosWeb;
  p.usuario = c.UsuarioWeb;
  p.clave = c.ClaveWeb;
  p.puerto = c.PuertoWeb;
  p.socket = c.SocketWeb;
  p.segundosRespuesta = c.SegundosRespuestaWeb;
  p.cadenaInformada = c.MotorWeb == Motor::SQLite ? QStringLiteral("Driver=SQLite;Database=") + valorCadenaOdbc(c.BaseDatosWeb)
                                                  : cadenaWeb(c, false);
  return p;
}

// If reading throws halfway, the values read so far stay and the connections are built from them.
// The four Conexion objects are created whether or not they open, so later code finds a closed
// connection rather than a null pointer.
void CargarConfiguracion(Contexto& ctx, const EntornoArranque& entorno) {
  ignorar([&] { LeerConfiguracion(ctx.config, entorno); });
  const Configuracion& c = ctx.config;
  auto abrir = [](std::unique_ptr<Conexion>& con) { ignorar([&] { con->abrir(); }); };
  ctx.ConexionTM = std::make_unique<Conexion>(parametrosTM(c));
  if (catalogoTMValido(c.CatalogoTM)) abrir(ctx.ConexionTM);
  ctx.ConexionEmpresa = std::make_unique<Conexion>(parametrosEmpresa(c));
  // Keeps the parameters, not a second open connection.
  ctx.ConexionEmpresaCopia = parametrosEmpresa(c);
  abrir(ctx.ConexionEmpresa);
  ctx.ConexionWeb = std::make_unique<Conexion>(parametrosWeb(c));
  // The openings run one after another, so the waits for servers that do not answer add up.
  abrir(ctx.ConexionWeb);
  ctx.ConexionDistribuidora = std::make_unique<Conexion>(parametrosDistribuidora(c));
  abrir(ctx.ConexionDistribuidora);
}

// Leaves config.avisos as it is, so a second call would show those warnings again.
void MostrarAvisosArranque(Contexto& ctx) {
  for (const QString& aviso : ctx.config.avisos + AvisosFechasSQLite())
    ctx.dialogos().mensaje(aviso, {}, Dialogos::Icono::Exclamacion);
}
