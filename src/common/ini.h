#pragma once
#include <QList>
#include <QString>
#include <optional>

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

// A key to write into a profile file: set to `valor`, or removed when it has none.
struct ValorIni {
  QString seccion, clave;
  std::optional<QString> valor;
};
// Writes keys into a profile file and changes nothing else. A key is found as FicheroIni reads it
// (the first section of its name, without regard to case) and its line gets the new value in place;
// a missing key goes after its section's last line, a missing section at the end of the file; a key
// removed loses its lines in that section. Every other line (sections, keys, comments, blank lines)
// keeps its text and its line end, and the file its encoding; a new file is UTF-8 with CR LF.
// Throws std::runtime_error when the file cannot be read or written.
void EscribirIni(const QString& ruta, const QList<ValorIni>& valores);

// One value of one file (reads the file; prefer FicheroIni for several keys).
QString LeerIni(const QString& fichero, const QString& seccion, const QString& clave, const QString& defecto);
bool ExisteFichero(const QString& ruta);
// Appends the path separator when missing; throws std::invalid_argument on an empty text.
QString AgregarBarraFinal(QString& texto);
// The default configuration file, byte for byte.
QByteArray contenidoIniDefecto(const QString& carpetaPrograma);
void CrearIniDefecto(const QString& ruta, const QString& carpetaPrograma);
