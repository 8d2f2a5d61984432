// Every registered window over the demo of both companies, on SQLite and on MariaDB: no box cuts
// what the program writes into it; every record window shows each row's stored values whole,
// Editar then Grabar without touching anything leaves the table as it was, every column of every
// row, but for the Nulls its save rule turns into the empty text or 0 (listed by window and column),
// and says nothing; and a save over a change another clerk saved meanwhile writes nothing.
#include "aplicacion_prueba.h"
#include "app/ventanas.h"
#include "bd_prueba.h"
#include "common/contexto.h"
#include "common/db/conexion.h"
#include "common/fichas/fechas_ficha.h"
#include "common/ui/fichas/ventana_ficha.h"
#include "common/ui/registro_ventanas.h"
#include "common/varios.h"
#include "demo/bases_demo.h"
#include "demo/generador.h"
#include "demo/tablas.h"
#include "dialogos_guion.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QHash>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>
#include <cmath>
#include <functional>
#include <stdexcept>
#include <map>

namespace {

// The demo's databases as consolaweb-demo builds them (company and web office on one engine).
struct Demo {
  explicit Demo(bool mariadb) {
    if (mariadb) {
      ctx.ConexionEmpresa = prueba::mariadb(QStringLiteral("demo_emp"));
      ctx.ConexionWeb = prueba::mariadb(QStringLiteral("demo_web"));
    } else {
      ctx.ConexionEmpresa = prueba::sqlite(dir, QStringLiteral("empresa.sqlite"));
      ctx.ConexionWeb = prueba::sqlite(dir, QStringLiteral("web.sqlite"));
    }
    ctx.ConexionTM = prueba::sqlite(dir, QStringLiteral("curvasTM.sqlite"));
    ctx.ConexionDistribuidora = prueba::sqlite(dir, QStringLiteral("distribuidora.sqlite"));
    Conexion &e = ctx.empresa(), &w = ctx.web();
    demo::OpcionesGenerador o;
    o.clientes = 60;
    const std::pair<const char*, std::function<void()>> pasos[] = {
        {"bases de la empresa y de la web",
         [&] {
           // The billing suite's widest tables (made for SQL Server) pass MariaDB's row-size check only
           // when it is not strict; the rows the demo writes fit.
           if (e.motor() == Motor::MySQL) e.ejecutar(QStringLiteral("SET SESSION innodb_strict_mode = 0"));
           const QStringList avisos = demo::crearBasesDemo(e, true, w, true, o, dir.filePath(QStringLiteral("CartasWeb")));
           if (!avisos.isEmpty()) throw std::runtime_error(avisos.join(QLatin1Char('\n')).toStdString());
         }},
        {"curvas", [&] {
           demo::crearTablas(*ctx.ConexionTM, demo::tablasTM());
           demo::generarCurvasTM(*ctx.ConexionTM, o);
         }},
        {"distribuidora", [&] { demo::crearTablas(*ctx.ConexionDistribuidora, demo::tablasDistribuidora()); }},
    };
    // The generator writes a few texts longer than the company columns (SQLite keeps them): while it
    // runs, MariaDB keeps what fits, as a non-strict server would; the windows then run strict.
    QHash<Conexion*, QVariant> modos;
    for (Conexion* c : {&e, &w})
      if (c->motor() == Motor::MySQL) {
        modos.insert(c, c->valor(QStringLiteral("SELECT @@SESSION.sql_mode")));
        c->ejecutar(QStringLiteral("SET SESSION sql_mode = ''"));
      }
    for (const auto& [nombre, paso] : pasos) {
      try {
        paso();
      } catch (const std::exception& ex) {
        throw std::runtime_error(std::string(nombre) + ": " + ex.what());
      }
    }
    for (auto it = modos.cbegin(); it != modos.cend(); ++it)
      it.key()->ejecutar(QStringLiteral("SET SESSION sql_mode = ?"), {it.value()});
    ctx.CodigoUsuarioActual = 1;
  }
  ~Demo() {
    QStringList bases;
    for (auto* c : {ctx.ConexionEmpresa.get(), ctx.ConexionWeb.get()})
      if (c && c->motor() == Motor::MySQL) bases << c->parametros().baseDatos;
    ctx.ConexionEmpresa.reset();
    ctx.ConexionWeb.reset();
    for (const QString& b : bases) prueba::borrarMariaDB(b);
  }
  QTemporaryDir dir;
  DialogosGuion dialogos;
  Contexto ctx{dialogos};
};


const RegistroVentanas& registro() {
  static const RegistroVentanas r = [] {
    RegistroVentanas x;
    registrarTodasLasVentanas(x);
    return x;
  }();
  return r;
}

// A number as the boxes show it (Spanish, thousands grouped, or a plain decimal point), and how many
// decimals it shows.
std::optional<double> numeroMostrado(const QString& texto, int& decimales) {
  QString t = texto.trimmed();
  if (t.isEmpty()) return std::nullopt;
  const qsizetype coma = t.indexOf(QLatin1Char(','));
  if (coma >= 0) {
    decimales = int(t.size() - coma - 1);
    t.remove(QLatin1Char('.')).replace(QLatin1Char(','), QLatin1Char('.'));
  } else {
    const qsizetype punto = t.lastIndexOf(QLatin1Char('.'));
    decimales = punto < 0 ? 0 : int(t.size() - punto - 1);
  }
  bool ok = false;
  const double d = t.toDouble(&ok);
  return ok ? std::optional<double>(d) : std::nullopt;
}

bool esNumero(const QVariant& v) {
  switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Short: case QMetaType::UShort:
      return true;
    default: return false;
  }
}

