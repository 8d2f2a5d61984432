// Every record window over the demo, driven by keys and clicks. After a save the boxes keep what the
// clerk typed, blanks included, and the saved row read back becomes the row as read: a second save
// right after goes through and writes what the first one did, a delete right after is not refused,
// and no save counts the list. Every masked box takes its mask when the focus leaves it.
#include "aplicacion_prueba.h"
#include "bd_prueba.h"
#include "common/db/conexion.h"
#include "common/ui/cadena_intro.h"
#include "common/ui/fichas/ventana_ficha.h"
#include "common/varios.h"
#include "ventanas_demo.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSqlDriver>
#include <QtTest>
#include <sqlite3.h>

namespace {
// The statements the company and web connections (SQLite) start while it lives.
class Traza {
 public:
  explicit Traza(Contexto& ctx) {
    for (Conexion* c : {&ctx.empresa(), &ctx.web()}) {
      const QVariant h = c->bd().driver()->handle();
      if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0) continue;
      sqlite3* bd = *static_cast<sqlite3* const*>(h.constData());
      if (!bd) continue;
      sqlite3_trace_v2(bd, SQLITE_TRACE_STMT, &Traza::anotar, this);
      bases_.push_back(bd);
    }
  }
  ~Traza() {
    for (sqlite3* b : bases_) sqlite3_trace_v2(b, 0, nullptr, nullptr);
  }
  Traza(const Traza&) = delete;
  Traza& operator=(const Traza&) = delete;
  bool activa() const { return !bases_.empty(); }
  QStringList cuentas() const {
    QStringList r;
    for (const QString& s : sentencias_)
      if (s.contains(QLatin1String("COUNT("), Qt::CaseInsensitive)) r << s;
    return r;
  }

 private:
  static int anotar(unsigned, void* yo, void*, void* sql) {
    static_cast<Traza*>(yo)->sentencias_ << QString::fromUtf8(static_cast<const char*>(sql));
    return 0;
  }
  std::vector<sqlite3*> bases_;
  QStringList sentencias_;
};

bool pulsable(QAbstractButton* b) { return b && b->isVisible() && b->isEnabled(); }

QAbstractButton* boton(QWidget* w, const char* nombre) { return w->findChild<QAbstractButton*>(QLatin1String(nombre)); }

QString textoDe(QWidget* w) {
  if (auto* l = qobject_cast<QLineEdit*>(w)) return l->text();
  if (auto* p = qobject_cast<QPlainTextEdit*>(w)) return p->toPlainText();
  return {};
}

// The text boxes a save writes outside the list's key and order where "  x  " can be typed,
// remarks first.
QStringList cajasDeTexto(const DeclaracionFicha& d) {
  QStringList memos, textos;
  for (const CampoFicha& c : d.campos) {
    if (!c.editable || !c.escribir || c.columna.isEmpty() || !c.mascara.isEmpty() || c.soloDigitos ||
        (c.longitud > 0 && c.longitud < 5) || d.clave.contains(c.columna, Qt::CaseInsensitive) ||
        d.orden.contains(c.columna, Qt::CaseInsensitive) || d.filtro.contains(c.columna, Qt::CaseInsensitive))
      continue;
    if (c.tipo == TipoCampo::Memo) memos << c.control;
    else if (c.tipo == TipoCampo::Texto) textos << c.control;
  }
  return memos + textos;
}

// A window that edits rows: its edit button is there to be pressed.
bool editaFilas(QWidget* w) {
  auto* f = qobject_cast<VentanaFicha*>(w);
  QAbstractButton* editar = w ? boton(w, "cmdEditar") : nullptr;
  return f && !f->declaracion().soloLectura && editar && !editar->isHidden() && !cajasDeTexto(f->declaracion()).isEmpty();
}

// Every masked box of every record window and what "1234,5" typed there reads once the box is left.
struct CajaMascara {
  const char* ventana;
  QStringList cajas;
  const char* forma;
};
const QStringList kMaximetros{QStringLiteral("txtP1M"), QStringLiteral("txtP2M"), QStringLiteral("txtP3M"),
                              QStringLiteral("txtP4M"), QStringLiteral("txtP5M"), QStringLiteral("txtP6M")};
const QStringList kLecturasClientes{QStringLiteral("TxtPunta"), QStringLiteral("TxtValle"), QStringLiteral("TxtLlano"),
                                    QStringLiteral("TxtReactiva"), QStringLiteral("TxtMax1"), QStringLiteral("TxtMax2"),
                                    QStringLiteral("TxtMax3")};
