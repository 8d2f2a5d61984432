/*
 * Builds a work table of customers with their web logins, lets the user correct login and password
 * in a grid, and then saves, deletes or prints them. Visualizar checks the filter, has the table
 * built and binds modelo_ to it; OrdenarLista does the actual read. A cell edit is written to the
 * work table as soon as it is committed, while GrabarContrasenas runs only when the user confirms
 * Grabar. Grabar and Imprimir both depend on hayLista, so detaching the model from the grid is
 * enough to shut them off. The destructor releases the table before removing it.
 */
#include "accounts/frm_crea_usuario_pas_cli.h"
#include "common/varios.h"

#include "accounts/filtros_contrasenas.h"
#include "common/contexto.h"
#include "common/control_errores.h"
#include "common/db/conexion.h"
#include "common/db/error_bd.h"
#include "common/db/fila_leida.h"
#include "common/dialogos.h"
#include "common/ui/abridor_ventanas.h"
#include "common/ui/caja_fecha.h"
#include "common/ui/edicion_rejilla.h"
#include "common/ui/limite_tecleo.h"
#include "common/ui/accesible/nombres_formulario.h"
#include "common/ui/panel_progreso.h"
#include "ui_frm_crea_usuario_pas_cli.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <QSqlTableModel>
#include <QStyledItemDelegate>
#include <optional>

namespace {

// Only "Usuario" and "Contraseña" take edits, within their column widths.
class ModeloUsuarios : public QSqlTableModel {
 public:
  ModeloUsuarios(QObject* padre, Contexto& ctx)
      : QSqlTableModel(padre, ctx.ConexionEmpresa ? ctx.ConexionEmpresa->bd() : QSqlDatabase()), ctx_(ctx) {}
  // Columns of the list's order, quoted by the driver.
  QStringList columnasOrden;
  // QSqlTableModel puts this clause at the end of its SELECT. Overriding it allows an order by
  // several columns, where setSort takes a single one; with no columns set, the clause is left out
  // altogether.
  QString orderByClause() const override {
    QStringList c;
    for (const QString& x : columnasOrden) c << database().driver()->escapeIdentifier(x, QSqlDriver::FieldName);
    return c.isEmpty() ? QString() : QStringLiteral("ORDER BY ") + c.join(QLatin1Char(','));
  }
  // The view asks for these flags before it opens an editor, so clearing ItemIsEditable is what
  // locks a column. Names are compared without regard to case, and by field name, so the lock does
  // not depend on column positions.
  Qt::ItemFlags flags(const QModelIndex& i) const override {
    Qt::ItemFlags f = QSqlTableModel::flags(i);
    const QString campo = record().fieldName(i.column());
    if (campo.compare(QLatin1String("Usuario"), Qt::CaseInsensitive) != 0 &&
        campo.compare(QLatin1String("Password"), Qt::CaseInsensitive) != 0)
      f &= ~Qt::ItemIsEditable;
    return f;
  }
  bool select() override {
    // Its read runs on the connection's session itself: one the connection knows lost (a write
    // whose answer never came) is opened again first, as before a statement of its own.
    if (ctx_.ConexionEmpresa) {
      try {
        ctx_.ConexionEmpresa->reabrirSiHaceFalta();
      } catch (const std::exception&) {
        // Not open again: the read fails and its error is the one told.
      }
    }
    return QSqlTableModel::select();
  }
  // The failure of the last write, as the connection told it.
  std::optional<ErrorBD> fallo;

