// A save or a transfer acts only on the request the clerk saw. A second connection stands in for
// another clerk (who saves the request) or for "Recibir Web" (which replaces it) between the
// display and the action: then nothing is written to the request or to the customer, the clerk is
// told, a save stays in edit mode with what was typed and a transfer shows the request as it now
// is. With nobody in between, the same action writes, so each case is seen to bite.
#include "aplicacion_prueba.h"
#include "bd_prueba.h"
#include "common/db/nombres_tablas.h"
#include "fixturas_cambios.h"
#include "fixturas_titular.h"
#include "requests/domiciliacion/frm_cambio_domiciliacion.h"
#include "requests/datos_tecnicos/frm_cambio_suministro.h"
#include "requests/titular/frm_titular.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QtTest>
#include <functional>

using namespace fixturas;

namespace {
namespace n = nombres;
QString s(const char* t) { return QString::fromUtf8(t); }

enum class Otro { Nadie, Empleado, Recepcion };
enum class Accion { Grabar, Traspasar };

// One review window with one pending request: what the other connection changes and where the
// window shows it, and what the clerk types while editing.
struct Caso {
  std::function<std::unique_ptr<Bases>(bool)> bases;
  std::function<VentanaFicha*(Contexto&)> abrir;
  std::function<void(VentanaFicha&)> traspasar;
  int cliente;
  const char *columnaAjena, *valorAjeno, *cajaAjena;
  const char *cajaPropia, *textoPropio, *columnaPropia;
};

const Caso& caso(const QString& ventana) {
  static const std::map<QString, Caso> casos = {
      {s("Datos Titular"),
       {[](bool m) {
          auto b = std::make_unique<Bases>(m);
          prepararTitular(*b);
          cambio(*b->ctx.ConexionEmpresa, 1, 13, {});
          return b;
        },
        [](Contexto& c) -> VentanaFicha* { return new FrmTitular(c); },
        [](VentanaFicha& f) { static_cast<FrmTitular&>(f).Traspasar(); }, 13, "TitularNombre", "NOMBRE AJENO",
        "TxtNombreTit", "TxtTfnTit", "955000111", "TitularTelefono1"}},
      {s("Domiciliación Bancaria"),
       {[](bool m) {
          auto b = std::make_unique<BasesCambios>(m);
          Conexion& e = *b->ctx.ConexionEmpresa;
          abonado(e, 1, 40, {{s("NombreAbonado"), s("ROSA NAVARRO")}});
          solicitudCambio(e, 1, 40,
                          {{s("CambioSeccionBanco"), s("SI")}, {s("FormaPago"), s("Domiciliación bancaria")},
                           {s("BancoDomiciliado"), s("CaixaBank")}, {s("NumeroCuenta"), s("21000418450200051332")},
                           {s("iban"), s("ES9121000418450200051332")}, {s("FechaRegistro"), dia(2024, 5, 6)},
                           {s("HoraRegistro"), hora(11, 5, 20)}});
          return std::unique_ptr<Bases>(std::move(b));
        },
        [](Contexto& c) -> VentanaFicha* { return new FrmCambioDomiciliacion(c); },
        [](VentanaFicha& f) { static_cast<FrmCambioDomiciliacion&>(f).Traspasar(); }, 40, "FormaPago", "Ventanilla",
        "TxtPago1", "TxtObs", "Observación del empleado", "Observaciones"}},
      {s("Tipos de Suministro"),
       {[](bool m) {
          auto b = std::make_unique<BasesCambios>(m);
          Conexion& e = *b->ctx.ConexionEmpresa;
          abonado(e, 1, 20, {{s("NombreAbonado"), s("ANA PÉREZ")}, {s("TarifaPeaje"), 1}});
          solicitudCambio(e, 1, 20,
                          {{s("CambioSeccionDatosTecnicos"), s("SI")}, {s("TarifaContratada"), s("Hogar Estable")},
                           {s("PotenciaContratada"), 5.75}, {s("TipoTension"), s("230 V")},
                           {s("FechaRegistro"), dia(2024, 5, 6)}, {s("HoraRegistro"), hora(9, 41, 30)}});
          return std::unique_ptr<Bases>(std::move(b));
        },
        [](Contexto& c) -> VentanaFicha* { return new FrmCambioSuministro(c); },
        [](VentanaFicha& f) { static_cast<FrmCambioSuministro&>(f).Traspasar(); }, 20, "TarifaContratada",
        "Tarifa d'Or", "TxtTarifa1", "TxtModo1", "2", "Modo"}},
  };
  return casos.at(ventana);
}

QString textoCaja(QWidget* w, const char* nombre) {
  QWidget* c = w->findChild<QWidget*>(QLatin1String(nombre));
  if (auto* l = qobject_cast<QLineEdit*>(c)) return l->text();
  if (auto* p = qobject_cast<QPlainTextEdit*>(c)) return p->toPlainText();
  return {};
}

void escribirCaja(QWidget* w, const char* nombre, const QString& texto) {
  QWidget* c = w->findChild<QWidget*>(QLatin1String(nombre));
  if (auto* l = qobject_cast<QLineEdit*>(c)) l->setText(texto);
  else if (auto* p = qobject_cast<QPlainTextEdit*>(c)) p->setPlainText(texto);
}

// What the other connection does to the request of `cliente` after the clerk saw it.
void cambiarSolicitud(const ParametrosConexion& p, Otro otro, int cliente, const QString& columna, const QString& valor) {
  Conexion otra(p);
  otra.abrir();
  const QString tabla = otra.citar(n::WEBIDatosRegistrados);
  if (otro == Otro::Empleado) {
    otra.ejecutar(QStringLiteral("UPDATE %1 SET %2 = ? WHERE Empresa = 1 AND CodigoCliente = ?").arg(tabla, otra.citar(columna)),
                  {valor, cliente});
    return;
  }
  // The import: the request goes and its new version comes, in one unit.
  QStringList columnas;
  QVariantList valores;
  {
    Consulta q = otra.consulta(QStringLiteral("SELECT * FROM %1 WHERE Empresa = 1 AND CodigoCliente = ?").arg(tabla), {cliente});
    QVERIFY(q.siguiente());
    for (int i = 0; i < q.columnas(); ++i) {
      columnas << otra.citar(q.nombreColumna(i));
      valores << (q.nombreColumna(i).compare(columna, Qt::CaseInsensitive) == 0 ? QVariant(valor) : q.valor(i));
    }
  }
  Transaccion t(otra);
  otra.ejecutar(QStringLiteral("DELETE FROM %1 WHERE Empresa = 1 AND CodigoCliente = ?").arg(tabla), {cliente});
  otra.ejecutar(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                    .arg(tabla, columnas.join(QLatin1Char(',')), QStringList(columnas.size(), QStringLiteral("?")).join(QLatin1Char(','))),
                valores);
  t.confirmar();
}
}  // namespace

