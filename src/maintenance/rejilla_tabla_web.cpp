#include "maintenance/rejilla_tabla_web.h"

#include "common/contexto.h"
#include "common/control_errores.h"
#include "common/db/conexion.h"
#include "common/db/fila_leida.h"
#include "common/db/insercion_multiple.h"
#include "common/db/nombres_tablas.h"
#include "common/dialogos.h"
#include "common/ui/abridor_ventanas.h"
#include "common/ui/edicion_rejilla.h"
#include "common/ui/accesible/foco_accesible.h"
#include "common/ui/tecla_decimal.h"
#include "common/ui/valor_numerico.h"
#include "common/varios.h"
#include "maintenance/fila_guardada.h"
#include "maintenance/idiomas_web.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>

#include <QLocale>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QStyledItemDelegate>
#include <QTextCursor>
#include <algorithm>
#include <QTableView>
#include <QTimer>
#include <cmath>
#include <utility>

// Spanish separators whatever the machine's locale.
QString FormatoNumero(double v, int decimales) { return FormatearDecimal(v, decimales); }

bool LeerNumero(const QString& texto, double* v) {
  const QString t = texto.trimmed();
  if (t.isEmpty()) return false;
  // Spanish as shown ("1.234,5"), or a plain number with a point ("15.5").
  std::optional<double> d = LeerDecimal(t);
  if (!d) {
    bool ok = false;
    const double x = QLocale::c().toDouble(t, &ok);
    if (ok) d = x;
  }
  if (d && v) *v = *d;
  return d.has_value();
}

namespace {

// The editors of the grid's cells: one-line boxes, several lines for texts that keep line breaks.
class Delegado : public QStyledItemDelegate {
 public:
  Delegado(RejillaTablaWeb* rejilla) : QStyledItemDelegate(rejilla->vista()), rejilla_(rejilla) {}
  QWidget* createEditor(QWidget* padre, const QStyleOptionViewItem& o, const QModelIndex& i) const override {
    QWidget* w = nullptr;
    const ColumnaRejilla& c = rejilla_->definicion().columnas.at(std::size_t(i.column()));
    if (!c.lista.empty()) {
      auto* cb = new QComboBox(padre);
      for (const auto& [codigo, nombre] : c.lista) cb->addItem(nombre, codigo);
      w = cb;
    } else if (c.formato == ColumnaRejilla::Formato::SaltosBr) {
      w = new QPlainTextEdit(padre);
    } else {
      w = QStyledItemDelegate::createEditor(padre, o, i);
    }
    if (w) {
      w->setLocale(QLocale(QLocale::Spanish, QLocale::Spain));  // numbers edited the Spanish way
      w->installEventFilter(rejilla_);
      editor = w;
    }
    return w;
  }
  void setEditorData(QWidget* e, const QModelIndex& i) const override {
    if (auto* cb = qobject_cast<QComboBox*>(e)) {
      // The list's first item when the cell holds none of its codes.
      cb->setCurrentIndex(std::max(0, cb->findData(i.data(Qt::EditRole).toString())));
      return;
    }
    if (auto* p = qobject_cast<QPlainTextEdit*>(e)) {
      p->setPlainText(i.data(Qt::EditRole).toString());
      return;
    }
    QStyledItemDelegate::setEditorData(e, i);
  }
  void setModelData(QWidget* e, QAbstractItemModel* m, const QModelIndex& i) const override {
    if (auto* cb = qobject_cast<QComboBox*>(e)) {
      if (cb->currentData().toString() != i.data(Qt::EditRole).toString()) m->setData(i, cb->currentData(), Qt::EditRole);
      return;
    }
    if (auto* p = qobject_cast<QPlainTextEdit*>(e)) {
      m->setData(i, p->toPlainText(), Qt::EditRole);
      return;
    }
    QStyledItemDelegate::setModelData(e, m, i);
  }
  // The view released the editor (moved, Escape, focus lost): nothing is left to commit or close.
  void destroyEditor(QWidget* e, const QModelIndex& i) const override {
    if (editor == e) editor = nullptr;
    QStyledItemDelegate::destroyEditor(e, i);
  }
  mutable QPointer<QWidget> editor;

 protected:
  // Enter belongs to the grid (its move and its write, which close the editor); the delegate's own
  // Enter would close it a second time, later, when it no longer belongs to the view.
  bool eventFilter(QObject* o, QEvent* ev) override {
    if (ev->type() == QEvent::KeyPress) {
      const int k = static_cast<QKeyEvent*>(ev)->key();
      if (k == Qt::Key_Return || k == Qt::Key_Enter) return false;
    }
    return QStyledItemDelegate::eventFilter(o, ev);
  }

 private:
  RejillaTablaWeb* rejilla_;
};

Delegado* delegado(QTableView* v) { return static_cast<Delegado*>(v->itemDelegate()); }

// A number of a column shown as it is, the Spanish way: whole numbers as they are, others with a
// decimal comma and every digit they hold, so what an editor shows reads back as the value stored.
QString textoNumero(const QVariant& v) {
  switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: return v.toString();
    default: return TextoDecimalSimple(v.toDouble());
  }
}

// The grid wrote what it was given, but the stored row is not the one it showed: 0 rows found (it
// changed or went) or several alike.
struct NoEsLaMostrada {
  int filas;
};
// A new row without the value of a key column (its caption).
struct FaltaClave {
  QString columna;
  int indice;  // its column in the grid; -1 when the grid shows none
};

// A value a whole-number column can take: empty (Null), or a whole number typed or given.
bool esEntero(const QVariant& v) {
  if (v.isNull()) return true;
  if (v.typeId() != QMetaType::QString) {
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok && EnteroEnRango(d).has_value();
  }
  const QString t = v.toString().trimmed();
  double d = 0;
  return t.isEmpty() || (LeerNumero(t, &d) && EnteroEnRango(d).has_value());
}