 protected:
  // A typed cell goes through the program's connection, not through a statement the model keeps
  // prepared on one session: the connection's rule for a lost session holds (a write whose answer
  // never came, then a correction typed over it), and its errors are the program's.
  bool updateRowInTable(int fila, const QSqlRecord& valores) override {
    // With no company connection there is nothing to route the write through, and Qt's own update
    // is used.
    if (!ctx_.ConexionEmpresa) return QSqlTableModel::updateRowInTable(fila, valores);
    Conexion& c = *ctx_.ConexionEmpresa;
    QStringList asignaciones, condiciones;
    QVariantList params;
    for (int i = 0; i < valores.count(); ++i) {
      // The model marks as generated just the fields that were changed; the rest must stay out of
      // the SET list.
      if (!valores.isGenerated(i)) continue;
      asignaciones << c.citar(valores.fieldName(i)) + QStringLiteral(" = ?");
      params << valores.value(i);
    }
    // No changed field counts as success: an UPDATE with an empty SET list would be a syntax
    // error.
    if (asignaciones.isEmpty()) return true;
    // The key's values go after the new ones, in the order of the placeholders. Changing one cell
    // of a row with a one-column key gives "SET x = ? WHERE k = ?" with the new value first and
    // the key second. For a table without a primary key, primaryValues returns all the columns,
    // and the condition then compares each of them.
    const QSqlRecord clave = primaryValues(fila);
    for (int i = 0; i < clave.count(); ++i) {
      condiciones << c.citar(clave.fieldName(i)) + QStringLiteral(" = ?");
      params << clave.value(i);
    }
    fallo.reset();
    try {
      c.ejecutar(QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                     .arg(c.citar(tableName()), asignaciones.join(QStringLiteral(", ")),
                          condiciones.join(QStringLiteral(" AND "))),
                 params);
      return true;
    } catch (const ErrorBD& e) {
      // Kept whole for Grabar, because a QSqlError cannot carry the program's own message. The
      // model's last error is set as well, so that Qt's side also sees the failure.
      fallo = e;
      setLastError(QSqlError(QString(), e.descripcion(), QSqlError::StatementError, e.codigoNativo()));
      return false;
    } catch (const std::exception& e) {
      // Here fallo stays empty, and Grabar builds its message from lastError instead.
      setLastError(QSqlError(QString(), QString::fromUtf8(e.what()), QSqlError::UnknownError));
      return false;
    }
  }

 private:
  Contexto& ctx_;
};

// The editors of "Usuario" and "Contraseña": typing within the column's width. With `intro`, Enter
// in the editor belongs to that filter (which closes the editor itself), not to the delegate.
class DelegadoLongitud : public QStyledItemDelegate {
 public:
  DelegadoLongitud(int longitud, QObject* intro, QObject* padre)
      : QStyledItemDelegate(padre), longitud_(longitud), intro_(intro) {}
  QWidget* createEditor(QWidget* p, const QStyleOptionViewItem& o, const QModelIndex& i) const override {
    QWidget* w = QStyledItemDelegate::createEditor(p, o, i);
    // The limit applies to line edits only; an editor of another kind is returned unlimited.
    if (auto* l = qobject_cast<QLineEdit*>(w)) LimitarTecleo(l, longitud_);
    if (w && intro_) w->installEventFilter(intro_);
    return w;
  }

 protected:
  // The view installs the delegate as a filter on the editor after createEditor returns, and Qt
  // runs the last installed filter first. The delegate therefore sees Enter before intro_ does,
  // and must return false for the key to reach it. Without intro_, Enter keeps the delegate's
  // usual effect of committing and closing.
  bool eventFilter(QObject* o, QEvent* e) override {
    if (intro_ && e->type() == QEvent::KeyPress) {
      const int k = static_cast<QKeyEvent*>(e)->key();
      if (k == Qt::Key_Return || k == Qt::Key_Enter) return false;
    }
    return QStyledItemDelegate::eventFilter(o, e);
  }

 private:
  int longitud_;
  QObject* intro_;
};

}  // namespace

FrmCreaUsuarioPasCli::FrmCreaUsuarioPasCli(Contexto& ctx, QWidget* padre)
    : QWidget(padre), ctx_(ctx), ui_(std::make_unique<Ui::FrmCreaUsuarioPasCli>()) {
  ui_->setupUi(this);
  NombresFormulario(this);
  // Worked out once, when the window opens, and then given to both the filters and
  // VisualizarUsuarios, so the two share one cut-off even if the window stays open past midnight.
  limite_ = FechaCorteActivos(QDate::currentDate());
  tabla_ = tablaUsuarios(ctx);
  filtros_ = new FiltrosContrasenas(this, ctx, false, limite_);
  AplicarCajasFecha(this, ctx.dialogos(),
                    {{QStringLiteral("TxtFecha"), QStringLiteral("DTPicker1(0)"), CajaFecha::Intro::SiguienteCaja,
                      QStringLiteral("TxtCodCli1"), false}});
  modelo_ = new ModeloUsuarios(this, ctx);
  // Each committed cell is written at once. A write that fails stays pending in the model, and the
  // submitAll in Grabar tries it again.
  modelo_->setEditStrategy(QSqlTableModel::OnFieldChange);
  ui_->TdbgridDatos->setSelectionBehavior(QAbstractItemView::SelectItems);
  EditarComoHojaDatos(ui_->TdbgridDatos);
  // Installed after EditarComoHojaDatos, so this window's filter gets the grid's keys before any
  // filter put there by that call.
  ui_->TdbgridDatos->installEventFilter(this);
  connect(ui_->CmdVisu, &QToolButton::clicked, this, &FrmCreaUsuarioPasCli::Visualizar);
  connect(ui_->CmdGrabar, &QToolButton::clicked, this, &FrmCreaUsuarioPasCli::Grabar);
  connect(ui_->Command1, &QToolButton::clicked, this, &FrmCreaUsuarioPasCli::BorrarTodas);
  connect(ui_->cmdImprimir, &QToolButton::clicked, this, &FrmCreaUsuarioPasCli::Imprimir);
  connect(ui_->cmdSalir, &QToolButton::clicked, this, [this] { CerrarFormulario(this); });
  for (QRadioButton* o : {ui_->OptCliente, ui_->OptContrasena, ui_->OptDireccion})
    connect(o, &QRadioButton::clicked, this, &FrmCreaUsuarioPasCli::OrdenarLista);
}

