/*
 * Builds three windows: a list of customers' password changes read from the web and applied to the
 * local data, an editor for a web table of company, user and password rows, and a small password
 * generator. The first two keep the rows they read in `lista_`, in the same order as the grid, so
 * a grid row number indexes the list. Each `cargar` refills both together. In the editor, edits
 * and deletes match the row by the values read, in a transaction that commits only when exactly
 * one row is touched. A save whose outcome is unknown is noted and checked against the web on the
 * next press.
 */
#include "accounts/frm_modif_contrasenas.h"
#include "common/varios.h"

#include "common/contexto.h"
#include "common/control_errores.h"
#include "common/db/conexion.h"
#include "common/db/fila_leida.h"
#include "common/db/nombres_tablas.h"
#include "common/dialogos.h"
#include "common/fallo_conexion_web.h"
#include "common/ui/abridor_ventanas.h"
#include "common/ui/entrada_trabajo.h"
#include "common/ui/ventana_tarea.h"
#include "ui_frm_dni.h"
#include "ui_frm_modif_contrasenas.h"
#include "ui_frm_pas_com.h"

#include <QStyle>
#include <QKeyEvent>
#include <QStandardItemModel>

namespace {
// Literals here carry accents and ñ, so they are decoded as UTF-8 whatever the platform's local
// encoding is.
QString u(const char* s) { return QString::fromUtf8(s); }

// Negative, so that one int can carry either a real row number (0 or more) or a relative move to
// `MoverRejilla`.
enum { kPrimero = -1, kAnterior = -2, kSiguiente = -3, kUltimo = -4 };

// Buttons are found by object name and used without a null test, so a form passed here must have
// all four navigation buttons and both help buttons under exactly these names.
void conectarNavegacion(QWidget* w, QTableView* rejilla) {
  const std::pair<const char*, int> botones[] = {
      {"cmdPrimero", kPrimero}, {"cmdAnterior", kAnterior}, {"cmdSiguiente", kSiguiente}, {"cmdUltimo", kUltimo}};
  // Paired with `botones` by position: reordering one list without the other puts the wrong icon
  // on a button.
  const QStyle::StandardPixmap iconos[] = {QStyle::SP_MediaSkipBackward, QStyle::SP_MediaSeekBackward,
                                           QStyle::SP_MediaSeekForward, QStyle::SP_MediaSkipForward};
  int i = 0;
  for (const auto& [nombre, destino] : botones) {
    auto* b = w->findChild<QToolButton*>(u(nombre));
    b->setIcon(w->style()->standardIcon(iconos[i++]));
    // `destino` is copied into `d` because the lambda runs long after the loop has ended. `w` as
    // context object ends the connection when the window is destroyed.
    QObject::connect(b, &QToolButton::clicked, w, [rejilla, d = destino] { MoverRejilla(rejilla, d); });
  }
  for (const char* n : {"cmdAyudaGeneral", "cmdAyudaCampos"}) w->findChild<QToolButton*>(u(n))->hide();
}

QString mensajeError(const std::exception& e) { return ControlErrores::descripcion(e); }

QString comprobarGrabado() {
  return u("Al pulsar Grabar otra vez se leerá antes lo guardado en la web, y no se grabará de nuevo si la grabación llegó a "
           "hacerse.");
}
}  // namespace

// Takes a row number or one of the negative moves, and always lands inside the grid. With 5 rows
// and row 4 current, `kSiguiente` gives min(4, 5) = 4 and stays put; a plain row 9 is clamped to
// 4. With no model or no rows it does nothing.
void MoverRejilla(QTableView* rejilla, int destino) {
  const int n = rejilla->model() ? rejilla->model()->rowCount() : 0;
  if (n == 0) return;
  // Without a current cell the moves count from row 0, so `kSiguiente` then goes to row 1.
  const int actual = rejilla->currentIndex().isValid() ? rejilla->currentIndex().row() : 0;
  int fila = destino;
  switch (destino) {
    case kPrimero: fila = 0; break;
    case kAnterior: fila = std::max(0, actual - 1); break;
    case kSiguiente: fila = std::min(n - 1, actual + 1); break;
    case kUltimo: fila = n - 1; break;
    default: fila = std::clamp(destino, 0, n - 1);
  }
  rejilla->selectRow(fila);
  // `filaActual` and the relative moves read the current index, not the selection, so the current
  // index has to follow the selected row.
  rejilla->setCurrentIndex(rejilla->model()->index(fila, 0));
}

