#pragma once
// What the two review windows of received change requests (supply type, bank details) do alike:
// save the request's columns, retire their own section, tell a transfer's outcome, stand again after
// a change and check a typed name against a code table of the company.
#include "common/control_errores.h"
#include "common/ui/fichas/ventana_ficha.h"

#include <QVariant>
#include <QVariantMap>
#include <functional>

class QLineEdit;

class VentanaCambio : public VentanaFicha {
  Q_OBJECT
 protected:
  using VentanaFicha::VentanaFicha;

  // Writes the columns into the shown request and stands on it again out of edit mode. Columns left
  // as shown keep their stored values; a request changed since it was shown is not written (edit
  // mode stays and the clerk is told). A failure is told and leaves edit mode with what was typed.
  // Every value must be checked before.
  void GrabarSolicitud(QVariantMap columnas);
  // Checks the registration date and hour boxes (a refusal goes through `parar`, nothing written),
  // then saves the columns the window's valoresGrabar gives.
  void GrabarConRegistro(QLineEdit* fecha, QLineEdit* hora, const std::function<void(const QString&, QLineEdit*)>& parar);
  // Asks, then retires the section `seccion` of the shown request (see cambios::RetirarSeccion).
  void BorrarSeccion(const QString& seccion);
  // Runs `traspasar(solicitud)` on the shown request as it was read and tells its outcome (its enum
  // has Hecho, NoExisteAbonado and NoExisteSolicitud); a failure is told, the transfer having rolled
  // back. A request changed since it was shown is told and shown again.
  template <class Traspaso>
  void TraspasarSolicitud(Traspaso&& traspasar);
  // Reads the list again and stands on `posicion` (or the new last row).
  void Recolocar(int posicion);
  // Red while the name is no row of the company's table (or cannot be looked up).
  void ComprobarNombre(QLineEdit* caja, const QString& tabla, const QString& columnaEmpresa, const QString& columna);
};

template <class Traspaso>
void VentanaCambio::TraspasarSolicitud(Traspaso&& traspasar) {
  const int posicion = controlador_->posicion();
  const QVariantList clave = controlador_->claveActual();
  decltype(traspasar(filaMostrada())) r;
  try {
    r = traspasar(filaMostrada());
  } catch (const FilaCambiada& e) {
    avisarFilaCambiada(e, QStringLiteral("traspasado"), true);
    MostrarDeNuevo(clave, posicion);
    return;
  } catch (const std::exception& e) {
    // Rolled back: the customer and the request are as they were.
    mensaje(QStringLiteral("No se han podido traspasar los datos.\n%1").arg(ControlErrores::descripcion(e)));
    return;
  }
  using Resultado = decltype(r);
  if (r == Resultado::NoExisteAbonado) return mensaje(QStringLiteral("No existe en Abonados"));
  if (r == Resultado::NoExisteSolicitud) {
    mensaje(QStringLiteral("La solicitud ya no está pendiente"));
    Recolocar(posicion);
    return;
  }
  Recolocar(posicion);
  mensaje(QStringLiteral("Datos Traspasados"));
}
