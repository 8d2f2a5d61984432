// What a screen reader reads, over AT-SPI: the windows open one after another on a display and a
// D-Bus session of their own (con_atspi.sh), and an AT-SPI client in a process of its own
// (lector_atspi.py) reads them. Every control Tab reaches has a name of its own in its window. A
// list box is named by its label and its value is read without opening it: as its text, as the
// selected item of its closed list, and for an editable box as the text of its line edit, also
// when the program changed it.
#include "aplicacion_prueba.h"
#include "accounts/frm_crea_usuario_pas_cli.h"
#include "app/frm_main.h"
#include "app/frm_splash.h"
#include "common/informes/paginas_informe.h"
#include "common/informes/vista_previa.h"
#include "common/ui/caja_fecha.h"
#include "common/ui/dialogos_qt.h"
#include "common/ui/cadena_intro.h"
#include "common/ui/fichas/ventana_ficha.h"
#include "common/ui/accesible/lector_en_marcha.h"
#include "common/ui/accesible/nombres_formulario.h"
#include "common/ui/panel_progreso.h"
#include "common/ui/progreso.h"
#include "maintenance/frm_mantenimiento_web.h"
#include "ventanas_demo.h"
#include "vigia.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QApplication>
#include <QButtonGroup>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGroupBox>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QShortcut>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTextDocument>
#include <QTextEdit>
#include <QThread>
#include <QTimer>
#include <functional>
#include <optional>

namespace {
// A list box as the AT-SPI client read it.
struct ListaLeida {
  QRect sitio;
  QString nombre;
  QStringList interfaces;
  std::optional<QString> texto, linea;
  int hijos = 0;
  QStringList elegidos;
};

// A control that can take the focus, as the AT-SPI client read it.
struct ControlLeido {
  QRect sitio;
  QString rol, nombre, descripcion;
  std::optional<QString> grupo, rolGrupo;  // an option's group
  QStringList etiquetas;  // the names of what labels it
};

// A control that gained the focus, as the AT-SPI client read it, or a later change of its name.
struct FocoLeido {
  bool cambioNombre = false;  // a change of the name of the control focused before it (or its table's)
  QString id, rol, nombre, descripcion, error;
  std::optional<QString> tabla;  // a cell's table
  std::optional<QString> cabecera;  // a cell's column heading
  QString idTabla;
  bool mostrado = false;
  bool contado = false;  // its parent counts it among its children (else a reader takes it for dead)
  QRect sitio;
  QStringList ancestros;
  std::optional<QString> marco;  // the outermost frame around it, which a reader takes as its window
  bool marcoActivo = false;
};

// A text box as the AT-SPI client read it: what a reader reads of its text.
struct CajaLeida {
  QRect sitio;
  QString rol, nombre, texto, linea, error;
  int caracteres = 0, inicioTramo = 0, finTramo = 0;  // the run of attributes from its start
};

// An object with a text, asked every piece of it by the AT-SPI client (its order "preguntas").
struct TextoPreguntado {
  QRect sitio;
  QString rol, nombre;
  int preguntas = 0;     // answered
  QStringList errores;   // answers that are no piece of its text
  QString colgado;       // the question never answered, if any
};

// A change of a text, as the AT-SPI client heard it.
struct TextoOido {
  QString rol, nombre, cambio, texto;
};

// An event of the program's objects, as the AT-SPI client got it: its kind ("object:state-changed:
// focused"), and its object's role and name as they were when read.
struct SucesoOido {
  QString tipo, rol, nombre;
  int detalle = 0;  // its first detail (1 for a focus gained, 0 for one lost)
  QString id, error;  // its object's path; why it could not be asked
};

std::optional<QString> textoOpcional(const QJsonValue& v) {
  return v.isString() ? std::optional<QString>(v.toString()) : std::nullopt;
}

// The AT-SPI client: one process for the whole test, asked to read once per state of a window.
// Where the reader says a control is on the screen.
QRect sitioDe(const QJsonObject& o) {
  return QRect(o.value(QStringLiteral("x")).toInt(), o.value(QStringLiteral("y")).toInt(),
               o.value(QStringLiteral("ancho")).toInt(), o.value(QStringLiteral("alto")).toInt());
}

class Lector {
 public:
  // Empty when the client found the program in the AT-SPI registry; else why not.
  QString arrancar() {
    proceso_.start(QStringLiteral("/usr/bin/python3"),
                   {qEnvironmentVariable("CONSOLAWEB_FUENTES") + QStringLiteral("/tests/app/lector_atspi.py"),
                    QString::number(QCoreApplication::applicationPid())});
    const std::optional<QByteArray> l = linea(60000);
    return l == "listo" ? QString() : fallo();
  }
  ~Lector() {
    proceso_.closeWriteChannel();
    if (!proceso_.waitForFinished(5000)) proceso_.kill();
  }

  // Every list box shown, as the client reads it; `error` says why there is nothing.
  QList<ListaLeida> leer(QString& error) {
    QList<ListaLeida> r;
    for (const QJsonValue v : pedir("leer", error, "listas")) {
      const QJsonObject o = v.toObject();
      ListaLeida x;
      x.sitio = sitioDe(o);
      x.nombre = o.value(QStringLiteral("nombre")).toString();
      for (const QJsonValue i : o.value(QStringLiteral("interfaces")).toArray()) x.interfaces << i.toString();
      x.texto = textoOpcional(o.value(QStringLiteral("texto")));
      x.linea = textoOpcional(o.value(QStringLiteral("linea")));
      x.hijos = o.value(QStringLiteral("hijos")).toInt();
      for (const QJsonValue e : o.value(QStringLiteral("elegidos")).toArray()) x.elegidos << e.toString();
      r << x;
    }
    return r;
  }

  // From now on the client notes every focus event and name change.
  QString escuchar() {
    proceso_.write("escuchar\n");
    return linea(60000) ? QString() : fallo();
  }

  // What the client noted since it was last asked, in the order it came; `error` says why there
  // is nothing.
  QList<FocoLeido> focos(QString& error) {
    QList<FocoLeido> r;
    for (const QJsonValue v : pedir("focos", error)) {
      const QJsonObject o = v.toObject();
      FocoLeido f;
      f.cambioNombre = o.value(QStringLiteral("tipo")).toString() == QLatin1String("nombre");
      f.id = o.value(QStringLiteral("id")).toString();
      f.rol = o.value(QStringLiteral("rol")).toString();
      f.nombre = o.value(QStringLiteral("nombre")).toString();
      f.descripcion = o.value(QStringLiteral("descripcion")).toString();
      f.error = o.value(QStringLiteral("error")).toString();
      f.tabla = textoOpcional(o.value(QStringLiteral("tabla")));
      f.cabecera = textoOpcional(o.value(QStringLiteral("cabecera")));
      f.idTabla = o.value(QStringLiteral("idTabla")).toString();
      f.mostrado = o.value(QStringLiteral("mostrado")).toBool();
      f.contado = o.value(QStringLiteral("contado")).toBool();
      f.sitio = sitioDe(o);
      for (const QJsonValue a : o.value(QStringLiteral("ancestros")).toArray())
        f.ancestros << QStringLiteral("%1 «%2»").arg(a[QStringLiteral("rol")].toString(),
                                                    a[QStringLiteral("nombre")].toString());
      if (const QJsonValue m = o.value(QStringLiteral("marco")); m.isObject()) {
        f.marco = m[QStringLiteral("nombre")].toString();
        f.marcoActivo = m[QStringLiteral("activo")].toBool();
      }
      r << f;
    }
    return r;
  }

  // The changes of texts heard since it was last asked; `error` says why there is nothing.
  QList<TextoOido> textos(QString& error) {
    QList<TextoOido> r;
    for (const QJsonValue v : pedir("textos", error)) {
      const QJsonObject o = v.toObject();
      r << TextoOido{o.value(QStringLiteral("rol")).toString(), o.value(QStringLiteral("nombre")).toString(),
                     o.value(QStringLiteral("cambio")).toString(), o.value(QStringLiteral("texto")).toString()};
    }
    return r;
  }

  // Every event of the program's objects since it was last asked, in order; the first call starts
  // listening and hears none.
  QList<SucesoOido> sucesos(QString& error) {
    QList<SucesoOido> r;
    for (const QJsonValue v : pedir("sucesos", error)) {
      const QJsonObject o = v.toObject();
      r << SucesoOido{o.value(QStringLiteral("tipo")).toString(), o.value(QStringLiteral("rol")).toString(),
                      o.value(QStringLiteral("nombre")).toString(), o.value(QStringLiteral("detalle")).toInt(), {}, {}};
    }
    return r;
  }

  // The same, each object asked as its event came, as a reader asks it (order "apertura").
  QList<SucesoOido> apertura(QString& error) {
    QList<SucesoOido> r;
    for (const QJsonValue v : pedir("apertura", error)) {
      const QJsonObject o = v.toObject();
      r << SucesoOido{o.value(QStringLiteral("tipo")).toString(), o.value(QStringLiteral("rol")).toString(),
                      o.value(QStringLiteral("nombre")).toString(), o.value(QStringLiteral("detalle")).toInt(),
                      o.value(QStringLiteral("id")).toString(), o.value(QStringLiteral("error")).toString()};
    }
    return r;
  }

  // The title of each window told activated since it was last asked.
  QStringList ventanasDichas(QString& error) {
    QStringList r;
    for (const QJsonValue v : pedir("ventanas", error)) r << v.toString();
    return r;
  }

  // How many changes of a value came since it was last asked.
  int valores(QString& error) { return pedir("valores", error).at(0).toInt(); }

  // The name of each notification shown since it was last asked.
  QStringList avisos(QString& error) {
    QStringList r;
    for (const QJsonValue v : pedir("avisos", error)) r << v.toString();
    return r;
  }

  // Every text box shown; `error` says why there is nothing.
  QList<CajaLeida> cajas(QString& error) {
    QList<CajaLeida> r;
    for (const QJsonValue v : pedir("cajas", error)) {
      const QJsonObject o = v.toObject();
      CajaLeida c;
      c.sitio = sitioDe(o);
      c.rol = o.value(QStringLiteral("rol")).toString();
      c.nombre = o.value(QStringLiteral("nombre")).toString();
      c.texto = o.value(QStringLiteral("texto")).toString();
      c.linea = o.value(QStringLiteral("linea")).toString();
      c.error = o.value(QStringLiteral("error")).toString();
      c.caracteres = o.value(QStringLiteral("caracteres")).toInt();
      const QJsonArray tramo = o.value(QStringLiteral("tramo")).toArray();
      c.inicioTramo = tramo.at(0).toInt();
      c.finTramo = tramo.at(1).toInt();
      r << c;
    }
    return r;
  }

  // Long work as a reader meets it. The keys the program handed on to a reader since the last
  // call, by their text or else their X key symbol ("pulsada x", "soltada #65505"); the first call
  // starts listening and hears none.
  QStringList teclas(QString& error) { return teclasDe(pedir("teclas", error)); }
  // The same asked while the work goes on, which answers the client only now and then: the
  // question goes, and its answer is read once it has come (nothing until then).
  void preguntarTeclas() {
    proceso_.write("teclas\n");
    proceso_.waitForBytesWritten(5000);
  }
  std::optional<QStringList> teclasLlegadas() {
    proceso_.waitForReadyRead(0);
    if (!proceso_.canReadLine()) return std::nullopt;
    return teclasDe(QJsonDocument::fromJson(proceso_.readLine()).object().value(QStringLiteral("teclas")).toArray());
  }
  static QStringList teclasDe(const QJsonArray& a) {
    QStringList r;
    for (const QJsonValue v : a) {
      const QString texto = v[QStringLiteral("tecla")].toString();
      r << v[QStringLiteral("tipo")].toString() + QLatin1Char(' ') +
               (texto.isEmpty() ? QStringLiteral("#%1").arg(v[QStringLiteral("simbolo")].toInt()) : texto);
    }
    return r;
  }
  // The notices shown and windows activated since the last call, in order ("aviso Clientes",
  // "ventana ConsolaWeb"); the first call starts listening and hears none.
  QStringList dichos(QString& error) {
    QStringList r;
    for (const QJsonValue v : pedir("dichos", error)) {
      const QJsonObject o = v.toObject();
      r << (o.contains(QStringLiteral("aviso")) ? QStringLiteral("aviso ") + o[QStringLiteral("aviso")].toString()
                                                : QStringLiteral("ventana ") + o[QStringLiteral("ventana")].toString());
    }
    return r;
  }
  // Every object shown that has a text, asked every piece of its text; `error` says why there is
  // nothing. A window's worth of questions takes a while.
  QList<TextoPreguntado> preguntas(QString& error) {
    QList<TextoPreguntado> r;
    for (const QJsonValue v : pedir("preguntas", error, nullptr, 600000)) {
      const QJsonObject o = v.toObject();
      TextoPreguntado t;
      t.sitio = sitioDe(o);
      t.rol = o.value(QStringLiteral("rol")).toString();
      t.nombre = o.value(QStringLiteral("nombre")).toString();
      t.preguntas = o.value(QStringLiteral("preguntas")).toInt();
      for (const QJsonValue e : o.value(QStringLiteral("errores")).toArray()) t.errores << e.toString();
      t.colgado = o.value(QStringLiteral("colgado")).toString();
      r << t;
    }
    return r;
  }

  // Every control shown that can take the focus; `error` says why there is nothing.
  QList<ControlLeido> controles(QString& error) {
    QList<ControlLeido> r;
    for (const QJsonValue v : pedir("controles", error)) {
      const QJsonObject o = v.toObject();
      ControlLeido c;
      c.sitio = sitioDe(o);
      c.rol = o.value(QStringLiteral("rol")).toString();
      c.nombre = o.value(QStringLiteral("nombre")).toString();
      c.descripcion = o.value(QStringLiteral("descripcion")).toString();
      if (const QJsonValue g = o.value(QStringLiteral("grupo")); g.isObject()) {
        c.grupo = g[QStringLiteral("nombre")].toString();
        c.rolGrupo = g[QStringLiteral("rol")].toString();
      }
      for (const QJsonValue e : o.value(QStringLiteral("etiquetas")).toArray()) c.etiquetas << e.toString();
      r << c;
    }
    return r;
  }

 private:
  // The client's next line. An event loop, not a polling wait, so the program answers each of the
  // client's calls at once.
  std::optional<QByteArray> linea(int ms) {
    if (!proceso_.canReadLine() && proceso_.state() != QProcess::NotRunning) {
      QEventLoop bucle;
      QTimer::singleShot(ms, &bucle, &QEventLoop::quit);
      const auto mirar = [&] {
        if (proceso_.canReadLine() || proceso_.state() == QProcess::NotRunning) bucle.quit();
      };
      QObject::connect(&proceso_, &QProcess::readyReadStandardOutput, &bucle, mirar);
      QObject::connect(&proceso_, &QProcess::finished, &bucle, mirar);
      bucle.exec();
    }
    if (!proceso_.canReadLine()) return std::nullopt;
    return proceso_.readLine().trimmed();
  }
  // The list the client answers `orden` with (named `clave`, else as the order).
  QJsonArray pedir(const char* orden, QString& error, const char* clave = nullptr, int ms = 60000) {
    proceso_.write(QByteArray(orden) + '\n');
    const std::optional<QByteArray> l = linea(ms);
    if (!l) {
      error = fallo();
      return {};
    }
    return QJsonDocument::fromJson(*l).object().value(QLatin1String(clave ? clave : orden)).toArray();
  }
  QString fallo() {
    return QStringLiteral("el lector de AT-SPI no responde (%1): %2")
        .arg(proceso_.state() == QProcess::NotRunning ? QStringLiteral("terminó") : QStringLiteral("sin respuesta"),
             QString::fromUtf8(proceso_.readAllStandardError()));
  }

