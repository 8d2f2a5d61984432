/*
 * Builds a demo's databases on a MariaDB server the test owns and runs the main window over them,
 * so a test can stop the server under a click. Startup goes in dependency order (server, context,
 * data, fresh connections, window) and stops at the first failure, returned as text. The data is
 * loaded before the connections get the test's answer time, so that limit does not govern the
 * load.
 */
#include "demo_servidor_propio.h"

#include "bd_prueba.h"
#include "common/contexto.h"
#include "demo/bases_demo.h"
#include "demo/tablas.h"
#include "schema/ejecutor_esquema.h"
#include "servidor_propio.h"

#include "app/frm_main.h"
#include "app/ventanas.h"
#include "common/ui/abridor_ventanas.h"
#include "common/ui/aplicacion.h"

#include <QAbstractButton>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

QString DemoEnServidorPropio(prueba::ServidorPropio& servidor, Contexto& ctx, const QTemporaryDir& dir,
                             const QString& prefijo, QDate hoy) {
  const ParametrosConexion p = servidor.porSocket(QString());
  // The suffixes keep the two databases apart on one server: prefix "acciones" gives "acciones_e"
  // and "acciones_w".
  ctx.ConexionEmpresa = std::make_unique<Conexion>(prueba::mariadbNueva(prefijo + QStringLiteral("_e"), p));
  ctx.ConexionWeb = std::make_unique<Conexion>(prueba::mariadbNueva(prefijo + QStringLiteral("_w"), p));
  ctx.ConexionTM = prueba::sqlite(dir, QStringLiteral("curvasTM.sqlite"));
  ctx.empresa().abrir();
  ctx.web().abrir();
  esquema::prepararSesion(ctx.empresa());
  demo::OpcionesGenerador o;
  o.clientes = 40;
  o.dia = hoy;
  o.ahora = QDateTime(hoy, QTime(8, 30));
  const QStringList avisos = demo::crearBasesDemo(ctx.empresa(), true, ctx.web(), true, o, dir.filePath(QStringLiteral("CartasWeb")));
  // Any notice from the generator counts as failure, leaving the curve tables and session values
  // unset.
  if (!avisos.isEmpty()) return avisos.join(QLatin1Char('\n'));
  demo::crearTablas(*ctx.ConexionTM, demo::tablasTM());
  ctx.CodigoEmpresaActual = QStringLiteral("1");
  ctx.NombreEmpresaActual = QStringLiteral("Demo");
  ctx.CodigoUsuarioActual = 1;
  return {};
}

void ConectarConRespuesta(Contexto& ctx, int segundos) {
  for (std::unique_ptr<Conexion>* c : {&ctx.ConexionEmpresa, &ctx.ConexionWeb}) {
    // A copy, because the assignment below destroys the old connection. References to that
    // connection then dangle, so call this before any window exists.
    ParametrosConexion p = (*c)->parametros();
    p.segundosRespuesta = segundos;
    p.segundosEspera = segundos;
    *c = std::make_unique<Conexion>(p);
    (*c)->abrir();
  }
}

ProgramaEnServidorPropio::ProgramaEnServidorPropio() = default;

ProgramaEnServidorPropio::~ProgramaEnServidorPropio() {
  // A stopped server is resumed first, so that closing windows and connections cannot wait on it.
  // Each object then goes before what it uses: the window before the context, the connections
  // before their server.
  if (servidor_) servidor_->reanudar();
  avisos_.reset();
  principal_.reset();
  ctx_.reset();
  servidor_.reset();
}

QString ProgramaEnServidorPropio::arrancar(Dialogos& dialogos, const QString& prefijo, QDate hoy, int segundos) {
  servidor_ = std::make_unique<prueba::ServidorPropio>();
  if (!servidor_->error().isEmpty()) return servidor_->error();
  if (!servidor_->arrancar(0)) return servidor_->error();
  ctx_ = std::make_unique<Contexto>(dialogos);
  if (const QString fallo = DemoEnServidorPropio(*servidor_, *ctx_, dir_, prefijo, hoy); !fallo.isEmpty()) return fallo;
  // The windows' connections, new, answering within `segundos`.
  ConectarConRespuesta(*ctx_, segundos);
  registrarTodasLasVentanas(registro_);
  principal_ = std::make_unique<FrmMain>(*ctx_, registro_);
  principal_->resize(1280, 900);
  principal_->show();
  principal_->activateWindow();
  if (!QTest::qWaitForWindowActive(principal_.get(), 10000)) return QStringLiteral("la ventana principal no llega a ser la activa");
  avisos_ = std::make_unique<AvisosDeAplicacion>(dialogos);
  return {};
}

// Needs a successful arrancar, since principal_ is not checked. Null means the window was refused
// or is not open after pending events ran.
QWidget* ProgramaEnServidorPropio::abrir(const QString& nombre) {
  if (!principal_->AbrirFormulario(nombre)) return nullptr;
  QCoreApplication::processEvents();
  return principal_->ventanaAbierta(nombre);
}

QWidget* ProgramaEnServidorPropio::abrirFicha(const QString& selector, const QString& opcion, const QString& ventana) {
  QWidget* s = abrir(selector);
  auto* o = s ? s->findChild<QRadioButton*>(opcion) : nullptr;
  auto* ok = s ? s->findChild<QAbstractButton*>(QStringLiteral("CmdOk")) : nullptr;
  // A missing chooser, option or button gives null without clicking.
  if (!o || !ok) return nullptr;
  o->setChecked(true);
  QTest::mouseClick(ok, Qt::LeftButton);
  QCoreApplication::processEvents();
  return principal_->ventanaAbierta(ventana);
}

void ProgramaEnServidorPropio::cerrarVentanas() {
  if (servidor_) servidor_->reanudar();
  if (principal_)
    for (QMdiSubWindow* w : principal_->area()->subWindowList()) CerrarFormulario(w->widget());
  // Lets events queued by the closing, deferred deletions included, run before the next case opens
  // windows.
  QTest::qWait(50);
}
