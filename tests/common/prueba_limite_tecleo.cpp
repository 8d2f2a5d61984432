// The typing limit of input boxes of one line and of several, by every road text takes into a box:
// typed keys, the paste keys, the context menu's paste, a drop and an input method limit what the
// person puts in; what the program writes is never cut, and a longer value it showed can still be
// edited.
#include "common/ui/filtro_teclas.h"
#include "common/ui/limite_tecleo.h"
#include "common/ui/accesible/nombres_formulario.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QtTest>

namespace {
// Plays a script: single characters are typed; <Name> is a special key; "C-" means with Ctrl and
// "S-" with Shift.
void teclear(QWidget* w, const QString& guion) {
  static const QHash<QString, Qt::Key> especiales = {{QStringLiteral("BS"), Qt::Key_Backspace},
                                                     {QStringLiteral("Del"), Qt::Key_Delete},
                                                     {QStringLiteral("Left"), Qt::Key_Left},
                                                     {QStringLiteral("Home"), Qt::Key_Home},
                                                     {QStringLiteral("End"), Qt::Key_End},
                                                     {QStringLiteral("Enter"), Qt::Key_Return}};
  for (const QString& t : guion.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
    if (t.startsWith(QLatin1Char('<'))) {
      const QString n = t.mid(1, t.size() - 2);
      if (n.startsWith(QLatin1String("C-"))) QTest::keyClick(w, n.at(2).toLatin1(), Qt::ControlModifier);
      else if (n.startsWith(QLatin1String("S-"))) QTest::keyClick(w, especiales.value(n.mid(2)), Qt::ShiftModifier);
      else QTest::keyClick(w, especiales.value(n));
      continue;
    }
    for (QChar c : t) QTest::keyClick(w, c.toLatin1());
  }
}

// One box of either kind, made and read alike.
struct Caja {
  explicit Caja(bool varias) {
    if (varias) w.reset(new QPlainTextEdit);
    else w.reset(new QLineEdit);
  }
  void poner(const QString& t) {
    if (auto* p = qobject_cast<QPlainTextEdit*>(w.get())) p->setPlainText(t);
    else static_cast<QLineEdit*>(w.get())->setText(t);
  }
  QString texto() const {
    if (auto* p = qobject_cast<QPlainTextEdit*>(w.get())) return p->toPlainText();
    return static_cast<QLineEdit*>(w.get())->text();
  }
  // The caret after the last character.
  void alFinal() {
    if (auto* p = qobject_cast<QPlainTextEdit*>(w.get())) p->moveCursor(QTextCursor::End);
    else static_cast<QLineEdit*>(w.get())->end(false);
  }
  // Where the mouse and the drops of the box land.
  QWidget* superficie() const {
    auto* p = qobject_cast<QPlainTextEdit*>(w.get());
    return p ? p->viewport() : w.get();
  }
  std::unique_ptr<QWidget> w;
};

}  // namespace

