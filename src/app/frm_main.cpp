#include "app/frm_main.h"

#include "app/indicadores_teclado.h"
#include "common/contexto.h"
#include "common/control_errores.h"
#include "common/ui/accesible/foco_accesible.h"
#include "common/ui/foco_ventana.h"
#include "common/ui/entrada_trabajo.h"
#include "common/ui/progreso.h"
#include "common/ui/registro_ventanas.h"
#include "common/ui/teclado_comun.h"

#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScrollArea>
#include <QStatusBar>
#include <QTimer>

namespace {
struct DefEntrada {
  const char* control;
  const char* titulo;
  bool visible;
  const char* ventana;  // empty: a drop-down menu or "Salir"
};

const DefEntrada kActualizarWeb[] = {
    {"Nivel21(1)", "Actualización General", true, "FrmExportarWeb"},
    {"Nivel21(2)", "Actualizar Cambios", true, "FrmExportarWebCambios"},
    {"Nivel21(3)", "Actualizar Deuda", true, "FrmActuDeuda"},
    {"Nivel21(4)", "Actualizar Facturas Web", false, "FrmActuFacturas"},
};
const DefEntrada kVarios[] = {
    {"Nivel61(1)", "Creación Contraseñas de Clientes", true, "FrmPasCli"},
    {"Nivel61(2)", "Password de Comercializadoras", false, "FrmPasCom"},
    {"Nivel61(3)", "Visualización de Usuarios y Contraseñas en Clientes", true, "FrmCreaUsuarioPasCli"},
    {"Nivel61(4)", "Cálculo de Contraseñas Multipuntos", true, "FrmContraMulti"},
    {"Nivel61(5)", "Visualizar Contraseñas Multipuntos", true, "FrmVisuContraMulti"},
    {"Nivel61(6)", "Anulación de Datos en Clientes dados de Baja", true, "FrmAnulaUsuariosBaja"},
    {"Nivel61(7)", "Limpiar tablas en Web", false, "FrmBorrarWeb"},
    {"Nivel61(8)", "Autorizaciones Web", false, "FrmActuAutoWeb"},
    {"Nivel61(9)", "Actualizar Base de Datos", true, "FrmAñadirTablas11"},
};
const char* const kPrincipal[] = {"Mantenimiento", "Actualizar Web", "Consultar Web", "Recibir Web",
                                  "Procesos",      "Varios",         "Salir"};
}  // namespace

QString TituloPrincipal(const QString& nombre, const QDate& fecha) {
  QString t = nombre;
  if (t.size() < 60) t += QString(60 - t.size(), QLatin1Char(' '));
  return t + QStringLiteral("TARVINO") + QString(57, QLatin1Char(' ')) + fecha.toString(QStringLiteral("dd/MM/yyyy"));
}

FrmMain::FrmMain(Contexto& ctx, const RegistroVentanas& registro, QWidget* padre)
    : QMainWindow(padre), ctx_(ctx), registro_(registro) {
  setObjectName(QStringLiteral("FrmMain"));
  setWindowTitle(QStringLiteral(" TARVINO WEB"));
  area_ = new QMdiArea(this);
  area_->setObjectName(QStringLiteral("AreaVentanas"));
  area_->setAccessibleName(QStringLiteral("Área de ventanas"));  // where the focus rests with no window open
  area_->setBackground(QBrush(QColor(0x2b, 0x4f, 0x7a)));
  setCentralWidget(area_);
  InstalarTecladoComun();  // a grid keeps Ctrl+Tab, which the area would take to change windows

  auto conectar = [this](QAction* a, const QString& ventana) {
    connect(a, &QAction::triggered, this, [this, ventana] {
      ControlErrores ce(ctx_.dialogos());
      ce.paso([&] { AbrirFormulario(ventana); });
    });
  };
  auto hacerSubmenu = [&](int indice, const DefEntrada* defs, int n) {
    auto* menu = menuBar()->addMenu(QString::fromUtf8(kPrincipal[indice]));
    QAction* principal = menu->menuAction();
    principal->setObjectName(QStringLiteral("Principal(%1)").arg(indice));
    entradas_ << principal;
    for (int i = 0; i < n; ++i) {
      QAction* a = menu->addAction(QString::fromUtf8(defs[i].titulo));
      a->setObjectName(QString::fromUtf8(defs[i].control));
      a->setVisible(defs[i].visible);
      conectar(a, QString::fromUtf8(defs[i].ventana));
      entradas_ << a;
    }
  };
  for (int i = 0; i < 7; ++i) {
    if (i == 1) {
      hacerSubmenu(1, kActualizarWeb, int(std::size(kActualizarWeb)));
      continue;
    }
    if (i == 5) {
      hacerSubmenu(5, kVarios, int(std::size(kVarios)));
      continue;
    }
    QAction* a = menuBar()->addAction(QString::fromUtf8(kPrincipal[i]));
    a->setObjectName(QStringLiteral("Principal(%1)").arg(i));
    connect(a, &QAction::triggered, this, [this, i] { pulsarPrincipal(i); });
    if (i == 6) MarcarCierre(a);  // "Salir"
    entradas_ << a;
  }

  auto* barra = statusBar();
  barra->setObjectName(QStringLiteral("StatusBar1"));
  panel1_ = new QLabel(barra);
  panel1_->setObjectName(QStringLiteral("Panel1"));
  panel2_ = new QLabel(barra);
  panel2_->setObjectName(QStringLiteral("Panel2"));
  barra->addWidget(panel1_, 3);
  barra->addWidget(panel2_, 1);
  QList<QLabel*> teclas;
  for (const char* t : {"MAYÚS", "NÚM", "INS"}) {
    auto* l = new QLabel(QString::fromUtf8(t), barra);
    l->setObjectName(QStringLiteral("Panel%1").arg(teclas.size() + 3));
    barra->addPermanentWidget(l);
    teclas << l;
  }
  indicadores_ = new IndicadoresTeclado(teclas[0], teclas[1], teclas[2], this);
  for (QLabel* l : {panel1_, panel2_}) l->setTextFormat(Qt::PlainText);  // the company's name is data

  ctx_.abridor = this;
}

