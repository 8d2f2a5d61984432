#include "app/frm_splash.h"

#include "app/frm_main.h"
#include "common/contexto.h"
#include "common/control_errores.h"
#include "common/dialogos.h"
#include "common/ui/cadena_intro.h"
#include "common/ui/guarda_salida.h"
#include "common/ui/accesible/foco_accesible.h"
#include "common/ui/accesible/nombres_formulario.h"
#include "common/ui/seguir_foco.h"
#include "common/varios.h"
#include "ui_frm_splash.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <algorithm>

frmSplash::frmSplash(Contexto& ctx, FrmMain& principal, QWidget* padre)
    : QWidget(padre), ctx_(ctx), principal_(principal), ui_(std::make_unique<Ui::frmSplash>()) {
  ui_->setupUi(this);
  NombresFormulario(this);
  NombrarCajas(this);  // before the user part is hidden
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint);
  CodEmpresa = ui_->CodEmpresa;
  NomEmpresa = ui_->NomEmpresa;
  Usuario = ui_->Usuario;
  CodUsuario = ui_->CodUsuario;
  NomUsuario = ui_->NomUsuario;
  Pasword3 = ui_->Pasword3;
  etiquetaClave_ = ui_->LblContrasena;
  BtnAceptar = ui_->BtnAceptar;
  BtnSalir = ui_->BtnSalir;
  mostrarUsuarios(false);

  connect(CodEmpresa, &QComboBox::activated, this, [this] { elegido([this] { BuscarCodigoEmpresa(); }); });
  connect(NomEmpresa, &QComboBox::activated, this, [this] { elegido([this] { BuscarNombreEmpresa(); }); });
  connect(CodUsuario, &QComboBox::activated, this, [this] { elegido([this] { BuscarCodigoUsuario(); }); });
  connect(NomUsuario, &QComboBox::activated, this, [this] { elegido([this] { BuscarNombreUsuario(); }); });
  connect(BtnAceptar, &QPushButton::clicked, this, [this] { ComprobarLogin(); });
  connect(BtnSalir, &QPushButton::clicked, this, [] { QApplication::exit(0); });
  foco_.conectar(this, [this](QWidget* anterior, QWidget* nuevo) { alSalirDe(anterior, nuevo); });
  // The code fields move on without swallowing the key; the password runs the check.
  CadenaIntro(this, {{QStringLiteral("CodEmpresa"), {}, [this] { pasarAUsuario(); }, false},
                     {QStringLiteral("CodUsuario"), QStringLiteral("Pasword3"), {}, false},
                     {QStringLiteral("Pasword3"), {}, [this] { ComprobarLogin(); }, true}});
  // Tab goes the way Enter does: company, user, password, then the buttons; the name boxes last.
  OrdenTabulacion(this, {QStringLiteral("CodEmpresa"), QStringLiteral("CodUsuario"), QStringLiteral("Pasword3"),
                         QStringLiteral("BtnAceptar"), QStringLiteral("BtnSalir"), QStringLiteral("NomEmpresa"),
                         QStringLiteral("NomUsuario")});
  CodEmpresa->installEventFilter(this);
  cargar();
}

void frmSplash::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  // The logo band is aligned to the top, as wide as the window; the entry panel stays centred in it.
  ui_->picLogo->resize(width(), ui_->picLogo->height());
  ui_->PanelEntrada->move(std::max(0, (width() - ui_->PanelEntrada->width()) / 2), ui_->PanelEntrada->y());
  ui_->LblMarca->resize(width(), ui_->LblMarca->height());
}

bool frmSplash::eventFilter(QObject* o, QEvent* e) {
  // Tab leaves the company code the way Enter does.
  if (o == CodEmpresa && e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    if (k->key() == Qt::Key_Tab && k->modifiers() == Qt::NoModifier) {
      pasarAUsuario();
      return true;
    }
  }
  return QWidget::eventFilter(o, e);
}

void frmSplash::pasarAUsuario() {
  if (CodEmpresa->currentText().isEmpty()) {
    if (CodUsuario->isVisible()) CodUsuario->setFocus(Qt::TabFocusReason);
    else avisar(QStringLiteral("Debe seleccionar una empresa para continuar."));
    return;
  }
  // The lookup runs before the move, so the company's users are there to move to (the user part
  // is hidden after a company without them) and the clerk is told when there are none.
  if (!BuscarCodigoEmpresa()) return;
  if (CodUsuario->isVisible()) CodUsuario->setFocus(Qt::TabFocusReason);
  else avisar(QStringLiteral("La empresa «%1» no tiene usuarios.").arg(NomEmpresa->currentText().trimmed()));
}

