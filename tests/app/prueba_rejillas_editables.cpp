// Every grid whose cells are typed in, driven as a clerk drives a Windows datasheet: a cell reached
// by the arrows is replaced by what is typed, F2 or a click into the cell adds to its text, each
// column's key rule still filters, Escape leaves the cell as it was, Enter moves on; and once the
// grid has written a row, it shows what its table holds, row for row, on both engines.
#include "accounts/frm_crea_usuario_pas_cli.h"
#include "app/frm_main.h"
#include "app/ventanas.h"
#include "common/cartas/documentos.h"
#include "common/db/nombres_tablas.h"
#include "common/ui/registro_ventanas.h"
#include "common/ui/aspecto_ventana.h"
#include "common/ui/teclado_comun.h"
#include "entorno_importacion.h"
#include "maintenance/frm_mantenimiento_web.h"
#include "maintenance/rejilla_tabla_web.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QRadioButton>
#include <QShortcut>
#include <QSqlRecord>
#include <QSqlTableModel>
#include <QTableView>
#include <QTest>
#include <QTextStream>
#include <QTimer>
#include <csignal>
#include <functional>

namespace n = nombres;
using R = FrmMantenimientoWeb::Rejilla;

namespace {
QString L(const char* s) { return QString::fromUtf8(s); }

struct Entorno : EntornoImportacion {
  explicit Entorno(bool mariadb) : EntornoImportacion(QStringLiteral("rejillas"), mariadb, mariadb) {}
};

// A grid open in its window, and its table's rows as the grid would show them.
struct Abierta {
  std::unique_ptr<QWidget> ventana;
  QTableView* vista = nullptr;
  std::function<QStringList()> guardadas;
};

// Every stored row of a maintenance grid's table, each as the grid shows its visible columns.
QStringList filasComoMuestra(Conexion& web, RejillaTablaWeb* g, const QString& tabla) {
  QStringList r;
  Consulta q = web.consulta(QStringLiteral("SELECT * FROM %1").arg(web.citar(tabla)));
  while (q.siguiente()) {
    QStringList f;
    for (int c = 0; c < g->columnCount(); ++c) {
      if (g->vista()->isColumnHidden(c)) continue;
      const QString campo = g->definicion().columnas.at(std::size_t(c)).campo;
      f << (campo.isEmpty() ? QString() : g->textoMostrado(c, q.valor(campo)));  // an unbound column shows nothing
    }
    r << f.join(QLatin1Char('|'));
  }
  return r;
}

// Shows a window active, as the clerk has it: on a display without a window manager a window shown
// is not activated by itself.
void mostrarActiva(QWidget* w) {
  w->show();
  w->activateWindow();
  if (!QTest::qWaitForWindowActive(w)) qWarning("la ventana no se activa");
}

// The maintenance window on one grid's panel, over three rows of its table.
Abierta mantenimiento(Entorno& e, R r, const QString& tabla, const QList<QVariantMap>& filas) {
  for (const QVariantMap& f : filas) e.web(tabla, f);
  auto v = std::make_unique<FrmMantenimientoWeb>(e.ctx);
  mostrarActiva(v.get());
  static const std::map<R, const char*> opciones{{R::Ciudades, "OptCiudades"},       {R::Tarifas, "OptTarifas"},
                                                 {R::Potencias, "OptPotencias"},     {R::Direcciones, "OptDirec"},
                                                 {R::TipoTension, "OptTipoTension"}, {R::Entidades, "OptEntidades"}};
  if (opciones.count(r)) {
    v->findChild<QRadioButton*>(L(opciones.at(r)))->setChecked(true);
    v->Ok();
  } else {
    v->MostrarPanelOculto(r);
  }
  RejillaTablaWeb* g = v->rejilla(r);
  Abierta a;
  a.vista = g->vista();
  a.guardadas = [&web = e.web(), g, tabla] { return filasComoMuestra(web, g, tabla); };
  a.ventana = std::move(v);
  return a;
}

// "Visualización de Usuarios y Contraseñas en Clientes": three customers' logins in its work table.
Abierta usuarios(Entorno& e) {
  e.clientes(1, 3);
  for (int c = 1; c <= 3; ++c)
    e.empresa(n::ClientesPassword, {{L("Empresa"), 1}, {L("Cliente"), c}, {L("Usuario"), L("u%1").arg(c)},
                                    {L("Password"), L("CLAVE%1").arg(c)}, {L("Fecha"), L("01/03/2024")}, {L("Hora"), L("10:15")}});
  auto w = std::make_unique<FrmCreaUsuarioPasCli>(e.ctx);
  mostrarActiva(w.get());
  w->Visualizar();
  QSqlTableModel* m = w->modelo();
  Abierta a;
  a.vista = w->findChild<QTableView*>(L("TdbgridDatos"));
  a.guardadas = [&c = e.empresa(), m, vista = a.vista] {
    QStringList r;
    Consulta q = c.consulta(QStringLiteral("SELECT * FROM %1").arg(c.citar(m->tableName())));
    while (q.siguiente()) {
      QStringList f;
      for (int i = 0; i < m->columnCount(); ++i)
        if (!vista->isColumnHidden(i)) f << q.valor(m->record().fieldName(i)).toString();
      r << f.join(QLatin1Char('|'));
    }
    return r;
  };
  a.ventana = std::move(w);
  return a;
}

// One editable grid: how it opens, the column typed into and what is typed there.
struct Caso {
  const char* nombre;
  std::function<Abierta(Entorno&)> abrir;
  int columna;
  const char* teclas;  // typed over a cell reached by the arrows
  const char* queda;   // the cell's text then: the column's keys filter what was typed
  const char* mas;     // typed after F2, and after a click into the cell
  const char* anade;   // what that adds at the end of the text
};

QVariantMap fila(std::initializer_list<std::pair<const char*, QVariant>> valores) {
  QVariantMap m;
  for (const auto& [c, v] : valores) m.insert(L(c), v);
  return m;
}

// Three rows of "Potencias Normalizadas por Tarifas".
const QList<QVariantMap> kPotencias{
    fila({{"IdTarifa", 1}, {"Potencia", 3.45}, {"Tension", L("230")}, {"Intensidad", 15.0}, {"Fases", 1}}),
    fila({{"IdTarifa", 2}, {"Potencia", 5.75}, {"Tension", L("400")}, {"Intensidad", 25.0}, {"Fases", 3}}),
    fila({{"IdTarifa", 3}, {"Potencia", 9.2}, {"Tension", L("400")}, {"Intensidad", 40.0}, {"Fases", 3}})};

const Caso kCasos[] = {
    {"ciudades", [](Entorno& e) {
       return mantenimiento(e, R::Ciudades, n::CiudadesSuministro,
                            {fila({{"IdCiudad", 1}, {"Ciudad", L("Sevilla")}}), fila({{"IdCiudad", 2}, {"Ciudad", L("Cádiz")}}),
                             fila({{"IdCiudad", 3}, {"Ciudad", L("Huelva")}})});
     }, 1, "Lugo", "Lugo", "s", "s"},
    {"tarifas precios", [](Entorno& e) {
       return mantenimiento(e, R::Tarifas, n::TarifasDetalles,
                            {fila({{"IdTarifa", 1}, {"Tarifa", L("2.0TD")}, {"PotenciaP1", 1.5}}),
                             fila({{"IdTarifa", 2}, {"Tarifa", L("3.0TD")}, {"PotenciaP1", 2.5}}),
                             fila({{"IdTarifa", 3}, {"Tarifa", L("6.1TD")}, {"PotenciaP1", 3.5}})});
     }, 2, "3.5a", "3,5", "1x", "1"},
    {"potencias normalizadas", [](Entorno& e) { return mantenimiento(e, R::Potencias, n::PotenciasNormalizadas, kPotencias); },
     3, "2.5x", "2,5", "1a", "1"},
    {"direcciones", [](Entorno& e) {
       return mantenimiento(e, R::Direcciones, n::DireccionesEmail,
                            {fila({{"idEmail", 1}, {"Email", L("uno@luz.es")}}), fila({{"idEmail", 2}, {"Email", L("dos@luz.es")}}),
                             fila({{"idEmail", 3}, {"Email", L("tres@luz.es")}})});
     }, 1, "web@luz.es", "web@luz.es", "m", "m"},
    {"tipos de tensión", [](Entorno& e) {
       return mantenimiento(e, R::TipoTension, n::TipoTension,
                            {fila({{"IdTension", 1}, {"Descripcion", L("Baja")}, {"Fases", 1}}),
                             fila({{"IdTension", 2}, {"Descripcion", L("Media")}, {"Fases", 3}}),
                             fila({{"IdTension", 3}, {"Descripcion", L("Alta")}, {"Fases", 3}})});
     }, 3, "2.5", "25", "x1", "1"},
    {"entidades bancarias", [](Entorno& e) {
       return mantenimiento(e, R::Entidades, n::EntidadesBancarias,
                            {fila({{"CodigoInterno", 49}, {"NombreBanco", L("Banco Santander")}, {"CodigoOficial", L("0049")}}),
                             fila({{"CodigoInterno", 182}, {"NombreBanco", L("BBVA")}, {"CodigoOficial", L("0182")}}),
                             fila({{"CodigoInterno", 2100}, {"NombreBanco", L("CaixaBank")}, {"CodigoOficial", L("2100")}})});
     }, 1, "Unicaja", "Unicaja", " SA", " SA"},
    {"textos de protección de datos", [](Entorno& e) {
       return mantenimiento(e, R::LOPD, n::TextoLOPD,
                            {fila({{"idLOPD", 1}, {"Texto", L("Uno")}, {"Idioma", L("ES")}}),
                             fila({{"idLOPD", 2}, {"Texto", L("Dos")}, {"Idioma", L("ES")}}),
                             fila({{"idLOPD", 3}, {"Texto", L("Tres")}, {"Idioma", L("ES")}})});
     }, 0, "9", "9", "1", "1"},
    {"tipos de alquiler", [](Entorno& e) {
       return mantenimiento(e, R::TipoAlquiler, n::TipoAlquiler,
                            {fila({{"Codigo", L("1")}, {"Descripcion", L("Empresa")}}),
                             fila({{"Codigo", L("2")}, {"Descripcion", L("Cliente")}}),
                             fila({{"Codigo", L("3")}, {"Descripcion", L("Otro")}})});
     }, 2, "Contador", "Contador", "es", "es"},
    {"usuarios y contraseñas", usuarios, 5, "Nueva1", "Nueva1", "7", "7"},
};

QWidget* foco() { return QApplication::focusWidget(); }

// What runs before the clerk's next key: the event loop, until the window a box covered is active
// again (the window system gives it back after the box has gone); closed editors go.
void asentar() {
  QCoreApplication::processEvents();
  (void)QTest::qWaitFor([] { return QApplication::activeWindow() && !QApplication::activeModalWidget(); }, 5000);
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void teclear(const char* teclas) {
  for (const char* c = teclas; *c; ++c) QTest::keyClick(foco(), *c);
}

// The text of the current cell's open editor; null when none is open.
QString editor(QTableView* v) {
  QWidget* e = v->indexWidget(v->currentIndex());
  if (auto* le = qobject_cast<QLineEdit*>(e)) return le->text();
  if (auto* p = qobject_cast<QPlainTextEdit*>(e)) return p->toPlainText();
  return {};
}

// The editor of the current cell holds `texto`, all of it selected, and has the focus: what is
// typed next replaces it.
bool enEdicion(QTableView* v, const QString& texto) {
  auto* le = qobject_cast<QLineEdit*>(v->indexWidget(v->currentIndex()));
  return le && le->text() == texto && le->selectedText() == texto && QApplication::focusWidget() == le;
}

// The cell `i` is the current one and the only one selected.
bool soloSeleccionada(QTableView* v, const QModelIndex& i) {
  return v->currentIndex() == i && v->selectionModel()->selectedIndexes() == QModelIndexList{i};
}

// The caret stands after the last character, nothing selected.
bool alFinal(QTableView* v) {
  auto* le = qobject_cast<QLineEdit*>(v->indexWidget(v->currentIndex()));
  return le && !le->hasSelectedText() && le->cursorPosition() == le->text().size();
}

// Every row of the grid (the new-row line aside) as it shows its visible columns.
QStringList filasMostradas(QTableView* v) {
  QStringList r;
  const QAbstractItemModel* m = v->model();
  for (int f = 0; f < m->rowCount(); ++f) {
    if (m->headerData(f, Qt::Vertical).toString() == QLatin1String("*")) continue;
    QStringList c;
    for (int i = 0; i < m->columnCount(); ++i)
      if (!v->isColumnHidden(i)) c << m->index(f, i).data().toString();
    r << c.join(QLatin1Char('|'));
  }
  return r;
}

QStringList ordenadas(QStringList l) {
  l.sort();
  return l;
}

void clic(QTableView* v, const QModelIndex& i) { QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(i).center()); }

bool dentro(const QWidget* w, const QWidget* contenedor) { return w && (w == contenedor || contenedor->isAncestorOf(w)); }

// A grid with a new-row line: where its rows begin and end, and what a new row may lack.
struct Nueva {
  const char* nombre;
  int caso;              // in kCasos
  int primera;           // the first cell typed into
  const char* enPrimera;
  int ultima;            // the row's last cell; -1: it takes no typing (a list)
  const char* enUltima;
  int falta;             // the key cell a row typed only in its last cell lacks; -1: the grid numbers it
  const char* enFalta;
  const char* salir;     // the panel's exit button
};

QString rechazoFases() {
  return L("La columna «Fases» solo admite números enteros: «2,5» no se ha admitido y no se ha grabado nada. Corríjalo en "
           "la celda, o pulse Escape para dejarla como estaba; hasta entonces no se sale de ella ni se cierra el panel.");
}

// What the program's end asks once that refusal has been said.
QString preguntaFases() { return L("La fila no se ha grabado: «2,5» no vale para «Fases». ¿Salir sin grabarla?"); }

// A new row refused for the lack of its key.
QString sinClave(const QString& columna) {
  return L("No se ha grabado la fila: falta el valor de «%1», que la identifica; pulse Escape para descartar la fila nueva.")
      .arg(columna);
}

// Every way a clerk leaves a cell.
enum class Salida { Tab, MayusTab, Abajo, Arriba, CtrlTab, ClicFila, ClicBoton, AltInicio, BotonSalir, TeclaSalir, Intro };
// The row the refused value is typed into: the new-row line, a stored row, or a stored row whose
// "Intensidad" was typed first.
enum class FilaRechazo { Nueva, Guardada, GuardadaConOtra };

// "Potencias Normalizadas por Tarifas" as stored, one row a line in key order.
QStringList potenciasGuardadas(Conexion& web) {
  QStringList r;
  Consulta q = web.consulta(L("SELECT IdTarifa, Potencia, Tension, Intensidad, Fases FROM %1 ORDER BY IdTarifa, Potencia")
                                .arg(web.citar(n::PotenciasNormalizadas)));
  while (q.siguiente()) {
    QStringList f;
    for (int i = 0; i < 5; ++i) f << q.valor(i).toString();
    r << f.join(QLatin1Char('|'));
  }
  return r;
}

// On `v`, "Potencias Normalizadas por Tarifas", with the focus in it: the cursor to the row of
// `como`, its cells typed, and "2,5" typed into "Fases" (its editor still open). The row's index.
int teclearRechazo(QTableView* v, FilaRechazo como) {
  QAbstractItemModel* m = v->model();
  v->setFocus(Qt::TabFocusReason);
  int fila = 1;
  if (como == FilaRechazo::Nueva) {
    fila = m->rowCount() - 1;
    v->setCurrentIndex(m->index(fila, 0));
    for (const char* c : {"1", "9.2", "230", "40"}) {
      teclear(c);
      QTest::keyClick(foco(), Qt::Key_Tab);
    }
  } else if (como == FilaRechazo::GuardadaConOtra) {
    v->setCurrentIndex(m->index(fila, 3));
    teclear("26");
    QTest::keyClick(foco(), Qt::Key_Tab);
  } else {
    v->setCurrentIndex(m->index(fila, 4));
  }
  asentar();
  teclear("2.5");
  return fila;
}

const Nueva kNuevas[] = {
    {"ciudades", 0, 0, "5", 1, "Lugo", 0, "77", "CmdSalirCiudades"},
    {"potencias normalizadas", 2, 0, "1", 4, "3", 1, "4.4", "CmdSalirPotencias"},
    {"direcciones", 3, 0, "8", 1, "web@luz.es", -1, "", "CmdSalirDirec"},
    {"tipos de tensión", 4, 1, "8", 3, "3", -1, "", "CmdSalirTension"},
    {"entidades bancarias", 5, 0, "5", 2, "0001", 0, "77", "CmdSalirEntidades"},
    {"textos de protección de datos", 6, 0, "9", -1, "", -1, "", "CmdSalirLOPD"},
    {"tipos de alquiler", 7, 1, "X", 2, "Contador", -1, "", "CmdSalirAlquiler"},
};

// How the program ends with a refused value in a cell, or a row typed and not written.
enum class Fin { Salir, CerrarPrincipal, Sigterm, CerrarVentana };
// What is typed before the end: "2,5" refused in "Fases" and kept there by Tab (the row as
// `kVariableFila` says), a new row typed up to its last cell (its editor still open), "27" typed
// into a stored row's "Intensidad" and Tab, a new row without its "Potencia" (its editor open),
// "2,5" typed into a stored row's "Fases" (its editor open, not refused yet), or "1" typed on the
// new-row line, rubbed out and Tab.
enum class Tecleo { Rechazo, FilaNueva, Intensidad, SinPotencia, FasesSinSalir, NuevaVacia };
const char* const kVariableFin = "CONSOLAWEB_PRUEBA_FIN";
const char* const kVariableFila = "CONSOLAWEB_PRUEBA_FILA";
const char* const kVariableTecleo = "CONSOLAWEB_PRUEBA_TECLEO";
// The answers to the questions, in order: "s" Sí, "n" No.
const char* const kVariableRespuestas = "CONSOLAWEB_PRUEBA_RESPUESTAS";
// Set: another window is opened in front of "Mantenimiento" before the end.
const char* const kVariableDetras = "CONSOLAWEB_PRUEBA_DETRAS";

// Notes, for each box shown, whether the grid was on the screen under it.
class TestigoCajas : public QObject {
 public:
  explicit TestigoCajas(const QWidget* rejilla) : rejilla_(rejilla) { qApp->installEventFilter(this); }
  QStringList cajas;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Show && qobject_cast<QDialog*>(o))
      cajas << (rejilla_ && rejilla_->isVisible() ? L("sobre la rejilla") : L("sin la rejilla"));
    return false;
  }

 private:
  QPointer<const QWidget> rejilla_;
};

