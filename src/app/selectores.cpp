#include "app/selectores.h"

#include "common/contexto.h"
#include "common/control_errores.h"
#include "common/ui/abridor_ventanas.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
const SelectorVentanas::Opcion kProcesos[] = {
    {"OptAltaNueva", "Alta Nueva", true, "A", "FrmWIDatosRegistrados", false},
    {"OptSolicitud", "Solicitud Suministro", false, "", "FrmWIDatosSolicitud", false},
    {"OptTitular", "Datos del Titular", true, "T", "FrmWIDatosRegistradosTitular", true},
    {"OptSuministro", "Tipos de Suministro", true, "S", "FrmWIDatosRegistradosSuministro", true},
    {"OptDomiciliacion", "Domiciliación Bancaria", true, "B", "FrmWIDatosRegistradosDomiciliacion", true},
    {"OptLecturas", "Lecturas Manuales", true, "", "FrmWiDatosLecturas", true},
    {"OptFacturas", "Solicitudes de Facturas", true, "", "FrmWISolFactu", true},
    {"OptConsumo", "Solicitudes CertificadosConsumo", true, "", "FrmWISolConsumo", true},
    {"OptEco", "Solicitudes Certificados Económico", true, "", "FrmWISolEco", true},
    {"OptAvisos", "Avisos de Incidencias", true, "", "FrmWIIncidencias", true},
    {"optComunicaciones", "Comunicaciones a Clientes", true, "", "FrmComunicaciones", false},
};
const SelectorVentanas::Opcion kConsultarWeb[] = {
    {"OptAltaNueva", "Alta Nueva", true, "", "FrmDatosRegistradosAMWeb", false},
    {"OptSolicitud", "Solicitud Suministro", false, "", "FrmDatosSolicitudSuministroWeb", false},
    {"OptTitular", "Datos del Titular", true, "T", "FrmDatosRegistradosTitularWeb", true},
    {"OptSuministro", "Tipos de Suministro", true, "S", "FrmDatosRegistradosSuministroWeb", true},
    {"OptDomiciliacion", "Domiciliación Bancaria", true, "B", "FrmDatosRegistradosDomiciliacionWeb", true},
    {"OptLecturas", "Lecturas Manuales", true, "", "FrmDatosLecturasWeb", true},
    {"OptFacturas", "Solicitudes de Facturas", true, "", "FrmSolFactuWeb", true},
    {"OptConsumo", "Solicitudes Certificados Consumo", true, "", "FrmSolConsumoWeb", true},
    {"OptEco", "Solicitudes Certificados Económico", true, "", "FrmSolEcoWeb", true},
    {"OptAvisos", "Avisos de Incidencias", true, "", "FrmIncidenciasWeb", true},
};
// Right column top to bottom, as the office sees it.
const char* const kOrdenDerecha[] = {"OptTitular", "OptSuministro", "OptDomiciliacion", "OptFacturas",
                                     "OptConsumo", "OptEco",        "OptAvisos",        "OptLecturas"};
}  // namespace

