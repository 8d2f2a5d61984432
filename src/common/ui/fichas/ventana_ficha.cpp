#include "common/ui/fichas/ventana_ficha.h"

#include "common/contexto.h"
#include "common/control_errores.h"
#include "common/db/conexion.h"
#include "common/db/fila_leida.h"
#include "common/dialogos.h"
#include "common/fichas/fechas_ficha.h"
#include "common/fichas/mascaras_ficha.h"
#include "common/informes/impresion_informe.h"
#include "common/ui/abridor_ventanas.h"
#include "common/ui/aspecto_ventana.h"
#include "common/ui/caja_fecha.h"
#include "common/ui/filtro_teclas.h"
#include "common/ui/foco_ventana.h"
#include "common/ui/guarda_salida.h"
#include "common/ui/limite_tecleo.h"
#include "common/ui/accesible/foco_accesible.h"
#include "common/ui/accesible/nombres_formulario.h"
#include "common/varios.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QIcon>
#include <QRegularExpression>
#include <QStyle>
#include <QComboBox>
#include <QDateEdit>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <QSet>
#include <QShortcut>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>

namespace {
const QString kFalloWeb = QStringLiteral("Fallo en la conexión web. Inténtelo de nuevo");
const QString kTituloFalloWeb = QStringLiteral("BRASQUEL SYSTEM, S.L.");
const QString kCancelar = QStringLiteral("cmdCancelar(0)");

bool esCaja(TipoCampo t) { return t != TipoCampo::Memo && t != TipoCampo::SiNo; }

// Keeps a shortcut enabled exactly while a button is disabled.
class SigueInhabilitado : public QObject {
 public:
  SigueInhabilitado(QAbstractButton* boton, QShortcut* atajo) : QObject(atajo), boton_(boton), atajo_(atajo) {
    boton->installEventFilter(this);
    atajo->setEnabled(!boton->isEnabled());
  }

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::EnabledChange) atajo_->setEnabled(!boton_->isEnabled());
    return false;
  }

 private:
  QAbstractButton* boton_;
  QShortcut* atajo_;
};
}  // namespace

const std::vector<VentanaFicha::BotonBarra>& VentanaFicha::botonesBarra() {
  static const std::vector<BotonBarra> b = {
      {"cmdPrimero", "Mostrar Primero", false},
      {"cmdAnterior", "Mostrar Anterior", false},
      {"cmdSiguiente", "Mostrar siguiente.", false},
      {"cmdUltimo", "Mostrar Último", false},
      {"cmdAltas", "Añadir registro", true},
      {"cmdBorrar", "Borrar el registro de la base de datos", true},
      {"cmdEditar", "Modificar el registro Actual", true},
      {"CmdGrabar", "Grabar los datos visualizados.", true},
      {"cmdCancelar(0)", "Cancelar ", true},
      {"cmdImprimir", "Imprimir", true},
      {"CmdTraspasar", "Traspasar datos a la tabla de Tarvino.NET", true, true},
      {"cmdAyudaGeneral", "Información General", false},
      {"cmdAyudaCampos", "Información Detallada", false},
      {"cmdSalir", "Salir al menú principal. ", false},
  };
  return b;
}

QStringList VentanaFicha::comprobarFormulario(const QWidget* f, const DeclaracionFicha& d) {
  QStringList problemas;
  QSet<QString> vistos;
  auto exigir = [&](const QString& nombre, auto* tipo, const char* clase) {
    using T = std::remove_pointer_t<decltype(tipo)>;
    const QList<QWidget*> hallados = f->findChildren<QWidget*>(nombre);
    if (hallados.isEmpty()) {
      problemas << QStringLiteral("%1: falta el control %2").arg(d.ventana, nombre);
    } else if (hallados.size() > 1) {
      problemas << QStringLiteral("%1: el control %2 está repetido en el formulario").arg(d.ventana, nombre);
    } else if (!qobject_cast<T*>(hallados.first())) {
      problemas << QStringLiteral("%1: %2 no es un %3").arg(d.ventana, nombre, QLatin1String(clase));
    }
  };
  for (const BotonBarra& b : botonesBarra())
    if ((!d.soloLectura || !b.edicion) && !b.opcional) exigir(QLatin1String(b.control), (QAbstractButton*)nullptr, "botón");
  for (const CampoFicha& c : d.campos) {
    if (vistos.contains(c.control)) problemas << QStringLiteral("%1: %2 declarado dos veces").arg(d.ventana, c.control);
    vistos.insert(c.control);
    if (esCaja(c.tipo)) exigir(c.control, (QLineEdit*)nullptr, "QLineEdit");
    else if (c.tipo == TipoCampo::Memo) exigir(c.control, (QPlainTextEdit*)nullptr, "QPlainTextEdit");
    else exigir(c.control, (QComboBox*)nullptr, "QComboBox");
    if (!c.selector.isEmpty()) exigir(c.selector, (QDateEdit*)nullptr, "QDateEdit");
  }
  for (const EslabonFicha& e : d.cadena) {
    if (!d.campo(e.control) && !f->findChild<QWidget*>(e.control))
      problemas << QStringLiteral("%1: la cadena de Intro nombra %2, que no existe").arg(d.ventana, e.control);
    if (!e.siguiente.isEmpty() && !f->findChild<QWidget*>(e.siguiente))
      problemas << QStringLiteral("%1: Intro lleva a %2, que no existe").arg(d.ventana, e.siguiente);
  }
  for (const QString& n : d.habilitarEnEdicion) exigir(n, (QWidget*)nullptr, "control");
  for (const Requerido& r : d.requeridos)
    if (!d.campo(r.control)) problemas << QStringLiteral("%1: %2 es obligatorio pero no es un campo").arg(d.ventana, r.control);
  return problemas;
}

