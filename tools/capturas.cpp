// consolaweb-capturas: renders every registered window over the demo databases, offscreen, into
// PNG files (one per window and mode), so the look can be judged without clicking through the program.
#include "app/ventanas.h"
#include "common/contexto.h"
#include "common/dialogos.h"
#include "common/informes/informe.h"
#include "common/ui/fichas/ventana_ficha.h"
#include "common/ui/registro_ventanas.h"
#include "common/varios.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <cstdio>

namespace {
// Nobody at the keyboard: messages go to the error output, questions are answered No.
class DialogosCaptura : public Dialogos {
 public:
  void mensaje(const QString& texto, const QString& titulo, Icono) override {
    std::fprintf(stderr, "  mensaje: %s %s\n", qPrintable(titulo), qPrintable(texto));
  }
  bool preguntaSiNo(const QString& texto, const QString&, Icono) override {
    std::fprintf(stderr, "  pregunta: %s -> No\n", qPrintable(texto));
    return false;
  }
  std::optional<QString> entrada(const QString&, const QString&, const QString&) override { return std::nullopt; }
};

std::unique_ptr<Conexion> abrir(const QString& ruta) {
  ParametrosConexion p;
  p.motor = Motor::SQLite;
  p.baseDatos = ruta;
  auto c = std::make_unique<Conexion>(p);
  c->abrir();
  return c;
}

void guardar(QWidget* w, const QDir& salida, const QString& nombre) {
  QCoreApplication::processEvents();
  const QString fichero = salida.filePath(nombre + QStringLiteral(".png"));
  if (!w->grab().save(fichero)) std::fprintf(stderr, "No se puede escribir %s\n", qPrintable(fichero));
  else std::printf("%s\n", qPrintable(fichero));
}
}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 3) {
    std::fprintf(stderr, "Uso: consolaweb-capturas CARPETA_DEMO CARPETA_SALIDA\n");
    return 2;
  }
  const QDir datos(QString::fromLocal8Bit(argv[1]));
  QDir salida(QString::fromLocal8Bit(argv[2]));
  QDir().mkpath(salida.path());
  DialogosCaptura dialogos;
  Contexto ctx(dialogos);
  ctx.ConexionEmpresa = abrir(datos.filePath(QStringLiteral("empresa.sqlite")));
  ctx.ConexionWeb = abrir(datos.filePath(QStringLiteral("web.sqlite")));
  ctx.ConexionTM = abrir(datos.filePath(QStringLiteral("curvasTM.sqlite")));
  ctx.ConexionDistribuidora = abrir(datos.filePath(QStringLiteral("distribuidora.sqlite")));
  ctx.CodigoEmpresaActual = FormatearCodigoEmpresa(1);
  ctx.NombreEmpresaActual = ctx.empresa().valor(QStringLiteral("SELECT nombreempresa FROM Empresa WHERE CODIGOEmpresa = 1")).toString();
  ctx.CodigoUsuarioActual = 1;
  informes::forzarDestino(informes::Destino::Pdf, salida.path());

  RegistroVentanas registro;
  registrarTodasLasVentanas(registro);
  for (const QString& nombre : registro.nombres()) {
    std::fprintf(stderr, "%s\n", qPrintable(nombre));
    QWidget* w = nullptr;
    try {
      w = registro.crear(nombre, ctx);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "  no se puede construir: %s\n", e.what());
      continue;
    }
    if (!w) continue;
    // At least the record windows' design size (11880 x 8595 twips); a larger form keeps its own.
    w->resize(w->size().expandedTo(QSize(792, 573)));
    w->show();
    guardar(w, salida, nombre);
    if (auto* f = qobject_cast<VentanaFicha*>(w); f && !f->declaracion().soloLectura) {
      f->Altas();
      guardar(w, salida, nombre + QStringLiteral("-alta"));
      f->Cancelar();
      f->Ultimo();
      f->Editar();
      guardar(w, salida, nombre + QStringLiteral("-edicion"));
      f->Cancelar();
    }
    delete w;
  }
  return 0;
}