// --- Contraseñas Modificadas ---

FrmModifContrasenas::FrmModifContrasenas(Contexto& ctx, QWidget* padre)
    : QWidget(padre), ctx_(ctx), ui_(std::make_unique<Ui::FrmModifContrasenas>()), modelo_(new QStandardItemModel(this)) {
  ui_->setupUi(this);
  PrepararVentanaTarea(this, {u("cmdSalir")});
  setObjectName(u("FrmModifContraseñas"));
  setProperty(kAbiertaTrasFalloCarga, true);
  conectarNavegacion(this, ui_->TDBGridContra);
  ui_->CmdGrabar->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
  ui_->cmdImprimir->setIcon(style()->standardIcon(QStyle::SP_FileIcon));
  modelo_->setHorizontalHeaderLabels({u("Cliente"), u("Nombre"), u("Usuario"), u("Contraseña"), u("Nueva")});
  ui_->TDBGridContra->setModel(modelo_);
  connect(ui_->CmdGrabar, &QToolButton::clicked, this, &FrmModifContrasenas::Grabar);
  connect(ui_->cmdImprimir, &QToolButton::clicked, this, &FrmModifContrasenas::Imprimir);
  // A database error on the first read is told here and goes no further, so the window is still
  // built, with an empty list. A timeout takes the web connection failure path instead of the
  // plain message.
  try {
    cargar();
  } catch (const ErrorBD& e) {
    if (e.categoria() == CategoriaError::TiempoAgotado) FalloConexionWeb(ctx_);
    else ctx_.dialogos().mensaje(e.mensaje());
  }
}

// Defined here, where the generated form headers are included, because `unique_ptr` needs the
// complete `Ui` type to delete it.
FrmModifContrasenas::~FrmModifContrasenas() = default;

// Empties the grid and the list before reading. If the read throws, both stay empty, and a later
// save or print cannot work on rows from the previous read.
void FrmModifContrasenas::cargar() {
  modelo_->removeRows(0, modelo_->rowCount());
  lista_.clear();
  lista_ = LeerCambiosContrasena(ctx_);
  for (const CambioContrasena& c : lista_) {
    QList<QStandardItem*> fila;
    // The order of these five values must match the headings set in the constructor: `antigua`
    // goes under "Contraseña" and `actual` under "Nueva". The model takes ownership of the items.
    for (const QVariant& v : {c.cliente, c.nombre, c.usuario, c.antigua, c.actual}) fila << new QStandardItem(v.toString());
    modelo_->appendRow(fila);
  }
  if (!lista_.empty()) MoverRejilla(ui_->TDBGridContra, kPrimero);
}