VentanaFicha::VentanaFicha(Contexto& ctx, const DeclaracionFicha& d, QWidget* padre)
    : QWidget(padre), ctx_(ctx), d_(d), controlador_(std::make_unique<ControladorFicha>(ctx, d)) {
  setObjectName(d.ventana);
  setWindowTitle(d.titulo);
}

VentanaFicha::~VentanaFicha() = default;

QWidget* VentanaFicha::control(const QString& nombre) const { return findChild<QWidget*>(nombre); }

QString VentanaFicha::texto(const QString& nombre) const {
  QWidget* w = control(nombre);
  if (auto* l = qobject_cast<QLineEdit*>(w)) return l->text();
  if (auto* p = qobject_cast<QPlainTextEdit*>(w)) return p->toPlainText();
  if (auto* c = qobject_cast<QComboBox*>(w)) return c->currentText();
  return {};
}

void VentanaFicha::ponerTexto(const QString& nombre, const QString& t) {
  QWidget* w = control(nombre);
  if (auto* l = qobject_cast<QLineEdit*>(w)) {
    l->setText(t);
    l->setCursorPosition(0);
  } else if (auto* p = qobject_cast<QPlainTextEdit*>(w)) {
    p->setPlainText(t);
  } else if (auto* c = qobject_cast<QComboBox*>(w)) {
    c->setCurrentText(t);
  }
}

void VentanaFicha::ponerConMascara(const QString& nombre, const QVariant& valor) {
  if (const CampoFicha* c = d_.campo(nombre)) ponerTexto(nombre, fichas::TextoMascara(*c, valor));
}

void VentanaFicha::enfocar(const QString& nombre, bool seleccionar) {
  // An empty name ends a chain: it must not find some unnamed widget and bring its tab forward.
  if (nombre.isEmpty()) return;
  QWidget* w = control(nombre);
  if (!w) return;
  MostrarPestanaDe(w);
  w->setFocus(Qt::OtherFocusReason);
  if (!seleccionar) return;
  if (auto* l = qobject_cast<QLineEdit*>(w)) l->setSelection(0, int(l->text().size()));
}

void VentanaFicha::mensaje(const QString& t, const QString& titulo) {
  const GuardaSalida guarda;
  ctx_.dialogos().mensaje(t, titulo);
}