FrmMain::~FrmMain() {
  if (ctx_.abridor == this) ctx_.abridor = nullptr;
  // The child windows die after this part of the object: they must not reach back into it.
  for (const auto& sub : std::as_const(abiertas_))
    if (sub) sub->disconnect(this);
  abiertas_.clear();
  for (const auto& w : std::as_const(sueltas_)) delete w.data();
  sueltas_.clear();
}

void FrmMain::closeEvent(QCloseEvent* e) {
  // Not during long work: the clerk is told so, and closes again once it has ended.
  if (TrabajoEnCurso::activo()) {
    e->ignore();
    RechazadoPorElTrabajo(Rechazo::Cierre);
    return;
  }
  // Each window inside is asked first, as closing it would ask it (the maintenance grids write the
  // row being typed, a record window in edit mode refuses): one that refuses keeps the program open,
  // brought to the front (before it says why: traerAlFrente). A window of its own is asked by its
  // own closing below.
  for (QMdiSubWindow* sub : area_->subWindowList()) {
    auto* marco = qobject_cast<QScrollArea*>(sub->widget());
    if (!marco || SeDejaCerrar(marco->widget())) continue;
    if (sub != delante_) alFrente(sub);
    e->ignore();
    return;
  }
  // The windows of their own go with the main window, or the program would outlive it.
  for (const auto& w : std::as_const(sueltas_))
    if (w) w->close();
  QMainWindow::closeEvent(e);
}

QList<QAction*> FrmMain::entradasMenu() const { return entradas_; }

QAction* FrmMain::entrada(const QString& nombreControl) const {
  for (QAction* a : entradas_)
    if (a->objectName() == nombreControl) return a;
  return nullptr;
}

void FrmMain::pulsarPrincipal(int indice) {
  ControlErrores ce(ctx_.dialogos());
  ctx_.FalloCarga = false;
  ce.paso([&] {
    switch (indice) {
      case 0: AbrirFormulario(QStringLiteral("FrmMantenimientoWeb"), Variante::ConFalloCarga); break;
      case 2: AbrirFormulario(QStringLiteral("FrmConsultarWeb")); break;
      case 3: AbrirFormulario(QStringLiteral("FrmImportarWeb")); break;
      case 4: AbrirFormulario(QStringLiteral("FrmProcesos")); break;
      case 6: close(); break;
      default: break;
    }
  });
}

void FrmMain::alFrente(QMdiSubWindow* sub) {
  // A window going behind keeps the control it had focused, to get it back when it returns: hidden
  // with the focus, Qt would move that on to its next control.
  for (QMdiSubWindow* otra : area_->subWindowList())
    if (otra != sub && otra->isVisible()) focos_.insert(otra, otra->focusWidget());
  sub->showMaximized();
  area_->setActiveSubWindow(sub);
  auto* marco = qobject_cast<QScrollArea*>(sub->widget());
  QWidget* ventana = marco ? marco->widget() : nullptr;
  const QPointer<QWidget> recordado = focos_.take(sub);
  if (ventana && recordado && ventana->isAncestorOf(recordado) && recordado->isVisible() && recordado->isEnabled())
    recordado->setFocus(Qt::OtherFocusReason);
  // The area leaves the focus nowhere when the first widget of the window's chain is disabled or
  // hidden (a record window's bar in browse mode): the first control that can take it gets it.
  else if (ventana)
    EnfocarVentana(ventana);
  delante_ = sub;
  historia_.removeAll(sub);
  historia_.append(sub);
  // The others wait hidden behind it: left shown, the area would restore them to small windows.
  for (QMdiSubWindow* otra : area_->subWindowList())
    if (otra != sub && otra->isVisible()) otra->hide();
}

