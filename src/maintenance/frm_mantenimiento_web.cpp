/*
 * Runs one window for looking after tables of the web database: a menu of options opens a panel,
 * which holds a record editor, a grid or both. What differs between panels is data, in def() and
 * defRejilla(), and the methods work from it. Ok() loads the chosen panel; an editor then goes
 * from browsing through Nuevo() or Editar() to Grabar() or Cancelar(). An editor and its grid
 * share one TablaWeb, so the grid is emptied before that table is reopened or reread and told
 * afterwards. Rows typed into a grid are written before the editor adds, edits, deletes or saves.
 */
#include "maintenance/frm_mantenimiento_web.h"

#include "common/contexto.h"
#include "common/control_errores.h"
#include "common/db/conexion.h"
#include "common/db/nombres_tablas.h"
#include "common/dialogos.h"
#include "common/fallo_conexion_web.h"
#include "common/fichas/controlador_ficha.h"
#include "common/ui/abridor_ventanas.h"
#include "common/ui/cadena_intro.h"
#include "common/ui/caja_fecha.h"
#include "common/ui/filtro_teclas.h"
#include "common/ui/foco_ventana.h"
#include "common/ui/accesible/nombres_formulario.h"
#include "common/ui/panel_progreso.h"
#include "common/ui/guarda_salida.h"
#include "common/ui/trabajo_en_hilo.h"
#include "maintenance/idiomas_web.h"
#include "maintenance/recargas_mantenimiento.h"
#include "ui_frm_mantenimiento_web.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>

namespace n = nombres;

