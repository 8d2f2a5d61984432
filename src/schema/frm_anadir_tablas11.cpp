#include "schema/frm_anadir_tablas11.h"

#include "common/contexto.h"
#include "common/ui/abridor_ventanas.h"
#include "schema/ejecutor_esquema.h"
#include "schema/procesos_esquema.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {
constexpr int filasPorColumna = 8;
// The legacy layout is measured in twips; 15 twips to a pixel.
constexpr int pixeles(int twips) { return twips / 15; }
}  // namespace

FrmAnadirTablas11::FrmAnadirTablas11(Contexto& ctx, QWidget* padre) : QWidget(padre), ctx_(ctx) {
  setObjectName(QStringLiteral("FrmAñadirTablas11"));
  setWindowTitle(QStringLiteral("Modificar y Añadir Tablas"));

  auto* raiz = new QVBoxLayout(this);
  auto* cabecera = new QHBoxLayout;
  auto* titulo = new QLabel(QStringLiteral("Actualización Base de Datos"), this);
  titulo->setObjectName(QStringLiteral("Label1"));
  QFont f = titulo->font();
  f.setBold(true);
  f.setPointSize(f.pointSize() + 4);
  titulo->setFont(f);
  cabecera->addWidget(titulo, 1);
  auto* salir = new QPushButton(this);
  salir->setObjectName(QStringLiteral("cmdSalir"));
  salir->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
  salir->setToolTip(QStringLiteral("Salir al menu principal. "));
  connect(salir, &QPushButton::clicked, this, [this] { CerrarFormulario(this); });
  cabecera->addWidget(salir);
  raiz->addLayout(cabecera);

  auto* aviso = new QLabel(
      QStringLiteral("Este proceso se debe realizar durante la instalación de esta versión. No se debe volver a ejecutar "
                     "el programa nunca más. Se pulsará el botón en el orden en el que aparecen, y SOLO aquellos que se "
                     "indican en las instrucciones. ¡¡No debe haber nadie utilizando el programa TARVINO durante este "
                     "proceso!!"),
      this);
  aviso->setObjectName(QStringLiteral("SSPanel3"));
  aviso->setWordWrap(true);
  aviso->setFrameShape(QFrame::Panel);
  aviso->setFrameShadow(QFrame::Raised);
  aviso->setMargin(8);
  raiz->addWidget(aviso);

  auto* botones = new QFrame(this);
  botones->setObjectName(QStringLiteral("SSPanel2"));
  botones->setFrameShape(QFrame::Panel);
  botones->setFrameShadow(QFrame::Raised);
  auto* rejilla = new QGridLayout(botones);
  auto* anchos = new QHBoxLayout;
  for (const esquema::Proceso& p : esquema::procesos()) {
    auto* b = new QPushButton(p.titulo, botones);
    b->setObjectName(p.boton);
    connect(b, &QPushButton::clicked, this, [this, &p] { ejecutar(p); });
    if (p.numero == 0) {
      // The early processes stay in the form, hidden: nothing shows them.
      b->setVisible(false);
      anchos->addWidget(b);
      continue;
    }
    const int fila = (p.numero - 1) % filasPorColumna;
    const int columna = (p.numero - 1) / filasPorColumna;
    rejilla->addWidget(b, fila, columna * 2);
    auto* fecha = new QLabel(p.fecha, botones);
    fecha->setObjectName(QStringLiteral("Label2(%1)").arg(p.numero));
    rejilla->addWidget(fecha, fila, columna * 2 + 1);
  }
  rejilla->addLayout(anchos, filasPorColumna, 0, 1, 10);
  raiz->addWidget(botones);
  raiz->addStretch(1);

  panelInformacion_ = new QFrame(this);
  panelInformacion_->setObjectName(QStringLiteral("PanelInformacion"));
  panelInformacion_->setFrameShape(QFrame::Panel);
  panelInformacion_->setFrameShadow(QFrame::Raised);
  panelInformacion_->setAutoFillBackground(true);
  auto* info = new QVBoxLayout(panelInformacion_);
  auto* encabezado = new QLabel(QStringLiteral("Actualizando Base de Datos"), panelInformacion_);
  encabezado->setFont(f);
  info->addWidget(encabezado);
  info->addWidget(new QLabel(QStringLiteral("Espere un momento, por favor ..."), panelInformacion_));
  panelInformacion_->adjustSize();
  panelInformacion_->hide();
}

void FrmAnadirTablas11::MostrarPanelInformacion() {
  panelInformacion_->move(pixeles(4200), pixeles(4080));
  panelInformacion_->show();
  panelInformacion_->raise();
  panelInformacion_->repaint();
}

void FrmAnadirTablas11::ejecutar(const esquema::Proceso& proceso) {
  esquema::ejecutarProceso(ctx_, proceso, [this](bool mostrar) {
    if (mostrar) MostrarPanelInformacion();
    else panelInformacion_->hide();
  });
}