// Types `celdas` from the cell (`fila`, `columna`) on, Tab after each but the last.
void teclearFila(QTableView* v, int fila, int columna, std::initializer_list<const char*> celdas) {
  v->setFocus(Qt::TabFocusReason);
  v->setCurrentIndex(v->model()->index(fila, columna));
  asentar();
  int n = 0;
  for (const char* c : celdas) {
    if (n++ > 0) QTest::keyClick(foco(), Qt::Key_Tab);
    teclear(c);
  }
}

// The program as its start-up builds it (the main window, the shared keyboard, the signal handling),
// over SQLite, on "Potencias Normalizadas por Tarifas" typed into as the environment says, then
// ended as it says. It prints what the web table held before and after, the messages and questions
// shown, whether the grid was on the screen under each box, and "SIGUE" when the end was refused,
// with the current cell and its editor then: the clerk ends it again when a scripted answer waits,
// else presses Escape first (which discards a new row that lacks its key). Its exit code is the
// program's.
int programaHastaFin(int argc, char** argv) {
  QApplication app(argc, argv);
  QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
  InstalarTecladoComun();
  cartas::prepararCarpetaDocumentos();
  const auto fin = Fin(qEnvironmentVariableIntValue(kVariableFin));
  const auto como = FilaRechazo(qEnvironmentVariableIntValue(kVariableFila));
  const auto tecleo = Tecleo(qEnvironmentVariableIntValue(kVariableTecleo));
  const QString respuestas = qEnvironmentVariable(kVariableRespuestas);
  // A program that does not end by itself fails the test, not the machine.
  QTimer::singleShot(60000, &app, [] { QCoreApplication::exit(99); });
  Entorno e(false);
  for (const QVariantMap& f : {fila({{"IdTarifa", 1}, {"Potencia", 3.45}, {"Tension", L("230")}, {"Intensidad", 15.0}, {"Fases", 1}}),
                               fila({{"IdTarifa", 2}, {"Potencia", 5.75}, {"Tension", L("400")}, {"Intensidad", 25.0}, {"Fases", 3}})})
    e.web(n::PotenciasNormalizadas, f);
  for (QChar r : respuestas) e.dialogos.responder({r == QLatin1Char('s')});
  QTextStream salida(stdout);
  salida << "ANTES " << potenciasGuardadas(e.web()).join(QLatin1Char(';')) << Qt::endl;
  int codigo = 0;
  {
    RegistroVentanas registro;
    registrarTodasLasVentanas(registro);
    auto principal = std::make_unique<FrmMain>(e.ctx, registro);
    principal->resize(1280, 900);
    principal->show();
    principal->activateWindow();
    if (!QTest::qWaitForWindowActive(principal.get())) return 98;
    principal->entrada(L("Principal(0)"))->trigger();
    QPointer<FrmMantenimientoWeb> ventana = qobject_cast<FrmMantenimientoWeb*>(principal->ventanaAbierta(L("FrmMantenimientoWeb")));
    if (!ventana) return 97;
    ventana->findChild<QRadioButton*>(L("OptPotencias"))->setChecked(true);
    ventana->Ok();
    QTableView* v = ventana->rejilla(R::Potencias)->vista();
    const TestigoCajas testigo(v);
    const int nueva = v->model()->rowCount() - 1;
    switch (tecleo) {
      case Tecleo::Rechazo:
        teclearRechazo(v, como);
        QTest::keyClick(foco(), Qt::Key_Tab);
        break;
      case Tecleo::FilaNueva: teclearFila(v, nueva, 0, {"1", "5.5", "230", "40", "2"}); break;
      case Tecleo::Intensidad:
        teclearFila(v, 1, 3, {"27"});
        QTest::keyClick(foco(), Qt::Key_Tab);
        break;
      case Tecleo::SinPotencia: teclearFila(v, nueva, 2, {"230", "40", "2"}); break;
      case Tecleo::FasesSinSalir: teclearRechazo(v, FilaRechazo::Guardada); break;
      case Tecleo::NuevaVacia:
        teclearFila(v, nueva, 0, {"1"});
        QTest::keyClick(foco(), Qt::Key_Backspace);
        QTest::keyClick(foco(), Qt::Key_Tab);
        break;
    }
    asentar();
    if (qEnvironmentVariableIsSet(kVariableDetras)) {
      principal->entrada(L("Principal(2)"))->trigger();
      asentar();
    }
    auto terminar = [&] {
      switch (fin) {
        case Fin::Salir: principal->entrada(L("Principal(6)"))->trigger(); break;
        case Fin::CerrarPrincipal: principal->close(); break;
        case Fin::Sigterm: std::raise(SIGTERM); break;
        case Fin::CerrarVentana:
          CerrarFormulario(ventana);
          if (!ventana || !ventana->isVisible()) QTimer::singleShot(0, principal.get(), [&] { principal->close(); });
          break;
      }
    };
    QTimer::singleShot(0, &app, [&] {
      terminar();
      if (fin == Fin::Sigterm || !principal->isVisible() || (fin == Fin::CerrarVentana && (!ventana || !ventana->isVisible())))
        return;
      salida << "SIGUE" << Qt::endl;
      asentar();
      auto* le = qobject_cast<QLineEdit*>(v->indexWidget(v->currentIndex()));
      salida << "CELDA " << v->currentIndex().row() << ',' << v->currentIndex().column() << ' '
             << (v->isVisible() ? "a la vista" : "oculta") << Qt::endl;
      if (le)
        salida << "EDITOR " << le->text() << '|' << le->selectedText() << '|' << (foco() == le ? "con el foco" : "sin el foco")
               << Qt::endl;
      if (e.dialogos.sinRespuestasPendientes()) {
        QTest::keyClick(foco(), Qt::Key_Escape);
        asentar();
      }
      terminar();
    });
    codigo = app.exec();
    for (const QString& c : testigo.cajas) salida << "CAJA " << c << Qt::endl;
  }
  salida << "DESPUES " << potenciasGuardadas(e.web()).join(QLatin1Char(';')) << Qt::endl;
  for (const DialogosGuion::Registro& r : e.dialogos.registro) {
    const QString texto = QString(r.texto).replace(QLatin1Char('\n'), QLatin1Char(' '));
    if (r.tipo == DialogosGuion::Registro::Pregunta)
      salida << "PREGUNTA " << (r.siPorDefecto ? L("Sí|") : L("No|")) << texto << Qt::endl;
    else
      salida << "MENSAJE " << texto << Qt::endl;
  }
  return codigo;
}

}  // namespace