bool vaciaOCero(const QString& t) {
  const QString s = t.trimmed();
  return s.isEmpty() || s == QLatin1String("0");
}

}  // namespace

RejillaTablaWeb::RejillaTablaWeb(Contexto& ctx, const DefRejilla& d, TablaWeb& tabla, QTableView* vista)
    : QAbstractTableModel(vista), ctx_(ctx), d_(d), tabla_(tabla), vista_(vista) {
  vista_->setModel(this);
  vista_->setItemDelegate(new Delegado(this));
  if (d_.editable) {
    // Typing replaces a cell, F2 or a click edits it in place; the column's keys filter either.
    EditarComoHojaDatos(vista_, [this](const QModelIndex& i, QChar c, const QString& texto, Admite& admite) {
      const int tope = columnaTope(i.column());
      return filtrarTecla(i.column(), c, tope == i.column() ? texto : textoCelda(i.row(), tope), &admite);
    });
  } else {
    vista_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  }
  vista_->setSelectionBehavior(QAbstractItemView::SelectItems);
  vista_->setSelectionMode(QAbstractItemView::SingleSelection);
  if (d_.editable && d_.bajas) {
    // The row headers are the record selectors: wide enough to be clicked, as on Windows.
    vista_->verticalHeader()->setMinimumWidth(vista_->fontMetrics().height());
    // A click on one selects its row, and leaves the grid focused so that Delete reaches it.
    connect(vista_->verticalHeader(), &QHeaderView::sectionPressed, this, [this](int fila) {
      seleccionarFila(fila);
      vista_->setFocus(Qt::MouseFocusReason);
    });
  }
  vista_->setTabKeyNavigation(false);
  vista_->horizontalHeader()->setStretchLastSection(true);
  vista_->installEventFilter(this);
  connect(vista_->selectionModel(), &QItemSelectionModel::currentChanged, this, &RejillaTablaWeb::filaCambiada);
}

void RejillaTablaWeb::recargado() {
  beginResetModel();
  vacia_ = false;
  originales_.clear();
  nuevas_.clear();
  nombresTarifa_.clear();
  endResetModel();
  for (const ColumnaRejilla& c : d_.columnas) {
    if (c.formato != ColumnaRejilla::Formato::NombreTarifa) continue;
    // One read of the names per load, not one query per painted cell.
    Conexion& web = ctx_.web();
    Consulta q = web.consulta(QStringLiteral("SELECT %1, %2 FROM %3")
                                  .arg(web.citar(QStringLiteral("IdTarifa")), web.citar(QStringLiteral("Tarifa")),
                                       web.citar(nombres::TarifasDetalles)));
    while (q.siguiente())
      if (!q.valor(0).isNull()) nombresTarifa_.insert(QString::number(q.valor(0).toLongLong()), q.valor(1).toString());
    break;
  }
  if (tabla_.hayActual()) seguirTabla();
}

void RejillaTablaWeb::vaciar() {
  // What the grid held goes: an open editor is dropped uncommitted and nothing is said, for the
  // window may be on its way out (a box then would run the event loop inside its destructor).
  soltarEditor(false);
  rechazo_.clear();
  beginResetModel();
  vacia_ = true;
  originales_.clear();
  nuevas_.clear();
  endResetModel();
}

int RejillaTablaWeb::rowCount(const QModelIndex& p) const {
  if (p.isValid() || vacia_) return 0;
  return tabla_.cuenta() + (d_.editable && d_.altas ? 1 : 0);
}

int RejillaTablaWeb::columnCount(const QModelIndex& p) const { return p.isValid() ? 0 : int(d_.columnas.size()); }

QVariant RejillaTablaWeb::headerData(int s, Qt::Orientation o, int rol) const {
  if (rol != Qt::DisplayRole) return {};
  if (o == Qt::Horizontal) return s >= 0 && s < int(d_.columnas.size()) ? d_.columnas[std::size_t(s)].titulo : QString();
  return s == tabla_.cuenta() ? QStringLiteral("*") : QString();
}

Qt::ItemFlags RejillaTablaWeb::flags(const QModelIndex& i) const {
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (d_.editable && !d_.columnas.at(std::size_t(i.column())).campo.isEmpty()) f |= Qt::ItemIsEditable;
  return f;
}

QVariant RejillaTablaWeb::data(const QModelIndex& i, int rol) const {
  if (!i.isValid()) return {};
  if (rol == Qt::AccessibleDescriptionRole) {
    // A reader says it after the cell: the empty cells of the new-row line say nothing else. As
    // the focus comes into the grid, the reader reads the cell's whole row: the column goes first.
    QStringList d;
    if (CeldaRecienEntrada(vista_, i)) d << QStringLiteral("Columna %1").arg(d_.columnas.at(std::size_t(i.column())).titulo);
    if (!aviso_.isEmpty() && i == celdaAviso_) d << aviso_;
    if (d_.editable && d_.altas && i.row() == tabla_.cuenta()) d << QStringLiteral("Fila nueva");
    return d.join(QStringLiteral(". "));
  }
  const ColumnaRejilla& c = d_.columnas.at(std::size_t(i.column()));
  if (c.campo.isEmpty()) return {};
  const QVariant v = tabla_.valor(i.row(), c.campo);
  if (rol == Qt::DisplayRole) return textoMostrado(i.column(), v);
  if (rol == Qt::EditRole) {
    if (v.isNull()) return QString();
    if (c.formato == ColumnaRejilla::Formato::SaltosBr)
      return v.toString().replace(QLatin1String("<br>"), QLatin1String("\n"));
    if ((c.numerica || c.formato == ColumnaRejilla::Formato::Precio || c.formato == ColumnaRejilla::Formato::Potencia) &&
        v.typeId() != QMetaType::QString)
      return textoNumero(v);
    return v.toString();
  }
  return {};
}

