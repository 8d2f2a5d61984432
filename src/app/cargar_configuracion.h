#pragma once
#include "common/configuracion.h"
#include "common/db/conexion.h"

class Contexto;

// Where the program runs: its folder and name, and the system configuration folder that stands in
// for the Windows folder.
struct EntornoArranque {
  QString carpetaPrograma;   // without a trailing separator
  QString nombreEjecutable;  // without extension
  QString carpetaSistema = QStringLiteral("/etc");
};

// Finds (or writes) the configuration file and reads every value; errors are ignored.
void LeerConfiguracion(Configuracion& config, const EntornoArranque& entorno);

// Connection texts as the configuration feeds them. With SQL login the password part is only in
// cadenaSqlServer(conClave = true), which nothing shows or hands on.
QString cadenaSqlServer(const Configuracion& c, const QString& catalogo, const QString& servidor, bool conClave);
QString cadenaWeb(const Configuracion& c, bool conClave);
// Does the metering catalog qualify for opening (contains "TM", case-sensitive)?
bool catalogoTMValido(const QString& catalogo);

ParametrosConexion parametrosEmpresa(const Configuracion& c);
ParametrosConexion parametrosTM(const Configuracion& c);
ParametrosConexion parametrosWeb(const Configuracion& c);
ParametrosConexion parametrosDistribuidora(const Configuracion& c);

// Start-up: reads the configuration, builds the four connections and opens them (the metering one
// only when its catalog qualifies). A connection that fails stays closed; nothing is reported.
void CargarConfiguracion(Contexto& ctx, const EntornoArranque& entorno);

// Start-up's warnings, each once, through the context's dialogs: the configuration's, then what the
// first openings of SQLite files had to say (AvisosFechasSQLite).
void MostrarAvisosArranque(Contexto& ctx);
