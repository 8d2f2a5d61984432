#pragma once
#include "common/db/error_bd.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <exception>
#include <functional>
#include <vector>

class Dialogos;

// The error idiom: run a step; if it fails, report it as the variant says and go on with the next.
// Long processes use agrupar(): a repeated error is counted and shown once, with its count, by
// mostrarResumen().
// What the clerk reads when a save failed, in every window that saves. A write whose outcome is
// unknown is never told as a failure (nor as a success): "No se sabe si <hecho>." with the error,
// then `comprobar`, what to look at before saving again. Any other error follows `fallo`, the
// window's own failure sentence ("No se han podido grabar los datos.").
// Each line ends as a sentence (ComoFrase), so lines read joined (a screen reader) stay apart.
QString TextoGrabacionFallida(const std::exception& e, const QString& fallo, const QString& hecho, const QString& comprobar);
// `texto` ending as a sentence: with a full stop after it when it ends with none (nor ! ? …);
// trailing blanks dropped, an empty text left empty.
QString ComoFrase(const QString& texto);

class ControlErrores {
 public:
  enum class Variante {
    Mensaje,             // the error's description, OK only
    Silencio,            // nothing
    DescripcionYNumero,  // the description, then the number in a second box
  };

  explicit ControlErrores(Dialogos& dialogos, Variante variante = Variante::Mensaje,
                          QList<CategoriaError> omitidas = {});

  // Runs one step; true when it ended without error (or with an error of an omitted category).
  bool paso(const std::function<void()>& f);
  // Reports an error caught elsewhere as if a step had raised it. `fila`: the row it befell, in the
  // clerk's words ("cliente 1234"); grouped errors list their rows after the count.
  void informar(const std::exception& e, const QString& fila = {});

  void agrupar(bool si) { agrupar_ = si; }
  // A trap of the same kind that groups what it is told, for work whose errors must come after
  // those of work running beside it; anadir() then takes them over, in their order, into this
  // trap's summary.
  ControlErrores aparte() const;
  void anadir(const ControlErrores& aparte);
  int fallos() const { return fallos_; }
  // "<description> (N veces)" for each distinct error, in order of first appearance; with the
  // rows it befell when it was told them ("(N veces: cliente 1, cliente 2 y 3 más)").
  // Its last line ends with textoNoEnviado().
  QStringList resumen() const;
  // The steps not made because a server had not answered, once the clerk has read of its silence
  // (a box each would only repeat it: ErrorBD::silencioYaDicho): "Como la base de datos … no
  // respondía, no se le ha pedido nada más: 8 pasos no se han hecho.", a line for each database.
  QString textoNoEnviado() const;
  void mostrarResumen(const QString& titulo = {});

  // What the clerk reads of an error: a database error's Spanish sentence with the server's text
  // after it (ErrorBD::mensaje()), any other error's own text.
  static QString descripcion(const std::exception& e);
  static QString numero(const std::exception& e);
  // A write whose outcome is unknown (ErrorBD::resultadoIncierto: its answer lost or late).
  static bool resultadoIncierto(const std::exception& e);

 private:
  Dialogos& dialogos_;
  Variante variante_;
  QList<CategoriaError> omitidas_;
  bool agrupar_ = false;
  int fallos_ = 0;
  struct Agrupado {
    QString texto;
    int veces = 0;
    QStringList filas;  // the first ones told
    int otrasFilas = 0;
    void anadirFila(const QString& fila);
  };
  std::vector<Agrupado> agrupados_;
  std::vector<std::pair<QString, int>> noEnviados_;  // database, steps
};