void VentanaFicha::preparar() {
  NombresFormulario(this);
  const QStringList problemas = comprobarFormulario(this, d_);
  if (!problemas.isEmpty()) throw ErrorFormulario(problemas.join(QLatin1Char('\n')).toStdString());

  // Picture buttons: the picture, the tool tip and the name a screen reader says.
  for (const BotonBarra& b : botonesBarra()) {
    auto* boton = findChild<QAbstractButton*>(QLatin1String(b.control));
    if (!boton) continue;
    const QString ayuda = QLatin1String(b.control) == QLatin1String("cmdImprimir") ? d_.ayudaImprimir
                                                                                   : QString::fromUtf8(b.tooltip);
    boton->setIcon(DibujoAccion(boton, ayuda));
    boton->setText({});
    boton->setToolTip(ayuda);
    boton->setAccessibleName(NombreAccesible(ayuda));
  }
  auto conectar = [this](const char* nombre, void (VentanaFicha::*f)()) {
    if (auto* b = findChild<QAbstractButton*>(QLatin1String(nombre)))
      connect(b, &QAbstractButton::clicked, this, [this, f] { (this->*f)(); });
  };
  conectar("cmdPrimero", &VentanaFicha::Primero);
  conectar("cmdAnterior", &VentanaFicha::Anterior);
  conectar("cmdSiguiente", &VentanaFicha::Siguiente);
  conectar("cmdUltimo", &VentanaFicha::Ultimo);
  conectar("cmdSalir", &VentanaFicha::Salir);
  if (!d_.soloLectura) {
    conectar("cmdAltas", &VentanaFicha::Altas);
    conectar("cmdEditar", &VentanaFicha::Editar);
    conectar("cmdBorrar", &VentanaFicha::Borrar);
    conectar("CmdGrabar", &VentanaFicha::Grabar);
    conectar("cmdImprimir", &VentanaFicha::Imprimir);
    conectar(kCancelar.toLatin1().constData(), &VentanaFicha::Cancelar);
    // Escape presses the cancel button while it is enabled: its key, as every bar button's, comes
    // with the shared look (`TeclaAccion`).
    AbandonaEdicion(findChild<QAbstractButton*>(kCancelar));
    // The exit key while editing: the exit button waits, disabled, for the record to be saved or
    // cancelled, so its key does nothing; a screen reader is told why (the eye sees the button grey).
    // Enabled only while the button is not: two live shortcuts of one key would both be ambiguous,
    // and neither would act.
    if (auto* salir = findChild<QAbstractButton*>(QStringLiteral("cmdSalir"))) {
      const auto tecla = [this](const char* boton) {
        const auto* b = findChild<QAbstractButton*>(QLatin1String(boton));
        return b ? TeclaAccion(b->toolTip()).toString(QKeySequence::NativeText) : QString();
      };
      auto* porQue = new QShortcut(TeclaAccion(salir->toolTip()), this);
      avisoSalida_ = QStringLiteral("No se puede salir mientras se edita el registro: grábelo con %1 o cancele con %2")
                         .arg(tecla("CmdGrabar"), tecla(kCancelar.toLatin1().constData()));
      connect(porQue, &QShortcut::activated, this, [this] {
        if (enEdicion()) DecirAlLector(avisoSalida_);
      });
      new SigueInhabilitado(salir, porQue);
    }
  }
  // The pages of its tab controls turn with Ctrl+PageDown and Ctrl+PageUp.
  for (QTabWidget* t : findChildren<QTabWidget*>()) PasarPaginasConTeclas(t);

  // Boxes: lengths, digits only (typed and pasted), locked as designed, leave checks.
  QList<CajaFecha> fechas;
  for (const CampoFicha& c : d_.campos) {
    QWidget* w = control(c.control);
    if (auto* l = qobject_cast<QLineEdit*>(w)) {
      if (c.longitud > 0) LimitarTecleo(l, c.longitud);
      l->setReadOnly(true);
    } else if (auto* p = qobject_cast<QPlainTextEdit*>(w)) {
      if (c.longitud > 0) LimitarTecleo(p, c.longitud);
      p->setReadOnly(true);
      p->setTabChangesFocus(true);  // Tab leaves the remarks, as it leaves every box
    } else if (auto* cb = qobject_cast<QComboBox*>(w)) {
      cb->setEnabled(false);
    }
    if (c.tipo == TipoCampo::Fecha) {
      CajaFecha cf;
      cf.caja = c.control;
      cf.picker = c.selector;
      cf.intro = CajaFecha::Intro::Comprobar;
      if (!c.mensajeFecha.isEmpty()) cf.mensaje = c.mensajeFecha;
      cf.soloFecha = c.filtroFecha;
      cf.longitud = c.longitud;
      for (const EslabonFicha& e : d_.cadena)
        if (e.control == c.control && !e.siguiente.isEmpty()) {
          cf.intro = CajaFecha::Intro::SiguienteCaja;
          cf.destino = e.siguiente;
          cf.seleccionar = e.seleccionar;
        }
      // A box without the leave check still takes its picker's date; its text is checked by the save.
      if (c.comprobarAlSalir) fechas << cf;
    }
    if (c.tipo == TipoCampo::Hora || c.tipo == TipoCampo::Memo || !c.mascara.isEmpty()) w->installEventFilter(this);
  }
  // Key filters of the digit and hour boxes: typed and pasted characters alike.
  QList<FiltroTeclas> filtros;
  for (const CampoFicha& c : d_.campos) {
    FiltroTeclas f;
    f.control = c.control;
    f.longitudMaxima = c.longitud;
    if (c.tipo == TipoCampo::Hora) {
      f.tipo = TipoFiltro::DigitosYSeparador;
      f.separador = QLatin1Char(':');
      f.separadores = QStringLiteral(":");
    } else if (c.soloDigitos) {
      f.tipo = TipoFiltro::Digitos;
    } else {
      continue;
    }
    filtros << f;
  }
  AplicarFiltrosTeclas(this, filtros);
  // The date boxes keep the tooltips of the form (not every date box has one).
  QHash<QString, QString> ayudas;
  for (const CajaFecha& f : fechas) ayudas.insert(f.caja, control(f.caja)->toolTip());
  AplicarCajasFecha(this, ctx_.dialogos(), fechas);
  for (auto it = ayudas.cbegin(); it != ayudas.cend(); ++it) control(it.key())->setToolTip(it.value());
  for (const EslabonFicha& e : d_.cadena) {
    const CampoFicha* c = d_.campo(e.control);
    if (c && c->tipo == TipoCampo::Fecha && c->comprobarAlSalir) continue;  // the date box does it
    if (QWidget* w = control(e.control)) w->installEventFilter(this);
  }
  // Designed states: browse mode, save and cancel disabled, the date pickers enabled.
  if (!d_.soloLectura) {
    findChild<QAbstractButton*>(QStringLiteral("CmdGrabar"))->setEnabled(false);
    findChild<QAbstractButton*>(kCancelar)->setEnabled(false);
    for (const QString& n : d_.habilitarEnEdicion)
      if (!qobject_cast<QDateEdit*>(control(n))) control(n)->setEnabled(false);
  }
  cargar();
}

bool VentanaFicha::enEdicion() const {
  auto* b = findChild<QAbstractButton*>(QStringLiteral("cmdPrimero"));
  return b && !b->isEnabled();
}

