// The closing text of every long task when a read or write near its end fails: a count is said only
// as the run read it, an unknown one as unknown (never 0 nor another number the run did not obtain),
// and a sentence about a phase only when the phase ended as it says. The demo's company and web
// databases on the test server, each reached through a relay of its own (or both through one: one
// server) that cuts, holds or swallows the chosen statements; the answer time is 3 seconds. The
// exports run in line and on their own thread.
#include "accounts/contrasenas_clientes.h"
#include "aplicacion_prueba.h"
#include "bd_prueba.h"
#include "common/contexto.h"
#include "common/db/nombres_tablas.h"
#include "common/ui/progreso.h"
#include "common/ui/trabajo_en_hilo.h"
#include "common/varios.h"
#include "demo/bases_demo.h"
#include "demo/generador.h"
#include "demo/tablas.h"
#include "dialogos_guion.h"
#include "export/apoyo/actualizar_deuda.h"
#include "export/apoyo/borrar_web.h"
#include "export/cambios/exportacion_cambios.h"
#include "export/general/exportacion_general.h"
#include "import/importaciones.h"
#include "maintenance/recargas_mantenimiento.h"
#include "schema/ejecutor_esquema.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {
QString L(const char* s) { return QString::fromUtf8(s); }

constexpr int segundos = 3;
const QDate hoy(2026, 6, 15);

enum class Base { Empresa, Web };
enum class Accion { Cortar, Retener, Tragar };
struct Corte {
  Base base;
  Accion accion;
  const char* patron;
};

// Statements the cases stop at.
const char* const escrituraWeb = R"(^(INSERT|DELETE|UPDATE|REPLACE)\b)";
const char* const escrituraRegistrados = "^(INSERT INTO|DELETE FROM) `(DatosRegistrados|DatosRD)`";
const char* const lecturaSeleccion = "^SELECT .* FROM `Abonados` `?a`? ";
const char* const desmarcado = "^UPDATE `Abonados` SET `ActualizarWeb`";
const char* const cuentaMarcados = R"(^SELECT COUNT\(\*\) FROM `Abonados` WHERE .*`ActualizarWeb` = 'S'\s*$)";
const char* const cuentaSinFecha = R"(^SELECT COUNT\(`CodAbonado`\))";
const char* const confirmacion = "^COMMIT";

// What a case expects: `contiene`, in the run's boxes, with "{marcados}" standing
// for the customers still flagged after the run and "{sinFecha}" for the contracts without a start
// date, each said as the task says a count it read; `ausentes`, patterns no box of the run matches.
struct Caso {
  const char* nombre;
  const char* tarea;
  bool unServidor;  // company and web through one relay: one server
  std::vector<Corte> cortes;
  QStringList contiene;
  QStringList ausentes;
};

// Any count of flagged customers, and any sentence that says the start dates were published.
const QString numeroMarcados = L(R"(\d+ clientes? siguen? marcados? para publicar)");
const QString traspasados = L("Se ha[n]? Traspasado");
const QString marcadosDesconocidos = L("No se sabe cuántos clientes siguen marcados para publicar en la web: no se han podido contar.");

