/*
 * Saves, retires and rechecks received change requests, and keeps the list in step with the
 * database afterwards. Writes run in a transaction that first compares the stored row with the one
 * on screen, so a request changed by someone else is refused. After a save the list is read again
 * and the same customer is looked up; after a removal the window stands on the nearest remaining
 * position.
 */
#include "requests/comun/ventana_cambio.h"

#include "common/contexto.h"
#include "common/control_errores.h"
#include "common/db/conexion.h"
#include "common/db/nombres_tablas.h"
#include "common/dialogos.h"
#include "common/fichas/fechas_ficha.h"
#include "requests/comun/cambios_comun.h"

#include <QLineEdit>

void VentanaCambio::GrabarSolicitud(QVariantMap columnas) {
  // Taken before the list is read again, because the same customer is both the WHERE value and the
  // key to return to.
  const QVariant cliente = controlador_->claveActual().value(0);
  conservarMostrados(columnas);
  if (resolverIncierta(QStringLiteral("grabado"), columnas)) return;
  try {
    Conexion& c = ctx_.empresa();
    QStringList asignaciones;
    QVariantList valores;
    // Names and values are gathered in one pass so each placeholder meets its value: columns A and
    // B give "A = ?, B = ?" with values a, b, then company and customer for the WHERE.
    for (auto it = columnas.cbegin(); it != columnas.cend(); ++it) {
      asignaciones << c.citar(it.key()) + QStringLiteral(" = ?");
      valores << *it;
    }
    valores << ctx_.codigoEmpresa() << cliente;
    if (filaMostrada().vacia()) throw FilaCambiada(true);
    Transaccion t(c);
    // Compared inside the transaction that updates; a difference throws before anything is
    // confirmed.
    controlador_->comprobarSinCambios(filaMostrada());
    const int filas = c.ejecutar(QStringLiteral("UPDATE %1 SET %2 WHERE Empresa = ? AND CodigoCliente = ?")
                                     .arg(c.citar(nombres::WEBIDatosRegistrados), asignaciones.join(QStringLiteral(", "))),
                                 valores);
    if (filas == 0)
      throw ErrorBD(CategoriaError::Otra, QStringLiteral("El registro ya no existe: otro usuario lo ha borrado o cambiado"));
    t.confirmar();
  } catch (const FilaCambiada& e) {
    // Edit mode stays, with what was typed.
    avisarFilaCambiada(e, QStringLiteral("grabado"));
    return;
  } catch (const std::exception& e) {
    // Edit mode stays, with what was typed.
    grabacionFallida(e, {false, controlador_->claveActual(), filaMostrada(), columnas});
    return;
  }
  // The row is already saved here, so a failed reload is told on its own and leaves hallada false.
  ControlErrores ce(ctx_.dialogos());
  bool hallada = false;
  ce.paso([&] {
    controlador_->cargar();
    hallada = controlador_->irAClave({cliente});
  });
  DeshabilitarEdicion();
  TrasGrabar(hallada);
}

void VentanaCambio::GrabarConRegistro(QLineEdit* fecha, QLineEdit* hora,
                                      const std::function<void(const QString&, QLineEdit*)>& parar) {
  if (!LeerFecha(fecha->text()).isValid()) return parar(QStringLiteral("La Fecha no es correcta"), fecha);
  const QString h = hora->text();
  // The hour is formatted before it is read, so the formatted text is what must be valid.
  if (!fichas::LeerHora(fichas::FormatearHora(h, int(h.trimmed().size()))))
    return parar(QStringLiteral("La hora no es correcta"), hora);
  QVariantMap valores;
  valoresGrabar(valores);
  GrabarSolicitud(valores);
}

void VentanaCambio::BorrarSeccion(const QString& seccion) {
  if (controlador_->cuenta() == 0) return;
  if (!ctx_.dialogos().preguntaDestructiva(d_.preguntaBorrar)) return;
  const int posicion = controlador_->posicion();
  const QVariant cliente = controlador_->claveDe(posicion, 0);
  ControlErrores ce(ctx_.dialogos());
  // Another section still waiting keeps the row for its own window: only this section goes, and
  // only from the request as it was shown.
  ce.paso([&] {
    Conexion& c = ctx_.empresa();
    // Caught inside the step, so Recolocar still runs and the list is read again after a refusal.
    try {
      Transaccion t(c);
      controlador_->comprobarSinCambios(filaMostrada());
      cambios::RetirarSeccion(c, ctx_.codigoEmpresa(), cliente, seccion);
      t.confirmar();
    } catch (const FilaCambiada& e) {
      avisarFilaCambiada(e, QStringLiteral("borrado"));
    }
  });
  Recolocar(posicion);
}

void VentanaCambio::Recolocar(int posicion) {
  ControlErrores ce(ctx_.dialogos());
  if (!ce.paso([&] { controlador_->cargar(); })) return;
  if (controlador_->cuenta() == 0) {
    LimpiarCampos();
    return;
  }
  // Positions count from 1: with 3 rows left, 4 becomes 3 and 0 becomes 1. The empty list has
  // already returned.
  controlador_->irA(std::min(std::max(posicion, 1), controlador_->cuenta()));
  MostrarRegistro();
}

void VentanaCambio::ComprobarNombre(QLineEdit* caja, const QString& tabla, const QString& columnaEmpresa,
                                    const QString& columna) {
  const QString texto = caja->text();
  // An empty box is not looked up and is not marked red.
  if (texto.isEmpty()) {
    marcar(caja->objectName(), false);
    return;
  }
  bool existe = false;
  try {
    Conexion& c = ctx_.empresa();
    existe = c.valor(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ? AND %3 = ?")
                         .arg(c.citar(tabla), c.citar(columnaEmpresa), c.citar(columna)),
                     {ctx_.codigoEmpresa(), texto})
                 .toLongLong() > 0;
  } catch (const std::exception& e) {
    // A name that could not be checked stays red: the transfer must not take it.
    ControlErrores(ctx_.dialogos()).informar(e);
  }
  marcar(caja->objectName(), !existe);
}