void VentanaFicha::inhabilitarSiempre(const QString& boton) {
  inhabilitados_ << boton;
  if (QWidget* w = control(boton)) w->setEnabled(false);
}

void VentanaFicha::marcar(const QString& nombre, bool rojo) {
  QWidget* w = control(nombre);
  if (!w) return;
  marcados_.removeAll(nombre);
  if (rojo) marcados_ << nombre;
  w->setProperty("marcaRoja", rojo);
  // The mark is the box's background in pure red with black text, readable locked or not; without
  // it the box has the window's own colours.
  if (!rojo) {
    w->setPalette(QPalette());
    return;
  }
  QPalette p = w->palette();
  for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    p.setColor(g, QPalette::Base, QColor(0xFF, 0, 0));
    p.setColor(g, QPalette::Text, Qt::black);
  }
  w->setPalette(p);
}

bool VentanaFicha::marcado(const QString& nombre) const { return marcados_.contains(nombre); }

void VentanaFicha::cargar() {
  try {
    controlador_->cargar();
  } catch (const ErrorBD& e) {
    // Any time-out of the web: a statement's, or the opening of a session the last one left.
    if (d_.base == BaseFicha::Web && e.tiempoAgotado()) {
      mensaje(kFalloWeb, kTituloFalloWeb);
      ctx_.FalloCarga = true;
      setProperty(kAbiertaTrasFalloCarga, !d_.cerrarSiFallaCarga);
      return;
    }
    ControlErrores(ctx_.dialogos()).informar(e);
    return;
  } catch (const std::exception& e) {
    ControlErrores(ctx_.dialogos()).informar(e);
    return;
  }
  // Unread, the list is read again by the next move the clerk asks for (ControladorFicha).
  Primero();
}

// ---- Browsing ----

void VentanaFicha::MostrarRegistro() {
  ControlErrores ce(ctx_.dialogos());
  FilaFicha fila;
  if (!ce.paso([&] { fila = controlador_->actual(); })) {
    olvidarMostrado();
    return;
  }
  for (const CampoFicha& c : d_.campos) {
    if (c.columna.isEmpty()) continue;
    ce.paso([&] {
      const QVariant v = fila.valor(c.columna);
      if (!c.mascara.isEmpty()) return ponerTexto(c.control, fichas::TextoMascara(c, v));
      switch (c.tipo) {
        case TipoCampo::Fecha:
          ponerTexto(c.control, fichas::TextoFechaColumna(v));
          if (!c.selector.isEmpty()) ponerSelector(c.selector, v.isNull() ? QDate::currentDate() : aFecha(v));
          break;
        case TipoCampo::Hora: ponerTexto(c.control, fichas::TextoHoraColumna(v)); break;
        case TipoCampo::Numero:
          ponerTexto(c.control, v.isNull() ? QString() : TextoNumero(v.toDouble()));
          break;
        default: ponerTexto(c.control, v.isNull() ? QString() : v.toString()); break;
      }
    });
  }
  ce.paso([&] { alMostrar(fila); });
  tomarMostrado(fila);
}

void VentanaFicha::tomarMostrado(const FilaFicha& fila) {
  incierta_.olvidar();
  filaMostrada_ = fila;
  textosMostrados_.clear();
  for (const CampoFicha& c : d_.campos) textosMostrados_.insert(c.control, texto(c.control));
  valoresMostrados_.clear();
  if (fila.vacia()) return;
  try {
    valoresGrabar(valoresMostrados_);
  } catch (const std::exception&) {
    // What cannot be computed now is simply not conserved.
    valoresMostrados_.clear();
  }
}

void VentanaFicha::olvidarMostrado() {
  incierta_.olvidar();
  filaMostrada_ = FilaFicha();
  textosMostrados_.clear();
  valoresMostrados_.clear();
}

bool VentanaFicha::sinTocar(const QString& nombre) const {
  const auto it = textosMostrados_.constFind(nombre);
  return it != textosMostrados_.cend() && *it == texto(nombre);
}

bool VentanaFicha::conservada(const QString& columna) const { return conservadas_.contains(columna.toLower()); }

bool VentanaFicha::igualQueAlMostrar(const QString& columna, const QVariant& valor) const {
  const auto antes = valoresMostrados_.constFind(columna);
  return antes != valoresMostrados_.cend() && MismoValorLeido(*antes, valor);
}

// Nothing the save writes differs from the display: the declared boxes it reads and what the
// window's own values make of the rest (ticks, split boxes); boxes shown only do not count.
bool VentanaFicha::nadaCambiado(const QVariantMap& propios) const {
  if (alta_ || filaMostrada_.vacia()) return false;
  for (const CampoFicha& c : d_.campos)
    if (!c.columna.isEmpty() && c.escribir && !sinTocar(c.control)) return false;
  for (auto it = propios.cbegin(); it != propios.cend(); ++it)
    if (!igualQueAlMostrar(it.key(), *it)) return false;
  return true;
}

