// What a screen reader reads, over AT-SPI: the windows open one after another on a display and a
// D-Bus session of their own (con_atspi.sh), and an AT-SPI client in a process of its own
// (lector_atspi.py) reads them. Every control Tab reaches has a name of its own in its window. A
// list box is named by its label and its value is read without opening it: as its text, as the
// selected item of its closed list, and for an editable box as the text of its line edit, also
// when the program changed it.
#include "app/frm_main.h"
#include "app/frm_splash.h"
#include "common/informes/paginas_informe.h"
#include "common/informes/vista_previa.h"
#include "common/ui/fichas/ventana_ficha.h"
#include "common/ui/nombres_formulario.h"
#include "maintenance/frm_mantenimiento_web.h"
#include "ventanas_demo.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QComboBox>
#include <QEventLoop>
#include <QGroupBox>
#include <QHash>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSet>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <optional>

namespace {
// A list box as the AT-SPI client read it.
struct ListaLeida {
  QRect sitio;
  QString nombre;
  QStringList interfaces;
  std::optional<QString> texto, linea;
  int hijos = 0;
  QStringList elegidos;
};

// A control that can take the focus, as the AT-SPI client read it.
struct ControlLeido {
  QRect sitio;
  QString rol, nombre;
};

std::optional<QString> textoOpcional(const QJsonValue& v) {
  return v.isString() ? std::optional<QString>(v.toString()) : std::nullopt;
}

// The AT-SPI client: one process for the whole test, asked to read once per state of a window.
class Lector {
 public:
  // Empty when the client found the program in the AT-SPI registry; else why not.
  QString arrancar() {
    proceso_.start(QStringLiteral("/usr/bin/python3"),
                   {qEnvironmentVariable("CONSOLAWEB_FUENTES") + QStringLiteral("/tests/app/lector_atspi.py"),
                    QString::number(QCoreApplication::applicationPid())});
    const std::optional<QByteArray> l = linea(60000);
    return l == "listo" ? QString() : fallo();
  }
  ~Lector() {
    proceso_.closeWriteChannel();
    if (!proceso_.waitForFinished(5000)) proceso_.kill();
  }

  // Every list box shown, as the client reads it; `error` says why there is nothing.
  QList<ListaLeida> leer(QString& error) {
    proceso_.write("leer\n");
    const std::optional<QByteArray> l = linea(60000);
    QList<ListaLeida> r;
    if (!l) {
      error = fallo();
      return r;
    }
    for (const QJsonValue v : QJsonDocument::fromJson(*l).object().value(QStringLiteral("listas")).toArray()) {
      const QJsonObject o = v.toObject();
      ListaLeida x;
      x.sitio = QRect(o.value(QStringLiteral("x")).toInt(), o.value(QStringLiteral("y")).toInt(),
                      o.value(QStringLiteral("ancho")).toInt(), o.value(QStringLiteral("alto")).toInt());
      x.nombre = o.value(QStringLiteral("nombre")).toString();
      for (const QJsonValue i : o.value(QStringLiteral("interfaces")).toArray()) x.interfaces << i.toString();
      x.texto = textoOpcional(o.value(QStringLiteral("texto")));
      x.linea = textoOpcional(o.value(QStringLiteral("linea")));
      x.hijos = o.value(QStringLiteral("hijos")).toInt();
      for (const QJsonValue e : o.value(QStringLiteral("elegidos")).toArray()) x.elegidos << e.toString();
      r << x;
    }
    return r;
  }

  // Every control shown that can take the focus; `error` says why there is nothing.
  QList<ControlLeido> controles(QString& error) {
    proceso_.write("controles\n");
    const std::optional<QByteArray> l = linea(60000);
    QList<ControlLeido> r;
    if (!l) {
      error = fallo();
      return r;
    }
    for (const QJsonValue v : QJsonDocument::fromJson(*l).object().value(QStringLiteral("controles")).toArray()) {
      const QJsonObject o = v.toObject();
      r << ControlLeido{QRect(o.value(QStringLiteral("x")).toInt(), o.value(QStringLiteral("y")).toInt(),
                              o.value(QStringLiteral("ancho")).toInt(), o.value(QStringLiteral("alto")).toInt()),
                        o.value(QStringLiteral("rol")).toString(), o.value(QStringLiteral("nombre")).toString()};
    }
    return r;
  }