QString RejillaTablaWeb::textoMostrado(int columna, const QVariant& v) const {
  const ColumnaRejilla& c = d_.columnas.at(std::size_t(columna));
  if (v.isNull()) return {};
  const QString t = v.toString();
  for (const auto& [codigo, nombre] : c.lista)
    if (t == codigo) return nombre;
  double n = 0;
  using F = ColumnaRejilla::Formato;
  switch (c.formato) {
    case F::Precio:
      if (!LeerNumero(t, &n)) return t;
      return n == 0 ? QString() : FormatoNumero(n, 6);
    case F::Potencia:
      return LeerNumero(t, &n) ? FormatoNumero(n, 3) : t;
    case F::Fecha: {
      const QDate f = aFecha(v);
      return f.isValid() ? f.toString(QStringLiteral("dd/MM/yyyy")) : t;
    }
    case F::IdiomaNoticia: return NombreIdioma(CodigoNoticias(), v);
    case F::IdiomaRD: return NombreIdioma(CodigoTextoRD(), v);
    case F::NombreTarifa: {
      bool ok = false;
      const qlonglong id = v.toLongLong(&ok);
      return ok ? nombresTarifa_.value(QString::number(id), t) : t;
    }
    case F::SaltosBr: return QString(t).replace(QLatin1String("<br>"), QLatin1String("\n"));
    case F::Tal:
      // One form for a number column, loaded or typed.
      if (c.numerica) {
        if (v.typeId() != QMetaType::QString) return textoNumero(v);
        if (LeerNumero(t, &n)) return textoNumero(n);
      }
      break;
  }
  return t;
}

QChar RejillaTablaWeb::filtrarTecla(int columna, QChar c, const QString& texto, Admite* admite) const {
  if (columna < 0 || columna >= int(d_.columnas.size())) return c;
  const ColumnaRejilla& col = d_.columnas[std::size_t(columna)];
  using Q = Admite::Que;
  const auto no = [admite](Admite a) {
    if (admite) *admite = std::move(a);
    return QChar();
  };
  if (!col.lista.empty()) return no({Q::Lista});
  using T = ColumnaRejilla::Teclas;
  switch (col.teclas) {
    case T::Ninguna: return no({Q::Nada});
    case T::Digitos: return c.isDigit() ? c : no({Q::Enteros});
    case T::Decimal:
      if (c == QLatin1Char(',') || c == QLatin1Char('.')) return QLatin1Char(',');
      return c.isDigit() ? c : no({Q::Numero});
    case T::Libre: break;
  }
  if (col.tope > 0 && texto.size() == col.tope) {
    // The limit may be another cell's (the address's, in its key's cell).
    const int de = columnaTope(columna);
    return no({Q::Caracteres, col.tope, {}, de == columna ? QString() : d_.columnas.at(std::size_t(de)).titulo});
  }
  return c;
}

int RejillaTablaWeb::columnaTope(int columna) const {
  if (columna < 0 || columna >= int(d_.columnas.size())) return columna;
  const int t = d_.columnas[std::size_t(columna)].topeEn;
  return t >= 0 ? t : columna;
}

QString RejillaTablaWeb::textoCelda(int fila, int columna) const {
  const ColumnaRejilla& c = d_.columnas.at(std::size_t(columna));
  const QVariant v = tabla_.valor(fila, c.campo);
  if (v.isNull()) return {};
  return data(index(fila, columna), Qt::EditRole).toString();
}

void RejillaTablaWeb::ponerCelda(int fila, int columna, const QVariant& v) { setData(index(fila, columna), v, Qt::EditRole); }

bool RejillaTablaWeb::setData(const QModelIndex& i, const QVariant& v, int rol) {
  if (!i.isValid() || rol != Qt::EditRole) return false;
  const ColumnaRejilla& c = d_.columnas.at(std::size_t(i.column()));
  if (c.campo.isEmpty()) return false;
  int fila = i.row();
  // An editor closed as it opened changes nothing: the row keeps its stored values. The cell took
  // its value all the same (a refusal waiting there ends).
  if (fila < tabla_.cuenta() && v.typeId() == QMetaType::QString && v.toString() == data(i, Qt::EditRole).toString()) {
    emit dataChanged(i, i);
    return true;
  }
  // An empty value on the new-row line (a key typed and rubbed out) makes no row: the line stays as it was.
  if (fila == tabla_.cuenta() && (v.isNull() || (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty()))) {
    emit dataChanged(i, i);
    return true;
  }
  const int k = tabla_.columna(c.campo);
  if (k < 0) return false;
  // A whole-number column takes whole numbers only, the same on every engine (SQLite would keep
  // 2.5 and MariaDB a rounded 2): anything else is refused and the cell keeps its value. The editor
  // is still closing, so it is said once it has gone.
  if (tabla_.entera(k) && !esEntero(v)) {
    rechazo_ = QStringLiteral("La columna «%1» solo admite números enteros: «%2» no se ha admitido y no se ha grabado "
                              "nada. Corríjalo en la celda, o pulse Escape para dejarla como estaba; hasta entonces "
                              "no se sale de ella ni se cierra el panel.")
                   .arg(c.titulo.isEmpty() ? c.campo : c.titulo, v.toString().trimmed());
    textoRechazado_ = v.toString();
    QMetaObject::invokeMethod(this, &RejillaTablaWeb::avisarRechazo, Qt::QueuedConnection);
    // What was typed stays in the cell, whatever key or click left it: the row is not written
    // without it.
    RechazarCelda(vista_, i, v.toString());
    return false;
  }
  if (fila == tabla_.cuenta()) {
    if (!d_.altas) return false;
    // The new-row line becomes a row of its own; a further new-row line follows it.
    beginInsertRows({}, fila + 1, fila + 1);
    tabla_.anadirFila();
    nuevas_.insert(fila);
    endInsertRows();
  } else if (!nuevas_.contains(fila) && !originales_.count(fila)) {
    QVariantList orig;
    for (int k = 0; k < tabla_.columnas().size(); ++k) orig << tabla_.valor(fila, k);
    originales_[fila] = orig;
  }
  QVariant nuevo = v;
  if (c.formato == ColumnaRejilla::Formato::SaltosBr) nuevo = v.toString().replace(QLatin1String("\n"), QLatin1String("<br>"));
  tabla_.poner(fila, k, nuevo);
  emit dataChanged(index(fila, 0), index(fila, columnCount() - 1));
  // The clerk typed a value the cell shows otherwise (a tariff's number shows its name, a number
  // its decimals): what it shows is said after the cell the cursor goes to. A list's value was
  // said as it was chosen.
  valorPorDecir_.clear();
  if (QWidget* editor = delegado(vista_)->editor; editor && !qobject_cast<QComboBox*>(editor)) {
    const QString mostrado = data(index(fila, i.column()), Qt::DisplayRole).toString();
    if (!mostrado.isEmpty() && mostrado != v.toString().trimmed()) {
      valorPorDecir_ = QStringLiteral("%1: %2").arg(c.titulo.isEmpty() ? c.campo : c.titulo, mostrado);
      celdaValor_ = index(fila, i.column());
    }
  }
  return true;
}

