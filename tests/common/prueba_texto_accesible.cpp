// What a screen reader is answered when it asks for a piece of a box's text, asked in the process:
// for every kind of box the program gives an interface of its text (one-line, password, several
// lines, list boxes, the line of an editable one, a number box, a date box's picker and its
// calendar's year, a grid's cell editors), every question (at, before, after; a character, a word,
// a sentence, a line, a paragraph, the whole) at every place (-2 the cursor, -1 the end, the start,
// inside, the end, past it, before the start) is answered, each in bounded time (a question that
// never returns fails the test), with a piece of what the reader may know of the text, where it says
// it is; a box that hides what is typed answers with its '*' only.
#include "aplicacion_prueba.h"
#include "common/ui/accesible/interfaz_accesible.h"
#include "common/ui/accesible/lista_accesible.h"
#include "vigia.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTableView>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>
#include <QtTest>
#include <functional>
#include <memory>

namespace {
const QString kFrase = QStringLiteral("Hola mundo. Otra frase");
const QString kLineas = QStringLiteral("Hola mundo. Otra frase\nsegunda línea");
const QString kClave = QStringLiteral("Clave 7. Secreta");

enum class Contenido { Texto, Clave, ClaveSinEco, Vacio };

// A window holding one box of a kind, filled with a content, its cursor at the end (where a reader
// asks after typing). `interfaz` is what a reader asks; `clara` the text the box holds.
struct Caja {
  QWidget ventana;
  QAccessibleInterface* interfaz = nullptr;
  QString clara;
};

using Montar = std::function<void(Caja&, Contenido)>;

QLineEdit* lineaDe(QWidget* w) { return w->findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly); }

void llenarLinea(QLineEdit* l, Contenido c, const QString& texto = kFrase) {
  l->setText(c == Contenido::Vacio ? QString() : texto);
  l->end(false);
}

const QList<std::pair<const char*, QAccessible::TextBoundaryType>> kLimites = {
    {"carácter", QAccessible::CharBoundary},   {"palabra", QAccessible::WordBoundary},
    {"frase", QAccessible::SentenceBoundary},  {"línea", QAccessible::LineBoundary},
    {"párrafo", QAccessible::ParagraphBoundary}, {"todo", QAccessible::NoBoundary},
};
enum class Lado { Antes, En, Despues };
const char* nombreLado(Lado l) { return l == Lado::Antes ? "antes de" : l == Lado::En ? "en" : "después de"; }

struct Respuesta {
  QString texto;
  int inicio = -9, fin = -9;
};

Respuesta preguntar(QAccessibleTextInterface* t, Lado lado, int posicion, QAccessible::TextBoundaryType tipo) {
  Respuesta r;
  switch (lado) {
    case Lado::Antes: r.texto = t->textBeforeOffset(posicion, tipo, &r.inicio, &r.fin); break;
    case Lado::En: r.texto = t->textAtOffset(posicion, tipo, &r.inicio, &r.fin); break;
    case Lado::Despues: r.texto = t->textAfterOffset(posicion, tipo, &r.inicio, &r.fin); break;
  }
  return r;
}
}  // namespace

Q_DECLARE_METATYPE(Montar)
Q_DECLARE_METATYPE(Contenido)