Q_DECLARE_METATYPE(Otro)
Q_DECLARE_METATYPE(Accion)

class PruebaSolicitudCambiada : public QObject {
  Q_OBJECT
 private slots:
  void soloLaSolicitudVista_data() {
    QTest::addColumn<bool>("mariadb");
    QTest::addColumn<QString>("ventana");
    QTest::addColumn<Accion>("accion");
    QTest::addColumn<Otro>("otro");
    for (bool m : {false, true})
      for (const char* v : {"Datos Titular", "Domiciliación Bancaria", "Tipos de Suministro"})
        for (const auto& [accion, nombreAccion] : {std::pair{Accion::Grabar, "grabar"}, {Accion::Traspasar, "traspasar"}})
          for (const auto& [otro, nombreOtro] :
               {std::pair{Otro::Nadie, "nadie en medio"}, {Otro::Empleado, "otro empleado la grabó"},
                {Otro::Recepcion, "la recepción la reemplazó"}})
            QTest::newRow(qPrintable(QStringLiteral("%1 %2 %3, %4")
                                         .arg(m ? s("MariaDB") : s("SQLite"), s(v), s(nombreAccion), s(nombreOtro))))
                << m << s(v) << accion << otro;
  }
  void soloLaSolicitudVista() {
    QFETCH(bool, mariadb);
    QFETCH(QString, ventana);
    QFETCH(Accion, accion);
    QFETCH(Otro, otro);
    if (mariadb) REQUIERE_MARIADB();
    const Caso& c = caso(ventana);
    std::unique_ptr<Bases> b = c.bases(mariadb);
    Conexion& e = *b->ctx.ConexionEmpresa;
    std::unique_ptr<VentanaFicha> f(c.abrir(b->ctx));
    QCOMPARE(f->controlador().cuenta(), 1);
    QVERIFY(b->dialogos.mensajes().isEmpty());
    const QString vistoAntes = textoCaja(f.get(), c.cajaAjena);
    if (accion == Accion::Grabar) {
      f->Editar();
      escribirCaja(f.get(), c.cajaPropia, s(c.textoPropio));
    }
    if (otro != Otro::Nadie) cambiarSolicitud(e.parametros(), otro, c.cliente, s(c.columnaAjena), s(c.valorAjeno));
    if (QTest::currentTestFailed()) return;
    const QStringList solicitudes = prueba::contenido(e, n::WEBIDatosRegistrados);
    const QStringList abonados = prueba::contenido(e, n::Abonados);
    b->dialogos.limpiar();
    if (accion == Accion::Grabar) {
      f->Grabar();
    } else {
      b->dialogos.responder({true});
      c.traspasar(*f);
    }
    const QStringList dichos = b->dialogos.mensajes();
    auto abonado = [&](const char* col) {
      return valor(e, n::Abonados, s(col), QStringLiteral("Empresa = 1 AND CodAbonado = %1").arg(c.cliente), {});
    };
    if (otro == Otro::Nadie) {
      // The action is real: it writes.
      if (accion == Accion::Grabar) {
        QVERIFY2(dichos.isEmpty(), qPrintable(dichos.join(QLatin1Char('\n'))));
        QVERIFY(!f->enEdicion());
        QCOMPARE(valor(e, n::WEBIDatosRegistrados, s(c.columnaPropia), QStringLiteral("Empresa = 1 AND CodigoCliente = %1").arg(c.cliente), {})
                     .toString(),
                 s(c.textoPropio));
      } else {
        QCOMPARE(dichos.value(dichos.size() - 1), s("Datos Traspasados"));
        QCOMPARE(abonado("ActualizarWeb").toString(), s("S"));
      }
      return;
    }
    // Nothing written anywhere, and the clerk told once.
    QCOMPARE(prueba::contenido(e, n::WEBIDatosRegistrados), solicitudes);
    QCOMPARE(prueba::contenido(e, n::Abonados), abonados);
    QCOMPARE(dichos.size(), 1);
    QVERIFY2(dichos.first().contains(s("han cambiado desde que se mostraron")), qPrintable(dichos.first()));
    QVERIFY2(dichos.first().contains(accion == Accion::Grabar ? s("No se ha grabado nada") : s("No se ha traspasado nada")),
             qPrintable(dichos.first()));
    if (accion == Accion::Grabar) {
      // Edit mode stays with what was typed; the request as seen is still on screen.
      QVERIFY(f->enEdicion());
      QCOMPARE(textoCaja(f.get(), c.cajaPropia), s(c.textoPropio));
      QCOMPARE(textoCaja(f.get(), c.cajaAjena), vistoAntes);
    } else {
      // The request is shown again as it now stands.
      QVERIFY(!f->enEdicion());
      QCOMPARE(textoCaja(f.get(), c.cajaAjena), s(c.valorAjeno));
      QCOMPARE(f->filaMostrada().valor(s(c.columnaAjena)).toString(), s(c.valorAjeno));
    }
  }
};

PRUEBA_MAIN(PruebaSolicitudCambiada)
#include "prueba_solicitud_cambiada.moc"
