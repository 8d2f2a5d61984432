#include "dialogos_guion.h"

#include "teclas_sistema.h"

#include "common/ui/dialogos_qt.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <functional>
#include <utility>

namespace {

// The event loop of a box that is open: what was queued before it opened runs, and so does what
// that queues in turn.
void bucle() {
  QEventLoop bucle;
  for (int vuelta = 0; vuelta < 3; ++vuelta) {
    QTimer::singleShot(0, &bucle, &QEventLoop::quit);
    bucle.exec();
  }
}

// The clerk at one of the program's own boxes: the first box shown after it is made is his, and
// once it is the active window he presses `teclas` in it.
class Cierre : public QObject {
 public:
  // `antes`: what runs once the box is active, in its loop, before the keys.
  explicit Cierre(std::function<void(QWidget*)> teclas, std::function<void()> antes = {})
      : teclas_(std::move(teclas)), antes_(std::move(antes)) {
    qApp->installEventFilter(this);
    connect(&reloj_, &QTimer::timeout, this, &Cierre::mirar);
    reloj_.start(5);
  }
  bool eventFilter(QObject* o, QEvent* e) override {
    if (!caja_ && e->type() == QEvent::Show && qobject_cast<QDialog*>(o)) {
      caja_ = static_cast<QWidget*>(o);
      espera_.start();
    }
    return false;
  }

 private:
  void mirar() {
    if (!caja_ || hecho_ || !caja_->isVisible()) return;
    if (QApplication::activeWindow() != caja_) {
      if (espera_.elapsed() < 10000) return;
      qWarning("La caja «%s» no llega a ser la ventana activa", qPrintable(caja_->windowTitle()));
    }
    hecho_ = true;
    if (antes_) antes_();
    if (caja_) teclas_(caja_);
  }
  std::function<void(QWidget*)> teclas_;
  std::function<void()> antes_;
  QPointer<QWidget> caja_;
  QTimer reloj_;
  QElapsedTimer espera_;
  bool hecho_ = false;
};

// A key pressed in the box, which is the active window: through the window system on an X display.
void tecla(const char* nombre) { PulsarTecla(QString::fromLatin1(nombre)); }

// Tab up to the box's button `boton`, and Space on it.
void pulsar(QWidget* caja, QMessageBox::StandardButton boton) {
  auto* m = qobject_cast<QMessageBox*>(caja);
  QAbstractButton* b = m ? m->button(boton) : nullptr;
  if (!b) {
    qWarning("La caja no tiene el botón buscado");
    return;
  }
  for (int i = 0; i < 10 && caja->focusWidget() != b; ++i) {
    QWidget* antes = caja->focusWidget();
    tecla("Tab");
    // A key through the window system arrives once the box's loop reads it.
    for (int espera = 0; espera < 100 && caja->focusWidget() == antes; ++espera) QTest::qWait(10);
  }
  tecla("space");
}

// Keys that answer a question: Return for its default button, Escape for "No" ("Cancelar").
std::function<void(QWidget*)> teclasRespuesta(bool respuesta, bool siPorDefecto, QMessageBox::StandardButton si) {
  return [=](QWidget* caja) {
    if (respuesta == siPorDefecto) tecla("Return");
    else if (!respuesta) tecla("Escape");
    else pulsar(caja, si);
  };
}

}  // namespace

DialogosGuion::DialogosGuion() : reales_(qEnvironmentVariableIsSet("CONSOLAWEB_CAJAS_REALES")) {}

void DialogosGuion::abrir(const QString& texto, const std::function<void()>& mostrar) {
  if (abiertas_ > 0) {
    ++apiladas;
    qWarning("Se abre una caja sobre otra: «%s»", qPrintable(texto));
  }
  ++abiertas_;
  mostrar();
  --abiertas_;
}

void DialogosGuion::abierta(const QString& texto) {
  if (!QCoreApplication::instance()) return;
  abrir(texto, [&] {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
      bucle();
      return;
    }
    // A modal window, active: the window behind loses the focus, as under the program's box. It
    // holds nothing that takes the focus itself: gone before a screen reader's client reads it, a
    // control of its own would be a focus that no longer exists. (Placed by hand: a layout would
    // bound the window's size, which the offscreen platform warns of.)
    const QPointer<QWidget> activa = QApplication::activeWindow();
    QDialog caja;
    caja.setWindowTitle(tituloAplicacion());
    caja.setWindowModality(Qt::ApplicationModal);
    auto* etiqueta = new QLabel(texto, &caja);
    etiqueta->setTextFormat(Qt::PlainText);
    etiqueta->setGeometry(10, 10, 380, 80);
    caja.resize(400, 100);
    caja.show();
    // Inside the box's own loop, as under exec(): what comes meanwhile comes a level deeper than
    // the action that opened it.
    QEventLoop propio;
    QTimer::singleShot(0, &propio, [&] {
      if (auto f = std::exchange(alAbrir_, {})) f();
      if (!QTest::qWaitForWindowActive(&caja, 5000)) qWarning("La caja «%s» no llega a ser la ventana activa", qPrintable(texto));
      propio.quit();
    });
    propio.exec();
    bucle();
    caja.hide();
    // The window system gives the window it covered its activation back. (It comes later on a real
    // display, after the box has returned: the tests on one see that.)
    if (activa && activa->isVisible()) {
      activa->activateWindow();
      if (!QTest::qWaitForWindowActive(activa, 5000)) qWarning("La ventana bajo la caja no vuelve a ser la activa");
    }
  });
}

