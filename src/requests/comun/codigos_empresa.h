#pragma once
// Codes of the company's towns, streets, provinces, payment methods and banks looked up by the
// names that received change requests keep. Names are bound values; Null when nothing matches.
#include <QVariant>

class Conexion;

namespace codigos {

QVariant Ciudad(Conexion& c, int empresa, const QString& nombre);
// Streets of zone 1 only: the one rule of the red marks and of the transfer.
QVariant Calle(Conexion& c, int empresa, const QVariant& ciudad, const QString& nombre);
QVariant Provincia(Conexion& c, int empresa, const QString& nombre);
QVariant FormaPago(Conexion& c, int empresa, const QString& nombre);
QVariant Banco(Conexion& c, int empresa, const QString& nombre);

// Whether a name is known (the red marks). Throws ErrorBD when the look-up cannot run.
bool ExisteCiudad(Conexion& c, int empresa, const QString& nombre);
bool ExisteCalle(Conexion& c, int empresa, const QString& ciudad, const QString& calle);
bool ExisteProvincia(Conexion& c, int empresa, const QString& nombre);
bool ExisteFormaPago(Conexion& c, int empresa, const QString& nombre);
bool ExisteBanco(Conexion& c, int empresa, const QString& nombre);

}  // namespace codigos
