#pragma once
// Rows of values held compactly: a type byte and eight bytes per value instead of a QVariant (32
// bytes, plus the heap for a text or a date). Numbers, dates and hours are kept by value and come
// back with their own type; a Null comes back as the same typed Null; date-times are held once per
// distinct value; texts live either once per distinct text (keys, where dates as text repeat) or
// packed in one buffer (lists of names); any other value is kept as it came.
#include <QHash>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <vector>

class FilasCompactas {
 public:
  enum class Textos {
    Compartidos,  // equal texts are held once
    Seguidos,     // every text in one buffer, one after another
  };

  explicit FilasCompactas(int columnas = 1, Textos textos = Textos::Seguidos);

  // Empties the rows and sets the shape of the next ones.
  void reiniciar(int columnas, Textos textos);
  // Empties the rows, keeping their shape and the room they took, for as many again.
  void vaciar();
  void reservar(std::size_t filas);
  // The next value, row after row, column after column.
  void anadir(const QVariant& v);
  // Frees what only the loading needs (the index of the shared texts) and the spare room.
  void terminar();

  int columnas() const { return columnas_; }
  std::size_t filas() const { return tipos_.size() / std::size_t(columnas_); }
  QVariant valor(std::size_t fila, int columna) const;

  // Whole rows compared value by value (a Null equals a Null; numbers by value, whatever their
  // integer type; texts by their characters). `menor` is the order that agrees with `iguales`.
  bool iguales(std::size_t a, std::size_t b) const;
  bool menor(std::size_t a, std::size_t b) const;

 private:
  enum Tipo : std::uint8_t { Nulo, Entero, Entero32, Logico, Real, Fecha, Hora, FechaHora, Texto, Otro };
  int comparar(std::size_t celdaA, std::size_t celdaB) const;
  QStringView texto(std::size_t celda) const;

  int columnas_ = 1;
  Textos modo_ = Textos::Seguidos;
  std::vector<std::uint8_t> tipos_;
  std::vector<qint64> datos_;
  QString seguidos_;                // Seguidos: the texts' characters; a value is its start and length
  std::vector<QString> distintos_;  // Compartidos: each distinct text once; a value is its index
  QHash<QString, qint64> indice_;   // Compartidos, while loading
  std::vector<QVariant> fechasHora_;      // each distinct date-time once; a value is its index
  QHash<qint64, qint64> indiceFechas_;   // while loading
  std::vector<QVariant> otros_;
};
