#pragma once
// Long lists to the PDF writer or the printer, page by page: rows are read from a forward-only query
// and laid out a few pages at a time, each page painted with the report's header lines, title,
// column headings and page number, so memory does not grow with the number of rows.
#include "common/informes/informe.h"

#include <QVariantList>

class QPagedPaintDevice;

namespace informes {

// Paints the rows of `sql` as the list `p` onto `dispositivo`, which must not be painted on yet.
// Throws std::runtime_error when the device cannot be painted on, and what the query throws.
void paginarLista(QPagedPaintDevice& dispositivo, Conexion& c, const QString& sql, const QVariantList& valores,
                  const PlantillaInforme& p, const QHash<QString, QString>& formulas);

}  // namespace informes
