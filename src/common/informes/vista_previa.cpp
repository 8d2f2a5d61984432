#include "common/informes/vista_previa.h"

#include "common/control_errores.h"
#include "common/dialogos.h"
#include "common/ui/entrada_trabajo.h"
#include "common/ui/progreso.h"
#include "common/ui/idioma.h"
#include "common/ui/accesible/lista_accesible.h"
#include "common/ui/accesible/nombres_formulario.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>
#include <QtMath>
#include <limits>

namespace informes {

namespace {
constexpr int kBorde = 12;  // the dark ground around the sheet, in screen pixels

// The sheet of paper: the whole page in layout units, and where its printable area starts.
QSizeF hojaEnUnidades() { return paginaInforme().fullRect(QPageLayout::Inch).size() * kUnidadesPulgada; }
QPointF origenEnUnidades() { return paginaInforme().paintRect(QPageLayout::Inch).topLeft() * kUnidadesPulgada; }

// Zoom choices: fit the width, fit the page, or a share of the page's real size on screen.
const std::pair<const char*, qreal> kZooms[] = {{"Ajustar al ancho", -1}, {"Página completa", -2}, {"50 %", 0.5},
                                                {"75 %", 0.75}, {"100 %", 1.0}, {"150 %", 1.5}, {"200 %", 2.0}};
// The file a save button writes: asked through the save dialog; a name typed without an extension
// gets the document's, and when that names a file already there the clerk is asked before it is
// replaced (the dialog asked only about the name typed).
std::optional<QString> ficheroParaGuardar(Dialogos& dialogos, const QString& titulo, const QString& extension) {
  const std::optional<QString> elegido = dialogos.guardarComo(
      titulo, CarpetaDocumentos(), QStringLiteral("%1 (*.%2)").arg(extension.toUpper(), extension), extension);
  if (!elegido || elegido->trimmed().isEmpty()) return std::nullopt;
  QString f = *elegido;
  if (!QFileInfo(f).suffix().isEmpty()) return f;
  while (f.endsWith(QLatin1Char('.'))) f.chop(1);
  f += QLatin1Char('.') + extension;
  if (QFileInfo::exists(f) &&
      !dialogos.preguntaDestructiva(QStringLiteral("El archivo «%1» ya existe.\n¿Desea reemplazarlo?").arg(QDir::toNativeSeparators(f)),
                             titulo, Dialogos::Icono::Exclamacion))
    return std::nullopt;
  return f;
}
}  // namespace

// Paints the preview's page on a sheet of paper at the chosen scale.
class HojaVistaPrevia : public QWidget {
 public:
  HojaVistaPrevia(const VistaPreviaInforme& vista, QWidget* padre) : QWidget(padre), vista_(vista) {
    setObjectName(QStringLiteral("PaginaVistaPrevia"));
    setAttribute(Qt::WA_OpaquePaintEvent);
  }

  void escalar(qreal escala) {
    escala_ = escala;
    const QSizeF hoja = hojaEnUnidades() * escala_;
    setFixedSize(qCeil(hoja.width()) + 2 * kBorde, qCeil(hoja.height()) + 2 * kBorde);
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Dark));
    const QRectF hoja(QPointF(kBorde, kBorde), hojaEnUnidades() * escala_);
    p.fillRect(hoja, Qt::white);
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    p.translate(hoja.topLeft());
    p.scale(escala_, escala_);
    p.translate(origenEnUnidades());
    vista_.pintarPagina(p);
  }

 private:
  const VistaPreviaInforme& vista_;
  qreal escala_ = 1;
};

