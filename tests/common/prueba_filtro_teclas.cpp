// Key filters of input boxes, driven by real key presses: what each kind lets through, the editing
// and moving keys, pasted text and the length limit.
#include "aplicacion_prueba.h"
#include "common/ui/filtro_teclas.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

// Builds small filters with digitos, decimal and siNo, attaches them to real Qt boxes and checks
// the text or list item left after a key script. The table of cases goes through teclas, which
// makes a new window and box for each row and hands the row's script to teclear. The other slots
// reach the filter by paste, by setText, through a combo box or by a direct call to
// filtrarCaracter. The system clipboard is the one state the slots share, so each slot that pastes
// sets it first.
Q_DECLARE_METATYPE(FiltroTeclas)

namespace {
// The kind is left at the struct's default, and the digit cases rely on that default being digits.
// A longitud of 0 sets no limit.
FiltroTeclas digitos(int longitud = 0) {
  FiltroTeclas f;
  // Must match the object name teclas gives its box, since AplicarFiltrosTeclas receives the
  // window and not the box. The slots that call AplicarFiltroTeclas pass the widget itself.
  f.control = QStringLiteral("Caja");
  f.longitudMaxima = longitud;
  return f;
}
FiltroTeclas decimal() {
  FiltroTeclas f = digitos();
  f.tipo = TipoFiltro::DigitosYSeparador;
  return f;
}
FiltroTeclas siNo() {
  FiltroTeclas f = digitos(1);
  f.tipo = TipoFiltro::Letras;
  // Each entry holds the key, the character it leaves in an edit box and the item it selects in a
  // list: n writes N in a box and picks index 1 in a list. The capital is accepted as a key too.
  f.letras = {{QLatin1Char('s'), QLatin1Char('S'), 0}, {QLatin1Char('n'), QLatin1Char('N'), 1}};
  return f;
}

// Plays a script: single characters are typed; <Name> is a special key; "C-" means with Ctrl.
void teclear(QWidget* w, const QString& guion) {
  static const QHash<QString, Qt::Key> especiales = {
      {QStringLiteral("BS"), Qt::Key_Backspace}, {QStringLiteral("Del"), Qt::Key_Delete},
      {QStringLiteral("Left"), Qt::Key_Left},    {QStringLiteral("Right"), Qt::Key_Right},
      {QStringLiteral("Home"), Qt::Key_Home},    {QStringLiteral("End"), Qt::Key_End},
      {QStringLiteral("Space"), Qt::Key_Space},  {QStringLiteral("Ins"), Qt::Key_Insert}};
  // Blanks separate the steps and are never typed, so a script that needs a space writes <Space>.
  for (const QString& t : guion.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
    if (t.startsWith(QLatin1Char('<')) && t.endsWith(QLatin1Char('>'))) {
      QString nombre = t.mid(1, t.size() - 2);
      if (nombre.startsWith(QLatin1String("C-"))) {
        // Takes the single character after "C-", so <C-a> is Ctrl+A; named keys have no Ctrl form
        // here.
        QTest::keyClick(w, nombre.at(2).toLatin1(), Qt::ControlModifier);
        continue;
      }
      if (nombre.startsWith(QLatin1String("S-"))) {
        QTest::keyClick(w, especiales.value(nombre.mid(2)), Qt::ShiftModifier);
        continue;
      }
      // A failed check returns from teclear only; the calling test goes on to its own comparison,
      // with the failure already recorded.
      QVERIFY2(especiales.contains(nombre), qPrintable(t));
      QTest::keyClick(w, especiales.value(nombre));
      continue;
    }
    for (QChar c : t) QTest::keyClick(w, c.toLatin1());
  }
}
}  // namespace

class PruebaFiltroTeclas : public QObject {
  Q_OBJECT