QVariant RejillaTablaWeb::valorEscrito(const ColumnaRejilla& c, const QVariant& v, bool entera) const {
  if (v.isNull()) return {};
  if (entera) {
    // Written as the whole number it is (the cell took nothing else).
    double n = 0;
    const bool leido = v.typeId() == QMetaType::QString ? LeerNumero(v.toString(), &n) : (n = v.toDouble(), true);
    if (leido)
      if (const auto e = EnteroEnRango(n)) return QVariant(qlonglong(*e));
    if (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty()) return {};
  }
  if (v.typeId() != QMetaType::QString) return v;
  QString t = v.toString();
  if (c.formato == ColumnaRejilla::Formato::SaltosBr) {
    t = t.trimmed();
    t.replace(QLatin1String("\r\n"), QLatin1String("<br>"));
    t.replace(QLatin1Char('\n'), QLatin1String("<br>"));
    t.replace(QLatin1Char('\r'), QLatin1String("<br>"));
    return t.trimmed();
  }
  if (t.trimmed().isEmpty() && (c.numerica || c.formato != ColumnaRejilla::Formato::Tal)) return {};
  // (A tariff's number goes as typed: the server stores a whole number or refuses the text.)
  if (c.numerica || c.formato == ColumnaRejilla::Formato::Precio || c.formato == ColumnaRejilla::Formato::Potencia) {
    double n = 0;
    if (LeerNumero(t, &n)) return n;
  }
  return t;
}

const ColumnaRejilla& RejillaTablaWeb::columnaDe(const QString& campo) const {
  for (const ColumnaRejilla& c : d_.columnas)
    if (c.campo.compare(campo, Qt::CaseInsensitive) == 0) return c;
  static const ColumnaRejilla ninguna;
  return ninguna;
}

QVariant RejillaTablaWeb::siguienteClave() {
  Conexion& web = ctx_.web();
  const QString tabla = d_.tablaNumeracion.isEmpty() ? d_.destinos.front().tabla : d_.tablaNumeracion;
  const QString campo = d_.campoNumeracion.isEmpty() ? d_.columnas.at(std::size_t(d_.columnaClave)).campo : d_.campoNumeracion;
  if (d_.numeracionTexto) {
    // Codes held as text: the highest of those that read as whole numbers.
    qlonglong maximo = 0;
    Consulta q = web.consulta(QStringLiteral("SELECT %1 FROM %2").arg(web.citar(campo), web.citar(tabla)));
    while (q.siguiente()) {
      bool ok = false;
      const qlonglong n = q.valor(0).toString().trimmed().toLongLong(&ok);
      if (ok && n > maximo) maximo = n;
    }
    return QString::number(maximo + 1);
  }
  const QVariant m = web.valor(QStringLiteral("SELECT MAX(%1) FROM %2").arg(web.citar(campo), web.citar(tabla)));
  return m.isNull() ? 1 : m.toLongLong() + 1;
}

QStringList RejillaTablaWeb::columnasDestino(std::size_t destino) const {
  // The row's key and every column the grid shows of that table.
  const DestinoRejilla& dest = d_.destinos[destino];
  QStringList columnas = dest.claves;
  for (const ColumnaRejilla& c : d_.columnas)
    if (!c.campo.isEmpty() && (destino == 0 ? c.tabla.isEmpty() : c.tabla == dest.tabla) &&
        !columnas.contains(c.campo, Qt::CaseInsensitive))
      columnas << c.campo;
  return columnas;
}

FilaLeida RejillaTablaWeb::filaMostrada(int fila, std::size_t destino) const {
  FilaLeida f;
  for (const QString& c : columnasDestino(destino)) {
    const int k = tabla_.columna(c);
    if (k < 0) continue;
    f.poner(c, originales_.count(fila) ? originales_.at(fila).at(k) : tabla_.valor(fila, k));
  }
  return f;
}

std::optional<std::vector<std::pair<int, QVariant>>> RejillaTablaWeb::filaGuardada(
    Conexion& web, int fila, std::size_t destino, const std::vector<std::pair<int, QVariant>>& escritos) const {
  // The key first, then the other columns shown; each as written, else as read.
  QStringList columnas;
  QVariantList valores;
  std::vector<bool> intactas;
  std::vector<int> enFila;
  const QStringList& claves = d_.destinos[destino].claves;
  for (const QString& c : columnasDestino(destino)) {
    const int k = tabla_.columna(c);
    if (k < 0) {
      if (claves.contains(c, Qt::CaseInsensitive)) return std::nullopt;
      continue;
    }
    QVariant v = originales_.count(fila) ? originales_.at(fila).at(k) : tabla_.valor(fila, k);
    bool escrita = false;
    for (const auto& [ke, ve] : escritos)
      if (ke == k) {
        v = ve;
        escrita = true;
      }
    columnas << c;
    valores << v;
    intactas.push_back(!escrita);
    enFila.push_back(k);
  }
  const auto leida = FilaGuardada(web, d_.destinos[destino].tabla, columnas, int(claves.size()), valores, intactas);
  if (!leida) return std::nullopt;
  std::vector<std::pair<int, QVariant>> r;
  for (std::size_t i = 0; i < enFila.size(); ++i) r.emplace_back(enFila[i], leida->at(qsizetype(i)));
  return r;
}

