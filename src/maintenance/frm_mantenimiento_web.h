#pragma once
// "Mantenimiento": the web office's reference and content tables edited directly on the web
// database. An option panel opens one of twelve table panels: five record editors and seven grids.
#include "maintenance/rejilla_tabla_web.h"
#include "maintenance/tabla_web.h"

#include <QWidget>
#include <array>
#include <functional>
#include <memory>

class Contexto;
class Progreso;
class QTableView;
namespace Ui {
class FrmMantenimientoWeb;
}

class FrmMantenimientoWeb : public QWidget {
  Q_OBJECT
 public:
  enum class Editor { Noticias, Cortes, TextoRD, Ciudades, TarifasTextos };
  enum class Rejilla { Noticias, TextoRD, Ciudades, TarifasTextos, Tarifas, Potencias, Direcciones, TipoTension,
                       Entidades, LOPD, TipoAlquiler };

  explicit FrmMantenimientoWeb(Contexto& ctx, QWidget* padre = nullptr);
  ~FrmMantenimientoWeb() override;

  // Handlers, callable from tests.
  void Ok();
  void Salir();
  void VolverOpciones();
  void Nuevo(Editor e);
  void Editar(Editor e);
  void Borrar(Editor e);
  void Cancelar(Editor e);
  void Grabar(Editor e);
  void Mostrar(Editor e);
  void LimpiarCampos(Editor e);
  void Navegar(Editor e, Navegacion como);
  void NavegarRejilla(Rejilla r, Navegacion como);
  void RecargarCiudades();
  void RecargarEntidades();
  void RecargarPotencias();
  void RecargarTiposTension();
  void RecargarTarifas();
  // A refill on a thread of its own (TrabajarAparte); true when it was done.
  bool RecargarAparte(const std::function<bool(Contexto&, Progreso&)>& recarga);
  // Shows a grid panel that no option opens (data-protection texts, rental types) with its rows.
  void MostrarPanelOculto(Rejilla r);

  TablaWeb& tabla(Editor e);
  TablaWeb& tabla(Rejilla r);
  RejillaTablaWeb* rejilla(Rejilla r) const;
  bool enEdicion(Editor e) const;
  bool alta(Editor e) const;
  int modoTarifas() const { return ModoTarifas; }
  QWidget* panelVisible() const;

 protected:
  // Closing writes the row typed into a grid, as leaving it would; a refused write keeps it open.
  void closeEvent(QCloseEvent* e) override;

 private:
  void mostrarPanel(const QString& panel);
  void cargarEditor(Editor e);
  void cargarRejilla(Rejilla r, const QString& sql);
  void CargarTarifasTextos();
  void CargarTarifas();
  void CargarTarifasTextosOCiudades(Editor e);
  void recargarRejilla(Rejilla r, const QString& tabla, const char* orden);
  void modoEdicion(Editor e, bool edicion);
  // Writes the rows typed into the editor's grid; false when one was refused (said so).
  bool rejillaEscrita(Editor e);
  QString sqlEditor(Editor e) const;
  bool falloWeb(const std::exception& e);
  template <class T>
  T* w(const char* nombre) const;

  Contexto& ctx_;
  std::unique_ptr<Ui::FrmMantenimientoWeb> ui_;
  std::array<TablaWeb, 5> tablasEditor_;
  std::array<TablaWeb, 11> tablasRejilla_;
  std::array<RejillaTablaWeb*, 11> rejillas_{};
  std::array<bool, 5> alta_{};
  int ModoTarifas = 0;
  int idiomaCargado_ = 0;  // the language filter of the rows loaded
};