 private slots:
  void teclas_data() {
    QTest::addColumn<FiltroTeclas>("filtro");
    QTest::addColumn<QString>("inicial");
    QTest::addColumn<QString>("portapapeles");
    QTest::addColumn<QString>("guion");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("cifras pasan") << digitos() << "" << "" << "1 2 3" << "123";
    QTest::newRow("letras y signos no") << digitos() << "" << "" << "1 a - , . <Space> 2 B" << "12";
    QTest::newRow("retroceso") << digitos() << "" << "" << "1 2 3 <BS>" << "12";
    QTest::newRow("suprimir tras inicio") << digitos() << "" << "" << "1 2 3 <Home> <Del>" << "23";
    QTest::newRow("flechas") << digitos() << "" << "" << "1 3 <Left> 2 <Right> 4" << "1234";
    QTest::newRow("inicio y fin") << digitos() << "" << "" << "2 3 <Home> 1 <End> 4" << "1234";
    // The two Shift+Left select "26", and 9 replaces them: 2026 becomes 209.
    QTest::newRow("seleccion con mayusculas") << digitos() << "2026" << "" << "<End> <S-Left> <S-Left> 9" << "209";
    QTest::newRow("Ctrl+A y cifra") << digitos() << "2026" << "" << "<C-a> 7" << "7";
    QTest::newRow("Ctrl+A y suprimir") << digitos() << "2026" << "" << "<C-a> <Del>" << "";
    // A refused key must not count as typing over the selection, or the whole year would be lost.
    QTest::newRow("Ctrl+A y letra no borra") << digitos() << "2026" << "" << "<C-a> x" << "2026";
    QTest::newRow("limite de longitud") << digitos(4) << "" << "" << "2 0 2 6 7" << "2026";
    // The digit filters drop the clipboard keys like every other control key.
    QTest::newRow("Ctrl+V no pega cifras") << digitos() << "55" << "12" << "<C-v>" << "55";
    // The selection leaves room for the pasted 19 under the limit of 4, so it is the refused key,
    // not the length, that keeps 2026.
    QTest::newRow("Ctrl+V no pega sobre la seleccion") << digitos(4) << "2026" << "19" << "<C-a> <C-v>" << "2026";
    QTest::newRow("Ctrl+X no corta") << digitos() << "2026" << "" << "<C-a> <C-x>" << "2026";
    QTest::newRow("Mayus+Supr no corta") << digitos() << "2026" << "" << "<C-a> <S-Del>" << "2026";
    QTest::newRow("Mayus+Insert no pega") << digitos() << "" << "7" << "<S-Ins>" << "";
    QTest::newRow("separador") << decimal() << "" << "" << "1 . 5" << "1,5";
    // With one comma in the box, a second comma and a point are both dropped, and the 2 still goes
    // in.
    QTest::newRow("un solo separador") << decimal() << "" << "" << "1 , 5 , . 2" << "1,52";
    // The rule looks at the text as it stands, not at past keys: once the comma is erased, the
    // point is accepted and written as a comma.
    QTest::newRow("separador de nuevo tras borrarlo") << decimal() << "" << "" << "1 , <BS> . 2" << "1,2";
    QTest::newRow("Ctrl+V no pega importe") << decimal() << "" << "1.234,5" << "<C-v>" << "";
    QTest::newRow("si/no en mayusculas") << siNo() << "" << "" << "s" << "S";
    QTest::newRow("si/no otra letra") << siNo() << "" << "" << "x 1 n" << "N";
    QTest::newRow("si/no cabe una") << siNo() << "" << "" << "S n" << "S";
    // Unlike the digit kinds, the letter kind lets Ctrl+V through and filters what arrives: x and
    // 1 go, s becomes S.
    QTest::newRow("pegar filtra letras") << siNo() << "" << "x1s" << "<C-v>" << "S";
  }
  void teclas() {
    QFETCH(FiltroTeclas, filtro);
    QFETCH(QString, inicial);
    QFETCH(QString, portapapeles);
    QFETCH(QString, guion);
    QFETCH(QString, esperado);
    QWidget ventana;
    auto* caja = new QLineEdit(inicial, &ventana);
    caja->setObjectName(QStringLiteral("Caja"));
    AplicarFiltrosTeclas(&ventana, {filtro});
    // Set for every row, even to an empty text, so that no row pastes what an earlier one left.
    QGuiApplication::clipboard()->setText(portapapeles);
    teclear(caja, guion);
    QCOMPARE(caja->text(), esperado);
  }

  // The context menu's paste and a drop reach the box without a key: the text is filtered whole.
  void pegadoSinTecla() {
    QLineEdit caja(QStringLiteral("1"));
    AplicarFiltroTeclas(&caja, digitos(4));
    caja.end(false);
    QGuiApplication::clipboard()->setText(QStringLiteral("2x3"));
    caja.paste();
    QCOMPARE(caja.text(), QStringLiteral("123"));
    // The cursor must end after the last character kept, so that typing goes on from there.
    QCOMPARE(caja.cursorPosition(), 3);
  }

