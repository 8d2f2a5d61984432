// What long work on a thread of its own shows on the caller's thread: its phases in order, each
// phase's rows as where they ended (the bar's row and the last current-row line given) before the
// next phase shows, and not each row the work went through: handing every row over kept the
// caller's thread busy behind the work.
#include "common/contexto.h"
#include "common/ui/progreso.h"
#include "common/ui/trabajo_en_hilo.h"
#include "dialogos_guion.h"

#include <QTest>

namespace {
QString s(const char* t) { return QString::fromUtf8(t); }

// The progress as the panel keeps it: each phase summed up when the next starts (its last row and
// the line then shown: an advance without a line leaves the one before), and the advances given.
struct ProgresoVisto : Progreso {
  QStringList sucesos;
  QString titulo, lineaVista;
  qint64 fila = 0;
  int avances = 0;

  void fase(const QString& t, qint64) override {
    cerrar();
    sucesos << s("fase ") + t;
    titulo = t;
    fila = 0;
  }
  void avance(qint64 actual, const QString& l) override {
    ++avances;
    fila = actual;
    if (!l.isEmpty()) lineaVista = l;
  }
  void linea(const QString& l) override { lineaVista = l; }
  void terminar() override {
    cerrar();
    sucesos << s("fin");
  }
  void cerrar() {
    if (!titulo.isEmpty()) sucesos << s("%1 hasta %2 «%3»").arg(titulo).arg(fila).arg(lineaVista);
  }
};
}  // namespace

class PruebaTrabajoEnHilo : public QObject {
  Q_OBJECT
 private slots:
  // A phase of many rows as the exports report them (an advance with the row's line and one
  // without, or a line now and then, or none), then a short phase with a line on each row.
  void filasDeUnaFase_data() {
    QTest::addColumn<int>("cadaCuantas");  // a line every so many rows; 0: none
    QTest::addColumn<QString>("ultimaLinea");
    QTest::newRow("línea en cada fila") << 1 << s("fila 200000");
    QTest::newRow("línea cada mil filas") << 1000 << s("fila 199001");
    QTest::newRow("sin línea") << 0 << QString();
  }
  void filasDeUnaFase() {
    QFETCH(int, cadaCuantas);
    QFETCH(QString, ultimaLinea);
    constexpr qint64 filas = 200000;
    DialogosGuion dialogos;
    Contexto ctx(dialogos);
    ProgresoVisto visto;
    TrabajoEnCurso trabajo;
    QVERIFY(TrabajarEnHilo(ctx, visto, [&](Contexto&, Progreso& p) {
      p.fase(s("Uno"), filas);
      p.linea(QString());
      for (qint64 i = 1; i <= filas; ++i) {
        if (cadaCuantas > 0 && i % cadaCuantas == 1 % cadaCuantas) p.avance(i - 1, s("fila %1").arg(i));
        p.avance(i);
      }
      p.fase(s("Dos"), 3);
      p.linea(QString());
      for (qint64 i = 1; i <= 3; ++i) {
        p.avance(i - 1, s("fila %1 de Dos").arg(i));
        p.avance(i);
      }
      p.terminar();
    }));
    QCOMPARE(visto.sucesos, (QStringList{s("fase Uno"), s("Uno hasta 200000 «%1»").arg(ultimaLinea), s("fase Dos"),
                                         s("Dos hasta 3 «fila 3 de Dos»"), s("fin")}));
    // Each look of the caller's thread (every 30 ms while only advances come) takes what came since
    // as one: this many looks would take a minute, and the work reports its rows in well under one.
    QVERIFY2(visto.avances < filas / 100, qPrintable(QString::number(visto.avances)));
  }
};

QTEST_MAIN(PruebaTrabajoEnHilo)
#include "prueba_trabajo_en_hilo.moc"