void frmSplash::avisar(const QString& texto) {
  const GuardaSalida guarda;  // the box takes the focus: no leave check runs for it
  ctx_.dialogos().mensaje(texto, QStringLiteral("Inicio Aplicacion."), Dialogos::Icono::Informacion);
}

void frmSplash::enfocar(QWidget* destino) {
  destino->setFocus();
  focoPedido_ = destino;
}

void frmSplash::elegido(const std::function<void()>& busqueda) {
  focoPedido_ = nullptr;
  busqueda();
  if (!focoPedido_) return;
  // A pick comes from the list's pop-up, which gives the focus back to its box as it closes: the
  // move the lookup asked for is made again once it has closed.
  QPointer<QWidget> destino(focoPedido_);
  QTimer::singleShot(0, this, [destino] {
    if (destino && destino->isVisible()) destino->setFocus(Qt::OtherFocusReason);
  });
}

frmSplash::~frmSplash() {
  // QWidget's destructor takes the focus off an edited list box, which then says it was chosen:
  // nothing of this half-destroyed window may hear it.
  for (QComboBox* c : {CodEmpresa, NomEmpresa, CodUsuario, NomUsuario}) c->disconnect(this);
}

bool frmSplash::dentro(QWidget* w, QWidget* control) const {
  return w && (w == control || control->isAncestorOf(w));
}

void frmSplash::alSalirDe(QWidget* anterior, QWidget* nuevo) {
  // Leaving a field means the focus went to another control of this window; message boxes do not count.
  if (!anterior || !nuevo || !isAncestorOf(nuevo) || GuardaSalida::activa()) return;
  if (dentro(anterior, CodEmpresa) && !dentro(nuevo, CodEmpresa)) BuscarCodigoEmpresa();
  else if (dentro(anterior, NomEmpresa) && !dentro(nuevo, NomEmpresa)) {
    BuscarNombreEmpresa();
    if (!CodEmpresa->currentText().isEmpty() && CodUsuario->isVisible()) CodUsuario->setFocus();
  } else if (dentro(anterior, CodUsuario) && !dentro(nuevo, CodUsuario)) BuscarCodigoUsuario();
  else if (dentro(anterior, NomUsuario) && !dentro(nuevo, NomUsuario)) BuscarNombreUsuario();
  else if (anterior == Pasword3 && nuevo != Pasword3) ComprobarLogin();
}

void frmSplash::cargar() {
  // Loading ignores every error: an unreachable database just leaves the lists empty.
  try {
    listas_ = std::make_unique<Conexion>(ctx_.ConexionEmpresaCopia);
    listas_->abrir();
    empresas_ = login::cargarEmpresas(*listas_);
    for (const QVariant& c : empresas_.codigos) CodEmpresa->addItem(c.toString());
    for (const auto& f : empresas_.porNombre) NomEmpresa->addItem(f.nombre);
    if (CodEmpresa->count() > 0) {
      CodEmpresa->setCurrentIndex(0);
      BuscarCodigoEmpresa();
    }
  } catch (...) {
  }
  CodEmpresa->setFocus();
}

void frmSplash::mostrarUsuarios(bool si) {
  Usuario->setVisible(si);
  CodUsuario->setVisible(si);
  NomUsuario->setVisible(si);
  Pasword3->setVisible(si);
  etiquetaClave_->setVisible(si);
}

void frmSplash::CargarUsuarios() {
  CodUsuario->clear();
  NomUsuario->clear();
  usuarios_ = {};
  if (!listas_ || !listas_->abierta()) {
    mostrarUsuarios(false);
    return;
  }
  usuarios_ = login::cargarUsuarios(*listas_, LeerNumero(CodEmpresa->currentText()));
  for (const QVariant& c : usuarios_.codigos) CodUsuario->addItem(c.toString());
  for (const auto& f : usuarios_.porNombre) NomUsuario->addItem(f.nombre);
  CodUsuario->setCurrentIndex(-1);
  NomUsuario->setCurrentIndex(-1);
  CodUsuario->setEditText(QString());
  NomUsuario->setEditText(QString());
  mostrarUsuarios(!usuarios_.codigos.isEmpty());
}

