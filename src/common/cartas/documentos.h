#pragma once
// Documents that hold passwords or personal data (registered data, letters, faxes, password
// letters) are written in a folder that only the program's user can enter: one per run of the
// program, removed with everything in it when the program ends. Each file is made readable by its
// owner only, and the callers remove it once it was printed or sent.
#include <QString>

namespace cartas {

// The folder (created on first use, mode 0700). Throws ErrorCartas when it cannot be created.
QString carpetaDocumentos();
// A path in that folder.
QString rutaDocumento(const QString& nombre);
// Leaves the file readable and writable by its owner only.
void soloPropietario(const QString& fichero);
// Removes a document; a missing one is no error.
void eliminarDocumento(const QString& fichero);

}  // namespace cartas