 private:
  // The client's next line. An event loop, not a polling wait, so the program answers each of the
  // client's calls at once.
  std::optional<QByteArray> linea(int ms) {
    if (!proceso_.canReadLine() && proceso_.state() != QProcess::NotRunning) {
      QEventLoop bucle;
      QTimer::singleShot(ms, &bucle, &QEventLoop::quit);
      const auto mirar = [&] {
        if (proceso_.canReadLine() || proceso_.state() == QProcess::NotRunning) bucle.quit();
      };
      QObject::connect(&proceso_, &QProcess::readyReadStandardOutput, &bucle, mirar);
      QObject::connect(&proceso_, &QProcess::finished, &bucle, mirar);
      bucle.exec();
    }
    if (!proceso_.canReadLine()) return std::nullopt;
    return proceso_.readLine().trimmed();
  }
  QString fallo() {
    return QStringLiteral("el lector de AT-SPI no responde (%1): %2")
        .arg(proceso_.state() == QProcess::NotRunning ? QStringLiteral("terminó") : QStringLiteral("sin respuesta"),
             QString::fromUtf8(proceso_.readAllStandardError()));
  }

  QProcess proceso_;
};

// The caption a box is named by: its own label, the one heading its row, or the title of the frame
// it stands alone in.
QString rotulo(QComboBox* c) {
  QLabel* l = EtiquetaPropia(c);
  if (!l) l = EtiquetaDeFila(c);
  if (l) return TextoEtiqueta(l);
  auto* marco = qobject_cast<QGroupBox*>(c->parentWidget());
  if (!marco) return {};
  for (QWidget* x : marco->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (x != c && x->isVisible() && (qobject_cast<QComboBox*>(x) || qobject_cast<QLineEdit*>(x))) return {};
  return marco->title();
}

QString lista(const QStringList& textos) {
  return textos.isEmpty() ? QStringLiteral("ninguno") : QStringLiteral("«%1»").arg(textos.join(QStringLiteral("», «")));
}

QString valor(QComboBox* c) { return c->isEditable() ? c->lineEdit()->text() : c->currentText(); }

// The items a box shows as chosen: its current one; in an editable box the one its text is, if any
// (the program may write another item's text, or none's).
QStringList elegidosMostrados(QComboBox* c) {
  if (!c->isEditable()) return c->currentIndex() >= 0 ? QStringList{c->itemText(c->currentIndex())} : QStringList{};
  const QString v = valor(c);
  for (int i = 0; i < c->count(); ++i)
    if (c->itemText(i) == v) return {v};
  return {};
}

// What is wrong with what the client reads of the list boxes shown in `ventana`; the boxes read go
// into `revisadas`.
QStringList revisar(Lector& lector, QWidget* ventana, const QString& estado, QSet<QComboBox*>* revisadas = nullptr) {
  const QList<QComboBox*> cajas = ventana->findChildren<QComboBox*>();
  if (std::none_of(cajas.cbegin(), cajas.cend(), [](QComboBox* c) { return c->isVisible(); })) return {};
  QString error;
  const QList<ListaLeida> leidas = lector.leer(error);
  if (!error.isEmpty()) return {error};
  QStringList problemas;
  const auto problema = [&](QComboBox* c, const QString& texto) {
    problemas << QStringLiteral("%1%2: %3").arg(c->objectName(), estado, texto);
  };

  for (QComboBox* c : cajas) {
    if (!c->isVisible()) continue;
    if (revisadas) revisadas->insert(c);
    const QRect sitio(c->mapToGlobal(QPoint(0, 0)), c->size());
    const auto leida = std::find_if(leidas.cbegin(), leidas.cend(), [&](const ListaLeida& l) { return l.sitio == sitio; });
    if (leida == leidas.cend()) {
      problema(c, QStringLiteral("no se lee por AT-SPI"));
      continue;
    }
    const QString esperado = rotulo(c);
    if (esperado.isEmpty()) problema(c, QStringLiteral("no tiene rótulo"));
    else if (!QRegularExpression(QStringLiteral("^(.+ )?%1(:? .+)?$")
                                     .arg(QRegularExpression::escape(esperado)))
                  .match(leida->nombre)
                  .hasMatch())
      problema(c, QStringLiteral("se llama «%1», no «%2»").arg(leida->nombre, esperado));
    const QString v = valor(c);
    if (!leida->interfaces.contains(QStringLiteral("Text")))
      problema(c, QStringLiteral("no ofrece su texto (interfaces %1)").arg(leida->interfaces.join(QLatin1Char(' '))));
    else if (leida->texto != v)
      problema(c, QStringLiteral("su texto es «%1», no «%2»").arg(leida->texto.value_or(QString()), v));
    const QStringList elegidos = elegidosMostrados(c);
    if (leida->elegidos != elegidos)
      problema(c, QStringLiteral("su lista tiene elegidos %1, no %2").arg(lista(leida->elegidos), lista(elegidos)));
    if (c->isEditable() && (leida->hijos != 2 || leida->linea != v))
      problema(c, QStringLiteral("tiene %1 hijos y su línea dice «%2», no «%3»")
                      .arg(leida->hijos)
                      .arg(leida->linea.value_or(QStringLiteral("(ninguna)")), v));
  }
  return problemas;
}

// What is wrong with the names the client reads of the controls Tab reaches in `ventana`: each has
// one, and no other control Tab reaches in the window has the same.
QStringList revisarNombres(Lector& lector, QWidget* ventana, const QString& estado) {
  const QList<QWidget*> paradas = ParadasTab(ventana);
  if (paradas.isEmpty()) return {QStringLiteral("%1: Tab no llega a ningún control").arg(estado)};
  QString error;
  const QList<ControlLeido> leidos = lector.controles(error);
  if (!error.isEmpty()) return {error};
  QStringList problemas;
  QHash<QString, QWidget*> nombrados;
  for (QWidget* w : paradas) {
    // The control read where the widget is; an option's or a check box's is its clickable part.
    const QRect sitio(w->mapToGlobal(QPoint(0, 0)), w->size());
    auto leido = std::find_if(leidos.cbegin(), leidos.cend(), [&](const ControlLeido& c) { return c.sitio == sitio; });
    if (leido == leidos.cend() && qobject_cast<QAbstractButton*>(w))
      leido = std::find_if(leidos.cbegin(), leidos.cend(),
                           [&](const ControlLeido& c) { return !c.sitio.isEmpty() && sitio.contains(c.sitio); });
    const QString quien = nombre(w) + estado;
    if (leido == leidos.cend()) problemas << quien + QStringLiteral(": no se lee por AT-SPI");
    else if (leido->nombre.trimmed().isEmpty()) problemas << quien + QStringLiteral(": %1 sin nombre").arg(leido->rol);
    else if (QWidget* otro = nombrados.value(leido->nombre))
      problemas << quien + QStringLiteral(": se llama «%1», como %2").arg(leido->nombre, nombre(otro));
    else nombrados.insert(leido->nombre, w);
    // In an editable list box the focus is on its line edit, and that is what a reader says.
    if (auto* lista = qobject_cast<QComboBox*>(w); lista && lista->lineEdit() && leido != leidos.cend()) {
      const QLineEdit* linea = lista->lineEdit();
      const QRect suyo(linea->mapToGlobal(QPoint(0, 0)), linea->size());
      const auto enLinea = std::find_if(leidos.cbegin(), leidos.cend(), [&](const ControlLeido& c) { return c.sitio == suyo; });
      if (enLinea == leidos.cend()) problemas << quien + QStringLiteral(": su línea no se lee por AT-SPI");
      else if (enLinea->nombre != leido->nombre)
        problemas << quien + QStringLiteral(": su línea se llama «%1», la lista «%2»").arg(enLinea->nombre, leido->nombre);
    }
  }
  return problemas;
}

// Every list box gets another value from the program, without the signals a pick sends.
void cambiarValores(QWidget* ventana) {
  for (QComboBox* c : ventana->findChildren<QComboBox*>()) {
    const QSignalBlocker quieta(c);
    if (c->isEditable()) {
      const QSignalBlocker quietaLinea(c->lineEdit());
      c->lineEdit()->setText(c->lineEdit()->text() + QStringLiteral(" leído"));
    } else if (c->count() > 1) {
      c->setCurrentIndex((c->currentIndex() + 1) % c->count());
    }
  }
}
}  // namespace

class PruebaLectorPantalla : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    if (QGuiApplication::platformName() != QStringLiteral("xcb") || !qEnvironmentVariableIsSet("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"))
      QFAIL("Esta prueba se ejecuta con tests/app/con_atspi.sh (pantalla X y AT-SPI propios)");
    demo_ = std::make_unique<VentanasDemo>();
    // Qt starts its AT-SPI bridge, which joins the registry, on the first question about accessibility.
    QAccessible::isActive();
    const QString error = lector_.arrancar();
    QVERIFY2(error.isEmpty(), qPrintable(error));
  }

  // Every registered window with list boxes, as it opens and with values the program wrote.
  void ventanas_data() {
    QTest::addColumn<QString>("ventana");
    for (const QString& v : demo_->nombres()) {
      const std::unique_ptr<QWidget> w = demo_->crear(v);
      const QList<QComboBox*> cajas = w->findChildren<QComboBox*>();
      if (std::any_of(cajas.cbegin(), cajas.cend(), [](QComboBox* c) { return !c->isHidden(); }))
        QTest::newRow(qPrintable(v)) << v;
    }
  }
  void ventanas() {
    QFETCH(QString, ventana);
    std::unique_ptr<QWidget> w = demo_->abrir(ventana);
    QStringList problemas;
    QSet<QComboBox*> revisadas;
    // The window on each of its tabs, as shown and with the values changed.
    const auto recorrer = [&](const QString& estado) {
      for (const QString& paso : {estado, estado + QStringLiteral(" (cambiada)")}) {
        if (paso != estado) cambiarValores(w.get());
        problemas << revisar(lector_, w.get(), paso, &revisadas);
        for (QTabWidget* t : w->findChildren<QTabWidget*>()) {
          for (int i = 1; i < t->count(); ++i) {
            t->setCurrentIndex(i);
            problemas << revisar(lector_, w.get(), QStringLiteral("%1, pestaña %2").arg(paso).arg(i), &revisadas);
          }
          t->setCurrentIndex(0);
        }
      }
    };
    recorrer(QString());
    // "Mantenimiento": each panel its options open.
    if (auto* m = qobject_cast<FrmMantenimientoWeb*>(w.get()))
      for (QRadioButton* o : m->findChildren<QRadioButton*>()) {
        if (!o->objectName().startsWith(QLatin1String("Opt"))) continue;
        m->VolverOpciones();
        o->setChecked(true);
        m->Ok();
        recorrer(QStringLiteral(" en ") + o->objectName());
      }
    // Only the boxes the form hides are never read.
    for (QComboBox* c : w->findChildren<QComboBox*>())
      if (!c->isHidden() && !revisadas.contains(c)) problemas << c->objectName() + QStringLiteral(": no se muestra en ningún estado");
    QVERIFY2(problemas.isEmpty(), qPrintable(problemas.join(QLatin1Char('\n'))));
  }

  // Every control Tab reaches in every window is named, each by a name of its own in the window:
  // on each tab, in each panel of "Mantenimiento", and editing in the record windows.
  void nombresTab_data() {
    QTest::addColumn<QString>("ventana");
    for (const QString& v : demo_->nombres()) QTest::newRow(qPrintable(v)) << v;
  }
  void nombresTab() {
    QFETCH(QString, ventana);
    std::unique_ptr<QWidget> w = demo_->abrir(ventana);
    QStringList problemas;
    const auto recorrer = [&](const QString& estado) {
      problemas << revisarNombres(lector_, w.get(), estado);
      for (QTabWidget* t : w->findChildren<QTabWidget*>()) {
        if (!t->isVisible()) continue;
        for (int i = 1; i < t->count(); ++i) {
          t->setCurrentIndex(i);
          asentar();
          problemas << revisarNombres(lector_, w.get(), QStringLiteral("%1, pestaña %2").arg(estado).arg(i));
        }
        t->setCurrentIndex(0);
      }
    };
    recorrer(QString());
    if (auto* m = qobject_cast<FrmMantenimientoWeb*>(w.get())) {
      for (QRadioButton* o : m->findChildren<QRadioButton*>()) {
        if (!o->objectName().startsWith(QLatin1String("Opt"))) continue;
        m->VolverOpciones();
        o->setChecked(true);
        m->Ok();
        asentar();
        recorrer(QStringLiteral(" en ") + o->objectName());
        // One panel shows the prices of the tariffs or of the offers: its grid goes by the title shown.
        if (auto* rejilla = m->findChild<QWidget*>(QStringLiteral("TdbgridTarifas")); rejilla && rejilla->isVisible()) {
          const QString titulo = m->findChild<QLabel*>(QStringLiteral("Label1(0)"))->text();
          QString error;
          const QRect sitio(rejilla->mapToGlobal(QPoint(0, 0)), rejilla->size());
          const QList<ControlLeido> leidos = lector_.controles(error);
          const auto leido =
              std::find_if(leidos.cbegin(), leidos.cend(), [&](const ControlLeido& c) { return c.sitio == sitio; });
          if (leido == leidos.cend()) problemas << QStringLiteral("TdbgridTarifas: no se lee por AT-SPI ") + error;
          else if (leido->nombre != titulo)
            problemas << QStringLiteral("TdbgridTarifas en %1: se llama «%2» bajo «%3»").arg(o->objectName(), leido->nombre, titulo);
        }
      }
    } else if (qobject_cast<VentanaFicha*>(w.get())) {
      PrepararEdicion(w.get());
      asentar();
      recorrer(QStringLiteral(" (editando)"));
    }
    demo_->dialogos().limpiar();
    QVERIFY2(problemas.isEmpty(), qPrintable(problemas.join(QLatin1Char('\n'))));
  }

  // The login window: its editable boxes of the company and of the user.
  void entrada() {
    demo_->ctx().ConexionEmpresaCopia = demo_->ctx().empresa().parametros();
    FrmMain principal(demo_->ctx(), demo_->registro());
    frmSplash splash(demo_->ctx(), principal);
    splash.resize(1024, 700);
    splash.show();
    splash.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&splash));
    // It opens on the first company, with its users.
    QVERIFY(splash.findChild<QComboBox*>(QStringLiteral("NomUsuario"))->isVisible());
    QStringList problemas = revisar(lector_, &splash, QString());
    problemas << revisarNombres(lector_, &splash, QString());
    cambiarValores(&splash);
    problemas << revisar(lector_, &splash, QStringLiteral(" (cambiada)"));
    QVERIFY2(problemas.isEmpty(), qPrintable(problemas.join(QLatin1Char('\n'))));
  }

  // The print preview: its zoom box, named by its label "Zoom:", and every control Tab reaches.
  void vistaPrevia() {
    auto documento = std::make_shared<QTextDocument>();
    documento->setPlainText(QStringLiteral("Listado de prueba"));
    informes::VistaPreviaInforme vista(
        [documento](const QSizeF& area) { return informes::paginasDocumento(documento, area); },
        QStringLiteral("Listado"), {}, demo_->dialogos());
    vista.show();
    QVERIFY(QTest::qWaitForWindowExposed(&vista));
    vista.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&vista));
    QStringList problemas = revisar(lector_, &vista, QString());
    problemas << revisarNombres(lector_, &vista, QString());
    cambiarValores(&vista);
    problemas << revisar(lector_, &vista, QStringLiteral(" (cambiada)"));
    QVERIFY2(problemas.isEmpty(), qPrintable(problemas.join(QLatin1Char('\n'))));
  }

 private:
  std::unique_ptr<VentanasDemo> demo_;
  Lector lector_;
};

QTEST_MAIN(PruebaLectorPantalla)
#include "prueba_lector_pantalla.moc"
