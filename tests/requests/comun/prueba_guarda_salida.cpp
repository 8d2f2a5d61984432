// Leave checks of different kinds side by side: when one box's check shows its message and puts the
// focus back, the box the focus was moving to is not checked as if the user had left it, so two wrong
// boxes never hand the focus and their messages back and forth.
#include "aplicacion_prueba.h"
#include "common/ui/caja_fecha.h"
#include "common/ui/valor_numerico.h"
#include "fixturas_solicitudes.h"
#include "requests/certificados/frm_solicitud.h"

#include <QLineEdit>
#include <QtTest>

using namespace fixturas;

namespace {
// A date box and a decimal box, each with its own leave check.
struct Cajas : QWidget {
  explicit Cajas(Dialogos& d) {
    auto* fecha = new QLineEdit(this);
    fecha->setObjectName(QStringLiteral("TxtFecha"));
    fecha->setGeometry(10, 10, 80, 22);
    auto* importe = new QLineEdit(this);
    importe->setObjectName(QStringLiteral("TxtImporte"));
    importe->setGeometry(10, 40, 80, 22);
    AplicarCajasFecha(this, d, {{QStringLiteral("TxtFecha"), {}}});
    AplicarCajasDecimales(this, d, {{QStringLiteral("TxtImporte")}});
    resize(120, 80);
  }
};
}  // namespace

class PruebaGuardaSalida : public QObject {
  Q_OBJECT
 private slots:
  void unSoloMensaje_data() {
    QTest::addColumn<bool>("ventanaFicha");
    QTest::addColumn<QString>("desde");
    QTest::addColumn<QString>("textoDesde");
    QTest::addColumn<QString>("hacia");
    QTest::addColumn<QString>("textoHacia");
    QTest::addColumn<QString>("mensaje");
    QTest::newRow("fecha hacia importe") << false << "TxtFecha" << "31/02/2024" << "TxtImporte" << "12x"
                                         << "La Fecha no es correcta";
    QTest::newRow("importe hacia fecha") << false << "TxtImporte" << "12x" << "TxtFecha" << "31/02/2024"
                                         << "Introduzca un valor numérico";
    QTest::newRow("ficha: fecha hacia hora") << true << "TxtFechaFin" << "31/02/2024" << "TxtHoraR" << "99:99"
                                             << "La Fecha no es correcta";
    QTest::newRow("ficha: hora hacia fecha") << true << "TxtHoraR" << "99:99" << "TxtFechaFin" << "31/02/2024"
                                             << "La hora no es correcta";
  }
  void unSoloMensaje() {
    QFETCH(bool, ventanaFicha);
    QFETCH(QString, desde);
    QFETCH(QString, textoDesde);
    QFETCH(QString, hacia);
    QFETCH(QString, textoHacia);
    QFETCH(QString, mensaje);
    Bases b;
    std::unique_ptr<QWidget> w;
    if (ventanaFicha) {
      auto* f = new FrmSolicitud(b.ctx, VarianteSolicitud::Facturas);
      w.reset(f);
      f->Altas();
    } else {
      w = std::make_unique<Cajas>(b.dialogos);
    }
    w->show();
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    auto* origen = w->findChild<QLineEdit*>(desde);
    auto* destino = w->findChild<QLineEdit*>(hacia);
    origen->setFocus();
    QTest::qWait(20);
    destino->setText(textoHacia);
    origen->setText(textoDesde);
    b.dialogos.limpiar();
    destino->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), origen);
    // Room for any check the focus change could have queued.
    QTest::qWait(50);
    QCOMPARE(b.dialogos.mensajes(), QStringList{mensaje});
    QCOMPARE(QApplication::focusWidget(), origen);
    QCOMPARE(origen->selectedText(), textoDesde);
    QCOMPARE(destino->text(), textoHacia);
  }
};

PRUEBA_MAIN(PruebaGuardaSalida)
#include "prueba_guarda_salida.moc"
