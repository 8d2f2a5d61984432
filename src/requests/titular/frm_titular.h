#pragma once
// "Datos Titular" (FrmWIDatosRegistradosTitular): the review of received holder changes, their
// save, delete and transfer into Abonados, the look-ups of the coding tab and the red marks of
// names the company does not know.
#include "common/cuenta_bancaria.h"
#include "common/ui/fichas/ventana_ficha.h"

#include <memory>

class Dialecto;
class Dialogos;
class ListaBusqueda;
class QCheckBox;
namespace Ui {
class FormularioTitular;
}

// What both holder-change windows show beyond the declared boxes: house numbers (0 shown empty),
// the account and IBAN split, the foreign-bank tick and the six flags. A column the row lacks
// empties its box or clears its tick; it is reported once per window (`informadas` keeps them).
void MostrarExtrasTitular(QWidget* ventana, const FilaFicha& fila, const DeclaracionFicha& d, Dialogos& dialogos,
                          QStringList& informadas);

class FrmTitular : public VentanaFicha {
  Q_OBJECT
 public:
  explicit FrmTitular(Contexto& ctx, QWidget* padre = nullptr);
  ~FrmTitular() override;

  ListaBusqueda& lista() { return *lista_; }
  // CmdTraspasar: the shown request into the customer row.
  void Traspasar();
  // CmdBuscar(i): the code look-ups of the coding tab (toggle).
  void Buscar(int indice);
  // BtnBuscar(i): the streets or towns whose name holds every word of the block's box.
  void BuscarPalabras(int indice);
  // cmdImprimir: the sheet of the shown request beside the customer's contract. `fichero` for a
  // PDF or ODT destination.
  void ImprimirFicha(int destino = 0, const QString& fichero = {});
  // The work view's statement: the request of `empresa` and `cliente` only (numbers of ours).
  static QString seleccionFicha(const Dialecto& d, int empresa, qint64 cliente);
  // The five billing-program buttons (0 towns ... 4 banks).
  void AltaTarvino(int indice);
  bool revalidarPendiente() const { return revalidarCodigos_; }
  // Re-runs every red mark (the tab change after a billing-program button).
  void RecomprobarCampos();
  // The words of a search text, as the word search binds them.
  static QStringList palabras(const QString& texto);

 protected:
  void alMostrar(const FilaFicha& fila) override;
  void alCambiarModo(bool edicion) override;
  void valoresGrabar(QVariantMap& valores) override;
  bool comprobarGrabar() override;
  void borrarActual() override;
  bool eventFilter(QObject* o, QEvent* ev) override;

 private:
  cuenta_bancaria::PartesCuenta partesCuenta() const;
  cuenta_bancaria::GruposIban gruposIban() const;
  void ponerIban(const cuenta_bancaria::GruposIban& g);
  void CalcularIban();
  void marcarCaja(const QString& control);
  void marcarCalle(const QString& sufijo);
  void mostrarOVaciar();
  void mostrarTrasTraspaso(int recordada);
  void elegido(const QString& lista, const QVariant& codigo, const QVariant& nombre);
  void salirCodigo(const QString& control);
  void ok(int panel);

  std::unique_ptr<Ui::FormularioTitular> ui_;
  ListaBusqueda* lista_ = nullptr;
  bool revalidarCodigos_ = false;
  bool falloMarcaInformado_ = false;
  QStringList ilegiblesInformadas_;
};