  // The filter leaves text set by the program alone: it acts on what the person types.
  void textoDelProgramaNoSeFiltra() {
    QLineEdit caja;
    AplicarFiltroTeclas(&caja, digitos());
    // setText does not emit textEdited, which QLineEdit keeps for changes made by the user; the
    // hyphen would be refused if typed.
    caja.setText(QStringLiteral("12-3"));
    QCOMPARE(caja.text(), QStringLiteral("12-3"));
  }

  // Enter and Tab still reach the window: the filter never swallows them.
  void introYTabulador() {
    QWidget ventana;
    auto* capa = new QVBoxLayout(&ventana);
    auto* caja = new QLineEdit(&ventana);
    // Tab needs a second box to move to.
    auto* otra = new QLineEdit(&ventana);
    capa->addWidget(caja);
    capa->addWidget(otra);
    AplicarFiltroTeclas(caja, digitos());
    ventana.show();
    QVERIFY(QTest::qWaitForWindowExposed(&ventana));
    ventana.activateWindow();
    caja->setFocus();
    QSignalSpy intro(caja, &QLineEdit::returnPressed);
    QTest::keyClick(caja, Qt::Key_Return);
    QCOMPARE(intro.count(), 1);
    QTest::keyClick(caja, Qt::Key_Tab);
    // Focus counts only in the active window, and activation may arrive late, so this check is
    // retried.
    QTRY_VERIFY(otra->hasFocus());
  }

  // A list that cannot be edited: a known letter selects its item, nothing else changes it.
  void listaSiNo() {
    QComboBox lista;
    lista.addItems({QStringLiteral("Si"), QStringLiteral("No")});
    AplicarFiltroTeclas(&lista, siNo());
    // The list starts on item 0, so a move to 1 can only come from the key.
    QTest::keyClick(&lista, 'n');
    QCOMPARE(lista.currentIndex(), 1);
    QTest::keyClick(&lista, 'x');
    QCOMPARE(lista.currentIndex(), 1);
    QTest::keyClick(&lista, 'S');
    QCOMPARE(lista.currentIndex(), 0);
    lista.setEnabled(false);
    // Qt runs event filters before a disabled widget discards its keys, so a filter has to respect
    // the disabled state itself.
    QTest::keyClick(&lista, 'n');
    QCOMPARE(lista.currentIndex(), 0);
  }

  // An editable list filters its edit line.
  void listaEditable() {
    QComboBox lista;
    lista.setEditable(true);
    AplicarFiltroTeclas(&lista, digitos(3));
    // The refused letter uses up none of the three places; the 4 is the one that no longer fits.
    teclear(lista.lineEdit(), QStringLiteral("1 a 2 3 4"));
    QCOMPARE(lista.currentText(), QStringLiteral("123"));
  }

  void caracterSuelto_data() {
    QTest::addColumn<int>("tipo");
    QTest::addColumn<QString>("resto");
    QTest::addColumn<QString>("tecla");
    QTest::addColumn<QString>("sale");
    QTest::newRow("cifra") << int(TipoFiltro::Digitos) << "" << "7" << "7";
    // U+0663 is a decimal digit to QChar::isDigit, but only ASCII digits may pass.
    QTest::newRow("cifra no ascii") << int(TipoFiltro::Digitos) << "" << QString(QChar(0x0663)) << "";
    QTest::newRow("punto a coma") << int(TipoFiltro::DigitosYSeparador) << "3" << "." << ",";
    // resto is the text the character would join; its comma is what rules out another.
    QTest::newRow("segunda coma") << int(TipoFiltro::DigitosYSeparador) << "3,1" << "," << "";
    QTest::newRow("libre") << int(TipoFiltro::Libre) << "" << "%" << "%";
  }
  void caracterSuelto() {
    QFETCH(int, tipo);
    QFETCH(QString, resto);
    QFETCH(QString, tecla);
    QFETCH(QString, sale);
    FiltroTeclas f;
    f.tipo = TipoFiltro(tipo);
    const QChar r = filtrarCaracter(f, tecla.at(0), resto);
    // A null QChar means the key is refused. It is turned into an empty string first, because a
    // QString built from it would hold one null character and never equal the expected "".
    QCOMPARE(r.isNull() ? QString() : QString(r), sale);
  }
};

PRUEBA_MAIN(PruebaFiltroTeclas)
#include "prueba_filtro_teclas.moc"