class PruebaTextoAccesible : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    InstalarInterfacesAccesibles();
    InstalarListasAccesibles();
  }

  void preguntas_data() {
    QTest::addColumn<Montar>("montar");
    QTest::addColumn<Contenido>("contenido");
    // Whether the box holds kFrase (or kLineas) as it is, for the answers known beforehand.
    QTest::addColumn<bool>("frase");
    const Montar linea = [](Caja& c, Contenido x) {
      auto* l = new QLineEdit(&c.ventana);
      if (x == Contenido::Clave) l->setEchoMode(QLineEdit::Password);
      if (x == Contenido::ClaveSinEco) l->setEchoMode(QLineEdit::NoEcho);
      llenarLinea(l, x, x == Contenido::Texto ? kFrase : kClave);
      c.interfaz = QAccessible::queryAccessibleInterface(l);
      c.clara = l->text();
    };
    const auto lista = [](bool editable, bool suLinea) {
      return Montar([editable, suLinea](Caja& c, Contenido x) {
        auto* l = new QComboBox(&c.ventana);
        l->setEditable(editable);
        AsegurarListaAccesible(l);
        l->addItems({x == Contenido::Vacio ? QString() : kFrase, QStringLiteral("Otra")});
        l->setCurrentIndex(0);
        if (editable) llenarLinea(l->lineEdit(), x);
        c.interfaz = QAccessible::queryAccessibleInterface(suLinea ? static_cast<QWidget*>(l->lineEdit()) : l);
        c.clara = l->currentText();
      });
    };
    const Montar plano = [](Caja& c, Contenido x) {
      auto* t = new QPlainTextEdit(&c.ventana);
      t->resize(380, 200);
      t->setPlainText(x == Contenido::Vacio ? QString() : kLineas);
      t->moveCursor(QTextCursor::End);
      c.interfaz = QAccessible::queryAccessibleInterface(t);
      c.clara = t->toPlainText();
    };
    const Montar enriquecido = [](Caja& c, Contenido x) {
      auto* t = new QTextEdit(&c.ventana);
      t->resize(380, 200);
      t->setPlainText(x == Contenido::Vacio ? QString() : kLineas);
      t->moveCursor(QTextCursor::End);
      c.interfaz = QAccessible::queryAccessibleInterface(t);
      c.clara = t->toPlainText();
    };
    // A spin box's text is its own: a number, a date, a year (never empty: it writes its value back).
    const auto numero = [](std::function<QAbstractSpinBox*(QWidget*)> crear) {
      return Montar([crear](Caja& c, Contenido) {
        QAbstractSpinBox* n = crear(&c.ventana);
        lineaDe(n)->end(false);
        c.interfaz = QAccessible::queryAccessibleInterface(n);
        c.clara = lineaDe(n)->text();
      });
    };
    const Montar decimal = numero([](QWidget* v) {
      auto* n = new QDoubleSpinBox(v);
      n->setRange(0, 1e6);
      n->setValue(1234.5);
      return n;
    });
    const Montar fecha = numero([](QWidget* v) {
      auto* f = new QDateEdit(QDate(2026, 12, 16), v);
      f->setCalendarPopup(true);
      return f;
    });
    const Montar anio = numero([](QWidget* v) {
      auto* f = new QDateEdit(QDate(2026, 12, 16), v);
      f->setCalendarPopup(true);
      return f->calendarWidget()->findChild<QSpinBox*>(QStringLiteral("qt_calendar_yearedit"));
    });
    // A grid's cell open for typing: a text cell's editor, a number cell's.
    const auto celda = [](bool numerica) {
      return Montar([numerica](Caja& c, Contenido x) {
        auto* t = new QTableView(&c.ventana);
        auto* m = new QStandardItemModel(1, 1, t);
        auto* item = new QStandardItem;
        if (numerica) item->setData(1234.5, Qt::EditRole);
        else item->setData(x == Contenido::Vacio ? QString() : kFrase, Qt::EditRole);
        m->setItem(0, 0, item);
        t->setModel(m);
        t->openPersistentEditor(m->index(0, 0));
        QWidget* editor = t->indexWidget(m->index(0, 0));
        QLineEdit* l = qobject_cast<QLineEdit*>(editor);
        if (!l && editor) l = lineaDe(editor);
        if (l) l->end(false);
        c.interfaz = QAccessible::queryAccessibleInterface(editor);
        c.clara = l ? l->text() : QString();
      });
    };
    const struct {
      const char* nombre;
      Montar montar;
      bool frase;   // holds kFrase or kLineas
      bool oculta;  // can hide what is typed
      bool vacia;   // can be empty
    } cajas[] = {
        {"una línea", linea, true, true, true},
        {"lista editable", lista(true, false), true, false, true},
        {"línea de la lista editable", lista(true, true), true, false, true},
        {"lista de elegir", lista(false, false), true, false, true},
        {"varias líneas", plano, true, false, true},
        {"texto con formato", enriquecido, true, false, true},
        {"número", decimal, false, false, false},
        {"selector de fecha", fecha, false, false, false},
        {"año del calendario", anio, false, false, false},
        {"editor de celda", celda(false), true, false, true},
        {"editor numérico de celda", celda(true), false, false, false},
    };
    for (const auto& c : cajas) {
      QTest::addRow("%s, con texto", c.nombre) << c.montar << Contenido::Texto << c.frase;
      if (c.vacia) QTest::addRow("%s, vacía", c.nombre) << c.montar << Contenido::Vacio << false;
      if (!c.oculta) continue;
      QTest::addRow("%s, clave", c.nombre) << c.montar << Contenido::Clave << false;
      QTest::addRow("%s, clave sin eco", c.nombre) << c.montar << Contenido::ClaveSinEco << false;
    }
  }

  void preguntas() {
    QFETCH(Montar, montar);
    QFETCH(Contenido, contenido);
    QFETCH(bool, frase);
    Caja caja;
    montar(caja, contenido);
    caja.ventana.resize(400, 300);
    caja.ventana.show();
    QVERIFY(QTest::qWaitForWindowExposed(&caja.ventana));
    QVERIFY(caja.interfaz);
    QAccessibleTextInterface* t = caja.interfaz->textInterface();
    QVERIFY2(t, "no ofrece su texto");
    const int n = t->characterCount();
    const QString dicho = t->text(0, n);
    QCOMPARE(dicho.size(), n);
    const bool oculta = contenido == Contenido::Clave || contenido == Contenido::ClaveSinEco;
    if (oculta) {
      QCOMPARE(dicho, contenido == Contenido::Clave ? QString(kClave.size(), QLatin1Char('*')) : QString());
    } else {
      QCOMPARE(dicho, caja.clara);
      QCOMPARE(n == 0, contenido == Contenido::Vacio);
    }
    const int cursor = t->cursorPosition();
    QStringList problemas;
    for (const auto& [nombreLimite, tipo] : kLimites)
      for (const int posicion : {-3, -2, -1, 0, 1, n / 2, n - 1, n, n + 1, n + 100})
        for (const Lado lado : {Lado::Antes, Lado::En, Lado::Despues}) {
          const QString pregunta = QStringLiteral("%1 %2 %3 (%4 caracteres)")
                                       .arg(QLatin1String(nombreLimite), QLatin1String(nombreLado(lado)))
                                       .arg(posicion)
                                       .arg(n);
          Respuesta r;
          {
            const prueba::Vigia vigia(10, QString::fromUtf8(QTest::currentDataTag()) + QStringLiteral(": ") + pregunta);
            r = preguntar(t, lado, posicion, tipo);
          }
          const auto problema = [&](const QString& que) {
            problemas << QStringLiteral("%1: «%2» [%3, %4] %5").arg(pregunta, r.texto).arg(r.inicio).arg(r.fin).arg(que);
          };
          if (r.inicio < 0 || r.inicio > r.fin || r.fin > n) {
            problema(QStringLiteral("fuera del texto"));
            continue;
          }
          if (r.texto != dicho.mid(r.inicio, r.fin - r.inicio)) problema(QStringLiteral("no es el texto de ese tramo"));
          // Where it was asked, after -2 (the cursor) and -1 (the end), within the text.
          const int p = std::clamp(posicion == -2 ? cursor : posicion == -1 ? n : posicion, 0, n);
          if (lado == Lado::En && p < n && (r.texto.isEmpty() || r.inicio > p || r.fin <= p))
            problema(QStringLiteral("no es el trozo donde se pregunta (%1)").arg(p));
          if (lado == Lado::Antes && !r.texto.isEmpty() && r.fin > p) problema(QStringLiteral("no está antes de %1").arg(p));
          if (lado == Lado::Despues && !r.texto.isEmpty() && r.inicio <= p)
            problema(QStringLiteral("no está después de %1").arg(p));
          if (posicion == -2) {
            int i = -9, f = -9;
            const Respuesta enCursor = preguntar(t, lado, cursor, tipo);
            i = enCursor.inicio, f = enCursor.fin;
            if (enCursor.texto != r.texto || i != r.inicio || f != r.fin)
              problema(QStringLiteral("no es lo que se responde en el cursor (%1)").arg(cursor));
          }
        }
    QVERIFY2(problemas.isEmpty(), qPrintable(problemas.join(QLatin1Char('\n'))));
    if (!frase) return;

    // What is known beforehand of the sentence (the cursor at its end, where the hang was): the
    // same for every box that holds it but its lines.
    const bool variasLineas = dicho == kLineas;
    const int fin = int(dicho.size());
    const QString ultimaLinea = variasLineas ? QStringLiteral("segunda línea") : kFrase;
    const struct {
      Lado lado;
      int posicion;
      QAccessible::TextBoundaryType tipo;
      QString texto;
      int inicio, fin;
    } sabidas[] = {
        {Lado::En, -2, QAccessible::WordBoundary, QString(), fin, fin},
        {Lado::En, -1, QAccessible::WordBoundary, QString(), fin, fin},
        {Lado::En, -1, QAccessible::SentenceBoundary, QString(), fin, fin},
        {Lado::Antes, -1, QAccessible::WordBoundary, variasLineas ? QStringLiteral("línea") : QStringLiteral("frase"), fin - 5,
         fin},
        {Lado::En, 0, QAccessible::WordBoundary, QStringLiteral("Hola"), 0, 4},
        {Lado::En, 4, QAccessible::WordBoundary, QStringLiteral(" "), 4, 5},
        {Lado::Despues, 0, QAccessible::WordBoundary, QStringLiteral(" "), 4, 5},
        {Lado::Antes, 5, QAccessible::WordBoundary, QStringLiteral(" "), 4, 5},
        {Lado::En, 0, QAccessible::CharBoundary, QStringLiteral("H"), 0, 1},
        {Lado::En, -3, QAccessible::CharBoundary, QStringLiteral("H"), 0, 1},
        {Lado::En, fin + 100, QAccessible::CharBoundary, QString(), fin, fin},
        {Lado::Antes, 0, QAccessible::CharBoundary, QString(), 0, 0},
        {Lado::En, 3, QAccessible::SentenceBoundary, QStringLiteral("Hola mundo. "), 0, 12},
        {Lado::En, -1, QAccessible::LineBoundary, ultimaLinea, fin - int(ultimaLinea.size()), fin},
        {Lado::En, -1, QAccessible::ParagraphBoundary, ultimaLinea, fin - int(ultimaLinea.size()), fin},
        {Lado::En, 0, QAccessible::NoBoundary, dicho, 0, fin},
    };
    for (const auto& s : sabidas) {
      if (s.posicion == -2 && cursor != fin) continue;  // a pick-only list's cursor stays at its start
      const Respuesta r = preguntar(t, s.lado, s.posicion, s.tipo);
      if (r.texto != s.texto || r.inicio != s.inicio || r.fin != s.fin)
        problemas << QStringLiteral("%1 %2 (tipo %3): «%4» [%5, %6], no «%7» [%8, %9]")
                         .arg(QLatin1String(nombreLado(s.lado)))
                         .arg(s.posicion)
                         .arg(int(s.tipo))
                         .arg(r.texto)
                         .arg(r.inicio)
                         .arg(r.fin)
                         .arg(s.texto)
                         .arg(s.inicio)
                         .arg(s.fin);
    }
    // A box that wraps says its lines as it shows them: the second line of the last paragraph from
    // where it begins; the paragraph is still the paragraph.
    if (auto* plano = qobject_cast<QPlainTextEdit*>(caja.interfaz->object())) {
      plano->resize(plano->fontMetrics().horizontalAdvance(QStringLiteral("segunda")) + 40, 300);
      QCoreApplication::processEvents();
      const QTextBlock ultimo = plano->document()->lastBlock();
      if (const QTextLayout* l = ultimo.layout(); l && l->lineCount() > 1) {
        const int segunda = ultimo.position() + l->lineAt(1).textStart();
        const Respuesta r = preguntar(t, Lado::En, segunda, QAccessible::LineBoundary);
        if (r.inicio != segunda || r.fin != fin) problemas << QStringLiteral("la segunda línea del párrafo: [%1, %2]").arg(r.inicio).arg(r.fin);
        const Respuesta p = preguntar(t, Lado::En, segunda, QAccessible::ParagraphBoundary);
        if (p.texto != QStringLiteral("segunda línea")) problemas << QStringLiteral("su párrafo: «%1»").arg(p.texto);
      } else {
        problemas << QStringLiteral("la caja de varias líneas no parte «segunda línea»");
      }
    }
    QVERIFY2(problemas.isEmpty(), qPrintable(problemas.join(QLatin1Char('\n'))));
  }
};

PRUEBA_MAIN(PruebaTextoAccesible)
#include "prueba_texto_accesible.moc"