bool frmSplash::BuscarCodigoEmpresa() {
  const QString texto = CodEmpresa->currentText();
  if (texto.isEmpty()) return false;
  // The company's name and its user lists, filled anew, are not told step by step: the focus the
  // clerk moves on comes first, then the name if it changed.
  const SilencioLector silencio({CodEmpresa, NomEmpresa, CodUsuario, NomUsuario});
  ControlErrores ce(ctx_.dialogos());
  int i = -1;
  const bool buscado = ce.paso([&] { i = login::buscarCodigo(empresas_.porNombre, texto); });
  if (i < 0) {
    CodEmpresa->setEditText(QString());
    NomEmpresa->setEditText(QString());
    enfocar(CodEmpresa);
    ce.paso([&] { CargarUsuarios(); });
    // A code that is not a number has been reported already.
    if (buscado) avisar(QStringLiteral("No existe ninguna empresa con el código «%1».").arg(texto));
    return false;
  }
  NomEmpresa->setEditText(empresas_.porNombre[size_t(i)].nombre);
  ce.paso([&] { CargarUsuarios(); });
  if (CodEmpresa->currentText().isEmpty()) enfocar(CodEmpresa);
  return true;
}

void frmSplash::BuscarNombreEmpresa() {
  const QString texto = NomEmpresa->currentText();
  if (texto.isEmpty()) return;
  const SilencioLector silencio({CodEmpresa, NomEmpresa, CodUsuario, NomUsuario});
  ControlErrores ce(ctx_.dialogos());
  if (empresas_.porNombre.empty()) {
    ce.paso([&] { CargarUsuarios(); });
    if (CodEmpresa->currentText().isEmpty()) enfocar(CodEmpresa);
    return;
  }
  const int i = login::buscarNombreComo(empresas_.porNombre, texto);
  if (i < 0) {
    CodEmpresa->setEditText(QString());
    NomEmpresa->setEditText(QString());
    enfocar(CodEmpresa);
    ce.paso([&] { CargarUsuarios(); });
    enfocar(CodEmpresa);
    avisar(QStringLiteral("No existe ninguna empresa con el nombre «%1».").arg(texto));
    return;
  }
  CodEmpresa->setEditText(empresas_.porNombre[size_t(i)].codigo.toString());
  ce.paso([&] { CargarUsuarios(); });
}

void frmSplash::BuscarCodigoUsuario() {
  const QString texto = CodUsuario->currentText();
  if (texto.isEmpty()) return;
  ControlErrores ce(ctx_.dialogos());
  int i = -1;
  ce.paso([&] { i = login::buscarCodigo(usuarios_.porNombre, texto); });
  if (i < 0) {
    NomUsuario->setEditText(QString());
    CodUsuario->setEditText(QString());
    enfocar(CodUsuario);
    return;
  }
  NomUsuario->setEditText(usuarios_.porNombre[size_t(i)].nombre);
  if (usuarios_.porNombre[size_t(i)].nombre == QLatin1String(" ")) enfocar(NomUsuario);
  else enfocar(Pasword3);
}

void frmSplash::BuscarNombreUsuario() {
  const QString texto = NomUsuario->currentText();
  if (texto.isEmpty()) return;
  const int i = login::buscarNombreIgual(usuarios_.porNombre, texto);
  if (i < 0) {
    CodUsuario->setEditText(QString());
    NomUsuario->setEditText(QString());
    enfocar(CodUsuario);
    return;
  }
  CodUsuario->setEditText(usuarios_.porNombre[size_t(i)].codigo.toString());
}

void frmSplash::ComprobarLogin() {
  if (GuardaSalida::activa() || correcto_) return;
  const GuardaSalida guarda;
  ControlErrores ce(ctx_.dialogos(), ControlErrores::Variante::DescripcionYNumero);
  login::Resultado r = login::Resultado::UsuarioIncorrecto;
  const bool ok = ce.paso([&] {
    r = login::comprobar(ctx_, CodEmpresa->currentText(), NomEmpresa->currentText(), CodUsuario->currentText(),
                         Pasword3->text());
  });
  Dialogos& d = ctx_.dialogos();
  if (ok) {
    switch (r) {
      case login::Resultado::UsuarioIncorrecto:
        d.mensaje(QStringLiteral("El usuario no es correcto."), {}, Dialogos::Icono::Critico);
        break;
      case login::Resultado::ClaveIncorrecta:
        d.mensaje(QStringLiteral("La contraseña no es correcta"), {}, Dialogos::Icono::Critico);
        break;
      case login::Resultado::SinEmpresa:
        avisar(QStringLiteral("Debe seleccionar una empresa para continuar."));
        break;
      case login::Resultado::Correcto:
        correcto_ = true;
        login::PermisosMenu(ctx_, principal_.entradasMenu());
        principal_.showMaximized();
        close();
        principal_.mostrarSesion(hoy());
        break;
    }
  }
}
