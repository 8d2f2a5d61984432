#pragma once
// Company and web databases for the change-request windows: the request fixture's tables plus
// the code tables, meters and the columns the schema processes add (IBAN, foreign bank, customer
// letter), with technical-data and bank-detail requests of two companies.
#include "fixturas_solicitudes.h"

#include <QVariantMap>

namespace fixturas {

struct BasesCambios : Bases {
  explicit BasesCambios(bool mariadb = false);
};

// One received change request of a company (WEBIDatosRegistrados), columns by name.
void solicitudCambio(Conexion& c, int empresa, int cliente, const QVariantMap& columnas);
// One pending change request of the web inbox (DatosModificados).
void cambioWeb(Conexion& c, const QVariant& cliente, const QVariantMap& columnas);
// A customer contract of a company (Abonados), columns by name.
void abonado(Conexion& c, int empresa, int cliente, const QVariantMap& columnas);
// One row's column.
QVariant valor(Conexion& c, const QString& tabla, const QString& columna, const QString& donde, const QVariantList& v);

// Whether a sheet's text (pdftotext -layout) sets values side by side: after the line of the
// column headings `columnas`, the first line captioned with each line's first text holds the
// line's other texts, each under its heading (an empty text is not looked for). Empty when it does,
// else what is wrong.
QString ladoALado(const QString& texto, const QStringList& columnas, const QList<QStringList>& lineas);

}  // namespace fixturas