// What a run of programaHastaFin, in a process of its own, printed and how it ended.
struct Ejecucion {
  QProcess::ExitStatus estado = QProcess::CrashExit;
  int codigo = -1;
  QString antes, despues;
  QStringList mensajes;
  QStringList preguntas;  // each as "<default button>|<text>"
  QStringList cajas;      // whether the grid was on the screen under each box
  bool sigue = false;  // the end was refused once
  QString celda, editor;  // then: the current cell, and its editor's text, selection and focus
};

// `respuestas`: the answers to the questions ("s" Sí, "n" No); `detras`: another window is opened
// in front of "Mantenimiento" before the end.
Ejecucion hastaFin(Fin fin, FilaRechazo fila, Tecleo tecleo, const QString& respuestas = {}, bool detras = false) {
  QProcess p;
  QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
  entorno.insert(L(kVariableFin), QString::number(int(fin)));
  entorno.insert(L(kVariableFila), QString::number(int(fila)));
  entorno.insert(L(kVariableTecleo), QString::number(int(tecleo)));
  entorno.insert(L(kVariableRespuestas), respuestas);
  if (detras) entorno.insert(L(kVariableDetras), L("1"));
  p.setProcessEnvironment(entorno);
  p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  p.start(QCoreApplication::applicationFilePath(), {});
  Ejecucion r;
  if (!p.waitForFinished(120000)) return r;
  r.estado = p.exitStatus();
  r.codigo = p.exitCode();
  for (const QString& l : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
    if (l.startsWith(L("ANTES "))) r.antes = l.mid(6);
    else if (l.startsWith(L("DESPUES "))) r.despues = l.mid(8);
    else if (l.startsWith(L("MENSAJE "))) r.mensajes << l.mid(8);
    else if (l.startsWith(L("PREGUNTA "))) r.preguntas << l.mid(9);
    else if (l.startsWith(L("CAJA "))) r.cajas << l.mid(5);
    else if (l.startsWith(L("CELDA "))) r.celda = l.mid(6);
    else if (l.startsWith(L("EDITOR "))) r.editor = l.mid(7);
    else if (l == L("SIGUE")) r.sigue = true;
  }
  return r;
}

