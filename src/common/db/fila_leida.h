#pragma once
// A save or a delete acts only on the row the clerk saw. What "the row as read" means is decided
// here, once, for record windows and list saves alike: MismoValorLeido compares, in the program,
// each value as read with the value stored now; the server's own comparison never decides it (its
// collation may ignore letter case and trailing blanks, and it compares a single-precision column
// as a double, with digits the value as read never had).
//
// A list save reads the rows of its condition, locked until its transaction ends where the engine
// locks rows, compares them here and writes only when every row the condition reaches is the row
// as read. The condition holds the row's key and every value shown, as read: the server finds by it
// every row equal to those values and perhaps some more (a text that differs only in letter case,
// a number within a hundred-thousandth of it), never fewer.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

class Conexion;
class Sentencia;

// Two reads of one value are the same value: a Null only equals a Null (a null text is a Null, as it
// binds); two texts the same text, letter case and blanks included; numbers the same number to the
// last digit (a single-precision column reads as the float it holds, so two reads of it are equal
// exactly when the floats are); a date and a date-time by the instant, whatever type the engine
// gives them. Nothing looser: a value another connection changed since it was read is never equal.
bool MismoValorLeido(const QVariant& a, const QVariant& b);

// The columns that find a row (its key first) and their values as read.
struct FilaLeida {
  QStringList columnas;
  QVariantList valores;
  void poner(const QString& columna, const QVariant& valor) {
    columnas << columna;
    valores << valor;
  }
};

// "(c=? OR (c IS NULL AND ? IS NULL)) AND ..." over `columnas`, and its bound values in that order
// (each value twice): the rows the server's own comparison takes for those values. Not a check that
// a row is as read (that is FilasComoLeida and the writes below).
QString CondicionIgualNula(Conexion& c, const QStringList& columnas);
QVariantList ValoresIgualNula(const QVariantList& valores);

// What a write of the row as read would reach, read now and locked until the caller's transaction
// ends: 0 when no row holds exactly the values read (it changed or went since it was read), else the
// rows its condition finds, one when the row is unique. More than one that are not all as read
// (rows the server cannot tell apart from it) count as that many, and nothing is written to them.
int FilasComoLeida(Conexion& c, const QString& tabla, const FilaLeida& fila);

// UPDATE `tabla` SET each of `columnas` to its value where the row is still as read; returns the
// rows found as FilasComoLeida counts them, written only when every one of them is as read.
int ActualizarFilaLeida(Conexion& c, const QString& tabla, const QStringList& columnas, const QVariantList& valores,
                        const FilaLeida& fila);
// DELETE the row as read; returns the rows found, as above.
int BorrarFilaLeida(Conexion& c, const QString& tabla, const FilaLeida& fila);

// The same update prepared once for a long list whose rows set and compare the same columns: for
// texts, whole numbers and dates (the server finds a row by them with its null-safe "=").
class ActualizacionFilasLeidas {
 public:
  ActualizacionFilasLeidas(Conexion& c, const QString& tabla, const QStringList& columnas, const QStringList& leidas);
  ~ActualizacionFilasLeidas();
  // `valores` for `columnas`, `leidos` for `leidas`; returns the rows found, as above.
  int ejecutar(const QVariantList& valores, const QVariantList& leidos);

 private:
  Conexion* conexion_;
  std::unique_ptr<Sentencia> lectura_;
  std::unique_ptr<Sentencia> escritura_;
};

// The keys of rows left unwritten, as a message lists them: the first `maximo`, then how many more.
QString ListaAbreviada(const QStringList& claves, int maximo = 20);
// What a list's save says of the rows it left as they were: `uno` ("No se ha grabado el cliente
// %1") or `varios` ("No se han grabado los clientes %1") with the keys, then why.
QString AvisoFilasCambiadas(const QString& uno, const QString& varios, const QStringList& claves);