bool esFecha(const QVariant& v) {
  static const QRegularExpression iso(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}"));
  return v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime ||
         (v.typeId() == QMetaType::QString && iso.match(v.toString()).hasMatch());
}

// Whether a box shows the stored value whole. Dates and hours by value (the day, or the time to
// the minute the boxes show); numbers by value, rounded to the decimals shown but never cut (zero
// may show empty); texts as stored (letter case and surrounding blanks aside), a shown text being
// at most a stored one without its beginning (a link's scheme); a combo may show a code by name but
// never cut.
QString faltaEnCaja(const QVariant& guardado, const QString& mostrado, bool lista) {
  if (guardado.isNull()) return {};
  if (esFecha(guardado)) {
    const QDateTime g = aFechaHora(guardado);
    if (LeerFecha(mostrado) == g.date()) return {};
    const auto h = fichas::LeerHora(mostrado);
    if (h && h->hour() == g.time().hour() && h->minute() == g.time().minute()) return {};
    return QStringLiteral("fecha u hora");
  }
  const QString g = guardado.toString().trimmed();
  int decimales = 0;
  const auto n = numeroMostrado(mostrado, decimales);
  bool esNum = esNumero(guardado);
  if (!esNum && n) g.toDouble(&esNum);  // a number kept as text
  if (esNum && !(lista && !mostrado.isEmpty() && !n)) {
    const double valor = guardado.toDouble();
    if (!n) return mostrado.trimmed().isEmpty() && valor == 0 ? QString() : QStringLiteral("número");
    return std::fabs(*n - valor) <= 0.5 * std::pow(10.0, -decimales) + 1e-9 ? QString() : QStringLiteral("número");
  }
  const QString m = mostrado.trimmed();
  if (m.compare(g, Qt::CaseInsensitive) == 0) return {};
  if (m.isEmpty()) return QStringLiteral("texto vacío");
  // A cut shows the stored text's beginning.
  if (g.startsWith(m, Qt::CaseInsensitive)) return QStringLiteral("texto cortado");
  if (lista || g.endsWith(m, Qt::CaseInsensitive)) return {};
  return QStringLiteral("texto");
}