VistaPreviaInforme::VistaPreviaInforme(FabricaPaginas fabrica, const QString& titulo, Acciones acciones,
                                       Dialogos& dialogos, QWidget* padre)
    : QDialog(padre), fabrica_(std::move(fabrica)), acciones_(std::move(acciones)), dialogos_(dialogos),
      area_(areaEnUnidades(paginaInforme())) {
  setObjectName(QStringLiteral("VistaInforme"));
  setWindowTitle(titulo);
  auto* capa = new QVBoxLayout(this);

  auto* navegacion = new QHBoxLayout;
  primera_ = new QPushButton(QStringLiteral("Primera"), this);
  anterior_ = new QPushButton(QStringLiteral("Anterior"), this);
  siguiente_ = new QPushButton(QStringLiteral("Siguiente"), this);
  ultima_ = new QPushButton(QStringLiteral("Última"), this);
  primera_->setObjectName(QStringLiteral("BtnPrimera"));
  anterior_->setObjectName(QStringLiteral("BtnAnterior"));
  siguiente_->setObjectName(QStringLiteral("BtnSiguiente"));
  ultima_->setObjectName(QStringLiteral("BtnUltima"));
  primera_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Home));
  anterior_->setShortcut(QKeySequence(Qt::Key_PageUp));
  siguiente_->setShortcut(QKeySequence(Qt::Key_PageDown));
  ultima_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_End));
  etiqueta_ = new QLabel(this);
  etiqueta_->setObjectName(QStringLiteral("LblPagina"));
  etiqueta_->setMinimumWidth(etiqueta_->fontMetrics().horizontalAdvance(QStringLiteral("Página 00.000 de 00.000")));
  etiqueta_->setAlignment(Qt::AlignCenter);
  zoom_ = new QComboBox(this);
  zoom_->setObjectName(QStringLiteral("CboZoom"));
  for (const auto& [texto, valor] : kZooms) zoom_->addItem(QString::fromUtf8(texto), valor);
  for (QWidget* w : std::initializer_list<QWidget*>{primera_, anterior_, etiqueta_, siguiente_, ultima_})
    navegacion->addWidget(w);
  navegacion->addStretch();
  auto* rotuloZoom = new QLabel(QStringLiteral("Zoom:"), this);
  rotuloZoom->setBuddy(zoom_);
  // Named by its label, as NombrarCajas names the forms' boxes (this window is not a form).
  zoom_->setAccessibleName(TextoEtiqueta(rotuloZoom));
  InstalarListasAccesibles();
  navegacion->addWidget(rotuloZoom);
  navegacion->addWidget(zoom_);
  capa->addLayout(navegacion);

  desplazamiento_ = new QScrollArea(this);
  desplazamiento_->setAlignment(Qt::AlignHCenter);
  desplazamiento_->setBackgroundRole(QPalette::Dark);
  // A Tab stop (the arrows scroll the page): a screen reader says what it is.
  desplazamiento_->setAccessibleName(QStringLiteral("Página del informe"));
  hoja_ = new HojaVistaPrevia(*this, desplazamiento_);
  desplazamiento_->setWidget(hoja_);
  capa->addWidget(desplazamiento_, 1);

  auto* botones = new QHBoxLayout;
  auto* imprimir = new QPushButton(QStringLiteral("Imprimir"), this);
  auto* pdf = new QPushButton(QStringLiteral("Guardar PDF"), this);
  auto* odt = new QPushButton(QStringLiteral("Guardar ODT"), this);
  auto* cerrar = new QPushButton(QStringLiteral("Cerrar"), this);
  imprimir->setObjectName(QStringLiteral("BtnImprimir"));
  pdf->setObjectName(QStringLiteral("BtnPdf"));
  odt->setObjectName(QStringLiteral("BtnOdt"));
  cerrar->setObjectName(QStringLiteral("BtnCerrar"));
  for (QPushButton* b : {imprimir, pdf, odt}) botones->addWidget(b);
  botones->addStretch();
  botones->addWidget(cerrar);
  capa->addLayout(botones);

  connect(primera_, &QPushButton::clicked, this, [this] { irA(1); });
  connect(anterior_, &QPushButton::clicked, this, [this] { irA(std::max(1, pagina_ - 1)); });
  connect(siguiente_, &QPushButton::clicked, this, [this] { irA(pagina_ + 1); });
  connect(ultima_, &QPushButton::clicked, this, [this] { ultima(); });
  connect(zoom_, &QComboBox::currentIndexChanged, this, [this] { actualizar(); });
  connect(imprimir, &QPushButton::clicked, this, [this] {
    if (acciones_.imprimir) accion([this] { acciones_.imprimir(this); });
  });
  connect(pdf, &QPushButton::clicked, this, [this] {
    const std::optional<QString> f = ficheroParaGuardar(dialogos_, QStringLiteral("Guardar PDF"), QStringLiteral("pdf"));
    if (f && acciones_.pdf) accion([&] { acciones_.pdf(*f); });
  });
  connect(odt, &QPushButton::clicked, this, [this] {
    const std::optional<QString> f = ficheroParaGuardar(dialogos_, QStringLiteral("Guardar ODT"), QStringLiteral("odt"));
    if (f && acciones_.odt) accion([&] { acciones_.odt(*f); });
  });
  connect(cerrar, &QPushButton::clicked, this, &QDialog::accept);
  MarcarCierre(cerrar);  // refused during long work, it is told as a close

  // As large as a page's width allows on the screen.
  QSize tamano(1120, 820);
  if (const QScreen* s = padre ? padre->screen() : QGuiApplication::primaryScreen())
    tamano = tamano.boundedTo(s->availableSize() * 0.9);
  resize(tamano);

  avanzarHasta(1);
  actualizar();
}