// `valor` is what the save's own rule makes of the box (`leido`: it could read the box). A stored Null
// the rule turns into a value (the empty text, 0) takes the rule's value: the box showed nothing.
bool VentanaFicha::conservar(const QString& columna, QVariant& valor, bool leido, bool todo, bool esTexto) {
  if (!filaMostrada_.contiene(columna) || (!todo && esTexto)) return false;
  const QVariant guardado = filaMostrada_.valor(columna);
  if (guardado.isNull() && leido && !valor.isNull()) return false;
  valor = guardado;
  conservadas_ << columna.toLower();
  return true;
}

void VentanaFicha::conservarMostrados(QVariantMap& valores) {
  if (alta_ || filaMostrada_.vacia()) return;
  const bool todo = nadaCambiado(valores);
  for (auto it = valores.begin(); it != valores.end(); ++it) {
    if (!igualQueAlMostrar(it.key(), *it)) continue;
    const bool esTexto = it->isNull() || it->typeId() == QMetaType::QString;
    conservar(it.key(), *it, true, todo, esTexto);
  }
}

void VentanaFicha::MostrarDeNuevo(const QVariantList& clave, int posicion) {
  ControlErrores ce(ctx_.dialogos());
  ce.paso([&] { DeshabilitarEdicion(); });
  if (!ce.paso([&] { controlador_->cargar(); })) return;
  if (controlador_->vacia()) {
    LimpiarCampos();
    return;
  }
  if (!controlador_->irAClave(clave)) controlador_->reposicionar(posicion);
  MostrarRegistro();
}

void VentanaFicha::avisarFilaCambiada(const FilaCambiada& e, const QString& accion, bool deNuevo) {
  QString t = e.borrada() ? QStringLiteral("Este registro ya no existe: otro usuario o la recepción de la Web lo ha "
                                           "borrado o cambiado desde que se mostró.\nNo se ha %1 nada.")
                          : QStringLiteral("Los datos de este registro han cambiado desde que se mostraron: otro "
                                           "usuario o la recepción de la Web los ha grabado.\nNo se ha %1 nada.");
  t = t.arg(accion);
  if (deNuevo) t += QStringLiteral(" Se muestran los datos tal como están ahora.");
  mensaje(t);
}

void VentanaFicha::LimpiarCampos() {
  olvidarMostrado();
  for (const CampoFicha& c : d_.campos) ponerTexto(c.control, {});
  for (const CampoFicha& c : d_.campos)
    if (!c.selector.isEmpty()) ponerSelector(c.selector, QDate::currentDate());
  alLimpiar();
}

void VentanaFicha::ponerSelector(const QString& selector, const QDate& fecha) {
  if (auto* p = findChild<QDateEdit*>(selector); p && fecha.isValid()) p->setDate(fecha);
}

void VentanaFicha::Primero() {
  ControlErrores ce(ctx_.dialogos());
  ce.paso([&] {
    if (controlador_->primero() == ControladorFicha::Movimiento::Hecho) MostrarRegistro();
  });
}

void VentanaFicha::Ultimo() {
  ControlErrores ce(ctx_.dialogos());
  ce.paso([&] {
    if (controlador_->ultimo() == ControladorFicha::Movimiento::Hecho) MostrarRegistro();
  });
}

void VentanaFicha::Siguiente() {
  ControlErrores ce(ctx_.dialogos());
  ce.paso([&] {
    switch (controlador_->siguiente()) {
      case ControladorFicha::Movimiento::Hecho: MostrarRegistro(); break;
      case ControladorFicha::Movimiento::FinLista: mensaje(d_.mensajeFinLista); break;
      case ControladorFicha::Movimiento::Vacia: break;
    }
  });
}

void VentanaFicha::Anterior() {
  ControlErrores ce(ctx_.dialogos());
  ce.paso([&] {
    switch (controlador_->anterior()) {
      case ControladorFicha::Movimiento::Hecho: MostrarRegistro(); break;
      case ControladorFicha::Movimiento::FinLista: mensaje(d_.mensajeFinLista); break;
      case ControladorFicha::Movimiento::Vacia: break;
    }
  });
}

void VentanaFicha::Salir() { CerrarFormulario(this); }

// Closed in edit mode (the program's end, or the window's close): it stays, in front, with what was
// typed, and says why as its exit key does; nothing is written, and nothing typed goes unsaid.
void VentanaFicha::closeEvent(QCloseEvent* e) {
  if (d_.soloLectura || !enEdicion()) {
    e->accept();
    return;
  }
  e->ignore();
  if (ctx_.abridor) ctx_.abridor->traerAlFrente(this);
  mensaje(avisoSalida_);
}

// ---- Modes ----

namespace {
void habilitar(QWidget* w, bool si) {
  if (w) w->setEnabled(si);
}
}  // namespace

void VentanaFicha::HabilitarEdicion() { ponerModoEdicion(true); }

void VentanaFicha::DeshabilitarEdicion() { ponerModoEdicion(false); }

