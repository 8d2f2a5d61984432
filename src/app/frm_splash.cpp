#include "app/frm_splash.h"

#include "app/frm_main.h"
#include "common/contexto.h"
#include "common/control_errores.h"
#include "common/dialogos.h"
#include "common/ui/cadena_intro.h"
#include "common/varios.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QComboBox* combo(QWidget* padre, const char* nombre) {
  auto* c = new QComboBox(padre);
  c->setObjectName(QLatin1String(nombre));
  c->setEditable(true);
  c->setInsertPolicy(QComboBox::NoInsert);
  c->setMinimumWidth(320);
  return c;
}
}  // namespace

frmSplash::frmSplash(Contexto& ctx, FrmMain& principal, QWidget* padre)
    : QWidget(padre), ctx_(ctx), principal_(principal) {
  setObjectName(QStringLiteral("frmSplash"));
  setWindowTitle(QStringLiteral("TARVINO WEB"));
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint);
  setStyleSheet(QStringLiteral("#frmSplash { background: #1f4f82; } #picLogo { background: #e9eef5; border-radius: 6px; }"));

  auto* picLogo = new QFrame(this);
  picLogo->setObjectName(QStringLiteral("picLogo"));
  auto* rejilla = new QGridLayout(picLogo);
  auto etiqueta = [&](const QString& t) { return new QLabel(t, picLogo); };
  CodEmpresa = combo(picLogo, "CodEmpresa");
  NomEmpresa = combo(picLogo, "NomEmpresa");
  CodUsuario = combo(picLogo, "CodUsuario");
  NomUsuario = combo(picLogo, "NomUsuario");
  Usuario = new QLabel(QStringLiteral("Usuario"), picLogo);
  Usuario->setObjectName(QStringLiteral("Usuario"));
  Pasword3 = new QLineEdit(picLogo);
  Pasword3->setObjectName(QStringLiteral("Pasword3"));
  Pasword3->setEchoMode(QLineEdit::Password);
  Pasword3->setMaxLength(15);
  BtnAceptar = new QPushButton(QStringLiteral("Entrar"), picLogo);
  BtnAceptar->setObjectName(QStringLiteral("BtnAceptar"));
  BtnAceptar->setToolTip(QStringLiteral("ENTRAR"));
  BtnSalir = new QPushButton(QStringLiteral("Salir"), picLogo);
  BtnSalir->setObjectName(QStringLiteral("BtnSalir"));
  BtnSalir->setToolTip(QStringLiteral("SALIR"));
  rejilla->addWidget(etiqueta(QStringLiteral("Código Empresa")), 0, 0);
  rejilla->addWidget(CodEmpresa, 0, 1);
  rejilla->addWidget(etiqueta(QStringLiteral("Nombre Empresa")), 1, 0);
  rejilla->addWidget(NomEmpresa, 1, 1);
  rejilla->addWidget(Usuario, 2, 0);
  rejilla->addWidget(CodUsuario, 2, 1);
  rejilla->addWidget(NomUsuario, 3, 1);
  etiquetaClave_ = etiqueta(QStringLiteral("Contraseña"));
  rejilla->addWidget(etiquetaClave_, 4, 0);
  rejilla->addWidget(Pasword3, 4, 1);
  auto* botones = new QHBoxLayout;
  botones->addStretch();
  botones->addWidget(BtnAceptar);
  botones->addWidget(BtnSalir);
  rejilla->addLayout(botones, 5, 1);
  auto* capa = new QVBoxLayout(this);
  capa->addStretch();
  capa->addWidget(picLogo, 0, Qt::AlignHCenter);
  capa->addStretch();
  mostrarUsuarios(false);

  connect(CodEmpresa, &QComboBox::activated, this, [this] { BuscarCodigoEmpresa(); });
  connect(NomEmpresa, &QComboBox::activated, this, [this] { BuscarNombreEmpresa(); });
  connect(CodUsuario, &QComboBox::activated, this, [this] { BuscarCodigoUsuario(); });
  connect(NomUsuario, &QComboBox::activated, this, [this] { BuscarNombreUsuario(); });
  connect(BtnAceptar, &QPushButton::clicked, this, [this] { ComprobarLogin(); });
  connect(BtnSalir, &QPushButton::clicked, this, [] { QApplication::exit(0); });
  connect(qApp, &QApplication::focusChanged, this, &frmSplash::alSalirDe);
  // The code fields move on without swallowing the key; the password runs the check.
  CadenaIntro(this, {{QStringLiteral("CodEmpresa"), QStringLiteral("CodUsuario"), {}, false},
                     {QStringLiteral("CodUsuario"), QStringLiteral("Pasword3"), {}, false},
                     {QStringLiteral("Pasword3"), {}, [this] { ComprobarLogin(); }, true}});
  cargar();
}