namespace {

// The literals are read as UTF-8, so accented headings such as "Código" come through whole.
QString L(const char* s) { return QString::fromUtf8(s); }

// Goes with the message of a save whose outcome is unknown; Grabar() rereads the table right after
// showing it.
const QString kReleidoTrasIncierto = QStringLiteral(
    "La ventana vuelve a mostrar lo que la web tiene guardado ahora: compruebe si el cambio se ha hecho antes de repetirlo.");

// A column of the editors; the tariff texts name theirs with the filter's language suffix.
QString columnaCon(const char* columna, const QString& sufijo) {
  // "TarifaTitulo%1" with the suffix "_es" gives "TarifaTitulo_es". The test is needed because
  // arg() on a text without a mark changes nothing but logs a warning.
  const QString c = L(columna);
  return c.contains(QLatin1String("%1")) ? c.arg(sufijo) : c;
}

// A box of a record editor and the column it shows and writes.
struct CampoEditor {
  // Mostrar() and Grabar() look this name up as a line edit first and then as a plain text edit,
  // so either kind of box can be listed.
  const char* control;
  const char* columna;  // "%1" stands for the language suffix of the tariff texts
  // The kind decides what Grabar() writes: Texto goes as typed, Recortado without the spaces at
  // its ends, and a date or a number that cannot be read becomes Null. Mostrar() sets only the two
  // date kinds apart from the rest.
  enum class Tipo { Texto, Recortado, Fecha, FechaNula, Numero } tipo = Tipo::Texto;
};

// A record editor as data: what differs from panel to panel.
struct DefEditor {
  const char* panel;
  QString tabla;
  // One whole-number column: Nuevo() and Grabar() get the next key as its maximum plus one.
  const char* clave;
  const char* cajaId;
  const char* primeraCaja;
  std::vector<CampoEditor> campos;
  const CodigoIdioma* idioma;  // nullptr: no language list
  const char* comboIdioma;
  const char* columnaIdioma;
  const char* fecha;   // date box and its picker
  const char* picker;
  // Boxes that LimpiarCampos() empties. The date of the news is not listed, because that method
  // gives it a value of its own.
  QStringList vaciar;
  const char *alta, *editar, *borrar, *cancelar, *grabar;
  QStringList soloNavegacion;  // unavailable in edit mode
  QStringList soloEdicion;     // available only in edit mode
  QStringList bloqueadas;      // locked in browse mode
  QString mensajeFin;          // navigation end message; empty: silent
  // Read only where conRejilla is true. The outages editor has no grid, so the news grid named in
  // its entry is never touched through it.
  FrmMantenimientoWeb::Rejilla rejilla;
  bool conRejilla;
};

using E = FrmMantenimientoWeb::Editor;
using R = FrmMantenimientoWeb::Rejilla;
using T = CampoEditor::Tipo;

// The editor's number is the index into this list, so the entries must stay in the order of the
// enum; navEditor in the constructor counts on the same order. The list is built once, at the
// first call.
const DefEditor& def(E e) {
  static const std::vector<DefEditor> defs{
      {"PanelNoticias", n::noticias, "id", "TxtCodNoticia", "TxtNomNoticia",
       {{"TxtNomNoticia", "titular"}, {"TxtFecha", "fecha", T::Fecha}, {"TxtObs", "texto"}},
       &CodigoNoticias(), "cmbIdioma", "idioma", "TxtFecha", "dtpFecha",
       {L("TxtCodNoticia"), L("TxtNomNoticia"), L("TxtObs")},
       "cmdAltas", "cmdEditar", "cmdBorrar", "cmdCancelar(0)", "CmdGrabar",
       {L("cmdPrimero"), L("cmdAnterior"), L("cmdSiguiente"), L("cmdUltimo"), L("cmdAltas"), L("cmdEditar"),
        L("cmdBorrar"), L("cmdSalirNoticias")},
       {L("frameEditarNoticia"), L("CmdGrabar"), L("cmdCancelar(0)")}, {},
       L("No hay mas noticias"), R::Noticias, true},
      {"PanelCortes", n::cortes_luz, "id", "txtIDCorte", "TxtFechaCorte",
       {{"TxtFechaCorte", "dia", T::FechaNula}, {"TxtHorasCorte", "Horas", T::Recortado},
        {"TxtMunicipioCorte", "Municipio", T::Recortado}, {"TxtMotivoCorte", "Lugar", T::Recortado}},
       &CodigoCortes(), "cmbIdiomaCorte", "idioma", "TxtFechaCorte", "DTPicker1(0)",
       {L("txtIDCorte"), L("TxtFechaCorte"), L("TxtHorasCorte"), L("TxtMunicipioCorte"), L("TxtMotivoCorte")},
       "cmdAltaCorte", "cmdEditarCorte", "cmdBorrarCorte", "cmdCancelar(1)", "cmdOkCorte",
       {L("CmdPrimerCorte"), L("CmdAnteriorCorte"), L("CmdSiguienteCorte"), L("CmdUltimoCorte"), L("cmdAltaCorte"),
        L("cmdEditarCorte"), L("cmdBorrarCorte"), L("CmdSalirCortes")},
       {L("cmdOkCorte"), L("cmdCancelar(1)"), L("DTPicker1(0)")},
       {L("txtIDCorte"), L("TxtFechaCorte"), L("TxtHorasCorte"), L("TxtMunicipioCorte"), L("TxtMotivoCorte"),
        L("cmbIdiomaCorte")},
       L("No hay mas Cortes"), R::Noticias, false},
      {"PanelRD", n::TextoRD, "IdTextoRD", "txtIdTextoRD", "txtTextoRD", {{"txtTextoRD", "TextoRD"}},
       &CodigoTextoRD(), "cmbIdiomaTextoRD", "Idioma", nullptr, nullptr, {L("txtIdTextoRD"), L("txtTextoRD")},
       "cmdAltaRD", "CmdEditarRD", "CmdBorrarRD", "CmdCancelarRD", "CmdGrabarRD",
       {L("CmdPrimerRD"), L("CmdAnteriorRD"), L("CmdSiguienteRD"), L("CmdUltimoRD"), L("cmdAltaRD"), L("CmdEditarRD"),
        L("CmdBorrarRD"), L("CmdSalirRD")},
       {L("FrameRD"), L("CmdGrabarRD"), L("CmdCancelarRD")}, {}, {}, R::TextoRD, true},
      {"PanelCiudades", n::CiudadesSuministro, "IdCiudad", "txtIdCiudad", "txtCiudad", {{"txtCiudad", "Ciudad"}},
       nullptr, nullptr, nullptr, nullptr, nullptr, {L("txtIdCiudad"), L("txtCiudad")},
       "cmdAltaCiudad", "CmdEditarCiudad", "CmdBorrarCiudad", "CmdCancelarCiudad", "CmdGrabarCiudad",
       {L("CmdPrimerCiudad"), L("CmdAnteriorCiudad"), L("CmdSiguienteCiudad"), L("CmdUltimoCiudad"), L("cmdAltaCiudad"),
        L("CmdEditarCiudad"), L("CmdBorrarCiudad"), L("CmdSalirCiudades"), L("CmdActuCiudades")},
       {L("FrameEditarCiudad"), L("CmdGrabarCiudad"), L("CmdCancelarCiudad")}, {}, {}, R::Ciudades, true},
      {"PanelTarifasTextosWeb", n::TarifasDetalles, "IdTarifa", "txtIdTTW", "txtDescripcionTTW",
       {{"txtDescripcionTTW", "Tarifa"}, {"txtTipoTTW", "TipoPotencia", T::Numero}, {"txtOrdenTTW", "Orden", T::Numero},
        {"txtTitularTTW", "TarifaTitulo%1"}, {"txtAclaradorTTW", "TarifaAclarador%1"}},
       nullptr, nullptr, nullptr, nullptr, nullptr,
       {L("txtIdTTW"), L("txtTitularTTW"), L("txtAclaradorTTW"), L("txtDescripcionTTW"), L("txtTipoTTW"), L("txtOrdenTTW")},
       "cmdAltaTTW", "cmdEditarTTW", "cmdBorrarTTW", "cmdCancelarTTW", "cmdGrabarTTW",
       {L("CmdPrimerTarContra"), L("CmdAntesTarContra"), L("CmdSiguienteTarContra"), L("CmdUltimoTarContra"),
        L("cmdAltaTTW"), L("cmdEditarTTW"), L("cmdBorrarTTW"), L("CmdSalirTarContra"), L("cmbIdiomaFiltro")},
       {L("FrameEditarTTW"), L("cmdGrabarTTW"), L("cmdCancelarTTW")}, {}, {}, R::TarifasTextos, true},
  };
  return defs.at(std::size_t(e));
}

using C = ColumnaRejilla;
using F = ColumnaRejilla::Formato;
using K = ColumnaRejilla::Teclas;

C col(const char* titulo, const char* campo, F f = F::Tal, K k = K::Libre, int tope = 0) {
  C c;
  c.titulo = L(titulo);
  c.campo = L(campo);
  c.formato = f;
  c.teclas = k;
  c.tope = tope;
  // The key filter decides whether a column counts as numeric. defRejilla() turns that off again
  // for the tariff's description and for the tension, which keep the decimal filter.
  c.numerica = k == K::Digitos || k == K::Decimal;
  return c;
}

// The grids of the panels; each one's differences from the others as data.
const DefRejilla& defRejilla(R r) {
  // One set of definitions serves each window of this class. cargarEditor() and CargarTarifas()
  // change parts of it while the program runs (the language columns, and the tariffs' tables and
  // targets), so both set those parts anew at each load and count on nothing left from before.
  static const std::vector<DefRejilla> defs = [] {
    // Eleven slots indexed by Rejilla; the constructor walks the same range, 0 to 10, so a new
    // grid needs both numbers raised.
    std::vector<DefRejilla> v(11);
    DefRejilla& noticias = v[std::size_t(R::Noticias)];
    noticias.vista = L("TDBGNoticias");
    noticias.columnas = {col("Noticia", "Id"), col("Titular", "Titular"), col("Texto", "Texto"),
                         col("Fecha", "Fecha", F::Fecha), col("Idioma", "Idioma", F::IdiomaNoticia)};
    noticias.destinos = {{n::noticias, {L("id")}}};
    DefRejilla& rd = v[std::size_t(R::TextoRD)];
    rd.vista = L("TDBGridRD");
    rd.columnas = {col("Id", "IdTextoRD"), col("Texto RD", "TextoRD"), col("Idioma", "Idioma", F::IdiomaRD)};
    rd.destinos = {{n::TextoRD, {L("IdTextoRD")}}};
    DefRejilla& ciudades = v[std::size_t(R::Ciudades)];
    ciudades.vista = L("TDBGridCiudades");
    ciudades.columnas = {col("Id", "IdCiudad", F::Tal, K::Digitos), col("Ciudad", "Ciudad", F::Tal, K::Libre, 50)};
    // Among the grids that share a table with an editor, only this one has editing, adding and
    // deleting turned on here, so its rows can change without the editor's buttons.
    ciudades.editable = ciudades.altas = ciudades.bajas = true;
    ciudades.destinos = {{n::CiudadesSuministro, {L("IdCiudad")}}};
    ciudades.ultimaColumna = 1;
    ciudades.columnaTrasFila = 0;
    DefRejilla& ttw = v[std::size_t(R::TarifasTextos)];
    ttw.vista = L("TDBGridTarifasTextosWeb");
    // The last two columns start with the "_es" names. cargarEditor() renames them by index, 4 and
    // 5, to follow the language filter, so a column put before them would shift what it renames.
    ttw.columnas = {col("Tarifa", "IdTarifa"), col("Grupo", "TipoPotencia"), col("Orden", "Orden"),
                    col("Descripción", "Tarifa"), col("Titular", "TarifaTitulo_es"), col("Aclarador", "TarifaAclarador_es")};
    ttw.destinos = {{n::TarifasDetalles, {L("IdTarifa")}}};
    DefRejilla& tarifas = v[std::size_t(R::Tarifas)];
    tarifas.vista = L("TdbgridTarifas");
    tarifas.columnas = {col("Tarifa", "IdTarifa", F::Tal, K::Libre, 10), col("Descripcion", "Tarifa", F::Tal, K::Decimal)};
    tarifas.columnas[1].numerica = false;
    // Two runs of six prices, both headed P1 to P6. With the two columns above they take indexes 2
    // to 7 and 8 to 13, which is why the last column is 13 and the numeric ones run from 2 to 13.
    for (const char* p : {"PotenciaP%1", "TarvinoP%1"})
      for (int i = 1; i <= 6; ++i) {
        C c = col("", "", F::Precio, K::Decimal);
        c.titulo = QStringLiteral("P%1").arg(i);
        c.campo = L(p).arg(i);
        tarifas.columnas.push_back(c);
      }
    tarifas.editable = true;
    tarifas.destinos = {{n::TarifasDetalles, {L("IdTarifa")}}};
    tarifas.ultimaColumna = 13;
    tarifas.columnaTrasFila = 0;
    for (int i = 2; i <= 13; ++i) tarifas.columnasNumericas.push_back(i);
    tarifas.vacioEsCero = true;
    DefRejilla& potencias = v[std::size_t(R::Potencias)];
    potencias.vista = L("TdbgridPotencias");
    // The tariff's number and its name are one column: the number is typed and stored, the name
    // shown. (A hidden copy of the number would still be a column, without cells to read, for a
    // screen reader.)
    potencias.columnas = {col("Tarifa", "IdTarifa", F::NombreTarifa, K::Libre, 10),
                          col("Potencia", "Potencia", F::Potencia, K::Decimal), col("Tension", "Tension", F::Tal, K::Decimal),
                          col("Intensidad", "Intensidad", F::Tal, K::Decimal), col("Fases", "Fases", F::Tal, K::Decimal)};
    potencias.columnas[2].numerica = false;
    potencias.editable = potencias.altas = potencias.bajas = true;
    // The row is told by tariff and power together, since several powers can share a tariff; the
    // other grids defined here name a single key column.
    potencias.destinos = {{n::PotenciasNormalizadas, {L("IdTarifa"), L("Potencia")}}};
    potencias.regla = DefRejilla::Regla::ClaveVacia;
    potencias.columnaClave = 0;
    potencias.tablaNumeracion = n::PotenciasContratar;
    potencias.campoNumeracion = L("IdTarifa");
    potencias.ultimaColumna = 4;
    potencias.columnaTrasFila = 0;
    potencias.nuevaFilaTrasUltima = true;
    potencias.comprobadaAlFinal = 1;
    DefRejilla& direc = v[std::size_t(R::Direcciones)];
    direc.vista = L("TdbgridDirec");
    // The address's 60 characters stop typing in either cell of the row.
    direc.columnas = {col("idEMail", "idEmail", F::Tal, K::Libre, 60), col("Dirección E-Mail", "Email", F::Tal, K::Libre, 60)};
    direc.columnas[0].topeEn = 1;
    direc.editable = direc.altas = direc.bajas = true;
    direc.destinos = {{n::DireccionesEmail, {L("idEmail")}}};
    direc.regla = DefRejilla::Regla::ClaveVacia;
    direc.columnaClave = 0;
    direc.ultimaColumna = 1;
    direc.columnaTrasFila = 1;
    direc.nuevaFilaTrasUltima = true;
    DefRejilla& tension = v[std::size_t(R::TipoTension)];
    tension.vista = L("TDBGridTipoTension");
    // The designed first column is bound to nothing: its heading says so, for a reader meets it
    // at each row's start (Home, the row read whole).
    tension.columnas = {col("Sin datos", ""), col("Código", "IdTension", F::Tal, K::Digitos),
                        col("Descripción", "Descripcion", F::Tal, K::Libre, 20), col("Fases", "Fases", F::Tal, K::Digitos)};
    tension.editable = tension.altas = tension.bajas = true;
    tension.destinos = {{n::TipoTension, {L("IdTension")}}};
    tension.regla = DefRejilla::Regla::ClaveODescripcionVacia;
    // The unbound column takes index 0, so the key, the description and the last column are 1, 2
    // and 3.
    tension.columnaClave = 1;
    tension.columnaDescripcion = 2;
    tension.ultimaColumna = 3;
    tension.columnaTrasFila = 1;
    tension.nuevaFilaTrasUltima = true;
    DefRejilla& bancos = v[std::size_t(R::Entidades)];
    bancos.vista = L("TdbgridEntidades");
    bancos.columnas = {col("Código", "CodigoInterno", F::Tal, K::Digitos), col("Descripción", "NombreBanco", F::Tal, K::Libre, 40),
                       col("Cod. Oficial", "CodigoOficial", F::Tal, K::Libre, 4)};
    bancos.editable = bancos.altas = bancos.bajas = true;
    bancos.destinos = {{n::EntidadesBancarias, {L("CodigoInterno")}}};
    bancos.ultimaColumna = 2;
    bancos.columnaTrasFila = 0;
    bancos.columnasNumericas = {0};
    DefRejilla& lopd = v[std::size_t(R::LOPD)];
    lopd.vista = L("TdbgridLOPD");
    lopd.columnas = {col("idLOPD", "idLOPD"), col("Texto", "Texto", F::SaltosBr), col("Idioma", "Idioma", F::Tal, K::Ninguna)};
    lopd.columnas[2].lista = {{L("ES"), L("Español")}, {L("GA"), L("Gallego")}, {L("CA"), L("Catalán")},
                              {L("EN"), L("Inglés")}, {L("EU"), L("Euskera")}};
    lopd.editable = lopd.altas = lopd.bajas = true;
    lopd.destinos = {{n::TextoLOPD, {L("idLOPD")}}};
    lopd.regla = DefRejilla::Regla::ClaveVacia;
    lopd.columnaClave = 0;
    lopd.columnaSaltoLinea = 1;
    DefRejilla& alquiler = v[std::size_t(R::TipoAlquiler)];
    alquiler.vista = L("TDBGridTipoAlquiler");
    alquiler.columnas = {col("Sin datos", ""), col("Código", "Codigo"), col("Texto", "Descripcion", F::Tal, K::Libre, 40)};
    alquiler.editable = alquiler.altas = alquiler.bajas = true;
    alquiler.destinos = {{n::TipoAlquiler, {L("Codigo")}}};
    alquiler.regla = DefRejilla::Regla::ClaveVacia;
    // As in the tension grid, the unbound first column moves the key to index 1.
    alquiler.columnaClave = 1;
    alquiler.numeracionTexto = true;
    alquiler.ultimaColumna = 2;
    alquiler.columnaTrasFila = 1;
    alquiler.nuevaFilaTrasUltima = true;
    return v;
  }();
  return defs.at(std::size_t(r));
}

// The panels besides the menu. VolverOpciones() hides them all and panelVisible() searches them in
// this order, so a panel missing from the list would stay on screen behind the menu and never be
// reported as the visible one.
const char* const kPaneles[] = {"PanelNoticias", "PanelCortes", "PanelRD", "PanelTarifasTextosWeb", "PanelTarifas",
                                "PanelPotencias", "PanelCiudades", "PanelDirec", "PanelTipoTension", "PanelEntidades",
                                "PanelLOPD", "PanelTipoAlquiler"};

}  // namespace

