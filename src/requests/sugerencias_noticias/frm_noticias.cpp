#include "requests/sugerencias_noticias/frm_noticias.h"

#include "common/contexto.h"
#include "common/control_errores.h"
#include "common/db/conexion.h"
#include "common/ui/filtro_teclas.h"
#include "common/ui/lista_busqueda.h"
#include "common/ui/tecla_si_no.h"
#include "common/ui/guarda_salida.h"
#include "requests/sugerencias_noticias/fichas_noticias.h"
#include "ui_frm_wi_noticias.h"

#include <QFocusEvent>
#include <QTableView>

namespace {
constexpr int px(int twips) { return twips / 15; }
// The list stands 2160 twips from the top and 1200 plus ten twips per button from the left.
QPoint lugarLista(int indice) { return {px(1200) + indice, px(2160)}; }
}  // namespace

FrmNoticias::FrmNoticias(Contexto& ctx, bool web, QWidget* padre)
    : VentanaFicha(ctx, web ? declaracionNoticiasWeb() : declaracionNoticias(), padre), web_(web),
      ui_(std::make_unique<Ui::FormularioNoticias>()) {
  ui_->setupUi(this);
  setObjectName(d_.ventana);
  setWindowTitle(d_.titulo);
  ui_->lblTitulo->setText(d_.titulo);
  if (web) {
    // The viewer has no edit commands at all; the help buttons are never shown.
    for (QAbstractButton* b : {ui_->cmdAltas, ui_->cmdEditar, ui_->cmdBorrar, ui_->CmdGrabar, ui_->cmdCancelar_0, ui_->cmdImprimir})
      delete b;
    ui_->cmdAyudaGeneral->setVisible(false);
    ui_->cmdAyudaCampos->setVisible(false);
  }
  lista_ = new ListaBusqueda(ui_->TdbgridBuscar, ctx.dialogos());
  connect(lista_, &ListaBusqueda::elegido, this, [this](const QString&, const QVariant& codigo, const QVariant& titular) {
    ControlErrores ce(ctx_.dialogos());
    ce.paso([&] { ui_->TxtCodNoticia->setText(codigo.isNull() ? QString() : codigo.toString()); });
    ce.paso([&] { ui_->TxtNomNoticia->setText(titular.isNull() ? QString() : titular.toString()); });
    ce.paso([&] { SaltarACodigo(); });
  });
  connect(ui_->CmdBuscar_0, &QAbstractButton::clicked, this, [this] { Buscar(0); });
  connect(ui_->CmdBuscar_1, &QAbstractButton::clicked, this, [this] { Buscar(1); });
  connect(ui_->CmdBuscar_2, &QAbstractButton::clicked, this, [this] { Buscar(2); });
  for (auto* b : {ui_->CmdBuscar_0, ui_->CmdBuscar_1, ui_->CmdBuscar_2})
    b->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
  ui_->TxtCodNoticia->installEventFilter(this);
  ReglaTeclaSiNo regla;
  regla.destinoIntro = QStringLiteral("TxtObs");
  regla.letras = {LetraFiltro{QLatin1Char('N'), QLatin1Char('N'), 0}, LetraFiltro{QLatin1Char('S'), QLatin1Char('S'), 1}};
  TeclaSiNo(ui_->ComboMostrar, regla);
  preparar();
  // Never locked: a code typed in browse mode jumps, a headline is the search text.
  ui_->TxtCodNoticia->setReadOnly(false);
  ui_->TxtNomNoticia->setReadOnly(false);
}

FrmNoticias::~FrmNoticias() = default;

void FrmNoticias::alMostrar(const FilaFicha& fila) {
  if (web_) {
    // The web table has no show flag: read as Null, "NO".
    ui_->ComboMostrar->setCurrentIndex(0);
    return;
  }
  const QVariant enlace = fila.valor(QStringLiteral("Enlace"));
  ui_->TxtEnlace->setText(enlace.isNull() ? QString() : noticias::EnlaceMostrado(enlace.toString()));
  const QVariant p = fila.valor(QStringLiteral("Publicada"));
  const int i = p.isNull() ? 0 : p.toInt();
  ui_->ComboMostrar->setCurrentIndex(i == 1 ? 1 : 0);
}

void FrmNoticias::alLimpiar() { ui_->ComboMostrar->setCurrentIndex(enAlta() ? 1 : -1); }

