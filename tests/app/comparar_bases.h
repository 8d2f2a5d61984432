#pragma once
#include <QDateTime>
#include <QString>
#include <QStringList>

class Conexion;

// What two databases' contents are compared by: numbers by value, dates in one form whatever the
// engine stored, passwords the program drew at random as what they are, and, when `ahoraDesde` is
// valid, every instant from it to the moment of reading (the time a run wrote) as one.
struct ComparacionBases {
  QDateTime ahoraDesde;
  // The moment of reading: when not given, the start of each comparison or digest. Two digests to
  // be compared take one, or a stored instant the clock passes between them (a day's first second,
  // on a run across midnight) reads as "now" in one and not in the other.
  QDateTime hasta;
};

// Every difference between the databases, described for a person: table, key, column, both values.
QStringList DiferenciasBases(Conexion& a, Conexion& b, const QString& nombreA, const QString& nombreB,
                             const ComparacionBases& como = {});
// A digest of everything the database holds, table by table, read as DiferenciasBases reads it with
// `como`: two databases whose digests agree have no differences.
QString HuellaBase(Conexion& c, const ComparacionBases& como);
// The first differences, one line each (a test message is cut short), and how many there are.
QString PrimerasDiferencias(const QString& donde, const QStringList& d);