// Finds a widget of the form by its design name and type, and gives null when no child matches
// both. Code that tests the result uses this to tell a line edit from a plain text edit; code that
// does not test it needs the name to exist.
template <class W>
W* FrmMantenimientoWeb::w(const char* nombre) const {
  return findChild<W*>(L(nombre));
}

FrmMantenimientoWeb::FrmMantenimientoWeb(Contexto& ctx, QWidget* padre)
    : QWidget(padre), ctx_(ctx), ui_(std::make_unique<Ui::FrmMantenimientoWeb>()) {
  // Must come first: the grids, the connections and the key chains below find their widgets by
  // name, and none exists before this call.
  ui_->setupUi(this);
  NombresFormulario(this);
  setFixedSize(size());
  for (const char* p : kPaneles) w<QWidget>(p)->hide();
  // Boxes that hold a key or help text for the program only.
  for (const char* c : {"TxtCodNoticia", "txtIdTextoRD", "txtIdTTW", "TxtAyudaCorte", "TxtAyudaRD", "TxtAyudaLOPD"})
    w<QWidget>(c)->hide();
  ui_->PanelInformacion->hide();
  ui_->PanelPrincipal->show();
  // The eleven options are one group, whichever box draws them.
  auto* opciones = new QButtonGroup(this);
  for (QRadioButton* o : {ui_->OptNoticias, ui_->OptCortes, ui_->OptDirec, ui_->OptTextoRD, ui_->OptTarContra,
                          ui_->OptTarifas, ui_->OptTarOf, ui_->OptPotencias, ui_->OptCiudades, ui_->OptTipoTension,
                          ui_->OptEntidades})
    opciones->addButton(o);
  ui_->OptNoticias->setChecked(true);

  for (int i = 0; i < 11; ++i) {
    const R r = R(i);
    const DefRejilla& d = defRejilla(r);
    auto* vista = findChild<QTableView*>(d.vista);
    // tabla(r) hands the four grids that have an editor their editor's own table, so boxes and
    // grid work on the same current row; the other seven get a table to themselves.
    rejillas_[std::size_t(i)] = new RejillaTablaWeb(ctx_, d, tabla(r), vista);
  }
  // The editors' grids refill their editor when their current row changes.
  for (E e : {E::Noticias, E::TextoRD, E::Ciudades, E::TarifasTextos})
    rejilla(def(e).rejilla)->alCambiarFila = [this, e](int) {
      // With no rows there is nothing to show; Cancelar() and Borrar() clear the boxes themselves
      // in that case.
      if (tabla(e).cuenta() > 0) Mostrar(e);
    };

  connect(ui_->CmdOk, &QPushButton::clicked, this, &FrmMantenimientoWeb::Ok);
  connect(ui_->CmdCancel, &QPushButton::clicked, this, &FrmMantenimientoWeb::Salir);
  connect(ui_->CmdSalir1, &QToolButton::clicked, this, &FrmMantenimientoWeb::Salir);
  for (const char* s : {"cmdSalirNoticias", "CmdSalirCortes", "CmdSalirRD", "CmdSalirTarContra", "CmdSalirTarifas",
                        "CmdSalirPotencias", "CmdSalirCiudades", "CmdSalirDirec", "CmdSalirTension", "CmdSalirEntidades",
                        "CmdSalirLOPD", "CmdSalirAlquiler"})
    connect(w<QToolButton>(s), &QToolButton::clicked, this, &FrmMantenimientoWeb::VolverOpciones);

  // Rows follow the order of Editor and columns that of Navegacion, because both indexes are cast
  // to those enums below: [1][3] is the outages' button for the last record.
  static const char* const navEditor[5][4] = {
      {"cmdPrimero", "cmdAnterior", "cmdSiguiente", "cmdUltimo"},
      {"CmdPrimerCorte", "CmdAnteriorCorte", "CmdSiguienteCorte", "CmdUltimoCorte"},
      {"CmdPrimerRD", "CmdAnteriorRD", "CmdSiguienteRD", "CmdUltimoRD"},
      {"CmdPrimerCiudad", "CmdAnteriorCiudad", "CmdSiguienteCiudad", "CmdUltimoCiudad"},
      {"CmdPrimerTarContra", "CmdAntesTarContra", "CmdSiguienteTarContra", "CmdUltimoTarContra"}};
  for (int e = 0; e < 5; ++e) {
    for (int k = 0; k < 4; ++k)
      connect(w<QToolButton>(navEditor[e][k]), &QToolButton::clicked, this, [this, e, k] { Navegar(E(e), Navegacion(k)); });
    const DefEditor& d = def(E(e));
    // The lambdas copy the editor's number, for the loop variable is long gone when a button is
    // pressed.
    connect(w<QToolButton>(d.alta), &QToolButton::clicked, this, [this, e] { Nuevo(E(e)); });
    connect(w<QToolButton>(d.editar), &QToolButton::clicked, this, [this, e] { Editar(E(e)); });
    connect(w<QToolButton>(d.borrar), &QToolButton::clicked, this, [this, e] { Borrar(E(e)); });
    connect(w<QToolButton>(d.cancelar), &QToolButton::clicked, this, [this, e] { Cancelar(E(e)); });
    // Cancelling never waits for a wrong value to be put right.
    AbandonaEdicion(w<QToolButton>(d.cancelar));
    connect(w<QToolButton>(d.grabar), &QToolButton::clicked, this, [this, e] { Grabar(E(e)); });
  }
  // These seven grids have no record editor, so their buttons move the grid's own table through
  // NavegarRejilla(). The four names again follow the order of Navegacion.
  static const std::pair<R, std::array<const char*, 4>> navRejilla[] = {
      {R::Tarifas, {"CmdPrimerTarifa", "CmdAnteriorTarifa", "CmdSiguienteTarifa", "CmdUltimoTarifa"}},
      {R::Potencias, {"CmdPrimerPotencia", "CmdAnteriorPotencia", "CmdSiguientePotencia", "CmdUltimaPotencia"}},
      {R::TipoTension, {"CmdPrimerTension", "CmdAnteriorTension", "CmdSiguienteTension", "CmdUltimoTension"}},
      {R::Entidades, {"CmdPrimerEntidad", "CmdAntesEntidad", "CmdDespuesEntidad", "CmdUltimoEntidad"}},
      {R::Direcciones, {"CmdPrimerDirec", "CmdAnteriorDirec", "CmdSiguienteDirec", "CmdUltimoDirec"}},
      {R::LOPD, {"CmdPrimeroLOPD", "CmdAnteriorLOPD", "CmdSiguienteLOPD", "CmdUltimoLOPD"}},
      {R::TipoAlquiler, {"CmdPrimerAlquiler", "CmdAntesAlquiler", "CmdSiguienteAlquiler", "CmdUltimoAlquiler"}}};
  for (const auto& [r, botones] : navRejilla)
    for (int k = 0; k < 4; ++k)
      connect(w<QToolButton>(botones[std::size_t(k)]), &QToolButton::clicked, this,
              [this, r = r, k] { NavegarRejilla(r, Navegacion(k)); });

  connect(ui_->CmdActuCiudades, &QToolButton::clicked, this, &FrmMantenimientoWeb::RecargarCiudades);
  connect(ui_->CmdActuBan, &QToolButton::clicked, this, &FrmMantenimientoWeb::RecargarEntidades);
  connect(ui_->CmdActuPot, &QToolButton::clicked, this, &FrmMantenimientoWeb::RecargarPotencias);
  connect(ui_->CmdActuTipoTension, &QToolButton::clicked, this, &FrmMantenimientoWeb::RecargarTiposTension);
  connect(ui_->CmdActuPrecios, &QToolButton::clicked, this, &FrmMantenimientoWeb::RecargarTarifas);
  // activated comes only from the user's own choice, so the setCurrentIndex() that puts the loaded
  // language back does not start this handler again.
  connect(ui_->cmbIdiomaFiltro, &QComboBox::activated, this, [this] {
    // A refused value in the grid keeps it, and the language it shows.
    if (rejilla(R::TarifasTextos)->valorRechazadoPendiente()) ui_->cmbIdiomaFiltro->setCurrentIndex(idiomaCargado_);
    else CargarTarifasTextos();
  });

  // Keys of the editors' boxes.
  AplicarCajasFecha(this, ctx_.dialogos(),
                    {CajaFecha{L("TxtFecha"), L("dtpFecha"), CajaFecha::Intro::SiguienteCaja, L("cmbIdioma")},
                     CajaFecha{L("TxtFechaCorte"), L("DTPicker1(0)"), CajaFecha::Intro::SiguienteCaja, L("TxtHorasCorte")}});
  CadenaIntro(this, {{L("TxtNomNoticia"), L("TxtFecha")},
                     {L("cmbIdioma"), L("TxtObs"), [this] { ui_->TxtObs->moveCursor(QTextCursor::End); }},
                     {L("txtIDCorte"), L("TxtFechaCorte"), {}, true, true},
                     {L("TxtHorasCorte"), L("TxtMunicipioCorte")},
                     {L("TxtMunicipioCorte"), {}},
                     {L("cmbIdiomaCorte"), {}, [this] { if (ui_->cmdOkCorte->isEnabled()) ui_->cmdOkCorte->setFocus(); }},
                     {L("txtDescripcionTTW"), L("txtTipoTTW"), [this] { ui_->txtTipoTTW->selectAll(); }},
                     {L("txtTipoTTW"), L("txtOrdenTTW"), [this] { ui_->txtOrdenTTW->selectAll(); }, true, true},
                     {L("txtOrdenTTW"), L("txtTitularTTW"), [this] { ui_->txtTitularTTW->selectAll(); }, true, true},
                     {L("txtTitularTTW"), L("txtAclaradorTTW")}});
  // The five editors start out browsing, whatever the form's design left enabled.
  for (int e = 0; e < 5; ++e) modoEdicion(E(e), false);
}