void RejillaTablaWeb::releerTodo() {
  const QModelIndex actual = vista_->currentIndex();
  const int pos = tabla_.posicion();
  cerrarEditor();
  beginResetModel();
  originales_.clear();
  nuevas_.clear();
  try {
    tabla_.releer();
  } catch (const ErrorBD& e) {
    vacia_ = true;
    endResetModel();
    ctx_.dialogos().mensaje(ControlErrores::descripcion(e));
    return;
  }
  endResetModel();
  tabla_.irA(std::min(pos, tabla_.cuenta() - 1));
  if (actual.isValid() && rowCount() > 0) {
    moviendo_ = true;
    irA(std::min(actual.row(), rowCount() - 1), actual.column());
    moviendo_ = false;
  }
}

void RejillaTablaWeb::noEsLaMostrada(int filas, const QString& accion) {
  Dialogos& d = ctx_.dialogos();
  if (filas > 1) {
    d.mensaje(QStringLiteral("No se ha %1 nada: en la web hay ").arg(accion) +
              Contar(filas, QStringLiteral("%n registro igual a este."), QStringLiteral("%n registros iguales a este.")));
    return;
  }
  d.mensaje(QStringLiteral("Este registro ya no existe como se mostraba: otro usuario lo ha borrado o cambiado desde que "
                           "se mostró.\nNo se ha %1 nada. Se muestran los datos tal como están ahora.")
                .arg(accion));
  // What is stored, read again: the row's place stays as near as the rows allow.
  const int pos = tabla_.posicion();
  cerrarEditor();
  try {
    tabla_.releer();
  } catch (const ErrorBD& e) {
    vaciar();
    d.mensaje(ControlErrores::descripcion(e));
    return;
  }
  tabla_.irA(std::min(pos, tabla_.cuenta() - 1));
  recargado();
}

bool RejillaTablaWeb::escribirFila(int fila) {
  columnaFalta_ = -1;
  if (!pendiente(fila)) return true;
  cerrarEditor();
  // A value refused in one of its cells waits there: the row is not written without it.
  if (const QModelIndex r = CeldaRechazada(vista_); r.isValid() && r.row() == fila) return false;
  const bool nueva = nuevas_.contains(fila);
  int colClave = -1;
  QVariant claveAntes;
  // Each written column and what it stores.
  std::vector<std::pair<int, QVariant>> escritos;
  // What the table holds after the write, by column of the grid's row; none when the row cannot be
  // found again by its key (the server changed the key as it stored it): then every row is read again.
  std::vector<std::pair<int, QVariant>> guardados;
  bool releer = false;
  try {
    Conexion& web = ctx_.web();
    Transaccion t(web);
    if (d_.regla != DefRejilla::Regla::Ninguna && d_.columnaClave >= 0) {
      bool necesita = vaciaOCero(textoCelda(fila, d_.columnaClave));
      // An empty description numbers a new row only: an existing row keeps its key.
      if (!necesita && d_.regla == DefRejilla::Regla::ClaveODescripcionVacia && nueva && d_.columnaDescripcion >= 0)
        necesita = textoCelda(fila, d_.columnaDescripcion).trimmed().isEmpty();
      if (necesita) {
        colClave = tabla_.columna(d_.columnas.at(std::size_t(d_.columnaClave)).campo);
        claveAntes = tabla_.valor(fila, colClave);
        tabla_.poner(fila, colClave, siguienteClave());
      }
    }
    if (nueva) {
      // A new row needs its key, or no later edit or delete could find it again: the database
      // would give one of its own (SQLite) or refuse the row (MariaDB).
      for (const QString& clave : d_.destinos.front().claves) {
        const int k = tabla_.columna(clave);
        if (k >= 0 && !valorEscrito(columnaDe(clave), tabla_.valor(fila, k)).toString().trimmed().isEmpty()) continue;
        int indice = -1;
        for (std::size_t c = 0; c < d_.columnas.size(); ++c)
          if (d_.columnas[c].campo.compare(clave, Qt::CaseInsensitive) == 0) indice = int(c);
        throw FaltaClave{columnaDe(clave).titulo.isEmpty() ? clave : columnaDe(clave).titulo, indice};
      }
    }
    for (std::size_t di = 0; di < d_.destinos.size(); ++di) {
      const DestinoRejilla& dest = d_.destinos[di];
      QStringList columnas;
      QVariantList valores;
      for (const ColumnaRejilla& c : d_.columnas) {
        if (c.campo.isEmpty() || (di == 0 ? !c.tabla.isEmpty() : c.tabla != dest.tabla)) continue;
        if (columnas.contains(c.campo, Qt::CaseInsensitive)) continue;
        const int k = tabla_.columna(c.campo);
        const QVariant v = valorEscrito(c, tabla_.valor(fila, k), tabla_.entera(k));
        if (nueva) {
          if (v.isNull()) continue;
        } else if (originales_.at(fila).at(k) == tabla_.valor(fila, k) && k != colClave) {
          continue;
        }
        columnas << c.campo;
        valores << v;
        escritos.emplace_back(k, v);
      }
      if (columnas.isEmpty()) continue;
      if (nueva) {
        web.ejecutar(sqlInsercionMultiple(web.dialecto(), dest.tabla, columnas, 1), valores);
        continue;
      }
      // Only the row shown: its key and values as loaded.
      const int n = ActualizarFilaLeida(web, dest.tabla, columnas, valores, filaMostrada(fila, di));
      if (n != 1) throw NoEsLaMostrada{n};
    }
    // What each table holds now, read back: the server may store a typed value otherwise (a
    // whole-number column keeps 2 of "2,5"), and the grid shows, and compares next, what is stored.
    for (std::size_t di = 0; di < d_.destinos.size() && !releer; ++di) {
      const auto leida = filaGuardada(web, fila, di, escritos);
      if (leida) guardados.insert(guardados.end(), leida->begin(), leida->end());
      else releer = true;
    }
    t.confirmar();
  } catch (const NoEsLaMostrada& x) {
    if (colClave >= 0) tabla_.poner(fila, colClave, claveAntes);
    noEsLaMostrada(x.filas, QStringLiteral("grabado"));
    return false;
  } catch (const FaltaClave& x) {
    // The row stays as typed, pending, for the clerk to give it its key: the grid then stands on
    // the cell that lacks it.
    if (colClave >= 0) tabla_.poner(fila, colClave, claveAntes);
    columnaFalta_ = x.indice;
    ctx_.dialogos().mensaje(QStringLiteral("No se ha grabado la fila: falta el valor de «%1», que la identifica; pulse Escape "
                                           "para descartar la fila nueva.")
                                .arg(x.columna));
    return false;
  } catch (const ErrorBD& e) {
    if (colClave >= 0) tabla_.poner(fila, colClave, claveAntes);
    emit dataChanged(index(fila, 0), index(fila, columnCount() - 1));
    if (e.resultadoIncierto()) {
      resultadoDesconocido(e);
      return false;
    }
    // Only a key already stored is a repeated row; any other refusal (a check, a trigger, a
    // reference) is told with the server's own reason.
    ctx_.dialogos().mensaje(e.categoria() == CategoriaError::ClaveRepetida
                                ? QStringLiteral("Los datos ya existen")
                                : QStringLiteral("%1\nNo se ha grabado la fila: sigue en la rejilla como se ha escrito.")
                                      .arg(ControlErrores::descripcion(e)));
    return false;
  }
  if (releer) {
    releerTodo();
    return true;
  }
  for (const auto& [k, v] : guardados) tabla_.poner(fila, k, v);
  originales_.erase(fila);
  nuevas_.remove(fila);
  emit dataChanged(index(fila, 0), index(fila, columnCount() - 1));
  return true;
}

