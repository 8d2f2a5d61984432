/*
 * Compares the contents of two databases, possibly on different engines, and lists the differences
 * as text, or reduces one database to a single digest. Both routes list the tables, read whole
 * rows and pass every value through the same normalisation, so that storage differences between
 * engines don't count as differences in data. The comparison indexes rows by key text and walks
 * both sides in step; the digest sorts the rows' texts and hashes them. The time window that marks
 * an instant as "now" is fixed once, before any row is read.
 */
#include "comparar_bases.h"

#include "common/db/conexion.h"

#include <QCryptographicHash>
#include <QLocale>
#include <QRegularExpression>
#include <map>
#include <set>
#include <vector>

namespace {
// Fills in a missing upper bound on a copy, so one run judges all its rows against the same
// instant instead of a moving clock.
ComparacionBases conHasta(ComparacionBases como) {
  if (!como.hasta.isValid()) como.hasta = QDateTime::currentDateTime();
  return como;
}

// An instant as text; one a run took as now, as that.
QString instante(const QDateTime& f, const ComparacionBases& como) {
  // The second of slack at each end covers stored times that lost their fraction: with a window
  // from 10:00:00 to 10:00:05, 10:00:06 still counts as now and 10:00:07 doesn't. Without a valid
  // start nothing is replaced.
  if (como.ahoraDesde.isValid() && f >= como.ahoraDesde.addSecs(-1) && f <= como.hasta.addSecs(1))
    return QStringLiteral("<ahora>");
  return f.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// A value as comparable text: numbers by value, dates in one form whatever the engine stored,
// passwords the program drew at random as what they are.
QString comparable_(const QVariant& v, bool contrasena, const ComparacionBases& como) {
  // Tested before the type, so a null stays distinct from an empty text or a zero.
  if (v.isNull()) return QStringLiteral("<Null>");
  switch (v.typeId()) {
    case QMetaType::Double: case QMetaType::Float:
      // The shortest text that reads back as the same number: 2.0 gives "2", just as an integer 2
      // does through toString below.
      return QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QMetaType::QDate: return v.toDate().toString(Qt::ISODate) + QStringLiteral(" 00:00:00");
    case QMetaType::QDateTime: return instante(v.toDateTime(), como);
    case QMetaType::QByteArray: {
      const QByteArray b = v.toByteArray();
      return QStringLiteral("<%1 bytes %2>").arg(b.size()).arg(QString::fromLatin1(QCryptographicHash::hash(b, QCryptographicHash::Md5).toHex()));
    }
    default: break;
  }
  const QString t = v.toString();
  // SQLite keeps a date as the text it was given: a day, or a day and time with "T" or seconds' fractions.
  static const QRegularExpression fecha(QStringLiteral(R"(^(\d{4}-\d\d-\d\d)(?:[ T](\d\d:\d\d:\d\d)(?:\.\d+)?)?$)"));
  // "2024-03-05T10:20:30.123" becomes "2024-03-05 10:20:30", and "2024-03-05" gets midnight, the
  // same text a QDate gets above.
  if (const auto m = fecha.match(t); m.hasMatch()) {
    if (m.captured(2).isEmpty()) return m.captured(1) + QStringLiteral(" 00:00:00");
    return instante(QDateTime::fromString(m.captured(1) + QLatin1Char(' ') + m.captured(2), QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                    como);
  }
  static const QRegularExpression generada(QStringLiteral("^[A-ZÑ]{8}$"));
  // Only in password columns: eight capitals in another column are compared as they stand.
  if (contrasena && generada.match(t).hasMatch()) return QStringLiteral("<contraseña generada>");
  return t;
}

bool esContrasena(const QString& columna) {
  const QString c = columna.toLower();
  return c.contains(QLatin1String("password")) || c.contains(QStringLiteral("contraseña")) || c.contains(QLatin1String("contrasena"));
}

QStringList tablas(Conexion& c) {
  QStringList r;
  Consulta q = c.consulta(c.dialecto().consultaTablas());
  while (q.siguiente()) {
    const QString t = q.valor(0).toString();
    if (!t.startsWith(QLatin1String("sqlite_"))) r << t;
  }
  return r;
}

// The key's columns in key order, in lower case to match the names in Fila; empty when the table
// has no primary key.
QStringList clavePrimaria(Conexion& c, const QString& tabla) {
  const QString sql =
      c.motor() == Motor::SQLite
          ? QStringLiteral("SELECT name FROM pragma_table_info(?) WHERE pk > 0 ORDER BY pk")
          : QStringLiteral("SELECT COLUMN_NAME FROM information_schema.KEY_COLUMN_USAGE WHERE TABLE_SCHEMA = DATABASE() "
                           "AND TABLE_NAME = ? AND CONSTRAINT_NAME = 'PRIMARY' ORDER BY ORDINAL_POSITION");
  QStringList r;
  Consulta q = c.consulta(sql, {tabla});
  while (q.siguiente()) r << q.valor(0).toString().toLower();
  return r;
}

// A table's rows by key (its primary key, or the whole row when it has none), each row its columns
// (lower case) and their comparable texts.
using Fila = std::map<QString, QString>;
// A multimap, because without a primary key identical rows share one key and each must still be
// counted.
std::multimap<QString, Fila> filas(Conexion& c, const QString& tabla, const QStringList& clave, const ComparacionBases& como) {
  std::multimap<QString, Fila> r;
  Consulta q = c.consulta(QStringLiteral("SELECT * FROM ") + c.citar(tabla));
  QStringList nombres;
  std::vector<bool> contrasenas;
  for (int i = 0; i < q.columnas(); ++i) {
    nombres << q.nombreColumna(i).toLower();
    contrasenas.push_back(esContrasena(nombres.last()));
  }
  while (q.siguiente()) {
    Fila f;
    for (int i = 0; i < nombres.size(); ++i) f[nombres[i]] = comparable_(q.valor(i), contrasenas[size_t(i)], como);
    QStringList k;
    // Fila is sorted by column name, so a whole-row key doesn't depend on the order of the columns
    // in the table. With a primary key the text is like "id=7".
    if (clave.isEmpty())
      for (const auto& [n, v] : f) k << v;
    else
      for (const QString& n : clave) k << n + QLatin1Char('=') + f[n];
    r.emplace(k.join(QStringLiteral(", ")), std::move(f));
  }
  return r;
}

// A key without a primary key is the whole row: its start tells it.
QString corta(const QString& clave) { return clave.size() > 160 ? clave.left(160) + QStringLiteral("…") : clave; }

}  // namespace

QStringList DiferenciasBases(Conexion& a, Conexion& b, const QString& nombreA, const QString& nombreB,
                             const ComparacionBases& comoSe) {
  const ComparacionBases como = conHasta(comoSe);
  QStringList r;
  // Indexed by lower-case name to pair tables whose names differ only in case; the value keeps the
  // original spelling for the queries.
  std::map<QString, QString> ta, tb;
  for (const QString& t : tablas(a)) ta[t.toLower()] = t;
  for (const QString& t : tablas(b)) tb[t.toLower()] = t;
  for (const auto& [k, t] : ta)
    if (!tb.count(k)) r << QStringLiteral("tabla %1: solo en %2").arg(t, nombreA);
  for (const auto& [k, t] : tb)
    if (!ta.count(k)) r << QStringLiteral("tabla %1: solo en %2").arg(t, nombreB);
  for (const auto& [k, t] : ta) {
    if (!tb.count(k)) continue;
    // Both sides must be read with the same key columns, or their key texts couldn't be matched.
    QStringList clave = clavePrimaria(b, tb[k]);
    if (clave.isEmpty()) clave = clavePrimaria(a, t);
    const auto fa = filas(a, t, clave, como), fb = filas(b, tb[k], clave, como);
    if (fa.size() != fb.size()) r << QStringLiteral("tabla %1: %2 filas en %3, %4 en %5").arg(t).arg(fa.size()).arg(nombreA).arg(fb.size()).arg(nombreB);
    auto ia = fa.begin();
    auto ib = fb.begin();
    // Merges two sorted sequences: keys id=1, id=3 against id=2, id=3 report 1 and 2 as one-sided,
    // then compare 3. The order is that of text, id=10 before id=2, which is enough as both sides
    // share it.
    while (ia != fa.end() || ib != fb.end()) {
      // The end checks come first, so an exhausted iterator is never dereferenced.
      if (ib == fb.end() || (ia != fa.end() && ia->first < ib->first)) {
        // One arg call with all the texts, so a "%1" inside a row's data isn't taken for a
        // placeholder.
        r << QStringLiteral("tabla %1, fila (%2): solo en %3").arg(t, corta(ia->first), nombreA);
        ++ia;
      } else if (ia == fa.end() || ib->first < ia->first) {
        r << QStringLiteral("tabla %1, fila (%2): solo en %3").arg(t, corta(ib->first), nombreB);
        ++ib;
      } else {
        // Equal keys pair off one by one; surplus duplicates on one side are then reported as
        // found only there.
        const Fila &x = ia->second, &y = ib->second;
        for (const auto& [col, va] : x) {
          const auto it = y.find(col);
          if (it == y.end()) r << QStringLiteral("tabla %1, columna %2: solo en %3").arg(t, col, nombreA);
          else if (it->second != va)
            r << QStringLiteral("tabla %1, fila (%2), columna %3: %4 «%5», %6 «%7»")
                     .arg(t, corta(ia->first), col, nombreA, va, nombreB, it->second);
        }
        for (const auto& [col, vb] : y)
          if (!x.count(col)) r << QStringLiteral("tabla %1, columna %2: solo en %3").arg(t, col, nombreB);
        ++ia;
        ++ib;
      }
    }
  }
  return r;
}

// Table names and rows are hashed in sorted order, so neither the engine's table order nor its row
// order changes the result. Values enter in the order SELECT * gives the columns.
QString HuellaBase(Conexion& c, const ComparacionBases& comoSe) {
  const ComparacionBases como = conHasta(comoSe);
  QCryptographicHash h(QCryptographicHash::Md5);
  std::map<QString, QString> ts;
  for (const QString& t : tablas(c)) ts[t.toLower()] = t;
  for (const auto& [k, t] : ts) {
    h.addData(k.toUtf8());
    Consulta q = c.consulta(QStringLiteral("SELECT * FROM ") + c.citar(t));
    const int n = q.columnas();
    std::vector<bool> contrasenas;
    for (int i = 0; i < n; ++i) contrasenas.push_back(esContrasena(q.nombreColumna(i)));
    // The rows in an order of their own: the engines give them in theirs.
    std::multiset<QString> filas;
    while (q.siguiente()) {
      QString x;
      // The tab closes each value, so "ab", "c" and "a", "bc" give different texts.
      for (int i = 0; i < n; ++i) x += comparable_(q.valor(i), contrasenas[size_t(i)], como) + QLatin1Char('\t');
      filas.insert(x);
    }
    for (const QString& x : filas) h.addData(x.toUtf8());
  }
  return QString::fromLatin1(h.result().toHex());
}

// Logs at most 40 differences but returns the full count: with 55, 40 are printed and the text
// says 55.
QString PrimerasDiferencias(const QString& donde, const QStringList& d) {
  for (const QString& x : d.mid(0, 40)) qWarning("%s: %s", qPrintable(donde), qPrintable(x));
  return QStringLiteral("%1: %2 diferencias (las primeras, arriba)").arg(donde).arg(d.size());
}
