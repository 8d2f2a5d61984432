#pragma once
// The transfer of a received holder change into the customer's row of Abonados: the contact and
// address blocks, payment, bank and account, both flags, and the settling of the request row, all
// in one company transaction.
#include "common/cuenta_bancaria.h"
#include "common/fichas/controlador_ficha.h"

#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <utility>
#include <vector>

class Conexion;

namespace traspaso_titular {

// Customer columns in the order they are written.
using Columnas = std::vector<std::pair<QString, QVariant>>;

// A section flag is pending when it reads "SI" in any letter case.
bool Pendiente(const QVariant& flag);

// What the window shows of the account (the boxes, not the request row).
struct DatosCuenta {
  cuenta_bancaria::PartesCuenta cuenta;
  cuenta_bancaria::GruposIban iban;
  bool extranjero = false;
  QString fechaRegistro;  // "dd/mm/yyyy", or empty
};

// The holder and supply contact, billing, mailing, observations, payer and representative
// columns, names of towns, streets and provinces turned into codes.
void BloquesContacto(Conexion& c, int empresa, const FilaFicha& solicitud, Columnas& columnas);
// Payment, bank, account and IBAN columns; a part that is no number is left out and said in
// `avisos`.
void ColumnasCuenta(Conexion& c, int empresa, const FilaFicha& solicitud, const DatosCuenta& cuenta,
                    Columnas& columnas, QStringList& avisos);

enum class Resultado { Hecho, NoExisteAbonado };
// The whole transfer after the window's checks. `solicitud` is the request row as read and shown:
// it is written and settled only while the stored row still holds it (else FilaCambiada). Throws
// (FilaCambiada, ErrorBD or another std::exception) on any failure, with nothing written: customer
// and request row stay as they were.
// `escritas` receives the customer columns about to be written, by column.
Resultado Traspasar(Conexion& c, int empresa, const FilaFicha& solicitud, const DatosCuenta& cuenta,
                    QStringList& avisos, QVariantMap* escritas = nullptr);
// After a transfer of `solicitud` whose outcome is unknown (it wrote `escritas` into the customer
// row): Hecha when the request is settled as the transfer settles it and the customer holds what
// it wrote; NoHecha when the request is still as read; otherwise another clerk or the import wrote
// since: FilaCambiada (`borrada` when the request is gone).
GrabacionIncierta::Desenlace ComprobarIncierto(Conexion& c, int empresa, const FilaFicha& solicitud,
                                              const QVariantMap& escritas);

}  // namespace traspaso_titular