const std::vector<Caso>& casos() {
  static const std::vector<Caso> c = {
      // "Datos Registrados" of the export of changes whose company server stalls: the count of the
      // customers still flagged is not asked, and is said unknown.
      {"Cambios, un servidor, parado en una lectura de la empresa", "Cambios", true,
       {{Base::Empresa, Accion::Retener, lecturaSeleccion}}, {marcadosDesconocidos}, {numeroMarcados, traspasados}},
      {"Cambios, un servidor, parado en una escritura web", "Cambios", true,
       {{Base::Web, Accion::Retener, escrituraRegistrados}}, {marcadosDesconocidos}, {numeroMarcados, traspasados}},
      {"Cambios, un servidor, parado en el desmarcado", "Cambios", true, {{Base::Empresa, Accion::Retener, desmarcado}},
       {marcadosDesconocidos}, {numeroMarcados}},
      {"Cambios, servidor de la empresa parado en el desmarcado", "Cambios", false,
       {{Base::Empresa, Accion::Retener, desmarcado}}, {marcadosDesconocidos}, {numeroMarcados}},
      {"Cambios, web callada, cuenta retenida", "Cambios", false,
       {{Base::Web, Accion::Tragar, escrituraRegistrados}, {Base::Empresa, Accion::Retener, cuentaMarcados}},
       {L("No se ha completado: Datos Registrados"), marcadosDesconocidos}, {numeroMarcados, traspasados}},
      // The count answers, or is read again on a new session after its link dropped: said as read.
      {"Cambios, web callada, cuenta cortada", "Cambios", false,
       {{Base::Web, Accion::Tragar, escrituraRegistrados}, {Base::Empresa, Accion::Cortar, cuentaMarcados}},
       {L("{marcados}")}, {L("No se sabe cuántos"), traspasados}},
      {"Cambios, web callada, cuenta leída", "Cambios", false, {{Base::Web, Accion::Tragar, escrituraRegistrados}},
       {L("{marcados}")}, {L("No se sabe cuántos"), traspasados}},
      // The general export: the start dates said published only once «Contratos Información» committed.
      {"General, web callada en su primera escritura", "General", false, {{Base::Web, Accion::Tragar, escrituraWeb}},
       {L("No se ha completado: Contratos Información")}, {traspasados}},
      {"General, confirmación web perdida", "General", false, {{Base::Web, Accion::Cortar, confirmacion}},
       {L("No se sabe si se ha completado: Contratos Información")}, {traspasados}},
      {"General, cuenta sin fecha de alta retenida", "General", false, {{Base::Empresa, Accion::Retener, cuentaSinFecha}},
       {L("No se sabe cuántos contratos sin fecha de alta se han traspasado con la Fecha 01/01/1900: no se han podido "
          "contar."),
        L("Datos Creados, con los avisos mostrados.")},
       {traspasados}},
      {"General, sin fallos", "General", false, {}, {L("{sinFecha}"), L("Datos Creados")}, {L("No se sabe")}},
      // The other options of "Actualizar Cambios".
      {"Consumos Año Actual, web callada", "ConsumosActu", false, {{Base::Web, Accion::Tragar, escrituraWeb}},
       {L("No se ha completado: Actualizar Consumos Año Actual")}, {L("se export")}},
      {"Consumos Año Anterior, confirmación web perdida", "ConsumosAntes", false, {{Base::Web, Accion::Cortar, confirmacion}},
       {L("No se sabe si se ha completado: Traspasar Consumos Año Actual a Anterior")}, {L("No se ha completado")}},
      {"Curvas Reales, web callada", "CurvasReales", false, {{Base::Web, Accion::Tragar, escrituraWeb}},
       {L("No se ha completado: Curvas de Carga Reales")}, {L("Datos Creados")}},
      {"Curvas Perfiladas, web callada", "CurvasPerfiladas", false, {{Base::Web, Accion::Tragar, escrituraWeb}},
       {L("No se ha completado: Curvas de Carga Perfiladas")}, {L("Datos Creados")}},
      {"Deuda, cuenta de la empresa retenida", "Deuda", false,
       {{Base::Empresa, Accion::Retener, R"(^SELECT COUNT\(\*\) FROM \()"}},
       {L("la deuda publicada en la web no se ha modificado")}, {L("Proceso Terminado")}},
      {"Borrar Web, web callada", "Borrar", false, {{Base::Web, Accion::Tragar, "^DELETE"}},
       {L("No se ha eliminado ningún dato")}, {L("Datos Eliminados")}},
      // Mantenimiento's refills: the web's count first, then the commit.
      {"Recargar Ciudades, cuenta web retenida", "Ciudades", false,
       {{Base::Web, Accion::Retener, R"(^SELECT COUNT\(\*\) FROM `CiudadesSuministro`$)"}},
       {L("No se ha modificado la tabla CiudadesSuministro del Servidor de Internet.")}, {L("Datos Creados")}},
      {"Recargar Ciudades, cuenta de la empresa retenida", "Ciudades", false,
       {{Base::Empresa, Accion::Retener, R"(^SELECT COUNT\(\*\) FROM `CiudadesSuministros`)"}},
       {L("No se ha modificado la tabla CiudadesSuministro del Servidor de Internet.")}, {L("Datos Creados")}},
      {"Recargar Ciudades, confirmación web perdida", "Ciudades", false, {{Base::Web, Accion::Cortar, confirmacion}},
       {L("No se sabe si se ha modificado la tabla CiudadesSuministro del Servidor de Internet.")},
       {L("No se ha modificado"), L("Datos Creados")}},
      // The password windows.
      {"Contraseñas de clientes, cuenta retenida", "Contrasenas", false,
       {{Base::Empresa, Accion::Retener, R"(^SELECT COUNT\(\*\) FROM `Abonados`)"}},
       {L("El proceso no se ha realizado: "), L("No se ha modificado ningún dato.")}, {L("Datos Creados")}},
      {"Contraseñas de clientes, confirmación perdida", "Contrasenas", false, {{Base::Empresa, Accion::Cortar, confirmacion}},
       {L("No se sabe si el proceso se ha realizado: ")}, {L("No se ha modificado"), L("Datos Creados")}},
      {"Contraseñas Multipuntos, confirmación perdida", "Multipuntos", false, {{Base::Empresa, Accion::Cortar, confirmacion}},
       {L("No se sabe si el proceso se ha realizado: ")}, {L("No se ha modificado"), L("Proceso Terminado")}},
      // "Recibir Web": the rows of the inbox whose company commit went unanswered.
      {"Recibir Web, confirmación de la empresa perdida", "Recibir", false, {{Base::Empresa, Accion::Cortar, confirmacion}},
       {L("no se sabe si ha")}, {L("Datos Traspasados")}},
  };
  return c;
}
}  // namespace

