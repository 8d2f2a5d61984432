#pragma once
// The password changes that customers made on the web office (web table Cambio_Contraseña): read,
// applied to the company's logins, and printed.
#include "common/db/error_bd.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <vector>

class Conexion;
class Contexto;
class QWidget;

struct CambioContrasena {
  QVariant cliente, usuario, antigua, actual;  // as the web row holds them
  QVariant nombre;                             // SuministroNombre of DatosRegistrados (may be null)
};

// The list, ordered by customer. Throws ErrorBD.
std::vector<CambioContrasena> LeerCambiosContrasena(Contexto& ctx);

struct ResultadoCambios {
  bool completo = false;  // applied and the applied rows left the web
  int aplicados = 0;
  int sinLogin = 0;       // the customer has no login in the company: the change stays on the web
  int fallidos = 0;       // the company refused the value: the change stays on the web
  QStringList cambiados;  // customers whose listed web row changed or went since it was read: not applied
  QStringList escritos;   // customers whose login the company's transaction wrote (committed or not)
  bool confirmada = false;       // the company's transaction was committed (a failure came after it)
  std::optional<ErrorBD> error;  // what stopped it (its outcome may be unknown: ErrorBD::resultadoIncierto)
};

// One company transaction writes each change's new password into its customer's login (Password
// only), for the changes whose web row is still as listed (held on the web until it goes); after
// its commit only the applied web rows are deleted, matched on every value (nulls included), so
// rows that arrived meanwhile, those that changed and those not applied, stay.
ResultadoCambios AplicarCambiosContrasena(Contexto& ctx, const std::vector<CambioContrasena>& cambios);

// The name of the print's work table for the session (per company and user).
QString TablaModifContrasenas(const Contexto& ctx);
// Prints the list as "ModifContraseñas" through a work table as wide as what it copies, dropped at
// the end. Throws what failed (the table is dropped all the same).
void ImprimirCambiosContrasena(Contexto& ctx, const std::vector<CambioContrasena>& cambios, QWidget* padre);
