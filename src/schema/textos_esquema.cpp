// The text of a schema statement for the engine of the connection that runs it.
#include "common/db/dialecto.h"
#include "schema/procesos_esquema.h"

namespace esquema {

namespace {
// Engines other than the statement's own get the statement from its definitions.
QStringList equivalente(const SentenciaDDL& s, Motor motor) {
  const Dialecto d(motor);
  switch (s.clase) {
    case Clase::CrearTabla: return d.crearTabla(*s.def);
    case Clase::ClavePrimaria:
      // Elsewhere the key is written inside the create.
      return {};
    case Clase::BorrarTabla: return {d.borrarTabla(s.tabla)};
    case Clase::BorrarTablaSiExiste: return {d.borrarTablaSiExiste(s.tabla)};
    case Clase::AnadirColumna: {
      QStringList r;
      for (const DefColumna& c : s.columnas) r << d.anadirColumna(s.tabla, c);
      return r;
    }
    case Clase::CambiarColumna: {
      // SQLite columns take any value whatever their declared type: nothing to change.
      if (motor == Motor::SQLite) return {};
      QStringList r;
      for (const DefColumna& c : s.columnas)
        r << (motor == Motor::MySQL ? QStringLiteral("ALTER TABLE %1 MODIFY COLUMN %2")
                                    : QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2"))
                 .arg(d.citar(s.tabla), d.definicionColumna(c));
      return r;
    }
    case Clase::Compuesta:
      if (motor == Motor::SQLite) return s.textosSQLite;
      break;
  }
  throw ErrorBD(CategoriaError::Otra,
                QStringLiteral("La sentencia sobre %1 no tiene equivalente en %2").arg(s.tabla, nombreMotor(motor)), {}, s.texto);
}
}  // namespace

QStringList textos(const SentenciaDDL& s, Motor motor) {
  const Motor propio = s.destino == Destino::Empresa ? Motor::SQLServer : Motor::MySQL;
  if (motor == propio) return {s.texto};
  return equivalente(s, motor);
}

}  // namespace esquema
