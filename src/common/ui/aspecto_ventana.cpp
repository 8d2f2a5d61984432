#include "common/ui/aspecto_ventana.h"

#include "common/ui/accesible/nombres_formulario.h"
#include "common/ui/entrada_trabajo.h"
#include "common/ui/reparto_columnas.h"
#include "common/ui/teclado_comun.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QComboBox>
#include <QCheckBox>
#include <QIcon>
#include <QKeySequence>
#include <QRadioButton>
#include <QStyle>
#include <QEvent>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QPalette>
#include <QRegularExpression>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <cmath>

namespace {
// The button bars run across the top of the windows.
constexpr int kAltoBarra = 50;

// A grid or list of the form itself: not the look-up pop-up grid, which stands over the form at its
// own size, nor the lists of a combo's or a date picker's pop-up (windows of their own).
bool creciente(const QWidget* w) {
  if (!qobject_cast<const QAbstractItemView*>(w) || qobject_cast<const QHeaderView*>(w) ||
      w->objectName() == QLatin1String("TdbgridBuscar"))
    return false;
  for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
    if (p->isWindow()) return !p->parentWidget();  // the form itself has no parent yet (or is its own window)
    if (qobject_cast<const QComboBox*>(p) || qobject_cast<const QCalendarWidget*>(p)) return false;
  }
  return true;
}

bool contieneCreciente(const QWidget* w) {
  if (creciente(w)) return true;
  for (const QWidget* h : w->findChildren<QWidget*>())
    if (creciente(h)) return true;
  return false;
}

// Grows the window's grids and lists, with what holds them, into the space beyond the design size.
class Crecimiento : public QObject {
 public:
  explicit Crecimiento(QWidget* ventana) : QObject(ventana), ventana_(ventana), tamano_(ventana->size()) {
    for (QWidget* w : ventana->findChildren<QWidget*>()) diseno_.insert(w, w->geometry());
    ventana->installEventFilter(this);
  }

  bool eventFilter(QObject* o, QEvent* e) override {
    if (o == ventana_ && e->type() == QEvent::Resize) {
      const QSize s = ventana_->size();
      crecer(ventana_, std::max(0, s.width() - tamano_.width()), std::max(0, s.height() - tamano_.height()));
    }
    return QObject::eventFilter(o, e);
  }

 private:
  QRect diseno(QWidget* w) const { return diseno_.value(w, w->geometry()); }
  QSize disenoPadre(QWidget* p) const { return p == ventana_ ? tamano_ : diseno(p).size(); }

  // Nothing shown beside `c` in its container, to its right (or below it).
  bool libre(QWidget* c, bool derecha) const {
    const QRect g = diseno(c);
    for (QObject* o : c->parent()->children()) {
      auto* s = qobject_cast<QWidget*>(o);
      if (!s || s == c || s->isWindow() || s->isHidden() || !diseno_.contains(s)) continue;
      const QRect x = diseno(s);
      if (derecha && x.left() >= g.right() - 1 && x.bottom() >= g.top() && x.top() <= g.bottom()) return false;
      if (!derecha && x.top() >= g.bottom() - 1 && x.right() >= g.left() && x.left() <= g.right()) return false;
    }
    return true;
  }

  void crecer(QWidget* padre, int dx, int dy) {
    // Tab pages and stacked pages follow their container by themselves.
    if (qobject_cast<QTabWidget*>(padre) || qobject_cast<QScrollArea*>(padre)) {
      for (QStackedWidget* pila : padre->findChildren<QStackedWidget*>(Qt::FindDirectChildrenOnly))
        for (int i = 0; i < pila->count(); ++i) crecer(pila->widget(i), dx, dy);
      return;
    }
    const QSize p = disenoPadre(padre);
    for (QObject* o : padre->children()) {
      auto* c = qobject_cast<QWidget*>(o);
      if (!c || c->isWindow() || !diseno_.contains(c)) continue;
      const QRect g = diseno(c);
      int cx = 0, cy = 0;
      if (contieneCreciente(c)) {
        if (libre(c, true)) cx = dx;
        if (libre(c, false)) cy = dy;
      } else if (g.left() <= 1 && g.right() >= p.width() - 2) {
        cx = dx;  // a bar as wide as its container
      }
      if (c->geometry() != g.adjusted(0, 0, cx, cy)) c->setGeometry(g.adjusted(0, 0, cx, cy));
      if (!creciente(c)) crecer(c, cx, cy);
    }
  }

  QWidget* ventana_;
  QSize tamano_;
  QHash<QWidget*, QRect> diseno_;
};
}  // namespace

namespace {
// A tool tip compared without case, accents, blanks around or the closing full stop.
QString clave(const QString& ayuda) {
  QString n = ayuda.normalized(QString::NormalizationForm_D);
  n.remove(QRegularExpression(QStringLiteral("\\p{Mn}")));
  return NombreAccesible(n).toLower();
}
}  // namespace