const CajaMascara kMascaras[] = {
    {"FrmWIDatosRegistradosSuministro", {QStringLiteral("TxtPotencia"), QStringLiteral("TxtPotencia1")}, "1.234,500"},
    {"FrmDatosRegistradosSuministroWeb", {QStringLiteral("TxtPotencia"), QStringLiteral("TxtPotencia1")}, "1.234,500"},
    {"FrmWIDatosSolicitud", {QStringLiteral("TxtPotencia")}, "1.234,50"},
    {"FrmDatosSolicitudSuministroWeb", {QStringLiteral("TxtPotencia")}, "1.234,50"},
    {"FrmWIDatosRegistrados", {QStringLiteral("TxtPotencia")}, "1.234,50"},
    {"FrmDatosRegistradosAMWeb", {QStringLiteral("TxtPotencia")}, "1.234,50"},
    {"FrmAltaNuevaWeb", {QStringLiteral("TxtPotencia")}, "1.234,500"},
    {"FrmDatosRegistradosWeb", {QStringLiteral("TxtPotencia")}, "1.234,500"},
    {"FrmDatosRegistradosWeb", {QStringLiteral("TxtTrafor"), QStringLiteral("TxtImporteAlquiler")}, "1.234,50"},
    {"FrmWiDatosLecturas", kMaximetros, "1.234,500"},
    {"FrmWILecturasClientes", kLecturasClientes, "1.234,50"},
    {"FrmWILecturasClientesWeb", kLecturasClientes, "1.234,50"},
};

}  // namespace