QString textoDe(QWidget* w) {
  if (auto* l = qobject_cast<QLineEdit*>(w)) return l->text();
  if (auto* p = qobject_cast<QPlainTextEdit*>(w)) return p->toPlainText();
  if (auto* c = qobject_cast<QComboBox*>(w)) return c->currentText();
  return {};
}

// Messages of the Parts' checks that an untouched save of a demo row may meet.
const QStringList kAvisosDeLaParte{QStringLiteral("Código IBAN incompleto"), QStringLiteral("Código IBAN incorrecto"),
                                   QStringLiteral("El IBAN grabado tiene menos de 24 caracteres"),
                                   QStringLiteral("Debe introducir todos los datos del Número de Cuenta")};

// What a save's rule makes of an empty box whose column was Null: the only changes an untouched
// Editar then Grabar may make, window by window: the value written ("" the empty text, "0" zero of
// any number type, "No" the text) and its columns.
struct Normalizacion {
  const char* ventana;
  const char* valor;
  const char* columnas;
};
const Normalizacion kNormalizaciones[] = {
    {"FrmWIDatosRegistradosTitular", "0", "SuministroNumero TitularNumero FacturaNumero EnvioNumero PagadorNumero"},
    {"FrmWIDatosRegistradosTitular", "No", "CambioFactura CambioEnvio CambioPagador CambioDomiciliacion CambioRepresentante"},
    {"FrmWIDatosRegistradosTitular", "",
     "Usuario Password DNI CUPS SuministroCalle SuministroExtension SuministroExtension2 SuministroCiudad "
     "SuministroProvincia SuministroTelefono1 SuministroTelefono2 SuministroFax SuministroEMail "
     "TitularNombre TitularCalle TitularExtension TitularAclarador TitularCP TitularPoblacion TitularProvincia "
     "TitularPais TitularTelefono1 TitularTelefono2 TitularFax TitularEmail TitularDNI "
     "FacturaNombre FacturaCalle FacturaExtension FacturaAclarador FacturaCP FacturaPoblacion FacturaProvincia "
     "FacturaPais FacturaTelefono1 FacturaTelefono2 FacturaFax FacturaEmail FacturaDNI "
     "EnvioNombre EnvioCalle EnvioExtension EnvioAclarador EnvioCP EnvioPoblacion EnvioProvincia "
     "EnvioPais EnvioTelefono1 EnvioTelefono2 EnvioFax EnvioEmail EnvioDNI "
     "PagadorNombre PagadorCalle PagadorExtension PagadorAclarador PagadorCP PagadorPoblacion PagadorProvincia "
     "PagadorPais PagadorTelefono1 PagadorTelefono2 PagadorFax PagadorEmail PagadorDNI "
     "RepresentanteEmpresa DNIRepresentante FormaPago BancoDomiciliado NumeroCuenta Iban BancoExtranjero Observaciones"},
    {"FrmWIDatosRegistradosDomiciliacion", "", "Iban BancoExtranjero"},
    {"FrmWIDatosRegistradosSuministro", "", "TarifaContratada TipoTension TipoAlquiler"},
    {"FrmWIDatosRegistradosSuministro", "No", "Maximetro"},
    {"FrmWIDatosSolicitud", "0", "DTPotencia DTFases"},
    {"FrmWIDatosSolicitud", "No", "DTMaximetro"},
    {"FrmWIDatosSolicitud", "",
     "PSPoblacion PSCalle PSExtension PSCodigoPostal PSDestino PSTipoSuelo PSTelefono PSMovil PSEMail CPClase "
     "CPDescripcion PRNombre PRPoblacion PRCalle PRExtension PRCodigoPostal PRProvincia PRTelefono PRMovil PREMail "
     "PRDNICIF PTNombre PTPoblacion PTCalle PTCodigoPostal PTProvincia PTTelefono PTMovil PTDNICIF PTEMail DTTarifa "
     "DTTension DTPropiedad Descripcion1 Descripcion2 Descripcion3 Descripcion4 Observaciones"},
    {"FrmWIIncidencias", "",
     "NombreInformante DireccionInformante PoblacionInformante ProvinciaInformante TelefonoInformante "
     "MovilInformante FaxInformante EMailInformante DireccionIncidencia PoblacionIncidencia ProvinciaIncidencia "
     "Descripcion"},
    {"FrmWILecturasClientes", "", "NumeroContador"},
    {"FrmWILecturasClientes", "0", "P1Activa P1Reactiva P1Maximetro P2Activa P2Maximetro P3Activa P3Maximetro"},
    {"FrmWiDatosLecturas", "", "NumeroContador Observaciones"},
    {"FrmWiDatosLecturas", "0",
     "P1Activa P1Reactiva P1Maximetro P2Activa P2Reactiva P2Maximetro P3Activa P3Reactiva P3Maximetro "
     "P4Activa P4Reactiva P4Maximetro P5Activa P5Reactiva P5Maximetro P6Activa P6Reactiva P6Maximetro"},
    {"FrmWINoticias", "", "Titular Texto"},
    {"FrmWINoticias", "0", "Publicada"},
    {"FrmWISolConsumo", "", "Observaciones"},
    {"FrmWISolEco", "", "Observaciones"},
    {"FrmWISolFactu", "", "Observaciones"},
    {"FrmWISugerencias", "", "Tipo Tema Nombre Email Telefono Fax Observaciones"},
};

