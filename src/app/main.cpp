// ConsolaWeb: start-up. Logo, configuration and connections, then the login window.
#include "app/cargar_configuracion.h"
#include "app/frm_inicio.h"
#include "app/frm_main.h"
#include "app/frm_splash.h"
#include "app/ventanas.h"
#include "common/cartas/documentos.h"
#include "common/contexto.h"
#include "common/ui/aplicacion.h"
#include "common/ui/dialogos_qt.h"
#include "common/ui/accesible/foco_accesible.h"
#include "common/ui/idioma.h"
#include "common/ui/accesible/interfaz_accesible.h"
#include "common/ui/registro_ventanas.h"
#include "common/ui/teclado_comun.h"
#include "common/zona_horaria.h"

#include <QFileInfo>

int main(int argc, char** argv) {
  fijarZonaHoraria();
  Aplicacion app(argc, argv);
  InstalarEspanol(app);
  cartas::prepararCarpetaDocumentos();
  InstalarTecladoComun();
  InstalarFocoAccesible();
  InstalarInterfacesAccesibles();
  // No application display name: the window system would append it to every caption.
  DialogosQt dialogos;
  Contexto ctx(dialogos);
  // What a window's action does not catch is told, and the program goes on.
  AvisosDeAplicacion avisos(dialogos);

  EntornoArranque entorno;
  entorno.carpetaPrograma = QCoreApplication::applicationDirPath();
  entorno.nombreEjecutable = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();

  {
    frmInicio inicio;
    inicio.mostrarPintado();
    CargarConfiguracion(ctx, entorno);
    inicio.close();
  }
  MostrarAvisosArranque(ctx);

  RegistroVentanas registro;
  registrarTodasLasVentanas(registro);
  FrmMain principal(ctx, registro);
  dialogos.setPadre(&principal);
  auto* splash = new frmSplash(ctx, principal);
  splash->setAttribute(Qt::WA_DeleteOnClose);
  splash->showMaximized();
  return app.exec();
}