SelectorVentanas::SelectorVentanas(Contexto& ctx, const char* nombre, const QString& titulo, const QString& texto,
                                   const Opcion* opciones, int n, bool conFalloCarga, QWidget* padre)
    : QWidget(padre), ctx_(ctx), opciones_(opciones), n_(n), conFalloCarga_(conFalloCarga) {
  setObjectName(QLatin1String(nombre));
  setWindowTitle(titulo);
  auto* capa = new QVBoxLayout(this);
  auto* barra = new QHBoxLayout;
  const bool procesos = QLatin1String(nombre) == QLatin1String("FrmProcesos");
  auto* salir = new QPushButton(QStringLiteral("Salir"), this);
  salir->setObjectName(procesos ? QStringLiteral("cmdSalir") : QStringLiteral("CmdSalir"));
  salir->setToolTip(procesos ? QStringLiteral("Salir al menú principal. ") : QStringLiteral("Salir al menu principal. "));
  barra->addWidget(salir);
  barra->addStretch();
  capa->addLayout(barra);
  auto* cabecera = new QLabel(titulo, this);
  cabecera->setStyleSheet(QStringLiteral("font-size: 18pt; font-weight: bold;"));
  if (procesos) capa->addWidget(cabecera);
  auto* explicacion = new QLabel(texto, this);
  explicacion->setWordWrap(true);
  capa->addWidget(explicacion);

  auto* panel = new QWidget(this);
  panel->setObjectName(procesos ? QStringLiteral("PanelOpciones") : QStringLiteral("PanelPrincipal"));
  auto* rejilla = new QGridLayout(panel);
  rejilla->addWidget(new QLabel(QStringLiteral("Página Web"), panel), 0, 0);
  rejilla->addWidget(new QLabel(QStringLiteral("Oficina Virtual"), panel), 0, 1);
  auto* grupo = new QButtonGroup(this);
  int filaIzquierda = 1;
  for (int i = 0; i < n; ++i) {
    const Opcion& o = opciones[i];
    auto* b = new QRadioButton(QString::fromUtf8(o.titulo), panel);
    b->setObjectName(QLatin1String(o.control));
    b->setVisible(o.visible);
    grupo->addButton(b);
    if (o.derecha) {
      int fila = 1;
      for (const char* c : kOrdenDerecha) {
        if (QLatin1String(c) == QLatin1String(o.control)) break;
        ++fila;
      }
      rejilla->addWidget(b, fila, 1);
    } else if (QLatin1String(o.control) == QLatin1String("optComunicaciones")) {
      rejilla->addWidget(b, 8, 0);
    } else {
      rejilla->addWidget(b, filaIzquierda++, 0);
    }
  }
  auto* ok = new QPushButton(QStringLiteral("Ok"), panel);
  ok->setObjectName(QStringLiteral("CmdOk"));
  auto* cancelar = new QPushButton(QStringLiteral("X"), panel);
  cancelar->setObjectName(QStringLiteral("CmdCancel"));
  rejilla->addWidget(ok, 9, 0);
  rejilla->addWidget(cancelar, 9, 1);
  capa->addWidget(panel);
  capa->addStretch();

  connect(ok, &QPushButton::clicked, this, [this] { Aceptar(); });
  auto cerrar = [this] { CerrarFormulario(this); };
  connect(cancelar, &QPushButton::clicked, this, cerrar);
  connect(salir, &QPushButton::clicked, this, cerrar);
}

QString SelectorVentanas::seleccion() const {
  for (int i = 0; i < n_; ++i)
    if (auto* b = findChild<QRadioButton*>(QLatin1String(opciones_[i].control)); b && b->isChecked())
      return QLatin1String(opciones_[i].ventana);
  return {};
}

void SelectorVentanas::Aceptar() {
  if (conFalloCarga_) ctx_.FalloCarga = false;
  for (int i = 0; i < n_; ++i) {
    const Opcion& o = opciones_[i];
    auto* b = findChild<QRadioButton*>(QLatin1String(o.control));
    if (!b || !b->isChecked()) continue;
    if (*o.letra) ctx_.LetraModo = QLatin1String(o.letra);
    ControlErrores ce(ctx_.dialogos());
    ce.paso([&] {
      if (ctx_.abridor)
        ctx_.abridor->AbrirFormulario(QString::fromUtf8(o.ventana), conFalloCarga_ ? AbridorVentanas::Variante::ConFalloCarga
                                                                                    : AbridorVentanas::Variante::Normal);
    });
    return;
  }
}

FrmProcesos::FrmProcesos(Contexto& ctx, QWidget* padre)
    : SelectorVentanas(ctx, "FrmProcesos", QStringLiteral("Procesos"),
                       QStringLiteral("Con la información que hemos obtenido de Oficina Virtual, y que ahora está en nuestro "
                                      "Sistema, podemos realizar los procesos de:"),
                       kProcesos, int(std::size(kProcesos)), false, padre) {}

FrmConsultarWeb::FrmConsultarWeb(Contexto& ctx, QWidget* padre)
    : SelectorVentanas(ctx, "FrmConsultarWeb", QStringLiteral("Consultar Web"),
                       QStringLiteral("Accedemos directamente a la información existente en la Base de Datos del Servidor de "
                                      "Internet, al objeto de poder consultar todos los procesos de Oficina Virtual que hayan "
                                      "realizado nuestros clientes."),
                       kConsultarWeb, int(std::size(kConsultarWeb)), true, padre) {
  if (auto* b = findChild<QRadioButton*>(QStringLiteral("OptAltaNueva"))) b->setChecked(true);
}
