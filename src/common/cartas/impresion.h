#pragma once
// Printing documents on a chosen printer through headless LibreOffice (an argument list, never a
// shell string), and opening a document in the desktop's word processor.
#include <QString>
#include <QStringList>
#include <functional>

namespace cartas {

// The office program that prints ("soffice" unless set; tests set a recording script). It is
// called as: programa --headless --norestore --pt <impresora> <fichero>.
void fijarProgramaImpresion(const QString& programa);
QString programaImpresion();
QStringList argumentosImpresion(const QString& fichero, const QString& impresora);

// Hands the document to the printer and waits for the program. Throws ErrorCartas (Spanish,
// naming the file) when it cannot start, does not end in time or ends with a failure.
void imprimirDocumento(const QString& fichero, const QString& impresora);

// Opens the document in the desktop's word processor; false when nothing could open it.
// Tests replace the opener.
using AbridorDocumentos = std::function<bool(const QString& fichero)>;
void fijarAbridorDocumentos(AbridorDocumentos abridor);
bool abrirDocumento(const QString& fichero);

}  // namespace cartas
