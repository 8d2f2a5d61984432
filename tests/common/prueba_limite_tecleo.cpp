// The typing limit of input boxes of one line and of several, by every road text takes into a box:
// typed keys, the paste keys, the context menu's paste, a drop and an input method limit what the
// person puts in; what the program writes is never cut, and a longer value it showed can still be
// edited. Whatever a limit refuses is refused aloud: a beep and a notice a reader hears.
#include "aplicacion_prueba.h"
#include "common/ui/filtro_teclas.h"
#include "common/ui/limite_tecleo.h"
#include "common/ui/tecla_decimal.h"
#include "common/ui/tecla_si_no.h"
#include "common/ui/accesible/nombres_formulario.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QtTest>
#include <functional>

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

// The text a box shows: a list box's chosen item.
QString textoDe(const QWidget* w) {
  if (auto* l = qobject_cast<const QLineEdit*>(w)) return l->text();
  if (auto* p = qobject_cast<const QPlainTextEdit*>(w)) return p->toPlainText();
  return static_cast<const QComboBox*>(w)->currentText();
}

// A box of one of the kinds of typing limit, named "Caja" (as a form names a box by its label).
using Montaje = std::function<QWidget*(QWidget* ventana)>;

Montaje conLimite(int limite, bool varias = false) {
  return [=](QWidget* v) -> QWidget* {
    QWidget* w = varias ? static_cast<QWidget*>(new QPlainTextEdit(v)) : new QLineEdit(v);
    LimitarTecleo(w, limite);
    return w;
  };
}
Montaje conFiltro(const FiltroTeclas& f) {
  return [=](QWidget* v) -> QWidget* {
    auto* l = new QLineEdit(v);
    AplicarFiltroTeclas(l, f);
    return l;
  };
}
FiltroTeclas filtro(TipoFiltro tipo, QChar separador = QLatin1Char(','), bool unSolo = true, int largo = 0) {
  FiltroTeclas f;
  f.tipo = tipo;
  f.separador = separador;
  f.separadores = separador == QLatin1Char(',') ? QStringLiteral(",.") : QString(separador);
  f.unSoloSeparador = unSolo;
  f.longitudMaxima = largo;
  return f;
}
const QList<LetraFiltro> kSiNo{{QLatin1Char('s'), QLatin1Char('S'), 0}, {QLatin1Char('n'), QLatin1Char('N'), 1}};
// A list of "Sí" and "No" that cannot be edited, its keys the filter's or TeclaSiNo's.
Montaje lista(const std::function<void(QComboBox*)>& reglas) {
  return [=](QWidget* v) -> QWidget* {
    auto* c = new QComboBox(v);
    c->addItems({QStringLiteral("Sí"), QStringLiteral("No")});
    reglas(c);
    return c;
  };
}

}  // namespace

class PruebaLimiteTecleo : public QObject {
  Q_OBJECT
  QStringList avisos_;  // the notices of refused keys, as a reader hears them