class PruebaFichasGrabar : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() { demo_ = std::make_unique<VentanasDemo>(); }
  void cleanupTestCase() { demo_.reset(); }
  void init() {
    demo_->ctx().CodigoEmpresaActual = FormatearCodigoEmpresa(1);
    demo_->dialogos().limpiar();
  }

  // The table names every masked box of every record window, and no other.
  void mascarasListadas() {
    QStringList declaradas, listadas;
    for (const QString& n : demo_->nombres()) {
      auto w = demo_->crear(n);
      if (auto* f = qobject_cast<VentanaFicha*>(w.get()))
        for (const CampoFicha& c : f->declaracion().campos)
          if (!c.mascara.isEmpty()) declaradas << n + QLatin1Char('.') + c.control;
    }
    for (const CajaMascara& m : kMascaras)
      for (const QString& c : m.cajas) listadas << QLatin1String(m.ventana) + QLatin1Char('.') + c;
    declaradas.sort();
    listadas.sort();
    QCOMPARE(declaradas, listadas);
  }

  // A number typed (or, in a box locked against typing, written as the display might) takes the
  // box's mask when Tab leaves the box, in the window's edit mode where it has one.
  void cadaCajaTomaSuMascara_data() {
    QTest::addColumn<QString>("ventana");
    QTest::addColumn<QString>("caja");
    QTest::addColumn<QString>("forma");
    for (const CajaMascara& m : kMascaras)
      for (const QString& c : m.cajas)
        QTest::newRow(qPrintable(QLatin1String(m.ventana) + QLatin1Char(' ') + c)) << QString::fromLatin1(m.ventana) << c
                                                                                   << QString::fromLatin1(m.forma);
  }
  void cadaCajaTomaSuMascara() {
    QFETCH(QString, ventana);
    QFETCH(QString, caja);
    QFETCH(QString, forma);
    auto w = demo_->abrir(ventana);
    PrepararEdicion(w.get());
    asentar();
    auto* l = w->findChild<QLineEdit*>(caja);
    QVERIFY(l);
    MostrarPestanaDe(l);
    l->setFocus(Qt::OtherFocusReason);
    asentar();
    QCOMPARE(QApplication::focusWidget(), l);
    if (l->isReadOnly()) {
      l->setText(QStringLiteral("1234,5"));
    } else {
      l->selectAll();
      QTest::keyClicks(l, QStringLiteral("1234,5"));
    }
    QCOMPARE(l->text(), QStringLiteral("1234,5"));
    QTest::keyClick(l, Qt::Key_Tab);
    asentar();
    QVERIFY(QApplication::focusWidget() != l);
    QCOMPARE(l->text(), forma);
    QVERIFY2(demo_->dialogos().mensajes().isEmpty(), qPrintable(demo_->dialogos().mensajes().join(QLatin1Char('|'))));
  }

  // "  x  " typed into a text box and saved stays in the box as typed; the column holds what the
  // save's rule makes of it. Editar and Grabar again, untouched, is not refused and writes nothing
  // new; a delete right after is not refused either. Neither save counts the list.
  void grabarConservaLoTecleado_data() {
    QTest::addColumn<QString>("ventana");
    for (const QString& n : demo_->nombres())
      if (editaFilas(demo_->crear(n).get())) QTest::newRow(qPrintable(n)) << n;
  }
  void grabarConservaLoTecleado() {
    QFETCH(QString, ventana);
    Contexto& ctx = demo_->ctx();
    DialogosGuion& dialogos = demo_->dialogos();
    // The first company whose list holds rows.
    std::unique_ptr<QWidget> w;
    for (int empresa : {1, 2}) {
      ctx.CodigoEmpresaActual = FormatearCodigoEmpresa(empresa);
      w = demo_->abrir(ventana);
      if (!qobject_cast<VentanaFicha*>(w.get())->controlador().vacia()) break;
    }
    auto* f = qobject_cast<VentanaFicha*>(w.get());
    QVERIFY2(!f->controlador().vacia(), "sin filas en la demo");
    dialogos.limpiar();
    const DeclaracionFicha& d = f->declaracion();
    Conexion& c = d.base == BaseFicha::Web ? ctx.web() : ctx.empresa();
    auto dichos = [&] {
      const QString t = dialogos.mensajes().join(QLatin1Char('|'));
      dialogos.limpiar();
      return t;
    };
    const QString tecleado = QStringLiteral("  x  ");
    // The first box that takes the blanks as typed (a box's own key rule may refuse them).
    QWidget* caja = nullptr;
    QString columna;
    for (const QString& nombre : cajasDeTexto(d)) {
      QTest::mouseClick(boton(w.get(), "cmdEditar"), Qt::LeftButton);
      asentar();
      QWidget* candidata = w->findChild<QWidget*>(nombre);
      auto* l = qobject_cast<QLineEdit*>(candidata);
      auto* p = qobject_cast<QPlainTextEdit*>(candidata);
      if ((l && !l->isReadOnly()) || (p && !p->isReadOnly())) {
        MostrarPestanaDe(candidata);
        candidata->setFocus(Qt::OtherFocusReason);
        if (l) l->selectAll();
        else p->selectAll();
        QTest::keyClicks(candidata, tecleado);
        if (textoDe(candidata) == tecleado) {
          caja = candidata;
          columna = d.campo(nombre)->columna;
          break;
        }
      }
      f->Cancelar();
      asentar();
    }
    QVERIFY2(caja, "ninguna caja de texto toma lo tecleado");
    // Each save, its statements traced.
    QStringList cuentas;
    auto grabar = [&] {
      Traza traza(ctx);
      QVERIFY(traza.activa());
      QTest::mouseClick(boton(w.get(), "CmdGrabar"), Qt::LeftButton);
      asentar();
      cuentas << traza.cuentas();
    };
    grabar();
    QCOMPARE(dichos(), QString());
    QVERIFY(!f->enEdicion());
    QCOMPARE(textoDe(caja), tecleado);
    QCOMPARE(f->controlador().actual().valor(columna).toString().trimmed(), QStringLiteral("x"));
    const QStringList grabada = prueba::contenido(c, d.tabla);

    QTest::mouseClick(boton(w.get(), "cmdEditar"), Qt::LeftButton);
    asentar();
    QVERIFY(f->enEdicion());
    grabar();
    QCOMPARE(dichos(), QString());
    QVERIFY(!f->enEdicion());
    QCOMPARE(textoDe(caja), tecleado);
    QCOMPARE(prueba::contenido(c, d.tabla), grabada);
    QCOMPARE(cuentas, QStringList());

    if (pulsable(boton(w.get(), "cmdBorrar"))) {
      dialogos.responder({true});
      QTest::mouseClick(boton(w.get(), "cmdBorrar"), Qt::LeftButton);
      asentar();
      QCOMPARE(dichos(), QString());
      QVERIFY(prueba::contenido(c, d.tabla) != grabada);
    }
  }

 private:
  std::unique_ptr<VentanasDemo> demo_;
};

PRUEBA_MAIN(PruebaFichasGrabar)
#include "prueba_fichas_grabar.moc"
