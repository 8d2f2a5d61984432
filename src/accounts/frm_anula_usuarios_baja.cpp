#include "accounts/frm_anula_usuarios_baja.h"

#include "accounts/usuarios_baja.h"
#include "common/contexto.h"
#include "common/control_errores.h"
#include "common/db/conexion.h"
#include "common/dialogos.h"
#include "common/informes/informe.h"
#include "common/ui/caja_fecha.h"
#include "common/ui/ventana_tarea.h"
#include "ui_frm_anula_usuarios_baja.h"

#include <QStyle>
#include <QCalendarWidget>
#include <QHeaderView>
#include <QApplication>
#include <QKeyEvent>
#include <QSqlQueryModel>
#include <QTimer>

namespace {
QString u(const char* s) { return QString::fromUtf8(s); }
}  // namespace

FrmAnulaUsuariosBaja::FrmAnulaUsuariosBaja(Contexto& ctx, QWidget* padre)
    : QWidget(padre), ctx_(ctx), ui_(std::make_unique<Ui::FrmAnulaUsuariosBaja>()), modelo_(new QSqlQueryModel(this)) {
  ui_->setupUi(this);
  PrepararVentanaTarea(this, {u("cmdSalir")});
  ui_->CmdGrabar->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
  ui_->cmdImprimir->setIcon(style()->standardIcon(QStyle::SP_FileIcon));
  tabla_ = NombreTablaUsuario(u("TmpAnulaUsuariosBaja"), ctx_);
  AplicarCajasFecha(this, ctx_.dialogos(), {{u("TxtFecha"), u("DTPicker1"), CajaFecha::Intro::Comprobar, {}, false}});
  ui_->TdbgridDatos->setModel(modelo_);
  // Another window of the program taking the activation (a box) is no leave of the box, though the
  // line edit says its edit finished as it loses the focus to it: the list's own error box would
  // build the list again.
  connect(ui_->TxtFecha, &QLineEdit::editingFinished, this, [this] {
    if (QWidget* activa = QApplication::activeWindow(); activa && activa != window()) return;
    salirFecha();
  });
  // A date written into the box from outside it (the picker, by mouse or keyboard) is taken as a
  // leave once the picker has closed; what the person types waits for Enter or the leave.
  connect(ui_->TxtFecha, &QLineEdit::textChanged, this, [this] {
    if (!ui_->TxtFecha->hasFocus()) QTimer::singleShot(0, this, &FrmAnulaUsuariosBaja::salirFecha);
  });
  // Seen before the date box's own filter: Enter checks the date and builds its list.
  ui_->TxtFecha->installEventFilter(this);
  for (QRadioButton* o : {ui_->OptCliente, ui_->OptContrasena, ui_->OptDireccion})
    connect(o, &QRadioButton::clicked, this, &FrmAnulaUsuariosBaja::OrdenarUsuariosBaja);
  connect(ui_->CmdGrabar, &QToolButton::clicked, this, &FrmAnulaUsuariosBaja::Grabar);
  connect(ui_->cmdImprimir, &QToolButton::clicked, this, &FrmAnulaUsuariosBaja::Imprimir);
}

FrmAnulaUsuariosBaja::~FrmAnulaUsuariosBaja() {
  // QWidget's destructor closes the window and the date box would leave on a half-destroyed window.
  ui_->TxtFecha->disconnect(this);
  soltarLista();
  if (construida_) BorrarTablaUsuario(ctx_, tabla_);
}

void FrmAnulaUsuariosBaja::soltarLista() { modelo_->setQuery(QSqlQuery()); }

bool FrmAnulaUsuariosBaja::eventFilter(QObject* o, QEvent* e) {
  if (o == ui_->TxtFecha && e->type() == QEvent::KeyPress) {
    const int k = static_cast<QKeyEvent*>(e)->key();
    if (k == Qt::Key_Return || k == Qt::Key_Enter) {
      if (ComprobarCajaFecha(this, u("TxtFecha"))) salirFecha();
      return true;
    }
  }
  return QWidget::eventFilter(o, e);
}

bool FrmAnulaUsuariosBaja::listaDeLaFecha() const {
  return fecha_.isValid() && LeerFecha(ui_->TxtFecha->text()) == fecha_;
}

void FrmAnulaUsuariosBaja::salirFecha() {
  const QString texto = ui_->TxtFecha->text().trimmed();
  if (texto.isEmpty()) return;
  const QDate f = LeerFecha(texto);
  if (!f.isValid() || f == fecha_) return;  // the box's own check has spoken
  ui_->TxtFecha->setText(TextoFecha(f));
  fecha_ = f;
  CargarUsuariosBaja();
}

