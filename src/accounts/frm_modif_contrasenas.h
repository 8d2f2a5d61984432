#pragma once
#include <QVariant>
#include <QWidget>
#include <memory>
#include <vector>

#include "accounts/cambios_contrasena.h"
#include "common/db/fila_leida.h"
#include "common/generar_contrasena.h"
#include "common/grabacion_incierta.h"

#include <functional>

class Contexto;
class QStandardItemModel;
class QTableView;
namespace Ui {
class FrmModifContrasenas;
class FrmPasCom;
class frmDNI;
}

// Moves a grid's current row: first, previous, next, last; past either end it stays there.
void MoverRejilla(QTableView* rejilla, int destino);

// "Contraseñas Modificadas": the password changes waiting on the web office, applied to the
// company's logins and printed.
class FrmModifContrasenas : public QWidget {
  Q_OBJECT
 public:
  explicit FrmModifContrasenas(Contexto& ctx, QWidget* padre = nullptr);
  ~FrmModifContrasenas() override;
  const std::vector<CambioContrasena>& lista() const { return lista_; }
  void Grabar();
  void Imprimir();

 private:
  void cargar();
  Contexto& ctx_;
  std::unique_ptr<Ui::FrmModifContrasenas> ui_;
  QStandardItemModel* modelo_;
  std::vector<CambioContrasena> lista_;
};

// "Password de Comercializadoras": the retailers' web logins.
class FrmPasCom : public QWidget {
  Q_OBJECT
 public:
  explicit FrmPasCom(Contexto& ctx, QWidget* padre = nullptr);
  ~FrmPasCom() override;
  void Altas();
  void Editar();
  void Borrar();
  void Grabar();
  void Cancelar();
  int filaActual() const;
  int filas() const;

 private:
  // As the web row holds them: a Null stays Null, so the row is found again.
  struct Fila {
    QVariant nombre, usuario, password;
  };
  // Runs one write that must find exactly the row shown; says so and writes nothing otherwise.
  bool unaFila(const std::function<int(Conexion&)>& escribir, const QString& accion);
  static FilaLeida leida(const Fila& f);
  static QVariantMap valores(const Fila& f);
  // A save of `escrita` whose outcome is unknown: the next save reads the web first.
  void anotarIncierta(const Fila& escrita);
  void cargar();
  void modoEdicion(bool edicion);
  void irA(int fila);
  bool eventFilter(QObject* o, QEvent* e) override;
  Contexto& ctx_;
  std::unique_ptr<Ui::FrmPasCom> ui_;
  QStandardItemModel* modelo_;
  std::vector<Fila> lista_;
  bool alta_ = false;
  Fila editada_;
  bool incierto_ = false;         // unaFila's write had an unknown outcome
  GrabacionIncierta incierta_;    // the last save's outcome is unknown: the next one reads first
};

// "Cálculo Password": a fresh password for a typed DNI; it never looks up or reproduces a stored one.
class frmDNI : public QWidget {
  Q_OBJECT
 public:
  explicit frmDNI(QWidget* padre = nullptr);
  ~frmDNI() override;
  void Aceptar();
  contrasenas::Azar azar;

 private:
  bool eventFilter(QObject* o, QEvent* e) override;
  std::unique_ptr<Ui::frmDNI> ui_;
};