// The value the save writes over a Null in that window's column; none when the column keeps Null.
std::optional<QString> normalizacionDe(const QString& ventana, const QString& columna) {
  for (const Normalizacion& n : kNormalizaciones)
    if (ventana == QLatin1String(n.ventana) &&
        QString::fromLatin1(n.columnas).split(QLatin1Char(' ')).contains(columna, Qt::CaseInsensitive))
      return QString::fromLatin1(n.valor);
  return std::nullopt;
}

// Every listed window and column, as "window.column" in lower case.
QStringList normalizacionesListadas() {
  QStringList r;
  for (const Normalizacion& n : kNormalizaciones)
    for (const QString& c : QString::fromLatin1(n.columnas).split(QLatin1Char(' ')))
      r << (QLatin1String(n.ventana) + QLatin1Char('.') + c).toLower();
  return r;
}

// A row of prueba::contenido as column -> value text ("<Null>" or "type:value").
QHash<QString, QString> columnasDe(const QString& fila) {
  QHash<QString, QString> r;
  for (const QString& parte : fila.split(QLatin1Char('|'))) {
    const qsizetype igual = parte.indexOf(QLatin1Char('='));
    if (igual > 0) r.insert(parte.left(igual).toLower(), parte.mid(igual + 1));
  }
  return r;
}

// A value read back is the listed one: "0" a zero of any number type, else that text.
bool esNormalizada(const QString& despues, const QString& valor) {
  const qsizetype dos = despues.indexOf(QLatin1Char(':'));
  if (dos < 0) return false;
  const QString tipo = despues.left(dos), leido = despues.mid(dos + 1);
  if (valor == QLatin1String("0")) {
    bool ok = false;
    return tipo != QLatin1String("QString") && leido.toDouble(&ok) == 0 && ok;
  }
  return tipo == QLatin1String("QString") && leido == valor;
}

// A second clerk: the same databases through connections of its own.
struct OtroEmpleado {
  explicit OtroEmpleado(const Contexto& de) {
    auto abrir = [](const std::unique_ptr<Conexion>& c) {
      auto r = std::make_unique<Conexion>(c->parametros());
      r->abrir();
      return r;
    };
    ctx.ConexionEmpresa = abrir(de.ConexionEmpresa);
    ctx.ConexionWeb = abrir(de.ConexionWeb);
    ctx.ConexionTM = abrir(de.ConexionTM);
    ctx.ConexionDistribuidora = abrir(de.ConexionDistribuidora);
    ctx.CodigoEmpresaActual = de.CodigoEmpresaActual;
    ctx.NombreEmpresaActual = de.NombreEmpresaActual;
    ctx.CodigoUsuarioActual = de.CodigoUsuarioActual;
  }
  DialogosGuion dialogos;
  Contexto ctx{dialogos};
};