class PruebaTextosCierre : public QObject {
  Q_OBJECT
  QTemporaryDir dir_;
  DialogosGuion dialogos_;
  std::unique_ptr<Contexto> ctx_;
  std::unique_ptr<Conexion> empresa_, web_;  // direct, to prepare and check
  QString baseEmpresa_, baseWeb_;

  qint64 contar(Conexion& c, const QString& sql) { return c.valor(sql).toLongLong(); }

  static QString tarea(Contexto& c, Progreso& p, const QString& nombre) {
    auto cambios = [&](OpcionCambios o) {
      OpcionesExportacionCambios op;
      op.opcion = o;
      op.hoy = hoy;
      op.textoFechaIniC = L("01/01/2000");
      op.textoFechaFinC = L("31/12/2030");
      ExportacionCambios(c, op, p);
    };
    if (nombre == L("Cambios")) cambios(OpcionCambios::Generales);
    else if (nombre == L("ConsumosActu")) cambios(OpcionCambios::ConsumosActu);
    else if (nombre == L("ConsumosAntes")) cambios(OpcionCambios::ConsumosAntes);
    else if (nombre == L("CurvasReales")) cambios(OpcionCambios::Curvas);
    else if (nombre == L("CurvasPerfiladas")) cambios(OpcionCambios::CurvasF);
    else if (nombre == L("General")) {
      OpcionesExportacionGeneral o;
      o.opcion = OpcionExportacion::Contratos;
      o.hoy = hoy;
      ExportacionGeneral(c, o, p);
    } else if (nombre == L("Deuda")) {
      OpcionesDeuda o;
      o.todos = true;
      o.hoy = hoy;
      ActualizarDeuda(c, o, p);
    } else if (nombre == L("Borrar")) {
      BorrarDatosWeb(c, OpcionBorrado::Todas, QString::number(hoy.year()), p);
    } else if (nombre == L("Ciudades")) {
      Recargar(c, p, RecargaCiudades());
    } else if (nombre == L("Contrasenas")) {
      // As the window tells it.
      c.dialogos().mensaje(MensajeFinalContrasenas(GenerarContrasenasClientes(c, false, p), false, L("Datos Creados"), L("%1")));
    } else if (nombre == L("Multipuntos")) {
      c.dialogos().mensaje(
          MensajeFinalContrasenas(GenerarContrasenasMultipuntos(c, false, false, p), false, L("Proceso Terminado"), L("%1")));
    } else if (nombre == L("Recibir")) {
      c.dialogos().mensaje(MensajeFinalImportacion(EjecutarImportaciones(c, OpcionesImportacion::todas(), p)));
    } else {
      return L("tarea desconocida");
    }
    return {};
  }