// The order matters: the grid lets go of the model, clear() ends the model's query, and only then
// is the table removed. A query still open on it could keep the table locked in some database
// engines.
FrmCreaUsuarioPasCli::~FrmCreaUsuarioPasCli() {
  ui_->TdbgridDatos->setModel(nullptr);
  modelo_->clear();
  if (ctx_.ConexionEmpresa) EliminarTablaTrabajo(*ctx_.ConexionEmpresa, tabla_);
}

// Address is the fallback when neither of the other two options is checked.
OrdenUsuarios FrmCreaUsuarioPasCli::orden() const {
  if (ui_->OptCliente->isChecked()) return OrdenUsuarios::Cliente;
  if (ui_->OptContrasena->isChecked()) return OrdenUsuarios::Contrasena;
  return OrdenUsuarios::Direccion;
}

// True only if the grid is showing modelo_, the model has a table and there is at least one row.
// The first test matters after BorrarTodas, which detaches the grid but leaves the model with its
// rows.
bool FrmCreaUsuarioPasCli::hayLista() const {
  return ui_->TdbgridDatos->model() == modelo_ && !modelo_->tableName().isEmpty() && modelo_->rowCount() > 0;
}

void FrmCreaUsuarioPasCli::Visualizar() {
  Dialogos& d = ctx_.dialogos();
  try {
    if (!HayContrasenas(ctx_)) {
      d.mensaje(kSinTablaContrasenas);
      return;
    }
  } catch (const std::exception& e) {
    d.mensaje(QString::fromUtf8(e.what()));
    return;
  }
  FiltroUsuarios f;
  // An empty box gives no value at all, which keeps "no limit typed" distinct from code 0.
  f.desde = FiltrosContrasenas::codigo(ui_->TxtCodCli1);
  f.hasta = FiltrosContrasenas::codigo(ui_->TxtCodCli2);
  // An empty date box leaves fechaAlta unset and is accepted; text that does not read as a date
  // stops here, before the list on show is touched.
  if (!ui_->TxtFecha->text().trimmed().isEmpty()) {
    f.fechaAlta = LeerFecha(ui_->TxtFecha->text());
    if (!f.fechaAlta.isValid()) {
      d.mensaje(QStringLiteral("La Fecha no es correcta"));
      return;
    }
  }
  // The old list is released before the table is built again. If the build then fails, the grid
  // stays without a model, hayLista is false, and nothing can be saved or printed from a stale
  // list.
  ui_->TdbgridDatos->setModel(nullptr);
  modelo_->clear();
  d.cursorEspera(true);
  try {
    VisualizarUsuarios(ctx_, f, limite_);
  } catch (const std::exception& e) {
    // The first failed step ends the list: nothing is walked over a missing table.
    d.cursorEspera(false);
    d.mensaje(QString::fromUtf8(e.what()));
    return;
  }
  // setTable only learns the table's columns; the rows arrive with the select in OrdenarLista.
  modelo_->setTable(tabla_);
  OrdenarLista();
  const QStringList cabeceras{QStringLiteral("Código"), QStringLiteral("Nombre"), QStringLiteral("Dirección"),
                              QStringLiteral("Población"), QStringLiteral("Usuario"), QStringLiteral("Contraseña"),
                              QStringLiteral("E-mail"), QStringLiteral("Fecha"), QStringLiteral("Hora")};
  for (int i = 0; i < cabeceras.size(); ++i) modelo_->setHeaderData(i, Qt::Horizontal, cabeceras[i]);
  ui_->TdbgridDatos->setModel(modelo_);
  for (int i = 0; i < modelo_->columnCount(); ++i)
    ui_->TdbgridDatos->setColumnHidden(i, ColumnaOcultaUsuarios(modelo_->record().fieldName(i)));
  // Column numbers here are the model's: 4 is the login and 5 the password, as in the headings
  // above. Only the password editor gets this window as its Enter filter; in the login column
  // Enter is left to the delegate.
  ui_->TdbgridDatos->setItemDelegateForColumn(4, new DelegadoLongitud(15, nullptr, ui_->TdbgridDatos));
  ui_->TdbgridDatos->setItemDelegateForColumn(5, new DelegadoLongitud(20, this, ui_->TdbgridDatos));
  // The grid shows e-mail before the login, as the list always did.
  QHeaderView* h = ui_->TdbgridDatos->horizontalHeader();
  // Moves only the display position. Model column 6 goes to place 4 and pushes login and password
  // to places 5 and 6, while delegates, hidden columns and the key filter go on using the model's
  // numbers. The test skips the move when the column is already there.
  if (h->visualIndex(6) != 4) h->moveSection(h->visualIndex(6), 4);
  d.cursorEspera(false);
  if (modelo_->rowCount() > 0) {
    ui_->TdbgridDatos->setFocus();
    // Starts on the login of the first row, the first of the two editable columns.
    ui_->TdbgridDatos->setCurrentIndex(modelo_->index(0, 4));
  }
}