FrmMantenimientoWeb::~FrmMantenimientoWeb() {
  // The rows die before the widgets: no grid may read them while its views are taken down (a cell
  // being edited is laid out again as the window closes).
  for (RejillaTablaWeb* g : rejillas_) g->vaciar();
}

TablaWeb& FrmMantenimientoWeb::tabla(Editor e) { return tablasEditor_[std::size_t(e)]; }

// Four grids borrow their editor's table, so moving or reloading it through either one changes it
// for both. The rest have a slot of their own, indexed by the grid's number.
TablaWeb& FrmMantenimientoWeb::tabla(Rejilla r) {
  switch (r) {
    case R::Noticias: return tabla(E::Noticias);
    case R::TextoRD: return tabla(E::TextoRD);
    case R::Ciudades: return tabla(E::Ciudades);
    case R::TarifasTextos: return tabla(E::TarifasTextos);
    default: return tablasRejilla_[std::size_t(r)];
  }
}

RejillaTablaWeb* FrmMantenimientoWeb::rejilla(Rejilla r) const { return rejillas_[std::size_t(r)]; }
bool FrmMantenimientoWeb::alta(Editor e) const { return alta_[std::size_t(e)]; }
// Edit mode has no field of its own: it is read from the save button, which modoEdicion() enables
// only while editing. Each editor's save button must therefore be in its soloEdicion list.
bool FrmMantenimientoWeb::enEdicion(Editor e) const { return w<QWidget>(def(e).grabar)->isEnabled(); }

// isHidden() tells whether the widget itself was hidden, so the answer holds even before the
// window is on screen, when isVisible() would be false for all of them. Null means that neither
// the menu nor a listed panel is open.
QWidget* FrmMantenimientoWeb::panelVisible() const {
  if (!ui_->PanelPrincipal->isHidden()) return ui_->PanelPrincipal;
  for (const char* p : kPaneles)
    if (!w<QWidget>(p)->isHidden()) return w<QWidget>(p);
  return nullptr;
}

// Hides only the menu, so it expects to be called from there, with no other panel open. The name
// must be that of a real panel, as the pointer is used untested.
void FrmMantenimientoWeb::mostrarPanel(const QString& panel) {
  auto* p = findChild<QWidget*>(panel);
  p->show();
  p->raise();
  ui_->PanelPrincipal->hide();
}

// The first grid that cannot write its row ends the attempt, with the panel still open; the grids
// before it in the loop have already written theirs.
void FrmMantenimientoWeb::VolverOpciones() {
  // A row typed into a grid is written as leaving it would; a refused one keeps the panel open.
  for (RejillaTablaWeb* g : rejillas_)
    if (!g->escribirPendientes()) return;
  for (const char* p : kPaneles) w<QWidget>(p)->hide();
  ui_->PanelPrincipal->show();
  ui_->PanelPrincipal->raise();
  // The table panel took the focus with it: back to the option chosen, for the arrows and Enter.
  EnfocarOpcionElegida(ui_->PanelPrincipal);
}

void FrmMantenimientoWeb::Salir() { CerrarFormulario(this); }

// Ignoring the event keeps the window open, so a typed row that could not be written is not lost
// with it. It asks escribirAlCerrar(), where going back to the menu asks escribirPendientes().
void FrmMantenimientoWeb::closeEvent(QCloseEvent* e) {
  for (RejillaTablaWeb* g : rejillas_)
    if (!g->escribirAlCerrar()) {
      e->ignore();
      return;
    }
  e->accept();
}