// Editing enables the save and cancel buttons, the editable fields and the controls of
// habilitarEnEdicion, and disables the other bar buttons; browsing the other way round.
void VentanaFicha::ponerModoEdicion(bool edicion) {
  // A control the new mode disables may hold the focus: it goes on to the next one.
  const ConservarFoco foco(this);
  alCambiarModo(edicion);
  for (const BotonBarra& b : botonesBarra()) {
    const QString n = QLatin1String(b.control);
    if (n == QLatin1String("cmdAyudaGeneral") || n == QLatin1String("cmdAyudaCampos")) continue;
    if (inhabilitados_.contains(n)) continue;
    habilitar(control(n), (n == QLatin1String("CmdGrabar") || n == kCancelar) == edicion);
  }
  for (const CampoFicha& c : d_.campos) {
    if (!c.editable) continue;
    QWidget* w = control(c.control);
    if (auto* l = qobject_cast<QLineEdit*>(w)) l->setReadOnly(!edicion);
    else if (auto* p = qobject_cast<QPlainTextEdit*>(w)) p->setReadOnly(!edicion);
    else habilitar(w, edicion);
  }
  for (const QString& n : d_.habilitarEnEdicion) habilitar(control(n), edicion);
}

void VentanaFicha::Altas() {
  ControlErrores ce(ctx_.dialogos());
  alta_ = true;
  ce.paso([&] { LimpiarCampos(); });
  // One reading of the clock: a new record's date and hour of one instant, at midnight too.
  const QDateTime ahora = QDateTime::currentDateTime();
  for (const CampoFicha& c : d_.campos) {
    if (c.defecto == CampoFicha::Defecto::Ninguno) continue;
    ce.paso([&] {
      if (c.tipo == TipoCampo::Hora) {
        ponerTexto(c.control, fichas::TextoHora(ahora.time()));
      } else {
        const QDate hoy = ahora.date();
        ponerTexto(c.control, TextoFecha(hoy));
        if (!c.selector.isEmpty()) ponerSelector(c.selector, hoy);
      }
    });
  }
  ce.paso([&] { alAlta(); });
  ce.paso([&] { HabilitarEdicion(); });
  ce.paso([&] { enfocar(d_.focoAlta, false); });
}

void VentanaFicha::Editar() {
  if (controlador_->vacia()) return;
  alta_ = false;
  ControlErrores ce(ctx_.dialogos());
  ce.paso([&] { HabilitarEdicion(); });
  ce.paso([&] { enfocar(d_.focoEdicion, true); });
}

void VentanaFicha::Cancelar() {
  ControlErrores ce(ctx_.dialogos());
  ce.paso([&] { DeshabilitarEdicion(); });
  ce.paso([&] {
    if (!controlador_->vacia()) MostrarRegistro();
    else LimpiarCampos();
  });
}

void VentanaFicha::Borrar() {
  if (controlador_->vacia()) return;
  bool si = false;
  {
    const GuardaSalida guarda;
    si = ctx_.dialogos().preguntaDestructiva(d_.preguntaBorrar);
  }
  if (!si) return;
  ControlErrores ce(ctx_.dialogos());
  ce.paso([&] {
    try {
      borrarActual();
    } catch (const FilaCambiada& e) {
      avisarFilaCambiada(e, QStringLiteral("borrado"));
    }
  });
  ce.paso([&] {
    if (controlador_->vacia()) LimpiarCampos();
    else MostrarRegistro();
  });
}

// What the save's rule makes of a declared box's text; an empty text when it reads, else the message
// that says why not.
QString VentanaFicha::valorDeCaja(const CampoFicha& c, QVariant& valor) const {
  const QString t = texto(c.control);
  if (c.nuloSiVacio && t.trimmed().isEmpty()) {
    valor = QVariant();
    return {};
  }
  switch (c.tipo) {
    case TipoCampo::Fecha: {
      const QDate f = LeerFecha(t);
      if (!f.isValid()) return QStringLiteral("La Fecha no es correcta");
      valor = f.startOfDay();
      return {};
    }
    case TipoCampo::Hora: {
      const auto h = fichas::LeerHora(fichas::FormatearHora(t, int(t.trimmed().size())));
      if (!h) return QStringLiteral("La hora no es correcta");
      valor = fichas::HoraComoFechaHora(*h);
      return {};
    }
    case TipoCampo::Numero: {
      bool ok = false;
      const qlonglong n = t.trimmed().toLongLong(&ok);
      if (!ok || n > std::numeric_limits<qint32>::max() || n < std::numeric_limits<qint32>::min())
        return QStringLiteral("El número no es correcto");
      valor = n;
      return {};
    }
    default: valor = textoOVacio(c.recortar ? t.trimmed() : t); return {};
  }
}

