#pragma once
// The transfer of a received technical-data change into the customer's contract: the requested
// tariff, power, voltage, phases, discriminator, maximeter, mode, reactive meter and remarks go
// into Abonados, the customer is marked for the export of changes and for a letter, and the
// request leaves the technical-data section. One company transaction: a failure leaves both the
// customer and the request as they were.
#include <QVariant>

class Conexion;
class FilaFicha;

enum class ResultadoTraspasoSuministro {
  Hecho,
  NoExisteAbonado,    // "No existe en Abonados": nothing written
  NoExisteSolicitud,  // the request is no longer pending: nothing written
};

// Reads the stored request of the company and customer (never the window's boxes). Throws ErrorBD
// after rolling back when a statement fails.
// `solicitud` is the request row as read and shown: it is written only while the stored row still
// holds it (else FilaCambiada, nothing written), and that row alone is settled.
ResultadoTraspasoSuministro TraspasarSuministro(Conexion& empresa, int codigoEmpresa, const FilaFicha& solicitud);
