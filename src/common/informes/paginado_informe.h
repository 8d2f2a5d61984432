#pragma once
// The pages of a list: rows stream from a forward-only query, each laid out in its columns (widths
// worked out once per print) and painted with QPainter directly. Every page gets the header lines,
// the title, the column headings and "Página N"; pages break between rows, and only a row taller
// than a page is cut, between its lines. Memory does not grow with the number of rows.
#include "common/informes/informe.h"
#include "common/informes/paginas_informe.h"

#include <QVariantList>

namespace informes {

// The pages of the rows of `sql` as the list `p` for a printable area in layout units. The query
// runs here; what it throws goes to the caller, and so does what reading the rows throws later.
std::unique_ptr<PaginasInforme> paginasLista(Conexion& c, const QString& sql, const QVariantList& valores,
                                             const PlantillaInforme& p, const QHash<QString, QString>& formulas,
                                             const QSizeF& area);

}  // namespace informes
