// The look of every registered window, in each of its modes and on each of its tabs: every caption
// fits its control, no two controls cover each other, every picture button has a name a screen
// reader can say, and labels show their text as plain text.
#include "aplicacion_prueba.h"
#include "common/db/conexion.h"
#include "common/ui/aspecto_ventana.h"
#include "common/ui/accesible/nombres_formulario.h"
#include "common/ui/fichas/ventana_ficha.h"
#include "common/ui/panel_progreso.h"
#include "maintenance/frm_mantenimiento_web.h"
#include "ventanas_demo.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QCheckBox>
#include <QTextEdit>
#include <QPlainTextEdit>
#include <QComboBox>
#include <QAbstractSpinBox>
#include <QDateEdit>
#include <QDir>
#include <QGroupBox>
#include <QHash>
#include <QSet>
#include <QSignalBlocker>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpression>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <cmath>
#include <initializer_list>
#include <utility>
#include <QToolButton>

namespace {
// What is wrong with one state of a window.
class Revision {
 public:
  explicit Revision(QWidget* ventana) : ventana_(ventana) {}
  QStringList problemas;

  // The whole window, or only a panel shown over it (its own controls among themselves).
  void revisar(const QString& estado, QWidget* raiz = nullptr) {
    estado_ = estado;
    if (!raiz) raiz = ventana_;
    for (QWidget* w : raiz->findChildren<QWidget*>()) {
      if (!w->isVisibleTo(ventana_)) continue;
      if (auto* l = qobject_cast<QLabel*>(w)) etiqueta(l);
      else if (auto* b = qobject_cast<QAbstractButton*>(w)) boton(b);
      else if (auto* g = qobject_cast<QGroupBox*>(w)) marco(g);
      else if (auto* t = qobject_cast<QTabBar*>(w)) pestanas(t);
      else if (auto* v = qobject_cast<QTableView*>(w)) cabeceras(v);
      hijos(w);
    }
    hijos(raiz);
  }

 private:
  void anotar(const QWidget* w, const QString& que) {
    const QString p = QStringLiteral("%1 %2: %3").arg(estado_, w->objectName(), que);
    if (!problemas.contains(p)) problemas << p;
  }
  static int ancho(const QWidget* w, const QString& t) { return w->fontMetrics().horizontalAdvance(t); }
  static QString sinAcelerador(QString t) { return t.remove(QRegularExpression(QStringLiteral("&(?!&)"))); }

  // A disabled caption must still be read against what lies under it.
  void legible(QWidget* w) {
    if (w->isEnabled()) return;
    const QColor texto = w->palette().color(QPalette::Disabled, w->foregroundRole());
    const QColor fondo = w->palette().color(QPalette::Disabled, QPalette::Window);
    if (Contraste(texto, fondo) < 4.5) anotar(w, QStringLiteral("texto inhabilitado que no se lee"));
  }

  void etiqueta(QLabel* l) {
    if (l->textFormat() != Qt::PlainText) anotar(l, QStringLiteral("etiqueta que interpreta su texto"));
    if (!l->text().trimmed().isEmpty()) legible(l);
    const QString t = sinAcelerador(l->text());
    if (t.trimmed().isEmpty()) return;
    const QRect r = l->contentsRect();
    if (l->wordWrap()) {
      if (l->heightForWidth(l->width()) > l->height()) anotar(l, QStringLiteral("texto cortado por abajo: ") + t);
      return;
    }
    int mayor = 0;
    for (const QString& linea : t.split(QLatin1Char('\n'))) mayor = std::max(mayor, ancho(l, linea));
    if (mayor > r.width()) anotar(l, QStringLiteral("texto cortado (%1 > %2): %3").arg(mayor).arg(r.width()).arg(t));
    if (l->fontMetrics().height() * int(t.count(QLatin1Char('\n')) + 1) > r.height() + 2)
      anotar(l, QStringLiteral("texto más alto que la etiqueta: ") + t);
  }

  void boton(QAbstractButton* b) {
    const QString t = sinAcelerador(b->text());
    const bool casilla = qobject_cast<QCheckBox*>(b) || qobject_cast<QRadioButton*>(b);
    if (t.isEmpty() && casilla) {
      QAccessibleInterface* a = QAccessible::queryAccessibleInterface(b);
      if (!a || a->text(QAccessible::Name).trimmed().isEmpty()) anotar(b, QStringLiteral("casilla sin nombre accesible"));
      return;
    }
    if (!t.isEmpty()) legible(b);
    if (t.isEmpty() && qobject_cast<QTableView*>(b->parentWidget())) {  // a grid's corner button
      QAccessibleInterface* a = QAccessible::queryAccessibleInterface(b);
      if (!a || a->text(QAccessible::Name).trimmed().isEmpty()) anotar(b, QStringLiteral("botón de rejilla sin nombre"));
      return;
    }
    if (t.isEmpty()) {
      QAccessibleInterface* a = QAccessible::queryAccessibleInterface(b);
      if (!a || a->text(QAccessible::Name).trimmed().isEmpty()) anotar(b, QStringLiteral("botón de imagen sin nombre accesible"));
      if (b->icon().isNull()) anotar(b, QStringLiteral("botón sin texto ni imagen"));
      if (b->toolTip().trimmed().isEmpty()) anotar(b, QStringLiteral("botón de imagen sin ayuda"));
      return;
    }
    int necesario = 0;
    if (casilla) necesario = b->sizeHint().width();
    else necesario = ancho(b, t) + 8 + (b->icon().isNull() ? 0 : b->iconSize().width() + 4);
    if (necesario > b->width()) anotar(b, QStringLiteral("texto cortado (%1 > %2): %3").arg(necesario).arg(b->width()).arg(t));
  }

