#pragma once
// Documents that hold passwords or personal data (registered data, letters, faxes, password
// letters) are written in a folder that only the program's user can enter: one per run of the
// program ("consolaweb-<process id>-XXXXXX" in the temporary folder), removed with everything in
// it when the program ends, also when it is asked to end by a signal. While the run lives it holds
// a lock (flock) on the file ".cerrojo" in its folder. Each file is made readable by its owner only,
// and the callers remove it once it was printed or sent.
#include <QString>

namespace cartas {

// At start-up: removes this user's folders that runs of the program which are gone left behind
// (a crash, a kill), and makes SIGTERM, SIGINT and SIGHUP remove the folder of this run and quit
// the application's event loops, so the normal ending follows. Once, on the GUI thread, with the
// application object made.
void prepararCarpetaDocumentos();
// This user's folders of runs that are gone, removed; returns how many. A run is gone when the
// lock of its folder can be taken (a folder of an earlier version, without the lock file, when the
// process of the id in its name is gone).
int eliminarCarpetasHuerfanas();
// The folder (created on first use, mode 0700). Throws ErrorCartas when it cannot be created.
QString carpetaDocumentos();
// A path in that folder.
QString rutaDocumento(const QString& nombre);
// Leaves the file readable and writable by its owner only.
void soloPropietario(const QString& fichero);
// Removes a document; a missing one is no error.
void eliminarDocumento(const QString& fichero);

}  // namespace cartas