void FrmNoticias::alCambiarModo(bool edicion) {
  lista_->ocultar();
  // The search list belongs to browse mode.
  for (auto* b : {ui_->CmdBuscar_0, ui_->CmdBuscar_1, ui_->CmdBuscar_2}) b->setEnabled(!edicion);
  if (!edicion) return;
  ControlErrores ce(ctx_.dialogos());
  if (enAlta()) {
    // The next code of the company: the highest plus one.
    ce.paso([&] {
      Conexion& c = controlador_->conexion();
      const QVariant maximo = c.valor(QStringLiteral("SELECT MAX(id) FROM %1 WHERE Empresa = ?").arg(c.citar(d_.tabla)),
                                      {ctx_.codigoEmpresa()});
      ui_->TxtCodNoticia->setText(QString::number(maximo.isNull() ? 1 : maximo.toLongLong() + 1));
      ui_->TxtCodNoticia->selectAll();
    });
  } else {
    // Edit starts from the stored row: text typed to search never becomes the headline.
    ce.paso([&] { MostrarRegistro(); });
  }
}

void FrmNoticias::valoresGrabar(QVariantMap& v) {
  const QString enlace = noticias::EnlaceGuardado(ui_->TxtEnlace->text());
  v.insert(QStringLiteral("Enlace"), enlace.isEmpty() ? QVariant() : QVariant(enlace));
  v.insert(QStringLiteral("Publicada"), std::max(0, ui_->ComboMostrar->currentIndex()));
}

bool FrmNoticias::eventFilter(QObject* o, QEvent* ev) {
  if (o == ui_->TxtCodNoticia && ev->type() == QEvent::FocusOut) {
    if (SalidaDeCaja(ev) && !enEdicion()) SaltarACodigo();
  }
  return VentanaFicha::eventFilter(o, ev);
}

QVariant FrmNoticias::codigoActual() {
  const FilaFicha fila = controlador_->actual();
  return fila.valor(QStringLiteral("id"));
}

void FrmNoticias::SaltarACodigo() {
  if (controlador_->cuenta() == 0) return;
  ControlErrores ce(ctx_.dialogos());
  ce.paso([&] {
    const QVariant actual = codigoActual();
    bool ok = false;
    const qlonglong codigo = ui_->TxtCodNoticia->text().trimmed().toLongLong(&ok);
    if (ok && !actual.isNull() && codigo == actual.toLongLong()) return;  // "007" is 7
    Conexion& c = controlador_->conexion();
    QString filtro;
    QVariantList valores;
    if (!web_) {
      filtro = QStringLiteral("Empresa = ? AND ");
      valores << ctx_.codigoEmpresa();
    }
    const QString tabla = c.citar(d_.tabla);
    if (ok && c.valor(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2id = ?").arg(tabla, filtro), valores + QVariantList{codigo}).toInt() > 0) {
      // Rows stored meanwhile by others become visible; the list is in code order.
      controlador_->cargar();
      const int antes =
          c.valor(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2id < ?").arg(tabla, filtro), valores + QVariantList{codigo}).toInt();
      controlador_->irA(antes + 1);
      MostrarRegistro();
      return;
    }
    // No such news, or no number: the shown code comes back, without a message.
    ui_->TxtCodNoticia->setText(actual.isNull() ? QString() : actual.toString());
  });
}

void FrmNoticias::Buscar(int indice) {
  Conexion& c = controlador_->conexion();
  const QString titular = web_ ? QStringLiteral("titular") : QStringLiteral("Titular");
  const QString nombre = ui_->TxtNomNoticia->text().trimmed();
  QString sql = QStringLiteral("SELECT id, %1 FROM %2").arg(c.citar(titular), c.citar(d_.tabla));
  QStringList condiciones;
  QVariantList valores;
  if (!web_) {
    condiciones << QStringLiteral("Empresa = ?");
    valores << ctx_.codigoEmpresa();
  }
  if (indice > 0 && !nombre.isEmpty()) {
    // The typed text is a value: a quote is searched for as a quote.
    condiciones << c.citar(titular) + (indice == 1 ? QStringLiteral(" LIKE ?") : QStringLiteral(" >= ?"));
    valores << (indice == 1 ? QStringLiteral("%") + nombre + QStringLiteral("%") : nombre);
  }
  if (!condiciones.isEmpty()) sql += QStringLiteral(" WHERE ") + condiciones.join(QStringLiteral(" AND "));
  sql += QStringLiteral(" ORDER BY ") + (indice == 0 ? QStringLiteral("id") : c.citar(titular));
  lista_->alternar(QStringLiteral("CmdBuscar(%1)").arg(indice), lugarLista(indice), c, sql, valores);
}