// Applies the changes as listed on screen, without reading them again first, then reloads and
// tells the result. An incomplete result has three different messages, depending on whether the
// passwords were confirmed and whether any was applied.
void FrmModifContrasenas::Grabar() {
  Dialogos& d = ctx_.dialogos();
  if (!d.preguntaDestructiva(u("¿Desea actualizar la tabla local de Contraseñas?"))) return;
  const ResultadoCambios r = AplicarCambiosContrasena(ctx_, lista_);
  ControlErrores ce(d);
  // Reloaded before any message is shown, because the failure texts say that the list has already
  // been read again. `r` keeps its own results, so refilling `lista_` does not affect them.
  ce.paso([&] { cargar(); });
  if (!r.completo) {
    // The error is optional even in an incomplete result; the fallback gives the message builder
    // something to show.
    const ErrorBD e = r.error.value_or(ErrorBD(CategoriaError::Otra, u("(sin texto)")));
    // Another save writes a change again as the same password: it is the check that matters here.
    const QString repetir = u("La lista se ha vuelto a leer: muestra los cambios que siguen en la web, y grabarlos otra vez "
                              "escribe las mismas contraseñas.");
    // Not confirmed: the company's passwords themselves are in doubt, so the customers in
    // `escritos` are named for checking. Once confirmed, only the removal of the changes from the
    // web is in doubt, and the two branches below differ in whether any password was really
    // updated.
    if (!r.confirmada)
      d.mensaje(TextoGrabacionFallida(e, u("No se ha actualizado ninguna contraseña."),
                                      u("se han actualizado las contraseñas en la empresa"),
                                      r.escritos.isEmpty()
                                          ? repetir
                                          : u("Compruebe en la empresa la contraseña de %1. %2")
                                                .arg(r.escritos.size() == 1 ? u("el cliente ") + r.escritos.front()
                                                                            : u("los clientes ") + ListaAbreviada(r.escritos),
                                                     repetir)));
    else if (r.aplicados > 0)
      d.mensaje(TextoGrabacionFallida(e, u("Las contraseñas se han actualizado, pero los cambios siguen en la web."),
                                      u("los cambios aplicados han salido de la web (las contraseñas sí se han actualizado "
                                        "en la empresa)"),
                                      repetir));
    else
      d.mensaje(TextoGrabacionFallida(e, u("No se ha actualizado ninguna contraseña."),
                                      u("los cambios han salido de la web (ninguna contraseña se ha actualizado en la empresa)"),
                                      u("La lista se ha vuelto a leer: muestra los cambios que siguen en la web.")));
    return;
  }
  QStringList partes{u("Datos Actualizados")};
  // With `sinLogin` 1 and `fallidos` 2 the sum is 3, and the line tells 3 changes not applied, 1
  // of customers without a user and 2 rejected, still on the web. Both `Contar` calls take the
  // same sum so that noun and verb agree in number.
  if (r.sinLogin + r.fallidos > 0)
    partes << Contar(r.sinLogin + r.fallidos, u("%n cambio no se ha aplicado"), u("%n cambios no se han aplicado")) +
                  u(" (%1 de clientes sin usuario, %2) y ")
                      .arg(r.sinLogin)
                      .arg(Contar(r.fallidos, u("%n rechazado"), u("%n rechazados"))) +
                  Contar(r.sinLogin + r.fallidos, u("sigue en la web."), u("siguen en la web."));
  // Changes in `cambiados` are told on a line of their own and are not part of the sum above.
  if (!r.cambiados.isEmpty())
    partes << AvisoFilasCambiadas(u("No se ha aplicado el cambio del cliente %1"), u("No se han aplicado los cambios de los clientes %1"),
                                  r.cambiados);
  d.mensaje(partes.join(QLatin1Char('\n')));
}

// Prints the list held in memory, which is what the grid shows, not a new read of the web.
void FrmModifContrasenas::Imprimir() {
  ControlErrores ce(ctx_.dialogos());
  ce.paso([&] { ImprimirCambiosContrasena(ctx_, lista_, this); });
}

// --- Password de Comercializadoras ---

FrmPasCom::FrmPasCom(Contexto& ctx, QWidget* padre)
    : QWidget(padre), ctx_(ctx), ui_(std::make_unique<Ui::FrmPasCom>()), modelo_(new QStandardItemModel(this)) {
  ui_->setupUi(this);
  PrepararVentanaTarea(this, {u("cmdSalir")});
  conectarNavegacion(this, ui_->TdbgridDatos);
  const std::pair<QToolButton*, QStyle::StandardPixmap> iconos[] = {
      {ui_->cmdAltas, QStyle::SP_FileDialogNewFolder}, {ui_->cmdBorrar, QStyle::SP_TrashIcon},
      {ui_->cmdEditar, QStyle::SP_FileDialogDetailedView}, {ui_->CmdGrabar, QStyle::SP_DialogSaveButton},
      {ui_->cmdCancelar_0, QStyle::SP_DialogCancelButton}};
  for (const auto& [b, i] : iconos) b->setIcon(style()->standardIcon(i));
  modelo_->setHorizontalHeaderLabels({u("Nombre Empresa"), u("Usuario"), u("Password")});
  ui_->TdbgridDatos->setModel(modelo_);
  ui_->TdbgridDatos->setColumnWidth(0, 200);  // the company's name, heading included
  connect(ui_->cmdAltas, &QToolButton::clicked, this, &FrmPasCom::Altas);
  connect(ui_->cmdEditar, &QToolButton::clicked, this, &FrmPasCom::Editar);
  connect(ui_->cmdBorrar, &QToolButton::clicked, this, &FrmPasCom::Borrar);
  connect(ui_->CmdGrabar, &QToolButton::clicked, this, &FrmPasCom::Grabar);
  connect(ui_->cmdCancelar_0, &QToolButton::clicked, this, &FrmPasCom::Cancelar);
  // Esc is the cancel button's key, as in every record window (the shared look gives it): a second
  // shortcut of the same key would make both ambiguous.
  for (QLineEdit* c : {ui_->TxtEmpresa, ui_->TxtUsuario, ui_->TxtPasword}) c->installEventFilter(this);
  // These three lines set the same resting state as `modoEdicion(false)`: panel hidden, save and
  // cancel disabled.
  ui_->PanelDatos->hide();
  ui_->CmdGrabar->setEnabled(false);
  ui_->cmdCancelar_0->setEnabled(false);
  ControlErrores ce(ctx_.dialogos());
  // A failed read is handled by `ce`, so the window can still open with an empty grid.
  ce.paso([&] { cargar(); });
}