// The text boxes a save writes outside the key, remarks first: where a second clerk types.
QStringList cajasLibres(const DeclaracionFicha& d) {
  QStringList memos, textos;
  for (const CampoFicha& c : d.campos) {
    if (!c.editable || !c.escribir || c.columna.isEmpty() || !c.mascara.isEmpty() ||
        d.clave.contains(c.columna, Qt::CaseInsensitive))
      continue;
    if (c.tipo == TipoCampo::Memo) memos << c.control;
    else if (c.tipo == TipoCampo::Texto) textos << c.control;
  }
  return memos + textos;
}

void asentar() {
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

bool pulsable(QAbstractButton* b) { return b && b->isVisible() && b->isEnabled(); }

}  // namespace

class PruebaFichasDemo : public QObject {
  Q_OBJECT
 private slots:
  // A record window that edits but met no demo row in either company has proved nothing; the
  // MariaDB demo's databases go with the demos.
  void cleanupTestCase() {
    demos_.clear();
    QStringList sinFilas;
    for (const auto& [clave, cuenta] : editadas_)
      if (cuenta.first.size() == 2 && cuenta.second == 0) sinFilas << clave;
    QVERIFY2(sinFilas.isEmpty(), qPrintable(QStringLiteral("sin filas que editar: ") + sinFilas.join(QStringLiteral(", "))));
    // Every normalisation listed was met on each engine that ran: the table says what saves do.
    for (const auto& [mariadb, vistas] : normalizadas_) {
      QStringList sinVer;
      for (const QString& n : normalizacionesListadas())
        if (!vistas.contains(n)) sinVer << n;
      QVERIFY2(sinVer.isEmpty(), qPrintable(QStringLiteral("normalizaciones no vistas: ") + sinVer.join(QStringLiteral(", "))));
    }
  }

  void ventanasSobreLaDemo_data() {
    QTest::addColumn<bool>("mariadb");
    QTest::addColumn<int>("empresa");
    QTest::addColumn<QString>("ventana");
    for (bool mariadb : {false, true})
      for (int empresa : {1, 2})
        for (const QString& v : registro().nombres())
          QTest::newRow(qPrintable(QStringLiteral("%1 empresa %2 %3")
                                       .arg(mariadb ? QStringLiteral("MariaDB") : QStringLiteral("SQLite"))
                                       .arg(empresa)
                                       .arg(v)))
              << mariadb << empresa << v;
  }

