#pragma once
#include <QString>

// Reads one value as the Windows profile functions do: section and key without regard to case,
// blanks trimmed, one pair of enclosing quotes removed, at most 249 characters.
QString LeerIni(const QString& fichero, const QString& seccion, const QString& clave, const QString& defecto);
bool ExisteFichero(const QString& ruta);
// Appends the path separator when missing; throws std::invalid_argument on an empty text.
QString AgregarBarraFinal(QString& texto);
// The default configuration file, byte for byte.
QByteArray contenidoIniDefecto(const QString& carpetaPrograma);
void CrearIniDefecto(const QString& ruta, const QString& carpetaPrograma);