FrmPasCom::~FrmPasCom() = default;

int FrmPasCom::filas() const { return int(lista_.size()); }
// Gives -1 for an empty list and 0 when there are rows but no current cell. Callers that index
// `lista_` test for empty first, since -1 turned into `size_t` would be out of range.
int FrmPasCom::filaActual() const {
  const QModelIndex i = ui_->TdbgridDatos->currentIndex();
  return i.isValid() ? i.row() : (lista_.empty() ? -1 : 0);
}

// Fills `lista_` and the grid in step, so row n of the grid is always `lista_[n]`. The list keeps
// the values as read from the database, while the grid holds only their text; edits and deletes
// need the former to find the row again.
void FrmPasCom::cargar() {
  modelo_->removeRows(0, modelo_->rowCount());
  lista_.clear();
  Conexion& w = ctx_.web();
  Consulta c = w.consulta(u("SELECT %1,%2,%3 FROM %4 ORDER BY %1,%2")
                              .arg(w.citar(u("NombreEmpresa")), w.citar(u("Usuario")), w.citar(u("Password")),
                                   w.citar(nombres::PasswordComercializadoras)));
  while (c.siguiente()) {
    lista_.push_back({c.valor(0), c.valor(1), c.valor(2)});
    modelo_->appendRow({new QStandardItem(lista_.back().nombre.toString()), new QStandardItem(lista_.back().usuario.toString()),
                        new QStandardItem(lista_.back().password.toString())});
  }
  // The reload always ends on the first row; callers that want another one move there afterwards.
  if (!lista_.empty()) irA(0);
}

void FrmPasCom::irA(int fila) { MoverRejilla(ui_->TdbgridDatos, fila); }

// Switches between browsing and editing. The grid, navigation and exit are disabled while editing,
// so the current row cannot move away from the one being edited. It also forgets any save of
// unknown outcome, so that doubt lasts only as long as the edit that caused it.
void FrmPasCom::modoEdicion(bool edicion) {
  incierta_.olvidar();
  for (QWidget* b : std::initializer_list<QWidget*>{ui_->cmdPrimero, ui_->cmdAnterior, ui_->cmdSiguiente, ui_->cmdUltimo,
                                                    ui_->cmdAltas, ui_->cmdEditar, ui_->cmdBorrar, ui_->cmdSalir})
    b->setEnabled(!edicion);
  ui_->CmdGrabar->setEnabled(edicion);
  ui_->cmdCancelar_0->setEnabled(edicion);
  ui_->TdbgridDatos->setEnabled(!edicion);
  ui_->PanelDatos->setVisible(edicion);
  if (edicion) ui_->PanelDatos->raise();
}

// `alta_` is what makes `Grabar` insert instead of update; `editada_` may still hold an earlier
// row and is not used for an insert.
void FrmPasCom::Altas() {
  alta_ = true;
  for (QLineEdit* c : {ui_->TxtEmpresa, ui_->TxtUsuario, ui_->TxtPasword}) c->clear();
  modoEdicion(true);
  ui_->TxtEmpresa->setFocus();
}

void FrmPasCom::Editar() {
  if (lista_.empty()) return;
  alta_ = false;
  // A copy, with the values exactly as read: the update finds its row by them, and the boxes hold
  // only text that the user may change.
  editada_ = lista_.at(size_t(filaActual()));
  ui_->TxtEmpresa->setText(editada_.nombre.toString());
  ui_->TxtUsuario->setText(editada_.usuario.toString());
  // The password as stored, blanks included: a save must not change what was not typed.
  ui_->TxtPasword->setText(editada_.password.toString());
  modoEdicion(true);
  ui_->TxtEmpresa->setFocus();
  ui_->TxtEmpresa->selectAll();
}