  QProcess proceso_;
};

// The caption a box is named by: its own label, the one heading its row, or the title of the frame
// it stands alone in.
QString rotulo(QComboBox* c) {
  QLabel* l = EtiquetaPropia(c);
  if (!l) l = EtiquetaDeFila(c);
  if (l) return TextoEtiqueta(l);
  auto* marco = qobject_cast<QGroupBox*>(c->parentWidget());
  if (!marco) return {};
  for (QWidget* x : marco->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (x != c && x->isVisible() && (qobject_cast<QComboBox*>(x) || qobject_cast<QLineEdit*>(x))) return {};
  return marco->title();
}

QString lista(const QStringList& textos) {
  return textos.isEmpty() ? QStringLiteral("ninguno") : QStringLiteral("«%1»").arg(textos.join(QStringLiteral("», «")));
}

QString valor(QComboBox* c) { return c->isEditable() ? c->lineEdit()->text() : c->currentText(); }

// The items a box shows as chosen: its current one; in an editable box the one its text is, if any
// (the program may write another item's text, or none's).
QStringList elegidosMostrados(QComboBox* c) {
  if (!c->isEditable()) return c->currentIndex() >= 0 ? QStringList{c->itemText(c->currentIndex())} : QStringList{};
  const QString v = valor(c);
  for (int i = 0; i < c->count(); ++i)
    if (c->itemText(i) == v) return {v};
  return {};
}

// What is wrong with what the client reads of the list boxes shown in `ventana`; the boxes read go
// into `revisadas`.
QStringList revisar(Lector& lector, QWidget* ventana, const QString& estado, QSet<QComboBox*>* revisadas = nullptr) {
  const QList<QComboBox*> cajas = ventana->findChildren<QComboBox*>();
  if (std::none_of(cajas.cbegin(), cajas.cend(), [](QComboBox* c) { return c->isVisible(); })) return {};
  QString error;
  const QList<ListaLeida> leidas = lector.leer(error);
  if (!error.isEmpty()) return {error};
  QStringList problemas;
  const auto problema = [&](QComboBox* c, const QString& texto) {
    problemas << QStringLiteral("%1%2: %3").arg(c->objectName(), estado, texto);
  };

  for (QComboBox* c : cajas) {
    if (!c->isVisible()) continue;
    if (revisadas) revisadas->insert(c);
    const QRect sitio(c->mapToGlobal(QPoint(0, 0)), c->size());
    const auto leida = std::find_if(leidas.cbegin(), leidas.cend(), [&](const ListaLeida& l) { return l.sitio == sitio; });
    if (leida == leidas.cend()) {
      problema(c, QStringLiteral("no se lee por AT-SPI"));
      continue;
    }
    const QString esperado = rotulo(c);
    if (esperado.isEmpty()) problema(c, QStringLiteral("no tiene rótulo"));
    else if (!QRegularExpression(QStringLiteral("^(.+ )?%1(:? .+)?$")
                                     .arg(QRegularExpression::escape(esperado)))
                  .match(leida->nombre)
                  .hasMatch())
      problema(c, QStringLiteral("se llama «%1», no «%2»").arg(leida->nombre, esperado));
    const QString v = valor(c);
    if (!leida->interfaces.contains(QStringLiteral("Text")))
      problema(c, QStringLiteral("no ofrece su texto (interfaces %1)").arg(leida->interfaces.join(QLatin1Char(' '))));
    else if (leida->texto != v)
      problema(c, QStringLiteral("su texto es «%1», no «%2»").arg(leida->texto.value_or(QString()), v));
    const QStringList elegidos = elegidosMostrados(c);
    if (leida->elegidos != elegidos)
      problema(c, QStringLiteral("su lista tiene elegidos %1, no %2").arg(lista(leida->elegidos), lista(elegidos)));
    if (c->isEditable() && (leida->hijos != 2 || leida->linea != v))
      problema(c, QStringLiteral("tiene %1 hijos y su línea dice «%2», no «%3»")
                      .arg(leida->hijos)
                      .arg(leida->linea.value_or(QStringLiteral("(ninguna)")), v));
  }
  return problemas;
}

// The captions a name says twice: "Cliente Inicio: Cliente Inicio: Buscar por código", "Todas (Todas)".
QStringList repetidas(const QString& nombre) {
  static const QRegularExpression separador(QStringLiteral(": | \\(|\\)"));
  QStringList vistas, r;
  for (const QString& parte : nombre.split(separador, Qt::SkipEmptyParts)) {
    const QString p = parte.trimmed();
    if (p.isEmpty()) continue;
    if (vistas.contains(p) && !r.contains(p)) r << p;
    vistas << p;
  }
  return r;
}

// A box a clerk types or picks a value in (a list box's or number box's own line aside).
bool esCajaTexto(const QWidget* w) {
  if (qobject_cast<const QLineEdit*>(w))
    return !qobject_cast<const QComboBox*>(w->parentWidget()) && !qobject_cast<const QAbstractSpinBox*>(w->parentWidget());
  return qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
         qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QTextEdit*>(w);
}

// What is wrong with the names the client reads of the controls Tab reaches in `ventana`: each has
// one that says no caption twice, no other control Tab reaches in the window has the same, and an
// option's group has a name of its own in the window.
QStringList revisarNombres(Lector& lector, QWidget* ventana, const QString& estado) {
  const QList<QWidget*> paradas = ParadasTab(ventana);
  if (paradas.isEmpty()) return {QStringLiteral("%1: Tab no llega a ningún control").arg(estado)};
  QString error;
  const QList<ControlLeido> leidos = lector.controles(error);
  if (!error.isEmpty()) return {error};
  QStringList problemas;
  QHash<QString, QWidget*> nombrados, grupos;
  for (QWidget* w : paradas) {
    // The control read where the widget is; an option's or a check box's is its clickable part.
    const QRect sitio(w->mapToGlobal(QPoint(0, 0)), w->size());
    auto leido = std::find_if(leidos.cbegin(), leidos.cend(), [&](const ControlLeido& c) { return c.sitio == sitio; });
    if (leido == leidos.cend() && qobject_cast<QAbstractButton*>(w))
      leido = std::find_if(leidos.cbegin(), leidos.cend(),
                           [&](const ControlLeido& c) { return !c.sitio.isEmpty() && sitio.contains(c.sitio); });
    const QString quien = nombre(w) + estado;
    if (leido == leidos.cend()) problemas << quien + QStringLiteral(": no se lee por AT-SPI");
    else if (leido->nombre.trimmed().isEmpty()) problemas << quien + QStringLiteral(": %1 sin nombre").arg(leido->rol);
    else if (qobject_cast<QAbstractButton*>(w) && leido->nombre.trimmed().size() < 2)
      problemas << quien + QStringLiteral(": se llama «%1», que no dice lo que hace").arg(leido->nombre);
    // An option is told apart by its group too, which a reader says as it enters the group.
    else if (const QString clave = qobject_cast<QRadioButton*>(w) && leido->grupo
                                       ? *leido->grupo + QStringLiteral(" > ") + leido->nombre
                                       : leido->nombre;
             QWidget* otro = nombrados.value(clave))
      problemas << quien + QStringLiteral(": se llama «%1», como %2").arg(leido->nombre, nombre(otro));
    else nombrados.insert(clave, w);
    // A box the program gives no name is read by its frame's title (Qt's last resort), which says
    // nothing of it when the frame holds other boxes.
    if (const auto* marco = qobject_cast<const QGroupBox*>(w->parentWidget());
        marco && leido != leidos.cend() && esCajaTexto(w) && w->accessibleName().isEmpty() &&
        leido->nombre.trimmed() == QString(marco->title()).remove(QLatin1Char('&')).simplified())
      for (const QWidget* x : marco->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (x != w && x->isVisible() && esCajaTexto(x)) {
          problemas << quien + QStringLiteral(": se llama «%1» por su marco, como %2, sin rótulo propio")
                                   .arg(leido->nombre, nombre(x));
          break;
        }
    if (leido != leidos.cend())
      for (const QString& r : repetidas(leido->nombre))
        problemas << quien + QStringLiteral(": se llama «%1», que dice «%2» dos veces").arg(leido->nombre, r);
    // A reader says the description after the name unless the name holds it: then it must not say
    // the name again ("Nuevo (Ctrl+N)" after "Nuevo"). A button's key is said there.
    if (leido != leidos.cend() && !leido->nombre.trimmed().isEmpty()) {
      const QString& d = leido->descripcion;
      if (!d.isEmpty() && !leido->nombre.contains(d, Qt::CaseInsensitive) && d.contains(leido->nombre, Qt::CaseInsensitive))
        problemas << quien + QStringLiteral(": se describe «%1», que repite su nombre «%2»").arg(d, leido->nombre);
      if (qobject_cast<QAbstractButton*>(w))
        for (const QShortcut* atajo : w->findChildren<QShortcut*>(QString(), Qt::FindDirectChildrenOnly))
          if (const QString tecla = atajo->key().toString(QKeySequence::NativeText); !d.contains(tecla))
            problemas << quien + QStringLiteral(": se describe «%1», sin su tecla %2").arg(d, tecla);
    }
    if (auto* opcion = qobject_cast<QRadioButton*>(w); opcion && leido != leidos.cend()) {
      // A reader says the name of the panel (a grouping) the option stands in as it enters it; the
      // options of the window itself go by the window.
      if (opcion->parentWidget() != ventana && leido->rolGrupo != QStringLiteral("panel"))
        problemas << quien + QStringLiteral(": su grupo es un «%1», no un panel")
                                 .arg(leido->rolGrupo.value_or(QStringLiteral("(nada)")));
      if (!leido->grupo || leido->grupo->trimmed().isEmpty())
        problemas << quien + QStringLiteral(": su grupo (%1) no tiene nombre")
                                 .arg(leido->rolGrupo.value_or(QStringLiteral("ninguno")));
      else if (QWidget* otro = grupos.value(*leido->grupo); otro && otro != opcion->parentWidget())
        problemas << quien + QStringLiteral(": su grupo se llama «%1», como %2").arg(*leido->grupo, nombre(otro));
      else grupos.insert(*leido->grupo, opcion->parentWidget());
      // A note above the options, over several lines, is said whole at each entry: no caption.
      if (leido->grupo)
        for (const QLabel* l : ventana->findChildren<QLabel*>())
          if (l->isVisible() && l->wordWrap() && l->heightForWidth(l->width()) > l->fontMetrics().height() * 3 / 2 &&
              TextoEtiqueta(l) == leido->grupo->trimmed()) {
            problemas << quien + QStringLiteral(": su grupo se llama con el párrafo %1").arg(nombre(l));
            break;
          }
      // Orca says an option's label after the group it enters ("Orden panel. Orden. Cliente").
      if (leido->grupo && leido->etiquetas.contains(*leido->grupo))
        problemas << quien + QStringLiteral(": su grupo «%1» la etiqueta, y se dice dos veces").arg(*leido->grupo);
      // Said as the reader enters the group, not again with each option ("Todas (Filtro de facturas)").
      if (leido->grupo && !leido->grupo->trimmed().isEmpty() && leido->nombre.contains(*leido->grupo, Qt::CaseInsensitive))
        problemas << quien + QStringLiteral(": se llama «%1», que repite su grupo").arg(leido->nombre);
    }
    // In an editable list box the focus is on its line edit, and that is what a reader says.
    if (auto* lista = qobject_cast<QComboBox*>(w); lista && lista->lineEdit() && leido != leidos.cend()) {
      const QLineEdit* linea = lista->lineEdit();
      const QRect suyo(linea->mapToGlobal(QPoint(0, 0)), linea->size());
      const auto enLinea = std::find_if(leidos.cbegin(), leidos.cend(), [&](const ControlLeido& c) { return c.sitio == suyo; });
      if (enLinea == leidos.cend()) problemas << quien + QStringLiteral(": su línea no se lee por AT-SPI");
      else if (enLinea->nombre != leido->nombre)
        problemas << quien + QStringLiteral(": su línea se llama «%1», la lista «%2»").arg(enLinea->nombre, leido->nombre);
    }
  }
  return problemas;
}

// What a reader may read of a one-line box's text: all of it; in a box that hides what is typed a
// '*' per character (nothing in one that shows nothing).
QString legible(const QLineEdit* l) {
  if (l->echoMode() == QLineEdit::Normal) return l->text();
  return l->echoMode() == QLineEdit::NoEcho ? QString() : QString(l->text().size(), QLatin1Char('*'));
}

// The one-line boxes shown in `ventana` (an editable list box's line too; a date picker's own line
// goes by the picker).
QList<QLineEdit*> lineasMostradas(QWidget* ventana) {
  QList<QLineEdit*> r;
  for (QLineEdit* l : ventana->findChildren<QLineEdit*>())
    if (l->isVisible() && l->objectName() != QLatin1String("qt_spinbox_lineedit")) r << l;
  return r;
}

QString nombreLinea(const QLineEdit* l) {
  return l->objectName().isEmpty() && l->parentWidget() ? nombre(l->parentWidget()) : nombre(l);
}

// What is wrong with what a reader reads of the text of each one-line box shown in `ventana`: the
// text, its count of characters and its line are the box's whole text (no clear text in a box that
// hides it), and the run of attributes from its start ends at its end (Orca reads the text up to
// the end of the runs).
QStringList revisarCajas(Lector& lector, QWidget* ventana, const QString& estado) {
  const QList<QLineEdit*> lineas = lineasMostradas(ventana);
  if (lineas.isEmpty()) return {};
  QString error;
  const QList<CajaLeida> leidas = lector.cajas(error);
  if (!error.isEmpty()) return {error};
  QStringList problemas;
  for (QLineEdit* l : lineas) {
    const QRect sitio(l->mapToGlobal(QPoint(0, 0)), l->size());
    const auto leida = std::find_if(leidas.cbegin(), leidas.cend(), [&](const CajaLeida& c) { return c.sitio == sitio; });
    const QString quien = nombreLinea(l) + estado;
    if (leida == leidas.cend()) {
      problemas << quien + QStringLiteral(": no se lee por AT-SPI");
      continue;
    }
    if (!leida->error.isEmpty()) {
      problemas << quien + QStringLiteral(": no responde por su texto (%1)").arg(leida->error);
      continue;
    }
    const QString esperado = legible(l);
    if (leida->texto != esperado) problemas << quien + QStringLiteral(": su texto se lee «%1», no «%2»").arg(leida->texto, esperado);
    if (leida->caracteres != esperado.size())
      problemas << quien + QStringLiteral(": dice tener %1 caracteres, no %2").arg(leida->caracteres).arg(esperado.size());
    if (leida->linea != esperado) problemas << quien + QStringLiteral(": su línea se lee «%1», no «%2»").arg(leida->linea, esperado);
    if (leida->inicioTramo != 0 || leida->finTramo != esperado.size())
      problemas << quien + QStringLiteral(": sus atributos van de %1 a %2, no de 0 a %3 (el lector no dice el texto entero)")
                               .arg(leida->inicioTramo)
                               .arg(leida->finTramo)
                               .arg(esperado.size());
  }
  return problemas;
}

// Every one-line box shown gets a value from the program, without the signals an edit sends.
void escribirCajas(QWidget* ventana) {
  for (QLineEdit* l : lineasMostradas(ventana)) {
    const QSignalBlocker quieta(l);
    l->setText(QStringLiteral("Valor 44"));
  }
}

// Every box of several lines shown gets a text of two lines from the program, its cursor at the end.
void escribirTextos(QWidget* ventana) {
  for (QPlainTextEdit* t : ventana->findChildren<QPlainTextEdit*>())
    if (t->isVisible()) {
      const QSignalBlocker quieta(t);
      t->setPlainText(QStringLiteral("Valor 44.\nOtra línea"));
      t->moveCursor(QTextCursor::End);
    }
}

// What is wrong with what a reader is answered about the pieces of the text of every object shown
// in `ventana` that has a text: each question answered (within the client's time-out) with a piece
// of its text, and every box shown asked. A program stuck in a question answers nothing more: the
// watchdog ends the test, and the client has named the question on stderr.
QStringList revisarTextos(Lector& lector, QWidget* ventana, const QString& estado) {
  QString error;
  QList<TextoPreguntado> leidos;
  {
    const prueba::Vigia vigia(240, QStringLiteral("las preguntas por los textos de %1%2").arg(nombre(ventana), estado));
    leidos = lector.preguntas(error);
  }
  if (!error.isEmpty()) return {error};
  QStringList problemas;
  for (const TextoPreguntado& t : leidos) {
    const QString quien = QStringLiteral("%1 «%2»%3").arg(t.rol, t.nombre, estado);
    if (!t.colgado.isEmpty()) problemas << quien + QStringLiteral(": no responde %1").arg(t.colgado);
    for (const QString& e : t.errores) problemas << quien + QStringLiteral(": responde mal %1").arg(e);
  }
  int cajas = 0;
  for (QWidget* w : ventana->findChildren<QWidget*>())
    if (w->isVisible() && esCajaTexto(w)) ++cajas;
  if (leidos.size() < cajas)
    problemas << QStringLiteral("%1%2: se pregunta por %3 textos, y muestra %4 cajas")
                     .arg(nombre(ventana), estado)
                     .arg(leidos.size())
                     .arg(cajas);
  return problemas;
}

const QKeySequence kSalir(QStringLiteral("Ctrl+S"));

// What a reader says of a focused control, for messages.
QString dicho(const FocoLeido& f) {
  QString r = QStringLiteral("%1 «%2»").arg(f.rol, f.nombre);
  if (f.tabla) r += QStringLiteral(" de la tabla «%1»").arg(*f.tabla);
  if (!f.ancestros.isEmpty()) r += QStringLiteral(" en ") + f.ancestros.join(QStringLiteral(" < "));
  return r;
}

// One row ("ventana") per registered window that shows a control of type T when it opens.
template <class T>
void filasDeVentanasCon(VentanasDemo* demo) {
  filasDeVentanas(demo, [](QWidget* w) {
    const QList<T*> controles = w->findChildren<T*>();
    return std::any_of(controles.cbegin(), controles.cend(), [](T* c) { return !c->isHidden(); });
  });
}

// What is wrong with the focus events since the client was last asked: each comes from a control
// shown in `ventana` (or in `emergente`, a pop-up of it that may stand partly outside it: a date
// box's calendar), named (a cell by its table), whose name stays as it was when it took the focus.
// What was read goes into `leidos`.
QStringList revisarFocos(Lector& lector, const QWidget* ventana, const QString& estado,
                         QList<FocoLeido>* leidos = nullptr, const QWidget* emergente = nullptr) {
  QString error;
  const QList<FocoLeido> focos = lector.focos(error);
  if (!error.isEmpty()) return {error};
  if (leidos) *leidos = focos;
  const QRect suyo(ventana->mapToGlobal(QPoint(0, 0)), ventana->size());
  const QRect delEmergente = emergente ? QRect(emergente->mapToGlobal(QPoint(0, 0)), emergente->size()) : QRect();
  QStringList problemas;
  for (qsizetype i = 0; i < focos.size(); ++i) {
    const FocoLeido& f = focos[i];
    if (f.cambioNombre) continue;
    const auto problema = [&](const QString& texto) {
      problemas << QStringLiteral("%1: el foco va a %2: %3").arg(estado, dicho(f), texto);
    };
    if (!f.error.isEmpty()) {
      problema(QStringLiteral("ya no existe (%1)").arg(f.error));
      continue;
    }
    if (!f.mostrado) problema(QStringLiteral("no se muestra"));
    // Orca takes it for dead ("zombie") and says nothing of it, nor of what is typed in it.
    if (!f.contado) problema(QStringLiteral("su padre no lo cuenta entre sus hijos"));
    // A reader drops the focus of a control whose window, as it finds it, is not active.
    if (f.marco && !f.marcoActivo)
      problema(QStringLiteral("su ventana para el lector, el marco «%1», no está activa").arg(*f.marco));
    if (f.tabla ? f.tabla->trimmed().isEmpty() : f.nombre.trimmed().isEmpty()) problema(QStringLiteral("sin nombre"));
    // A tab's page: a reader says its name as the focus enters it (else "panel superpuesto").
    for (const QString& a : f.ancestros)
      if (a == QStringLiteral("layered pane «»")) problema(QStringLiteral("está en un panel superpuesto sin nombre"));
    if (!suyo.contains(f.sitio.center()) && !delEmergente.contains(f.sitio.center()))
      problema(QStringLiteral("(%1, %2, %3×%4) fuera de %5")
                   .arg(f.sitio.x())
                   .arg(f.sitio.y())
                   .arg(f.sitio.width())
                   .arg(f.sitio.height())
                   .arg(nombre(ventana)));
    for (qsizetype j = i + 1; j < focos.size(); ++j)
      if (focos[j].cambioNombre && (focos[j].id == f.id || (!f.idTabla.isEmpty() && focos[j].id == f.idTabla))) {
        problema(QStringLiteral("cambia de nombre después"));
        break;
      }
  }
  return problemas;
}

// Each grid shown in `ventana` whose cells are typed in: F2 on an editable cell opens its editor,
// which takes the focus named after the grid and the cell's column; Escape closes it.
QStringList revisarEditores(Lector& lector, QWidget* ventana, const QString& estado) {
  QStringList problemas;
  for (QAbstractItemView* v : ventana->findChildren<QAbstractItemView*>()) {
    if (qobject_cast<QHeaderView*>(v) || !v->isVisible() || !v->isEnabled() || !v->model() ||
        !(v->editTriggers() & QAbstractItemView::EditKeyPressed))
      continue;
    const auto* tabla = qobject_cast<QTableView*>(v);
    QModelIndex celda;
    for (int f = 0; f < v->model()->rowCount() && !celda.isValid(); ++f)
      for (int c = 0; c < v->model()->columnCount() && !celda.isValid(); ++c)
        if ((!tabla || !tabla->isColumnHidden(c)) && (v->model()->index(f, c).flags() & Qt::ItemIsEditable))
          celda = v->model()->index(f, c);
    if (!celda.isValid()) continue;
    const QString donde = QStringLiteral("%1, %2").arg(estado, nombre(v));
    v->setFocus(Qt::TabFocusReason);
    v->setCurrentIndex(celda);
    asentar();
    problemas << revisarFocos(lector, ventana, donde);
    // Sent, not typed: while a client listens for events, Qt's AT-SPI bridge holds back each typed
    // key until the registry has seen it.
    QKeyEvent f2(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
    QCoreApplication::sendEvent(v, &f2);
    asentar();
    QWidget* editor = v->indexWidget(celda);
    if (!editor) {
      problemas << donde + QStringLiteral(": F2 no abre el editor de la celda");
      continue;
    }
    QList<FocoLeido> leidos;
    problemas << revisarFocos(lector, ventana, donde + QStringLiteral(" editando"), &leidos);
    leidos.removeIf([](const FocoLeido& f) { return f.cambioNombre; });
    const QString esperado =
        QStringLiteral("%1: %2").arg(v->accessibleName(),
                                     v->model()->headerData(celda.column(), Qt::Horizontal).toString());
    if (leidos.isEmpty()) problemas << donde + QStringLiteral(": el editor no toma el foco");
    else if (leidos.last().nombre != esperado)
      problemas << donde + QStringLiteral(": el editor se llama «%1», no «%2»").arg(leidos.last().nombre, esperado);
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(foco(), &escape);
    asentar();
    problemas << revisarFocos(lector, ventana, donde + QStringLiteral(" tras editar"));
  }
  return problemas;
}

// Each date box shown and enabled in `ventana`, whose picker opens: F4 and then Alt+Down open its
// calendar, which takes the focus inside a calendar named after the box and says the month and year
// shown; after F4 an arrow goes to a day, said under its weekday's heading; Escape closes it, the
// focus back in the box, the box and its picker as they were.
QStringList revisarCalendarios(Lector& lector, QWidget* ventana, const QString& estado) {
  QStringList problemas;
  for (QLineEdit* caja : ventana->findChildren<QLineEdit*>()) {
    const CajaFecha* def = DefinicionCajaFecha(caja);
    auto* picker = def ? ventana->findChild<QDateEdit*>(def->picker) : nullptr;
    if (!picker || !picker->isEnabled() || !caja->isVisible() || !caja->isEnabled()) continue;
    QCalendarWidget* calendario = picker->calendarWidget();
    QWidget* emergente = calendario->window();
    const QString donde = QStringLiteral("%1, %2").arg(estado, nombre(caja));
    caja->setFocus(Qt::TabFocusReason);
    asentar();
    problemas << revisarFocos(lector, ventana, donde);
    const QString texto = caja->text();
    const QDate fecha = picker->date();
    const QString esperado = QStringLiteral("«Calendario: %1»")
                                 .arg(QAccessible::queryAccessibleInterface(caja)->text(QAccessible::Name));
    for (const QKeyCombination tecla : {QKeyCombination(Qt::Key_F4), QKeyCombination(Qt::ALT, Qt::Key_Down)}) {
      const bool f4 = tecla.key() == Qt::Key_F4;
      const QString como = donde + (f4 ? QStringLiteral(" con F4") : QStringLiteral(" con Alt+Abajo"));
      // Sent, not typed (see revisarEditores).
      QKeyEvent abrir(QEvent::KeyPress, tecla.key(), tecla.keyboardModifiers());
      QCoreApplication::sendEvent(caja, &abrir);
      if (!QTest::qWaitFor([&] { return emergente->isVisible() && emergente->isAncestorOf(foco()); }, 5000)) {
        problemas << como + QStringLiteral(": no abre el calendario");
        continue;
      }
      asentar();
      // What was said last, of a focus: its name, or its table's; the calendar's name among what holds it.
      const auto oido = [&](const QString& paso) -> std::optional<FocoLeido> {
        QList<FocoLeido> leidos;
        problemas << revisarFocos(lector, ventana, como + paso, &leidos, emergente);
        leidos.removeIf([](const FocoLeido& f) { return f.cambioNombre; });
        if (leidos.isEmpty()) {
          problemas << como + paso + QStringLiteral(": el foco no se oye");
          return std::nullopt;
        }
        const FocoLeido& f = leidos.last();
        const QString mes = calendario->locale().standaloneMonthName(calendario->monthShown());
        const QString dice = f.tabla.value_or(f.nombre);
        if (!dice.contains(mes, Qt::CaseInsensitive) || !dice.contains(QString::number(calendario->yearShown())))
          problemas << como + paso + QStringLiteral(": se oye «%1», sin el mes y el año (%2 de %3)")
                                         .arg(dice, mes)
                                         .arg(calendario->yearShown());
        if (std::none_of(f.ancestros.cbegin(), f.ancestros.cend(),
                         [&](const QString& a) { return a.endsWith(esperado); }))
          problemas << como + paso + QStringLiteral(": %1 no está en un calendario %2").arg(dicho(f), esperado);
        // Orca says no name of the pop-up window: the grid's says the box's calendar.
        if (!(QStringLiteral("«") + dice + QStringLiteral("»")).startsWith(esperado.chopped(1)))
          problemas << como + paso + QStringLiteral(": se oye «%1», no %2").arg(dice, esperado);
        return f;
      };
      oido(QString());
      if (f4) {
        // To a day of the same page (the page's name stays).
        const QDate antes = calendario->selectedDate();
        QKeyEvent flecha(QEvent::KeyPress, antes.day() < antes.daysInMonth() ? Qt::Key_Right : Qt::Key_Left,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(foco(), &flecha);
        asentar();
        const QDate dia = calendario->selectedDate();
        const QString semana = calendario->locale().dayName(dia.dayOfWeek());
        if (const std::optional<FocoLeido> f = oido(QStringLiteral(", flecha"));
            f && (f->nombre != QString::number(dia.day()) || f->cabecera != semana))
          problemas << como + QStringLiteral(", flecha: se oye %1 bajo «%2», no «%3» bajo «%4»")
                                  .arg(dicho(*f), f->cabecera.value_or(QStringLiteral("(nada)")))
                                  .arg(dia.day())
                                  .arg(semana);
        // A page further: its day says the new month and year as the focus comes to it, once.
        const auto pagina = [&] {
          return QStringLiteral("%1 de %2")
              .arg(calendario->locale().standaloneMonthName(calendario->monthShown()))
              .arg(calendario->yearShown());
        };
        QKeyEvent avance(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
        QCoreApplication::sendEvent(foco(), &avance);
        asentar();
        if (const std::optional<FocoLeido> f = oido(QStringLiteral(", avance de página"));
            f && f->descripcion != pagina())
          problemas << como + QStringLiteral(", avance de página: se oye %1, descrito «%2», no «%3»")
                                  .arg(dicho(*f), f->descripcion, pagina());
        const QDate trasPagina = calendario->selectedDate();
        QKeyEvent otra(QEvent::KeyPress, trasPagina.day() < trasPagina.daysInMonth() ? Qt::Key_Right : Qt::Key_Left,
                       Qt::NoModifier);
        QCoreApplication::sendEvent(foco(), &otra);
        asentar();
        if (const std::optional<FocoLeido> f = oido(QStringLiteral(", flecha tras la página")); f && !f->descripcion.isEmpty())
          problemas << como + QStringLiteral(", flecha tras la página: se oye %1, descrito «%2» otra vez")
                                  .arg(dicho(*f), f->descripcion);
      }
      QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
      QCoreApplication::sendEvent(foco(), &escape);
      if (!QTest::qWaitFor([&] { return emergente->isHidden() && foco() == caja && picker->date() == fecha; }, 5000))
        problemas << como + QStringLiteral(": Escape no cierra el calendario de vuelta a la caja como estaba");
      asentar();
      problemas << revisarFocos(lector, ventana, como + QStringLiteral(", Escape"), nullptr, emergente);
      if (caja->text() != texto || picker->date() != fecha)
        problemas << como + QStringLiteral(", Escape: la caja dice «%1» y su calendario %2, no «%3» y %4")
                                .arg(caja->text(), TextoFecha(picker->date()), texto, TextoFecha(fecha));
    }
  }
  return problemas;
}

// What is wrong with what a reader hears of a box that hides what is typed while a secret is typed
// into it, the program writes another and empties it: every change of its text is heard without
// the clear text (a '*' per character, or nothing).
QStringList revisarClave(Lector& lector, QLineEdit* caja) {
  QString error;
  lector.textos(error);  // what came before is not this box's
  caja->setFocus(Qt::TabFocusReason);
  asentar();
  // Sent, not typed: while a client listens, Qt's AT-SPI bridge holds back each typed key.
  if (!caja->isReadOnly()) {
    caja->end(false);
    for (const QChar c : QStringLiteral("Clave7")) {
      QKeyEvent pulsa(QEvent::KeyPress, c.isDigit() ? Qt::Key_0 + c.digitValue() : Qt::Key_A + (c.toUpper().unicode() - 'A'),
                      c.isUpper() ? Qt::ShiftModifier : Qt::NoModifier, QString(c));
      QCoreApplication::sendEvent(caja, &pulsa);
    }
    QKeyEvent borra(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
    QCoreApplication::sendEvent(caja, &borra);
  }
  caja->setText(QStringLiteral("Otra 99"));
  caja->clear();
  asentar();
  QAccessibleInterface* i = QAccessible::queryAccessibleInterface(caja);
  const QString suNombre = i ? i->text(QAccessible::Name) : QString();
  const QList<TextoOido> oidos = lector.textos(error);
  if (!error.isEmpty()) return {error};
  QStringList problemas;
  int suyos = 0;
  for (const TextoOido& t : oidos) {
    if (t.nombre != suNombre) continue;
    ++suyos;
    if (!QRegularExpression(QStringLiteral("^\\**$")).match(t.texto).hasMatch())
      problemas << QStringLiteral("%1: el cambio «%2» lleva el texto «%3»").arg(nombre(caja), t.cambio, t.texto);
  }
  if (!suyos) problemas << QStringLiteral("%1 («%2»): no se oye ningún cambio de su texto").arg(nombre(caja), suNombre);
  return problemas;
}

// The groups of options shown and enabled in `ventana` (two or more options of one container or of
// one exclusive button group), each in the window's Tab order.
QList<QList<QRadioButton*>> gruposMostrados(QWidget* ventana) {
  QList<QList<QRadioButton*>> grupos;
  QList<const QObject*> claves;
  for (QWidget* x = ventana->nextInFocusChain(); x && x != ventana; x = x->nextInFocusChain()) {
    auto* o = qobject_cast<QRadioButton*>(x);
    if (!o || !ventana->isAncestorOf(o) || !o->isVisible() || !o->isEnabled()) continue;
    if (o->group() ? !o->group()->exclusive() : !o->autoExclusive()) continue;
    const QObject* clave = o->group() ? static_cast<const QObject*>(o->group()) : o->parentWidget();
    if (const qsizetype i = claves.indexOf(clave); i >= 0) {
      grupos[i] << o;
    } else {
      claves << clave;
      grupos << QList<QRadioButton*>{o};
    }
  }
  grupos.removeIf([](const QList<QRadioButton*>& g) { return g.size() < 2; });
  return grupos;
}

// Chooses none of a group's options, as a window may open.
void ningunaElegida(const QList<QRadioButton*>& grupo) {
  for (QRadioButton* o : grupo) {
    const bool exclusiva = o->autoExclusive();
    const bool deGrupo = o->group() && o->group()->exclusive();
    o->setAutoExclusive(false);
    if (deGrupo) o->group()->setExclusive(false);
    o->setChecked(false);
    if (deGrupo) o->group()->setExclusive(true);
    o->setAutoExclusive(exclusiva);
  }
}

// Every list box gets another value from the program, without the signals a pick sends.
void cambiarValores(QWidget* ventana) {
  for (QComboBox* c : ventana->findChildren<QComboBox*>()) {
    const QSignalBlocker quieta(c);
    if (c->isEditable()) {
      const QSignalBlocker quietaLinea(c->lineEdit());
      c->lineEdit()->setText(c->lineEdit()->text() + QStringLiteral(" leído"));
    } else if (c->count() > 1) {
      c->setCurrentIndex((c->currentIndex() + 1) % c->count());
    }
  }
}

// Shows `w` in front and active, as the clerk meets it: real key presses reach it.
bool alFrente(QWidget& w) {
  w.show();
  w.activateWindow();
  return QTest::qWaitForWindowActive(&w);
}

// The window's Tab order from the control focused, walked by Tab keys sent to the control focused
// rather than typed: once a reader listens, Qt's bridge holds a typed key until the registry has
// seen it and never frees one whose window has gone meanwhile.
QList<QWidget*> paradasEnviadas(QWidget* ventana) {
  QList<QWidget*> paradas;
  for (int i = 0; i < 400 && foco() && ventana->isAncestorOf(foco()) && !paradas.contains(foco()); ++i) {
    paradas << foco();
    QKeyEvent pulsada(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QCoreApplication::sendEvent(foco(), &pulsada);
    QKeyEvent soltada(QEvent::KeyRelease, Qt::Key_Tab, Qt::NoModifier);
    QCoreApplication::sendEvent(foco(), &soltada);
    asentar();
  }
  return paradas;
}
}  // namespace

class PruebaLectorPantalla : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    if (QGuiApplication::platformName() != QStringLiteral("xcb") || !qEnvironmentVariableIsSet("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"))
      QFAIL("Esta prueba se ejecuta con tests/app/con_atspi.sh (pantalla X y AT-SPI propios)");
    demo_ = std::make_unique<VentanasDemo>();
    // Qt starts its AT-SPI bridge, which joins the registry, on the first question about accessibility.
    QAccessible::isActive();
    const QString error = lector_.arrancar();
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // Run twice (tests/app/con_atspi.sh): with the bus saying a screen reader runs, as the desktop
    // says when it starts one (long work's notices are paced for it and a box waits for the last),
    // and without, as when Orca is started by hand. The program follows the bus.
    const bool lector = qEnvironmentVariable("CONSOLAWEB_LECTOR_EN_MARCHA") == QLatin1String("1");
    QTRY_COMPARE_WITH_TIMEOUT(LectorEnMarcha(), lector, 5000);
  }

  // Every registered window with list boxes, as it opens and with values the program wrote.
  void ventanas_data() { filasDeVentanasCon<QComboBox>(demo_.get()); }
  void ventanas() {
    QFETCH(QString, ventana);
    std::unique_ptr<QWidget> w = demo_->abrir(ventana);
    QStringList problemas;
    QSet<QComboBox*> revisadas;
    // The window on each of its tabs, as shown and with the values changed.
    const auto recorrer = [&](const QString& estado) {
      for (const QString& paso : {estado, estado + QStringLiteral(" (cambiada)")}) {
        if (paso != estado) cambiarValores(w.get());
        problemas << revisar(lector_, w.get(), paso, &revisadas);
        for (QTabWidget* t : w->findChildren<QTabWidget*>()) {
          for (int i = 1; i < t->count(); ++i) {
            t->setCurrentIndex(i);
            problemas << revisar(lector_, w.get(), QStringLiteral("%1, pestaña %2").arg(paso).arg(i), &revisadas);
          }
          t->setCurrentIndex(0);
        }
      }
    };
    recorrer(QString());
    // "Mantenimiento": each panel its options open.
    if (auto* m = qobject_cast<FrmMantenimientoWeb*>(w.get()))
      for (QRadioButton* o : m->findChildren<QRadioButton*>()) {
        if (!o->objectName().startsWith(QLatin1String("Opt"))) continue;
        m->VolverOpciones();
        o->setChecked(true);
        m->Ok();
        recorrer(QStringLiteral(" en ") + o->objectName());
      }
    // Only the boxes the form hides are never read.
    for (QComboBox* c : w->findChildren<QComboBox*>())
      if (!c->isHidden() && !revisadas.contains(c)) problemas << c->objectName() + QStringLiteral(": no se muestra en ningún estado");
    QVERIFY2(problemas.isEmpty(), qPrintable(problemas.join(QLatin1Char('\n'))));
  }

  // Every control Tab reaches in every window is named, each by a name of its own in the window that
  // says no caption twice and a description that does not say it again, and each option by a group
  // of its own: on each tab, with each option of each group chosen, in each panel of
  // "Mantenimiento", and editing in the record windows.
  void nombresTab_data() {
    QTest::addColumn<QString>("ventana");
    for (const QString& v : VentanasDemo::registradas()) QTest::newRow(qPrintable(v)) << v;
  }
  void nombresTab() {
    QFETCH(QString, ventana);
    std::unique_ptr<QWidget> w = demo_->abrir(ventana);
    QStringList problemas;
    // As shown, then with each other option of each group shown chosen in turn (the Tab stop of a
    // group is its chosen option, and a choice may show, hide or enable other controls); the
    // choices the window had are given back.
    const auto conOpciones = [&](const QString& estado) {
      problemas << revisarNombres(lector_, w.get(), estado);
      for (const QList<QRadioButton*>& grupo : gruposMostrados(w.get())) {
        QRadioButton* elegida = nullptr;
        for (QRadioButton* o : grupo)
          if (o->isChecked()) elegida = o;
        for (QRadioButton* o : grupo) {
          if (o == elegida || !o->isVisible() || !o->isEnabled()) continue;
          o->click();
          asentar();
          problemas << revisarNombres(lector_, w.get(), QStringLiteral("%1 con %2").arg(estado, o->objectName()));
        }
        if (elegida) elegida->click();
        else ningunaElegida(grupo);
        asentar();
      }
    };
    const auto recorrer = [&](const QString& estado) {
      conOpciones(estado);
      for (QTabWidget* t : w->findChildren<QTabWidget*>()) {
        if (!t->isVisible()) continue;
        for (int i = 1; i < t->count(); ++i) {
          t->setCurrentIndex(i);
          asentar();
          conOpciones(QStringLiteral("%1, pestaña %2").arg(estado).arg(i));
        }
        t->setCurrentIndex(0);
      }
    };
    recorrer(QString());
    if (auto* m = qobject_cast<FrmMantenimientoWeb*>(w.get())) {
      for (QRadioButton* o : m->findChildren<QRadioButton*>()) {
        if (!o->objectName().startsWith(QLatin1String("Opt"))) continue;
        m->VolverOpciones();
        o->setChecked(true);
        m->Ok();
        asentar();
        recorrer(QStringLiteral(" en ") + o->objectName());
        // One panel shows the prices of the tariffs or of the offers: its grid goes by the title shown.
        if (auto* rejilla = m->findChild<QWidget*>(QStringLiteral("TdbgridTarifas")); rejilla && rejilla->isVisible()) {
          const QString titulo = m->findChild<QLabel*>(QStringLiteral("Label1(0)"))->text();
          QString error;
          const QRect sitio(rejilla->mapToGlobal(QPoint(0, 0)), rejilla->size());
          const QList<ControlLeido> leidos = lector_.controles(error);
          const auto leido =
              std::find_if(leidos.cbegin(), leidos.cend(), [&](const ControlLeido& c) { return c.sitio == sitio; });
          if (leido == leidos.cend()) problemas << QStringLiteral("TdbgridTarifas: no se lee por AT-SPI ") + error;
          else if (leido->nombre != titulo)
            problemas << QStringLiteral("TdbgridTarifas en %1: se llama «%2» bajo «%3»").arg(o->objectName(), leido->nombre, titulo);
        }
      }
    } else if (qobject_cast<VentanaFicha*>(w.get())) {
      PrepararEdicion(w.get());
      asentar();
      recorrer(QStringLiteral(" (editando)"));
    }
    demo_->dialogos().limpiar();
    QVERIFY2(problemas.isEmpty(), qPrintable(problemas.join(QLatin1Char('\n'))));
  }

  // The login window: its editable boxes of the company and of the user.
  void entrada() {
    demo_->ctx().ConexionEmpresaCopia = demo_->ctx().empresa().parametros();
    FrmMain principal(demo_->ctx(), demo_->registro());
    frmSplash splash(demo_->ctx(), principal);
    splash.resize(1024, 700);
    QVERIFY(alFrente(splash));
    // It opens on the first company, with its users.
    QVERIFY(splash.findChild<QComboBox*>(QStringLiteral("NomUsuario"))->isVisible());
    QStringList problemas = revisar(lector_, &splash, QString());
    problemas << revisarNombres(lector_, &splash, QString());
    problemas << revisarCajas(lector_, &splash, QString());
    cambiarValores(&splash);
    problemas << revisar(lector_, &splash, QStringLiteral(" (cambiada)"));
    escribirCajas(&splash);
    problemas << revisarCajas(lector_, &splash, QStringLiteral(" (escrita)"));
    QVERIFY2(problemas.isEmpty(), qPrintable(problemas.join(QLatin1Char('\n'))));
  }

  // What a reader reads of every one-line box shown in every window, as it opens and with values the
  // program wrote: the whole text (a '*' per character where the box hides it), to its end.
  void cajasTexto_data() {
    filasDeVentanasCon<QLineEdit>(demo_.get());
  }
  void cajasTexto() {
    QFETCH(QString, ventana);
    std::unique_ptr<QWidget> w = demo_->abrir(ventana);
    QStringList problemas = revisarCajas(lector_, w.get(), QString());
    escribirCajas(w.get());
    problemas << revisarCajas(lector_, w.get(), QStringLiteral(" (escrita)"));
    demo_->dialogos().limpiar();
    QVERIFY2(problemas.isEmpty(), qPrintable(problemas.join(QLatin1Char('\n'))));
  }

  // A reader's every question about the pieces of a text (a character, a word, a sentence, a line;
  // at, before, after the cursor, the end, the start, the middle, past the end) is answered, of every
  // object shown that has a text, in every window on each of its tabs, its boxes written by the
  // program with the cursor at their end; and at the login, before its main window.
  void textosAcotados_data() {
    QTest::addColumn<QString>("ventana");
    QTest::newRow("entrada") << QString();
    for (const QString& v : VentanasDemo::registradas()) QTest::newRow(qPrintable(v)) << v;
  }
  void textosAcotados() {
    QFETCH(QString, ventana);
    std::unique_ptr<FrmMain> principal;
    std::unique_ptr<QWidget> w;
    if (ventana.isEmpty()) {
      demo_->ctx().ConexionEmpresaCopia = demo_->ctx().empresa().parametros();
      principal = std::make_unique<FrmMain>(demo_->ctx(), demo_->registro());
      auto* splash = new frmSplash(demo_->ctx(), *principal);
      w.reset(splash);
      splash->resize(1024, 700);
      QVERIFY(alFrente(*splash));
    } else {
      w = demo_->abrir(ventana);
    }
    QStringList problemas;
    const auto preguntar = [&](const QString& estado) {
      escribirCajas(w.get());
      escribirTextos(w.get());
      problemas << revisarTextos(lector_, w.get(), estado);
    };
    preguntar(QString());
    for (QTabWidget* t : w->findChildren<QTabWidget*>()) {
      if (!t->isVisible()) continue;
      for (int i = 1; i < t->count(); ++i) {
        t->setCurrentIndex(i);
        asentar();
        preguntar(QStringLiteral(", pestaña %1").arg(i));
      }
      t->setCurrentIndex(0);
    }
    w.reset();
    demo_->dialogos().limpiar();
    QVERIFY2(problemas.isEmpty(), qPrintable(problemas.join(QLatin1Char('\n'))));
  }

  // The print preview: its zoom box, named by its label "Zoom:", and every control Tab reaches.
  void vistaPrevia() {
    auto documento = std::make_shared<QTextDocument>();
    documento->setPlainText(QStringLiteral("Listado de prueba"));
    informes::VistaPreviaInforme vista(
        [documento](const QSizeF& area) { return informes::paginasDocumento(documento, area); },
        QStringLiteral("Listado"), {}, demo_->dialogos());
    vista.show();
    QVERIFY(QTest::qWaitForWindowExposed(&vista));
    vista.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&vista));
    QStringList problemas = revisar(lector_, &vista, QString());
    problemas << revisarNombres(lector_, &vista, QString());
    cambiarValores(&vista);
    problemas << revisar(lector_, &vista, QStringLiteral(" (cambiada)"));
    QVERIFY2(problemas.isEmpty(), qPrintable(problemas.join(QLatin1Char('\n'))));
  }

  // What a reader hears while a window opens in the main window and while its exit key closes it:
  // each focus event comes from a control shown and named, of the window in front (of the main
  // window once it has closed), never from a hidden part (a date box's calendar), and the control
  // bears its name before it takes the focus (a grid shared by two panels). Each grid typed in
  // names the editor of a cell after itself and the cell's column; each date box's calendar, open,
  // is heard by the box's name, the month and year and the weekdays. "Mantenimiento": each panel.
  void focos_data() {
    QTest::addColumn<QString>("ventana");
    for (const QString& v : VentanasDemo::registradas()) QTest::newRow(qPrintable(v)) << v;
  }
  void focos() {
    QFETCH(QString, ventana);
    QVERIFY(escuchar());
    std::unique_ptr<FrmMain> p = ventanaPrincipal(*demo_);
    asentar();
    QStringList problemas = revisarFocos(lector_, p.get(), QStringLiteral("la ventana principal"));
    const bool abierta = p->AbrirFormulario(ventana);
    asentar();
    QWidget* w = p->ventanaAbierta(ventana);
    if (!abierta || !w || !w->isVisible()) {
      QString error;
      lector_.focos(error);  // not this row's to judge, nor the next one's
      QSKIP("la ventana no se abre con estos datos");
    }
    problemas << revisarFocos(lector_, w, QStringLiteral("al abrirse"));
    problemas << revisarEditores(lector_, w, QStringLiteral("al abrirse"));
    problemas << revisarCalendarios(lector_, w, QStringLiteral("al abrirse"));
    // Each tab's first control: a reader says the page it enters.
    for (QTabWidget* t : w->findChildren<QTabWidget*>()) {
      if (!t->isVisible()) continue;
      for (int i = 0; i < t->count(); ++i) {
        t->setCurrentIndex(i);
        asentar();
        QWidget* pagina = t->widget(i);
        for (QWidget* x = pagina->nextInFocusChain(); x && x != pagina; x = x->nextInFocusChain())
          if (pagina->isAncestorOf(x) && x->isVisible() && x->isEnabled() && (x->focusPolicy() & Qt::TabFocus)) {
            x->setFocus(Qt::TabFocusReason);
            asentar();
            problemas << revisarFocos(lector_, w, QStringLiteral("en la pestaña %1").arg(i));
            break;
          }
      }
      t->setCurrentIndex(0);
      asentar();
      QString error;
      lector_.focos(error);
    }
    // The users list shows its rows, to be typed over, once asked to.
    if (auto* u = qobject_cast<FrmCreaUsuarioPasCli*>(w)) {
      u->Visualizar();
      asentar();
      problemas << revisarFocos(lector_, w, QStringLiteral("tras Visualizar"));
      problemas << revisarEditores(lector_, w, QStringLiteral("tras Visualizar"));
    }
    if (auto* m = qobject_cast<FrmMantenimientoWeb*>(w))
      for (QRadioButton* o : m->findChildren<QRadioButton*>()) {
        if (!o->objectName().startsWith(QLatin1String("Opt"))) continue;
        m->VolverOpciones();
        asentar();
        problemas << revisarFocos(lector_, w, QStringLiteral("de vuelta a las opciones"));
        o->setChecked(true);
        m->Ok();
        asentar();
        problemas << revisarFocos(lector_, w, QStringLiteral("en ") + o->objectName());
        problemas << revisarEditores(lector_, w, QStringLiteral("en ") + o->objectName());
        problemas << revisarCalendarios(lector_, w, QStringLiteral("en ") + o->objectName());
      }
    // Its exit key (a panel's goes back to the options first), sent rather than typed, like F2 in
    // the grids: Qt's AT-SPI bridge holds each typed key until the registry has answered, and never
    // frees one whose control went meanwhile (the window the key closes), however long a test waits.
    // The key goes up where the focus is once it has acted, as a keyboard's does.
    const QKeyCombination salir = kSalir[0];
    for (int i = 0; i < 3 && p->ventanaAbierta(ventana); ++i) {
      QKeyEvent baja(QEvent::KeyPress, salir.key(), salir.keyboardModifiers());
      QCoreApplication::sendEvent(foco() ? foco() : w, &baja);
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // the window it closed
      asentar();
      QKeyEvent sube(QEvent::KeyRelease, salir.key(), salir.keyboardModifiers());
      QCoreApplication::sendEvent(foco() ? foco() : p.get(), &sube);
      asentar();
      if (p->ventanaAbierta(ventana)) problemas << revisarFocos(lector_, w, QStringLiteral("tras su tecla de salida"));
    }
    // A window without one (the password calculator) is closed as a window.
    if (QWidget* sigue = p->ventanaAbierta(ventana)) {
      QWidget* marco = sigue;
      while (!marco->isWindow() && !qobject_cast<QMdiSubWindow*>(marco)) marco = marco->parentWidget();
      marco->close();
      asentar();
    }
    problemas << revisarFocos(lector_, p.get(), QStringLiteral("al cerrarse"));
    demo_->dialogos().limpiar();
    problemas.removeDuplicates();
    for (const QString& x : std::as_const(problemas)) qWarning().noquote() << x;
    QVERIFY2(problemas.isEmpty(), qPrintable(problemas.join(QLatin1Char('\n'))));
  }

  // A window opening in the main window, as a reader's listener gets it, each object asked as its
  // event comes: the window whole, in a few events (it shows, the focus comes to its first control),
  // not the names, descriptions and showing its controls went through while it was built (Orca fell
  // seconds behind on them and dropped events). No object is told its name or description more than
  // once, nor shown or hidden more than once, nor focused twice; the focus comes, to a control
  // named, once the window shows whole. The counts, per window, are in docs/lector.md.
  void apertura_data() {
    QTest::addColumn<QString>("ventana");
    for (const QString& v : VentanasDemo::registradas()) QTest::newRow(qPrintable(v)) << v;
  }
  void apertura() {
    QFETCH(QString, ventana);
    // The focus events noted meanwhile, once a test listens to them, are none of the next test's.
    const auto olvidar = qScopeGuard([this] {
      QString error;
      lector_.focos(error);
    });
    std::unique_ptr<FrmMain> p = ventanaPrincipal(*demo_);
    asentar();
    QString error;
    lector_.apertura(error);  // from now on (the first call only starts listening)
    lector_.apertura(error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    const bool abierta = p->AbrirFormulario(ventana);
    QWidget* w = p->ventanaAbierta(ventana);
    if (abierta && w && w->window() != p.get()) (void)QTest::qWaitForWindowActive(w->window());
    asentar();
    const QList<SucesoOido> sucesos = lector_.apertura(error);
    demo_->dialogos().limpiar();
    QVERIFY2(error.isEmpty(), qPrintable(error));
    if (!abierta || !w || !w->isVisible()) QSKIP("la ventana no se abre con estos datos");
    QStringList oidos, problemas;
    QHash<QString, int> veces;  // per kind of event and object
    QMap<QString, int> tipos;
    bool enfocada = false;
    for (const SucesoOido& x : sucesos) {
      oidos << QStringLiteral("%1 %2 %3 «%4»%5")
                   .arg(x.tipo)
                   .arg(x.detalle)
                   .arg(x.rol, x.nombre, x.error.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(x.error));
      ++tipos[x.tipo];
      const bool foco = x.tipo == QLatin1String("object:state-changed:focused") && x.detalle == 1;
      // A focus lost goes with each focus gained; a window is told active, then not (another is).
      const bool repetible = x.tipo == QLatin1String("object:state-changed:focused") && x.detalle == 0;
      const QString clave = x.tipo + QLatin1Char(' ') + x.id +
                            (x.tipo.contains(QLatin1String("activ")) ? QString::number(x.detalle) : QString());
      if (!repetible && ++veces[clave] == 2)
        problemas << QStringLiteral("se repite: %1 %2 «%3»").arg(x.tipo, x.rol, x.nombre);
      if (enfocada && x.tipo == QLatin1String("object:state-changed:showing"))
        problemas << QStringLiteral("tras el foco aún se muestra u oculta %1 «%2»").arg(x.rol, x.nombre);
      if (!foco) continue;
      enfocada = true;
      if (x.nombre.isEmpty()) problemas << QStringLiteral("el foco va a %1 sin nombre").arg(x.rol);
    }
    if (!enfocada) problemas << QStringLiteral("no se oye el foco");
    // Whole and in front, it is held back no more: a later change in it is told, and so is its
    // coming back to the front after another window.
    const auto oye = [](const QList<SucesoOido>& llegados, const QString& tipo, int detalle) {
      return std::any_of(llegados.cbegin(), llegados.cend(), [&](const SucesoOido& x) { return x.tipo == tipo && x.detalle == detalle; });
    };
    if (QWidget* c = foco(); c && w->window()->isAncestorOf(c)) {
      c->setAccessibleDescription(c->accessibleDescription() + QStringLiteral(" (cambiada)"));
      asentar();
      if (!oye(lector_.apertura(error), QStringLiteral("object:property-change:accessible-description"), 0))
        problemas << QStringLiteral("un cambio de descripción tras abrirse no se dice");
    }
    const QString otra = ventana == QLatin1String("FrmProcesos") ? QStringLiteral("FrmConsultarWeb") : QStringLiteral("FrmProcesos");
    QVERIFY(p->AbrirFormulario(otra));
    p->activateWindow();  // a window of its own goes behind it
    QVERIFY(QTest::qWaitForWindowActive(p.get()));
    asentar();
    lector_.apertura(error);
    QVERIFY(p->AbrirFormulario(ventana));
    // A window of its own comes to the front when the window system says so, not at once.
    if (w->window() != p.get()) (void)QTest::qWaitForWindowActive(w->window());
    asentar();
    const QList<SucesoOido> vuelta = lector_.apertura(error);
    if (!oye(vuelta, QStringLiteral("object:state-changed:focused"), 1) && !oye(vuelta, QStringLiteral("window:activate"), 0))
      problemas << QStringLiteral("al volver al frente no se oye el foco ni la ventana");
    demo_->dialogos().limpiar();
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // What a sound window needs: it shows, the focus leaves and comes (a grid's, then its cell's); a
    // window of its own is told active as the main window is told inactive (each twice over AT-SPI).
    constexpr int kMaximo = 12;
    if (sucesos.size() > kMaximo) problemas << QStringLiteral("llegan %1 sucesos, más de %2").arg(sucesos.size()).arg(kMaximo);
    QStringList resumen;
    for (auto i = tipos.cbegin(); i != tipos.cend(); ++i) resumen << QStringLiteral("%1 %2").arg(i.key()).arg(i.value());
    qInfo().noquote() << QStringLiteral("apertura de %1 («%2»): %3 sucesos (%4)")
                             .arg(ventana, w->windowTitle())
                             .arg(sucesos.size())
                             .arg(resumen.join(QStringLiteral(", ")));
    if (!problemas.isEmpty()) {
      // The first of them tell why; all of a flood would bury it.
      problemas.removeDuplicates();
      if (problemas.size() > 40) problemas = problemas.mid(0, 40) << QStringLiteral("…");
      if (oidos.size() > 80) oidos = oidos.mid(0, 80) << QStringLiteral("…");
      problemas << QStringLiteral("se oye:\n  ") + oidos.join(QStringLiteral("\n  "));
    }
    QVERIFY2(problemas.isEmpty(), qPrintable(problemas.join(QLatin1Char('\n'))));
  }

  // The login, as the program shows it before its main window: each control Tab stops at is heard
  // with its name as it takes the focus, in a window the reader takes as active; the password is
  // heard without its clear text.
  void entradaOida() {
    QVERIFY(escuchar());
    demo_->ctx().ConexionEmpresaCopia = demo_->ctx().empresa().parametros();
    FrmMain principal(demo_->ctx(), demo_->registro());
    frmSplash splash(demo_->ctx(), principal);
    splash.resize(1024, 700);
    QVERIFY(alFrente(splash));
    asentar();
    QList<FocoLeido> alAbrirse;
    QStringList problemas = revisarFocos(lector_, &splash, QStringLiteral("al abrirse"), &alAbrirse);
    alAbrirse.removeIf([](const FocoLeido& f) { return f.cambioNombre; });
    if (alAbrirse.isEmpty()) problemas << QStringLiteral("se abre sin que se oiga dónde está el foco");
    for (const char* n : {"CodEmpresa", "CodUsuario", "Pasword3", "BtnAceptar", "BtnSalir", "NomEmpresa", "NomUsuario"}) {
      QWidget* c = splash.findChild<QWidget*>(QLatin1String(n));
      QVERIFY(c);
      if (!c->isVisible() || c->hasFocus()) continue;
      c->setFocus(Qt::TabFocusReason);
      asentar();
      QList<FocoLeido> leidos;
      problemas << revisarFocos(lector_, &splash, QStringLiteral("en ") + QLatin1String(n), &leidos);
      leidos.removeIf([](const FocoLeido& f) { return f.cambioNombre; });
      if (leidos.isEmpty()) problemas << QLatin1String(n) + QStringLiteral(": toma el foco sin que se oiga");
    }
    problemas << revisarClave(lector_, splash.findChild<QLineEdit*>(QStringLiteral("Pasword3")));
    demo_->dialogos().limpiar();
    QVERIFY2(problemas.isEmpty(), qPrintable(problemas.join(QLatin1Char('\n'))));
  }

  // The main window's activation is told once: not again as each of its menus opens and closes
  // (Orca said its title each time), nor a menu's own; it is told again when it comes back from
  // another window.
  void activacionUnaVez() {
    QVERIFY(escuchar());
    FrmMain principal(demo_->ctx(), demo_->registro());
    principal.mostrarSesion(QDate(2026, 12, 16));
    principal.resize(1024, 700);
    QVERIFY(alFrente(principal));
    asentar();
    QString error;
    lector_.ventanasDichas(error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // Where a key goes: the open menu, else the focused control, else the window.
    const auto tecla = [&](Qt::Key k) {
      QWidget* destino = QApplication::activePopupWidget();
      if (!destino) destino = QApplication::focusWidget();
      QTest::keyClick(destino ? destino : &principal, k);
      asentar();
    };
    // "Actualizar Web" opened by keys and closed by Escape, twice. A key reaches the program once
    // the accessibility bus has seen it.
    for (int vez = 0; vez < 2; ++vez) {
      tecla(Qt::Key_F10);
      QTRY_VERIFY(qobject_cast<QMenuBar*>(QApplication::focusWidget()));
      tecla(Qt::Key_Right);
      QTRY_COMPARE(principal.menuBar()->activeAction()->text(), QStringLiteral("Actualizar Web"));
      tecla(Qt::Key_Down);
      QTRY_VERIFY(QApplication::activePopupWidget());
      tecla(Qt::Key_Escape);
      QTRY_VERIFY(!QApplication::activePopupWidget());
      tecla(Qt::Key_Escape);
      QTRY_VERIFY(!qobject_cast<QMenuBar*>(QApplication::focusWidget()));
    }
    QStringList dichas = lector_.ventanasDichas(error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVERIFY2(dichas.isEmpty(), qPrintable(QStringLiteral("con sus menús se dice: «%1»").arg(dichas.join(QStringLiteral("», «")))));
    // Another window comes forward, then the main window again: each is told.
    QWidget otra;
    otra.setWindowTitle(QStringLiteral("Otra"));
    otra.resize(300, 200);
    QVERIFY(alFrente(otra));
    asentar();
    principal.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&principal));
    asentar();
    dichas = lector_.ventanasDichas(error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(dichas, (QStringList{QStringLiteral("Otra"), principal.windowTitle()}));
  }

  // Long work is heard in time, as notifications (Orca says a bar's value at most once every ten
  // seconds): a phase's caption as it starts, then at most one notice every few seconds with the
  // phase and its percentage as they stand, each once the reader has had the time to say the one
  // before; the short phases between are not told late. A box at the end comes after a last
  // notice that tells where the work stopped. The rows move a clock of the test's own; the work
  // lets the windows paint now and then, and the reader's questions through.
  void progresoDicho() {
    QVERIFY(escuchar());
    QWidget ventana;
    ventana.resize(700, 400);
    auto* boton = new QPushButton(QStringLiteral("Actualizar"), &ventana);
    auto* panel = new PanelProgreso(&ventana);
    panel->move(20, 60);
    qint64 reloj = 0;
    panel->usarReloj([&reloj] { return reloj; });
    QVERIFY(alFrente(ventana));
    boton->setFocus();
    asentar();
    QString error;
    lector_.dichos(error);
    lector_.valores(error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QString tituloCaja;
    {
      TrabajoEnCurso trabajo;
      // `filas` rows, each `ms` of the clock.
      const auto fase = [&](const QString& titulo, int filas, int ms) {
        panel->fase(titulo, filas);
        for (int i = 1; i <= filas; ++i) {
          reloj += ms;
          panel->avance(i);
        }
      };
      fase(QStringLiteral("Clientes"), 250, 40);
      fase(QStringLiteral("Contratos"), 30, 10);
      fase(QStringLiteral("Lecturas"), 30, 10);
      fase(QStringLiteral("Facturas"), 200, 50);
      fase(QStringLiteral("Comisiones"), 10, 10);
      // The program's own box, closed by Return once it is the active window.
      QTimer cierre;
      connect(&cierre, &QTimer::timeout, [&] {
        auto* caja = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!caja || QApplication::activeWindow() != caja) return;
        tituloCaja = caja->windowTitle();
        QKeyEvent pulsada(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(caja, &pulsada);
        cierre.stop();
      });
      cierre.start(20);
      DialogosQt caja(&ventana);
      caja.mensaje(QStringLiteral("Datos Creados"), QString(), Dialogos::Icono::Informacion);
      panel->terminar();
    }
    asentar();
    const QStringList dichos = lector_.dichos(error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QStringList esperados;
    for (const char* aviso : {"Clientes", "Clientes, 30 %", "Clientes, 60 %", "Clientes, 90 %", "Facturas, 14 %",
                              "Facturas, 44 %", "Facturas, 74 %", "Comisiones, 100 %"})
      esperados << QStringLiteral("aviso ") + QString::fromUtf8(aviso);
    esperados << QStringLiteral("ventana ") + tituloCaja;
    QCOMPARE(dichos.mid(0, esperados.size()), esperados);
    QVERIFY2(!dichos.mid(esperados.size()).join(QLatin1Char('|')).contains(QStringLiteral("aviso")),
             qPrintable(QStringLiteral("tras la caja: ") + dichos.mid(esperados.size()).join(QStringLiteral(", "))));
    // Nor is it told each row's value of the bar: Orca fell behind on one event a row.
    const int valores = lector_.valores(error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(valores, 0);
    // The notices take no place in the window's Tab order, and the last few only stay.
    QVERIFY(paradasEnviadas(&ventana) == QList<QWidget*>{boton});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(ventana.findChildren<QWidget*>(QStringLiteral("AvisoLector")).size() <= 4);
  }

  // A key and a click made during long work, through the window system as a person makes them:
  // the key reaches the reader while the work goes on (Orca echoes it), and neither acts on the
  // window, then or once the work is over, nor on a question the work asks next.
  void teclasDuranteTrabajo() {
    QVERIFY(escuchar());
    QWidget ventana;
    ventana.resize(700, 400);
    auto* caja = new QLineEdit(&ventana);
    auto* boton = new QPushButton(QStringLiteral("Actualizar"), &ventana);
    boton->move(0, 60);
    int pulsado = 0;
    connect(boton, &QPushButton::clicked, [&pulsado] { ++pulsado; });
    auto* panel = new PanelProgreso(&ventana);
    panel->move(20, 120);
    QVERIFY(alFrente(ventana));
    caja->setFocus();
    asentar();
    QString error;
    lector_.teclas(error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // Shift_L, as the reader gets a key without text.
    const QString mayusculas = QStringLiteral("pulsada #65505");
    QStringList oidas;
    bool quieta = false;
    {
      TrabajoEnCurso trabajo;
      panel->fase(QStringLiteral("Facturas"), 1000);
      const QPoint centro = boton->mapToGlobal(boton->rect().center());
      QCOMPARE(QProcess::execute(QStringLiteral("xdotool"),
                                 {QStringLiteral("key"), QStringLiteral("shift"), QStringLiteral("x"), QStringLiteral("mousemove"),
                                  QString::number(centro.x()), QString::number(centro.y()), QStringLiteral("click"),
                                  QStringLiteral("1")}),
               0);
      // The work goes on until the reader has heard them (ten seconds at most), then a while more.
      const auto oidasYa = [&] { return oidas.contains(QStringLiteral("pulsada x")) && oidas.contains(mayusculas); };
      QElapsedTimer trabajando;
      trabajando.start();
      bool preguntado = false;
      for (int fila = 1; (!oidasYa() || preguntado) && trabajando.elapsed() < 15000; ++fila) {
        panel->avance(fila % 1000);
        QThread::msleep(5);
        if (preguntado) {
          if (const std::optional<QStringList> llegadas = lector_.teclasLlegadas()) {
            oidas << *llegadas;
            preguntado = false;
          }
        } else if (!oidasYa() && trabajando.elapsed() < 10000) {
          lector_.preguntarTeclas();
          preguntado = true;
        }
      }
      QVERIFY2(!preguntado, "el lector de AT-SPI no responde");
      QElapsedTimer mas;
      mas.start();
      while (mas.elapsed() < 500) {
        panel->avance(1);
        QThread::msleep(5);
      }
      quieta = caja->text().isEmpty() && pulsado == 0;
      // Return typed just before a question of the work comes: it does not answer it. The question
      // waits for its answer (Escape here: No).
      QCOMPARE(QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Return")}), 0);
      QThread::msleep(100);
      QTimer cierre;
      connect(&cierre, &QTimer::timeout, [&cierre] {
        auto* pregunta = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!pregunta || QApplication::activeWindow() != pregunta) return;
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(pregunta, &escape);
        cierre.stop();
      });
      cierre.start(300);
      DialogosQt dialogos(&ventana);
      QVERIFY2(!dialogos.preguntaSiNo(QStringLiteral("¿Seguir?"), QString(), Dialogos::Icono::Pregunta),
               "un Intro tecleado durante el trabajo contesta la pregunta que viene después");
      panel->terminar();
    }
    QVERIFY2(oidas.contains(QStringLiteral("pulsada x")) && oidas.contains(mayusculas),
             qPrintable(QStringLiteral("el lector oye durante el trabajo: ") + oidas.join(QStringLiteral(", "))));
    QVERIFY2(quieta, "una tecla o un clic actúan mientras dura el trabajo");
    // Nor once the work is over, the window taking its events again.
    QTest::qWait(500);
    QCOMPARE(caja->text(), QString());
    QCOMPARE(pulsado, 0);
    QVERIFY(caja->hasFocus());
  }

  // Every other box that hides what is typed, in every window: no clear text is heard.
  void clavesOcultas_data() {
    filasDeControles(demo_.get(), [](QWidget* c) {
      auto* l = qobject_cast<QLineEdit*>(c);
      return l && l->echoMode() != QLineEdit::Normal;
    });
  }
  void clavesOcultas() {
    QFETCH(QString, ventana);
    QFETCH(QString, control);
    QVERIFY(escuchar());
    std::unique_ptr<QWidget> w = demo_->abrir(ventana);
    auto* caja = ControlEnEdicion<QLineEdit>(w.get(), control);
    QVERIFY(caja);
    if (!caja->isVisible()) QSKIP("la caja no se muestra en esta ventana");
    const QStringList problemas = revisarClave(lector_, caja);
    demo_->dialogos().limpiar();
    QVERIFY2(problemas.isEmpty(), qPrintable(problemas.join(QLatin1Char('\n'))));
  }

  // The open calendar says the day chosen: F4 puts the focus on it and each arrow on the day it
  // reaches, a cell of a list (of a table's cells Orca reads the whole row at each new row: the week).
  void calendarioDiceElDia() {
    QVERIFY(escuchar());
    std::unique_ptr<QWidget> w = demo_->abrir(QStringLiteral("FrmAnulaUsuariosBaja"));
    QLineEdit* caja = nullptr;
    QDateEdit* picker = nullptr;
    for (QLineEdit* l : w->findChildren<QLineEdit*>())
      if (const CajaFecha* def = DefinicionCajaFecha(l); !caja && def && l->isVisible() && l->isEnabled()) {
        caja = l;
        picker = w->findChild<QDateEdit*>(def->picker);
      }
    QVERIFY(caja && picker);
    QCalendarWidget* calendario = picker->calendarWidget();
    caja->setFocus(Qt::TabFocusReason);
    asentar();
    QString error;
    lector_.focos(error);
    QStringList problemas;
    const auto oido = [&](const QString& paso) {
      QList<FocoLeido> leidos;
      problemas << revisarFocos(lector_, w.get(), paso, &leidos, calendario->window());
      leidos.removeIf([](const FocoLeido& f) { return f.cambioNombre; });
      const QString dia = QString::number(calendario->selectedDate().day());
      if (leidos.isEmpty()) problemas << paso + QStringLiteral(": no se oye el día %1").arg(dia);
      else if (leidos.last().nombre != dia || !leidos.last().ancestros.value(0).startsWith(QStringLiteral("list «Calendario")))
        problemas << paso + QStringLiteral(": se oye %1, no el día %2 en la lista del calendario").arg(dicho(leidos.last()), dia);
    };
    // Sent, not typed (see revisarEditores).
    QKeyEvent f4(QEvent::KeyPress, Qt::Key_F4, Qt::NoModifier);
    QCoreApplication::sendEvent(caja, &f4);
    QVERIFY(QTest::qWaitFor([&] { return calendario->window()->isVisible(); }, 5000));
    asentar();
    oido(QStringLiteral("F4"));
    for (const auto& [tecla, nombreTecla] : {std::pair{Qt::Key_Right, "Derecha"}, std::pair{Qt::Key_Down, "Abajo"},
                                             std::pair{Qt::Key_Up, "Arriba"}}) {
      QKeyEvent flecha(QEvent::KeyPress, tecla, Qt::NoModifier);
      QCoreApplication::sendEvent(foco(), &flecha);
      asentar();
      oido(QLatin1String(nombreTecla));
    }
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(foco(), &escape);
    asentar();
    QVERIFY2(problemas.isEmpty(), qPrintable(problemas.join(QLatin1Char('\n'))));
  }

  // A pick-only list box says its new value as Down or Up changes it ("Idioma" of a news item): a
  // notice, for the box keeps the focus and Qt's bridge passes on no selection of it.
  void listaDiceValor() {
    QVERIFY(escuchar());
    std::unique_ptr<QWidget> w = demo_->abrir(QStringLiteral("FrmMantenimientoWeb"));
    auto* lista = ControlEnEdicion<QComboBox>(w.get(), QStringLiteral("cmbIdioma"));
    QVERIFY(lista && lista->isVisible() && lista->isEnabled() && !lista->isEditable() && lista->count() > 1);
    // From its first value to the next and back (a blank value is said "en blanco", as Orca does).
    lista->setCurrentIndex(0);
    lista->setFocus(Qt::TabFocusReason);
    asentar();
    QString error;
    lector_.avisos(error);
    QStringList problemas;
    for (const auto& [tecla, indice] : {std::pair{Qt::Key_Down, 1}, std::pair{Qt::Key_Up, 0}}) {
      // Sent, not typed (see revisarEditores).
      QKeyEvent pulsa(QEvent::KeyPress, tecla, Qt::NoModifier);
      QCoreApplication::sendEvent(lista, &pulsa);
      asentar();
      QCOMPARE(lista->currentIndex(), indice);
      const QStringList oidos = lector_.avisos(error);
      QVERIFY2(error.isEmpty(), qPrintable(error));
      const QString valor = lista->currentText().isEmpty() ? QStringLiteral("en blanco") : lista->currentText();
      if (oidos != QStringList{valor})
        problemas << QStringLiteral("%1: se oye «%2», no «%3»")
                         .arg(tecla == Qt::Key_Down ? QStringLiteral("Abajo") : QStringLiteral("Arriba"),
                              oidos.join(QStringLiteral("», «")), valor);
    }
    // The program's own change of the value is no key's: nothing is told.
    lista->setCurrentIndex(1);
    asentar();
    if (const QStringList oidos = lector_.avisos(error); !oidos.isEmpty())
      problemas << QStringLiteral("el programa cambia el valor y se oye «%1»").arg(oidos.join(QStringLiteral("», «")));
    demo_->dialogos().limpiar();
    QVERIFY2(problemas.isEmpty(), qPrintable(problemas.join(QLatin1Char('\n'))));
  }

  // The pages of every record window's tab control: Ctrl+PageDown and Ctrl+PageUp turn them round,
  // and a page's access key brings it forward; the focus on a page goes on to the page reached,
  // said as a panel named by its tab, and from outside the pages the page reached is told as a notice.
  void paginasDichas_data() {
    filasDeVentanas(demo_.get(), [](QWidget* w) {
      const QList<QTabWidget*> t = w->findChildren<QTabWidget*>();
      return qobject_cast<VentanaFicha*>(w) && !t.isEmpty() && t.first()->count() > 1;
    });
  }
  void paginasDichas() {
    QFETCH(QString, ventana);
    QVERIFY(escuchar());
    std::unique_ptr<QWidget> w = demo_->abrir(ventana);
    PrepararEdicion(w.get());
    asentar();
    QTabWidget* t = w->findChildren<QTabWidget*>().first();
    QVERIFY(t->isVisible());
    const auto nombrePagina = [t](int i) { return t->tabText(i).remove(QLatin1Char('&')).simplified(); };
    // Where the focus goes on a page: its first control Tab reaches.
    const auto primero = [&](int i) -> QWidget* {
      QWidget* pagina = t->widget(i);
      for (QWidget* x = pagina->nextInFocusChain(); x && x != pagina; x = x->nextInFocusChain())
        if (pagina->isAncestorOf(x) && x->isVisible() && x->isEnabled() && (x->focusPolicy() & Qt::TabFocus)) return x;
      return nullptr;
    };
    t->setCurrentIndex(0);
    asentar();
    QWidget* inicio = primero(0);
    QVERIFY(inicio);
    inicio->setFocus(Qt::TabFocusReason);
    asentar();
    QString error;
    lector_.focos(error);
    QStringList problemas;
    // The page a reader is told the focus is in, after a key (sent, not typed: see revisarEditores).
    const auto tecla = [&](QKeyCombination k, int esperada, const QString& paso) {
      QKeyEvent pulsa(QEvent::KeyPress, k.key(), k.keyboardModifiers());
      QCoreApplication::sendEvent(foco(), &pulsa);
      QKeyEvent suelta(QEvent::KeyRelease, k.key(), k.keyboardModifiers());
      QCoreApplication::sendEvent(foco(), &suelta);
      asentar();
      if (t->currentIndex() != esperada) {
        problemas << paso + QStringLiteral(": está en la página %1, no en la %2").arg(t->currentIndex()).arg(esperada);
        return;
      }
      QList<FocoLeido> leidos;
      problemas << revisarFocos(lector_, w.get(), paso, &leidos);
      leidos.removeIf([](const FocoLeido& f) { return f.cambioNombre; });
      const QString panel = QStringLiteral("panel «%1»").arg(nombrePagina(esperada));
      if (leidos.isEmpty()) problemas << paso + QStringLiteral(": no se oye el foco");
      else if (!leidos.last().ancestros.contains(panel))
        problemas << paso + QStringLiteral(": se oye %1, fuera de un %2").arg(dicho(leidos.last()), panel);
    };
    const int n = t->count();
    for (int i = 1; i <= n; ++i)
      tecla(QKeyCombination(Qt::CTRL, Qt::Key_PageDown), i % n, QStringLiteral("Control+Avance de página %1").arg(i));
    tecla(QKeyCombination(Qt::CTRL, Qt::Key_PageUp), n - 1, QStringLiteral("Control+Retroceso de página"));
    // Its access key: from a page, and from outside the pages (a button of the bar), where the focus stays.
    for (int i = 0; i < n; ++i) {
      const QKeySequence letra = QKeySequence::mnemonic(t->tabText(i));
      if (letra.isEmpty() || i == t->currentIndex()) continue;
      tecla(letra[0], i, QStringLiteral("%1 desde otra página").arg(letra.toString()));
      t->setCurrentIndex((i + 1) % n);
      QWidget* fuera = w->findChild<QAbstractButton*>(QStringLiteral("CmdGrabar"));
      QVERIFY(fuera && fuera->isEnabled());
      fuera->setFocus(Qt::TabFocusReason);
      asentar();
      lector_.avisos(error);
      QKeyEvent pulsa(QEvent::KeyPress, letra[0].key(), letra[0].keyboardModifiers());
      QCoreApplication::sendEvent(fuera, &pulsa);
      asentar();
      const QStringList oidos = lector_.avisos(error);
      if (t->currentIndex() != i || foco() != fuera || oidos != QStringList{nombrePagina(i)})
        problemas << QStringLiteral("%1 desde la barra: página %2, el foco en %3, se oye «%4»")
                         .arg(letra.toString())
                         .arg(t->currentIndex())
                         .arg(nombre(foco()), oidos.join(QStringLiteral("», «")));
    }
    demo_->dialogos().limpiar();
    QVERIFY2(problemas.isEmpty(), qPrintable(problemas.join(QLatin1Char('\n'))));
  }

  // Every record window that edits: its exit key while a record is edited does nothing and tells a
  // reader why and how to save or cancel; once cancelled, the key closes the window.
  void salidaEditando_data() {
    filasDeVentanas(demo_.get(), [](QWidget* w) {
      auto* f = qobject_cast<VentanaFicha*>(w);
      return f && !f->declaracion().soloLectura;
    });
  }
  void salidaEditando() {
    QFETCH(QString, ventana);
    QVERIFY(escuchar());
    std::unique_ptr<QWidget> w = demo_->abrir(ventana);
    auto* f = qobject_cast<VentanaFicha*>(w.get());
    PrepararEdicion(f);
    asentar();
    QVERIFY(f->enEdicion());
    QString error;
    lector_.avisos(error);
    // Sent, not typed (see revisarEditores).
    const auto salir = [&] {
      QWidget* destino = foco() ? foco() : w.get();
      QKeyEvent pulsa(QEvent::KeyPress, kSalir[0].key(), kSalir[0].keyboardModifiers());
      QCoreApplication::sendEvent(destino, &pulsa);
      asentar();
    };
    salir();
    const QStringList oidos = lector_.avisos(error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVERIFY2(w->isVisible() && f->enEdicion(), "la tecla de salida cierra la ventana o deja de editar");
    QVERIFY2(oidos.size() == 1 && oidos.first().startsWith(QStringLiteral("No se puede salir mientras se edita el registro: grábelo con ")),
             qPrintable(QStringLiteral("se oye «%1»").arg(oidos.join(QStringLiteral("», «")))));
    f->Cancelar();
    asentar();
    // The window closes itself, and goes.
    QPointer<QWidget> cerrada = w.release();
    salir();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const bool sigue = cerrada;
    delete cerrada.data();
    QVERIFY2(!sigue, "tras cancelar, la tecla de salida no cierra la ventana");
    QVERIFY(lector_.avisos(error).isEmpty());
    demo_->dialogos().limpiar();
  }

  // Leaving the login's company code for the user, after another company is typed: the user box's
  // focus comes first, not behind the company name's and the user lists' dozens of changes as they
  // are filled anew (a reader on a busy machine fell seconds behind, and echoed the password typed
  // meanwhile letter by letter); then the company's new name, once.
  void entradaFocoPrimero() {
    QVERIFY(escuchar());
    demo_->ctx().ConexionEmpresaCopia = demo_->ctx().empresa().parametros();
    FrmMain principal(demo_->ctx(), demo_->registro());
    frmSplash splash(demo_->ctx(), principal);
    splash.resize(1024, 700);
    QVERIFY(alFrente(splash));
    auto* empresa = splash.findChild<QComboBox*>(QStringLiteral("CodEmpresa"));
    auto* nombreEmpresa = splash.findChild<QComboBox*>(QStringLiteral("NomEmpresa"));
    auto* usuario = splash.findChild<QComboBox*>(QStringLiteral("CodUsuario"));
    QVERIFY(empresa && nombreEmpresa && usuario && empresa->count() > 1 && empresa->lineEdit());
    empresa->setFocus(Qt::TabFocusReason);
    empresa->lineEdit()->setText(empresa->itemText(1));
    asentar();
    const QString antes = nombreEmpresa->currentText();
    QString error;
    lector_.sucesos(error);  // from now on (the first call only starts listening)
    lector_.sucesos(error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // Sent, not typed (see revisarEditores).
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QCoreApplication::sendEvent(foco(), &tab);
    asentar();
    QCOMPARE(foco(), usuario);
    QVERIFY(nombreEmpresa->currentText() != antes);
    const QList<SucesoOido> sucesos = lector_.sucesos(error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QStringList oidos, problemas;
    qsizetype foco = -1;
    for (qsizetype i = 0; i < sucesos.size(); ++i) {
      const SucesoOido& x = sucesos[i];
      oidos << QStringLiteral("%1 %2 «%3»").arg(x.tipo, x.rol, x.nombre);
      if (foco < 0 && x.tipo == QLatin1String("object:state-changed:focused") && x.detalle == 1) foco = i;
    }
    const QString lista = oidos.join(QStringLiteral("\n  "));
    if (foco < 0) problemas << QStringLiteral("no se oye el foco en «Usuario»");
    else if (sucesos[foco].nombre != QLatin1String("Usuario"))
      problemas << QStringLiteral("el foco se oye en «%1», no en «Usuario»").arg(sucesos[foco].nombre);
    // Before it, only the box left and the box reached.
    for (qsizetype i = 0; i < (foco < 0 ? sucesos.size() : foco); ++i)
      if (sucesos[i].nombre != QStringLiteral("Código Empresa") && sucesos[i].nombre != QStringLiteral("Usuario"))
        problemas << QStringLiteral("antes del foco se oye %1").arg(oidos[i]);
    // The new name, once, after it.
    qsizetype nombres = 0;
    for (qsizetype i = 0; i < sucesos.size(); ++i)
      if (sucesos[i].nombre == QLatin1String("Nombre Empresa") && i > foco &&
          sucesos[i].tipo == QLatin1String("object:property-change:accessible-name"))
        ++nombres;
    if (nombres != 1) problemas << QStringLiteral("el nombre nuevo de la empresa se dice %1 veces tras el foco").arg(nombres);
    if (sucesos.size() > 8) problemas << QStringLiteral("llegan %1 sucesos").arg(sucesos.size());
    if (!problemas.isEmpty()) problemas << QStringLiteral("se oye:\n  ") + lista;
    demo_->dialogos().limpiar();
    QVERIFY2(problemas.isEmpty(), qPrintable(problemas.join(QLatin1Char('\n'))));
  }

  // A tab's access key typed through the window system, as a clerk types it under a screen reader
  // (Qt's bridge holds each key until the reader has seen it, then sends it again): "Datos Titular"
  // in edit mode in the main window turns to the page, which is heard, and the menu bar is not
  // opened, however Alt and the letter go up (Alt before the letter opened "Mantenimiento", and the
  // next keys went to the menu).
  void accesoPestanaTecleado_data() {
    QTest::addColumn<QStringList>("teclas");  // xdotool's, the letter as "%1"
    QTest::newRow("de golpe") << QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("0"),
                                             QStringLiteral("alt+%1")};
    QTest::newRow("Alt suelta antes que la letra")
        << QStringList{QStringLiteral("keydown"), QStringLiteral("alt"), QStringLiteral("keydown"), QStringLiteral("%1"),
                       QStringLiteral("keyup"), QStringLiteral("alt"), QStringLiteral("keyup"), QStringLiteral("%1")};
    QTest::newRow("despacio") << QStringList{QStringLiteral("keydown"), QStringLiteral("alt"), QStringLiteral("sleep"),
                                             QStringLiteral("0.3"), QStringLiteral("key"), QStringLiteral("%1"),
                                             QStringLiteral("sleep"), QStringLiteral("0.3"), QStringLiteral("keyup"),
                                             QStringLiteral("alt")};
  }
  void accesoPestanaTecleado() {
    QFETCH(QStringList, teclas);
    QVERIFY(escuchar());
    QString error;
    lector_.teclas(error);  // from now on keys wait for the reader
    QVERIFY2(error.isEmpty(), qPrintable(error));
    std::unique_ptr<FrmMain> p = ventanaPrincipal(*demo_);
    const QString ventana = QStringLiteral("FrmWIDatosRegistradosTitular");
    QVERIFY(p->AbrirFormulario(ventana));
    asentar();
    QWidget* w = p->ventanaAbierta(ventana);
    QVERIFY(w && w->isVisible());
    PrepararEdicion(w);
    QTabWidget* t = w->findChildren<QTabWidget*>().first();
    t->setCurrentIndex(0);
    asentar();
    QVERIFY(foco() && t->widget(0)->isAncestorOf(foco()));
    int pagina = -1;
    QString letra;
    for (int i = 1; i < t->count() && pagina < 0; ++i)
      if (const QKeySequence m = QKeySequence::mnemonic(t->tabText(i)); !m.isEmpty()) {
        pagina = i;
        letra = QKeySequence(m[0].key()).toString().toLower();
      }
    QVERIFY(pagina > 0);
    lector_.focos(error);
    // The keys come back once the reader has seen them: the last one, Alt going up, ends them.
    struct AltDeVuelta : QObject {
      bool vuelta = false;
      bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::KeyRelease && !e->spontaneous() && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Alt)
          vuelta = true;
        return false;
      }
    } alt;
    qApp->installEventFilter(&alt);
    QStringList orden;
    for (const QString& x : teclas) orden << x.arg(letra);
    QCOMPARE(QProcess::execute(QStringLiteral("xdotool"), orden), 0);
    const bool vuelta = QTest::qWaitFor([&] { return alt.vuelta; }, 30000);
    qApp->removeEventFilter(&alt);
    QVERIFY2(vuelta, "las teclas no vuelven del lector");
    asentar();
    QStringList problemas;
    const QString panel = QStringLiteral("panel «%1»").arg(t->tabText(pagina).remove(QLatin1Char('&')).simplified());
    QList<FocoLeido> leidos;
    problemas << revisarFocos(lector_, w, QStringLiteral("Alt+") + letra, &leidos);
    leidos.removeIf([](const FocoLeido& f) { return f.cambioNombre; });
    if (t->currentIndex() != pagina) problemas << QStringLiteral("está en la página %1, no en la %2").arg(t->currentIndex()).arg(pagina);
    if (QAction* menu = p->menuBar()->activeAction()) problemas << QStringLiteral("abre el menú «%1»").arg(menu->text());
    if (!foco() || !t->widget(pagina)->isAncestorOf(foco()))
      problemas << QStringLiteral("el foco está en %1, fuera de la página").arg(nombre(foco()));
    if (leidos.isEmpty() || !leidos.last().ancestros.contains(panel))
      problemas << QStringLiteral("no se oye el %1: %2").arg(panel, leidos.isEmpty() ? QStringLiteral("(nada)") : dicho(leidos.last()));
    lector_.teclas(error);
    demo_->dialogos().limpiar();
    QVERIFY2(problemas.isEmpty(), qPrintable(problemas.join(QLatin1Char('\n'))));
  }

  // A key a grid's column cannot take is heard refused, not dropped to make another number: "2,5"
  // typed in "Fases" of "Tipo de Tensión" (whole numbers) says why the comma is not taken, and the
  // cell keeps "2". Nothing is written (Escape gives the row up). Home then goes to the column bound
  // to nothing, heard under its heading.
  void teclaRechazadaOida() {
    QVERIFY(escuchar());
    std::unique_ptr<QWidget> w;
    QTableView* v = rejillaDeMantenimiento(w, QStringLiteral("OptTipoTension"), QStringLiteral("TDBGridTipoTension"));
    QVERIFY(v);
    QAbstractItemModel* modelo = v->model();
    const int linea = modelo->rowCount() - 1;  // the new-row line
    QCOMPARE(modelo->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Fases"));
    v->setFocus(Qt::TabFocusReason);
    v->setCurrentIndex(modelo->index(linea, 3));
    asentar();
    QString error;
    lector_.avisos(error);
    // Sent, not typed (see revisarEditores).
    for (const auto& [tecla, texto] : {std::pair{Qt::Key_2, "2"}, std::pair{Qt::Key_Comma, ","}}) {
      QKeyEvent p(QEvent::KeyPress, tecla, Qt::NoModifier, QLatin1String(texto));
      QCoreApplication::sendEvent(foco(), &p);
      asentar();
    }
    auto* editor = qobject_cast<QLineEdit*>(foco());
    QVERIFY(editor);
    QCOMPARE(editor->text(), QStringLiteral("2"));
    const QStringList oidos = lector_.avisos(error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(oidos, QStringList{QStringLiteral("«Fases» solo admite números enteros")});
    for (int i = 0; i < 2; ++i) {
      QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
      QCoreApplication::sendEvent(foco(), &escape);
      asentar();
    }
    QCOMPARE(modelo->rowCount(), linea + 1);
    lector_.focos(error);
    QKeyEvent inicio(QEvent::KeyPress, Qt::Key_Home, Qt::NoModifier);
    QCoreApplication::sendEvent(foco(), &inicio);
    asentar();
    QCOMPARE(v->currentIndex(), modelo->index(linea, 0));
    QList<FocoLeido> leidos;
    const QStringList problemas = revisarFocos(lector_, w.get(), QStringLiteral("Inicio"), &leidos);
    QVERIFY2(problemas.isEmpty(), qPrintable(problemas.join(QLatin1Char('\n'))));
    leidos.removeIf([](const FocoLeido& f) { return f.cambioNombre; });
    QVERIFY(!leidos.isEmpty());
    QCOMPARE(leidos.last().cabecera.value_or(QString()), QStringLiteral("Sin datos"));
    QCOMPARE(demo_->dialogos().mensajes(), QStringList());
  }

  // A new row of "Potencias Normalizadas por Tarifas", as a clerk types it: the editor a key opens
  // in a cell is heard (Orca took it for dead, its cell counting no children, and said nothing of it
  // nor of what was typed or read in it), Tab from it says the next cell under its column and then
  // the tariff the number typed took ("Tarifa: Hogar Estable"), and Home back to the first cell says
  // that tariff, not "Fila nueva".
  void filaNuevaDicha() {
    QVERIFY(escuchar());
    std::unique_ptr<QWidget> w;
    QTableView* v = rejillaDeMantenimiento(w, QStringLiteral("OptPotencias"), QStringLiteral("TdbgridPotencias"));
    QVERIFY(v);
    QAbstractItemModel* modelo = v->model();
    const int linea = modelo->rowCount() - 1;  // the new-row line
    v->setFocus(Qt::TabFocusReason);
    v->setCurrentIndex(modelo->index(linea, 0));
    asentar();
    QString error;
    lector_.focos(error);
    QStringList problemas;
    // Sent, not typed (see revisarEditores).
    const auto pulsar = [](Qt::Key tecla, const QString& texto = {}) {
      QKeyEvent p(QEvent::KeyPress, tecla, Qt::NoModifier, texto);
      QCoreApplication::sendEvent(foco(), &p);
      QKeyEvent s(QEvent::KeyRelease, tecla, Qt::NoModifier, texto);
      QCoreApplication::sendEvent(foco(), &s);
      asentar();
    };
    // What a reader was last told the focus is on, after a step.
    const auto oido = [&](const QString& paso) -> std::optional<FocoLeido> {
      QList<FocoLeido> leidos;
      problemas << revisarFocos(lector_, w.get(), paso, &leidos);
      leidos.removeIf([](const FocoLeido& f) { return f.cambioNombre; });
      if (leidos.isEmpty()) {
        problemas << paso + QStringLiteral(": no se oye nada");
        return std::nullopt;
      }
      return leidos.last();
    };
    const auto columna = [&](int c) { return modelo->headerData(c, Qt::Horizontal).toString(); };
    // A key opens the cell's editor: heard, named after the grid and its column.
    const auto editorOido = [&](const QString& paso, int c) {
      const std::optional<FocoLeido> f = oido(paso);
      const QString esperado = QStringLiteral("%1: %2").arg(v->accessibleName(), columna(c));
      if (f && (f->nombre != esperado || !f->contado || !f->ancestros.value(1).startsWith(QStringLiteral("table cell «"))))
        problemas << QStringLiteral("%1: se oye %2, no el editor «%3» en su celda").arg(paso, dicho(*f), esperado);
    };
    // The cell the cursor stands on, under its column, and after it `dice`.
    const auto celdaOida = [&](const QString& paso, const QString& dice = {}) {
      const std::optional<FocoLeido> f = oido(paso);
      const QModelIndex i = v->currentIndex();
      if (f && (f->tabla != v->accessibleName() || f->nombre != i.data().toString() ||
                f->cabecera != columna(i.column()) || f->descripcion != dice))
        problemas << QStringLiteral("%1: se oye %2 («%3») bajo «%4», no «%5» («%6») bajo «%7»")
                         .arg(paso, dicho(*f), f->descripcion, f->cabecera.value_or(QString()), i.data().toString(), dice,
                              columna(i.column()));
    };
    pulsar(Qt::Key_1, QStringLiteral("1"));
    editorOido(QStringLiteral("1 en la fila nueva"), 0);
    pulsar(Qt::Key_Tab);
    QCOMPARE(v->currentIndex(), modelo->index(linea, 1));
    QCOMPARE(modelo->rowCount(), linea + 2);
    // The number typed shows as its tariff's name: that is said, after the next cell.
    const QString tarifa = modelo->index(linea, 0).data().toString();
    QVERIFY2(!tarifa.isEmpty() && tarifa != QStringLiteral("1"), qPrintable(tarifa));
    celdaOida(QStringLiteral("Tab desde el editor"), QStringLiteral("%1: %2").arg(columna(0), tarifa));
    pulsar(Qt::Key_9, QStringLiteral("9"));
    editorOido(QStringLiteral("9 en la celda siguiente"), 1);
    pulsar(Qt::Key_Escape);
    pulsar(Qt::Key_Home);
    QCOMPARE(v->currentIndex(), modelo->index(linea, 0));
    QVERIFY(!modelo->index(linea, 0).data().toString().isEmpty());
    celdaOida(QStringLiteral("Inicio en la fila"));
    // Discarded: nothing is written.
    pulsar(Qt::Key_Escape);
    QCOMPARE(modelo->rowCount(), linea + 1);
    QCOMPARE(demo_->dialogos().mensajes(), QStringList());
    QVERIFY2(problemas.isEmpty(), qPrintable(problemas.join(QLatin1Char('\n'))));
  }

  // A grid typed in, followed by keys: Tab into it says the cell the cursor stands on, Escape the
  // cell as it is again; the new-row line, a row written by Tab and a row discarded by Escape are
  // said after the cell the cursor lands on, once. Last: it writes to the demo's web office.
  void rejillaDicha() {
    QVERIFY(escuchar());
    std::unique_ptr<QWidget> w;
    QTableView* v = rejillaDeMantenimiento(w, QStringLiteral("OptCiudades"), QStringLiteral("TDBGridCiudades"));
    QVERIFY(v);
    QAbstractItemModel* modelo = v->model();
    const int linea = modelo->rowCount() - 1;  // the new-row line
    QVERIFY(linea >= 1);
    QStringList problemas;
    // The cell a reader was last told of since the step before; checked against the cell current.
    const auto dicha = [&](const QString& paso, const QString& descripcion) {
      QList<FocoLeido> leidos;
      problemas << revisarFocos(lector_, w.get(), paso, &leidos);
      leidos.removeIf([](const FocoLeido& f) { return f.cambioNombre; });
      const QString celda = v->currentIndex().data().toString();
      if (leidos.isEmpty() || leidos.last().tabla != v->accessibleName())
        problemas << QStringLiteral("%1: no se dice la celda «%2»%3")
                         .arg(paso, celda, leidos.isEmpty() ? QString() : QStringLiteral(", sino ") + dicho(leidos.last()));
      else if (leidos.last().nombre != celda || leidos.last().descripcion != descripcion)
        problemas << QStringLiteral("%1: se dice «%2» («%3»), no «%4» («%5»)")
                         .arg(paso, leidos.last().nombre, leidos.last().descripcion, celda, descripcion);
    };
    // Sent, not typed (see revisarEditores).
    const auto pulsar = [](Qt::Key tecla, const QString& texto = {}) {
      QKeyEvent p(QEvent::KeyPress, tecla, Qt::NoModifier, texto);
      QCoreApplication::sendEvent(foco(), &p);
      QKeyEvent s(QEvent::KeyRelease, tecla, Qt::NoModifier, texto);
      QCoreApplication::sendEvent(foco(), &s);
      asentar();
    };
    // A step whose focus goes to what a later step removes (a cell's editor, a row discarded):
    // read before it goes.
    const auto paso = [&](const QString& nombre, Qt::Key tecla, const QString& texto = {}) {
      pulsar(tecla, texto);
      problemas << revisarFocos(lector_, w.get(), nombre);
    };
    // Into the grid, its cursor put there while the focus was elsewhere.
    QWidget* antes = nullptr;
    for (QAbstractButton* b : w->findChildren<QAbstractButton*>())
      if (!antes && b->isVisible() && b->isEnabled() && (b->focusPolicy() & Qt::TabFocus)) antes = b;
    QVERIFY(antes);
    antes->setFocus(Qt::TabFocusReason);
    v->setCurrentIndex(modelo->index(0, 1));
    asentar();
    QString error;
    lector_.focos(error);
    v->setFocus(Qt::TabFocusReason);
    asentar();
    // Orca reads the row of a cell the focus comes to from another control: its column comes first.
    dicha(QStringLiteral("Tab a la rejilla"),
          QStringLiteral("Columna ") + modelo->headerData(1, Qt::Horizontal).toString());
    // A cell typed over and given back.
    paso(QStringLiteral("x en la celda"), Qt::Key_X, QStringLiteral("x"));
    pulsar(Qt::Key_Escape);
    QCOMPARE(v->currentIndex(), modelo->index(0, 1));
    dicha(QStringLiteral("Escape en la celda"), QString());
    // Its row written by Tab from its last cell.
    paso(QStringLiteral("x en la celda"), Qt::Key_X, QStringLiteral("x"));
    pulsar(Qt::Key_Tab);
    QCOMPARE(v->currentIndex(), modelo->index(1, 0));
    QCOMPARE(modelo->index(0, 1).data().toString(), QStringLiteral("x"));
    const QString trasGrabar = linea == 1 ? QStringLiteral("Fila grabada. Fila nueva") : QStringLiteral("Fila grabada");
    dicha(QStringLiteral("Tab al final de la fila"), trasGrabar);
    // Said once: not after the next move.
    pulsar(Qt::Key_Right);
    dicha(QStringLiteral("Derecha tras grabar"), linea == 1 ? QStringLiteral("Fila nueva") : QString());
    // Down onto the new-row line.
    v->setCurrentIndex(modelo->index(linea - 1, 1));
    asentar();
    pulsar(Qt::Key_Down);
    QCOMPARE(v->currentIndex(), modelo->index(linea, 1));
    dicha(QStringLiteral("Abajo a la fila nueva"), QStringLiteral("Fila nueva"));
    // A new row begun and discarded.
    v->setCurrentIndex(modelo->index(linea, 0));
    asentar();
    // The cell's editor stands in the cell, in a place of its own there: Orca takes the row from
    // it, and says the next cell alone, with its column, not the whole row again.
    pulsar(Qt::Key_7, QStringLiteral("7"));
    {
      QList<FocoLeido> leidos;
      problemas << revisarFocos(lector_, w.get(), QStringLiteral("7 en la fila nueva"), &leidos);
      leidos.removeIf([](const FocoLeido& f) { return f.cambioNombre; });
      if (leidos.isEmpty() || leidos.last().ancestros.value(0) != QStringLiteral("panel «»") ||
          !leidos.last().ancestros.value(1).startsWith(QStringLiteral("table cell «")))
        problemas << QStringLiteral("7 en la fila nueva: el editor no está en su celda: %1")
                         .arg(leidos.isEmpty() ? QStringLiteral("(sin foco)") : dicho(leidos.last()));
    }
    pulsar(Qt::Key_Tab);
    QCOMPARE(v->currentIndex(), modelo->index(linea, 1));
    dicha(QStringLiteral("Tab en la fila nueva"), QString());
    QCOMPARE(modelo->rowCount(), linea + 2);
    pulsar(Qt::Key_Escape);
    QCOMPARE(modelo->rowCount(), linea + 1);
    dicha(QStringLiteral("Escape en la fila nueva"), QStringLiteral("Fila descartada. Fila nueva"));
    QCOMPARE(demo_->dialogos().mensajes(), QStringList());
    QVERIFY2(problemas.isEmpty(), qPrintable(problemas.join(QLatin1Char('\n'))));
  }

 private:
  // The client listens for focus events from the first test that needs them on: Qt sends them once
  // it has heard that a client listens (two boxes take the focus in turn until the client hears
  // it). From then on Qt's bridge holds back each typed key until the registry has seen it, so the
  // tests that walk the windows with real keys come before.
  bool escuchar() {
    if (escuchando_) return true;
    if (const QString error = lector_.escuchar(); !error.isEmpty()) {
      qWarning().noquote() << error;
      return false;
    }
    QWidget prueba;
    auto* a = new QLineEdit(&prueba);
    auto* b = new QLineEdit(&prueba);
    a->setAccessibleName(QStringLiteral("a"));
    b->setAccessibleName(QStringLiteral("b"));
    b->move(0, 40);
    if (!alFrente(prueba)) return false;
    bool oido = false;
    for (int i = 0; i < 100 && !oido; ++i) {
      (i % 2 ? a : b)->setFocus();
      QTest::qWait(50);
      QString e;
      for (const FocoLeido& f : lector_.focos(e)) oido = oido || (!f.cambioNombre && f.nombre.size() == 1);
    }
    escuchando_ = oido;
    return oido;
  }

  // "Mantenimiento" opened into `w` on the panel of its option `opcion`, and that panel's grid
  // `rejilla` (null when the window or the grid is not there).
  QTableView* rejillaDeMantenimiento(std::unique_ptr<QWidget>& w, const QString& opcion, const QString& rejilla) {
    w = demo_->abrir(QStringLiteral("FrmMantenimientoWeb"));
    auto* m = qobject_cast<FrmMantenimientoWeb*>(w.get());
    if (!m) return nullptr;
    m->VolverOpciones();
    m->findChild<QRadioButton*>(opcion)->setChecked(true);
    m->Ok();
    asentar();
    auto* v = m->findChild<QTableView*>(rejilla);
    return v && v->isVisible() ? v : nullptr;
  }

  std::unique_ptr<VentanasDemo> demo_;
  Lector lector_;
  bool escuchando_ = false;
};

PRUEBA_MAIN(PruebaLectorPantalla)
#include "prueba_lector_pantalla.moc"