QString FrmAnulaUsuariosBaja::orden() const {
  if (ui_->OptCliente->isChecked()) return u("Codigo");
  if (ui_->OptContrasena->isChecked()) return u("Password");
  return u("Poblacion,Direccion");
}

void FrmAnulaUsuariosBaja::CargarUsuariosBaja() {
  soltarLista();
  construida_ = true;
  try {
    ConstruirUsuariosBaja(ctx_, tabla_, fecha_);
  } catch (const std::exception& e) {
    // Nothing half-built is shown; the date may be left again to retry.
    fecha_ = {};
    ControlErrores(ctx_.dialogos()).informar(e);
    return;
  }
  OrdenarUsuariosBaja();
}

void FrmAnulaUsuariosBaja::OrdenarUsuariosBaja() {
  if (!fecha_.isValid()) return;
  Conexion& c = ctx_.empresa();
  QStringList campos;
  for (const QString& o : orden().split(QLatin1Char(','))) campos << c.citar(o);
  ControlErrores ce(ctx_.dialogos());
  ce.paso([&] {
    QSqlQuery q(c.bd());
    if (!q.exec(u("SELECT Codigo, Nombre, Direccion, Poblacion, Usuario, Password FROM %1 ORDER BY %2")
                    .arg(c.citar(tabla_), campos.join(QLatin1Char(',')))))
      c.lanzar(q, q.lastQuery());
    modelo_->setQuery(std::move(q));
    while (modelo_->canFetchMore()) modelo_->fetchMore();
    const char* titulos[] = {"Código", "Nombre", "Dirección", "Población", "Usuario", "Contraseña"};
    for (int i = 0; i < 6; ++i) modelo_->setHeaderData(i, Qt::Horizontal, u(titulos[i]));
  });
}

void FrmAnulaUsuariosBaja::Grabar() {
  Dialogos& d = ctx_.dialogos();
  const QModelIndexList filas = ui_->TdbgridDatos->selectionModel()->selectedRows(0);
  if (modelo_->rowCount() == 0 || filas.isEmpty()) {
    d.mensaje(u("No ha seleccionado ningún Registro"));
    return;
  }
  if (!listaDeLaFecha()) {
    // A date typed and not yet taken (the button takes no focus): its list is built and the
    // selection made on the other one is gone.
    const QDate enCaja = LeerFecha(ui_->TxtFecha->text());
    if (enCaja.isValid()) salirFecha();
    d.mensaje(enCaja.isValid() ? u("La lista se ha vuelto a cargar para la fecha %1. Seleccione de nuevo los clientes.")
                                     .arg(TextoFecha(enCaja))
                               : u("La lista no es la de la fecha indicada en «Desde Fecha Baja». Escriba una fecha y pulse Intro."));
    return;
  }
  if (!d.preguntaDestructiva(
          u("Se procede a dar de baja a toda la información \r\nExistente en la Página Web de los Clientes \r\nSeleccionados "),
          {}, Dialogos::Icono::Ninguno, Dialogos::Botones::AceptarCancelar))
    return;
  QList<qint64> codigos;
  for (const QModelIndex& i : filas) codigos << modelo_->data(i).toLongLong();
  std::sort(codigos.begin(), codigos.end());
  const ResultadoAnulacion r = AnularUsuariosBaja(ctx_, codigos, fecha_);
  if (!r.tablasFaltan.isEmpty())
    d.mensaje(u("No existen en la web las tablas: %1. Se han omitido.").arg(r.tablasFaltan.join(u(", "))));
  if (!r.conservados.isEmpty()) {
    QStringList c;
    for (qint64 x : r.conservados) c << QString::number(x);
    d.mensaje(u("Estos clientes ya no están de baja desde esa fecha y conservan sus datos en la web: %1").arg(c.join(u(", "))));
  }
  if (!r.completo) {
    d.mensaje(u("No se ha borrado ningún dato de la web: %1").arg(r.error));
    return;
  }
  d.mensaje(u("Proceso terminado"));
}

void FrmAnulaUsuariosBaja::Imprimir() {
  if (modelo_->rowCount() == 0) return;
  Conexion& c = ctx_.empresa();
  informes::PeticionInforme p;
  p.informe = u("UsuariosBaja");
  p.vista = u("TmpUsuariosBaja");
  ControlErrores ce(ctx_.dialogos());
  ce.paso([&] { p.seleccion = u("SELECT * FROM ") + c.citar(tabla_); });
  p.formulas.insert(u("NombreEmpresa"), ctx_.NombreEmpresaActual);
  p.formulas.insert(u("Titulo"), u("Relación de Usuarios que han causado Baja desde ") + ui_->TxtFecha->text());
  p.orden = orden().split(QLatin1Char(','));
  ce.paso([&] { informes::imprimir(ctx_, p, this); });
}