 private slots:
  void initTestCase() {
    REQUIERE_MARIADB();
    const ParametrosConexion pe = prueba::mariadbNueva(L("cierre_e")), pw = prueba::mariadbNueva(L("cierre_w"));
    baseEmpresa_ = pe.baseDatos;
    baseWeb_ = pw.baseDatos;
    empresa_ = std::make_unique<Conexion>(pe);
    web_ = std::make_unique<Conexion>(pw);
    empresa_->abrir();
    web_->abrir();
    esquema::prepararSesion(*empresa_);
    demo::OpcionesGenerador o;
    o.clientes = 40;
    o.dia = hoy;
    o.ahora = QDateTime(hoy, QTime(8, 30));
    const QStringList avisos = demo::crearBasesDemo(*empresa_, true, *web_, true, o, dir_.filePath(L("CartasWeb")));
    QVERIFY2(avisos.isEmpty(), qPrintable(avisos.join('\n')));
    // The demo holds contracts in force without a start date.
    QVERIFY(contar(*empresa_, L("SELECT COUNT(*) FROM Abonados WHERE Empresa = 1 AND (Condabo IS NULL OR Condabo = 'Alta') "
                                "AND FechaAlta IS NULL")) > 0);
    // The web's pending notices, for each run of the import.
    web_->ejecutar(L("CREATE TABLE cw_avisos_cierre AS SELECT * FROM Incidencias"));
    ctx_ = std::make_unique<Contexto>(dialogos_);
    ctx_->ConexionTM = prueba::sqlite(dir_, L("curvasTM.sqlite"));
    demo::crearTablas(*ctx_->ConexionTM, demo::tablasTM());
    demo::generarCurvasTM(*ctx_->ConexionTM, o.fijadas());
    ctx_->CodigoEmpresaActual = L("1");
    ctx_->NombreEmpresaActual = L("Demo");
    ctx_->CodigoUsuarioActual = 1;
  }
  void cleanupTestCase() {
    ctx_.reset();
    empresa_.reset();
    web_.reset();
    if (!baseEmpresa_.isEmpty()) prueba::borrarMariaDB(baseEmpresa_);
    if (!baseWeb_.isEmpty()) prueba::borrarMariaDB(baseWeb_);
  }

