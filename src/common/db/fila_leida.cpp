#include "common/db/fila_leida.h"

#include "common/db/conexion.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <cmath>

namespace {
// A value that binds as Null: Qt's drivers bind a null text, byte array, date or time as one.
bool esNulo(const QVariant& v) {
  if (v.isNull()) return true;
  switch (v.typeId()) {
    case QMetaType::QString: return static_cast<const QString*>(v.constData())->isNull();
    case QMetaType::QByteArray: return static_cast<const QByteArray*>(v.constData())->isNull();
    case QMetaType::QDate: return static_cast<const QDate*>(v.constData())->isNull();
    case QMetaType::QTime: return static_cast<const QTime*>(v.constData())->isNull();
    case QMetaType::QDateTime: return static_cast<const QDateTime*>(v.constData())->isNull();
    default: return false;
  }
}

bool conDecimales(const QVariant& v) { return v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float; }

QString asignaciones(Conexion& c, const QStringList& columnas) {
  QStringList a;
  for (const QString& col : columnas) a << c.citar(col) + QStringLiteral("=?");
  return a.join(QStringLiteral(", "));
}

QString lista(Conexion& c, const QStringList& columnas) {
  QStringList l;
  for (const QString& col : columnas) l << c.citar(col);
  return l.join(QStringLiteral(", "));
}

// The condition that finds the row as read, its values appended to `valores`. The server finds
// by it every row that holds those values and perhaps others: its "=" may ignore letter case and
// trailing blanks, and a number with decimals is found within a hundred-thousandth of itself (the
// server compares a single-precision column as the double of its float, which is not the value
// read back from it). Which of them are the row as read, MismoValorLeido decides.
QString condicionAproximada(Conexion& c, const FilaLeida& f, QVariantList& valores) {
  QStringList cond;
  for (qsizetype i = 0; i < f.columnas.size(); ++i) {
    const QString col = c.citar(f.columnas.at(i));
    const QVariant& v = f.valores.at(i);
    if (esNulo(v)) {
      cond << col + QStringLiteral(" IS NULL");
    } else if (conDecimales(v)) {
      cond << QStringLiteral("ABS(%1 - ?) <= ?").arg(col);
      valores << v << std::abs(v.toDouble()) * 1e-5;
    } else {
      cond << col + QStringLiteral(" = ?");
      valores << v;
    }
  }
  return cond.join(QStringLiteral(" AND "));
}

// The rows a condition found and how many of them hold exactly the values read.
struct Halladas {
  int filas = 0;
  int iguales = 0;
  // What the write reports (FilasComoLeida).
  int alcanzadas() const { return iguales == 0 ? 0 : filas; }
  // The condition reaches the row as read and nothing else.
  bool escribible() const { return iguales > 0 && iguales == filas; }
};

Halladas comparar(Consulta q, const QVariantList& leidos) {
  Halladas h;
  while (q.siguiente()) {
    ++h.filas;
    bool igual = true;
    for (qsizetype i = 0; i < leidos.size() && igual; ++i) igual = MismoValorLeido(q.valor(int(i)), leidos.at(i));
    if (igual) ++h.iguales;
  }
  return h;
}

// The rows of `fila`'s condition, read locked; `cond` and `valores` receive that condition.
Halladas leer(Conexion& c, const QString& tabla, const FilaLeida& fila, QString& cond, QVariantList& valores) {
  cond = condicionAproximada(c, fila, valores);
  return comparar(c.consulta(c.dialecto().seleccionParaCambiar(lista(c, fila.columnas), c.citar(tabla), cond), valores),
                  fila.valores);
}
}  // namespace

bool MismoValorLeido(const QVariant& a, const QVariant& b) {
  const bool na = esNulo(a), nb = esNulo(b);
  if (na || nb) return na && nb;
  // A text is its characters, even one that reads as a date.
  if (a.typeId() == QMetaType::QString && b.typeId() == QMetaType::QString) return a.toString() == b.toString();
  const QDateTime fa = aFechaHora(a), fb = aFechaHora(b);
  if (fa.isValid() && fb.isValid()) return fa == fb;
  if (conDecimales(a) && conDecimales(b)) return a.toDouble() == b.toDouble();
  if (a.typeId() == b.typeId()) return a == b;
  // One number as two types (a whole double and an integer): the same digits.
  return a.toString() == b.toString();
}