// Returns true only for a time-out, which goes to FalloConexionWeb(); any other failure is shown
// as a message and gives false. An exception that is not an ErrorBD takes the message path too.
// Grabar() uses the answer to decide whether to go on after a failed reread.
bool FrmMantenimientoWeb::falloWeb(const std::exception& e) {
  const auto* bd = dynamic_cast<const ErrorBD*>(&e);
  if (bd && bd->categoria() == CategoriaError::TiempoAgotado) {
    FalloConexionWeb(ctx_);
    return true;
  }
  ctx_.dialogos().mensaje(ControlErrores::descripcion(e));
  return false;
}

QString FrmMantenimientoWeb::sqlEditor(Editor e) const {
  Conexion& web = ctx_.web();
  const DefEditor& d = def(e);
  // The tariff texts are read in one language at a time: with the suffix "_es" the query brings
  // TarifaTitulo_es and TarifaAclarador_es. These names must equal those cargarEditor() gives the
  // grid and columnaCon() gives the boxes, or the values would be looked for under names the
  // result lacks.
  if (e == E::TarifasTextos) {
    const QString s = SufijoIdioma(ui_->cmbIdiomaFiltro->currentIndex());
    QStringList c{L("IdTarifa"), L("Tarifa"), L("TipoPotencia"), L("Orden"), L("TarifaTitulo") + s, L("TarifaAclarador") + s};
    for (QString& x : c) x = web.citar(x);
    return QStringLiteral("SELECT %1 FROM %2 ORDER BY %3, %4")
        .arg(c.join(QStringLiteral(", ")), web.citar(d.tabla), web.citar(L("TipoPotencia")), web.citar(L("Orden")));
  }
  // Key order also sets what "last" means: Ok() opens the news on the last row, the one with the
  // highest key.
  return QStringLiteral("SELECT * FROM %1 ORDER BY %2").arg(web.citar(d.tabla), web.citar(L(d.clave)));
}

// The order of the steps matters: the grid lets go of its rows, the column names change while it
// is empty, the table is closed and opened with the new query, and only then is the grid told. If
// opening throws, recargado() is not reached and the error goes to the caller.
void FrmMantenimientoWeb::cargarEditor(Editor e) {
  TablaWeb& t = tabla(e);
  const DefEditor& d = def(e);
  RejillaTablaWeb* g = d.conRejilla ? rejilla(d.rejilla) : nullptr;
  if (g) g->vaciar();
  if (e == E::TarifasTextos) {
    // The title and clarifier columns of the grid follow the filter's language.
    const QString s = SufijoIdioma(ui_->cmbIdiomaFiltro->currentIndex());
    // The constructor gave the grid this same shared definition, so the cast is what lets the
    // field names follow the language.
    auto& dr = const_cast<DefRejilla&>(defRejilla(R::TarifasTextos));
    dr.columnas[4].campo = L("TarifaTitulo") + s;
    dr.columnas[5].campo = L("TarifaAclarador") + s;
  }
  t.cerrar();
  t.abrir(ctx_.web(), sqlEditor(e));
  if (g) g->recargado();
}

// The same order as in cargarEditor(), for a grid with a table of its own. ErrorBD passes through
// to the caller, and the rows get the focus only after a load that worked.
void FrmMantenimientoWeb::cargarRejilla(Rejilla r, const QString& sql) {
  RejillaTablaWeb* g = rejilla(r);
  g->vaciar();
  tabla(r).cerrar();
  tabla(r).abrir(ctx_.web(), sql);
  g->recargado();
  g->vista()->setFocus();
}

// Opens the panel of the option chosen. Except for the prices, each branch shows its panel before
// loading it, so after a failed load the panel stays open and the error is shown over it.
void FrmMantenimientoWeb::Ok() {
  ctx_.FalloCarga = false;
  Conexion& web = ctx_.web();
  // Reads a whole table in a fixed order. Names go through citar() because the way to quote them
  // differs from one database engine to another.
  auto todo = [&](const QString& tabla, const char* orden) {
    return QStringLiteral("SELECT * FROM %1 ORDER BY %2").arg(web.citar(tabla), web.citar(L(orden)));
  };
  try {
    if (ui_->OptNoticias->isChecked()) {
      mostrarPanel(L("PanelNoticias"));
      cargarEditor(E::Noticias);
      if (tabla(E::Noticias).cuenta() == 0) {
        LimpiarCampos(E::Noticias);
      } else {
        // The table is moved directly here, so the grid has to be brought to the same row before
        // the boxes are filled.
        tabla(E::Noticias).ultimo();
        rejilla(R::Noticias)->seguirTabla();
        Mostrar(E::Noticias);
      }
    } else if (ui_->OptCortes->isChecked()) {
      mostrarPanel(L("PanelCortes"));
      cargarEditor(E::Cortes);
      // This editor has no grid whose row change would fill the boxes; the move to the first row
      // does it, since Navegar() calls Mostrar() for the outages.
      Navegar(E::Cortes, Navegacion::Primero);
    } else if (ui_->OptTextoRD->isChecked()) {
      mostrarPanel(L("PanelRD"));
      cargarEditor(E::TextoRD);
    } else if (ui_->OptTarContra->isChecked()) {
      mostrarPanel(L("PanelTarifasTextosWeb"));
      rejilla(R::TarifasTextos)->vaciar();
      // The panel opens in the first language each time, whichever was chosen before;
      // CargarTarifasTextos() then records it as the one loaded.
      ui_->cmbIdiomaFiltro->setCurrentIndex(0);
      CargarTarifasTextos();
      ui_->TDBGridTarifasTextosWeb->setFocus();
    } else if (ui_->OptTarifas->isChecked() || ui_->OptTarOf->isChecked()) {
      // Two options share this panel: ModoTarifas 1 lists the tariffs and 2 the offers. It must be
      // set before CargarTarifas(), which picks its query and the tables to write by it.
      const bool precios = ui_->OptTarifas->isChecked();
      ui_->Label1_0->setText(precios ? L("Tarifas Precios") : L("Ofertas Precios"));
      ModoTarifas = precios ? 1 : 2;
      ui_->CmdActuPrecios->setVisible(precios);
      rejilla(R::Tarifas)->vaciar();
      // Hidden while the columns' tables and the rows are replaced. CargarTarifas() catches its
      // own database errors, so the grid is shown again after a failed query as well.
      ui_->TdbgridTarifas->hide();
      CargarTarifas();
      ui_->TdbgridTarifas->show();
      ui_->TdbgridTarifas->setGeometry(16, 128, 849, 369);
      mostrarPanel(L("PanelTarifas"));
      ui_->TdbgridTarifas->setFocus();
    } else if (ui_->OptPotencias->isChecked()) {
      mostrarPanel(L("PanelPotencias"));
      cargarRejilla(R::Potencias, todo(n::PotenciasNormalizadas, "IdTarifa"));
    } else if (ui_->OptCiudades->isChecked()) {
      mostrarPanel(L("PanelCiudades"));
      cargarEditor(E::Ciudades);
      // The rows first, as on every grid panel: never the refill button, which Enter would press.
      ui_->TDBGridCiudades->setFocus();
    } else if (ui_->OptDirec->isChecked()) {
      mostrarPanel(L("PanelDirec"));
      cargarRejilla(R::Direcciones, todo(n::DireccionesEmail, "idEmail"));
    } else if (ui_->OptTipoTension->isChecked()) {
      mostrarPanel(L("PanelTipoTension"));
      cargarRejilla(R::TipoTension, todo(n::TipoTension, "IdTension"));
    } else if (ui_->OptEntidades->isChecked()) {
      mostrarPanel(L("PanelEntidades"));
      cargarRejilla(R::Entidades, todo(n::EntidadesBancarias, "CodigoInterno"));
    }
  } catch (const ErrorBD& e) {
    falloWeb(e);
  }
}

// Opens one of the two panels for which Ok() has no branch; given any other grid it does nothing.
void FrmMantenimientoWeb::MostrarPanelOculto(Rejilla r) {
  Conexion& web = ctx_.web();
  try {
    if (r == R::LOPD) {
      mostrarPanel(L("PanelLOPD"));
      cargarRejilla(r, QStringLiteral("SELECT * FROM %1 ORDER BY %2").arg(web.citar(n::TextoLOPD), web.citar(L("idLOPD"))));
    } else if (r == R::TipoAlquiler) {
      mostrarPanel(L("PanelTipoAlquiler"));
      cargarRejilla(r, QStringLiteral("SELECT * FROM %1 ORDER BY %2").arg(web.citar(n::TipoAlquiler), web.citar(L("Codigo"))));
    }
  } catch (const ErrorBD& e) {
    falloWeb(e);
  }
}

