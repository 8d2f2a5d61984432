#pragma once
// A save or a delete acts only on the row the clerk saw: its statement's condition holds the row's
// key and every value shown, as it was read (a Null equal to a Null), and the rows the statement
// found tell whether the stored row was still that one. MariaDB connections count the rows found,
// not the rows changed, so a row written with the values it already held still counts as found.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

class Conexion;
class Sentencia;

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
// (each value twice).
QString CondicionIgualNula(Conexion& c, const QStringList& columnas);
QVariantList ValoresIgualNula(const QVariantList& valores);

// UPDATE `tabla` SET each of `columnas` to its value WHERE the row is still as read; returns the
// rows found (0: it changed or went since it was read). A number with decimals matches within a
// hundred-thousandth of itself (single-precision columns are read back with fewer digits).
int ActualizarFilaLeida(Conexion& c, const QString& tabla, const QStringList& columnas, const QVariantList& valores,
                        const FilaLeida& fila);
// DELETE the row as read; returns the rows found.
int BorrarFilaLeida(Conexion& c, const QString& tabla, const FilaLeida& fila);

// The same update prepared once for a long list whose rows set and compare the same columns, each
// compared exactly (null-safe): for texts, whole numbers and dates.
class ActualizacionFilasLeidas {
 public:
  ActualizacionFilasLeidas(Conexion& c, const QString& tabla, const QStringList& columnas, const QStringList& leidas);
  ~ActualizacionFilasLeidas();
  // `valores` for `columnas`, `leidos` for `leidas`; returns the rows found.
  int ejecutar(const QVariantList& valores, const QVariantList& leidos);

 private:
  std::unique_ptr<Sentencia> sentencia_;
};

// The keys of rows left unwritten, as a message lists them: the first `maximo`, then how many more.
QString ListaAbreviada(const QStringList& claves, int maximo = 20);
// What a list's save says of the rows it left as they were: `uno` ("No se ha grabado el cliente
// %1") or `varios` ("No se han grabado los clientes %1") with the keys, then why.
QString AvisoFilasCambiadas(const QString& uno, const QString& varios, const QStringList& claves);
