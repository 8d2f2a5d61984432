#pragma once
// A record window described as data: its table, its fields and the rules of its edit modes, read
// by the controller (rows, saves) and by the window base (binding to the form, modes, keys).
#include <QString>
#include <QStringList>
#include <vector>

enum class TipoCampo {
  Texto,   // plain text box
  Numero,  // whole number
  Fecha,   // "dd/mm/yyyy", checked on leaving
  Hora,    // "hh:mm", completed by FormatearHora and checked on leaving
  Memo,    // multi-line text; caret back to the start on leaving
  SiNo,    // yes/no combo
};

// Which connection a window reads.
enum class BaseFicha { Empresa, Web };

// One box of the window.
struct CampoFicha {
  QString control;          // objectName in the form
  QString columna;          // column shown and written; empty for a derived box
  TipoCampo tipo = TipoCampo::Texto;
  int longitud = 0;         // most characters typed; 0 for no limit
  bool soloDigitos = false; // typed and pasted text: digits only
  // Number mask, e.g. "###,##0.000": the box's one number form. The column shows through it (Null and,
  // unless `ceroVisible`, 0 empty; a value that is no number as its text), and leaving the box writes a
  // number typed there through it (an empty text or one that is no number stays as it is).
  QString mascara;
  bool ceroVisible = false;  // masked boxes: 0 shows through the mask instead of empty
  QString selector;         // date picker paired with a date box
  bool editable = true;     // unlocked in edit mode
  bool escribir = true;     // written by a save (false: shown only)
  bool comprobarAlSalir = true;  // date and hour boxes: the leave check runs
  enum class Defecto { Ninguno, Hoy, Ahora } defecto = Defecto::Ninguno;  // value of a new record
  bool nuloSiVacio = false;  // date and number boxes: an empty box saves Null
  QString mensajeFecha;      // date boxes: the leave check's own message (empty: the usual one)
  bool recortar = false;     // text boxes: saved without leading and trailing blanks
  bool filtroFecha = true;   // date boxes: only digits and "/" can be typed (false: any key)
};

// How a key column is compared by the duplicate probe.
enum class ComparacionSondeo {
  Numero,  // as numbers
  Texto,   // as text
  Dia,     // the same calendar day
  Minuto,  // the same time of day to the minute (seconds ignored)
};

struct ColumnaSondeo {
  QString columna;
  QString control;
  ComparacionSondeo comparacion;
};

// A box that must not be empty when saving, and what is said otherwise.
struct Requerido {
  QString control;
  QString mensaje;
};

// What Enter does in one box and which keys reach it.
struct EslabonFicha {
  enum class Filtro { Ninguno, SoloNumeros, Fecha, Hora };
  QString control;
  QString siguiente;          // box that Enter moves to
  bool seleccionar = false;   // the whole text of the next box is selected
  Filtro filtro = Filtro::Ninguno;
  int pestana = -1;           // tab of the window's tab control brought to the front before the move
  bool consumir = true;       // false: after the move the Enter still reaches the box
};

// Print of the window: the report template and the selection of its work view.
class Dialecto;
struct InformeFicha {
  QString informe;   // template name in the reports folder
  QString vista;     // base name of the work view (per company and user at run time)
  // SELECT of the view for the session's company (a number of ours, never typed text).
  QString (*seleccion)(const Dialecto& dialecto, int empresa) = nullptr;
};

struct DeclaracionFicha {
  QString ventana;          // objectName of the window
  QString titulo;           // caption and title label
  BaseFicha base = BaseFicha::Empresa;
  QString tabla;
  QString columnaEmpresa;   // company filter column; empty: no company filter
  QStringList orden;        // list order
  QStringList clave;        // columns that tell a row from the others
  bool claveUnica = true;   // false for inboxes without a key: equal keys are told apart by order
  std::vector<CampoFicha> campos;
  std::vector<Requerido> requeridos;
  std::vector<ColumnaSondeo> sondeo;  // empty: no duplicate probe
  QString mensajeDuplicado;
  QString focoSondeo;       // box that gets the focus on a duplicate
  std::vector<EslabonFicha> cadena;
  QString focoAlta;         // focus after the new-record button
  QString focoEdicion;      // focus after the edit button (whole text selected)
  QString focoGrabado;      // focus after a save
  QString preguntaBorrar = QStringLiteral("¿Desea eliminar el registro seleccionado?");
  QString mensajeFinLista = QStringLiteral("No hay mas Registros");  // next past the last, previous before the first
  QStringList habilitarEnEdicion;  // buttons and pickers enabled only in edit mode (besides save, cancel)
  bool soloLectura = false;  // a viewer: no edit mode, every box locked
  // A web time-out while loading: the window stays open with its boxes empty (the opener does not
  // bring it to the front), or it closes itself.
  bool cerrarSiFallaCarga = false;
  InformeFicha informe;
  QString ayudaImprimir = QStringLiteral("Imprimir");  // tool tip of the print button
  // A fixed condition of the list besides the company (the declaration's own SQL, never typed
  // text) the rows of the list must also meet, e.g. the pending flag of one section of the change
  // requests. It narrows the list only: probes and saves see every row of the company.
  QString filtro;
  int pestanaSondeo = -1;   // tab of the window's tab control shown with a duplicate's message

  const CampoFicha* campo(const QString& control) const {
    for (const CampoFicha& c : campos)
      if (c.control == control) return &c;
    return nullptr;
  }
};