void FrmMantenimientoWeb::CargarTarifasTextos() {
  // Set before the load and kept even if that fails: this is the index the language box goes back
  // to when a refused value in the grid blocks the change.
  idiomaCargado_ = ui_->cmbIdiomaFiltro->currentIndex();
  CargarTarifasTextosOCiudades(E::TarifasTextos);
}

// Both modes fill the same grid, so besides the query the definition has to say, column by column,
// which table a change belongs to. The definition is changed before cargarRejilla() brings the new
// rows in.
void FrmMantenimientoWeb::CargarTarifas() {
  Conexion& web = ctx_.web();
  QString sql;
  if (ModoTarifas == 1) {
    sql = QStringLiteral("SELECT * FROM %1 ORDER BY %2").arg(web.citar(n::TarifasDetalles), web.citar(L("IdTarifa")));
  } else {
    const QString o = web.citar(n::Ofertas), t = web.citar(n::TarifasDetalles);
    // An offer meets its tariff where its Grupo equals the tariff's TipoPotencia and both have the
    // same Orden. As an inner join it leaves out offers without such a tariff. The tariff's
    // IdTarifa and Tarifa are added to the offer's columns because the grid shows them first.
    sql = QStringLiteral("SELECT %1.*, %2.%3, %2.%4 FROM %1 INNER JOIN %2 ON %1.%5 = %2.%6 AND %1.%7 = %2.%7 ORDER BY %2.%3")
              .arg(o, t, web.citar(L("IdTarifa")), web.citar(L("Tarifa")), web.citar(L("Grupo")), web.citar(L("TipoPotencia")),
                   web.citar(L("Orden")));
  }
  // The offers view writes prices to the offer and the tariff's number and name to the tariff.
  auto& d = const_cast<DefRejilla&>(defRejilla(R::Tarifas));
  // Columns 0 and 1 belong to the tariff in the offers view, and from 2 on they are the offer's
  // prices. Both cases are written out at each load, since the shared definition may still hold
  // those of the other mode.
  for (std::size_t i = 0; i < d.columnas.size(); ++i) {
    if (ModoTarifas == 1 || i >= 2) d.columnas[i].tabla.clear();
    else d.columnas[i].tabla = n::TarifasDetalles;
  }
  d.destinos.clear();
  // An offer's row is told by Grupo and Orden, the same pair the join uses; a tariff's row by
  // IdTarifa, which the offers query selects as well.
  if (ModoTarifas != 1) d.destinos.push_back({n::Ofertas, {L("Grupo"), L("Orden")}});
  d.destinos.push_back({n::TarifasDetalles, {L("IdTarifa")}});
  try {
    cargarRejilla(R::Tarifas, sql);
  } catch (const ErrorBD& e) {
    ctx_.dialogos().mensaje(ControlErrores::descripcion(e));
  }
}

// A refused value in the grid blocks the move. Otherwise the free function moves the shared table,
// the grid follows it, and fin tells whether to show the end message, which some editors leave
// empty. Only the news and the outages are filled from here; the other three have a grid whose row
// change calls Mostrar().
void FrmMantenimientoWeb::Navegar(Editor e, Navegacion como) {
  const DefEditor& d = def(e);
  if (d.conRejilla && rejilla(d.rejilla)->valorRechazadoPendiente()) return;
  bool fin = false;
  const bool mostrar = ::Navegar(tabla(e), como, &fin);
  if (d.conRejilla) rejilla(d.rejilla)->seguirTabla();
  if (fin && !d.mensajeFin.isEmpty()) ctx_.dialogos().mensaje(d.mensajeFin);
  if (mostrar && (e == E::Noticias || e == E::Cortes)) Mostrar(e);
}

// The same move without boxes to fill. ::Navegar is called without a place for the end mark, so
// reaching either end is silent.
void FrmMantenimientoWeb::NavegarRejilla(Rejilla r, Navegacion como) {
  if (rejilla(r)->valorRechazadoPendiente()) return;
  ::Navegar(tabla(r), como);
  rejilla(r)->seguirTabla();
}

void FrmMantenimientoWeb::Mostrar(Editor e) {
  const DefEditor& d = def(e);
  TablaWeb& t = tabla(e);
  // Only the news clears its boxes on an empty table. In the other editors a table without a
  // current row leaves the boxes as they were, and the caller has to clear them.
  if (e == E::Noticias && t.cuenta() == 0) {
    LimpiarCampos(e);
    return;
  }
  if (!t.hayActual()) return;
  const QString sufijo = SufijoIdioma(ui_->cmbIdiomaFiltro->currentIndex());
  // The news keeps its number in a hidden box that browsing does not refresh; Nuevo() and Editar()
  // set it when it is needed.
  if (e != E::Noticias) {
    const QVariant id = t.valor(L(d.clave));
    w<QLineEdit>(d.cajaId)->setText(id.isNull() ? QString() : id.toString());
  }
  for (const CampoEditor& c : d.campos) {
    const QVariant v = t.valor(columnaCon(c.columna, sufijo));
    QString texto;
    // Null shows as an empty box, and so does a date that cannot be read. The way back is not the
    // same for all kinds: an empty date or number is saved as Null, an empty text as the empty
    // text.
    if (!v.isNull()) {
      if (c.tipo == T::Fecha || c.tipo == T::FechaNula) {
        const QDate f = aFecha(v);
        texto = f.isValid() ? TextoFecha(f) : QString();
      } else {
        texto = v.toString();
      }
    }
    if (auto* le = w<QLineEdit>(c.control)) le->setText(texto);
    else if (auto* pt = w<QPlainTextEdit>(c.control)) pt->setPlainText(texto);
  }
  if (d.picker) {
    // A QDateEdit cannot be blank, so without a readable date it stands at today while the text
    // box stays empty. Grabar() takes the date from the text box, so that day is not saved by
    // itself.
    const QDate f = LeerFecha(w<QLineEdit>(d.fecha)->text());
    w<QDateEdit>(d.picker)->setDate(f.isValid() ? f : QDate::currentDate());
  }
  if (d.idioma) w<QComboBox>(d.comboIdioma)->setCurrentIndex(IndiceIdioma(*d.idioma, t.valor(L(d.columnaIdioma))));
}

// The news's date depends on alta_: today for a new record, blank otherwise. Nuevo() therefore
// sets the flag before calling this. In the outages the date box is emptied with the others and
// only its picker goes back to today.
void FrmMantenimientoWeb::LimpiarCampos(Editor e) {
  const DefEditor& d = def(e);
  for (const QString& c : d.vaciar) {
    if (auto* le = findChild<QLineEdit*>(c)) le->clear();
    else if (auto* pt = findChild<QPlainTextEdit*>(c)) pt->clear();
  }
  if (d.idioma) w<QComboBox>(d.comboIdioma)->setCurrentIndex(0);
  if (e == E::Noticias) {
    if (alta(e)) {
      ui_->TxtFecha->setText(TextoFecha(QDate::currentDate()));
      ui_->dtpFecha->setDate(QDate::currentDate());
    } else {
      ui_->TxtFecha->clear();
      ui_->dtpFecha->setDate(QDate::currentDate());
    }
  }
  if (e == E::Cortes) ui_->DTPicker1_0->setDate(QDate::currentDate());
}

// Navigation and editing controls are opposites, so one is enabled exactly when the other is not.
// The locked boxes are made read-only, so their text can still be selected and copied while
// browsing; a combo box has no such state and is disabled. Names that match no widget are passed
// over. alta_ is left to the callers.
void FrmMantenimientoWeb::modoEdicion(Editor e, bool edicion) {
  // Browsing disables the frame of the boxes, and with it the box that had the focus.
  const ConservarFoco foco(this);
  const DefEditor& d = def(e);
  for (const QString& c : d.soloNavegacion)
    if (auto* x = findChild<QWidget*>(c)) x->setEnabled(!edicion);
  for (const QString& c : d.soloEdicion)
    if (auto* x = findChild<QWidget*>(c)) x->setEnabled(edicion);
  for (const QString& c : d.bloqueadas) {
    if (auto* le = findChild<QLineEdit*>(c)) le->setReadOnly(!edicion);
    else if (auto* pt = findChild<QPlainTextEdit*>(c)) pt->setReadOnly(!edicion);
    else if (auto* cb = findChild<QComboBox*>(c)) cb->setEnabled(edicion);
  }
}

// True when nothing typed is left to write: the editor has no grid, or its grid has written its
// row. On false the callers stop before they touch the record, because the grid still holds a row
// it could not write.
bool FrmMantenimientoWeb::rejillaEscrita(Editor e) {
  const DefEditor& d = def(e);
  return !d.conRejilla || rejilla(d.rejilla)->escribirPendientes();
}

