// The typing limit of input boxes, by every road text takes into a box: typed keys, the paste keys,
// the context menu's paste, a drop and an input method limit what the person puts in; what the
// program writes is never cut, and a longer value it showed can still be edited.
#include "common/ui/filtro_teclas.h"
#include "common/ui/limite_tecleo.h"
#include "common/ui/nombres_formulario.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QtTest>

namespace {
// Plays a script: single characters are typed; <Name> is a special key; "C-" means with Ctrl and
// "S-" with Shift.
void teclear(QWidget* w, const QString& guion) {
  static const QHash<QString, Qt::Key> especiales = {{QStringLiteral("BS"), Qt::Key_Backspace},
                                                     {QStringLiteral("Del"), Qt::Key_Delete},
                                                     {QStringLiteral("Left"), Qt::Key_Left},
                                                     {QStringLiteral("Home"), Qt::Key_Home},
                                                     {QStringLiteral("End"), Qt::Key_End}};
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
}  // namespace

class PruebaLimiteTecleo : public QObject {
  Q_OBJECT
 private slots:
  // Typing and the paste keys, over text the program wrote, shorter or longer than the limit.
  void teclasYPegado_data() {
    QTest::addColumn<QString>("inicial");
    QTest::addColumn<int>("limite");
    QTest::addColumn<QString>("portapapeles");
    QTest::addColumn<QString>("guion");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("teclear hasta el límite") << "" << 4 << "" << "1 2 3 4 5 6" << "1234";
    QTest::newRow("teclear sobre la selección") << "1234" << 4 << "" << "<C-a> 9" << "9";
    QTest::newRow("sin límite") << "" << 0 << "abcdefgh" << "<C-v> x" << "abcdefghx";
    QTest::newRow("pegar corta a lo que cabe") << "12" << 4 << "abcdef" << "<C-v>" << "12ab";
    QTest::newRow("pegar sobre la selección") << "1234" << 4 << "abcdef" << "<C-a> <C-v>" << "abcd";
    QTest::newRow("pegar en caja llena no entra") << "1234" << 4 << "abc" << "<End> <C-v>" << "1234";
    QTest::newRow("largo del programa: se borra") << "123456" << 4 << "" << "<End> <BS> <BS> <Home> <Del>" << "234";
    QTest::newRow("largo del programa: no crece") << "123456" << 4 << "x" << "<End> 7 <C-v>" << "123456";
    QTest::newRow("largo del programa: la selección se reemplaza")
        << "123456" << 4 << "" << "<End> <S-Left> <S-Left> <S-Left> 9" << "1239";
  }
  void teclasYPegado() {
    QFETCH(QString, inicial);
    QFETCH(int, limite);
    QFETCH(QString, portapapeles);
    QFETCH(QString, guion);
    QFETCH(QString, esperado);
    QLineEdit caja;
    LimitarTecleo(&caja, limite);
    caja.setText(inicial);
    QCOMPARE(caja.text(), inicial);  // the program's text, whole
    QGuiApplication::clipboard()->setText(portapapeles);
    teclear(&caja, guion);
    QCOMPARE(caja.text(), esperado);
  }

  // The roads without a key: the context menu's paste, a drop from elsewhere, an input method's
  // composed text.
  void otrasVias_data() {
    QTest::addColumn<int>("via");
    QTest::newRow("menú contextual") << 0;
    QTest::newRow("soltar") << 1;
    QTest::newRow("método de entrada") << 2;
  }
  void otrasVias() {
    QFETCH(int, via);
    QLineEdit caja(QStringLiteral("12"));
    caja.resize(200, 30);
    caja.show();
    QVERIFY(QTest::qWaitForWindowExposed(&caja));
    LimitarTecleo(&caja, 4);
    caja.end(false);
    if (via == 0) {
      QGuiApplication::clipboard()->setText(QStringLiteral("abcdef"));
      QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(5, 5), caja.mapToGlobal(QPoint(5, 5)));
      QCoreApplication::sendEvent(&caja, &menu);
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
      const QPoint punto(caja.width() - 2, 10);
      QDragEnterEvent entrar(punto, Qt::CopyAction, &datos, Qt::LeftButton, Qt::NoModifier);
      QCoreApplication::sendEvent(&caja, &entrar);
      QDropEvent soltar(punto, Qt::CopyAction, &datos, Qt::LeftButton, Qt::NoModifier);
      QCoreApplication::sendEvent(&caja, &soltar);
    } else {
      QInputMethodEvent compuesto;
      compuesto.setCommitString(QStringLiteral("abcdef"));
      QCoreApplication::sendEvent(&caja, &compuesto);
    }
    QCOMPARE(caja.text(), QStringLiteral("12ab"));
  }

  // A key filter installed before the limit (as some windows do): the pasted text is still
  // filtered first, then cut; a mapped letter is cut too. (Digit filters drop the clipboard keys.)
  void conFiltroDeTeclas() {
    QLineEdit caja;
    FiltroTeclas f;
    f.control = QStringLiteral("Caja");
    f.tipo = TipoFiltro::Letras;
    for (const char l : {'a', 'b', 'c', 'd'}) f.letras << LetraFiltro{QLatin1Char(l), QChar(QLatin1Char(l)).toUpper()};
    AplicarFiltroTeclas(&caja, f);
    LimitarTecleo(&caja, 3);
    QGuiApplication::clipboard()->setText(QStringLiteral("a1b2c3d4"));
    teclear(&caja, QStringLiteral("<C-v>"));
    QCOMPARE(caja.text(), QStringLiteral("ABC"));
    caja.setText(QStringLiteral("ABCDAB"));
    teclear(&caja, QStringLiteral("<End> b <BS>"));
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
    NombresFormulario(&formulario);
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
