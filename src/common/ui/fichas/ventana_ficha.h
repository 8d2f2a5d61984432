#pragma once
// The base of every record window: binds a declaration to the window's .ui form by objectName
// (a declared control missing from the form is an error when the window is built), and gives the
// button bar, the two modes, browsing, new/edit/cancel/delete/save, the Enter chains, key filters,
// date and hour boxes, red marks and the web viewers' load. What only one window does is a hook.
#include "common/fichas/controlador_ficha.h"
#include "common/fichas/declaracion_ficha.h"
#include "common/grabacion_incierta.h"
#include "common/ui/cadena_intro.h"  // MostrarPestanaDe

#include <QHash>
#include <QStringList>
#include <QVariantMap>
#include <QWidget>
#include <functional>
#include <memory>
#include <stdexcept>

class Contexto;
class QLineEdit;

// A form that does not hold what its declaration names.
class ErrorFormulario : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

class VentanaFicha : public QWidget {
  Q_OBJECT
 public:
  ~VentanaFicha() override;

  // The buttons of the bar, in order, with their tooltips and pictures (the tooltip, without its
  // trailing blank or full stop, is also the button's accessible name).
  struct BotonBarra {
    const char* control;
    const char* tooltip;  // the print button's is the declaration's own
    bool edicion;         // only in windows that edit
    bool opcional = false;  // only some windows have it
  };
  static const std::vector<BotonBarra>& botonesBarra();
  // What is wrong with a form against a declaration (empty when nothing): missing controls, wrong
  // widget kinds, controls declared twice, unknown Enter targets.
  static QStringList comprobarFormulario(const QWidget* formulario, const DeclaracionFicha& d);

  const DeclaracionFicha& declaracion() const { return d_; }
  ControladorFicha& controlador() { return *controlador_; }
  bool enEdicion() const;
  bool enAlta() const { return alta_; }
  // The row as read and shown (empty after the new-record button or with no rows): what an
  // untouched box keeps and what a save or a transfer checks the stored row against.
  const FilaFicha& filaMostrada() const { return filaMostrada_; }

  // Red marking held as state, so a transfer can read it.
  void marcar(const QString& control, bool rojo);
  bool marcado(const QString& control) const;

  // Button handlers, callable from tests and hooks.
  void Primero();
  void Anterior();
  void Siguiente();
  void Ultimo();
  void Altas();
  void Editar();
  void Cancelar();
  virtual void Borrar();
  virtual void Grabar();
  virtual void Imprimir();
  void Salir();

 protected:
  VentanaFicha(Contexto& ctx, const DeclaracionFicha& d, QWidget* padre);

  // Called by the subclass after setupUi(this): binds, applies the designed states and loads.
  // Throws ErrorFormulario when the form lacks a declared control.
  void preparar();

  // Hooks.
  virtual void alMostrar(const FilaFicha& /*fila*/) {}  // derived boxes of the shown row
  virtual void alLimpiar() {}
  virtual void alCambiarModo(bool /*edicion*/) {}      // e.g. hide the look-up grid
  // Values of a save from the boxes, by column; the base fills the declared fields. Also called
  // right after a row is shown, to learn what an untouched save would compute: it must only read
  // the boxes (no messages, no database), leaving out a column it cannot read.
  virtual void valoresGrabar(QVariantMap& /*valores*/) {}
  // Last check of a save's values, before anything is written: false stops the save (the hook has
  // said why and placed the focus).
  virtual bool comprobarValores(QVariantMap& /*valores*/) { return true; }
  // After the new-record button has cleared the boxes and put the defaults.
  virtual void alAlta() {}
  // Checks of the window's own after the required boxes, before the values are read; false ends the save (its message shown).
  virtual bool comprobarGrabar() { return true; }
  // The delete of the current row; the base deletes it through the controller.
  virtual void borrarActual() { controlador_->borrarActual(filaMostrada_); }

  void HabilitarEdicion();
  void DeshabilitarEdicion();
  void MostrarRegistro();
  void LimpiarCampos();
  void cargar();