void FrmMantenimientoWeb::Nuevo(Editor e) {
  const DefEditor& d = def(e);
  if (!rejillaEscrita(e)) return;
  alta_[std::size_t(e)] = true;
  LimpiarCampos(e);
  // Comes before the focus is set below, because a box inside a disabled frame cannot take it.
  modoEdicion(e, true);
  try {
    Conexion& web = ctx_.web();
    // The number is a proposal: with 41 as the highest key it is 42, and in an empty table, where
    // MAX gives Null, it is 1. Grabar() works the key out again, since someone else may store this
    // one meanwhile. If the query fails, the box stays empty and edit mode stays on.
    const QVariant m = web.valor(QStringLiteral("SELECT MAX(%1) FROM %2").arg(web.citar(L(d.clave)), web.citar(d.tabla)));
    w<QLineEdit>(d.cajaId)->setText(QString::number(m.isNull() ? 1 : m.toLongLong() + 1));
  } catch (const ErrorBD& ex) {
    ctx_.dialogos().mensaje(ControlErrores::descripcion(ex));
  }
  if (auto* le = w<QLineEdit>(d.primeraCaja)) {
    le->setFocus();
    le->selectAll();
  } else if (auto* pt = w<QPlainTextEdit>(d.primeraCaja)) {
    pt->setFocus();
    pt->selectAll();
  }
}

// Needs a current row, which gives Grabar() both the key and the old values to compare. alta_ goes
// back to false so that the save updates that row instead of adding one.
void FrmMantenimientoWeb::Editar(Editor e) {
  const DefEditor& d = def(e);
  TablaWeb& t = tabla(e);
  // Rows typed into the grid are written first, so the key edited is the stored one.
  if (!rejillaEscrita(e)) return;
  if (t.cuenta() == 0 || !t.hayActual()) return;
  // The boxes show the row the save will write, whatever happened in the grid meanwhile.
  Mostrar(e);
  modoEdicion(e, true);
  alta_[std::size_t(e)] = false;
  w<QLineEdit>(d.cajaId)->setText(t.valor(L(d.clave)).toString());
  if (auto* le = w<QLineEdit>(d.primeraCaja)) {
    le->setFocus();
    le->selectAll();
  } else if (auto* pt = w<QPlainTextEdit>(d.primeraCaja)) {
    pt->setFocus();
    pt->selectAll();
  }
}

// Nothing typed in the boxes has reached the web yet, so showing the current row again is enough
// to undo it. alta_ keeps its value; Nuevo() and Editar() each set it anew.
void FrmMantenimientoWeb::Cancelar(Editor e) {
  if (tabla(e).cuenta() == 0) LimpiarCampos(e);
  else Mostrar(e);
  modoEdicion(e, false);
}

void FrmMantenimientoWeb::Borrar(Editor e) {
  const DefEditor& d = def(e);
  TablaWeb& t = tabla(e);
  if (!rejillaEscrita(e)) return;
  if (t.cuenta() == 0 || !t.hayActual()) return;
  if (!ctx_.dialogos().preguntaDestructiva(QStringLiteral("¿Desea eliminar el Registro seleccionado?"))) return;
  // The place counted from 1, kept because the reread replaces the rows. Deleting the 3rd of 5
  // leaves 4 rows, and as 4 >= 3 the table goes to index 2, the old 4th. Deleting the 5th of 5
  // leaves 4, fewer than 5, so it goes to index 5 - 2 = 3, the new last row.
  const int posicion = t.posicion() + 1;
  Conexion& web = ctx_.web();
  try {
    // The key comes from the table's current row and not from the boxes, which may show something
    // else.
    web.ejecutar(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(web.citar(d.tabla), web.citar(L(d.clave))),
                 {t.valor(L(d.clave))});
  } catch (const ErrorBD& ex) {
    ctx_.dialogos().mensaje(ControlErrores::descripcion(ex));
  }
  RejillaTablaWeb* g = d.conRejilla ? rejilla(d.rejilla) : nullptr;
  // The reread runs after a failed delete too, so the panel shows what the web holds whichever way
  // the delete ended. It has its own catch because it can fail on its own.
  try {
    if (g) g->vaciar();
    t.releer();
    if (g) g->recargado();
  } catch (const ErrorBD& ex) {
    ctx_.dialogos().mensaje(ControlErrores::descripcion(ex));
  }
  if (t.cuenta() > 0) {
    if (t.cuenta() >= posicion) t.irA(posicion - 1);
    else if (posicion > 1) t.irA(posicion - 2);
    else t.primero();
    if (g) g->seguirTabla();
    Mostrar(e);
  } else {
    LimpiarCampos(e);
    // alta_ may still be true from an earlier new record, and then LimpiarCampos() has just put
    // today's date in the box.
    if (e == E::Noticias) ui_->TxtFecha->clear();
  }
}

