#pragma once
// The news windows: the company's news editor over WebiNoticias (FrmWINoticias) and its
// browse-only twin over the web office's noticias (FrmNoticiasWeb).
#include "common/fichas/declaracion_ficha.h"

const DeclaracionFicha& declaracionNoticias();
const DeclaracionFicha& declaracionNoticiasWeb();

namespace noticias {
// A link as stored: "http://" goes only before a text without a scheme; empty stays empty.
QString EnlaceGuardado(const QString& tecleado);
// A stored link as its box shows it: a leading "http://" stripped, nothing else.
QString EnlaceMostrado(const QString& guardado);
}  // namespace noticias