// Every box is read and checked before anything is written. A column the save keeps (conservada)
// gets its stored value, whatever its box's display made of it (a date's seconds, a number's
// decimals); a stored Null gets what the save's rule makes of its empty box.
bool VentanaFicha::leerValores(QVariantMap& valores) {
  conservadas_.clear();
  QVariantMap propios;
  valoresGrabar(propios);
  const bool todo = nadaCambiado(propios);
  for (const CampoFicha& c : d_.campos) {
    if (c.columna.isEmpty() || !c.escribir) continue;
    QVariant v;
    const QString error = valorDeCaja(c, v);
    if (!alta_ && sinTocar(c.control)) {
      const QVariant guardado = filaMostrada_.valor(c.columna);
      const bool esTexto = (c.tipo == TipoCampo::Texto || c.tipo == TipoCampo::Memo || c.tipo == TipoCampo::SiNo) &&
                           (guardado.isNull() || guardado.typeId() == QMetaType::QString);
      if (conservar(c.columna, v, error.isEmpty(), todo, esTexto)) {
        valores.insert(c.columna, v);
        continue;
      }
    }
    if (!error.isEmpty()) {
      mensaje(error);
      enfocar(c.control, true);
      return false;
    }
    valores.insert(c.columna, v);
  }
  conservarMostrados(propios);
  valores.insert(propios);
  return comprobarValores(valores);
}

void VentanaFicha::Grabar() {
  for (const Requerido& r : d_.requeridos) {
    if (!texto(r.control).isEmpty()) continue;
    mensaje(r.mensaje);
    enfocar(r.control, false);
    return;
  }
  if (!comprobarGrabar()) return;
  QVariantMap valores;
  if (!leerValores(valores)) return;
  if (resolverIncierta(QStringLiteral("grabado"), controlador_->aEscribir(valores))) return;
  ControlErrores ce(ctx_.dialogos());
  bool sondear = true;
  if (!ce.paso([&] { sondear = controlador_->necesitaSondeo(valores, alta_); })) return;
  if (sondear) {
    bool duplicado = false;
    // A probe that cannot run shows its own error and writes nothing.
    if (!ce.paso([&] { duplicado = controlador_->hayDuplicado(valores, alta_); })) return;
    if (duplicado) {
      mensaje(d_.mensajeDuplicado);
      if (auto* t = findChild<QTabWidget*>(); t && d_.pestanaSondeo >= 0) t->setCurrentIndex(d_.pestanaSondeo);
      enfocar(d_.focoSondeo, true);
      return;
    }
  }
  bool enLaLista = true;
  try {
    // A row that could not be read when shown is not written: the boxes may hold another row.
    if (!alta_ && filaMostrada_.vacia()) throw FilaCambiada(true);
    enLaLista = controlador_->grabar(valores, alta_, alta_ ? FilaFicha() : filaMostrada_);
  } catch (const FilaCambiada& e) {
    // Another clerk or the import wrote the row since it was shown: edit mode stays, as typed.
    avisarFilaCambiada(e, QStringLiteral("grabado"));
    return;
  } catch (const std::exception& e) {
    // The row stays on screen in edit mode, as typed.
    grabacionFallida(e, controlador_->incierta(valores, alta_, filaMostrada_));
    return;
  }
  ce.paso([&] { DeshabilitarEdicion(); });
  TrasGrabar(enLaLista);
  ce.paso([&] { enfocar(d_.focoGrabado, false); });
}

void VentanaFicha::grabacionFallida(const std::exception& e, const ControladorFicha::EscrituraIncierta& escritura) {
  mensaje(TextoGrabacionFallida(e, QStringLiteral("No se han podido grabar los datos."), QStringLiteral("se han grabado los datos"),
                                QStringLiteral("Al pulsar Grabar otra vez se leerá antes el registro tal como está guardado, y "
                                               "no se grabará de nuevo si la grabación llegó a hacerse.")));
  anotarIncierta(e, {{[this, escritura](QVariantList& clave) { return controlador_->comprobarIncierta(escritura, clave); },
                      escritura.escritas,
                      {QStringLiteral("la grabación anterior"), QStringLiteral("el registro"),
                       QStringLiteral("La grabación anterior sí llegó a hacerse: los datos ya estaban grabados y no se "
                                      "han vuelto a grabar. Se muestra el registro tal como está guardado.")}}});
}

void VentanaFicha::anotarIncierta(const std::exception& e, Incierta incierta) {
  if (!ControlErrores::resultadoIncierto(e)) return;
  incierta_.anotar(std::move(incierta.pendiente));
  mostrarHecha_ = std::move(incierta.mostrar);
}

bool VentanaFicha::resolverIncierta(const QString& accion, const QVariantMap& ahora) {
  if (!incierta_.pendiente()) return false;
  const auto mostrar = mostrarHecha_;
  GrabacionIncierta::Resolucion r;
  try {
    r = incierta_.resolver(ahora, accion);
  } catch (const FilaCambiada& e) {
    if (enEdicion()) {
      avisarFilaCambiada(e, accion);
    } else {
      avisarFilaCambiada(e, accion, true);
      MostrarDeNuevo(controlador_->claveActual(), controlador_->posicion());
    }
    return true;
  }
  switch (r.paso) {
    case GrabacionIncierta::Paso::Escribir: return false;
    case GrabacionIncierta::Paso::SinLeer: mensaje(r.mensaje); return true;
    case GrabacionIncierta::Paso::YaGrabada: {
      mensaje(r.mensaje);
      // Out of edit mode the window shows what is stored.
      ControlErrores ce(ctx_.dialogos());
      ce.paso([&] { DeshabilitarEdicion(); });
      if (mostrar) mostrar(r.fila);
      else MostrarDeNuevo(r.fila, 1);
      return true;
    }
    case GrabacionIncierta::Paso::Adoptar: break;
  }
  // Done, and the boxes hold a correction: the save goes on over the row it stored.
  FilaFicha guardada;
  try {
    controlador_->cargar();
    if (controlador_->irAClave(r.fila)) guardada = controlador_->actual();
  } catch (const std::exception& e) {
    mensaje(incierta_.textoSinLeer(e, accion));  // still noted: the next save reads again
    return true;
  }
  if (guardada.vacia()) {
    // Stored, but the list no longer shows it: there is no row here for the correction to change.
    incierta_.olvidar();
    mensaje(QStringLiteral("La grabación anterior sí llegó a hacerse, pero el registro que grabó ya no está en esta "
                           "lista: no se ha %1 nada más. Se muestran los datos tal como están ahora.")
                .arg(accion));
    MostrarDeNuevo(r.fila, 1);
    return true;
  }
  adoptarGuardada(guardada);
  return false;
}

