// List saves that write back rows read earlier, each only while it is still as read, with every
// row already stored: "Usuarios y Contraseñas" (the company's logins) and "Contraseñas Modificadas"
// (the web's password changes applied to those logins, then deleted from the web), company and web
// on SQLite or on MariaDB. Each is set against a keyed UPDATE of the same logins through one
// prepared statement in one transaction, in the same round.
// Usage: consolaweb-bench listas usuarios|cambios sqlite|mariadb [filas=10000] (scripts/bench-listas
// runs them at 10,000 and 50,000; MariaDB needs CONSOLAWEB_MYSQL_SOCKET).
#include "accounts/cambios_contrasena.h"
#include "accounts/usuarios_pas_cli.h"
#include "common/db/nombres_tablas.h"
#include "common/ui/progreso.h"
#include "common/zona_horaria.h"
#include "entorno_cuentas.h"
#include "grabar_contrasenas_ronda.h"
#include "soporte_bench.h"
#include "bancos.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>

namespace {
QString u(const char* s) { return QString::fromUtf8(s); }

// `filas` active customers of company 1, each with a stored login (its password in lower case).
void empresa(EntornoCuentas& e, int filas) {
  Conexion& c = e.empresa();
  Transaccion t(c);
  Sentencia a(c, u("INSERT INTO Abonados (Empresa, CodAbonado, Condabo, NombreAbonado, Nif, Ciudad, Domicilio, NumDomicilio) "
                   "VALUES (1,?,'Alta',?,?,10,100,?)"));
  Sentencia p(c, u("INSERT INTO ClientesPassword (Empresa, Cliente, Usuario, Password, Fecha, Hora) VALUES (1,?,?,?,?,?)"));
  for (int i = 1; i <= filas; ++i) {
    a.ejecutar({i, u("CLIENTE %1").arg(i), u("%1Z").arg(10000000 + i), i % 50});
    p.ejecutar({i, QString::number(i), u("clave%1").arg(i), u("01/03/2024"), u("10:15")});
  }
  t.confirmar();
}

// The limit: the same logins written by their key, one prepared UPDATE in one transaction: the
// password in lower case again (a change from what the path stored), and the user too when the
// path writes it. Rows a second.
double limite(Conexion& c, int filas, bool conUsuario) {
  QElapsedTimer t;
  t.start();
  {
    Transaccion tr(c);
    Sentencia s(c, u("UPDATE %1 SET %2%3=? WHERE Empresa=? AND Cliente=?")
                       .arg(c.citar(nombres::ClientesPassword), conUsuario ? u("Usuario=?, ") : QString(), c.citar(u("Password"))));
    for (int i = 1; i <= filas; ++i) {
      QVariantList v;
      if (conUsuario) v << QString::number(i);
      s.ejecutar(v << u("clave%1").arg(i) << 1 << i);
    }
    tr.confirmar();
  }
  return filas / std::max(t.elapsed() / 1000.0, 1e-3);
}

void calma(EntornoCuentas& e) {
  if (e.empresa().motor() == Motor::MySQL) banco::enCalma(e.empresa().parametros().socket);
}

// "Usuarios y Contraseñas": the list shown with every login stored, every password edited (to upper
// case), saved; the limit writes them back in lower case.
int usuarios(EntornoCuentas& e, int filas) {
  int fallos = 0;
  banco::filaTablaEnRondas(u("Usuarios y Contraseñas: grabar, cada fila ya guardada, empresa %1")
                               .arg(e.empresa().motor() == Motor::MySQL ? u("MariaDB") : u("SQLite")),
                           u("UPDATE por la clave en una transacción"), [&](int) {
                             Conexion& c = e.empresa();
                             VisualizarUsuarios(e.ctx, {}, FechaCorteActivos(QDate::currentDate()));
                             c.ejecutar(u("UPDATE %1 SET %2 = UPPER(%2)").arg(c.citar(tablaUsuarios(e.ctx)), c.citar(u("Password"))));
                             calma(e);
                             bool bien = true;
                             banco::Ronda ronda = banco::grabarContrasenasEnRonda(e.ctx, filas, bien);
                             if (!bien) ++fallos;
                             calma(e);
                             ronda.tasaLimite = limite(c, filas, true);
                             return ronda;
                           });
  return fallos ? 1 : 0;
}

// "Contraseñas Modificadas": one change waiting on the web for each stored login, applied; the
// limit writes the same logins back by their key.
int cambios(EntornoCuentas& e, int filas) {
  int fallos = 0;
  banco::filaTablaEnRondas(u("Contraseñas Modificadas: aplicar, empresa y web %1")
                               .arg(e.empresa().motor() == Motor::MySQL ? u("MariaDB") : u("SQLite")),
                           u("UPDATE por la clave en una transacción"), [&](int ronda) {
                             Conexion& w = e.web();
                             {
                               Transaccion t(w);
                               Sentencia s(w, u("INSERT INTO %1 (%2, %3, %4, %5) VALUES (?,?,?,?)")
                                                  .arg(w.citar(nombres::CambioContrasenaWeb), w.citar(u("Cliente")), w.citar(u("Usuario")),
                                                       w.citar(u("ContraseñaAntigua")), w.citar(u("ContraseñaActual"))));
                               for (int i = 1; i <= filas; ++i)
                                 s.ejecutar({i, QString::number(i), u("clave%1").arg(i), u("nueva%1r%2").arg(i).arg(ronda)});
                               t.confirmar();
                             }
                             const std::vector<CambioContrasena> lista = LeerCambiosContrasena(e.ctx);
                             calma(e);
                             const banco::PicoDesde pico;
                             QElapsedTimer t;
                             t.start();
                             const ResultadoCambios r = AplicarCambiosContrasena(e.ctx, lista);
                             banco::Ronda x;
                             x.segundos = t.elapsed() / 1000.0;
                             x.picoMiB = pico.MiB();
                             x.filas = r.aplicados;
                             const qint64 quedan = w.contarFilas(nombres::CambioContrasenaWeb);
                             if (!r.completo || r.aplicados != filas || quedan) {
                               std::printf("aplicados %d de %d, %lld siguen en la web: %s\n", r.aplicados, filas, quedan,
                                           qPrintable(r.error ? r.error->mensaje() : QString()));
                               ++fallos;
                             }
                             calma(e);
                             x.tasaLimite = limite(e.empresa(), filas, false);
                             return x;
                           });
  return fallos ? 1 : 0;
}
}  // namespace

int bancoListas(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  fijarZonaHoraria();  // as the program does
  const QString que = argc > 1 ? QString::fromLocal8Bit(argv[1]) : u("usuarios");
  const bool mariadb = argc > 2 && QString::fromLocal8Bit(argv[2]) == u("mariadb");
  const int filas = argc > 3 ? std::atoi(argv[3]) : 10000;
  if (mariadb && !banco::hayServidor("scripts/bench-listas")) return 2;
  try {
    EntornoCuentas e(u("bench_listas"), mariadb, mariadb);
    empresa(e, filas);
    std::printf("== %s, %s, %d filas ==\n", qPrintable(que), mariadb ? "MariaDB" : "SQLite", filas);
    return que == u("cambios") ? cambios(e, filas) : usuarios(e, filas);
  } catch (const std::exception& x) {
    std::printf("error: %s\n", x.what());
    return 1;
  }
}
