#pragma once
#include "common/dialogos.h"

#include <QList>
#include <QQueue>
#include <QString>
#include <QStringList>
#include <functional>

// The person at the keyboard in tests: answers from a script and records everything shown. While
// a box, question or dialog is "open" a modal window of its own is shown and active, so the focus
// leaves the window it was in, and the event loop runs (queued calls, timers, posted events) before
// the answer returns, as under a real modal box; once it is gone the window that was active before
// is active again, as the window system makes it.
// With CONSOLAWEB_CAJAS_REALES set (the tests on a real X display, `tests/app/con_pantalla.sh`)
// the program's own boxes (DialogosQt) are shown instead, each answered by the keys a clerk
// presses once it is the active window.
class DialogosGuion : public Dialogos {
 public:
  DialogosGuion();
  struct Registro {
    enum Tipo { Mensaje, Pregunta, Entrada } tipo;
    QString texto;
    QString titulo;
    Icono icono;
    enum Botones { SiNo, AceptarCancelar } botones = SiNo;  // of a question
    bool siPorDefecto = true;  // of a question: Return answers "Sí" ("Aceptar"); false: "No" ("Cancelar")
  };

  void mensaje(const QString& texto, const QString& titulo, Icono icono) override;
  bool preguntaSiNo(const QString& texto, const QString& titulo, Icono icono) override;
  bool preguntaAceptarCancelar(const QString& texto, const QString& titulo, Icono icono) override;
  bool preguntaDestructiva(const QString& texto, const QString& titulo, Icono icono, Botones botones) override;
  std::optional<QString> entrada(const QString& texto, const QString& titulo, const QString& defecto) override;
  void cursorEspera(bool activo) override { esperas += activo ? 1 : -1; }
  // The print dialog: the next scripted printer; without one it is cancelled and noted.
  std::optional<QString> elegirImpresora() override {
    ++dialogosImpresion;
    abierta(QStringLiteral("Imprimir"));
    if (impresoras_.isEmpty()) {
      ++preguntasSinGuion;
      return std::nullopt;
    }
    return impresoras_.dequeue();
  }
  void responderImpresora(const std::optional<QString>& r) { impresoras_.enqueue(r); }
  // The save dialog: the next scripted path (as typed); without one it is cancelled and noted.
  std::optional<QString> guardarComo(const QString& titulo, const QString&, const QString& filtro,
                                     const QString&) override {
    dialogosGuardar << titulo + QLatin1Char(' ') + filtro;
    abierta(titulo);
    if (ficheros_.isEmpty()) {
      ++preguntasSinGuion;
      return std::nullopt;
    }
    return ficheros_.dequeue();
  }
  void responderGuardar(const std::optional<QString>& r) { ficheros_.enqueue(r); }

  // Answers to the next questions (Yes or OK: true), in order; a question without one is answered
  // No (Cancel) and noted.
  void responder(std::initializer_list<bool> respuestas) { for (bool r : respuestas) respuestas_.enqueue(r); }
  // The next `veces` questions are answered as Return answers them: with their default button.
  void responderIntro(int veces = 1) { for (int i = 0; i < veces; ++i) respuestas_.enqueue(std::nullopt); }
  void responderEntrada(const std::optional<QString>& r) { entradas_.enqueue(r); }

  QStringList mensajes() const;   // texts of the message boxes, in order
  QStringList preguntas() const;  // texts of the questions, in order
  QStringList todo() const;       // every text shown, in order
  void limpiar() { registro.clear(); }
  bool sinRespuestasPendientes() const { return respuestas_.isEmpty() && entradas_.isEmpty(); }
  // Forgets the answers no question took.
  void descartarRespuestas() {
    respuestas_.clear();
    entradas_.clear();
  }

  QList<Registro> registro;
  int preguntasSinGuion = 0;
  int esperas = 0;
  int dialogosImpresion = 0;
  QStringList dialogosGuardar;  // title and filter of each save dialog shown
  // Boxes raised while another was open (each also warned): a box inside another's event loop.
  int apiladas = 0;
  // Runs `f` once, in the next box's own loop as it opens: before it is the active window (what the
  // window system had queued for the window under it meanwhile, typed while the action waited); the
  // program's own box (CONSOLAWEB_CAJAS_REALES), once it is active, before its keys are pressed.
  void alAbrirCaja(std::function<void()> f) { alAbrir_ = std::move(f); }
  // Whether the boxes are the program's own, on a real display.
  bool reales() const { return reales_; }

 private:
  // What the clerk sees while a box is open, before he answers: `texto` in a modal window.
  void abierta(const QString& texto);
  // Runs `mostrar` with a box counted open; one raised while another is open is warned.
  void abrir(const QString& texto, const std::function<void()>& mostrar);
  // The next scripted answer to a question (Return's when it is one); nothing without one (noted).
  std::optional<bool> siguiente(bool siPorDefecto);
  bool respuesta(bool siPorDefecto);
  bool reales_ = false;
  int abiertas_ = 0;
  std::function<void()> alAbrir_;
  QQueue<std::optional<bool>> respuestas_;
  QQueue<std::optional<QString>> entradas_;
  QQueue<std::optional<QString>> impresoras_;
  QQueue<std::optional<QString>> ficheros_;
};