// The row an earlier save stored becomes the row as read (a new row's save is now an edit of it,
// so the probe does not take it for a duplicate). Every box counts as typed since then: what the
// boxes hold is the clerk's, and a later save never takes the stored values back for them.
void VentanaFicha::adoptarGuardada(const FilaFicha& fila) {
  incierta_.olvidar();
  alta_ = false;
  filaMostrada_ = fila;
  textosMostrados_.clear();
  valoresMostrados_.clear();
}

// The boxes keep what was typed, blanks included, until a row is shown again; the saved row read
// back by its key becomes the row as read (what the next save or delete compares and keeps). A row
// that left the list gives way to the one standing in its place.
void VentanaFicha::TrasGrabar(bool enLaLista) {
  ControlErrores ce(ctx_.dialogos());
  if (enLaLista) {
    FilaFicha guardada;
    if (ce.paso([&] { guardada = controlador_->actual(); })) tomarMostrado(guardada);
    else olvidarMostrado();
    return;
  }
  ce.paso([&] {
    if (!controlador_->vacia()) MostrarRegistro();
    else LimpiarCampos();
  });
}

void VentanaFicha::Imprimir() {
  if (d_.informe.informe.isEmpty() || !d_.informe.seleccion) return;
  ImprimirInformeFicha(ctx_, d_.informe, this);
}

// ---- Keys and leave checks ----

bool VentanaFicha::teclaCampo(QWidget*, const EslabonFicha& e, QKeyEvent* k) {
  if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
    ControlErrores ce(ctx_.dialogos());
    if (e.pestana >= 0)
      ce.paso([&] {
        if (auto* t = findChild<QTabWidget*>()) t->setCurrentIndex(e.pestana);
      });
    ce.paso([&] { enfocar(e.siguiente, e.seleccionar); });
    return e.consumir;
  }
  // Other keys: the box's key filter (date boxes, digit and hour filters) has its say.
  return false;
}

bool VentanaFicha::validarHora(QLineEdit* caja) {
  const QString t = caja->text();
  if (t.isEmpty()) return true;
  const QString formateada = fichas::FormatearHora(t, int(t.trimmed().size()));
  if (fichas::LeerHora(formateada)) {
    caja->setText(formateada);
    return true;
  }
  const GuardaSalida guarda;
  mensaje(QStringLiteral("La hora no es correcta"));
  caja->setFocus(Qt::OtherFocusReason);
  caja->selectAll();
  return false;
}

bool VentanaFicha::eventFilter(QObject* o, QEvent* ev) {
  auto* w = qobject_cast<QWidget*>(o);
  if (w && ev->type() == QEvent::KeyPress) {
    for (const EslabonFicha& e : d_.cadena)
      if (e.control == w->objectName()) return teclaCampo(w, e, static_cast<QKeyEvent*>(ev));
  }
  if (w && ev->type() == QEvent::FocusOut) {
    // A masked box takes its mask whenever the focus leaves it for another control, in either mode.
    const auto razon = static_cast<QFocusEvent*>(ev)->reason();
    const CampoFicha* c = d_.campo(w->objectName());
    auto* caja = qobject_cast<QLineEdit*>(w);
    if (c && caja && !c->mascara.isEmpty() && razon != Qt::ActiveWindowFocusReason && razon != Qt::PopupFocusReason)
      if (const QString t = fichas::TextoAlSalir(*c, caja->text()); t != caja->text()) caja->setText(t);
  }
  if (w && SalidaDeCaja(ev)) {
    const CampoFicha* c = d_.campo(w->objectName());
    if (c && c->tipo == TipoCampo::Memo) {
      if (auto* p = qobject_cast<QPlainTextEdit*>(w)) {
        QTextCursor cur = p->textCursor();
        cur.setPosition(0);
        p->setTextCursor(cur);
      }
    } else if (c && c->tipo == TipoCampo::Hora && c->comprobarAlSalir) {
      QPointer<QLineEdit> caja(qobject_cast<QLineEdit*>(w));
      ComprobarTrasSalir(this, [this, caja] {
        if (caja) validarHora(caja);
      });
    }
  }
  return QWidget::eventFilter(o, ev);
}