frmSplash::~frmSplash() = default;

bool frmSplash::dentro(QWidget* w, QWidget* control) const {
  return w && (w == control || control->isAncestorOf(w));
}

void frmSplash::alSalirDe(QWidget* anterior, QWidget* nuevo) {
  // Leaving a field means the focus went to another control of this window; message boxes do not count.
  if (!anterior || !nuevo || !isAncestorOf(nuevo) || comprobando_) return;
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

void frmSplash::BuscarCodigoEmpresa() {
  const QString texto = CodEmpresa->currentText();
  if (texto.isEmpty()) return;
  ControlErrores ce(ctx_.dialogos());
  int i = -1;
  ce.paso([&] { i = login::buscarCodigo(empresas_.porNombre, texto); });
  if (i < 0) {
    CodEmpresa->setEditText(QString());
    NomEmpresa->setEditText(QString());
    CodEmpresa->setFocus();
    ce.paso([&] { CargarUsuarios(); });
    return;
  }
  NomEmpresa->setEditText(empresas_.porNombre[size_t(i)].nombre);
  ce.paso([&] { CargarUsuarios(); });
  if (CodEmpresa->currentText().isEmpty()) CodEmpresa->setFocus();
}

void frmSplash::BuscarNombreEmpresa() {
  const QString texto = NomEmpresa->currentText();
  if (texto.isEmpty()) return;
  ControlErrores ce(ctx_.dialogos());
  if (empresas_.porNombre.empty()) {
    ce.paso([&] { CargarUsuarios(); });
    if (CodEmpresa->currentText().isEmpty()) CodEmpresa->setFocus();
    return;
  }
  const int i = login::buscarNombreComo(empresas_.porNombre, texto);
  if (i < 0) {
    CodEmpresa->setEditText(QString());
    NomEmpresa->setEditText(QString());
    CodEmpresa->setFocus();
    ce.paso([&] { CargarUsuarios(); });
    CodEmpresa->setFocus();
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
    CodUsuario->setFocus();
    return;
  }
  NomUsuario->setEditText(usuarios_.porNombre[size_t(i)].nombre);
  if (usuarios_.porNombre[size_t(i)].nombre == QLatin1String(" ")) NomUsuario->setFocus();
  else Pasword3->setFocus();
}

void frmSplash::BuscarNombreUsuario() {
  const QString texto = NomUsuario->currentText();
  if (texto.isEmpty()) return;
  const int i = login::buscarNombreIgual(usuarios_.porNombre, texto);
  if (i < 0) {
    CodUsuario->setEditText(QString());
    NomUsuario->setEditText(QString());
    CodUsuario->setFocus();
    return;
  }
  CodUsuario->setEditText(usuarios_.porNombre[size_t(i)].codigo.toString());
}

void frmSplash::ComprobarLogin() {
  if (comprobando_ || correcto_) return;
  comprobando_ = true;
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
        d.mensaje(QStringLiteral("Debe seleccionar una empresa para continuar."), QStringLiteral("Inicio Aplicacion."),
                  Dialogos::Icono::Informacion);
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
  comprobando_ = false;
}
