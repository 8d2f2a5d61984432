#pragma once
// The customer suggestions: the review window over the company table (FrmWISugerencias) and the
// read-only viewer of the web inbox (FrmSugerenciasWeb).
#include "common/fichas/declaracion_ficha.h"

#include <QStringList>

const DeclaracionFicha& declaracionSugerencias();
const DeclaracionFicha& declaracionSugerenciasWeb();

namespace sugerencias {
// The four types in list order and their letters (P, C, S, R).
inline const QStringList kTipos{QStringLiteral("Problema"), QStringLiteral("Consulta"), QStringLiteral("Sugerencia"),
                                QStringLiteral("Ruego")};
// List index of a stored letter (exact, upper case); -1 for Null or any other value.
int IndiceTipo(const QVariant& letra);
}  // namespace sugerencias
