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
// their web login, prints the list and removes the selected customers' web office data. The list
// is built for the date in the box by Enter, by leaving the box and by the picker; the removal
// never acts on a list that the date shown did not select.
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
  // Whether the list on show is that of the date the box shows.
  bool listaDeLaFecha() const;
  void CargarUsuariosBaja();
  void OrdenarUsuariosBaja();
  void Grabar();
  void Imprimir();

 private:
  QString orden() const;
  bool eventFilter(QObject* o, QEvent* e) override;
  void soltarLista();
  Contexto& ctx_;
  std::unique_ptr<Ui::FrmAnulaUsuariosBaja> ui_;
  QSqlQueryModel* modelo_;
  QString tabla_;
  QDate fecha_;
  bool construida_ = false;
};
