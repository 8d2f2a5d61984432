// The changes export window: its controls, where they stand, the contract-situation box, the one
// choice of options, and Ok through the driver.
#include "aplicacion_prueba.h"
#include "common/ui/panel_progreso.h"
#include "datos_prueba.h"
#include "export/cambios/frm_exportar_web_cambios.h"
#include "common/ui/limite_tecleo.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <functional>

namespace {
QString s(const char* t) { return QString::fromUtf8(t); }

// Calls `alPintar` as a widget is painted.
class FiltroPintado : public QObject {
 public:
  explicit FiltroPintado(std::function<void()> alPintar) : alPintar_(std::move(alPintar)) {}
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) alPintar_();
    return false;
  }

 private:
  std::function<void()> alPintar_;
};
}  // namespace

class PruebaFrmExportarWebCambios : public QObject {
  Q_OBJECT
 private slots:
  void controles_data() {
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<QString>("texto");
    QTest::newRow("OptGenerales") << "OptGenerales" << s("Datos Registrados");
    QTest::newRow("ChkContrato") << "ChkContrato" << s("Traspasar solo en situación \"Contrato\"");
    QTest::newRow("OptHistorico") << "OptHistorico" << s("Histórico de Pólizas");
    QTest::newRow("Label4(0)") << "Label4(0)" << s("Facturas información");
    QTest::newRow("Label4(1)") << "Label4(1)" << s("Histórico Consumos e Importes");
    QTest::newRow("OptTodas") << "OptTodas" << s("Todas");
    QTest::newRow("OptCartera") << "OptCartera" << s("Subidas a Cartera");
    QTest::newRow("OptPdf") << "OptPdf" << s("Generadas en pdf");
    QTest::newRow("OptConsumosAntes") << "OptConsumosAntes" << s("Traspasar Consumos Año Actual a Anterior");
    QTest::newRow("OptConsumosActu") << "OptConsumosActu" << s("Actualizar Consumos Año Actual");
    QTest::newRow("OptCurvas") << "OptCurvas" << s("Curvas de Carga Reales");
    QTest::newRow("OptCurvasF") << "OptCurvasF" << s("Curvas de Carga Perfiladas");
    QTest::newRow("CmdOk") << "CmdOk" << s("Ok");
    QTest::newRow("CmdCancel") << "CmdCancel" << s("X");
  }
  void controles() {
    QFETCH(QString, nombre);
    QFETCH(QString, texto);
    DialogosGuion d;
    Contexto ctx(d);
    FrmExportarWebCambios w(ctx);
    QCOMPARE(w.windowTitle(), s("Actualizar Web"));
    QWidget* c = w.findChild<QWidget*>(nombre);
    QVERIFY(c);
    const QString t = c->property("text").isValid() ? c->property("text").toString() : QString();
    QCOMPARE(t, texto);
  }

  // The load state; the date boxes lie over their pickers; the panel where it floats.
  void alCargar() {
    DialogosGuion d;
    Contexto ctx(d);
    FrmExportarWebCambios w(ctx);
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    auto* chk = w.findChild<QCheckBox*>(s("ChkContrato"));
    QVERIFY(!chk->isEnabled() && !chk->isChecked());
    QVERIFY(w.findChild<QRadioButton*>(s("OptTodas"))->isChecked());
    for (const char* n : {"OptGenerales", "OptHistorico", "OptConsumosAntes", "OptConsumosActu", "OptCurvas", "OptCurvasF"})
      QVERIFY(!w.findChild<QRadioButton*>(s(n))->isChecked());
    QVERIFY(w.findChild<QRadioButton*>(s("OptContratosPDF"))->isHidden());
    QVERIFY(w.findChild<QRadioButton*>(s("OptFacturasPDF"))->isHidden());
    QVERIFY(w.panel()->isHidden());
    QCOMPARE(w.panel()->objectName(), s("Panelcreando"));
    QCOMPARE(w.panel()->geometry(), QRect(264, 224, 382, 113));  // left 3960, top 3360, 5730 × 1695 twips
    for (int i = 0; i < 4; ++i) {
      const char* cajas[] = {"TxtFechaIni", "TxtFechaFin", "TxtFechaIniC", "TxtFechaFinC"};
      auto* caja = w.findChild<QLineEdit*>(s(cajas[i]));
      auto* picker = w.findChild<QDateEdit*>(QStringLiteral("DTPicker1(%1)").arg(i));
      QVERIFY(caja && picker);
      QVERIFY(caja->text().isEmpty());
      QCOMPARE(LimiteTecleo(caja), 10);
      QCOMPARE(caja->size(), QSize(73, 22));     // 1095 × 330 twips
      QCOMPARE(picker->size(), QSize(89, 22));   // 1335 × 330 twips
      QCOMPARE(picker->pos(), caja->pos());
      QCOMPARE(picker->date(), QDate::currentDate());
    }
  }

  // "Datos Registrados" enables the box; history and consumption options disable and untick it;
  // a curve option leaves it; the options are one choice.
  void casillaContrato() {
    DialogosGuion d;
    Contexto ctx(d);
    FrmExportarWebCambios w(ctx);
    auto* chk = w.findChild<QCheckBox*>(s("ChkContrato"));
    auto clic = [&](const char* n) { w.findChild<QRadioButton*>(s(n))->click(); };
    clic("OptGenerales");
    QVERIFY(chk->isEnabled());
    chk->setChecked(true);
    clic("OptCurvas");
    QVERIFY(chk->isEnabled() && chk->isChecked());
    QVERIFY(!w.findChild<QRadioButton*>(s("OptGenerales"))->isChecked());
    clic("OptHistorico");
    QVERIFY(!chk->isEnabled() && !chk->isChecked());
    QVERIFY(!w.findChild<QRadioButton*>(s("OptCurvas"))->isChecked());
    clic("OptGenerales");
    QVERIFY(chk->isEnabled() && !chk->isChecked());
    clic("OptConsumosAntes");
    QVERIFY(!chk->isEnabled());
    QVERIFY(!w.findChild<QRadioButton*>(s("OptGenerales"))->isChecked());
    clic("OptCartera");
    QVERIFY(w.findChild<QRadioButton*>(s("OptConsumosAntes"))->isChecked());
    QVERIFY(!w.findChild<QRadioButton*>(s("OptTodas"))->isChecked());
  }

