#pragma once
#include "common/db/fila_leida.h"

#include <QString>
#include <QVariantList>
#include <optional>

class Contexto;
class QWidget;

// The data side of the web-data consent window: an active customer by code, the names of his town
// and street, and the consent written to the company and the two web tables.
struct ClienteAutorizacion {
  qint64 codigo = 0;
  FilaLeida leida;  // the customer's row as read: key, name, town, street, state and consent
  QString nombre;
  QString calle;
  QString poblacion;
  bool autorizado = false;  // "S"; "N" and null are no consent
};

// The active customer (no condition or "Alta") of the session company with this code; nothing when
// there is none. Throws ErrorBD when the company query fails.
std::optional<ClienteAutorizacion> BuscarClienteAutorizacion(Contexto& ctx, qint64 codigo);
// The town's name, empty when none; the street's name (zone 1), empty when none.
QString NombreCiudadCliente(Contexto& ctx, qint64 codigo);
QString NombreCalleCliente(Contexto& ctx, qint64 ciudad, qint64 codigo);

// One customer's consent in Abonados, DatosRegistrados and DatosRD, each update reported on its
// own. Nothing is written when the customer's row is no longer what `mostrado` read (another
// clerk or the import changed it since).
enum class ResultadoAutorizacion { Modificada, Cambiado, ConErrores };
ResultadoAutorizacion GrabarAutorizacionCliente(Contexto& ctx, const ClienteAutorizacion& mostrado, bool autorizado);
// Every customer: the company's Abonados (`net`) and/or every row of the two web tables (`web`);
// true only when every update succeeded.
bool GrabarAutorizacionTodos(Contexto& ctx, bool autorizado, bool web, bool net);

// The rows of the consent list (report "ActuAutoWeb"): the session company's customers with consent
// (or without it: "N" or null), their street, number, floor, extension, postcode and town. A view
// takes no bound values: the company code goes in as the session's number, the consent letters are
// constants.
QString SeleccionActuAutoWeb(Contexto& ctx, bool autorizados);
// Prints that list through the report layer (errors through the error idiom).
void ImprimirActuAutoWeb(Contexto& ctx, bool autorizados, QWidget* padre);
