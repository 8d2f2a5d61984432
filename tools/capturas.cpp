// consolaweb-capturas: renders every registered window over the demo databases, offscreen, into
// PNG files (one per window and mode), and what each window's print button prints (a record
// window's sheet or list of its first record, another window's list) into PDF files named after the
// window and the report, so the look of windows and reports can be judged without clicking through
// the program. Each file written is listed on the standard output; a window with a print button
// that printed nothing is named on the error output.
#include "app/ventanas.h"
#include "common/contexto.h"
#include "common/dialogos.h"
#include "common/informes/informe.h"
#include "common/ui/fichas/ventana_ficha.h"
#include "common/ui/registro_ventanas.h"
#include "common/ui/teclado_comun.h"
#include "demo/bases_demo.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPixmap>
#include <QSet>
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

void guardar(QWidget* w, const QDir& salida, const QString& nombre) {
  QCoreApplication::processEvents();
  const QString fichero = salida.filePath(nombre + QStringLiteral(".png"));
  if (!w->grab().save(fichero)) std::fprintf(stderr, "No se puede escribir %s\n", qPrintable(fichero));
  else std::printf("%s\n", qPrintable(fichero));
}
// Windows whose list is built by a step before its print: the step, as a clerk takes it.
void pasoPrevio(QWidget* w, const QString& nombre) {
  if (nombre == QLatin1String("FrmCreaUsuarioPasCli")) {
    if (auto* b = w->findChild<QAbstractButton*>(QStringLiteral("CmdVisu"))) b->click();
  } else if (nombre == QLatin1String("FrmAnulaUsuariosBaja")) {
    // The users gone since a date long past.
    if (auto* fecha = w->findChild<QLineEdit*>(QStringLiteral("TxtFecha"))) {
      fecha->setText(QStringLiteral("01/01/2000"));
      emit fecha->editingFinished();
    }
  }
  QCoreApplication::processEvents();
}

QSet<QString> pdfs(const QDir& salida) {
  const QStringList l = salida.entryList({QStringLiteral("*.pdf")}, QDir::Files);
  return {l.begin(), l.end()};
}

// The window's print button, on a record window's first record or after the step that builds a
// window's list, and the button of a print panel that it opens. The report layer
// writes "<report>.pdf"; each new one is renamed "<window>-<report>.pdf". Returns how many.
int imprimir(QWidget* w, const QDir& salida, const QString& nombre) {
  const QSet<QString> antes = pdfs(salida);
  auto* boton = w->findChild<QAbstractButton*>(QStringLiteral("cmdImprimir"));
  if (!boton) boton = w->findChild<QAbstractButton*>(QStringLiteral("CmdImprimir"));
  const bool imprime = boton && boton->isEnabled();
  if (auto* f = qobject_cast<VentanaFicha*>(w)) f->Primero();
  pasoPrevio(w, nombre);
  if (imprime) {
    boton->click();
    QCoreApplication::processEvents();
    // A print panel opened by the button prints with its own.
    if (auto* panel = w->findChild<QAbstractButton*>(QStringLiteral("BtnImprimir")); panel && panel->isVisible())
      panel->click();
  }
  int escritos = 0;
  for (const QString& nuevo : pdfs(salida) - antes) {
    const QString destino = salida.filePath(nombre + QLatin1Char('-') + nuevo);
    QFile::remove(destino);
    if (QFile::rename(salida.filePath(nuevo), destino)) {
      std::printf("%s\n", qPrintable(destino));
      ++escritos;
    }
  }
  if (imprime && escritos == 0) std::fprintf(stderr, "  su botón de imprimir no ha escrito ningún PDF\n");
  return escritos;
}
}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  InstalarTecladoComun();  // the menu bar's style, as in the program
  if (argc < 3) {
    std::fprintf(stderr, "Uso: consolaweb-capturas CARPETA_DEMO CARPETA_SALIDA\n");
    return 2;
  }
  const QDir datos(QString::fromLocal8Bit(argv[1]));
  QDir salida(QString::fromLocal8Bit(argv[2]));
  QDir().mkpath(salida.path());
  DialogosCaptura dialogos;
  Contexto ctx(dialogos);
  demo::abrirSesionDemo(ctx, datos);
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
    imprimir(w, salida, nombre);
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