// Also called by the option buttons, which can be clicked before any list exists; the empty table
// name catches that. The cast holds because the constructor creates modelo_ as a ModeloUsuarios.
void FrmCreaUsuarioPasCli::OrdenarLista() {
  if (modelo_->tableName().isEmpty()) return;
  static_cast<ModeloUsuarios*>(modelo_)->columnasOrden = columnasOrden(orden());
  // With drivers that do not report a result's size, the model reads in batches and rowCount
  // covers just those fetched so far. Fetching to the end makes rowCount the full total, which the
  // Enter key relies on to find the last row.
  modelo_->select();
  while (modelo_->canFetchMore()) modelo_->fetchMore();
}

bool FrmCreaUsuarioPasCli::eventFilter(QObject* o, QEvent* e) {
  // The grid's keys, and those of its cell's open editor (Enter ends the edit there too).
  const bool rejilla = o == ui_->TdbgridDatos || o->parent() == ui_->TdbgridDatos->viewport();
  if (rejilla && e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    const QModelIndex i = ui_->TdbgridDatos->currentIndex();
    // Enter in the password column moves down one row, so passwords can be typed one after
    // another. In other columns the key goes on its normal way.
    if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && i.isValid() && i.column() == 5) {
      if (o != ui_->TdbgridDatos) {
        // The cell keeps what was typed into it.
        auto* editor = static_cast<QWidget*>(o);
        QAbstractItemDelegate* delegado = ui_->TdbgridDatos->itemDelegateForColumn(5);
        // The commit must precede the close, which discards the editor and its text. NoHint stops
        // the view from choosing a next cell itself, since the move is made below.
        emit delegado->commitData(editor);
        emit delegado->closeEditor(editor, QAbstractItemDelegate::NoHint);
      }
      // Stops at the last row: with 10 rows, row 3 leads to 4 and row 9 stays at 9.
      const int fila = std::min(i.row() + 1, modelo_->rowCount() - 1);
      ui_->TdbgridDatos->setCurrentIndex(modelo_->index(fila, i.column()));
      // Swallows the key, so the grid does not act on the same Enter again.
      return true;
    }
  }
  return QWidget::eventFilter(o, e);
}

