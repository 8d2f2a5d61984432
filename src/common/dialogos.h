#pragma once
#include <QString>
#include <optional>

// The person at the keyboard: message boxes, Yes/No questions and input boxes.
// QMessageBox in the program (DialogosQt), a scripted answerer in tests.
class Dialogos {
 public:
  enum class Icono { Ninguno, Critico, Pregunta, Exclamacion, Informacion };
  virtual ~Dialogos() = default;
  // An empty title stands for the application's title.
  virtual void mensaje(const QString& texto, const QString& titulo = {}, Icono icono = Icono::Ninguno) = 0;
  virtual bool preguntaSiNo(const QString& texto, const QString& titulo = {}, Icono icono = Icono::Ninguno) = 0;
  // A question with OK and Cancel buttons: true for OK. Without a box of its own it is a Yes/No.
  virtual bool preguntaAceptarCancelar(const QString& texto, const QString& titulo = {}, Icono icono = Icono::Ninguno) {
    return preguntaSiNo(texto, titulo, icono);
  }
  // The buttons of a question.
  enum class Botones { SiNo, AceptarCancelar };
  // A question asked before something that deletes or replaces stored rows: its default button is
  // "No" ("Cancelar"), so Return never confirms it. True for "Sí" ("Aceptar"). The questions above
  // have "Sí" ("Aceptar") as their default. An answerer without boxes of its own answers it as those.
  virtual bool preguntaDestructiva(const QString& texto, const QString& titulo = {}, Icono icono = Icono::Ninguno,
                                   Botones botones = Botones::SiNo);
  // Input box: nothing when cancelled.
  virtual std::optional<QString> entrada(const QString& texto, const QString& titulo = {},
                                         const QString& defecto = {}) = 0;
  // The hourglass pointer around long processes.
  virtual void cursorEspera(bool /*activo*/) {}
  // The print dialog: the printer's name, nothing when cancelled.
  virtual std::optional<QString> elegirImpresora();
  // The save dialog, starting in `carpeta` and showing the files of `filtro` ("PDF (*.pdf)"); a name
  // typed without an extension is given `extension` ("pdf"). The path chosen, nothing when cancelled.
  virtual std::optional<QString> guardarComo(const QString& titulo, const QString& carpeta, const QString& filtro,
                                             const QString& extension);
};

// Title of message boxes that name none of their own.
QString tituloAplicacion();
