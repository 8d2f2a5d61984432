#pragma once
// Printing documents and knowing that they were printed: headless LibreOffice turns each document
// into PDF (a document it cannot load gives none), then the print system (CUPS `lp`) takes each
// PDF and answers a job id. A document counts as printed only with that id. Programs get argument
// lists, never a shell string. Also: opening a document in the desktop's word processor.
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace cartas {

// The programs of the print system; tests set scripts that behave like them.
struct ProgramasImpresion {
  QString oficina = QStringLiteral("soffice");  // --convert-to pdf --outdir <folder> <files>
  QString envio = QStringLiteral("lp");         // -d <printer> -t <title> <file>: "request id is <id> ..."
  QString consulta = QStringLiteral("lpstat");  // -p <printer>: ends 0 when the printer exists
};
void fijarProgramasImpresion(const ProgramasImpresion& programas);
const ProgramasImpresion& programasImpresion();

// Throws ErrorCartas (Spanish) when no printer was chosen, the print system does not know it or
// cannot be asked.
void comprobarImpresora(const QString& impresora);

struct TrabajoImpresion {
  QString documento;
  QString trabajo;  // the print system's job id; empty when the document was not printed
  QString error;    // why not, in Spanish, with the program's own text
  bool impreso() const { return !trabajo.isEmpty(); }
};

// Converts the documents with one run of the office program, then hands each to the printer.
// One result per document, in order. Throws ErrorCartas only when the office program cannot run.
std::vector<TrabajoImpresion> imprimirDocumentos(const QStringList& documentos, const QString& impresora);
// One document: returns the job id; throws ErrorCartas when it was not printed.
QString imprimirDocumento(const QString& fichero, const QString& impresora);

// Opens the document in the desktop's word processor; false when nothing could open it.
// Tests replace the opener.
using AbridorDocumentos = std::function<bool(const QString& fichero)>;
void fijarAbridorDocumentos(AbridorDocumentos abridor);
bool abrirDocumento(const QString& fichero);

}  // namespace cartas