class PruebaLimiteTecleo : public QObject {
  Q_OBJECT
 private slots:
  // Typing and the paste keys, over text the program wrote, shorter or longer than the limit.
  void teclasYPegado_data() {
    QTest::addColumn<bool>("varias");
    QTest::addColumn<QString>("inicial");
    QTest::addColumn<int>("limite");
    QTest::addColumn<QString>("portapapeles");
    QTest::addColumn<QString>("guion");
    QTest::addColumn<QString>("esperado");
    struct Caso {
      const char* nombre;
      const char* inicial;
      int limite;
      const char* portapapeles;
      const char* guion;
      const char* esperado;
    };
    const Caso casos[] = {
        {"teclear hasta el límite", "", 4, "", "1 2 3 4 5 6", "1234"},
        {"teclear sobre la selección", "1234", 4, "", "<C-a> 9", "9"},
        {"sin límite", "", 0, "abcdefgh", "<C-v> x", "abcdefghx"},
        {"pegar corta a lo que cabe", "12", 4, "abcdef", "<C-v>", "12ab"},
        {"pegar sobre la selección", "1234", 4, "abcdef", "<C-a> <C-v>", "abcd"},
        {"pegar en caja llena no entra", "1234", 4, "abc", "<End> <C-v>", "1234"},
        {"largo del programa: se borra", "123456", 4, "", "<End> <BS> <BS> <Home> <Del>", "234"},
        {"largo del programa: no crece", "123456", 4, "x", "<End> 7 <C-v>", "123456"},
        {"largo del programa: la selección se reemplaza", "123456", 4, "", "<End> <S-Left> <S-Left> <S-Left> 9", "1239"},
    };
    for (bool varias : {false, true})
      for (const Caso& c : casos)
        QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QString::fromUtf8(c.nombre),
                                                               varias ? QStringLiteral("varias líneas") : QStringLiteral("una línea"))))
            << varias << QString::fromUtf8(c.inicial) << c.limite << QString::fromUtf8(c.portapapeles)
            << QString::fromUtf8(c.guion) << QString::fromUtf8(c.esperado);
    // Enter types a line break into a box of several lines, and counts as one character.
    QTest::newRow("salto de línea, varias líneas") << true << "" << 4 << "" << "1 <Enter> 2 <Enter> 3" << "1\n2\n";
    QTest::newRow("salto de línea en caja llena, varias líneas") << true << "1234" << 4 << "" << "<End> <Enter>" << "1234";
  }
  void teclasYPegado() {
    QFETCH(bool, varias);
    QFETCH(QString, inicial);
    QFETCH(int, limite);
    QFETCH(QString, portapapeles);
    QFETCH(QString, guion);
    QFETCH(QString, esperado);
    Caja caja(varias);
    LimitarTecleo(caja.w.get(), limite);
    QCOMPARE(LimiteTecleo(caja.w.get()), limite);
    caja.poner(inicial);
    QCOMPARE(caja.texto(), inicial);  // the program's text, whole
    caja.alFinal();
    QGuiApplication::clipboard()->setText(portapapeles);
    teclear(caja.w.get(), guion);
    QCOMPARE(caja.texto(), esperado);
  }

  // The roads without a key: the context menu's paste, a drop from elsewhere, an input method's
  // composed text.
  void otrasVias_data() {
    QTest::addColumn<bool>("varias");
    QTest::addColumn<int>("via");
    for (bool varias : {false, true}) {
      const QString clase = varias ? QStringLiteral("varias líneas") : QStringLiteral("una línea");
      QTest::newRow(qPrintable(QStringLiteral("menú contextual, ") + clase)) << varias << 0;
      QTest::newRow(qPrintable(QStringLiteral("soltar, ") + clase)) << varias << 1;
      QTest::newRow(qPrintable(QStringLiteral("método de entrada, ") + clase)) << varias << 2;
    }
  }
  void otrasVias() {
    QFETCH(bool, varias);
    QFETCH(int, via);
    Caja caja(varias);
    caja.poner(QStringLiteral("12"));
    caja.w->resize(200, 60);
    caja.w->show();
    QVERIFY(QTest::qWaitForWindowExposed(caja.w.get()));
    LimitarTecleo(caja.w.get(), 4);
    caja.alFinal();
    QWidget* s = caja.superficie();
    if (via == 0) {
      QGuiApplication::clipboard()->setText(QStringLiteral("abcdef"));
      QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(5, 5), s->mapToGlobal(QPoint(5, 5)));
      QCoreApplication::sendEvent(s, &menu);
      QMenu* abierto = nullptr;
      for (QWidget* t : QApplication::topLevelWidgets())
        if (auto* m = qobject_cast<QMenu*>(t); m && m->isVisible()) abierto = m;
      QVERIFY(abierto);
      QAction* pegar = nullptr;
      for (QAction* a : abierto->actions())
        if (a->text().startsWith(QLineEdit::tr("&Paste"))) pegar = a;
      QVERIFY(pegar);
      pegar->trigger();
      abierto->close();
    } else if (via == 1) {
      QMimeData datos;
      datos.setText(QStringLiteral("abcdef"));
      const QPoint punto(s->width() - 2, 8);
      QDragEnterEvent entrar(punto, Qt::CopyAction, &datos, Qt::LeftButton, Qt::NoModifier);
      QCoreApplication::sendEvent(s, &entrar);
      QDropEvent soltar(punto, Qt::CopyAction, &datos, Qt::LeftButton, Qt::NoModifier);
      QCoreApplication::sendEvent(s, &soltar);
    } else {
      QInputMethodEvent compuesto;
      compuesto.setCommitString(QStringLiteral("abcdef"));
      QCoreApplication::sendEvent(caja.w.get(), &compuesto);
    }
    QCOMPARE(caja.texto(), QStringLiteral("12ab"));
  }

  // A key filter installed before the limit (as some windows do): the pasted text is still
  // filtered first, then cut; a mapped letter is cut too.
  void conFiltroDeTeclas() {
    QLineEdit caja;
    FiltroTeclas f;
    f.control = QStringLiteral("Caja");
    f.tipo = TipoFiltro::Letras;
    for (QChar c : QStringLiteral("abcd")) f.letras << LetraFiltro{c, c.toUpper()};
    AplicarFiltroTeclas(&caja, f);
    LimitarTecleo(&caja, 3);
    QGuiApplication::clipboard()->setText(QStringLiteral("a1b2c3d4"));
    teclear(&caja, QStringLiteral("<C-v>"));
    QCOMPARE(caja.text(), QStringLiteral("ABC"));
    caja.setText(QStringLiteral("ABCDAB"));
    teclear(&caja, QStringLiteral("<End> a <BS>"));
    QCOMPARE(caja.text(), QStringLiteral("ABCDA"));
  }

  // A form's designed lengths (the .ui property, or a maxLength left in a design) become typing
  // limits when its names are set up: the boxes then show whatever the program writes.
  void limitesDelFormulario() {
    QWidget formulario;
    auto* conPropiedad = new QLineEdit(&formulario);
    conPropiedad->setProperty("longitudMaxima", 9);
    auto* conMaxLength = new QLineEdit(&formulario);
    conMaxLength->setMaxLength(2);
    auto* libre = new QLineEdit(&formulario);
    auto* notas = new QPlainTextEdit(&formulario);
    notas->setProperty("longitudMaxima", 3);
    NombresFormulario(&formulario);
    QCOMPARE(LimiteTecleo(notas), 3);
    notas->setPlainText(QStringLiteral("uno\ndos"));
    QCOMPARE(notas->toPlainText(), QStringLiteral("uno\ndos"));
    teclear(notas, QStringLiteral("<C-a> x y z w"));
    QCOMPARE(notas->toPlainText(), QStringLiteral("xyz"));
    QCOMPARE(LimiteTecleo(conPropiedad), 9);
    QCOMPARE(LimiteTecleo(conMaxLength), 2);
    QCOMPARE(LimiteTecleo(libre), 0);
    const QString largo = QStringLiteral("0123456789 0123456789");
    for (QLineEdit* l : {conPropiedad, conMaxLength, libre}) {
      QCOMPARE(l->maxLength(), 32767);
      l->setText(largo);
      QCOMPARE(l->text(), largo);
    }
    teclear(conMaxLength, QStringLiteral("<C-a> x y z"));
    QCOMPARE(conMaxLength->text(), QStringLiteral("xy"));
  }
};

QTEST_MAIN(PruebaLimiteTecleo)
#include "prueba_limite_tecleo.moc"
