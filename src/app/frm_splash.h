#pragma once
#include "app/login.h"
#include "common/ui/seguir_foco.h"

#include <QDate>
#include <QWidget>
#include <functional>
#include <memory>

class Contexto;
class Conexion;
class FrmMain;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
namespace Ui {
class frmSplash;
}

// The login window: company, user and password; a good login opens the main window.
class frmSplash : public QWidget {
  Q_OBJECT
 public:
  frmSplash(Contexto& ctx, FrmMain& principal, QWidget* padre = nullptr);
  ~frmSplash() override;


  // Today's date for the main caption (tests fix it).
  std::function<QDate()> hoy = [] { return QDate::currentDate(); };

  // Handlers, public so tests can drive them as the events would.
  // True when the typed code is a company's (its name and users are then shown).
  bool BuscarCodigoEmpresa();
  void BuscarNombreEmpresa();
  void BuscarCodigoUsuario();
  void BuscarNombreUsuario();
  void ComprobarLogin();
  bool loginCorrecto() const { return correcto_; }

 protected:
  void resizeEvent(QResizeEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void cargar();
  void enfocar(QWidget* destino);
  // Enter or Tab in the company code: on to the user code, or the clerk is told what keeps him.
  void pasarAUsuario();
  // A notice with the login's title ("Inicio Aplicacion.").
  void avisar(const QString& texto);
  // Runs a lookup for a pick made in a list, then moves the focus where the lookup sent it.
  void elegido(const std::function<void()>& busqueda);
  void CargarUsuarios();
  void mostrarUsuarios(bool si);
  void alSalirDe(QWidget* anterior, QWidget* nuevo);
  bool dentro(QWidget* w, QWidget* control) const;

  Contexto& ctx_;
  FrmMain& principal_;
  std::unique_ptr<Ui::frmSplash> ui_;
  std::unique_ptr<Conexion> listas_;  // the lists' own connection (ConexionEmpresaCopia)
  login::Empresas empresas_;
  login::Usuarios usuarios_;
  bool correcto_ = false;
  QWidget* focoPedido_ = nullptr;

  QComboBox* CodEmpresa;
  QComboBox* NomEmpresa;
  QLabel* Usuario;
  QComboBox* CodUsuario;
  QComboBox* NomUsuario;
  QLineEdit* Pasword3;
  QLabel* etiquetaClave_;
  QPushButton* BtnAceptar;
  QPushButton* BtnSalir;
  SeguirFoco foco_;  // last: the first member to go
};