class PruebaRejillasEditables : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() {
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
    InstalarTecladoComun();  // as the program's start-up does: Tab in the grids
  }
  // A warning of Qt is a fault of the grid (an editor closed twice, an edit that failed), and so is
  // one of the answerer (a box over another); the offscreen platform's note that it bounds no
  // window's size (the main window's) is none.
  void init() {
    QTest::failOnWarning(QRegularExpression(QStringLiteral("^(?!This plugin does not support propagateSizeHints)")));
  }

  void comoHojaDeDatos_data() {
    QTest::addColumn<int>("caso");
    QTest::addColumn<bool>("mariadb");
    for (bool m : {false, true})
      for (int i = 0; i < int(std::size(kCasos)); ++i) QTest::addRow("%s, %s", kCasos[i].nombre, m ? "mariadb" : "sqlite") << i << m;
  }
  void comoHojaDeDatos() {
    QFETCH(int, caso);
    QFETCH(bool, mariadb);
    if (mariadb) REQUIERE_MARIADB();
    const Caso& k = kCasos[caso];
    Entorno e(mariadb);
    Abierta a = k.abrir(e);
    QTableView* v = a.vista;
    QAbstractItemModel* m = v->model();
    QVERIFY(m && m->rowCount() >= 3);
    const int col = k.columna;
    auto celda = [&](int f) { return m->index(f, col).data(Qt::EditRole).toString(); };
    // Leaves the row the way a clerk does, by an arrow (that writes it), unless Enter already did.
    auto dejarFila = [&](int f) {
      if (v->currentIndex().row() == f) QTest::keyClick(foco(), f > 0 ? Qt::Key_Up : Qt::Key_Down);
      asentar();
      QVERIFY(v->currentIndex().row() != f);
    };
    auto comprobarGuardadas = [&](const char* cuando) {
      QCOMPARE(e.dialogos.mensajes(), QStringList());
      QVERIFY2(ordenadas(filasMostradas(v)) == ordenadas(a.guardadas()),
               qPrintable(QStringLiteral("%1:\nrejilla %2\ntabla   %3")
                              .arg(L(cuando), filasMostradas(v).join(L(" / ")), a.guardadas().join(L(" / ")))));
    };

    // Arrows to a cell, then typing: the cell's text is replaced; Escape gives it back.
    v->setFocus(Qt::TabFocusReason);
    v->setCurrentIndex(m->index(0, col));
    const QString antes = celda(1);
    QTest::keyClick(v, Qt::Key_Down);
    QCOMPARE(v->currentIndex(), m->index(1, col));
    teclear(k.teclas);
    QCOMPARE(editor(v), L(k.queda));
    QTest::keyClick(foco(), Qt::Key_Escape);
    asentar();
    QCOMPARE(editor(v), QString());
    QCOMPARE(celda(1), antes);
    QCOMPARE(foco(), v);
    // Again, and Enter moves on: the row is written with what was typed.
    teclear(k.teclas);
    QTest::keyClick(foco(), Qt::Key_Return);
    asentar();
    QVERIFY(v->currentIndex() != m->index(1, col));
    QCOMPARE(celda(1), L(k.queda));
    dejarFila(1);
    comprobarGuardadas("reemplazada");

    // F2 edits the text in place, the caret at its end: typing adds to it.
    v->setCurrentIndex(m->index(1, col));
    QTest::keyClick(v, Qt::Key_F2);
    QCOMPARE(editor(v), L(k.queda));
    QVERIFY(alFinal(v));
    teclear(k.mas);
    QCOMPARE(editor(v), L(k.queda) + L(k.anade));
    QTest::keyClick(foco(), Qt::Key_Return);
    asentar();
    dejarFila(1);
    QCOMPARE(celda(1), L(k.queda) + L(k.anade));
    comprobarGuardadas("tras F2");

    // A click into a cell, or a double click, edits it in place too; Escape leaves it as it was.
    const QString primera = celda(0);
    clic(v, m->index(0, col));
    QCOMPARE(v->currentIndex(), m->index(0, col));
    QCOMPARE(editor(v), primera);
    QVERIFY(alFinal(v));
    teclear(k.mas);
    QCOMPARE(editor(v), primera + L(k.anade));
    QTest::keyClick(foco(), Qt::Key_Escape);
    asentar();
    QCOMPARE(celda(0), primera);
    QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(m->index(0, col)).center());
    QCOMPARE(editor(v), primera);
    QVERIFY(alFinal(v));
    QTest::keyClick(foco(), Qt::Key_Escape);
    asentar();
    clic(v, m->index(0, col));
    teclear(k.mas);
    QTest::keyClick(foco(), Qt::Key_Return);
    asentar();
    dejarFila(0);
    QCOMPARE(celda(0), primera + L(k.anade));
    comprobarGuardadas("tras un clic");
  }

  void filaNuevaComoHojaDeDatos_data() {
    QTest::addColumn<int>("caso");
    QTest::addColumn<bool>("mariadb");
    for (bool m : {false, true})
      for (int i = 0; i < int(std::size(kNuevas)); ++i)
        QTest::addRow("%s, %s", kNuevas[i].nombre, m ? "mariadb" : "sqlite") << i << m;
  }
  // The new-row line as a datasheet's: Escape discards a row typed and not written (a first Escape
  // only ends the cell's edit); Tab from the last cell of a new row, even the first cell typed on
  // the line, writes the row or names what it lacks, and the focus stays in the grid, on the
  // missing cell. The panel's exit key refuses it alike and puts the cursor back there, so what is
  // typed next fills it.
  void filaNuevaComoHojaDeDatos() {
    QFETCH(int, caso);
    QFETCH(bool, mariadb);
    if (mariadb) REQUIERE_MARIADB();
    const Nueva& k = kNuevas[caso];
    Entorno e(mariadb);
    Abierta a = kCasos[k.caso].abrir(e);
    PrepararAspecto(a.ventana.get());
    QTableView* v = a.vista;
    QAbstractItemModel* m = v->model();
    const int linea = m->rowCount() - 1;  // the new-row line
    QCOMPARE(m->headerData(linea, Qt::Vertical).toString(), L("*"));
    const QStringList antes = a.guardadas();
    v->setFocus(Qt::TabFocusReason);

    // Escape.
    v->setCurrentIndex(m->index(linea, k.primera));
    teclear(k.enPrimera);
    QTest::keyClick(foco(), Qt::Key_Tab);
    asentar();
    QCOMPARE(m->rowCount(), linea + 2);
    QCOMPARE(v->currentIndex().row(), linea);
    QVERIFY(dentro(foco(), v));
    teclear("1");
    QVERIFY(!editor(v).isEmpty());
    QTest::keyClick(foco(), Qt::Key_Escape);
    asentar();
    QCOMPARE(editor(v), QString());
    QCOMPARE(m->rowCount(), linea + 2);
    QTest::keyClick(foco(), Qt::Key_Escape);
    asentar();
    QCOMPARE(m->rowCount(), linea + 1);
    QCOMPARE(foco(), v);
    QCOMPARE(e.dialogos.mensajes(), QStringList());
    QCOMPARE(a.guardadas(), antes);
    if (k.ultima < 0) return;

    // Tab from the last cell, the only one typed.
    v->setCurrentIndex(m->index(linea, k.ultima));
    teclear(k.enUltima);
    QTest::keyClick(foco(), Qt::Key_Tab);
    asentar();
    QVERIFY2(dentro(foco(), v), qPrintable(foco() ? foco()->objectName() : QString()));
    if (k.falta < 0) {
      QCOMPARE(e.dialogos.mensajes(), QStringList());
      QCOMPARE(a.guardadas().size(), antes.size() + 1);
      QCOMPARE(ordenadas(filasMostradas(v)), ordenadas(a.guardadas()));
      QCOMPARE(v->currentIndex().row(), linea + 1);
      return;
    }
    const QString falta = m->headerData(k.falta, Qt::Horizontal).toString();
    const QStringList aviso{sinClave(falta)};
    QCOMPARE(e.dialogos.mensajes(), aviso);
    QCOMPARE(v->currentIndex(), m->index(linea, k.falta));
    QCOMPARE(a.guardadas(), antes);
    // The exit key, pressed with the focus on a button: refused again, and back on the missing cell.
    e.dialogos.limpiar();
    auto* salir = a.ventana->findChild<QAbstractButton*>(L(k.salir));
    QVERIFY(salir);
    const QShortcut* atajo = salir->findChild<QShortcut*>();
    QVERIFY(atajo && atajo->key() == QKeySequence(QStringLiteral("Ctrl+S")));
    salir->setFocus(Qt::TabFocusReason);
    QTest::keySequence(foco(), atajo->key());
    asentar();
    QCOMPARE(e.dialogos.mensajes(), aviso);
    QVERIFY(salir->isVisible());
    QCOMPARE(foco(), v);
    QCOMPARE(v->currentIndex(), m->index(linea, k.falta));
    // What is typed next fills it; leaving the row writes it.
    teclear(k.enFalta);
    QTest::keyClick(foco(), Qt::Key_Return);
    asentar();
    QTest::keyClick(foco(), Qt::Key_Up);
    asentar();
    QCOMPARE(e.dialogos.mensajes(), aviso);
    QCOMPARE(a.guardadas().size(), antes.size() + 1);
    QCOMPARE(ordenadas(filasMostradas(v)), ordenadas(a.guardadas()));
  }

  void filaNuevaVacia_data() { filaNuevaComoHojaDeDatos_data(); }
  // A key typed on the new-row line and rubbed out makes no row: Tab leaves the line as it was,
  // nothing is said, and the panel's exit closes the panel without a word, writing nothing.
  void filaNuevaVacia() {
    QFETCH(int, caso);
    QFETCH(bool, mariadb);
    if (mariadb) REQUIERE_MARIADB();
    const Nueva& k = kNuevas[caso];
    Entorno e(mariadb);
    Abierta a = kCasos[k.caso].abrir(e);
    PrepararAspecto(a.ventana.get());
    QTableView* v = a.vista;
    QAbstractItemModel* m = v->model();
    const int linea = m->rowCount() - 1;
    const QStringList antes = a.guardadas();
    v->setFocus(Qt::TabFocusReason);
    v->setCurrentIndex(m->index(linea, k.primera));
    teclear(k.enPrimera);
    QCOMPARE(editor(v), L(k.enPrimera));
    QTest::keyClick(foco(), Qt::Key_Backspace);
    QVERIFY(editor(v).isEmpty());
    QTest::keyClick(foco(), Qt::Key_Tab);
    asentar();
    QCOMPARE(m->rowCount(), linea + 1);
    QCOMPARE(m->headerData(linea, Qt::Vertical).toString(), L("*"));
    QCOMPARE(v->currentIndex().row(), linea);
    QCOMPARE(e.dialogos.mensajes(), QStringList());
    auto* salir = a.ventana->findChild<QAbstractButton*>(L(k.salir));
    QVERIFY(salir);
    QTest::mouseClick(salir, Qt::LeftButton);
    asentar();
    QVERIFY(!v->isVisible());
    QCOMPARE(e.dialogos.mensajes(), QStringList());
    QCOMPARE(a.guardadas(), antes);
  }

  void fasesConDecimales_data() {
    QTest::addColumn<bool>("mariadb");
    QTest::newRow("sqlite") << false;
    QTest::newRow("mariadb") << true;
  }
  // "2,5" typed into "Fases", a whole-number column on the web: refused alike on both engines (the
  // cell keeps its value, nothing is written); a whole number is stored and shown as stored, and
  // the row is found again as shown to be edited and deleted.
  void fasesConDecimales() {
    QFETCH(bool, mariadb);
    if (mariadb) REQUIERE_MARIADB();
    Entorno e(mariadb);
    Abierta a = kCasos[2].abrir(e);
    QTableView* v = a.vista;
    QAbstractItemModel* m = v->model();
    auto guardado = [&](const char* columna) {
      return e.web().valor(L("SELECT %1 FROM %2 WHERE IdTarifa = 1").arg(L(columna), e.web().citar(n::PotenciasNormalizadas)));
    };
    v->setFocus(Qt::TabFocusReason);
    v->setCurrentIndex(m->index(0, 3));
    QTest::keyClick(v, Qt::Key_Right);
    teclear("2.5");
    QCOMPARE(editor(v), L("2,5"));
    QTest::keyClick(foco(), Qt::Key_Return);
    asentar();
    QCOMPARE(e.dialogos.mensajes(), QStringList{rechazoFases()});
    QCOMPARE(editor(v), L("2,5"));
    QCOMPARE(v->currentIndex(), m->index(0, 4));
    QCOMPARE(m->index(0, 4).data().toString(), L("1"));
    QCOMPARE(guardado("Fases").toString(), L("1"));
    e.dialogos.limpiar();
    teclear("2");
    QTest::keyClick(foco(), Qt::Key_Return);  // the last column: the row is written
    asentar();
    QCOMPARE(e.dialogos.mensajes(), QStringList());
    QCOMPARE(v->currentIndex(), m->index(1, 0));
    QCOMPARE(guardado("Fases").toString(), L("2"));
    QCOMPARE(m->index(0, 4).data().toString(), L("2"));
    QCOMPARE(ordenadas(filasMostradas(v)), ordenadas(a.guardadas()));
    // Edited again.
    v->setCurrentIndex(m->index(0, 3));
    teclear("16");
    QTest::keyClick(foco(), Qt::Key_Return);
    QTest::keyClick(foco(), Qt::Key_Return);
    asentar();
    QCOMPARE(e.dialogos.mensajes(), QStringList());
    QCOMPARE(guardado("Intensidad").toDouble(), 16.0);
    QCOMPARE(ordenadas(filasMostradas(v)), ordenadas(a.guardadas()));
    // And deleted.
    v->setCurrentIndex(m->index(0, 1));
    QTest::keyClick(v, Qt::Key_Space, Qt::ShiftModifier);
    e.dialogos.responder({true});
    QTest::keyClick(v, Qt::Key_Delete);
    QCOMPARE(e.dialogos.mensajes(), QStringList());
    QCOMPARE(e.web().valor(L("SELECT COUNT(*) FROM %1 WHERE IdTarifa = 1").arg(e.web().citar(n::PotenciasNormalizadas))).toInt(), 0);
    QCOMPARE(ordenadas(filasMostradas(v)), ordenadas(a.guardadas()));
  }

  void valorRechazadoSeQueda_data() {
    QTest::addColumn<int>("salida");
    QTest::addColumn<int>("filaRechazo");
    QTest::addColumn<bool>("mariadb");
    const std::pair<Salida, const char*> salidas[] = {
        {Salida::Tab, "Tab"},           {Salida::MayusTab, "Mayús+Tab"},     {Salida::Abajo, "flecha abajo"},
        {Salida::Arriba, "flecha arriba"}, {Salida::CtrlTab, "Ctrl+Tab"},     {Salida::ClicFila, "clic en otra fila"},
        {Salida::ClicBoton, "clic en Siguiente"}, {Salida::AltInicio, "Alt+Inicio"},
        {Salida::BotonSalir, "botón de salir"}, {Salida::TeclaSalir, "tecla de salir"}, {Salida::Intro, "Intro"}};
    const std::pair<FilaRechazo, const char*> filas[] = {{FilaRechazo::Nueva, "fila nueva"},
                                                         {FilaRechazo::Guardada, "fila guardada"},
                                                         {FilaRechazo::GuardadaConOtra, "fila guardada con otra celda"}};
    for (bool m : {false, true})
      for (const auto& [f, nombreFila] : filas)
        for (const auto& [s, nombre] : salidas)
          QTest::addRow("%s, %s, %s", nombre, nombreFila, m ? "mariadb" : "sqlite") << int(s) << int(f) << m;
  }
  // "2,5" typed into "Fases", and the cell left by any key or click: the value is refused and said
  // once (while the box is open the event loop runs), and the cursor is back in that cell with what
  // was typed, the panel still open, so nothing is written without it; what is typed next replaces
  // it and the row is written then, once. Escape leaves the cell as it was.
  void valorRechazadoSeQueda() {
    QFETCH(int, salida);
    QFETCH(int, filaRechazo);
    QFETCH(bool, mariadb);
    if (mariadb) REQUIERE_MARIADB();
    Entorno e(mariadb);
    Abierta a = kCasos[2].abrir(e);
    PrepararAspecto(a.ventana.get());
    QTableView* v = a.vista;
    QAbstractItemModel* m = v->model();
    const QStringList antes = a.guardadas();
    const QStringList guardadasAntes = potenciasGuardadas(e.web());
    const auto como = FilaRechazo(filaRechazo);
    const bool nueva = como == FilaRechazo::Nueva;
    auto* panel = a.ventana->findChild<QWidget*>(L("PanelPotencias"));
    QVERIFY(panel && panel->isVisible());
    const QString tenia = m->index(como == FilaRechazo::Nueva ? m->rowCount() - 1 : 1, 4).data().toString();
    const int fila = teclearRechazo(v, como);
    QCOMPARE(v->currentIndex(), m->index(fila, 4));
    QCOMPARE(editor(v), L("2,5"));
    switch (Salida(salida)) {
      case Salida::Tab: QTest::keyClick(foco(), Qt::Key_Tab); break;
      case Salida::MayusTab: QTest::keyClick(foco(), Qt::Key_Backtab, Qt::ShiftModifier); break;
      case Salida::Abajo: QTest::keyClick(foco(), Qt::Key_Down); break;
      case Salida::Arriba: QTest::keyClick(foco(), Qt::Key_Up); break;
      case Salida::CtrlTab: QTest::keyClick(foco(), Qt::Key_Tab, Qt::ControlModifier); break;
      case Salida::ClicFila: clic(v, m->index(0, 1)); break;
      case Salida::ClicBoton:
        QTest::mouseClick(a.ventana->findChild<QAbstractButton*>(L("CmdSiguientePotencia")), Qt::LeftButton);
        break;
      case Salida::AltInicio: QTest::keyClick(foco(), Qt::Key_Home, Qt::AltModifier); break;
      case Salida::BotonSalir:
        QTest::mouseClick(a.ventana->findChild<QAbstractButton*>(L("CmdSalirPotencias")), Qt::LeftButton);
        break;
      case Salida::TeclaSalir: QTest::keySequence(foco(), QKeySequence(QStringLiteral("Ctrl+S"))); break;
      case Salida::Intro: QTest::keyClick(foco(), Qt::Key_Return); break;
    }
    asentar();
    QCOMPARE(e.dialogos.mensajes(), QStringList{rechazoFases()});
    QCOMPARE(v->currentIndex(), m->index(fila, 4));
    QCOMPARE(editor(v), L("2,5"));
    QVERIFY2(dentro(foco(), v), qPrintable(foco() ? foco()->objectName() : QString()));
    // The box gone, the focus is in the cell's editor, what was typed selected, and the refused
    // cell is the only one selected, whatever cell the move went to.
    QVERIFY(enEdicion(v, L("2,5")));
    QVERIFY(soloSeleccionada(v, m->index(fila, 4)));
    QVERIFY(v->isVisible());
    QVERIFY(panel->isVisible());
    QCOMPARE(a.guardadas(), antes);
    QCOMPARE(potenciasGuardadas(e.web()), guardadasAntes);
    QCOMPARE(m->index(fila, 4).data().toString(), tenia);
    e.dialogos.limpiar();

    // The same way out once more: the same single message, and still nothing written.
    if (Salida(salida) == Salida::Abajo || Salida(salida) == Salida::TeclaSalir) {
      if (Salida(salida) == Salida::Abajo) QTest::keyClick(foco(), Qt::Key_Down);
      else QTest::keySequence(foco(), QKeySequence(QStringLiteral("Ctrl+S")));
      asentar();
      QCOMPARE(e.dialogos.mensajes(), QStringList{rechazoFases()});
      QVERIFY(enEdicion(v, L("2,5")));
      QVERIFY(soloSeleccionada(v, m->index(fila, 4)));
      QVERIFY(panel->isVisible());
      QCOMPARE(potenciasGuardadas(e.web()), guardadasAntes);
      e.dialogos.limpiar();
    }

    if (Salida(salida) == Salida::Tab) {
      // Escape gives the cell back as it was; a second one discards a new row, and a stored row is
      // written as left, with what else was typed in it.
      QTest::keyClick(foco(), Qt::Key_Escape);
      asentar();
      QCOMPARE(editor(v), QString());
      QCOMPARE(m->index(fila, 4).data().toString(), tenia);
      if (nueva) QTest::keyClick(foco(), Qt::Key_Escape);
      else QTest::keyClick(foco(), Qt::Key_Down);
      asentar();
      QCOMPARE(e.dialogos.mensajes(), QStringList());
      if (como == FilaRechazo::GuardadaConOtra) {
        QCOMPARE(a.guardadas().size(), antes.size());
        QCOMPARE(e.web().valor(L("SELECT COUNT(*) FROM %1 WHERE Intensidad = 26 AND Fases = %2")
                                   .arg(e.web().citar(n::PotenciasNormalizadas), tenia)).toInt(), 1);
      } else {
        QCOMPARE(a.guardadas(), antes);
      }
      QCOMPARE(ordenadas(filasMostradas(v)), ordenadas(a.guardadas()));
      return;
    }
    // What is typed next replaces it; Enter in the row's last cell writes the row, with it, once.
    teclear("2");
    QTest::keyClick(foco(), Qt::Key_Return);
    asentar();
    QCOMPARE(e.dialogos.mensajes(), QStringList());
    QCOMPARE(a.guardadas().size(), antes.size() + (nueva ? 1 : 0));
    const QString donde = como == FilaRechazo::GuardadaConOtra ? L(" AND Intensidad = 26") : QString();
    QCOMPARE(e.web().valor(L("SELECT COUNT(*) FROM %1 WHERE Fases = 2%2").arg(e.web().citar(n::PotenciasNormalizadas), donde)).toInt(), 1);
    QCOMPARE(ordenadas(filasMostradas(v)), ordenadas(a.guardadas()));
  }

  void rechazoTrasOtraVentana_data() {
    QTest::addColumn<bool>("dejada");
    QTest::addColumn<int>("filaRechazo");
    for (bool dejada : {true, false})
      for (FilaRechazo como : {FilaRechazo::Nueva, FilaRechazo::Guardada})
        QTest::addRow("%s, %s", dejada ? "rechazado" : "tecleado", como == FilaRechazo::Nueva ? "fila nueva" : "fila guardada")
            << dejada << int(como);
  }
  // "2,5" typed into "Fases" (and refused by Tab, or still being typed) when another window is
  // opened from the menus: "Mantenimiento" waits hidden behind it (the cell's editor went as the
  // focus left it: the value is refused there), and nothing is said over the other window. Back in
  // it, the refusal is said and the cell is in edit again on what was typed, selected; every way
  // out is refused as before, with one box; Escape gives the cell back, and nothing was written.
  void rechazoTrasOtraVentana() {
    QFETCH(bool, dejada);
    QFETCH(int, filaRechazo);
    Entorno e(false);
    for (const QVariantMap& f : kPotencias) e.web(n::PotenciasNormalizadas, f);
    RegistroVentanas registro;
    registrarTodasLasVentanas(registro);
    FrmMain principal(e.ctx, registro);
    principal.resize(1280, 900);
    mostrarActiva(&principal);
    principal.entrada(L("Principal(0)"))->trigger();
    auto* ventana = qobject_cast<FrmMantenimientoWeb*>(principal.ventanaAbierta(L("FrmMantenimientoWeb")));
    QVERIFY(ventana);
    ventana->findChild<QRadioButton*>(L("OptPotencias"))->setChecked(true);
    ventana->Ok();
    asentar();
    QTableView* v = ventana->rejilla(R::Potencias)->vista();
    QAbstractItemModel* m = v->model();
    const QStringList antes = potenciasGuardadas(e.web());
    const auto como = FilaRechazo(filaRechazo);
    const QString tenia = m->index(como == FilaRechazo::Nueva ? m->rowCount() - 1 : 1, 4).data().toString();
    const int fila = teclearRechazo(v, como);
    if (dejada) {
      QTest::keyClick(foco(), Qt::Key_Tab);
      asentar();
      QCOMPARE(e.dialogos.mensajes(), QStringList{rechazoFases()});
      e.dialogos.limpiar();
    }
    principal.entrada(L("Principal(2)"))->trigger();
    asentar();
    QVERIFY(principal.ventanaAbierta(L("FrmConsultarWeb"))->isVisible());
    QVERIFY(!v->isVisible());
    QCOMPARE(e.dialogos.mensajes(), QStringList());
    principal.entrada(L("Principal(0)"))->trigger();
    asentar();
    QVERIFY(v->isVisible());
    QCOMPARE(e.dialogos.mensajes(), QStringList{rechazoFases()});
    QVERIFY(enEdicion(v, L("2,5")));
    QVERIFY(soloSeleccionada(v, m->index(fila, 4)));
    e.dialogos.limpiar();
    QTest::keyClick(foco(), Qt::Key_Down);
    asentar();
    QCOMPARE(e.dialogos.mensajes(), QStringList{rechazoFases()});
    QVERIFY(enEdicion(v, L("2,5")));
    QVERIFY(soloSeleccionada(v, m->index(fila, 4)));
    e.dialogos.limpiar();
    QTest::keyClick(foco(), Qt::Key_Escape);
    asentar();
    QCOMPARE(editor(v), QString());
    QCOMPARE(m->index(fila, 4).data().toString(), tenia);
    QTest::keyClick(foco(), como == FilaRechazo::Nueva ? Qt::Key_Escape : Qt::Key_Up);
    asentar();
    QCOMPARE(e.dialogos.mensajes(), QStringList());
    QCOMPARE(potenciasGuardadas(e.web()), antes);
  }

  void rechazoEnCadaRejilla_data() {
    QTest::addColumn<int>("caso");
    QTest::addColumn<int>("columna");
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<QString>("salirPanel");
    QTest::addColumn<bool>("nueva");
    QTest::addColumn<int>("salida");
    QTest::addColumn<bool>("mariadb");
    struct Rejilla {
      const char* nombre;
      int caso, columna;
      const char* titulo;
      const char* salir;
      bool altas;
    };
    // Text in a whole-number key column that takes any key.
    const Rejilla rejillas[] = {{"direcciones", 3, 0, "idEMail", "CmdSalirDirec", true},
                                {"tarifas precios", 1, 0, "Tarifa", "CmdSalirTarifas", false}};
    const std::pair<Salida, const char*> salidas[] = {{Salida::Arriba, "flecha arriba"},
                                                      {Salida::ClicFila, "clic en otra fila"},
                                                      {Salida::TeclaSalir, "tecla de salir"},
                                                      {Salida::BotonSalir, "botón de salir"}};
    for (bool m : {false, true})
      for (const Rejilla& r : rejillas)
        for (bool nueva : {true, false}) {
          if (nueva && !r.altas) continue;
          for (const auto& [salida, nombre] : salidas)
            QTest::addRow("%s, %s, %s, %s", r.nombre, nueva ? "fila nueva" : "fila guardada", nombre, m ? "mariadb" : "sqlite")
                << r.caso << r.columna << L(r.titulo) << L(r.salir) << nueva << int(salida) << m;
        }
  }
  // The same refusal in the other grids whose whole-number column takes any key: one message, the
  // text back in its cell, the panel open, nothing written; Escape gives the cell back.
  void rechazoEnCadaRejilla() {
    QFETCH(int, caso);
    QFETCH(int, columna);
    QFETCH(QString, titulo);
    QFETCH(QString, salirPanel);
    QFETCH(bool, nueva);
    QFETCH(int, salida);
    QFETCH(bool, mariadb);
    if (mariadb) REQUIERE_MARIADB();
    Entorno e(mariadb);
    Abierta a = kCasos[caso].abrir(e);
    PrepararAspecto(a.ventana.get());
    QTableView* v = a.vista;
    QAbstractItemModel* m = v->model();
    const QStringList antes = a.guardadas();
    QWidget* panel = v->parentWidget();
    v->setFocus(Qt::TabFocusReason);
    const int fila = nueva ? m->rowCount() - 1 : 1;
    v->setCurrentIndex(m->index(fila, columna));
    const QString tenia = m->index(fila, columna).data().toString();
    teclear("w1");
    QCOMPARE(editor(v), L("w1"));
    switch (Salida(salida)) {
      case Salida::Arriba: QTest::keyClick(foco(), Qt::Key_Up); break;
      case Salida::ClicFila: clic(v, m->index(0, columna + 1)); break;
      case Salida::TeclaSalir: QTest::keySequence(foco(), QKeySequence(QStringLiteral("Ctrl+S"))); break;
      default: QTest::mouseClick(a.ventana->findChild<QAbstractButton*>(salirPanel), Qt::LeftButton); break;
    }
    asentar();
    QCOMPARE(e.dialogos.mensajes(),
             QStringList{L("La columna «%1» solo admite números enteros: «w1» no se ha admitido y no se ha grabado nada. "
                           "Corríjalo en la celda, o pulse Escape para dejarla como estaba; hasta entonces no se sale de "
                           "ella ni se cierra el panel.")
                             .arg(titulo)});
    QCOMPARE(v->currentIndex(), m->index(fila, columna));
    QCOMPARE(editor(v), L("w1"));
    QVERIFY(dentro(foco(), v));
    QVERIFY(panel->isVisible());
    QCOMPARE(a.guardadas(), antes);
    e.dialogos.limpiar();
    QTest::keyClick(foco(), Qt::Key_Escape);
    asentar();
    QCOMPARE(m->index(fila, columna).data().toString(), tenia);
    QTest::keyClick(foco(), Qt::Key_Up);
    asentar();
    QCOMPARE(e.dialogos.mensajes(), QStringList());
    QCOMPARE(a.guardadas(), antes);
  }

  void finConValorRechazado_data() {
    QTest::addColumn<int>("fin");
    QTest::addColumn<int>("filaRechazo");
    QTest::addColumn<QString>("respuestas");
    QTest::addColumn<bool>("detras");
    const std::pair<Fin, const char*> fines[] = {{Fin::Salir, "Salir"},
                                                 {Fin::CerrarPrincipal, "cerrar la ventana principal"},
                                                 {Fin::CerrarVentana, "cerrar la ventana"}};
    for (FilaRechazo como : {FilaRechazo::Nueva, FilaRechazo::GuardadaConOtra}) {
      const char* fila = como == FilaRechazo::Nueva ? "fila nueva" : "fila guardada";
      QTest::addRow("SIGTERM, %s", fila) << int(Fin::Sigterm) << int(como) << QString() << false;
      for (const auto& [f, nombre] : fines) {
        QTest::addRow("%s, %s, Sí", nombre, fila) << int(f) << int(como) << L("s") << false;
        QTest::addRow("%s, %s, No y luego Sí", nombre, fila) << int(f) << int(como) << L("ns") << false;
        // The window behind another: it comes to the front before it asks.
        if (f != Fin::CerrarVentana)
          QTest::addRow("%s, %s, tras otra ventana", nombre, fila) << int(f) << int(como) << L("ns") << true;
      }
    }
  }
  // The program ended with a value refused in a cell and said, in a process of its own: one
  // question, over the grid, whose default is No. No keeps the program open with the cell's editor
  // on what was typed, selected, in front; Sí ends it. Nothing is written either way, and SIGTERM
  // asks nothing.
  void finConValorRechazado() {
    QFETCH(int, fin);
    QFETCH(int, filaRechazo);
    QFETCH(QString, respuestas);
    QFETCH(bool, detras);
    const Ejecucion r = hastaFin(Fin(fin), FilaRechazo(filaRechazo), Tecleo::Rechazo, respuestas, detras);
    QCOMPARE(r.estado, QProcess::NormalExit);
    QCOMPARE(r.codigo, Fin(fin) == Fin::Sigterm ? 128 + SIGTERM : 0);
    QVERIFY(!r.antes.isEmpty());
    QCOMPARE(r.despues, r.antes);
    QCOMPARE(r.mensajes, QStringList{rechazoFases()});
    QCOMPARE(r.preguntas, QStringList(respuestas.size(), L("No|") + preguntaFases()));
    QCOMPARE(r.cajas, QStringList(respuestas.size() + 1, L("sobre la rejilla")));
    QCOMPARE(r.sigue, respuestas.startsWith(QLatin1Char('n')));
    if (!r.sigue) return;
    const int fila = FilaRechazo(filaRechazo) == FilaRechazo::Nueva ? 2 : 1;  // two rows stored
    QCOMPARE(r.celda, L("%1,4 a la vista").arg(fila));
    QCOMPARE(r.editor, L("2,5|2,5|con el foco"));
  }

  void filaEscritaAlCerrar_data() {
    QTest::addColumn<int>("fin");
    QTest::addColumn<int>("tecleo");
    QTest::addColumn<QString>("escrita");  // the row stored after the end; empty: nothing written
    QTest::addColumn<QString>("quitada");  // a stored row it replaces
    QTest::addColumn<QString>("rechazo");  // the refusal that keeps the program open
    QTest::addColumn<bool>("detras");      // another window in front of "Mantenimiento"
    const std::pair<Fin, const char*> fines[] = {{Fin::Salir, "Salir"},
                                                 {Fin::CerrarPrincipal, "cerrar la ventana principal"},
                                                 {Fin::CerrarVentana, "cerrar la ventana"},
                                                 {Fin::Sigterm, "SIGTERM"}};
    const QString sinPotencia = sinClave(L("Potencia"));
    for (const auto& [f, nombre] : fines) {
      const bool senal = f == Fin::Sigterm;
      QTest::addRow("%s, fila nueva", nombre) << int(f) << int(Tecleo::FilaNueva) << (senal ? QString() : L("1|5.5|230|40|2"))
                                              << QString() << QString() << false;
      QTest::addRow("%s, fila guardada", nombre) << int(f) << int(Tecleo::Intensidad)
                                                 << (senal ? QString() : L("2|5.75|400|27|3"))
                                                 << (senal ? QString() : L("2|5.75|400|25|3")) << QString() << false;
      if (senal) continue;
      QTest::addRow("%s, fila sin clave", nombre) << int(f) << int(Tecleo::SinPotencia) << QString() << QString() << sinPotencia
                                                  << false;
      QTest::addRow("%s, valor rechazado al cerrar", nombre) << int(f) << int(Tecleo::FasesSinSalir) << QString() << QString()
                                                             << rechazoFases() << false;
      QTest::addRow("%s, fila nueva vaciada", nombre) << int(f) << int(Tecleo::NuevaVacia) << QString() << QString() << QString()
                                                      << false;
      if (f == Fin::CerrarVentana) continue;
      QTest::addRow("%s, fila sin clave, tras otra ventana", nombre) << int(f) << int(Tecleo::SinPotencia) << QString()
                                                                     << QString() << sinPotencia << true;
      QTest::addRow("%s, valor rechazado al cerrar, tras otra ventana", nombre)
          << int(f) << int(Tecleo::FasesSinSalir) << QString() << QString() << rechazoFases() << true;
    }
  }
  // A row typed and not written yet when the window or the program closes is written, as leaving
  // it would write it (a new row with its last cell's editor still open, a stored row changed and
  // left by Tab); a write refused (a new row without its key, a value the cell refuses as its editor
  // closes) is said over the grid, brought to the front, and keeps the program open, and once the
  // clerk gives up what he typed (Escape) it ends writing nothing. A key typed on the new-row line and
  // rubbed out made no row: nothing stops the end. SIGTERM writes nothing.
  void filaEscritaAlCerrar() {
    QFETCH(int, fin);
    QFETCH(int, tecleo);
    QFETCH(QString, escrita);
    QFETCH(QString, quitada);
    QFETCH(QString, rechazo);
    QFETCH(bool, detras);
    const Ejecucion r = hastaFin(Fin(fin), FilaRechazo::Nueva, Tecleo(tecleo), {}, detras);
    QCOMPARE(r.estado, QProcess::NormalExit);
    QCOMPARE(r.codigo, Fin(fin) == Fin::Sigterm ? 128 + SIGTERM : 0);
    QCOMPARE(r.sigue, !rechazo.isEmpty());
    QCOMPARE(r.mensajes, rechazo.isEmpty() ? QStringList() : QStringList{rechazo});
    QCOMPARE(r.preguntas, QStringList());
    QCOMPARE(r.cajas, QStringList(r.mensajes.size(), L("sobre la rejilla")));
    QStringList esperado = r.antes.split(QLatin1Char(';'));
    esperado.removeAll(quitada);
    if (!escrita.isEmpty()) esperado << escrita;
    QCOMPARE(ordenadas(r.despues.split(QLatin1Char(';'))), ordenadas(esperado));
  }

  void tablaSinClave_data() { fasesConDecimales_data(); }
  // A web office whose standard powers have no key may hold one tariff and power twice: the row
  // written is told from its twin by the values it kept; when nothing tells them apart, the grid
  // reads its rows again. Either way it shows what is stored, and every row is found again.
  void tablaSinClave() {
    QFETCH(bool, mariadb);
    if (mariadb) REQUIERE_MARIADB();
    Entorno e(mariadb);
    Conexion& w = e.web();
    const QString t = w.citar(n::PotenciasNormalizadas);
    w.ejecutar(L("DROP TABLE %1").arg(t));
    w.ejecutar(L("CREATE TABLE %1 (%2 INTEGER, %3 DOUBLE PRECISION, %4 VARCHAR(50), %5 DOUBLE PRECISION, %6 INTEGER)")
                   .arg(t, w.citar(L("IdTarifa")), w.citar(L("Potencia")), w.citar(L("Tension")), w.citar(L("Intensidad")),
                        w.citar(L("Fases"))));
    Abierta a = mantenimiento(
        e, R::Potencias, n::PotenciasNormalizadas,
        {fila({{"IdTarifa", 1}, {"Potencia", 3.45}, {"Tension", L("230")}, {"Intensidad", 15.0}, {"Fases", 1}}),
         fila({{"IdTarifa", 1}, {"Potencia", 3.45}, {"Tension", L("400")}, {"Intensidad", 25.0}, {"Fases", 3}}),
         fila({{"IdTarifa", 1}, {"Potencia", 3.45}, {"Tension", L("230")}, {"Intensidad", 40.0}, {"Fases", 1}})});
    QTableView* v = a.vista;
    QAbstractItemModel* m = v->model();
    v->setFocus(Qt::TabFocusReason);
    // Intensidad typed on a row, Enter to "Fases" and Enter again: the row is written.
    auto intensidad = [&](int f, const char* valor) {
      v->setCurrentIndex(m->index(f, 3));
      teclear(valor);
      QTest::keyClick(foco(), Qt::Key_Return);
      QTest::keyClick(foco(), Qt::Key_Return);
      asentar();
      QCOMPARE(e.dialogos.mensajes(), QStringList());
      QCOMPARE(ordenadas(filasMostradas(v)), ordenadas(a.guardadas()));
    };
    const int cuatrocientos = m->index(0, 2).data().toString() == L("400") ? 0 : m->index(1, 2).data().toString() == L("400") ? 1 : 2;
    intensidad(cuatrocientos, "26");  // its voltage tells it apart
    intensidad(cuatrocientos == 0 ? 1 : 0, "16");  // its twin differs only in what was written
    for (int f = 0; f < 3; ++f) intensidad(f, "7");
    QCOMPARE(w.valor(L("SELECT COUNT(*) FROM %1 WHERE %2 = 7").arg(t, w.citar(L("Intensidad")))).toInt(), 3);
  }
};

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsSet(kVariableFin)) return programaHastaFin(argc, argv);
  QApplication app(argc, argv);
  app.setAttribute(Qt::AA_Use96Dpi, true);
  PruebaRejillasEditables prueba;
  QTEST_SET_MAIN_SOURCE_PATH
  return QTest::qExec(&prueba, argc, argv);
}
#include "prueba_rejillas_editables.moc"