  // The declared box still shows what the display put in it.
  bool sinTocar(const QString& control) const;
  // A save of a shown row keeps stored values: when nothing was changed, every column as read; else
  // the dates, hours and numbers whose boxes were left as shown (their display may round or drop
  // seconds), while texts follow the save's own rules. A stored Null is never kept where the save's
  // rule makes a value of the empty box (the empty text, 0). `conservada` tells whether the save in
  // progress keeps a column; `conservarMostrados` applies the rule to values a window computed
  // (each compared with what the same computation gave right after the display).
  bool conservada(const QString& columna) const;
  void conservarMostrados(QVariantMap& valores);
  // After a save, out of edit mode: the boxes keep what was typed and the saved row, read again by
  // its key, becomes the shown row (`enLaLista`); or the row now standing where the saved one left
  // the list is shown.
  void TrasGrabar(bool enLaLista);
  // After a conflict: reads the list again and shows the row of `clave` as now stored (or the row
  // now at its place), out of edit mode.
  void MostrarDeNuevo(const QVariantList& clave, int posicion);
  // Says that the shown row changed or went since it was read and that nothing was `accion`
  // ("grabado", "borrado", "traspasado"); `deNuevo` when the row is then shown again.
  void avisarFilaCambiada(const FilaCambiada& e, const QString& accion, bool deNuevo = false);
  // A save that failed: says so as TextoGrabacionFallida words it (edit mode stays, as typed). One
  // whose outcome is unknown (it wrote `escritura`) is noted for the next save.
  void grabacionFallida(const std::exception& e, const ControladorFicha::EscrituraIncierta& escritura);
  // A write whose outcome is unknown (a save, a transfer), noted until the next write reads what
  // is stored; GrabacionIncierta holds the rule (`pendiente.comprobar` gives the key of the row to
  // show when it was done).
  struct Incierta {
    GrabacionIncierta::Pendiente pendiente;
    // Shows what is stored when it was done; unset: the row of its key (or the first row).
    std::function<void(const QVariantList& clave)> mostrar = nullptr;
  };
  // Notes `incierta` when `e` is an unknown outcome (ControlErrores::resultadoIncierto).
  void anotarIncierta(const std::exception& e, Incierta incierta);
  // Before a write (`accion`: "grabado", "traspasado") of `ahora` (what it takes from the boxes, by
  // column, as the noted write's `escritas`; nothing for a transfer), after one whose outcome was
  // unknown: reads what is stored. True when the write stops here: the earlier write had been done
  // and the boxes hold what it wrote (said, and what is stored shown, out of edit mode); the row
  // changed since it was read (said; edit mode stays, a row in browse mode is shown again); or
  // nothing could be read (said; the next write reads again). False: the write goes on; when the
  // earlier one was done, over the row it stored, now the row as read (a new row's save is then an
  // edit of it).
  bool resolverIncierta(const QString& accion, const QVariantMap& ahora = {});
  // A bar button the window never uses (a print without a sheet): disabled in both modes.
  void inhabilitarSiempre(const QString& boton);

  QWidget* control(const QString& nombre) const;
  QString texto(const QString& control) const;
  void ponerTexto(const QString& control, const QString& texto);
  // A masked box the window fills itself shows `valor` through its declared mask.
  void ponerConMascara(const QString& control, const QVariant& valor);
  void enfocar(const QString& control, bool seleccionar);
  void mensaje(const QString& texto, const QString& titulo = {});

  Contexto& ctx_;
  const DeclaracionFicha& d_;
  std::unique_ptr<ControladorFicha> controlador_;

 protected:
  bool eventFilter(QObject* o, QEvent* ev) override;
  // Refused in edit mode, with the exit key's words.
  void closeEvent(QCloseEvent* e) override;

 private:
  void ponerModoEdicion(bool edicion);
  bool teclaCampo(QWidget* w, const EslabonFicha& e, class QKeyEvent* k);
  bool validarHora(QLineEdit* caja);
  void ponerSelector(const QString& selector, const QDate& fecha);
  bool leerValores(QVariantMap& valores);
  void tomarMostrado(const FilaFicha& fila);
  void olvidarMostrado();
  bool igualQueAlMostrar(const QString& columna, const QVariant& valor) const;
  bool nadaCambiado(const QVariantMap& propios) const;
  bool conservar(const QString& columna, QVariant& valor, bool leido, bool todo, bool esTexto);
  void adoptarGuardada(const FilaFicha& fila);
  QString valorDeCaja(const CampoFicha& c, QVariant& valor) const;

  bool alta_ = false;
  QStringList marcados_;
  FilaFicha filaMostrada_;
  QHash<QString, QString> textosMostrados_;  // declared box -> text the display left in it
  QVariantMap valoresMostrados_;             // valoresGrabar right after the display
  QStringList conservadas_;                  // columns the save in progress keeps (lower case)
  QStringList inhabilitados_;
  QString avisoSalida_;  // why the window cannot be left in edit mode
  GrabacionIncierta incierta_;  // the last write's outcome is unknown
  std::function<void(const QVariantList& clave)> mostrarHecha_;  // its Incierta::mostrar
};