  void ventanasSobreLaDemo() {
    QFETCH(bool, mariadb);
    QFETCH(int, empresa);
    QFETCH(QString, ventana);
    if (mariadb) REQUIERE_MARIADB();
    auto& demoHecha = demos_[mariadb];
    QString& fallo = fallosDemo_[mariadb];
    if (!demoHecha && fallo.isEmpty()) {
      try {
        demoHecha = std::make_unique<Demo>(mariadb);
      } catch (const std::exception& e) {
        fallo = QStringLiteral("La demo no se construye: %1").arg(QString::fromUtf8(e.what()));
      }
    }
    if (!demoHecha) QFAIL(qPrintable(fallo));
    Demo& demo = *demoHecha;
    Contexto& ctx = demo.ctx;
    ctx.CodigoEmpresaActual = FormatearCodigoEmpresa(empresa);
    ctx.NombreEmpresaActual =
        ctx.empresa().valor(QStringLiteral("SELECT nombreempresa FROM Empresa WHERE CODIGOEmpresa = ?"), {empresa}).toString();
    ctx.FalloCarga = false;
    demo.dialogos.limpiar();
    std::unique_ptr<QWidget> w(registro().crear(ventana, ctx));
    QVERIFY(w);
    QStringList fallos;
    // No box cuts what the program writes into it: the typing limit is the box's only limit.
    for (QLineEdit* l : w->findChildren<QLineEdit*>())
      if (l->maxLength() != 32767) fallos << QStringLiteral("%1 corta a %2").arg(l->objectName()).arg(l->maxLength());
    auto* f = qobject_cast<VentanaFicha*>(w.get());
    if (!f) {
      QVERIFY2(fallos.isEmpty(), qPrintable(fallos.join(QLatin1Char('\n'))));
      return;
    }
    w->resize(w->size().expandedTo(QSize(792, 573)));
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    w->activateWindow();
    asentar();
    QVERIFY2(demo.dialogos.mensajes().isEmpty(), qPrintable(demo.dialogos.mensajes().join(QLatin1Char('\n'))));

    const DeclaracionFicha& d = f->declaracion();
    Conexion& c = d.base == BaseFicha::Web ? ctx.web() : ctx.empresa();
    auto* editar = w->findChild<QAbstractButton*>(QStringLiteral("cmdEditar"));
    auto* grabar = w->findChild<QAbstractButton*>(QStringLiteral("CmdGrabar"));
    auto* siguiente = w->findChild<QAbstractButton*>(QStringLiteral("cmdSiguiente"));
    const int filas = f->controlador().cuenta();
    const QString clave = QStringLiteral("%1 (%2)").arg(ventana, mariadb ? QStringLiteral("MariaDB") : QStringLiteral("SQLite"));
    if (!d.soloLectura && pulsable(editar)) editadas_[clave].first.insert(empresa);
    auto comprobarCajas = [&](int fila, const char* cuando) {
      const FilaFicha guardada = f->controlador().actual();
      for (const CampoFicha& campo : d.campos) {
        if (campo.columna.isEmpty() || !guardada.contiene(campo.columna)) continue;
        QWidget* caja = w->findChild<QWidget*>(campo.control);
        QString mostrado = textoDe(caja);
        // A column split over a control array (an account in four boxes) shows in all of them.
        if (campo.control.endsWith(QLatin1String("(0)")))
          for (int i = 1; QWidget* otra = w->findChild<QWidget*>(campo.control.chopped(2) + QString::number(i) + QLatin1Char(')')); ++i)
            mostrado += textoDe(otra);
        const QString falta = faltaEnCaja(guardada.valor(campo.columna), mostrado, qobject_cast<QComboBox*>(caja));
        if (!falta.isEmpty())
          fallos << QStringLiteral("fila %1 %2: %3 (%4) guarda «%5» y muestra «%6»")
                        .arg(fila)
                        .arg(QLatin1String(cuando), campo.control, campo.columna, guardada.valor(campo.columna).toString(), mostrado);
      }
    };
    // The first row holds Null in every column the window may write that the table lets be Null
    // (the list's key, order and filter, the required boxes and the dates aside): its untouched save
    // shows what the save's rules make of empty boxes.
    if (filas > 0 && !d.soloLectura && pulsable(editar)) {
      QStringList fijas = d.orden + d.clave;
      fijas << d.columnaEmpresa;
      for (const Requerido& r : d.requeridos)
        if (const CampoFicha* campo = d.campo(r.control)) fijas << campo->columna;
      const FilaFicha primera = f->controlador().actual();
      QStringList condicion;
      QVariantList claves;
      const QStringList identifican = QStringList(d.clave) << d.columnaEmpresa;
      for (const QString& k : identifican) {
        if (k.isEmpty()) continue;
        const QVariant v = primera.valor(k);
        condicion << (v.isNull() ? c.citar(k) + QStringLiteral(" IS NULL") : c.citar(k) + QStringLiteral(" = ?"));
        if (!v.isNull()) claves << v;
      }
      const QString unaSola = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(c.citar(d.tabla), condicion.join(QStringLiteral(" AND ")));
      // Rows without a key of their own are planted only where the key tells one row.
      const bool sola = c.valor(unaSola, claves).toInt() == 1;
      for (const QString& col : sola ? primera.columnas() : QStringList()) {
        if (fijas.contains(col, Qt::CaseInsensitive) || d.filtro.contains(col, Qt::CaseInsensitive) ||
            primera.valor(col).isNull() || esFecha(primera.valor(col)))
          continue;
        try {
          c.ejecutar(QStringLiteral("UPDATE %1 SET %2 = NULL WHERE %3")
                         .arg(c.citar(d.tabla), c.citar(col), condicion.join(QStringLiteral(" AND "))),
                     claves);
        } catch (const ErrorBD&) {
          // A column that cannot be Null keeps its value.
        }
      }
      f->Primero();
      asentar();
    }
    for (int fila = 1; fila <= filas; ++fila) {
      if (fila > 1) {
        QTest::mouseClick(siguiente, Qt::LeftButton);
        asentar();
      }
      QCOMPARE(f->controlador().posicion(), fila);
      comprobarCajas(fila, "al mostrarla");
      if (d.soloLectura || !pulsable(editar)) continue;
      ++editadas_[clave].second;
      const QStringList antes = prueba::contenido(c, d.tabla);
      QTest::mouseClick(editar, Qt::LeftButton);
      asentar();
      QVERIFY2(pulsable(grabar), "Grabar no está disponible en edición");
      QTest::mouseClick(grabar, Qt::LeftButton);
      asentar();
      // The Parts' own checks may refuse a stored value (a short IBAN, a missing required box):
      // then nothing is written and edit mode stays. Anything else said is a fault.
      const QStringList dichos = demo.dialogos.mensajes();
      demo.dialogos.limpiar();
      bool rechazada = false;
      for (const QString& m : dichos) {
        if (kAvisosDeLaParte.contains(m) || m.startsWith(QStringLiteral("Debe introducir"))) {
          rechazada = rechazada || m != QStringLiteral("El IBAN grabado tiene menos de 24 caracteres");
          continue;
        }
        fallos << QStringLiteral("fila %1: al grabar dice «%2»").arg(fila).arg(m);
      }
      if (f->enEdicion()) {
        if (!rechazada) fallos << QStringLiteral("fila %1: sigue en edición tras grabar").arg(fila);
        f->Cancelar();
      } else if (rechazada) {
        fallos << QStringLiteral("fila %1: rechazada y fuera de edición").arg(fila);
      }
      const QStringList despues = prueba::contenido(c, d.tabla);
      if (despues != antes) {
        // Only a Null the window's save rule turns into a listed value may change: each changed row
        // is matched with a row read back that differs from it in such columns alone.
        QStringList idas = antes, nuevas = despues;
        for (const QString& x : antes)
          if (nuevas.removeOne(x)) idas.removeOne(x);
        QStringList cambios;
        for (const QString& ida : std::as_const(idas)) {
          const QHash<QString, QString> a = columnasDe(ida);
          qsizetype pareja = -1;
          QStringList vistas;
          for (qsizetype k = 0; k < nuevas.size() && pareja < 0; ++k) {
            const QHash<QString, QString> b = columnasDe(nuevas.at(k));
            bool normalizada = a.size() == b.size();
            vistas.clear();
            for (auto it = a.cbegin(); it != a.cend() && normalizada; ++it) {
              if (b.value(it.key()) == *it) continue;
              const auto n = normalizacionDe(ventana, it.key());
              normalizada = *it == QLatin1String("<Null>") && n && esNormalizada(b.value(it.key()), *n);
              vistas << ventana.toLower() + QLatin1Char('.') + it.key();
            }
            if (normalizada) pareja = k;
          }
          if (pareja < 0) {
            cambios << QStringLiteral("antes   %1").arg(ida);
            continue;
          }
          for (const QString& v : std::as_const(vistas)) normalizadas_[mariadb].insert(v);
          nuevas.removeAt(pareja);
        }
        for (const QString& x : std::as_const(nuevas)) cambios << QStringLiteral("después %1").arg(x);
        if (!cambios.isEmpty())
          fallos << QStringLiteral("fila %1: la tabla %2 cambió:\n%3").arg(fila).arg(d.tabla, cambios.join(QLatin1Char('\n')));
      }
      QCOMPARE(f->controlador().posicion(), fila);
      comprobarCajas(fila, "tras grabar");
    }
    // Two clerks on the first row: the second saves a change while the first is editing; the
    // first one's save then writes nothing, says so and stays in edit mode.
    if (filas > 0 && !d.soloLectura && fallos.isEmpty()) {
      f->Primero();
      asentar();
      if (pulsable(editar)) {
        QTest::mouseClick(editar, Qt::LeftButton);
        asentar();
        OtroEmpleado otro(ctx);
        std::unique_ptr<QWidget> w2(registro().crear(ventana, otro.ctx));
        auto* f2 = qobject_cast<VentanaFicha*>(w2.get());
        QVERIFY(f2);
        const QStringList antes = prueba::contenido(c, d.tabla);
        QStringList despues = antes;
        for (const QString& nombre : cajasLibres(d)) {
          f2->Editar();
          asentar();
          QWidget* caja = f2->findChild<QWidget*>(nombre);
          auto* l = qobject_cast<QLineEdit*>(caja);
          auto* p = qobject_cast<QPlainTextEdit*>(caja);
          if ((l && l->isReadOnly()) || (p && p->isReadOnly()) || (!l && !p)) {
            f2->Cancelar();
            continue;
          }
          // Another number where the box holds one or takes digits only, else another text.
          const QString ahora = textoDe(caja).trimmed();
          bool numero = false;
          ahora.toDouble(&numero);
          const QString nuevo = numero || d.campo(nombre)->soloDigitos
                                    ? (ahora == QLatin1String("7") ? QStringLiteral("8") : QStringLiteral("7"))
                                    : (ahora.startsWith(QLatin1Char('Z')) ? QStringLiteral("Y") : QStringLiteral("Z"));
          if (l) l->setText(nuevo);
          else p->setPlainText(nuevo);
          f2->Grabar();
          asentar();
          if (f2->enEdicion()) f2->Cancelar();
          otro.dialogos.limpiar();
          despues = prueba::contenido(c, d.tabla);
          if (despues != antes) break;
        }
        demo.dialogos.limpiar();
        if (despues == antes) {
          fallos << QStringLiteral("el segundo empleado no ha podido grabar ningún cambio");
        } else {
          QTest::mouseClick(grabar, Qt::LeftButton);
          asentar();
          const QStringList dichos = demo.dialogos.mensajes();
          if (dichos.size() != 1 || !dichos.first().contains(QStringLiteral("han cambiado desde que se mostraron")))
            fallos << QStringLiteral("al grabar sobre un cambio ajeno dice «%1»").arg(dichos.join(QStringLiteral("» «")));
          if (!f->enEdicion()) fallos << QStringLiteral("tras un cambio ajeno sale de edición");
          if (prueba::contenido(c, d.tabla) != despues) fallos << QStringLiteral("grabó sobre el cambio ajeno");
        }
        if (f->enEdicion()) f->Cancelar();
        demo.dialogos.limpiar();
      }
    }
    QVERIFY2(fallos.isEmpty(), qPrintable(fallos.join(QLatin1Char('\n'))));
  }

 private:
  std::map<bool, std::unique_ptr<Demo>> demos_;
  std::map<bool, QString> fallosDemo_;
  std::map<QString, std::pair<QSet<int>, int>> editadas_;  // window and engine: companies seen, rows edited
  std::map<bool, QSet<QString>> normalizadas_;              // per engine: "window.column" normalised
};

PRUEBA_MAIN(PruebaFichasDemo)
#include "prueba_fichas_demo.moc"
