#pragma once
#include "common/db/def_tabla.h"
#include "common/db/error_bd.h"
#include "common/db/motor.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

// The dated schema processes of "Modificar y Añadir Tablas", held as data: each process is an ordered
// list of statements, each with its connection, its kind, its table and the definitions it creates,
// adds or changes. The text the legacy servers received (SQL Server for the company, MySQL for the
// web office) is kept exactly; other engines get theirs from the definitions.
namespace esquema {

enum class Destino { Empresa, Web };

enum class Clase {
  CrearTabla,
  ClavePrimaria,        // key added after the create (SQL Server); inside the create elsewhere
  BorrarTabla,
  BorrarTablaSiExiste,
  AnadirColumna,
  CambiarColumna,       // same name, new type: nothing to do on SQLite
  Compuesta,            // several changes in one statement (noticias)
};

struct SentenciaDDL {
  Destino destino = Destino::Web;
  Clase clase = Clase::AnadirColumna;
  QString tabla;                          // canonical name (common/db/nombres_tablas.h)
  QString texto;                          // exact text for the destination's own engine
  std::shared_ptr<const DefTabla> def;    // CrearTabla
  std::vector<DefColumna> columnas;       // AnadirColumna / CambiarColumna: the new definitions
  QStringList textosSQLite;               // Compuesta: its SQLite equivalent
  QString nombreFinal;                    // CambiarColumna: the name the change leaves (letter case)
};

struct Proceso {
  QString boton;         // objectName of its button
  QString titulo;        // caption of the button
  QString fecha;         // text of its date label; empty for the wide buttons
  int numero = 0;        // 1..40 for the numbered buttons, 0 for the three early ones
  bool oculto = false;   // the three wide buttons are created hidden
  QString confirmacion;
  QString fin;
  QList<CategoriaError> omitidas;
  bool panelInformacion = false;
  std::vector<SentenciaDDL> sentencias;
};

// Every process, in date order: "PROCESO COMPLETO (INICIAL)", "PROCESO 1 (26/01/2011)",
// "PROCESO 2 (30/09/2011)", then "Proceso 1" to "Proceso 40".
const std::vector<Proceso>& procesos();
// By button name or caption; nullptr when unknown.
const Proceso* proceso(const QString& botonOTitulo);

// The statement texts to send on a connection of this engine, in order (empty: nothing to send).
QStringList textos(const SentenciaDDL& s, Motor motor);

}  // namespace esquema