void FrmCreaUsuarioPasCli::Grabar() {
  Dialogos& d = ctx_.dialogos();
  if (!hayLista()) {
    d.mensaje(QStringLiteral("No ha seleccionado ningún Registro"));
    return;
  }
  if (!d.preguntaSiNo(QStringLiteral("¿Desea grabar los datos visualizados?"))) return;
  // Cleared so that an error from an earlier cell write is not told as the result of this save.
  static_cast<ModeloUsuarios*>(modelo_)->fallo.reset();
  // A correction that cannot reach the work table stops the save before GrabarContrasenas is
  // called.
  if (!modelo_->submitAll()) {
    if (const auto& fallo = static_cast<ModeloUsuarios*>(modelo_)->fallo) {
      d.mensaje(fallo->mensaje());
      return;
    }
    // Reached when the failure did not come as an ErrorBD from updateRowInTable; the message is
    // then made from the model's last error.
    ErrorBD e = ErrorBD::desde(ctx_.empresa().motor(), modelo_->lastError());
    e.ponerAccion(QStringLiteral("grabar la tabla «%1»").arg(modelo_->tableName()));
    ctx_.empresa().ponerOrigen(e);
    d.mensaje(e.mensaje());
    return;
  }
  ResultadoGrabar r;
  try {
    r = GrabarContrasenas(ctx_, *ui_->Panelcreando);
  } catch (const std::exception& e) {
    ui_->Panelcreando->terminar();
    d.mensaje(TextoGrabacionFallida(e, QStringLiteral("No se han grabado las contraseñas."),
                                    QStringLiteral("se han grabado las contraseñas"),
                                    QStringLiteral("Compruebe las contraseñas de los clientes antes de seguir. Al grabar otra "
                                                   "vez se leen antes las guardadas: las que esta grabación llegó a guardar "
                                                   "no se graban dos veces ni se cuentan como cambiadas por otro usuario.")));
    return;
  }
  ui_->Panelcreando->hide();
  // The answer is put together from parts separated by blank lines: first the outcome, with at
  // most the first five error texts, then the customers left unsaved because of other users.
  QStringList partes;
  if (r.fallidos == 0) partes << QStringLiteral("Datos Grabados");
  else
    partes << QStringLiteral("Grabadas: %1. Sin grabar: %2.\n\n%3")
                  .arg(r.grabados)
                  .arg(r.fallidos)
                  .arg(r.errores.mid(0, 5).join(QLatin1Char('\n')));
  // Changed and repeated customers are gathered apart, so the advice to show the data again
  // appears once, after both.
  QStringList sinGrabar;
  if (!r.cambiados.isEmpty())
    sinGrabar << AvisoFilasCambiadas(QStringLiteral("No se ha grabado el cliente %1"), QStringLiteral("No se han grabado los clientes %1"),
                                     r.cambiados);
  // Another clerk's save stored these logins first: the key was there when this one wrote it.
  if (r.repetidos.size() == 1)
    sinGrabar << QStringLiteral("No se ha grabado el cliente %1: otro usuario ha grabado su usuario y contraseña mientras se "
                                "grababa este, y se deja el suyo.")
                     .arg(r.repetidos.front());
  else if (!r.repetidos.isEmpty())
    sinGrabar << Contar(r.repetidos.size(), QStringLiteral("No se ha grabado %n cliente"),
                        QStringLiteral("No se han grabado %n clientes")) +
                     QStringLiteral(" (%1): otro usuario ha grabado sus usuarios y contraseñas mientras se grababan estos, y se "
                                    "dejan los suyos.")
                         .arg(ListaAbreviada(r.repetidos));
  if (!sinGrabar.isEmpty())
    partes << sinGrabar.join(QStringLiteral("\n\n")) + QStringLiteral(" Vuelva a visualizar los datos para verlos como están ahora.");
  d.mensaje(partes.join(QStringLiteral("\n\n")));
}

void FrmCreaUsuarioPasCli::BorrarTodas() {
  Dialogos& d = ctx_.dialogos();
  if (!d.preguntaDestructiva(QStringLiteral("Este proceso borra todas las contraseñas de usuario.\r\n"
                                     "Si lo ejecuta, las contraseñas actuales quedarán eliminadas y las nuevas que "
                                     "pueden generarse no serán iguales a las actuales.")))
    return;
  try {
    BorrarContrasenas(ctx_);
  } catch (const std::exception& e) {
    d.mensaje(QString::fromUtf8(e.what()));
    return;
  }
  // Reached only after a successful deletion; on failure the list stays on show. Detaching the
  // model makes hayLista false, so the deleted passwords cannot be saved again from the grid.
  ui_->TdbgridDatos->setModel(nullptr);
}

void FrmCreaUsuarioPasCli::Imprimir() {
  // Without a list this ends silently, where Grabar gives a message.
  if (!hayLista()) return;
  try {
    modelo_->submitAll();
    ImprimirUsuarios(ctx_, orden());
  } catch (const std::exception& e) {
    ctx_.dialogos().mensaje(QString::fromUtf8(e.what()));
  }
}
