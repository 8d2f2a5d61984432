#include "schema/ejecutor_esquema.h"
#include "common/varios.h"

#include "common/contexto.h"
#include "common/control_errores.h"
#include "common/dialogos.h"
#include "common/ui/progreso.h"
#include "schema/procesos_esquema.h"

#include <QSet>

namespace esquema {

namespace {
using Conexiones = std::function<Conexion&(Destino)>;
using ConfirmarBorrado = std::function<bool(const QString& tabla, qint64 filas)>;

bool borra(Clase c) { return c == Clase::BorrarTabla || c == Clase::BorrarTablaSiExiste; }

// Rows of a table about to be dropped; -1 when it is missing, 0 when it cannot be counted (the
// drop itself then reports what is wrong).
qint64 filasAntesDeBorrar(Conexion& c, const QString& tabla) {
  try {
    if (!c.existeTabla(tabla)) return -1;
    return c.contarFilas(tabla);
  } catch (const std::exception&) {
  }
  return 0;
}

void enviar(Conexion& c, const SentenciaDDL& s) {
  const QStringList sql = textos(s, c.motor());
  if (sql.size() == 1) {
    c.ejecutar(sql.first());
    return;
  }
  // A statement that this engine needs in several parts changes all or nothing.
  Transaccion t(c);
  for (const QString& x : sql) c.ejecutar(x);
  t.confirmar();
}

// desatendido: a drop of a missing table is not sent (there is nothing to drop and nobody to tell).
void ejecutarSentencias(const Proceso& p, const Conexiones& conexionBase, ControlErrores& errores,
                        const ConfirmarBorrado& confirmar, bool desatendido) {
  QSet<QString> conservadas;
  QSet<Conexion*> preparadas;
  auto conexion = [&](Destino destino) -> Conexion& {
    Conexion& c = conexionBase(destino);
    if (!preparadas.contains(&c)) {
      prepararSesion(c);
      preparadas.insert(&c);
    }
    return c;
  };
  for (const SentenciaDDL& s : p.sentencias) {
    if ((s.clase == Clase::CrearTabla || s.clase == Clase::ClavePrimaria) && conservadas.contains(s.tabla)) continue;
    if (borra(s.clase)) {
      qint64 filas = 0;
      try {
        filas = filasAntesDeBorrar(conexion(s.destino), s.tabla);
      } catch (const std::exception&) {
        // An unreachable connection is reported by the drop itself.
      }
      if (filas < 0 && desatendido) continue;
      if (filas > 0 && !confirmar(s.tabla, filas)) {
        conservadas.insert(s.tabla);
        continue;
      }
      conservadas.remove(s.tabla);
    }
    errores.paso([&] { enviar(conexion(s.destino), s); });
  }
}

// Answers nothing and shows nothing: the unattended run collects its failures instead.
class DialogosMudos : public Dialogos {
 public:
  void mensaje(const QString&, const QString&, Icono) override {}
  bool preguntaSiNo(const QString&, const QString&, Icono) override { return false; }
  std::optional<QString> entrada(const QString&, const QString&, const QString&) override { return std::nullopt; }
};
}  // namespace

QStringList ajustesSesion(const Conexion& conexion) {
  if (conexion.motor() == Motor::MySQL) return {QStringLiteral("SET SESSION innodb_strict_mode = OFF")};
  return {};
}

void prepararSesion(Conexion& conexion) { prepararSesion(conexion, ajustesSesion(conexion)); }

void prepararSesion(Conexion& conexion, const QStringList& ajustes) {
  for (const QString& sql : ajustes) {
    try {
      conexion.ajustarSesion(sql);  // kept on a session opened again
    } catch (const ErrorBD&) {
      // Without the setting the statements still go; one the server cannot take fails on its own.
      // A server that left the setting unanswered is asked nothing more in the clerk's action (its
      // run, Aplicacion::notify): the statements then fail at once, having sent nothing, the first
      // of them telling the time-out, the rest only counted (ErrorBD::silencioYaDicho).
    }
  }
}

bool ejecutarProceso(Contexto& ctx, const Proceso& p, const AccionPanel& panel) {
  Dialogos& d = ctx.dialogos();
  if (!d.preguntaDestructiva(p.confirmacion)) return false;
  ControlErrores errores(d, ControlErrores::Variante::Mensaje, p.omitidas);
  if (p.panelInformacion && panel) errores.paso([&] { panel(true); });
  ejecutarSentencias(
      p,
      [&](Destino destino) -> Conexion& {
        DejarPintar();  // between statements the window repaints what the question box covered
        return destino == Destino::Empresa ? ctx.empresa() : ctx.web();
      },
      errores,
      [&](const QString& tabla, qint64 filas) {
        return d.preguntaDestructiva(
            QStringLiteral("La tabla %1 tiene ").arg(tabla) +
            Contar(filas, QStringLiteral("%n registro que se perderá. ¿Desea borrarla?"),
                   QStringLiteral("%n registros que se perderán. ¿Desea borrarla?")));
      },
      false);
  // The statements not sent to a server whose silence a box has told are said here, not each in a box.
  const QString noEnviado = errores.textoNoEnviado();
  d.mensaje(noEnviado.isEmpty() ? p.fin : p.fin + QLatin1Char('\n') + noEnviado);
  if (p.panelInformacion && panel) errores.paso([&] { panel(false); });
  return true;
}

QStringList ejecutarTodos(Conexion& empresa, Conexion& web) { return ejecutarTodos(&empresa, &web); }

QStringList ejecutarTodos(Conexion* empresa, Conexion* web, const std::function<bool(const QString&)>& filtro) {
  DialogosMudos mudos;
  QStringList fallos;
  for (const Proceso& p : procesos()) {
    Proceso lado = p;
    std::erase_if(lado.sentencias, [&](const SentenciaDDL& s) {
      return (s.destino == Destino::Empresa ? empresa : web) == nullptr ||
             (filtro && !filtro(s.tabla));
    });
    ControlErrores errores(mudos, ControlErrores::Variante::Mensaje, p.omitidas);
    errores.agrupar(true);
    ejecutarSentencias(
        lado, [&](Destino destino) -> Conexion& { return destino == Destino::Empresa ? *empresa : *web; }, errores,
        [](const QString&, qint64) { return false; }, true);
    for (const QString& linea : errores.resumen()) fallos << p.titulo + QStringLiteral(": ") + linea;
  }
  return fallos;
}

}  // namespace esquema
