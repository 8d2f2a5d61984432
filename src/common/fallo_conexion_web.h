#pragma once
#include <QString>

class Contexto;

// The web time-out rule: "Fallo en la conexión web. Inténtelo de nuevo" under the company's title,
// and the load-failed flag raised.
void FalloConexionWeb(Contexto& ctx);
inline const QString tituloFalloConexionWeb = QStringLiteral("BRASQUEL SYSTEM, S.L.");
inline const QString textoFalloConexionWeb = QStringLiteral("Fallo en la conexión web. Inténtelo de nuevo");