void FrmMain::volverTrasCerrar(QPointer<QMdiSubWindow> abridor) {
  // A window closed behind the one in front changes nothing.
  for (QMdiSubWindow* sub : area_->subWindowList())
    if (sub->isVisible()) return;
  QMdiSubWindow* destino = abridor;
  for (qsizetype i = historia_.size() - 1; !destino && i >= 0; --i) destino = historia_.at(i);
  historia_.removeIf([](const QPointer<QMdiSubWindow>& w) { return w.isNull(); });
  if (destino) alFrente(destino);
  // No window left: the focus rests on the area, named, rather than nowhere.
  else area_->setFocus(Qt::OtherFocusReason);
}

bool FrmMain::AbrirFormulario(const QString& nombre, Variante variante) {
  if (variante == Variante::ConFalloCarga) ctx_.FalloCarga = false;
  if (QMdiSubWindow* sub = abiertas_.value(nombre)) {
    // Closed, it goes back to the window it was brought forward from.
    if (delante_ && delante_ != sub) abridores_.insert(sub, delante_);
    alFrente(sub);
    return true;
  }
  if (QWidget* suelta = sueltas_.value(nombre)) {
    suelta->show();
    suelta->raise();
    suelta->activateWindow();
    EnfocarVentana(suelta);
    return true;
  }
  const bool anterior = ctx_.FalloCarga;
  ctx_.FalloCarga = false;
  QWidget* ventana = registro_.crear(nombre, ctx_);
  if (!ventana) {
    ctx_.FalloCarga = anterior;
    return false;  // not built yet
  }
  const bool fallo = ctx_.FalloCarga;
  if (fallo && !ventana->property(kAbiertaTrasFalloCarga).toBool()) {
    // The window told its own failure while loading and unloads itself.
    delete ventana;
    return false;
  }
  if (!fallo) ctx_.FalloCarga = anterior;
  // A reader meets it whole, once it is in front.
  VentanaEnObra obra(ventana);
  if (ventana->property(kVentanaPropia).toBool()) {
    // A window of its own on the desktop (the password calculator): one instance, in front.
    ventana->setAttribute(Qt::WA_DeleteOnClose);
    sueltas_.insert(nombre, ventana);
    ventana->show();
    ventana->raise();
    ventana->activateWindow();
    EnfocarVentana(ventana);
    return true;
  }
  QPointer<QMdiSubWindow> activa = delante_;
  // A form placed control by control keeps its designed size as its least; when the area is
  // smaller (a small screen) the window scrolls instead of losing its lower and right parts.
  if (!ventana->layout()) ventana->setMinimumSize(ventana->size());
  auto* marco = new QScrollArea;
  marco->setObjectName(QStringLiteral("Marco") + nombre);
  marco->setFrameShape(QFrame::NoFrame);
  marco->setFocusPolicy(Qt::NoFocus);  // Tab goes round the form's controls, not through its frame
  marco->setWidgetResizable(true);
  marco->setWidget(ventana);
  marco->setWindowTitle(ventana->windowTitle());
  auto* sub = area_->addSubWindow(marco, Qt::SubWindow | Qt::FramelessWindowHint);
  obra.Acoger(sub);
  sub->setAttribute(Qt::WA_DeleteOnClose);
  sub->setObjectName(QStringLiteral("Sub") + nombre);
  abiertas_.insert(nombre, sub);
  if (activa) abridores_.insert(sub, activa);
  connect(sub, &QObject::destroyed, this, [this, nombre, sub] {
    abiertas_.remove(nombre);
    const QPointer<QMdiSubWindow> abridor = abridores_.take(sub);
    focos_.remove(sub);
    // The area lets go of the window only once it is gone.
    QTimer::singleShot(0, this, [this, abridor] { volverTrasCerrar(abridor); });
  });
  // A window whose loading failed stays open and empty, but is not brought to the front.
  if (!fallo) alFrente(sub);
  return true;
}

QWidget* FrmMain::ventanaAbierta(const QString& nombre) const {
  if (QWidget* suelta = sueltas_.value(nombre)) return suelta;
  QMdiSubWindow* sub = abiertas_.value(nombre);
  auto* marco = sub ? qobject_cast<QScrollArea*>(sub->widget()) : nullptr;
  return marco ? marco->widget() : nullptr;
}

void FrmMain::traerAlFrente(QWidget* control) {
  for (QWidget* w = control; w; w = w->parentWidget()) {
    auto* sub = qobject_cast<QMdiSubWindow*>(w);
    if (!sub) continue;
    if (sub != delante_ && area_->subWindowList().contains(sub)) alFrente(sub);
    return;
  }
  QWidget* ventana = control ? control->window() : nullptr;
  for (const auto& w : std::as_const(sueltas_))
    if (w && w == ventana) {
      w->raise();
      w->activateWindow();
    }
}

void FrmMain::mostrarSesion(const QDate& hoy) {
  panel1_->setText(ctx_.NombreEmpresaActual);
  panel2_->setText(ctx_.TextoPanel2);
  setWindowTitle(TituloPrincipal(ctx_.NombreEmpresaActual, hoy));
}