// Works in four steps: check the boxes, turn them into columns and values, write one row inside a
// transaction, then reread the table and go back to browsing. When a check fails or the write is
// refused it returns before the last step, so edit mode stays on and what was typed is still in
// the boxes.
void FrmMantenimientoWeb::Grabar(Editor e) {
  const DefEditor& d = def(e);
  ctx_.FalloCarga = false;
  TablaWeb& t = tabla(e);
  const bool nuevo = alta(e);
  if (!rejillaEscrita(e)) return;
  // Every box is checked before anything is written.
  if (e == E::Noticias && ui_->TxtFecha->text().trimmed().isEmpty()) {
    ctx_.dialogos().mensaje(QStringLiteral("Debe introducir una Fecha"));
    ui_->TxtFecha->setFocus();
    return;
  }
  // Outside the news the date may be left empty. What is typed must be readable, though, because
  // the conversion below would turn a wrong date into Null without telling anyone.
  if (d.fecha) {
    auto* caja = w<QLineEdit>(d.fecha);
    if (!caja->text().trimmed().isEmpty() && !LeerFecha(caja->text()).isValid()) {
      ctx_.dialogos().mensaje(QStringLiteral("La Fecha no es correcta"));
      caja->setFocus();
      caja->selectAll();
      return;
    }
  }
  if (!nuevo && !t.hayActual()) return;
  const QString sufijo = SufijoIdioma(ui_->cmbIdiomaFiltro->currentIndex());
  // Two lists in step: the value at a position belongs to the column at that position. INSERT and
  // UPDATE both take their marks in this order, so a column and its value must be added together.
  QStringList columnas;
  QVariantList valores;
  for (const CampoEditor& c : d.campos) {
    QString texto;
    if (auto* le = w<QLineEdit>(c.control)) texto = le->text();
    else if (auto* pt = w<QPlainTextEdit>(c.control)) texto = pt->toPlainText();
    // An empty box is the empty text, never Null.
    QVariant v = textoOVacio(texto);
    switch (c.tipo) {
      case T::Texto: break;
      case T::Recortado: v = textoOVacio(texto.trimmed()); break;
      case T::Fecha:
      case T::FechaNula: {
        const QDate f = LeerFecha(texto);
        v = f.isValid() ? QVariant(f) : QVariant();
        break;
      }
      // Only whole numbers are taken: " 12 " gives 12, while "1,5", letters or an empty box give
      // Null and no message.
      case T::Numero: {
        bool ok = false;
        const qlonglong n = texto.trimmed().toLongLong(&ok);
        v = ok ? QVariant(n) : QVariant();
        break;
      }
    }
    columnas << columnaCon(c.columna, sufijo);
    valores << ctx_.web().adaptar(v);
  }
  if (d.idioma) {
    columnas << L(d.columnaIdioma);
    valores << CodigoEscrito(*d.idioma, w<QComboBox>(d.comboIdioma)->currentIndex());
  }
  QVariant clave;
  // True when the server's answer was lost and the row may or may not be stored. The code after
  // the catch then goes on to reread the table instead of returning to the editor.
  bool incierto = false;
  try {
    Conexion& web = ctx_.web();
    // The key query, the check for other people's changes and the write share this transaction,
    // and confirmar() is its last step.
    Transaccion tr(web);
    if (nuevo) {
      // Only the news looks its proposed number up again: if it has been stored since Nuevo()
      // showed it, the save stops with a message and edit mode stays. The other editors take the
      // next number without a word.
      if (e == E::Noticias) {
        bool ok = false;
        const qlonglong propuesto = ui_->TxtCodNoticia->text().trimmed().toLongLong(&ok);
        if (ok && web.consulta(QStringLiteral("SELECT %1 FROM %2 WHERE %1 = ?").arg(web.citar(L("id")), web.citar(d.tabla)),
                               {propuesto})
                      .siguiente()) {
          ctx_.dialogos().mensaje(QStringLiteral("Los datos ya existen"));
          return;
        }
      }
      // The key is taken inside the save's transaction, as wide as the column.
      const QVariant m = web.valor(QStringLiteral("SELECT MAX(%1) FROM %2").arg(web.citar(L(d.clave)), web.citar(d.tabla)));
      clave = m.isNull() ? 1 : m.toLongLong() + 1;
      // The key leads both lists so that each mark meets its value. For a city that makes two
      // columns, IdCiudad and Ciudad, and two marks.
      QStringList todas{L(d.clave)};
      todas << columnas;
      QVariantList v{clave};
      v << valores;
      QStringList marcas, citadas;
      for (const QString& c : todas) {
        citadas << web.citar(c);
        marcas << QStringLiteral("?");
      }
      web.ejecutar(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                       .arg(web.citar(d.tabla), citadas.join(QStringLiteral(", ")), marcas.join(QStringLiteral(", "))),
                   v);
    } else {
      clave = t.valor(L(d.clave));
      // The row is written only if it is still what the editor showed: another clerk's save in
      // between is never overwritten.
      FilaFicha mostrada;
      // Collects the values last read for just the columns about to be written. When the stored
      // row no longer agrees, the FilaCambiada caught below ends the save before the UPDATE is
      // sent.
      for (const QString& c : columnas) mostrada.poner(c, t.valor(c));
      fichas::ComprobarSinCambios(web, d.tabla, web.citar(L(d.clave)) + QStringLiteral(" = ?"), {clave}, mostrada);
      QStringList asignaciones;
      for (const QString& c : columnas) asignaciones << web.citar(c) + QStringLiteral(" = ?");
      QVariantList v = valores;
      // The key goes last because its mark, in the WHERE, comes after those of the SET.
      v << clave;
      web.ejecutar(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                       .arg(web.citar(d.tabla), asignaciones.join(QStringLiteral(", ")), web.citar(L(d.clave))),
                   v);
    }
    tr.confirmar();
  } catch (const FilaCambiada& ex) {
    // Edit mode stays: the clerk sees what he typed and decides.
    ctx_.dialogos().mensaje(ex.borrada() ? QStringLiteral("Este registro ya no existe: otro usuario lo ha borrado desde que se "
                                                          "mostró.\nNo se ha grabado nada.")
                                         : QStringLiteral("Los datos de este registro han cambiado desde que se mostraron: otro "
                                                          "usuario los ha grabado.\nNo se ha grabado nada."));
    return;
  } catch (const ErrorBD& ex) {
    // With a certain outcome nothing was stored, so the clerk can correct the boxes and save again
    // without risk of a second row.
    if (!ex.resultadoIncierto()) {
      // Only a key already stored is a repeated row; any other refusal says the server's reason.
      if (ex.categoria() == CategoriaError::ClaveRepetida) ctx_.dialogos().mensaje(QStringLiteral("Los datos ya existen"));
      else falloWeb(ex);
      return;
    }
    // The web may hold the row: the editor leaves edit mode and shows what is stored now, so a
    // second Grabar never writes it twice.
    incierto = true;
    ctx_.dialogos().mensaje(TextoGrabacionFallida(ex, {}, QStringLiteral("se han grabado los datos"), kReleidoTrasIncierto));
  }
  // The key worked out in the transaction can differ from the one Nuevo() proposed, so the box
  // takes the real one. After an uncertain save it is left alone, as that key may not exist.
  if (!incierto) w<QLineEdit>(d.cajaId)->setText(clave.toString());
  RejillaTablaWeb* g = d.conRejilla ? rejilla(d.rejilla) : nullptr;
  try {
    if (g) g->vaciar();
    t.releer();
    // A new row's place depends on the query's order, so it is looked up by key. A negative result
    // means it is not there, as after an uncertain save that stored nothing, and the table is not
    // moved. The row is set before the grid is told.
    const int fila = t.buscar(L(d.clave), clave);
    if (fila >= 0) t.irA(fila);
    if (g) g->recargado();
  } catch (const ErrorBD& ex) {
    // Only a time-out ends here, with edit mode still on. Any other failure has been shown, and
    // the editor goes back to browsing, since the write is already behind it.
    if (falloWeb(ex)) return;
  }
  modoEdicion(e, false);
  // modoEdicion() has just enabled this button again, so it can take the focus only now.
  w<QWidget>(d.alta)->setFocus();
}

// hecha is written from inside the work and read right after the call, so TrabajarAparte() must
// not return before the work has ended. The work uses the context it is handed and not ctx_. If it
// never gives an answer, the result is false and the caller does not reload.
bool FrmMantenimientoWeb::RecargarAparte(const std::function<bool(Contexto&, Progreso&)>& recarga) {
  bool hecha = false;
  TrabajarAparte(ctx_, *ui_->PanelInformacion, [&](Contexto& c, Progreso& p) { hecha = recarga(c, p); });
  return hecha;
}

// A refused value blocks the refill, because reloading the grid would throw it away. The rows are
// read again only when the refill reports success, and the progress panel is hidden either way.
// The four methods below take the same path.
void FrmMantenimientoWeb::RecargarCiudades() {
  if (rejilla(R::Ciudades)->valorRechazadoPendiente()) return;
  // Lasts until the method returns, so it covers the reload of the grid as well as the refill.
  TrabajoEnCurso trabajo;
  if (RecargarAparte([&](Contexto& c, Progreso& p) { return Recargar(c, p, RecargaCiudades()); })) CargarTarifasTextosOCiudades(E::Ciudades);
  ui_->PanelInformacion->hide();
}

// Unlike the cities, which share their table with an editor, these rows come back through
// cargarRejilla(), which also puts the focus on the grid.
void FrmMantenimientoWeb::RecargarEntidades() {
  if (rejilla(R::Entidades)->valorRechazadoPendiente()) return;
  TrabajoEnCurso trabajo;
  if (RecargarAparte([&](Contexto& c, Progreso& p) { return Recargar(c, p, RecargaEntidades()); })) recargarRejilla(R::Entidades, n::EntidadesBancarias, "CodigoInterno");
  ui_->PanelInformacion->hide();
}

void FrmMantenimientoWeb::RecargarPotencias() {
  if (rejilla(R::Potencias)->valorRechazadoPendiente()) return;
  TrabajoEnCurso trabajo;
  if (RecargarAparte([&](Contexto& c, Progreso& p) { return Recargar(c, p, RecargaPotencias()); })) recargarRejilla(R::Potencias, n::PotenciasNormalizadas, "IdTarifa");
  ui_->PanelInformacion->hide();
}

void FrmMantenimientoWeb::RecargarTiposTension() {
  if (rejilla(R::TipoTension)->valorRechazadoPendiente()) return;
  TrabajoEnCurso trabajo;
  if (RecargarAparte([&](Contexto& c, Progreso& p) { return Recargar(c, p, RecargaTiposTension()); })) recargarRejilla(R::TipoTension, n::TipoTension, "IdTension");
  ui_->PanelInformacion->hide();
}

void FrmMantenimientoWeb::RecargarTarifas() {
  if (rejilla(R::Tarifas)->valorRechazadoPendiente()) return;
  TrabajoEnCurso trabajo;
  // The leading :: picks the free function; without it the name would mean this method. The reload
  // goes through CargarTarifas() because the query and the columns' tables depend on ModoTarifas.
  if (RecargarAparte([&](Contexto& c, Progreso& p) { return ::RecargarTarifas(c, p); })) CargarTarifas();
  ui_->PanelInformacion->hide();
}

// Shows any database failure as a plain message, a time-out included, where Ok() would pass it to
// falloWeb(). The callers are not told that the load failed.
void FrmMantenimientoWeb::CargarTarifasTextosOCiudades(Editor e) {
  try {
    cargarEditor(e);
  } catch (const ErrorBD& ex) {
    ctx_.dialogos().mensaje(ControlErrores::descripcion(ex));
  }
}

// Here tabla is a table's name and hides the method tabla() inside this body, so the rows are
// reached through cargarRejilla(). Callers pass the same sort column as Ok(), which brings the
// rows back in the order they had.
void FrmMantenimientoWeb::recargarRejilla(Rejilla r, const QString& tabla, const char* orden) {
  Conexion& web = ctx_.web();
  try {
    cargarRejilla(r, QStringLiteral("SELECT * FROM %1 ORDER BY %2").arg(web.citar(tabla), web.citar(L(orden))));
  } catch (const ErrorBD& ex) {
    ctx_.dialogos().mensaje(ControlErrores::descripcion(ex));
  }
}