  void textoDeCierre_data() {
    QTest::addColumn<int>("caso");
    QTest::addColumn<bool>("enHilo");
    for (int i = 0; i < int(casos().size()); ++i) {
      const Caso& k = casos()[size_t(i)];
      QTest::addRow("%s", k.nombre) << i << false;
      // The exports also on their own thread, as their windows run them.
      if (QByteArray(k.tarea) == "Cambios" || QByteArray(k.tarea) == "General")
        QTest::addRow("%s, en su hilo", k.nombre) << i << true;
    }
  }
  void textoDeCierre() {
    QVERIFY(ctx_);
    QFETCH(int, caso);
    QFETCH(bool, enHilo);
    const Caso& k = casos()[size_t(caso)];
    // Four customers in force flagged for the web, no other; the web's notices back in its inbox.
    empresa_->ejecutar(L("UPDATE Abonados SET ActualizarWeb = 'N' WHERE Empresa = 1"));
    empresa_->ejecutar(L("UPDATE Abonados SET ActualizarWeb = 'S' WHERE Empresa = 1 AND (Condabo IS NULL OR Condabo = 'Alta') "
                         "ORDER BY CodAbonado LIMIT 4"));
    if (QString::fromUtf8(k.tarea) == L("Recibir") && web_->contarFilas(L("Incidencias")) == 0)
      web_->ejecutar(L("INSERT INTO Incidencias SELECT * FROM cw_avisos_cierre"));
    const qint64 sinFecha = contar(*empresa_, L("SELECT COUNT(*) FROM Abonados WHERE Empresa = 1 AND (Condabo IS NULL OR "
                                                "Condabo = 'Alta') AND FechaAlta IS NULL"));

    // The relays, and the context's connections through them.
    prueba::Intermediario relevoEmpresa;
    std::optional<prueba::Intermediario> relevoWeb;
    if (!k.unServidor) relevoWeb.emplace();
    QVERIFY(relevoEmpresa.listo() && (!relevoWeb || relevoWeb->listo()));
    prueba::Intermediario& porWeb = relevoWeb ? *relevoWeb : relevoEmpresa;
    auto conectar = [](const Conexion& directa, const prueba::Intermediario& relevo) {
      ParametrosConexion p = relevo.por(directa.parametros());
      p.segundosRespuesta = segundos;
      p.segundosEspera = segundos;
      auto c = std::make_unique<Conexion>(p);
      c->abrir();
      return c;
    };
    ctx_->ConexionEmpresa = conectar(*empresa_, relevoEmpresa);
    ctx_->ConexionWeb = conectar(*web_, porWeb);
    esquema::prepararSesion(ctx_->empresa());
    for (const Corte& c : k.cortes) {
      prueba::Intermediario& r = c.base == Base::Empresa ? relevoEmpresa : porWeb;
      const QString patron = QString::fromUtf8(c.patron);
      switch (c.accion) {
        case Accion::Cortar: r.cortar(patron); break;
        case Accion::Retener: r.retener(patron); break;
        case Accion::Tragar: r.tragar(patron); break;
      }
    }

    dialogos_.limpiar();
    dialogos_.responder({true, true, true, true});
    QString fallo;
    ProgresoNulo p;
    const QString nombre = QString::fromUtf8(k.tarea);
    if (enHilo) {
      // The task opens on its thread what it uses.
      if (!TrabajarAparte(*ctx_, p, [&](Contexto& c, Progreso& pr) { fallo = tarea(c, pr, nombre); }))
        fallo = L("no se ha ejecutado");
    } else {
      fallo = EnAccion([&] { return tarea(*ctx_, p, nombre); });
    }
    dialogos_.descartarRespuestas();
    ctx_->ConexionEmpresa.reset();
    ctx_->ConexionWeb.reset();
    QVERIFY2(fallo.isEmpty(), qPrintable(fallo));

    const QStringList mensajes = dialogos_.mensajes();
    const QString todo = mensajes.join('\n');
    // Every cut armed was met.
    for (const Corte& c : k.cortes) {
      prueba::Intermediario& r = c.base == Base::Empresa ? relevoEmpresa : porWeb;
      const QStringList hechas = c.accion == Accion::Cortar ? r.cortadas() : c.accion == Accion::Retener ? r.retenidas() : r.tragadas();
      QVERIFY2(!hechas.isEmpty(), qPrintable(QStringLiteral("«%1» no se ha visto: %2").arg(QString::fromUtf8(c.patron), todo)));
    }
    QVERIFY2(!mensajes.isEmpty(), "ningún mensaje");
    const QString cierre = mensajes.last();
    const qint64 marcados =
        contar(*empresa_, L("SELECT COUNT(*) FROM Abonados WHERE Empresa = 1 AND ActualizarWeb = 'S'"));
    for (QString esperado : k.contiene) {
      esperado.replace(L("{marcados}"), Contar(marcados, L("%n cliente sigue marcado para publicar en la web."),
                                               L("%n clientes siguen marcados para publicar en la web.")));
      esperado.replace(L("{sinFecha}"), Contar(sinFecha, L("Se ha Traspasado %n contrato sin fecha de alta, al cual se le ha "
                                                            "insertado la Fecha 01/01/1900"),
                                               L("Se han Traspasado %n contratos sin fecha de alta, a los cuales se le ha "
                                                 "insertado la Fecha 01/01/1900")));
      QVERIFY2(todo.contains(esperado), qPrintable(QStringLiteral("falta «%1» en:\n%2").arg(esperado, todo)));
    }
    for (const QString& ausente : k.ausentes)
      QVERIFY2(!todo.contains(QRegularExpression(ausente)), qPrintable(QStringLiteral("«%1» en:\n%2").arg(ausente, todo)));
    // The count is the closing text's last line; a stalled run's flags stay, and are not said to be 0.
    if (k.contiene.contains(marcadosDesconocidos)) {
      QVERIFY2(cierre.endsWith(L("\n") + marcadosDesconocidos), qPrintable(cierre));
      QVERIFY(marcados > 0);
    }
  }
};

PRUEBA_MAIN(PruebaTextosCierre)
#include "prueba_textos_cierre.moc"
