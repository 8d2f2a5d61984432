#pragma once
#include <QApplication>
#include <QString>
#include <exception>

class Dialogos;

// The program's application object, and the tests': each action of a window (what an event sets off;
// a click or key of the clerk in a modal window's or a box's own loop is an action of its own) is one
// run (EjecucionTarea), and no exception leaves it into the event loop (Qt's code cannot carry one). What an action did not catch (a database that failed or did not answer under a click, a key,
// a timer) is told there and then through the dialog interface given (the Contexto's), and the action
// ends; the window stays as it is and the program goes on.
class Aplicacion : public QApplication {
 public:
  Aplicacion(int& argc, char** argv);
  bool notify(QObject* receptor, QEvent* evento) override;
};

// Where Aplicacion tells what escaped an action, while the object lives (the one given before it
// comes back after). Without one it goes to the standard error output.
class AvisosDeAplicacion {
 public:
  explicit AvisosDeAplicacion(Dialogos& dialogos);
  ~AvisosDeAplicacion();
  AvisosDeAplicacion(const AvisosDeAplicacion&) = delete;
  AvisosDeAplicacion& operator=(const AvisosDeAplicacion&) = delete;

 private:
  Dialogos* anterior_;
};

// What the clerk reads of a failure that ended a window's action: that the action did not end, then
// the error as every box tells it (a database error names the database that failed or did not
// answer, and a write whose outcome is unknown says so).
QString TextoAccionFallida(const std::exception& e);