QString CondicionIgualNula(Conexion& c, const QStringList& columnas) {
  QStringList cond;
  for (const QString& col : columnas) cond << QStringLiteral("(%1=? OR (%1 IS NULL AND ? IS NULL))").arg(c.citar(col));
  return cond.join(QStringLiteral(" AND "));
}

QVariantList ValoresIgualNula(const QVariantList& valores) {
  QVariantList r;
  r.reserve(valores.size() * 2);
  for (const QVariant& v : valores) r << v << v;
  return r;
}

int FilasComoLeida(Conexion& c, const QString& tabla, const FilaLeida& fila) {
  QString cond;
  QVariantList valores;
  return leer(c, tabla, fila, cond, valores).alcanzadas();
}

int ActualizarFilaLeida(Conexion& c, const QString& tabla, const QStringList& columnas, const QVariantList& valores,
                        const FilaLeida& fila) {
  // The look and the write in one unit: the rows looked at stay as they were until written.
  Transaccion t(c);
  QString cond;
  QVariantList deCondicion;
  const Halladas h = leer(c, tabla, fila, cond, deCondicion);
  int n = h.alcanzadas();
  if (h.escribible())
    n = c.ejecutar(QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(c.citar(tabla), asignaciones(c, columnas), cond),
                   valores + deCondicion);
  t.confirmar();
  return n;
}

int BorrarFilaLeida(Conexion& c, const QString& tabla, const FilaLeida& fila) {
  Transaccion t(c);
  QString cond;
  QVariantList valores;
  const Halladas h = leer(c, tabla, fila, cond, valores);
  int n = h.alcanzadas();
  if (h.escribible()) n = c.ejecutar(QStringLiteral("DELETE FROM %1 WHERE %2").arg(c.citar(tabla), cond), valores);
  t.confirmar();
  return n;
}

ActualizacionFilasLeidas::ActualizacionFilasLeidas(Conexion& c, const QString& tabla, const QStringList& columnas,
                                                   const QStringList& leidas)
    : conexion_(&c),
      lectura_(std::make_unique<Sentencia>(
          c, c.dialecto().seleccionParaCambiar(lista(c, leidas), c.citar(tabla), CondicionIgualNula(c, leidas)))),
      escritura_(std::make_unique<Sentencia>(c, QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                                                    .arg(c.citar(tabla), asignaciones(c, columnas), CondicionIgualNula(c, leidas)))) {}

ActualizacionFilasLeidas::~ActualizacionFilasLeidas() = default;

int ActualizacionFilasLeidas::ejecutar(const QVariantList& valores, const QVariantList& leidos) {
  Transaccion t(*conexion_);
  const QVariantList deCondicion = ValoresIgualNula(leidos);
  const Halladas h = comparar(lectura_->consultar(deCondicion), leidos);
  int n = h.alcanzadas();
  if (h.escribible()) n = escritura_->ejecutar(valores + deCondicion);
  t.confirmar();
  return n;
}

QString ListaAbreviada(const QStringList& claves, int maximo) {
  if (claves.size() <= maximo) return claves.join(QStringLiteral(", "));
  return QStringLiteral("%1 y %2 más").arg(claves.mid(0, maximo).join(QStringLiteral(", "))).arg(claves.size() - maximo);
}

QString AvisoFilasCambiadas(const QString& uno, const QString& varios, const QStringList& claves) {
  if (claves.size() == 1) return uno.arg(claves.front()) + QStringLiteral(": ha cambiado desde que se mostró la lista.");
  return varios.arg(ListaAbreviada(claves)) + QStringLiteral(": cada uno ha cambiado desde que se mostró la lista.");
}
