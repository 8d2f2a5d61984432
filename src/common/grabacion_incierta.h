#pragma once
// A write whose outcome is unknown (its commit's answer lost or late), held until the window writes
// again: the rule every window that saves follows then, in one place. Before writing, what is stored
// is read. A write that was not done leaves the save to go on. One that was done is the clerk's own
// row: when the boxes still hold what it wrote, the clerk is told it was already saved; when they
// hold a correction, the stored row becomes the row as read and the save goes on with the boxes.
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <exception>
#include <functional>
#include <optional>

class GrabacionIncierta {
 public:
  enum class Desenlace { Hecha, NoHecha };
  // Reads what is stored: Hecha when the write was done (`fila` receives what finds the stored row
  // it went to: its key, or its values in a table without one), NoHecha when it was not. Throws
  // FilaCambiada when another clerk or the import wrote there since, ErrorBD when it cannot read.
  using Comprobar = std::function<Desenlace(QVariantList& fila)>;
  struct Textos {
    QString anterior;  // "la grabación anterior", "el traspaso anterior"
    QString donde;     // what is read: "el registro", "la web"
    QString hecha;     // said when it was done and the boxes hold what it wrote
    // A write the clerk cannot correct (a transfer), found done by another save since: said instead
    // of that save, which writes nothing ("%1": what it would have done, "grabado").
    QString hechaAntesDeOtra = {};
  };
  struct Pendiente {
    Comprobar comprobar;
    // What the write took from the boxes, by column: what tells a correction from the same save.
    // Empty for a write the clerk cannot correct (a transfer): once done it is always told done.
    QVariantMap escritas;
    Textos textos;
  };

  enum class Paso {
    Escribir,   // nothing pending, or the write was not done: the save goes on
    Adoptar,    // done, and the boxes hold something else: the save goes on over the stored row
    YaGrabada,  // done, as the boxes hold now: say `mensaje`, write nothing
    SinLeer,    // what is stored could not be read: say `mensaje`, write nothing
  };
  struct Resolucion {
    Paso paso = Paso::Escribir;
    QVariantList fila;  // Adoptar, YaGrabada: what finds the stored row (as Comprobar gave it)
    QString mensaje;
  };

  void anotar(Pendiente p) { pendiente_ = std::move(p); }
  void olvidar() { pendiente_.reset(); }
  bool pendiente() const { return pendiente_.has_value(); }

  // Before a write (`accion`: "grabado", "traspasado") of `ahora` (by column, as `escritas`).
  // Escribir and YaGrabada forget the pending write; SinLeer keeps it (the next write reads again);
  // Adoptar keeps it until the caller, standing on the stored row, forgets it (a caller that cannot
  // reads again next time). A FilaCambiada from the check is thrown on, the write forgotten.
  Resolucion resolver(const QVariantMap& ahora, const QString& accion);
  // What is said when the stored row could not be read (`e`) before a write: nothing was `accion`.
  QString textoSinLeer(const std::exception& e, const QString& accion) const;

  // The same values, by column without regard to case, each compared with MismoValorLeido.
  static bool MismosValores(const QVariantMap& a, const QVariantMap& b);

 private:
  std::optional<Pendiente> pendiente_;
};
