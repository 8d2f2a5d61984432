#pragma once
#include <QList>
#include <QString>

// A profile (INI) file read once into memory and looked up as the Windows profile functions do:
// section and key without regard to case, blanks trimmed, one pair of enclosing quotes removed,
// at most 249 characters; only the first section of a name counts. The file is decoded as Windows
// reads it: UTF-16 (little or big endian) or UTF-8 after their byte-order marks, otherwise UTF-8
// when valid and the single-byte code page when not; lines end at CR LF, LF or a lone CR.
class FicheroIni {
 public:
  // A file that is missing or cannot be read has no sections.
  explicit FicheroIni(const QString& ruta);
  QString leer(const QString& seccion, const QString& clave, const QString& defecto) const;

 private:
  struct Seccion {
    QString nombre;
    QList<std::pair<QString, QString>> claves;  // in file order; the first of a name counts
  };
  QList<Seccion> secciones_;
};

// One value of one file (reads the file; prefer FicheroIni for several keys).
QString LeerIni(const QString& fichero, const QString& seccion, const QString& clave, const QString& defecto);
bool ExisteFichero(const QString& ruta);
// Appends the path separator when missing; throws std::invalid_argument on an empty text.
QString AgregarBarraFinal(QString& texto);
// The default configuration file, byte for byte.
QByteArray contenidoIniDefecto(const QString& carpetaPrograma);
void CrearIniDefecto(const QString& ruta, const QString& carpetaPrograma);