// Writes nothing and reads nothing; the grid still shows the rows of the last load.
void FrmPasCom::Cancelar() { modoEdicion(false); }

void FrmPasCom::Borrar() {
  if (lista_.empty()) return;
  Dialogos& d = ctx_.dialogos();
  if (!d.preguntaDestructiva(u("¿Desea eliminar el Registro Seleccionado?"))) return;
  // Row and values are taken before the reload, which empties `lista_` and goes back to row 0.
  const int p = filaActual();
  const Fila f = lista_.at(size_t(p));
  ControlErrores ce(d);
  ce.paso([&] {
    unaFila([&](Conexion& web) { return BorrarFilaLeida(web, nombres::PasswordComercializadoras, leida(f)); }, u("borrado"));
  });
  // Runs whether or not the delete succeeded, since after a failure the row may have been changed
  // or removed by someone else.
  ce.paso([&] { cargar(); });
  // Stays near the deleted row: removing row 4 of 5 leaves 4 rows, and min(4, 3) selects row 3,
  // the new last one. If nothing was deleted, row 4 is selected again.
  if (!lista_.empty()) irA(std::min(p, filas() - 1));
}

// Settles any earlier save of unknown outcome, then refuses a repeated company and user pair, then
// inserts or updates. Only a finished save leaves edit mode; every other way out keeps the boxes
// as typed so the user can try again.
void FrmPasCom::Grabar() {
  Dialogos& d = ctx_.dialogos();
  // An empty company or user becomes one space, put in the box itself so that the duplicate check,
  // the write and the search after reloading all use the same text. The password may stay empty.
  if (ui_->TxtEmpresa->text().isEmpty()) ui_->TxtEmpresa->setText(u(" "));
  if (ui_->TxtUsuario->text().isEmpty()) ui_->TxtUsuario->setText(u(" "));
  const QString nombre = ui_->TxtEmpresa->text(), usuario = ui_->TxtUsuario->text(), clave = ui_->TxtPasword->text();
  // Common ending of a finished save: reloads, goes to the row with the saved pair and leaves edit
  // mode. The focus comes last because `cmdAltas` is disabled until `modoEdicion(false)`, and a
  // disabled button cannot take it.
  const auto quedarEn = [&] {
    ControlErrores ce(d);
    ce.paso([&] { cargar(); });
    for (int i = 0; i < filas(); ++i)
      if (lista_.at(size_t(i)).nombre.toString() == nombre && lista_.at(size_t(i)).usuario.toString() == usuario) irA(i);
    modoEdicion(false);
    ui_->cmdAltas->setFocus();
  };
  const Fila escrita{nombre, usuario, clave};
  // After a save whose outcome is unknown, what the web holds decides how this one goes on.
  const GrabacionIncierta::Resolucion r = incierta_.resolver(valores(escrita), u("grabado"));
  switch (r.paso) {
    // The earlier outcome could not be settled, so nothing is written; the note is kept for the
    // next press.
    case GrabacionIncierta::Paso::SinLeer: d.mensaje(r.mensaje); return;
    case GrabacionIncierta::Paso::YaGrabada:
      d.mensaje(r.mensaje);
      quedarEn();
      return;
    case GrabacionIncierta::Paso::Adoptar:
      // The row that save stored is the row as read now: this save changes it (an insert's too).
      alta_ = false;
      // Positions 0, 1 and 2 must be company, user and password, the order in which the check in
      // `anotarIncierta` fills the row it finds.
      editada_ = {r.fila.value(0), r.fila.value(1), r.fila.value(2)};
      // The earlier save is settled at this point. If the write below is refused, the next press
      // goes on from `editada_`, which already holds the adopted row.
      incierta_.olvidar();
      break;
    case GrabacionIncierta::Paso::Escribir: break;
  }
  Conexion& w = ctx_.web();
  const QString t = w.citar(nombres::PasswordComercializadoras), cn = w.citar(u("NombreEmpresa")), cu = w.citar(u("Usuario"));
  const QString fila = CondicionIgualNula(w, {u("NombreEmpresa"), u("Usuario"), u("Password")});
  // Must list the values in the order of the columns in `fila`, since they are bound by position.
  // For an insert they may be left over from an earlier edit, and are not used.
  const QVariantList valoresFila = ValoresIgualNula({editada_.nombre, editada_.usuario, editada_.password});
  try {
    // Changing only the password skips this check. Changing the user from "ana" to "Ana" does not:
    // where the database ignores case, the count would find the edited row itself, hence the
    // exclusion added below for updates.
    if (alta_ || nombre != editada_.nombre.toString() || usuario != editada_.usuario.toString()) {
      // The pair as the web database compares texts; the edited row is not its own duplicate.
      QString sql = u("SELECT COUNT(*) FROM %1 WHERE %2=? AND %3=?").arg(t, cn, cu);
      QVariantList v{nombre, usuario};
      if (!alta_) {
        sql += u(" AND NOT (%1)").arg(fila);
        v << valoresFila;
      }
      if (w.valor(sql, v).toLongLong() > 0) {
        d.mensaje(u("Los datos ya existen"));
        ui_->TxtUsuario->setFocus();
        ui_->TxtUsuario->selectAll();
        return;
      }
    }
    if (alta_) {
      // An insert has no previous row to match, so it does not go through `unaFila`; its errors
      // reach the catch below.
      w.ejecutar(u("INSERT INTO %1 (%2,%3,%4) VALUES (?,?,?)").arg(t, cn, cu, w.citar(u("Password"))), {nombre, usuario, clave});
    } else if (!unaFila(
                   [&](Conexion& web) {
                     return ActualizarFilaLeida(web, nombres::PasswordComercializadoras, {u("NombreEmpresa"), u("Usuario"), u("Password")},
                                                {nombre, usuario, clave}, leida(editada_));
                   },
                   u("grabado"))) {
      // `unaFila` has already shown the message and caught the error, so the catch below does not
      // see it; `incierto_` is how it reports the doubt.
      if (incierto_) anotarIncierta(escrita);
      return;  // said; edit mode stays with what was typed
    }
  } catch (const std::exception& e) {
    // Refused (the boxes keep what was typed and edit mode stays), or its outcome unknown.
    d.mensaje(ControlErrores::resultadoIncierto(e) ? TextoGrabacionFallida(e, {}, u("se han grabado los datos"), comprobarGrabado())
                                                   : mensajeError(e));
    // Without this note the next press would write straight away, although the row may already be
    // stored.
    if (ControlErrores::resultadoIncierto(e)) anotarIncierta(escrita);
    return;
  }
  quedarEn();
}

