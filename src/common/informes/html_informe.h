#pragma once
// The HTML pieces a report is made of, shared by the whole-document render (preview, ODT) and the
// page-by-page render of long lists (PDF, printer), so both print the same rows the same way.
#include "common/informes/informe.h"

class Consulta;

namespace informes {

// The title the formula "Titulo" chooses, else the template's fixed title.
QString tituloInforme(const PlantillaInforme& p, const QHash<QString, QString>& formulas);
// The header lines (formulas filled in) and the title.
QString htmlEncabezado(const PlantillaInforme& p, const QHash<QString, QString>& formulas);
// Opens a list's table with its column headings as a header row (repeated on every page).
QString htmlAbrirTabla(const PlantillaInforme& p);
inline QString htmlCerrarTabla() { return QStringLiteral("</table>"); }
// A list's group heading, or empty when the current row starts no group; `grupo`/`primero` carry
// the state from row to row.
QString htmlGrupo(const PlantillaInforme& p, const Consulta& q, QString& grupo, bool& primero);
// One row of a list, one block of a sheet.
QString htmlFilaLista(const PlantillaInforme& p, const Consulta& q, const QHash<QString, QString>& formulas);
QString htmlBloqueFicha(const PlantillaInforme& p, const Consulta& q, const QHash<QString, QString>& formulas);

}  // namespace informes
