/*
 * Takes, releases or undoes a savepoint in the engine's own dialect; activo_ is true only while
 * one is pending, so whichever of liberar or deshacer comes first settles it and later calls do
 * nothing.
 */
#include "common/db/punto_guardado.h"

#include "common/db/conexion.h"

PuntoGuardado::PuntoGuardado(Conexion& conexion, const QString& nombre)
    : conexion_(&conexion), nombre_(conexion.citar(nombre)) {
  if (!conexion.enTransaccion()) return;
  agotados_ = conexion.tiemposAgotadosDelServidor();
  conexion.ejecutar(conexion.motor() == Motor::SQLServer ? QStringLiteral("SAVE TRANSACTION ") + nombre_
                                                          : QStringLiteral("SAVEPOINT ") + nombre_);
  activo_ = true;
}

PuntoGuardado::~PuntoGuardado() {
  if (!activo_) return;
  // An exception leaving a destructor would end the program, so a failed rollback is swallowed.
  try {
    deshacer();
  } catch (...) {
  }
}

void PuntoGuardado::liberar() {
  if (!activo_) return;
  activo_ = false;
  // SQL Server keeps a savepoint until the transaction ends; there is nothing to release.
  if (conexion_->motor() != Motor::SQLServer) conexion_->ejecutar(QStringLiteral("RELEASE SAVEPOINT ") + nombre_);
}

void PuntoGuardado::deshacer() {
  if (!activo_) return;
  // Cleared before any statement runs: if the rollback throws, the destructor does not try it
  // again.
  activo_ = false;
  if (conexion_->descartarSiCallado(agotados_)) return;
  if (conexion_->motor() == Motor::SQLServer) {
    conexion_->ejecutar(QStringLiteral("ROLLBACK TRANSACTION ") + nombre_);
    return;
  }
  conexion_->ejecutar(QStringLiteral("ROLLBACK TO SAVEPOINT ") + nombre_);
  // ROLLBACK TO undoes the work but keeps the savepoint itself, so it is released too.
  conexion_->ejecutar(QStringLiteral("RELEASE SAVEPOINT ") + nombre_);
}