bool RejillaTablaWeb::escribirPendientes() {
  if (cerrarEditor()) {
    // The refused cell takes the focus back in its editor once the box has gone (taking it for the
    // grid then would commit it again); a control outside the grid gives it up for it now.
    if (QWidget* f = vista_->window()->focusWidget(); f && f != vista_ && !vista_->isAncestorOf(f))
      vista_->setFocus(Qt::OtherFocusReason);
    return false;
  }
  std::vector<int> filas;
  for (const auto& [f, v] : originales_) filas.push_back(f);
  for (int f : nuevas_) filas.push_back(f);
  std::sort(filas.begin(), filas.end());
  for (int f : filas)
    if (pendiente(f) && !escribirFila(f)) {
      // Once the message is closed the clerk is on the refused row, in the cell it lacks, and what
      // he types next goes there. No other row is written on the way.
      if (f < rowCount()) {
        moviendo_ = true;
        irA(f, columnaTrasRechazo(std::max(0, vista_->currentIndex().column())));
        moviendo_ = false;
        if (f < tabla_.cuenta()) {
          tabla_.irA(f);
          if (alCambiarFila) alCambiarFila(f);
        }
        vista_->setFocus(Qt::OtherFocusReason);
      }
      return false;
    }
  return true;
}

int RejillaTablaWeb::columnaTrasRechazo(int columna) const {
  if (const QModelIndex r = CeldaRechazada(vista_); r.isValid()) return r.column();
  return columnaFalta_ >= 0 ? columnaFalta_ : columna;
}

bool RejillaTablaWeb::borrarFila(int fila) {
  if (fila < 0 || fila >= tabla_.cuenta()) return false;
  cerrarEditor();
  if (!nuevas_.contains(fila)) {
    try {
      Conexion& web = ctx_.web();
      Transaccion t(web);
      // Only the row shown goes.
      const int n = BorrarFilaLeida(web, d_.destinos.front().tabla, filaMostrada(fila, 0));
      if (n != 1) throw NoEsLaMostrada{n};
      t.confirmar();
    } catch (const NoEsLaMostrada& x) {
      noEsLaMostrada(x.filas, QStringLiteral("borrado"));
      return false;
    } catch (const ErrorBD& e) {
      if (e.resultadoIncierto()) resultadoDesconocido(e);
      else ctx_.dialogos().mensaje(ControlErrores::descripcion(e));
      return false;
    }
  }
  const QModelIndex antes = vista_->currentIndex();
  const bool eraActual = antes.isValid() && antes.row() == fila;
  // No move of the grid while the row goes: leaving the row would write what was typed into it.
  moviendo_ = true;
  beginRemoveRows({}, fila, fila);
  tabla_.quitarFila(fila);
  std::map<int, QVariantList> o;
  for (auto& [f, v] : originales_)
    if (f != fila) o[f > fila ? f - 1 : f] = v;
  originales_ = o;
  QSet<int> n;
  for (int f : nuevas_)
    if (f != fila) n.insert(f > fila ? f - 1 : f);
  nuevas_ = n;
  endRemoveRows();
  // The row that followed the deleted one is current, or the last row when it was the last.
  if (eraActual && tabla_.cuenta() > 0) irA(std::min(fila, tabla_.cuenta() - 1), antes.column());
  moviendo_ = false;
  const QModelIndex actual = vista_->currentIndex();
  if (actual.isValid() && actual.row() < tabla_.cuenta()) {
    tabla_.irA(actual.row());
    if (eraActual && alCambiarFila) alCambiarFila(actual.row());
  }
  return true;
}