  void marco(QGroupBox* g) {
    const QString t = sinAcelerador(g->title());
    if (!t.isEmpty() && ancho(g, t) + 16 > g->width()) anotar(g, QStringLiteral("título cortado: ") + t);
  }

  void pestanas(QTabBar* t) {
    for (int i = 0; i < t->count(); ++i) {
      const QString x = sinAcelerador(t->tabText(i));
      if (ancho(t, x) + 8 > t->tabRect(i).width()) anotar(t, QStringLiteral("pestaña cortada: ") + x);
    }
    if (t->count() > 0 && t->tabRect(t->count() - 1).right() > t->width())
      anotar(t, QStringLiteral("pestañas que no caben en su barra"));
  }

  void cabeceras(QTableView* v) {
    QHeaderView* h = v->horizontalHeader();
    if (!h->isVisible() || !v->model()) return;
    for (int i = 0; i < h->count(); ++i) {
      if (h->isSectionHidden(i)) continue;
      const QString x = v->model()->headerData(i, Qt::Horizontal).toString();
      if (ancho(h, x) + 8 > h->sectionSize(i)) anotar(v, QStringLiteral("cabecera cortada: ") + x);
    }
  }

  // A date box that lies over its picker, so that only the picker's button shows, is one control.
  static bool cajaSobreSelector(const QWidget* a, const QWidget* b) {
    auto par = [](const QWidget* caja, const QWidget* selector) {
      return qobject_cast<const QLineEdit*>(caja) && qobject_cast<const QDateEdit*>(selector) &&
             selector->geometry().contains(caja->geometry()) && selector->geometry().left() == caja->geometry().left();
    };
    return par(a, b) || par(b, a);
  }

  // Visible siblings must not cover each other.
  void hijos(QWidget* padre) {
    if (qobject_cast<QStackedWidget*>(padre) || qobject_cast<QTabWidget*>(padre)) return;
    QList<QWidget*> vistos;
    for (QObject* o : padre->children()) {
      auto* w = qobject_cast<QWidget*>(o);
      if (!w || w->isWindow() || !w->isVisibleTo(ventana_)) continue;
      if (w->objectName().startsWith(QLatin1String("qt_"))) continue;
      vistos << w;
    }
    for (int i = 0; i < vistos.size(); ++i)
      for (int j = i + 1; j < vistos.size(); ++j) {
        QWidget *a = vistos[i], *b = vistos[j];
        if (!a->geometry().intersects(b->geometry()) || cajaSobreSelector(a, b)) continue;
        anotar(a, QStringLiteral("se monta con %1").arg(b->objectName()));
      }
  }

  QWidget* ventana_;
  QString estado_;
};

// A date picker that lies under a box, so that only its button shows.
bool pickerBajoCaja(const QWidget* c) {
  if (!qobject_cast<const QDateEdit*>(c) || !c->parentWidget()) return false;
  for (const QLineEdit* x : c->parentWidget()->findChildren<QLineEdit*>(Qt::FindDirectChildrenOnly))
    if (c->geometry().contains(x->geometry()) && c->geometry().left() == x->geometry().left()) return true;
  return false;
}
}  // namespace