VistaPreviaInforme::~VistaPreviaInforme() = default;

void VistaPreviaInforme::pintarPagina(QPainter& pintor) const {
  if (lector_ && leidas_ > 0) lector_->pintar(pintor);
}

void VistaPreviaInforme::avanzarHasta(int n) {
  if (!lector_ || n < leidas_) {
    soltar();
    lector_ = fabrica_(area_);
  }
  while (leidas_ < n) {
    if (leidas_ > 0 && !lector_->quedan()) break;
    lector_->siguiente(++leidas_);
    if (leidas_ % 25 == 0) DejarPintar();
  }
  if (!lector_->quedan()) total_ = leidas_;
  pagina_ = leidas_;
}

void VistaPreviaInforme::soltar() {
  lector_.reset();
  leidas_ = 0;
}

void VistaPreviaInforme::irA(int n) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  ControlErrores ce(dialogos_);
  if (!ce.paso([&] { avanzarHasta(std::max(1, total_ > 0 ? std::min(n, total_) : n)); })) soltar();
  QApplication::restoreOverrideCursor();
  actualizar();
  desplazamiento_->verticalScrollBar()->setValue(0);
}

void VistaPreviaInforme::ultima() { irA(std::numeric_limits<int>::max()); }

void VistaPreviaInforme::accion(const std::function<void()>& hacer) {
  // The rows are read again for the whole report: this window's reading lets go of them meanwhile.
  const int volver = pagina_;
  soltar();
  ControlErrores(dialogos_).paso(hacer);
  irA(volver);
}

void VistaPreviaInforme::actualizar() {
  etiqueta_->setText(total_ > 0 ? QStringLiteral("Página %1 de %2").arg(pagina_).arg(total_)
                                : QStringLiteral("Página %1").arg(pagina_));
  primera_->setEnabled(pagina_ > 1);
  anterior_->setEnabled(pagina_ > 1);
  siguiente_->setEnabled(total_ == 0 || pagina_ < total_);
  ultima_->setEnabled(total_ == 0 || pagina_ < total_);
  const qreal z = zoom_->currentData().toReal();
  const QSizeF hoja = hojaEnUnidades();
  // Room for the sheet with both scroll bars showing, so fitting never makes them come and go.
  const int barra = desplazamiento_->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  const QSize visible = desplazamiento_->contentsRect().size() - QSize(2 * kBorde + barra, 2 * kBorde + barra);
  qreal escala;
  if (z == -1) escala = visible.width() / hoja.width();
  else if (z == -2) escala = std::min(visible.width() / hoja.width(), visible.height() / hoja.height());
  else escala = z * logicalDpiX() / kUnidadesPulgada;
  hoja_->escalar(std::max(0.05, escala));
}

void VistaPreviaInforme::resizeEvent(QResizeEvent* e) {
  QDialog::resizeEvent(e);
  actualizar();
}

}  // namespace informes
