#include "common/dialogos.h"

QString tituloAplicacion() { return QStringLiteral("ConsolaWeb"); }
