#pragma once
#include "common/ui/registro_ventanas.h"

#include <QDate>
#include <QString>
#include <QTemporaryDir>
#include <memory>

class Contexto;
class QTemporaryDir;
namespace prueba {
class ServidorPropio;
}

// A 40-customer demo on a MariaDB server of the test's own (company and web there, the load curves
// on SQLite in `dir`), with the session values of company 1; the connections named after `prefijo`.
// Empty when it was built, else why not.
QString DemoEnServidorPropio(prueba::ServidorPropio& servidor, Contexto& ctx, const QTemporaryDir& dir,
                             const QString& prefijo, QDate hoy);

// The context's company and web connections made anew, answering (and opening) within `segundos`.
void ConectarConRespuesta(Contexto& ctx, int segundos);

class AvisosDeAplicacion;
class Dialogos;
class FrmMain;
class QWidget;

// The program's main window over that demo, shown and active, its connections answering within
// `segundos`, what escapes an action told through `dialogos`: what the tests of windows' actions on a
// server they stop share.
class ProgramaEnServidorPropio {
 public:
  ProgramaEnServidorPropio();
  ~ProgramaEnServidorPropio();
  // Empty when it runs, else why not.
  QString arrancar(Dialogos& dialogos, const QString& prefijo, QDate hoy, int segundos);
  prueba::ServidorPropio& servidor() { return *servidor_; }
  Contexto& ctx() { return *ctx_; }
  FrmMain& principal() { return *principal_; }
  const QTemporaryDir& dir() const { return dir_; }
  RegistroVentanas& registro() { return registro_; }
  // The window `nombre` opened from the main window (while the server answers).
  QWidget* abrir(const QString& nombre);
  // The record window a chooser opens with its option `opcion` ticked and "Ok".
  QWidget* abrirFicha(const QString& selector, const QString& opcion, const QString& ventana);
  // Every window inside the main one closed, the server answering.
  void cerrarVentanas();

 private:
  std::unique_ptr<prueba::ServidorPropio> servidor_;
  QTemporaryDir dir_;
  std::unique_ptr<Contexto> ctx_;
  RegistroVentanas registro_;
  std::unique_ptr<FrmMain> principal_;
  std::unique_ptr<AvisosDeAplicacion> avisos_;
};