double Contraste(const QColor& a, const QColor& b) {
  auto luz = [](const QColor& c) {
    auto canal = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * canal(c.redF()) + 0.7152 * canal(c.greenF()) + 0.0722 * canal(c.blueF());
  };
  const double x = luz(a), y = luz(b);
  return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

namespace {
// The commands of the bars, told by how their tool tips begin: the picture of each, and its key,
// the same in every window (none for the help buttons, which have no action). The keys are none
// that a box, a grid, a date picker, a combo or the menu bar uses.
struct Accion {
  const char* comienzo;
  QStyle::StandardPixmap dibujo;
  const char* tecla;  // QKeySequence's portable text
};
const Accion kAcciones[] = {
    {"mostrar primero", QStyle::SP_MediaSkipBackward, "Alt+Home"},
    {"mostrar anterior", QStyle::SP_MediaSeekBackward, "Alt+Left"},
    {"mostrar siguiente", QStyle::SP_MediaSeekForward, "Alt+Right"},
    {"mostrar ultimo", QStyle::SP_MediaSkipForward, "Alt+End"},
    {"anadir registro", QStyle::SP_FileIcon, "Ctrl+N"},
    {"nuevo", QStyle::SP_FileIcon, "Ctrl+N"},
    {"borrar", QStyle::SP_TrashIcon, "Ctrl+B"},
    {"eliminar", QStyle::SP_TrashIcon, "Ctrl+B"},
    {"modificar", QStyle::SP_FileDialogDetailedView, "Ctrl+M"},
    {"grabar", QStyle::SP_DialogSaveButton, "Ctrl+G"},
    {"cancelar", QStyle::SP_DialogCancelButton, "Esc"},
    {"imprimir cartas", QStyle::SP_FileDialogContentsView, "Ctrl+Shift+P"},
    {"imprimir", QStyle::SP_FileDialogContentsView, "Ctrl+P"},
    {"seleccionar impresion", QStyle::SP_FileDialogContentsView, "Ctrl+P"},
    // F5 shows again what is stored. "Actualizar" empties a web table and fills it again from the
    // company: a key that means refresh must never reach it, so it has none.
    {"visualizar", QStyle::SP_FileDialogListView, "F5"},
    {"actualizar", QStyle::SP_BrowserReload, ""},
    {"traspasar", QStyle::SP_ArrowRight, "Ctrl+T"},
    {"informacion general", QStyle::SP_MessageBoxQuestion, ""},
    {"informacion detallada", QStyle::SP_MessageBoxInformation, ""},
    {"ayuda general", QStyle::SP_MessageBoxQuestion, ""},
    {"ayuda especifica", QStyle::SP_MessageBoxInformation, ""},
    {"salir", QStyle::SP_DialogCloseButton, "Ctrl+S"},
};

const Accion* accion(const QString& ayuda) {
  const QString k = clave(ayuda);
  for (const Accion& a : kAcciones)
    if (k.startsWith(QLatin1String(a.comienzo))) return &a;
  return nullptr;
}
}  // namespace

QIcon DibujoAccion(const QWidget* boton, const QString& ayuda) {
  const Accion* a = accion(ayuda);
  return a ? boton->style()->standardIcon(a->dibujo, nullptr, boton) : QIcon();
}

QKeySequence TeclaAccion(const QString& ayuda) {
  const Accion* a = accion(ayuda);
  return a ? QKeySequence(QString::fromLatin1(a->tecla), QKeySequence::PortableText) : QKeySequence();
}

QString NombreAccesible(const QString& ayuda) {
  QString n = ayuda.trimmed();
  while (n.endsWith(QLatin1Char('.'))) n.chop(1);
  // Some windows' tool tips spell the exit without its accent; a screen reader says it one way.
  static const QRegularExpression menu(QStringLiteral("\\bmenu principal\\b"));
  n.replace(menu, QStringLiteral("menú principal"));
  return n.trimmed();
}

void NombrarBotonImagen(QAbstractButton* boton) {
  if (boton && boton->text().isEmpty() && boton->accessibleName().isEmpty())
    boton->setAccessibleName(NombreAccesible(boton->toolTip()));
}

void DescribirSinRepetir(QWidget* w) {
  if (!w || !w->accessibleDescription().isEmpty() || w->toolTip().isEmpty() || w->accessibleName().isEmpty()) return;
  const QString nombre = w->accessibleName();
  const QString ayuda = NombreAccesible(w->toolTip());
  if (!ayuda.startsWith(nombre, Qt::CaseInsensitive)) return;
  const QString resto = ayuda.mid(nombre.size());
  if (!resto.isEmpty() && resto.at(0).isLetterOrNumber()) return;  // another word that begins alike
  // What the tool tip adds; a description that is the name itself goes unsaid.
  w->setAccessibleDescription(resto.trimmed().isEmpty() ? nombre : resto.trimmed());
}

// The three look-up buttons of a field, in the order the windows place them: by code, by a name
// containing the typed text, by the names from the typed text on. A window whose buttons mean
// something else gives them its own tool tips.
QString ayudaBusqueda(const QString& boton) {
  static const QRegularExpression indice(QStringLiteral("^CmdBuscar\\((\\d+)\\)$"));
  const QRegularExpressionMatch m = indice.match(boton);
  if (!m.hasMatch()) return {};
  switch (m.captured(1).toInt() % 3) {
    case 0: return QStringLiteral("Buscar por código");
    case 1: return QStringLiteral("Buscar por nombre que contenga el texto escrito");
    default: return QStringLiteral("Buscar por nombre a partir del texto escrito");
  }
}

void PrepararAspecto(QWidget* ventana) {
  if (!ventana) return;
  // A disabled caption stays readable: the lightest grey that still stands out from the window's
  // background (a contrast of 4.5 at least), not the background's own grey.
  QPalette paleta = ventana->palette();
  const QColor fondo = paleta.color(QPalette::Disabled, QPalette::Window);
  QColor gris(0x30, 0x30, 0x30);
  for (int g : {0x70, 0x60, 0x50, 0x40}) {
    if (Contraste(QColor(g, g, g), fondo) >= 4.5) {
      gris = QColor(g, g, g);
      break;
    }
  }
  for (QPalette::ColorRole r : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
    paleta.setColor(QPalette::Disabled, r, gris);
  ventana->setPalette(paleta);
  for (QLabel* l : ventana->findChildren<QLabel*>()) l->setTextFormat(Qt::PlainText);
  // A caption that says nothing to a reader: "…", or one sign ("#", "*", ">" of a look-up's three).
  static const QRegularExpression puntos(QStringLiteral("^\\s*(…|\\.\\.\\.|[^\\p{L}\\p{N}\\s])\\s*$"));
  for (QAbstractButton* b : ventana->findChildren<QAbstractButton*>()) {
    if (b->toolTip().isEmpty()) b->setToolTip(ayudaBusqueda(b->objectName()));
    // The window's top bar: picture buttons, one picture per action.
    const bool barra =
        b->mapTo(ventana, QPoint(0, 0)).y() < kAltoBarra && !qobject_cast<QCheckBox*>(b) && !qobject_cast<QRadioButton*>(b);
    if (barra)
      if (const QIcon dibujo = DibujoAccion(b, b->toolTip()); !dibujo.isNull()) {
        b->setIcon(dibujo);
        b->setText({});
      }
    // The corner button of a grid selects every cell.
    if (b->text().isEmpty() && b->toolTip().isEmpty() && qobject_cast<QTableView*>(b->parentWidget()))
      b->setAccessibleName(QStringLiteral("Seleccionar todo"));
    NombrarBotonImagen(b);
    // A button captioned only "X" closes its window: a reader says that, not the letter.
    if (b->text() == QLatin1String("X") && b->accessibleName().isEmpty())
      b->setAccessibleName(b->toolTip().isEmpty() ? QStringLiteral("Cerrar") : NombreAccesible(b->toolTip()));
    // Its command's key, once the accessible name is taken from the tool tip without it.
    if (barra) PonerTeclaBoton(b, TeclaAccion(b->toolTip()));
    // "Salir al menú principal" closes its window: refused during long work, it is told as a close.
    if (const Accion* a = barra ? accion(b->toolTip()) : nullptr; a && qstrcmp(a->comienzo, "salir") == 0)
      MarcarCierre(b);
    // A look-up button shows only "…" or a sign: it is named after its search and the row it looks up.
    if (puntos.match(b->text()).hasMatch() && b->accessibleName().isEmpty() && !b->toolTip().isEmpty()) {
      const QLabel* fila = EtiquetaDeFila(b);
      b->setAccessibleName(fila ? ConRotulo(TextoEtiqueta(fila), NombreAccesible(b->toolTip()))
                                : NombreAccesible(b->toolTip()));
    }
  }
  NombrarCajas(ventana);
  for (QWidget* w : ventana->findChildren<QWidget*>()) DescribirSinRepetir(w);
  bool hayRejillas = false;
  for (QWidget* w : ventana->findChildren<QWidget*>()) {
    if (!creciente(w)) continue;
    hayRejillas = true;
    // Its columns share whatever width the grid has.
    if (auto* t = qobject_cast<QTableView*>(w)) RepartirColumnas(t);
  }
  if (hayRejillas) new Crecimiento(ventana);
}
