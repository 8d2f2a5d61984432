// A window's focus handler: it sees the application's focus changes while the window is whole, and
// none once the window's own destructor has run, while QWidget's destructor moves the focus out of
// the boxes it deletes.
#include "aplicacion_prueba.h"
#include "common/ui/seguir_foco.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QtTest>

namespace {
struct Registro {
  QStringList cambios;
  int trasDestruir = 0;  // calls made once the window's own destructor had run
};

class Ventana : public QWidget {
 public:
  explicit Ventana(Registro& r) : registro_(r) {
    uno->setObjectName(QStringLiteral("uno"));
    dos->setObjectName(QStringLiteral("dos"));
    dos->move(0, 30);
    foco_.conectar(this, [this](QWidget* anterior, QWidget* nuevo) {
      if (destruida_) ++registro_.trasDestruir;
      else registro_.cambios << (anterior ? anterior->objectName() : QStringLiteral("-")) + QLatin1Char('>') +
                                    (nuevo ? nuevo->objectName() : QStringLiteral("-"));
    });
  }
  ~Ventana() override { destruida_ = true; }

  QLineEdit* uno = new QLineEdit(this);
  QLineEdit* dos = new QLineEdit(this);

 private:
  Registro& registro_;
  bool destruida_ = false;
  SeguirFoco foco_;
};

void asentar() {
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}
}  // namespace

class PruebaSeguirFoco : public QObject {
  Q_OBJECT

 private slots:
  void cambiosMientrasViveYNingunoAlDestruirse() {
    Registro r;
    auto* v = new Ventana(r);
    v->show();
    QVERIFY(QTest::qWaitForWindowActive(v));
    v->uno->setFocus();
    asentar();
    v->dos->setFocus();
    asentar();
    QVERIFY2(r.cambios.contains(QStringLiteral("uno>dos")), qPrintable(r.cambios.join(QLatin1Char(' '))));
    // The focus is in a box as the window goes: QWidget's destructor clears it.
    QPointer<QLineEdit> dos(v->dos);
    delete v;
    asentar();
    QVERIFY(dos.isNull());
    QCOMPARE(r.trasDestruir, 0);
  }

  // A second window keeps its handler when the first goes.
  void cadaVentanaLaSuya() {
    Registro r1, r2;
    auto* v1 = new Ventana(r1);
    Ventana v2(r2);
    v2.show();
    QVERIFY(QTest::qWaitForWindowActive(&v2));
    delete v1;
    v2.uno->setFocus();
    asentar();
    v2.dos->setFocus();
    asentar();
    QVERIFY(r2.cambios.contains(QStringLiteral("uno>dos")));
    QCOMPARE(r1.trasDestruir, 0);
  }
};

PRUEBA_MAIN(PruebaSeguirFoco)
#include "prueba_seguir_foco.moc"
