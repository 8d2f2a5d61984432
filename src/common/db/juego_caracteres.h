#pragma once
#include <QHash>
#include <QString>
#include <QStringList>
#include <vector>

class Conexion;
class ErrorBD;

// The character set of a MariaDB text column, as far as the copies must know it.
enum class JuegoCaracteres {
  Otro,     // any other: nothing is converted here
  Latin1,   // MariaDB's latin1 (Windows-1252 with its five unassigned bytes kept)
  Utf8mb3,  // three-byte UTF-8: no character outside the Basic Multilingual Plane
};

// The sets of a table's text columns on MariaDB, lower-case column name → set; empty elsewhere.
QHash<QString, JuegoCaracteres> juegosColumnas(Conexion& conexion, const QString& tabla);

// The sets of the given columns of a table, in their order (Otro for a column that is not a text).
std::vector<JuegoCaracteres> juegosColumnas(Conexion& conexion, const QString& tabla, const QStringList& columnas);

// The text as the server itself stores it into a column of that set when it is not in strict mode:
// every character the set lacks becomes one "?". `cambiado` says whether any did.
QString comoGuardaElServidor(const QString& texto, JuegoCaracteres juego, bool* cambiado = nullptr);

// The byte of MariaDB's latin1 for a character, or -1 for one that set lacks.
int byteLatin1(char32_t c);

// True for the server's refusal of a text with characters its column's set lacks.
bool esCaracterNoAdmitido(const ErrorBD& e);