void DialogosGuion::mensaje(const QString& texto, const QString& titulo, Icono icono) {
  registro.append({Registro::Mensaje, texto, titulo, icono});
  if (!reales_) {
    abierta(texto);
    return;
  }
  abrir(texto, [&] {
    Cierre cierre([](QWidget*) { tecla("Return"); }, std::exchange(alAbrir_, {}));
    DialogosQt().mensaje(texto, titulo, icono);
  });
}

std::optional<bool> DialogosGuion::siguiente(bool siPorDefecto) {
  if (respuestas_.isEmpty()) {
    ++preguntasSinGuion;
    return std::nullopt;
  }
  return respuestas_.dequeue().value_or(siPorDefecto);
}

bool DialogosGuion::respuesta(bool siPorDefecto) {
  const Registro& r = registro.back();
  if (!reales_) {
    abierta(r.texto);
    return siguiente(siPorDefecto).value_or(false);
  }
  // A question without an answer scripted is answered "No".
  const bool si = siguiente(siPorDefecto).value_or(false);
  const bool aceptar = r.botones == Registro::AceptarCancelar;
  bool dicho = false;
  abrir(r.texto, [&] {
    Cierre cierre(teclasRespuesta(si, siPorDefecto, aceptar ? QMessageBox::Ok : QMessageBox::Yes), std::exchange(alAbrir_, {}));
    DialogosQt qt;
    const Botones botones = aceptar ? Botones::AceptarCancelar : Botones::SiNo;
    dicho = siPorDefecto ? (aceptar ? qt.preguntaAceptarCancelar(r.texto, r.titulo, r.icono)
                                    : qt.preguntaSiNo(r.texto, r.titulo, r.icono))
                         : qt.preguntaDestructiva(r.texto, r.titulo, r.icono, botones);
  });
  if (dicho != si) qWarning("La caja respondió «%s» a «%s»", dicho ? "Sí" : "No", qPrintable(r.texto));
  return dicho;
}

bool DialogosGuion::preguntaSiNo(const QString& texto, const QString& titulo, Icono icono) {
  registro.append({Registro::Pregunta, texto, titulo, icono});
  return respuesta(true);
}

bool DialogosGuion::preguntaAceptarCancelar(const QString& texto, const QString& titulo, Icono icono) {
  registro.append({Registro::Pregunta, texto, titulo, icono, Registro::AceptarCancelar});
  return respuesta(true);
}

bool DialogosGuion::preguntaDestructiva(const QString& texto, const QString& titulo, Icono icono, Botones botones) {
  registro.append({Registro::Pregunta, texto, titulo, icono,
                   botones == Botones::SiNo ? Registro::SiNo : Registro::AceptarCancelar, false});
  return respuesta(false);
}

std::optional<QString> DialogosGuion::entrada(const QString& texto, const QString& titulo, const QString& defecto) {
  registro.append({Registro::Entrada, texto, titulo, Icono::Ninguno});
  std::optional<std::optional<QString>> guion;
  if (!entradas_.isEmpty()) guion = entradas_.dequeue();
  else ++preguntasSinGuion;
  if (!reales_) {
    abierta(texto);
    return guion.value_or(std::nullopt);
  }
  const std::optional<QString> escrito = guion.value_or(std::nullopt);
  std::optional<QString> r;
  abrir(texto, [&] {
    Cierre cierre([escrito](QWidget*) {
      if (!escrito) {
        tecla("Escape");
        return;
      }
      tecla("ctrl+a");
      if (escrito->isEmpty()) tecla("Delete");
      else EscribirTexto(*escrito);
      tecla("Return");
    });
    r = DialogosQt().entrada(texto, titulo, defecto);
  });
  return r;
}

QStringList DialogosGuion::mensajes() const {
  QStringList r;
  for (const auto& x : registro)
    if (x.tipo == Registro::Mensaje) r << x.texto;
  return r;
}

QStringList DialogosGuion::preguntas() const {
  QStringList r;
  for (const auto& x : registro)
    if (x.tipo == Registro::Pregunta) r << x.texto;
  return r;
}

QStringList DialogosGuion::todo() const {
  QStringList r;
  for (const auto& x : registro) r << x.texto;
  return r;
}