  // The panel's bar moves through every phase of "Datos Registrados" that has customers: each
  // phase's count is the bar's maximum and the bar gets there, as the panel shows it.
  void barraDeDatosRegistrados() {
    EntornoExportacion ent(s("ventana_barra"), false);
    datos_prueba::codigos(ent.empresa());
    for (int c = 1; c <= 12; ++c) datos_prueba::abonado(ent.empresa(), c, {{s("ActualizarWeb"), s("S")}});
    FrmExportarWebCambios w(ent.ctx);
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QProgressBar* barra = w.panel()->barra();
    QLabel* fase = w.panel()->etiquetaFase();
    QMap<QString, int> hasta, maximo;
    connect(barra, &QProgressBar::valueChanged, this, [&](int v) {
      hasta[fase->text()] = std::max(hasta.value(fase->text()), v);
      maximo[fase->text()] = barra->maximum();
    });
    w.findChild<QRadioButton*>(s("OptGenerales"))->click();
    ent.dialogos.responder({true});
    w.findChild<QPushButton*>(s("CmdOk"))->click();
    QCOMPARE(ent.dialogos.mensajes().last(), s("Datos Creados"));
    for (const char* f : {"Datos Registrados", "Datos RD", "Contratos Información"}) {
      QCOMPARE(maximo.value(s(f)), 12);
      QCOMPARE(hasta.value(s(f)), 12);
    }
  }

  // The panel is painted with the step and its count at 0 before the step writes its first row:
  // the clerk sees the run has begun while the web copy prepares (what is on the screen is what the
  // panel's widgets paint).
  void pasoAntesDeLaPrimeraFila() {
    EntornoExportacion ent(s("ventana_primer_paso"), false);
    datos_prueba::codigos(ent.empresa());
    datos_prueba::abonado(ent.empresa(), 7, {{s("ActualizarWeb"), s("S")}});
    FrmExportarWebCambios w(ent.ctx);
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QLabel* fase = w.panel()->etiquetaFase();
    QProgressBar* barra = w.panel()->barra();
    struct Pintado {
      QString fase;
      int valor, maximo;
      qint64 filasWeb;
    };
    QList<Pintado> pintados;
    FiltroPintado filtro([&] {
      if (w.panel()->isVisible())
        pintados << Pintado{fase->text(), barra->value(), barra->maximum(), ent.web().contarFilas(s("DatosRegistrados"))};
    });
    barra->installEventFilter(&filtro);
    w.findChild<QRadioButton*>(s("OptGenerales"))->click();
    ent.dialogos.responder({true});
    QTest::mouseClick(w.findChild<QPushButton*>(s("CmdOk")), Qt::LeftButton);
    QCOMPARE(ent.dialogos.mensajes().last(), s("Datos Creados"));
    QCOMPARE(ent.web().contarFilas(s("DatosRegistrados")), 1);
    const auto primero = std::find_if(pintados.cbegin(), pintados.cend(),
                                      [](const Pintado& p) { return p.fase == QLatin1String("Datos Registrados"); });
    QVERIFY2(primero != pintados.cend(), "el panel no se pinta con «Datos Registrados»");
    QCOMPARE(primero->valor, 0);
    QCOMPARE(primero->maximo, 1);
    QCOMPARE(primero->filasWeb, 0);
  }

  // Ok with nothing chosen says "Datos Creados"; "Histórico de Pólizas" with an empty box puts the
  // focus there; a wrong date typed in the first box answers before the question.
  void ok() {
    EntornoExportacion ent(s("ventana_cambios"), false);
    FrmExportarWebCambios w(ent.ctx);
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    auto* ok = w.findChild<QPushButton*>(s("CmdOk"));
    ok->click();
    QCOMPARE(ent.dialogos.mensajes(), QStringList{s("Datos Creados")});
    QVERIFY(w.panel()->isHidden());
    ent.dialogos.limpiar();
    w.findChild<QRadioButton*>(s("OptHistorico"))->click();
    ok->click();
    QCOMPARE(ent.dialogos.mensajes(), QStringList{s("Debe seleccionar una Fecha Inicial")});
    QCOMPARE(QApplication::focusWidget(), w.findChild<QLineEdit*>(s("TxtFechaIni")));
    ent.dialogos.limpiar();
    w.findChild<QLineEdit*>(s("TxtFechaIni"))->setText(s("1/1/2024"));
    w.findChild<QLineEdit*>(s("TxtFechaFin"))->setText(s("32/1/2024"));
    ok->click();
    QCOMPARE(ent.dialogos.mensajes(), QStringList{s("La fecha no es correcta")});
    QVERIFY(ent.dialogos.preguntas().isEmpty());
    QCOMPARE(QApplication::focusWidget(), w.findChild<QLineEdit*>(s("TxtFechaFin")));
  }
};

PRUEBA_MAIN(PruebaFrmExportarWebCambios)
#include "prueba_frm_exportar_web_cambios.moc"
