#pragma once
#include <QDate>
#include <QWidget>
#include <memory>

class Contexto;
class QSqlQueryModel;
namespace Ui {
class FrmAnulaUsuariosBaja;
}

// "Anulación de Datos en Clientes dados de Baja": lists the customers withdrawn since a date with
// their web login, prints the list and removes the selected customers' web office data.
class FrmAnulaUsuariosBaja : public QWidget {
  Q_OBJECT
 public:
  explicit FrmAnulaUsuariosBaja(Contexto& ctx, QWidget* padre = nullptr);
  ~FrmAnulaUsuariosBaja() override;

  const QString& tabla() const { return tabla_; }
  QDate fechaLista() const { return fecha_; }
  QSqlQueryModel* modelo() const { return modelo_; }

  // The leave step of the date box: a new valid date rebuilds the list.
  void salirFecha();
  void CargarUsuariosBaja();
  void OrdenarUsuariosBaja();
  void Grabar();
  void Imprimir();

 private:
  QString orden() const;
  void soltarLista();
  Contexto& ctx_;
  std::unique_ptr<Ui::FrmAnulaUsuariosBaja> ui_;
  QSqlQueryModel* modelo_;
  QString tabla_;
  QDate fecha_;
  bool construida_ = false;
};
