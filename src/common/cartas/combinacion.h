#pragma once
// The mail-merge layer: ODT templates whose merge fields are database fields as LibreOffice stores
// them (text:database-display, named by column) filled from rows into one ODT with a letter per
// row, each on its own page. Paragraphs that held fields and are left blank are dropped, as the
// word processor's "suppress blank lines" does. The merged document is written row by row.
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <stdexcept>

class Consulta;

namespace cartas {

// A merge failure, in Spanish; never carries a row's values.
class ErrorCartas : public std::runtime_error {
 public:
  explicit ErrorCartas(const QString& texto) : std::runtime_error(texto.toStdString()), texto_(texto) {}
  const QString& texto() const { return texto_; }

 private:
  QString texto_;
};

// Message of a template that does not exist or cannot be read as an ODT.
inline const QString kNoExisteCarta = QStringLiteral("No existe la carta");

// One row: values by column name, compared without regard to case (keys in lower case).
using FilaCombinacion = QHash<QString, QString>;
// Fills the next row; false at the end.
using SiguienteFila = std::function<bool(FilaCombinacion&)>;

// Merges `plantilla` over the rows into `destino` (replaced), readable by its owner only; control
// characters XML 1.0 forbids in a value become blanks. Returns the number of letters.
// Throws ErrorCartas: kNoExisteCarta when the template is missing or unreadable, another text when
// the result cannot be written (then no partial file is left).
int combinar(const QString& plantilla, const QString& destino, const SiguienteFila& siguiente);
// The same over every row of a query (its column names are the merge fields).
int combinar(const QString& plantilla, const QString& destino, Consulta& filas);

// The plain text of an ODT document, a line per paragraph. Throws ErrorCartas when unreadable.
QString textoDocumento(const QString& odt);

// Writes a small template: a paragraph per line, where «Campo» stands for the merge field of that
// column of `tabla`. Used for the demo's templates and by the tests.
void crearPlantilla(const QString& ruta, const QString& tabla, const QStringList& lineas);

}  // namespace cartas