// Keyed by column name. `Grabar` passes this map to `resolver` and `anotarIncierta` stores one, so
// both sides describe a row in the same form.
QVariantMap FrmPasCom::valores(const Fila& f) {
  return {{u("NombreEmpresa"), f.nombre}, {u("Usuario"), f.usuario}, {u("Password"), f.password}};
}

// Records what a save of unknown outcome tried to write, with the query that can tell whether it
// got there. The query is not run now but on a later press of Grabar, through `resolver`.
void FrmPasCom::anotarIncierta(const Fila& x) {
  // Done when a row holds exactly what it wrote; that row is then the one found.
  const auto comprobar = [this, x](QVariantList& hallada) {
    Conexion& w = ctx_.web();
    // The query narrows by company and user only, by the database's own text comparison. The loop
    // then compares all three values, so a row with the same pair but another password does not
    // count as the save having been done.
    Consulta q = w.consulta(u("SELECT %1, %2, %3 FROM %4 WHERE %1=? AND %2=?")
                                .arg(w.citar(u("NombreEmpresa")), w.citar(u("Usuario")), w.citar(u("Password")),
                                     w.citar(nombres::PasswordComercializadoras)),
                            {x.nombre, x.usuario});
    while (q.siguiente())
      if (MismoValorLeido(q.valor(0), x.nombre) && MismoValorLeido(q.valor(1), x.usuario) &&
          MismoValorLeido(q.valor(2), x.password)) {
        hallada = {q.valor(0), q.valor(1), q.valor(2)};
        return GrabacionIncierta::Desenlace::Hecha;
      }
    return GrabacionIncierta::Desenlace::NoHecha;
  };
  incierta_.anotar({comprobar, valores(x),
                    {u("la grabación anterior"), u("la web"),
                     u("La grabación anterior sí llegó a hacerse: los datos ya estaban grabados y no se han vuelto a grabar.")}});
}

