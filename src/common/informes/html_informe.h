#pragma once
// The texts of a report's fields, and the HTML pieces a report is made of for the renders that go
// through a rich-text document (sheets, and every report as ODT).
#include "common/informes/informe.h"

class Consulta;

namespace informes {

// A field's text: a formula's value, or the view's value in the field's format. Plain text.
QString textoCampo(const CampoInforme& f, const QVariant& valor, const QHash<QString, QString>& formulas);
// The title the formula "Titulo" chooses, else the template's fixed title.
QString tituloInforme(const PlantillaInforme& p, const QHash<QString, QString>& formulas);
// The header lines with the formulas' values filled in.
QStringList lineasCabecera(const PlantillaInforme& p, const QHash<QString, QString>& formulas);
// The header lines and the title.
QString htmlEncabezado(const PlantillaInforme& p, const QHash<QString, QString>& formulas);
// Opens a list's table with its column headings as a header row (repeated on every page).
QString htmlAbrirTabla(const PlantillaInforme& p);
inline QString htmlCerrarTabla() { return QStringLiteral("</table>"); }
// A list's group heading, or empty when the current row starts no group; `grupo`/`primero` carry
// the state from row to row.
QString htmlGrupo(const PlantillaInforme& p, const Consulta& q, QString& grupo, bool& primero);
// One row of a list, one block of a sheet (its caption and value lines, then its tables).
QString htmlFilaLista(const PlantillaInforme& p, const Consulta& q, const QHash<QString, QString>& formulas);
QString htmlBloqueFicha(const PlantillaInforme& p, const Consulta& q, const QHash<QString, QString>& formulas);

}  // namespace informes