void RejillaTablaWeb::seleccionarFila(int fila) {
  // The row becomes current first (the row left is written, as any move writes it), in the column
  // the cursor was in; the cells stay selected one at a time for typing, so the view selects no row
  // of its own.
  int columna = std::max(0, vista_->currentIndex().column());
  while (columna < columnCount() - 1 && vista_->isColumnHidden(columna)) ++columna;
  const QModelIndex i = index(fila, columna);
  if (!i.isValid()) return;
  vista_->selectionModel()->setCurrentIndex(i, QItemSelectionModel::NoUpdate);
  if (vista_->currentIndex() != i) return;  // the row left was refused: the grid stays on it
  vista_->selectionModel()->select(i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

bool RejillaTablaWeb::borrarSeleccionada() {
  const QModelIndexList filas = vista_->selectionModel()->selectedRows();
  if (filas.isEmpty()) return false;
  // One record at a time; the new-row line holds nothing to delete.
  if (filas.size() != 1 || filas.front().row() >= tabla_.cuenta()) return true;
  if (ctx_.dialogos().preguntaDestructiva(QStringLiteral("¿Desea eliminar el Registro seleccionado?"))) borrarFila(filas.front().row());
  return true;
}

bool RejillaTablaWeb::cerrarEditor() {
  soltarEditor(true);
  avisarRechazo();
  // Read after the message: the box ran the event loop.
  return CeldaRechazada(vista_).isValid();
}

bool RejillaTablaWeb::valorRechazadoPendiente() { return cerrarEditor(); }

bool RejillaTablaWeb::escribirAlCerrar() {
  const QModelIndex antes = CeldaRechazada(vista_);
  const QString texto = textoRechazado_;
  // Said, and not to be said again: a refusal its window's going behind made again is said already.
  const bool dicho = antes.isValid() && (rechazo_.isEmpty() || (antes == celdaDicha_ && texto == textoDicho_));
  soltarEditor(true);
  const QModelIndex r = CeldaRechazada(vista_);
  // Whatever is said or asked now is said over the grid: its window comes to the front first.
  if ((r.isValid() || hayPendientes()) && ctx_.abridor) {
    const QString noDicho = std::exchange(rechazo_, QString());  // its showing would say it later
    ctx_.abridor->traerAlFrente(vista_);
    rechazo_ = noDicho;
  }
  if (!r.isValid()) return escribirPendientes();
  if (!dicho || r != antes || textoRechazado_ != texto) {
    avisarRechazo();
    return false;
  }
  // A refused value already said, left as it was: the row goes only once the clerk says so (No,
  // the default, keeps the window with the value in the cell's editor, selected). Its re-commit
  // just now refused it again: that is not said twice.
  rechazo_.clear();
  const ColumnaRejilla& c = d_.columnas.at(std::size_t(r.column()));
  if (ctx_.dialogos().preguntaDestructiva(QStringLiteral("La fila no se ha grabado: «%1» no vale para «%2». ¿Salir sin grabarla?")
                                              .arg(texto.trimmed(), c.titulo.isEmpty() ? c.campo : c.titulo)))
    return true;
  if (const QModelIndex sigue = CeldaRechazada(vista_); sigue.isValid()) RechazarCelda(vista_, sigue, textoRechazado_);
  return false;
}

void RejillaTablaWeb::soltarEditor(bool confirmar) {
  Delegado* dg = delegado(vista_);
  if (!dg || !dg->editor) return;
  QWidget* e = dg->editor;
  dg->editor = nullptr;
  if (confirmar) emit dg->commitData(e);
  emit dg->closeEditor(e, QAbstractItemDelegate::NoHint);
}

void RejillaTablaWeb::avisarRechazo() {
  // Off the screen (its window behind another, or closing) the grid says it once it is shown again.
  if (rechazo_.isEmpty() || !vista_->isVisible()) return;
  const QString m = rechazo_;
  rechazo_.clear();
  celdaDicha_ = CeldaRechazada(vista_);
  textoDicho_ = textoRechazado_;
  ctx_.dialogos().mensaje(m);
}

void RejillaTablaWeb::resultadoDesconocido(const ErrorBD& e) {
  ctx_.dialogos().mensaje(TextoGrabacionFallida(e, {}, QStringLiteral("se ha hecho el cambio en la web"),
                                                QStringLiteral("La rejilla vuelve a mostrar lo que la web tiene guardado ahora: "
                                                               "compruebe en ella si el cambio se ha hecho antes de repetirlo.")));
  // Read once the action is over: within it a web that left the commit unanswered is asked nothing
  // more (its run, Aplicacion::notify).
  QTimer::singleShot(0, this, [this] { releerTodo(); });
}

void RejillaTablaWeb::avisar(const QString& aviso) {
  // Read as the reader presents the cell's focus, once the move that wrote the row is over; after
  // what the same move had to say already.
  if (!aviso_.isEmpty() && celdaAviso_ == vista_->currentIndex()) aviso_ += QStringLiteral(". ") + aviso;
  else aviso_ = aviso;
  celdaAviso_ = vista_->currentIndex();
}

void RejillaTablaWeb::irA(int fila, int columna) {
  while (columna < columnCount() - 1 && vista_->isColumnHidden(columna)) ++columna;
  vista_->setCurrentIndex(index(fila, columna));
}

void RejillaTablaWeb::intro() {
  const QModelIndex actual = vista_->currentIndex();
  if (!actual.isValid()) return;
  // A value the cell refused keeps the cursor there, for the clerk to type it again.
  if (cerrarEditor()) return;
  const int f = actual.row(), c = actual.column();
  auto numero = [&](int col, bool vacioCero) {
    const QString t = textoCelda(f, col).trimmed();
    if (t.isEmpty() && vacioCero) {
      ponerCelda(f, col, 0);
      return true;
    }
    if (LeerNumero(t, nullptr)) return true;
    ctx_.dialogos().mensaje(QStringLiteral("Introduzca un valor numerico"));
    ponerCelda(f, col, 0);
    irA(f, col);
    return false;
  };
  if (std::find(d_.columnasNumericas.begin(), d_.columnasNumericas.end(), c) != d_.columnasNumericas.end() &&
      !numero(c, d_.vacioEsCero))
    return;
  if (c == d_.ultimaColumna) {
    if (d_.comprobadaAlFinal >= 0 && !numero(d_.comprobadaAlFinal, false)) return;
    const bool escrita = pendiente(f);
    if (!escribirFila(f)) {
      if (f < rowCount()) irA(f, columnaTrasRechazo(c));
      return;
    }
    const int datos = tabla_.cuenta();
    int siguiente = f + 1;
    if (siguiente >= datos) siguiente = d_.nuevaFilaTrasUltima && d_.altas ? datos : std::max(0, datos - 1);
    irA(siguiente, d_.columnaTrasFila);
    if (escrita) avisar(QStringLiteral("Fila grabada"));
    return;
  }
  if (c + 1 < columnCount()) irA(f, c + 1);
}

void RejillaTablaWeb::seguirTabla() {
  // What is being typed belongs to the row left; a refused value keeps the grid where it is.
  if (cerrarEditor()) return;
  const QModelIndex actual = vista_->currentIndex();
  if (actual.isValid() && actual.row() != tabla_.posicion() && pendiente(actual.row())) escribirFila(actual.row());
  if (!tabla_.hayActual()) return;
  moviendo_ = true;
  int col = actual.isValid() ? actual.column() : 0;
  while (col < columnCount() - 1 && vista_->isColumnHidden(col)) ++col;
  vista_->setCurrentIndex(index(tabla_.posicion(), col));
  moviendo_ = false;
  // The grid does not hear of a move it did not make: the panel's handler runs as after a click,
  // so an editor always shows the row the table stands on.
  if (alCambiarFila) alCambiarFila(tabla_.posicion());
}

void RejillaTablaWeb::filaCambiada(const QModelIndex& actual, const QModelIndex& anterior) {
  // The value a cell shows, typed there just before this move.
  QString valor;
  if (anterior.isValid() && anterior == celdaValor_) valor = valorPorDecir_;
  valorPorDecir_.clear();
  if (moviendo_) return;
  aviso_.clear();
  // A refused cell keeps the cursor: the move is undone before anything is written or said, and
  // nothing else follows the message (while it is open, queued steps run).
  if (const QModelIndex r = CeldaRechazada(vista_); r.isValid()) {
    if (actual != r) {
      moviendo_ = true;
      vista_->setCurrentIndex(r);
      moviendo_ = false;
    }
    avisarRechazo();
    return;
  }
  avisarRechazo();
  if (!valor.isEmpty()) avisar(valor);
  if (anterior.isValid() && actual.row() != anterior.row() && pendiente(anterior.row())) {
    if (!escribirFila(anterior.row())) {
      // The refused row stays current with what was typed (in the cell a new row lacks), unless
      // it is gone: an unknown outcome reads every row again.
      if (anterior.row() < rowCount()) {
        moviendo_ = true;
        vista_->setCurrentIndex(index(anterior.row(), columnaTrasRechazo(anterior.column())));
        moviendo_ = false;
      }
      return;
    }
    avisar(QStringLiteral("Fila grabada"));
  }
  if (actual.isValid() && actual.row() < tabla_.cuenta() && (!anterior.isValid() || actual.row() != anterior.row())) {
    tabla_.irA(actual.row());
    if (alCambiarFila) alCambiarFila(actual.row());
  }
}

bool RejillaTablaWeb::eventFilter(QObject* o, QEvent* ev) {
  // Back on the screen: a refusal not said yet is said now.
  if (ev->type() == QEvent::Show && o == vista_ && !rechazo_.isEmpty())
    QMetaObject::invokeMethod(this, &RejillaTablaWeb::avisarRechazo, Qt::QueuedConnection);
  const bool atajo = ev->type() == QEvent::ShortcutOverride;
  if (ev->type() != QEvent::KeyPress && !atajo) return QAbstractTableModel::eventFilter(o, ev);
  auto* k = static_cast<QKeyEvent*>(ev);
  const QModelIndex actual = vista_->currentIndex();
  const bool enEditor = o != vista_;
  // Escape on a new row not written yet discards it, as a datasheet does (with a cell open, the
  // first Escape only ends its edit). The key is the grid's then, before any button's.
  if (k->key() == Qt::Key_Escape && !(k->modifiers() & ~Qt::KeypadModifier) && !enEditor && actual.isValid() &&
      nuevas_.contains(actual.row()) && !delegado(vista_)->editor) {
    ev->accept();
    if (atajo) return true;
    const int columna = actual.column();
    borrarFila(actual.row());
    moviendo_ = true;
    irA(tabla_.cuenta(), columna);
    moviendo_ = false;
    avisar(QStringLiteral("Fila descartada"));
    // Qt told the move as the row went, of a cell about to go.
    DecirCeldaActual(vista_);
    return true;
  }
  if (atajo) return false;
  if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
    if (enEditor && qobject_cast<QPlainTextEdit*>(o)) return false;  // a line break inside the text
    if (!d_.editable) return false;
    intro();
    return true;
  }
  if (!enEditor && d_.editable && d_.bajas) {
    const Qt::KeyboardModifiers m = k->modifiers() & ~Qt::KeypadModifier;
    if (k->key() == Qt::Key_Delete && m == Qt::NoModifier) return borrarSeleccionada();
    if (k->key() == Qt::Key_Space && m == Qt::ShiftModifier && actual.isValid()) {
      seleccionarFila(actual.row());
      return true;
    }
  }
  return false;
}