// Columns and values are matched by position. All three columns go in, so a row whose password was
// changed meanwhile no longer matches what was read.
FilaLeida FrmPasCom::leida(const Fila& f) {
  FilaLeida r;
  r.columnas = {u("NombreEmpresa"), u("Usuario"), u("Password")};
  r.valores = {f.nombre, f.usuario, f.password};
  return r;
}

// Runs `escribir` in a transaction and returns true only if it touched exactly one row. With 0 the
// row is no longer as shown; with 2 there are identical rows that cannot be told apart, and
// neither is changed. Failures are told here, so callers must not repeat the message. `accion` is
// a participle that goes into the texts.
bool FrmPasCom::unaFila(const std::function<int(Conexion&)>& escribir, const QString& accion) {
  Dialogos& d = ctx_.dialogos();
  // Reset on each call, so that `Grabar` never reads the doubt left by an earlier operation.
  incierto_ = false;
  try {
    Conexion& w = ctx_.web();
    Transaccion t(w);
    const int n = escribir(w);
    if (n == 1) {
      t.confirmar();
      return true;
    }
    // Rolled back when `t` goes: nothing changes.
    d.mensaje(n == 0 ? u("No se ha %1 nada: el registro ya no está en la web como se mostraba (otro usuario lo ha "
                         "cambiado o borrado).").arg(accion)
                     : u("No se ha %1 nada: en la web hay ").arg(accion) +
                           Contar(n, u("%n registro igual a este."), u("%n registros iguales a este.")));
  } catch (const std::exception& e) {
    // An exception from `confirmar` also arrives here, when the commit may or may not have reached
    // the server.
    incierto_ = ControlErrores::resultadoIncierto(e);
    // The texts depend on the caller: for "grabado" the next press checks the web first, as
    // `Grabar` notes the save; otherwise the text relies on the reload that `Borrar` does right
    // after.
    d.mensaje(!incierto_ ? mensajeError(e)
              : accion == u("grabado")
                  ? TextoGrabacionFallida(e, {}, u("se han grabado los datos"), comprobarGrabado())
                  : TextoGrabacionFallida(e, {}, u("se ha %1 el registro").arg(accion),
                                          u("La lista se ha vuelto a leer: muestra lo que hay ahora en la web.")));
  }
  return false;
}

// Enter, on either part of the keyboard, moves from company to user to password and then to the
// save button. It does not save by itself, and the key is consumed so that the box does not handle
// it too.
bool FrmPasCom::eventFilter(QObject* o, QEvent* e) {
  if (e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
      if (o == ui_->TxtEmpresa) ui_->TxtUsuario->setFocus();
      else if (o == ui_->TxtUsuario) ui_->TxtPasword->setFocus();
      else if (o == ui_->TxtPasword) ui_->CmdGrabar->setFocus();
      return true;
    }
  }
  return QWidget::eventFilter(o, e);
}

// --- Cálculo Password ---

frmDNI::frmDNI(QWidget* padre) : QWidget(padre, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), ui_(std::make_unique<Ui::frmDNI>()) {
  ui_->setupUi(this);
  PrepararVentanaTarea(this, {});
  setProperty(kVentanaPropia, true);  // on the desktop, not inside the main window
  connect(ui_->cmdAceptar, &QPushButton::clicked, this, &frmDNI::Aceptar);
  connect(ui_->cmdCancelar, &QPushButton::clicked, this, &QWidget::close);
  MarcarCierre(ui_->cmdCancelar);  // refused during long work, it is told as a close
  ui_->PassWord->installEventFilter(this);
}

frmDNI::~frmDNI() = default;

void frmDNI::Aceptar() {
  // A fresh random password each press: the DNI plays no part, so nothing stored can be reproduced.
  ui_->PassWord->clear();
  // The box is emptied beforehand, so if generating fails no earlier password is left on show.
  ui_->PassWord->setText(GenerarContrasena(azar));
}

// Enter in the password box does the same as the accept button: it replaces whatever is there with
// a new password.
bool frmDNI::eventFilter(QObject* o, QEvent* e) {
  if (o == ui_->PassWord && e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
      Aceptar();
      return true;
    }
  }
  return QWidget::eventFilter(o, e);
}