 private slots:
  void init() {
    avisos_.clear();
    OirTeclasRechazadas([this](const QString& aviso) { avisos_ << aviso; });
  }
  void cleanup() { OirTeclasRechazadas({}); }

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
    // What did not fit is not dropped in silence.
    QCOMPARE(avisos_, QStringList{QStringLiteral("La casilla admite como mucho 4 caracteres")});
  }

  // Every kind of typing limit refuses what it cannot take aloud, and only that: the box shows what
  // it showed before the refused key, and a reader hears a notice naming the box and what it admits
  // (a beep goes with it); a key or a paste it takes is heard nothing of.
  void rechazoOido_data() {
    QTest::addColumn<Montaje>("montar");
    QTest::addColumn<QString>("inicial");
    QTest::addColumn<QString>("portapapeles");
    QTest::addColumn<QString>("guion");
    QTest::addColumn<QString>("esperado");
    QTest::addColumn<QString>("aviso");  // empty: none
    const QString largo4 = QStringLiteral("«Caja» admite como mucho 4 caracteres");
    const QString cifras = QStringLiteral("«Caja» solo admite cifras");
    const QString decimal = QStringLiteral("«Caja» solo admite cifras y la coma decimal");
    const QString letras = QStringLiteral("«Caja» solo admite las letras S y N");
    const auto fila = [](const char* nombre, const Montaje& m, const char* inicial, const char* portapapeles,
                         const char* guion, const char* esperado, const QString& aviso) {
      QTest::newRow(nombre) << m << QString::fromUtf8(inicial) << QString::fromUtf8(portapapeles)
                            << QString::fromUtf8(guion) << QString::fromUtf8(esperado) << aviso;
    };
    // The length limit.
    fila("largo: tecla en caja llena", conLimite(4), "1234", "", "<End> 5", "1234", largo4);
    fila("largo: cabe", conLimite(4), "12", "", "<End> 3", "123", {});
    fila("largo: pegado cortado", conLimite(4), "12", "abcdef", "<End> <C-v>", "12ab", largo4);
    fila("largo: varias líneas", conLimite(4, true), "1234", "", "<End> 5", "1234", largo4);
    fila("largo: salto de línea en caja llena", conLimite(4, true), "1234", "", "<End> <Enter>", "1234", largo4);
    // Digits only.
    fila("cifras: letra", conFiltro(filtro(TipoFiltro::Digitos)), "12", "", "<End> a", "12", cifras);
    fila("cifras: coma", conFiltro(filtro(TipoFiltro::Digitos)), "2", "", "<End> ,", "2", cifras);
    fila("cifras: pegar", conFiltro(filtro(TipoFiltro::Digitos)), "12", "34", "<End> <C-v>", "12", cifras);
    fila("cifras: cifra", conFiltro(filtro(TipoFiltro::Digitos)), "12", "", "<End> 3", "123", {});
    fila("cifras: llena", conFiltro(filtro(TipoFiltro::Digitos, QLatin1Char(','), true, 3)), "123", "", "<End> 4", "123",
         QStringLiteral("«Caja» admite como mucho 3 caracteres"));
    // Decimals.
    const Montaje teclaDecimal = [](QWidget* v) -> QWidget* {
      auto* l = new QLineEdit(v);
      TeclaDecimal(l);
      return l;
    };
    fila("decimales: letra", teclaDecimal, "1,5", "", "<End> x", "1,5", decimal);
    fila("decimales: el punto es la coma", teclaDecimal, "1", "", "<End> .", "1,", {});
    fila("decimales: pegar", teclaDecimal, "1", "2,5", "<End> <C-v>", "1", decimal);
    fila("decimales: otra coma", conFiltro(filtro(TipoFiltro::DigitosYSeparador)), "1,5", "", "<End> ,", "1,5",
         QStringLiteral("«Caja» solo admite una coma decimal"));
    // Digits and another separator: an hour, a date.
    fila("hora: letra", conFiltro(filtro(TipoFiltro::DigitosYSeparador, QLatin1Char(':'))), "12", "", "<End> h", "12",
         QStringLiteral("«Caja» solo admite cifras y «:»"));
    fila("hora: otro separador", conFiltro(filtro(TipoFiltro::DigitosYSeparador, QLatin1Char(':'))), "12:30", "", "<End> :",
         "12:30", QStringLiteral("«Caja» solo admite una vez «:»"));
    fila("fecha: letra", conFiltro(filtro(TipoFiltro::DigitosYSeparador, QLatin1Char('/'), false)), "01/", "", "<End> x",
         "01/", QStringLiteral("«Caja» solo admite cifras y «/»"));
    // Letters.
    FiltroTeclas siNo = filtro(TipoFiltro::Letras);
    siNo.letras = kSiNo;
    fila("letras: otra", conFiltro(siNo), "S", "", "<End> x", "S", letras);
    fila("letras: la suya", conFiltro(siNo), "S", "", "<End> n", "SN", {});
    fila("letras: pegado con otra", conFiltro(siNo), "S", "sxn", "<End> <C-v>", "SSN", letras);
    fila("lista por letras: otra", lista([siNo](QComboBox* c) { AplicarFiltroTeclas(c, siNo); }), "Sí", "", "x", "Sí", letras);
    fila("lista por letras: la suya", lista([siNo](QComboBox* c) { AplicarFiltroTeclas(c, siNo); }), "Sí", "", "n", "No", {});
    fila("sí o no: otra", lista([](QComboBox* c) { TeclaSiNo(c, {{}, kSiNo}); }), "Sí", "", "x", "Sí", letras);
    fila("sí o no: la suya", lista([](QComboBox* c) { TeclaSiNo(c, {{}, kSiNo}); }), "Sí", "", "n", "No", {});
    fila("sí o no sin letras", lista([](QComboBox* c) { TeclaSiNo(c, {}); }), "Sí", "", "x", "Sí",
         QStringLiteral("«Caja» se elige de su lista, no se escribe"));
  }
  void rechazoOido() {
    QFETCH(Montaje, montar);
    QFETCH(QString, inicial);
    QFETCH(QString, portapapeles);
    QFETCH(QString, guion);
    QFETCH(QString, esperado);
    QFETCH(QString, aviso);
    QWidget ventana;
    QWidget* caja = montar(&ventana);
    caja->setAccessibleName(QStringLiteral("Caja"));
    if (auto* l = qobject_cast<QLineEdit*>(caja)) l->setText(inicial);
    else if (auto* p = qobject_cast<QPlainTextEdit*>(caja)) p->setPlainText(inicial);
    else static_cast<QComboBox*>(caja)->setCurrentText(inicial);
    QCOMPARE(textoDe(caja), inicial);
    QGuiApplication::clipboard()->setText(portapapeles);
    teclear(caja, guion);
    QCOMPARE(textoDe(caja), esperado);
    QCOMPARE(avisos_, aviso.isEmpty() ? QStringList() : QStringList{aviso});
  }

  // A key held down at a limit beeps at each repeat, and is told once.
  void repeticionDichaUnaVez() {
    QLineEdit caja;
    caja.setAccessibleName(QStringLiteral("Caja"));
    AplicarFiltroTeclas(&caja, filtro(TipoFiltro::Digitos));
    QTest::keyClick(&caja, Qt::Key_A, Qt::NoModifier);
    for (int i = 0; i < 5; ++i) {
      QKeyEvent repetida(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"), true);
      QCoreApplication::sendEvent(&caja, &repetida);
    }
    QCOMPARE(caja.text(), QString());
    QCOMPARE(avisos_, QStringList{QStringLiteral("«Caja» solo admite cifras")});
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

PRUEBA_MAIN(PruebaLimiteTecleo)
#include "prueba_limite_tecleo.moc"
