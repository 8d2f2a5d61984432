#pragma once
// The transfer of a received bank-detail change into the customer's contract: payment method and
// bank by their names, the account (padded to twenty digits, its branch and control digits as
// numbers, its number as typed), the IBAN, the foreign-bank mark, the stored registration date as
// the date of the change and the remarks; the customer is marked for the export of changes and
// for a letter, and the request leaves the bank section. One company transaction.
#include "common/cuenta_bancaria.h"

#include <QVariant>

class Conexion;
class FilaFicha;

// What the window's boxes hold of the requested account (the rest is read from the stored row).
struct CuentaSolicitada {
  cuenta_bancaria::PartesCuenta partes;
  QString iban;  // the nine boxes joined
  bool extranjero = false;
};

enum class ResultadoTraspasoDomiciliacion {
  Hecho,
  NoExisteAbonado,    // "No existe en Abonados": nothing written
  NoExisteSolicitud,  // the request is no longer pending: nothing written
};

// The parts must be digits (the window checks them). Throws ErrorBD after rolling back when a
// statement fails.
// `solicitud` is the request row as read and shown: it is written only while the stored row still
// holds it (else FilaCambiada, nothing written), and that row alone is settled.
ResultadoTraspasoDomiciliacion TraspasarDomiciliacion(Conexion& empresa, int codigoEmpresa, const FilaFicha& solicitud,
                                                      const CuentaSolicitada& cuenta);