class PruebaAspecto : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { demo_ = std::make_unique<VentanasDemo>(); }

  void ventanas_data() {
    QTest::addColumn<QString>("ventana");
    for (const QString& v : demo_->nombres()) QTest::newRow(qPrintable(v)) << v;
  }
  // Each window as it opens, on each of its tabs, and a record window also adding and editing.
  void ventanas() {
    QFETCH(QString, ventana);
    std::unique_ptr<QWidget> w = demo_->abrir(ventana);
    Revision r(w.get());
    auto recorrer = [&](const QString& modo) {
      const QList<QTabWidget*> pestanas = w->findChildren<QTabWidget*>();
      r.revisar(modo);
      capturar(w.get(), ventana + modo);
      for (QTabWidget* t : pestanas)
        for (int i = 1; i < t->count(); ++i) {
          t->setCurrentIndex(i);
          r.revisar(QStringLiteral("%1, pestaña %2").arg(modo).arg(i));
          capturar(w.get(), QStringLiteral("%1%2-%3").arg(ventana, modo).arg(i));
        }
      for (QTabWidget* t : pestanas) t->setCurrentIndex(0);
    };
    recorrer(QString());
    // "Mantenimiento": each panel its options open, and the two no option opens.
    if (auto* m = qobject_cast<FrmMantenimientoWeb*>(w.get())) {
      for (QRadioButton* o : m->findChildren<QRadioButton*>()) {
        if (!o->objectName().startsWith(QLatin1String("Opt"))) continue;
        m->VolverOpciones();
        o->setChecked(true);
        m->Ok();
        recorrer(QStringLiteral("-") + o->objectName());
      }
      for (auto r : {FrmMantenimientoWeb::Rejilla::LOPD, FrmMantenimientoWeb::Rejilla::TipoAlquiler}) {
        m->VolverOpciones();
        m->MostrarPanelOculto(r);
        recorrer(QStringLiteral("-oculto%1").arg(int(r)));
      }
    }
    // Panels a button shows over the window.
    static const QHash<QString, QString> paneles = {{QStringLiteral("FrmActuAutoWeb"), QStringLiteral("cmdImprimir")},
                                                   {QStringLiteral("FrmCreaUsuarioPasCli"), QStringLiteral("CmdImprimirCartas")},
                                                   {QStringLiteral("FrmVisuContraMulti"), QStringLiteral("CmdImprimirCartas")}};
    if (paneles.contains(ventana)) {
      const QList<QWidget*> antes = w->findChildren<QWidget*>();
      QSet<QWidget*> ocultos;
      for (QWidget* x : antes)
        if (!x->isVisibleTo(w.get())) ocultos.insert(x);
      w->findChild<QAbstractButton*>(paneles.value(ventana))->click();
      for (QWidget* x : ocultos)
        if (x->isVisibleTo(w.get()) && x->parentWidget() && !ocultos.contains(x->parentWidget())) {
          r.revisar(QStringLiteral("-panel"), x);
          capturar(w.get(), ventana + QStringLiteral("-panel"));
        }
    }
    if (auto* f = qobject_cast<VentanaFicha*>(w.get()); f && !f->declaracion().soloLectura) {
      f->Altas();
      recorrer(QStringLiteral("-alta"));
      f->Cancelar();
      f->Editar();
      recorrer(QStringLiteral("-edicion"));
      f->Cancelar();
    }
    QVERIFY2(r.problemas.isEmpty(), qPrintable(r.problemas.join(QLatin1Char('\n'))));
  }

  // Red marks: a marked box, locked or not, shows its text dark on the pure red, in the box's own
  // font; unmarked, it has the window's colours again.
  void marcasRojas_data() {
    QTest::addColumn<QString>("ventana");
    QTest::addColumn<QString>("caja");
    QTest::newRow("Datos Titular") << "FrmWIDatosRegistradosTitular" << "TxtPobTit";
    QTest::newRow("Domiciliación Bancaria") << "FrmWIDatosRegistradosDomiciliacion" << "TxtBanco1";
    QTest::newRow("Tipos de Suministro") << "FrmWIDatosRegistradosSuministro" << "TxtTarifa1";
  }
  void marcasRojas() {
    QFETCH(QString, ventana);
    QFETCH(QString, caja);
    std::unique_ptr<QWidget> w = demo_->abrir(ventana);
    auto* f = qobject_cast<VentanaFicha*>(w.get());
    auto* c = w->findChild<QLineEdit*>(caja);
    MostrarPestanaDe(c);
    const QFont letra = c->font();
    const QColor fondo = c->palette().color(QPalette::Base);
    c->setText(QStringLiteral("MMMMMMMM"));
    for (bool edicion : {false, true}) {
      if (edicion) f->Editar();
      QCOMPARE(c->isReadOnly(), !edicion);
      c->deselect();
      f->marcar(caja, true);
      QVERIFY(f->marcado(caja));
      QCOMPARE(c->font(), letra);
      const QImage imagen = c->grab().toImage();
      int rojos = 0, oscuros = 0;
      for (int y = 0; y < imagen.height(); ++y)
        for (int x = 0; x < imagen.width(); ++x) {
          const QColor p = imagen.pixelColor(x, y);
          if (p.red() > 240 && p.green() < 20 && p.blue() < 20) ++rojos;
          if (p.lightness() < 60) ++oscuros;
        }
      QVERIFY2(rojos > imagen.width() * imagen.height() / 3, "el fondo no es rojo");
      QVERIFY2(oscuros > 20, "el texto no se lee sobre el rojo");
      f->marcar(caja, false);
      QVERIFY(!f->marcado(caja));
      QCOMPARE(c->palette().color(QPalette::Base), fondo);
    }
    f->Cancelar();
  }

  // The progress panel while work runs: its captions fit, it stays inside its window and it leaves
  // the option captions readable and the buttons free, for the longest phase caption and for the
  // phases that move it.
  void panelesProgreso_data() {
    QTest::addColumn<QString>("ventana");
    for (const QString& v : demo_->nombres())
      if (demo_->crear(v)->findChild<PanelProgreso*>()) QTest::newRow(qPrintable(v)) << v;
  }
  void panelesProgreso() {
    QFETCH(QString, ventana);
    std::unique_ptr<QWidget> w = demo_->abrir(ventana);
    for (PanelProgreso* p : w->findChildren<PanelProgreso*>()) {
      QWidget* padre = p->parentWidget();
      if (!padre->isVisible()) continue;
      for (const QString& fase : {QStringLiteral("Actualizando Facturas Información (Líneas Varios) "),
                                  QStringLiteral("Contratos Información"), QStringLiteral("Tarifas ML")}) {
        p->fase(fase, 10);
        p->avance(1, QStringLiteral("Cliente: 123456 MARÍA DE LAS MERCEDES FERNÁNDEZ-VILLAVERDE Y GONZÁLEZ DE LA RIVA"));
        QVERIFY(p->isVisible());
        QVERIFY2(padre->rect().contains(p->geometry()), qPrintable(fase));
        QLabel* titulo = p->etiquetaFase();
        QVERIFY2(titulo->fontMetrics().horizontalAdvance(fase) <= titulo->contentsRect().width(), qPrintable(fase));
        QLabel* linea = p->etiquetaLinea();
        QVERIFY(linea->fontMetrics().horizontalAdvance(linea->text()) <= linea->contentsRect().width());
        // Neither an option's caption nor any button ("Ok", "X", the bar's) lies under it.
        for (QAbstractButton* b : padre->findChildren<QAbstractButton*>()) {
          if (!b->isVisible() || p->isAncestorOf(b)) continue;
          const bool opcion = qobject_cast<QRadioButton*>(b) || qobject_cast<QCheckBox*>(b);
          const QRect sitio(b->mapTo(padre, QPoint(0, 0)),
                            QSize(opcion ? std::min(b->width(), b->sizeHint().width()) : b->width(), b->height()));
          QVERIFY2(!p->geometry().intersects(sitio), qPrintable(fase + QLatin1String(": ") + b->objectName()));
        }
        capturar(w.get(), ventana + QStringLiteral("-progreso"));
      }
      p->terminar();
    }
  }

  // Numbers show the Spanish way (full stops between thousands, a decimal comma) whatever the
  // machine's locale, on display and in edit mode.
  void numerosEspanoles_data() { ventanas_data(); }
  void numerosEspanoles() {
    QFETCH(QString, ventana);
    const QLocale antes;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    std::unique_ptr<QWidget> w = demo_->abrir(ventana);
    static const QRegularExpression numero(QStringLiteral("^-?[0-9][0-9.,]*$"));
    static const QRegularExpression espanol(QStringLiteral("^-?[0-9]{1,3}(\\.[0-9]{3})*(,[0-9]+)?$|^-?[0-9]+(,[0-9]+)?$"));
    QStringList malos;
    auto mirar = [&](const QString& modo) {
      for (QLineEdit* l : w->findChildren<QLineEdit*>()) {
        const QString t = l->text().trimmed();
        // Dates, hours and codes have no separators of these kinds.
        if (!numero.match(t).hasMatch() || (!t.contains(QLatin1Char(',')) && !t.contains(QLatin1Char('.')))) continue;
        if (!espanol.match(t).hasMatch()) malos << QStringLiteral("%1 %2: %3").arg(modo, l->objectName(), t);
      }
    };
    mirar(QStringLiteral("consulta"));
    if (auto* f = qobject_cast<VentanaFicha*>(w.get()); f && !f->declaracion().soloLectura && f->controlador().cuenta() > 0) {
      f->Editar();
      mirar(QStringLiteral("edición"));
      f->Cancelar();
    }
    QLocale::setDefault(antes);
    QVERIFY2(malos.isEmpty(), qPrintable(malos.join(QLatin1Char('\n'))));
  }

  // A window shown larger than its design: its grids and lists grow with it, keeping their margins
  // to the window's right and bottom edges; at the design size everything stands where the form
  // puts it.
  void rejillasCrecen_data() {
    QTest::addColumn<QString>("ventana");
    for (const QString& v : demo_->nombres()) {
      std::unique_ptr<QWidget> w = demo_->crear(v);
      for (QAbstractItemView* r : w->findChildren<QAbstractItemView*>())
        if (rejillaPropia(r, w.get())) {
          QTest::newRow(qPrintable(v)) << v;
          break;
        }
    }
  }
  void rejillasCrecen() {
    QFETCH(QString, ventana);
    std::unique_ptr<QWidget> w = demo_->abrir(ventana);
    if (auto* m = qobject_cast<FrmMantenimientoWeb*>(w.get())) {  // a panel with a grid
      m->findChild<QRadioButton*>(QStringLiteral("OptTarifas"))->setChecked(true);
      m->Ok();
    }
    const QSize diseno = w->size();
    struct Margen {
      QAbstractItemView* vista;
      QRect sitio;
      int derecha, abajo;
    };
    QList<Margen> margenes;
    for (QAbstractItemView* r : w->findChildren<QAbstractItemView*>()) {
      if (!r->isVisible() || !rejillaPropia(r, w.get())) continue;
      const QRect g(r->mapTo(w.get(), QPoint(0, 0)), r->size());
      margenes.push_back({r, g, diseno.width() - g.right(), diseno.height() - g.bottom()});
    }
    QVERIFY(!margenes.isEmpty());
    w->resize(diseno + QSize(200, 150));
    QCoreApplication::processEvents();
    for (const Margen& m : margenes) {
      const QRect g(m.vista->mapTo(w.get(), QPoint(0, 0)), m.vista->size());
      QCOMPARE(g.topLeft(), m.sitio.topLeft());
      QCOMPARE(w->width() - g.right(), m.derecha);
      QCOMPARE(w->height() - g.bottom(), m.abajo);
    }
    w->resize(diseno);
    QCoreApplication::processEvents();
    for (const Margen& m : margenes) QCOMPARE(QRect(m.vista->mapTo(w.get(), QPoint(0, 0)), m.vista->size()), m.sitio);
  }

  // What a screen reader says in every window: a box with a label of its own is labelled by it and
  // named after it, one that follows another on a captioned row after that caption and its place or
  // what it holds, a box of a grid of boxes after its column and its row (never after the frame
  // around it), no box is named after its own value (a list box is said the
  // same whichever item it shows), no two such boxes of a window share a name, no button is named
  // "…", and the exit is said "Salir al menú principal" in every window.
  void nombresAccesibles_data() { ventanas_data(); }
  void nombresAccesibles() {
    QFETCH(QString, ventana);
    std::unique_ptr<QWidget> w = demo_->crear(ventana);
    const auto nombre = [](QWidget* x) {
      QAccessibleInterface* a = QAccessible::queryAccessibleInterface(x);
      return a ? a->text(QAccessible::Name).trimmed() : QString();
    };
    QStringList problemas;
    QHash<QString, QString> usados;  // name -> the box that has it
    for (QWidget* c : w->findChildren<QWidget*>()) {
      const bool linea = qobject_cast<QLineEdit*>(c) && !qobject_cast<QComboBox*>(c->parentWidget()) &&
                         !qobject_cast<QAbstractSpinBox*>(c->parentWidget());
      const bool caja = linea || qobject_cast<QComboBox*>(c) || qobject_cast<QAbstractSpinBox*>(c) ||
                        qobject_cast<QPlainTextEdit*>(c) || qobject_cast<QTextEdit*>(c);
      if (!caja || c->focusPolicy() == Qt::NoFocus) continue;
      const QString n = nombre(c);
      const QString valor = QAccessible::queryAccessibleInterface(c)->text(QAccessible::Value).trimmed();
      if (!valor.isEmpty() && n == valor) problemas << QStringLiteral("%1 se llama como su valor «%2»").arg(c->objectName(), n);
      if (auto* lista = qobject_cast<QComboBox*>(c)) {
        const QSignalBlocker quieta(lista);
        const int antes = lista->currentIndex();
        for (int i = 0; i < lista->count(); ++i) {
          lista->setCurrentIndex(i);
          if (nombre(c) != n)
            problemas << QStringLiteral("%1 se llama «%2» con «%3» y «%4» con «%5»")
                             .arg(c->objectName(), n, lista->itemText(antes), nombre(c), lista->itemText(i));
        }
        lista->setCurrentIndex(antes);
      }
      // A box the window hides is not said; a date picker under its box goes by that box.
      if (c->isHidden() || pickerBajoCaja(c)) continue;
      QLabel* etiqueta = EtiquetaPropia(c);
      QLabel* fila = etiqueta ? nullptr : EtiquetaDeFila(c);
      // A box with no caption of its own named by its form says what it holds.
      if ((!etiqueta && !fila) || (!etiqueta && c->property(kNombreDeFormulario).toBool())) continue;
      if (etiqueta) {
        const auto rotulos = QAccessible::queryAccessibleInterface(c)->relations(QAccessible::Label);
        if (rotulos.isEmpty() || rotulos.first().first->object() != etiqueta)
          problemas << QStringLiteral("%1 no tiene por rótulo «%2»").arg(c->objectName(), TextoEtiqueta(etiqueta));
      }
      // The caption, with a grid's other heading, the part's place or what the box holds.
      const QString texto = TextoEtiqueta(etiqueta ? etiqueta : fila);
      const QRegularExpression forma(QStringLiteral("^(.+ )?%1(:? .+)?$")
                                         .arg(QRegularExpression::escape(texto)));
      if (!forma.match(n).hasMatch())
        problemas << QStringLiteral("%1 se llama «%2», no «%3»").arg(c->objectName(), n, texto);
      if (usados.contains(n)) problemas << QStringLiteral("%1 y %2 se llaman «%3»").arg(usados.value(n), c->objectName(), n);
      usados.insert(n, c->objectName());
    }
    for (QAbstractButton* b : w->findChildren<QAbstractButton*>()) {
      const QString n = nombre(b);
      if (n == QStringLiteral("…") || n == QStringLiteral("..."))
        problemas << QStringLiteral("%1 se llama «%2»").arg(b->objectName(), n);
      if (n.contains(QStringLiteral("menu principal"), Qt::CaseInsensitive))
        problemas << QStringLiteral("%1 se llama «%2»").arg(b->objectName(), n);
    }
    QVERIFY2(problemas.isEmpty(), qPrintable(problemas.join(QLatin1Char('\n'))));
  }

  // The controls a screen reader once named by their value, their frame or their place on a row, or
  // not at all: the boxes of "Tipos de Suministro", the readings' grid of boxes (by kind and period),
  // the boxes beside a captioned box, a request's customer boxes, the grids and a blank tab; or by a
  // caption said twice (a look-up button), or alike in two places (an option two groups repeat).
  void nombresDeSuministro_data() {
    QTest::addColumn<QString>("ventana");
    QTest::addColumn<QString>("caja");
    QTest::addColumn<QString>("nombre");
    for (const char* v : {"FrmWIDatosRegistradosSuministro", "FrmDatosRegistradosSuministroWeb"}) {
      QTest::addRow("%s Discriminador", v) << v << "Combo1" << "Discriminador (Información Contratada)";
      QTest::addRow("%s Maxímetro", v) << v << "Combosino(2)" << "Maxímetro (Información Contratada)";
      QTest::addRow("%s Discriminador pedido", v) << v << "Combo11" << "Discriminador (Cambios Solicitud)";
      QTest::addRow("%s Reactiva pedida", v) << v << "Combosino(1)" << "Reactiva (Cambios Solicitud)";
      QTest::addRow("%s Dirección", v) << v << "TxtCalleSum" << "Dirección";
      QTest::addRow("%s junto a Dirección", v) << v << "TxtExtension1Sum" << "Dirección: extensión";
    }
    QTest::newRow("lecturas Activa P1") << "FrmWiDatosLecturas" << "txtP1A" << "Activa P1";
    QTest::newRow("lecturas Reactiva P1") << "FrmWiDatosLecturas" << "txtP1R" << "Reactiva P1";
    QTest::newRow("lecturas Maxímetro P1") << "FrmWiDatosLecturas" << "txtP1M" << "Maximetro P1";
    QTest::newRow("lecturas Reactiva P2") << "FrmWiDatosLecturas" << "txtP2R" << "Reactiva P2";
    QTest::newRow("lecturas Maxímetro P6") << "FrmWiDatosLecturas" << "txtP6M" << "Maximetro P6";
    QTest::newRow("lecturas junto a Dirección") << "FrmWiDatosLecturas" << "TxtExtension1Sum" << "Dirección: extensión";
    QTest::newRow("visor de lecturas Activa P1") << "FrmDatosLecturasWeb" << "txtP1A" << "Activa P1 - Punta";
    QTest::newRow("visor de lecturas Maxímetro P3") << "FrmDatosLecturasWeb" << "txtP3M" << "Maxímetro P3 - Valle";
    QTest::newRow("visor de lecturas pestaña en blanco") << "FrmDatosLecturasWeb" << "qt_tabwidget_tabbar" << "Lecturas";
    QTest::newRow("facturas Cliente") << "FrmWISolFactu" << "TxtCodCli" << "Cliente";
    QTest::newRow("facturas nombre") << "FrmWISolFactu" << "TxtNomCli" << "Cliente: nombre";
    QTest::newRow("facturas dirección") << "FrmWISolFactu" << "TxtDirCli" << "Cliente: dirección";
    QTest::newRow("visor de facturas nombre") << "FrmSolFactuWeb" << "TxtNomCli" << "Cliente: nombre";
    QTest::newRow("visor de incidencias nombre") << "FrmIncidenciasWeb" << "TxtNomCli" << "Cliente: nombre";
    QTest::newRow("visor de noticias enlace") << "FrmNoticiasWeb" << "TxtEnlace" << "Web: enlace";
    QTest::newRow("facturas población") << "FrmWISolFactu" << "TxtPobCli" << "Cliente: población";
    QTest::newRow("domiciliación Banco") << "FrmWIDatosRegistradosDomiciliacion" << "TxtCodBanco" << "Banco (Codificación)";
    QTest::newRow("domiciliación nombre del banco") << "FrmWIDatosRegistradosDomiciliacion" << "TxtNomBanco"
                                                    << "Banco: nombre";
    QTest::newRow("domiciliación búsqueda del banco")
        << "FrmWIDatosRegistradosDomiciliacion" << "CmdBuscar(3)" << "Banco: Buscar por código";
    QTest::newRow("titular búsqueda de calle") << "FrmWIDatosRegistradosTitular" << "BtnBuscar(0)"
                                               << "Calle: Buscar Coincidencias (Datos del Titular)";
    // A look-up button named after its row once, though the caption repeats in the letters panel.
    QTest::newRow("búsqueda del cliente inicial") << "FrmCreaUsuarioPasCli" << "CmdBuscar(0)"
                                                  << "Cliente Inicio: Buscar por código";
    QTest::newRow("búsqueda en cartas del cliente final")
        << "FrmCreaUsuarioPasCli" << "CmdBuscar(11)"
        << "Cliente Final: Buscar por nombre a partir del texto escrito (Cartas)";
    // Groups of options by their caption (a box's heading inside it, or the name its form gives a
    // box captioned nowhere); an option two groups repeat by its own caption, for its group's name,
    // said as a reader enters the group, tells it apart.
    QTest::newRow("exportación grupo de fases") << "FrmExportarWeb" << "FrameFamilias" << "Información a actualizar";
    QTest::newRow("exportación filtro de facturas") << "FrmExportarWeb" << "FrameFiltro" << "Filtro de facturas";
    QTest::newRow("exportación todas las fases") << "FrmExportarWeb" << "OptTodas" << "Todas";
    QTest::newRow("exportación todas las facturas") << "FrmExportarWeb" << "OptTodasFactu" << "Todas";
    QTest::newRow("importación contraseñas") << "FrmImportarWeb" << "PanelContra" << "Origen de las contraseñas";
    QTest::newRow("mantenimiento opciones de la página") << "FrmMantenimientoWeb" << "Shape1(0)" << "Página Web";
    QTest::newRow("mantenimiento opción de correo") << "FrmMantenimientoWeb" << "Shape1(1)" << "Envío E-Mail";
    QTest::newRow("cartas nombre del cliente final")
        << "FrmCreaUsuarioPasCli" << "TxtNomCli2" << "Cliente Final: nombre";
    QTest::newRow("cartas fecha") << "FrmCreaUsuarioPasCli" << "TxtFecha" << "Desde Fecha Alta";
    QTest::newRow("rejilla de comunicaciones") << "FrmComunicaciones" << "TdbgridDatos" << "Comunicaciones a Clientes";
    // "Mantenimiento": each grid by its panel's heading, not by the note or the column headings over it.
    for (const auto& [rejilla, titulo] : std::initializer_list<std::pair<const char*, const char*>>{
             {"TDBGNoticias", "Noticias Web"},
             {"TDBGridRD", "Texto Real Decreto"},
             {"TDBGridCiudades", "Ciudades Suministro"},
             {"TDBGridTarifasTextosWeb", "Tarifas Textos Web"},
             {"TdbgridTarifas", "Tarifas Precios"},
             {"TdbgridPotencias", "Potencias Normalizadas"},
             {"TdbgridDirec", "Direcciones E-mail"},
             {"TDBGridTipoTension", "Tipo Tensión"},
             {"TdbgridEntidades", "Entidades Bancarias"},
             {"TdbgridLOPD", "Texto LOPD"},
             {"TDBGridTipoAlquiler", "Tipo Alquiler"}})
      QTest::addRow("mantenimiento %s", titulo) << "FrmMantenimientoWeb" << rejilla << QString::fromUtf8(titulo);
  }
  void nombresDeSuministro() {
    QFETCH(QString, ventana);
    QFETCH(QString, caja);
    QFETCH(QString, nombre);
    std::unique_ptr<QWidget> w = demo_->abrir(ventana);
    auto* c = w->findChild<QWidget*>(caja);
    QVERIFY2(c, qPrintable(caja));
    QCOMPARE(QAccessible::queryAccessibleInterface(c)->text(QAccessible::Name), nombre);
    // A list box keeps its name whatever it shows: the values of the report, and each of its items.
    if (auto* lista = qobject_cast<QComboBox*>(c)) {
      const QSignalBlocker quieta(lista);
      QStringList valores{QStringLiteral("S"), QStringLiteral("Si"), QStringLiteral("No")};
      for (int i = 0; i < lista->count(); ++i) valores << lista->itemText(i);
      for (const QString& v : valores) {
        if (lista->isEditable()) lista->setEditText(v);
        else if (lista->findText(v) >= 0) lista->setCurrentIndex(lista->findText(v));
        else continue;
        QCOMPARE(QAccessible::queryAccessibleInterface(c)->text(QAccessible::Name), nombre);
        QCOMPARE(QAccessible::queryAccessibleInterface(c)->text(QAccessible::Value), v);
      }
    }
  }

  // List grids on a 1600-pixel screen, over customers with the longest values of the demo's kind:
  // the text columns show their values whole, no column is narrower than the width it keeps when the
  // grid has no room to share, and the columns fill the grid.
  void rejillasRepartenAncho_data() {
    QTest::addColumn<QString>("ventana");
    QTest::addColumn<QString>("llenar");  // the button that fills the list, or the date box; empty: it opens full
    QTest::addColumn<QStringList>("textos");
    QTest::newRow("Comunicaciones a Clientes")
        << "FrmComunicaciones" << "" << QStringList{"Nombre", "Dirección", "Población", "E-Mail"};
    QTest::newRow("Visualización de Usuarios y Contraseñas")
        << "FrmCreaUsuarioPasCli" << "CmdVisu" << QStringList{"Nombre", "Dirección", "Población", "E-mail"};
    QTest::newRow("Anulación de Datos en Clientes dados de Baja")
        << "FrmAnulaUsuariosBaja" << "TxtFecha" << QStringList{"Nombre", "Dirección", "Población"};
    QTest::newRow("Visualizar Contraseñas Multipuntos") << "FrmVisuContraMulti" << "" << QStringList{"Nombre"};
  }
  void rejillasRepartenAncho() {
    QFETCH(QString, ventana);
    QFETCH(QString, llenar);
    QFETCH(QStringList, textos);
    if (!largos_) {
      largos_ = std::make_unique<VentanasDemo>();
      Conexion& c = largos_->ctx().empresa();
      const auto q = [&](const char* n) { return c.citar(QString::fromUtf8(n)); };
      c.ejecutar(QStringLiteral("UPDATE %1 SET %2 = ?, %3 = ?, %4 = ?, %5 = ?")
                     .arg(q("Abonados"), q("NombreAbonado"), q("E-mail"), q("NumDomicilio"), q("Extnumerodomici1")),
                 {QStringLiteral("INMACULADA HERNÁNDEZ GUTIÉRREZ"), QStringLiteral("inmaculada.hernandez.gutierrez@correo.es"),
                  120, QStringLiteral("Ático")});
      c.ejecutar(QStringLiteral("UPDATE %1 SET %2 = ?").arg(q("Domicilios"), q("NombreCalle")),
                 {QStringLiteral("Avenida de la Constitución")});
      c.ejecutar(QStringLiteral("UPDATE %1 SET %2 = ?").arg(q("Ciudades"), q("texto-ciudad")),
                 {QStringLiteral("Los Palacios y Villafranca")});
    }
    largos_->dialogos().limpiar();
    std::unique_ptr<QWidget> w = largos_->abrir(ventana);
    if (auto* b = w->findChild<QAbstractButton*>(llenar)) b->click();
    if (auto* fecha = w->findChild<QLineEdit*>(llenar)) {
      fecha->setText(QStringLiteral("01/01/2000"));
      QTest::keyClick(fecha, Qt::Key_Return);
    }
    QTableView* t = nullptr;
    for (QTableView* x : w->findChildren<QTableView*>())
      if (x->isVisible() && rejillaPropia(x, w.get())) t = x;
    QVERIFY(t && t->model() && t->model()->rowCount() > 0);
    QHeaderView* h = t->horizontalHeader();
    // The least widths: what the columns keep in a grid with no room to spare.
    const QSize diseno = t->size();
    t->resize(40, diseno.height());
    QCoreApplication::processEvents();
    QHash<int, int> minimos;
    for (int i = 0; i < h->count(); ++i) minimos.insert(i, h->sectionSize(i));
    w->resize(1600, 900);
    QCoreApplication::processEvents();
    QVERIFY(t->width() > diseno.width());
    const int margen = 2 * (t->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, t) + 1) + (t->showGrid() ? 1 : 0);
    int suma = 0;
    QStringList problemas;
    for (int i = 0; i < h->count(); ++i) {
      if (h->isSectionHidden(i)) continue;
      suma += h->sectionSize(i);
      const QString titulo = t->model()->headerData(i, Qt::Horizontal).toString();
      if (h->sectionSize(i) < minimos.value(i))
        problemas << QStringLiteral("%1: %2 < %3").arg(titulo).arg(h->sectionSize(i)).arg(minimos.value(i));
      if (!textos.contains(titulo)) continue;
      QString largo;
      for (int f = 0; f < t->model()->rowCount(); ++f) {
        const QString v = t->model()->index(f, i).data().toString();
        if (t->fontMetrics().horizontalAdvance(v) > t->fontMetrics().horizontalAdvance(largo)) largo = v;
      }
      if (t->fontMetrics().horizontalAdvance(largo) + margen > h->sectionSize(i))
        problemas << QStringLiteral("%1 cortada (%2 > %3): %4")
                         .arg(titulo)
                         .arg(t->fontMetrics().horizontalAdvance(largo) + margen)
                         .arg(h->sectionSize(i))
                         .arg(largo);
    }
    for (const QString& titulo : textos) {
      bool esta = false;
      for (int i = 0; i < h->count(); ++i) esta |= t->model()->headerData(i, Qt::Horizontal).toString() == titulo;
      if (!esta) problemas << QStringLiteral("sin columna ") + titulo;
    }
    QCOMPARE(suma, t->viewport()->width());
    capturar(w.get(), ventana + QStringLiteral("-1600"));
    QVERIFY2(problemas.isEmpty(), qPrintable(problemas.join(QLatin1Char('\n'))));
    QVERIFY2(largos_->dialogos().mensajes().isEmpty(), qPrintable(largos_->dialogos().mensajes().join(QLatin1Char('\n'))));
  }

 private:
  // A grid or list of the form: not a header, not the look-up pop-up, not a combo's or calendar's list.
  static bool rejillaPropia(QAbstractItemView* r, QWidget* ventana) {
    return !qobject_cast<QHeaderView*>(r) && r->objectName() != QLatin1String("TdbgridBuscar") && r->window() == ventana;
  }

  // With CONSOLAWEB_CAPTURAS naming a folder, each state is left there as a picture to look at.
  static void capturar(QWidget* w, const QString& nombre) {
    const QString carpeta = qEnvironmentVariable("CONSOLAWEB_CAPTURAS");
    if (!carpeta.isEmpty()) w->grab().save(QDir(carpeta).filePath(nombre + QStringLiteral(".png")));
  }

  std::unique_ptr<VentanasDemo> demo_;
  std::unique_ptr<VentanasDemo> largos_;  // customers with long names, addresses and e-mails
};

PRUEBA_MAIN(PruebaAspecto)
#include "prueba_aspecto.moc"
