// The support processes of the web office: pending debt, invoice notices and the clean-up of web
// tables, against a SQLite company and the MariaDB web office.
#include "common/db/nombres_tablas.h"
#include "datos_fases.h"
#include "en_accion.h"
#include "datos_prueba.h"
#include "demo/tablas.h"
#include "export/apoyo/actualizar_deuda.h"
#include "export/apoyo/actualizar_facturas_web.h"
#include "export/apoyo/borrar_web.h"
#include "servidor_propio.h"

#include <QTest>

Q_DECLARE_METATYPE(OpcionBorrado)

namespace {
const QVariant nulo;
const QDate hoy(2025, 6, 15);
QString s(const char* x) { return QString::fromUtf8(x); }

void insertar(Conexion& c, const QString& tabla, const QVariantMap& v) { demo::insertar(c, tabla, v.keys(), v.values()); }

// A receipt of company `empresa`.
void recibo(Conexion& e, int numero, int cliente, const QVariantMap& mas = {}, int empresa = 1) {
  QVariantMap v{{s("codigo_Empresa"), empresa},     {s("numero_recibo"), numero},    {s("codigo_cliente"), cliente},
                {s("codigo_factura"), numero + 1000}, {s("fecha_factura"), QDateTime(hoy.addDays(-60), QTime(9, 30))},
                {s("TipoFactura"), s("T")},           {s("importe"), 10.0},          {s("forma_de_pago"), 1},
                {s("situacion_efecto"), s("PE")}};
  for (auto it = mas.cbegin(); it != mas.cend(); ++it) v.insert(it.key(), it.value());
  insertar(e, nombres::Recibo, v);
}

void impagado(Conexion& e, int numero, int cliente, const QVariant& estado, int linea = 1, double gastos = 3.333) {
  insertar(e, nombres::Impagados,
           {{s("codigo_empresa"), 1}, {s("Numero_recibo"), numero}, {s("codigo_cliente"), cliente}, {s("Linea"), linea},
            {s("Estado_Impagado"), estado}, {s("Fecha_Impagado"), QDateTime(QDate(2025, 5, 2), QTime(0, 0))},
            {s("Importe_Gastos"), gastos}});
}

void cobro(Conexion& e, int numero, int cliente, int linea = 1) {
  insertar(e, nombres::RecibosCaja,
           {{s("codigo_empresa"), 1}, {s("Numero_Recibo"), numero}, {s("codigo_cliente"), cliente}, {s("Linea"), linea}});
}

// Web rows as "number:type" in order.
QStringList recibosWeb(Conexion& w) {
  QStringList r;
  for (const QVariantMap& f : datos_prueba::filas(w, nombres::RecibosPendientes, s("NumeroRecibo")))
    r << QStringLiteral("%1:%2").arg(f.value(s("NumeroRecibo")).toInt()).arg(f.value(s("TipoRecibo")).toString());
  return r;
}

QVariant de(const QVariantMap& fila, const QString& columna) {
  for (auto it = fila.cbegin(); it != fila.cend(); ++it)
    if (it.key().compare(columna, Qt::CaseInsensitive) == 0) return it.value();
  return QVariant();
}

void notificacion(Conexion& w, int empresa, int numero, int cliente, const QString& tipo, const QDate& fecha) {
  insertar(w, nombres::FacturasWeb,
           {{s("Empresa"), empresa}, {s("NumeroFactura"), numero}, {s("Cliente"), cliente}, {s("TipoFactura"), tipo},
            {s("FechaFactura"), QDateTime(fecha, QTime(0, 0))}});
}

void facturaPdf(Conexion& e, int numero, int cliente, const QString& tipo, const QVariant& traspaso, int empresa = 1,
                const QDate& fecha = QDate(2025, 6, 1)) {
  insertar(e, nombres::FacturasPDFClientes,
           {{s("empresa"), empresa}, {s("factura"), numero}, {s("Cliente"), cliente}, {s("TipoFactura"), tipo},
            {s("FechaFactura"), QDateTime(fecha, QTime(0, 0))}, {s("Importe"), 42.5}, {s("nif"), s("12345678Z")},
            {s("Cups"), s("ES0021000000000001AB")}, {s("Año"), 2025}, {s("Periodo"), s("05/2025")}, {s("TipoPeriodo"), s("M")},
            {s("PeriodoLectura"), s("5")}, {s("TraspasoWeb"), traspaso}, {s("nombrepdf"), s("f.pdf")}});
}

QList<int> numerosWeb(Conexion& w, const QString& donde = {}) {
  QList<int> r;
  for (const QVariantMap& f : datos_prueba::filas(w, nombres::FacturasWeb, s("NumeroFactura"), donde))
    r << de(f, s("NumeroFactura")).toInt();
  return r;
}

// How a run is cut: the company server stopped (SIGSTOP) as a statement reaches it, a statement
// lost on the way, its answer lost after the server did it, or the server refusing it.
enum class Corte { Detenida, Tragada, Cortada, Rechazada };

// Eight pending invoices of four customers over their earlier notices, so that each handling thins
// (customers 1 to 4 have two notices of type T each; 1, 2, 3 and 4 get two new T invoices, 2 also a D).
void facturasPendientes(Conexion& e, Conexion& w) {
  for (const QString& t : {nombres::FacturasPDFClientes}) e.ejecutar(QStringLiteral("DELETE FROM ") + e.citar(t));
  w.ejecutar(QStringLiteral("DELETE FROM ") + w.citar(nombres::FacturasWeb));
  for (int c = 1; c <= 4; ++c) {
    notificacion(w, 1, 100 * c + 1, c, s("T"), QDate(2025, 3, 1));
    notificacion(w, 1, 100 * c + 2, c, s("T"), QDate(2025, 4, 1));
  }
  notificacion(w, 1, 109, 1, s("D"), QDate(2025, 2, 1));
  const struct {
    int numero, cliente;
    const char* tipo;
    QDate fecha;
  } pendientes[] = {{1001, 1, "T", {2025, 6, 1}}, {1002, 2, "T", {2025, 6, 1}}, {1003, 3, "T", {2025, 6, 1}},
                    {1004, 1, "T", {2025, 7, 1}}, {1005, 4, "T", {2025, 6, 1}}, {1006, 2, "D", {2025, 6, 1}},
                    {1007, 3, "T", {2025, 7, 1}}, {1008, 4, "T", {2025, 7, 1}}};
  for (const auto& f : pendientes) facturaPdf(e, f.numero, f.cliente, s(f.tipo), s("N"), 1, f.fecha);
}

QStringList traspasos(Conexion& e) {
  QStringList r;
  for (const QVariantMap& f : datos_prueba::filas(e, nombres::FacturasPDFClientes, s("empresa, factura")))
    r << QStringLiteral("%1:%2").arg(de(f, s("factura")).toInt()).arg(de(f, s("TraspasoWeb")).toString());
  return r;
}
}  // namespace

Q_DECLARE_METATYPE(Corte)

// The company's database on a MariaDB server of the test's own, the web's on the test run's server
// (two servers) or beside it (one server); the task reaches each through a relay of its own.
struct EntornoCortes {
  prueba::ServidorPropio servidor;
  DialogosGuion dialogos;
  Contexto ctx{dialogos};
  ParametrosConexion empresa, web;             // straight to the servers
  std::unique_ptr<Conexion> directaE, directaW;  // the test's own look, beside the relays
  bool dosServidores = true;

  ~EntornoCortes() {
    ctx.ConexionEmpresa.reset();
    ctx.ConexionWeb.reset();
    directaE.reset();
    directaW.reset();
    servidor.reanudar();
    if (dosServidores) prueba::borrarMariaDB(web.baseDatos);
  }
  // The context's connections through the relays, answering within three seconds.
  void conectar(prueba::Intermediario& e, prueba::Intermediario& w) {
    for (auto [c, p] : {std::pair{&ctx.ConexionEmpresa, e.por(empresa)}, std::pair{&ctx.ConexionWeb, w.por(web)}}) {
      p.segundosRespuesta = 3;
      p.segundosEspera = 3;
      *c = std::make_unique<Conexion>(p);
      (*c)->abrir();
    }
  }
  QString ejecutar() {
    dialogos.limpiar();
    dialogos.responder({true});
    ProgresoGrabado p;
    const QString final = EnAccion([&] { return ActualizarFacturasWeb(ctx, p); }).mensajeFinal;
    dialogos.descartarRespuestas();
    return final;
  }
};

class PruebaProcesosWeb : public QObject {
  Q_OBJECT
  std::unique_ptr<EntornoExportacion> compartido_;
  std::unique_ptr<EntornoCortes> cortes_[2];  // one server, two servers

  EntornoCortes* entornoCortes(bool dosServidores) {
    std::unique_ptr<EntornoCortes>& ent = cortes_[dosServidores];
    if (ent) return ent.get();
    ent = std::make_unique<EntornoCortes>();
    if (!ent->servidor.error().isEmpty() || !ent->servidor.arrancar(0)) {
      qWarning("%s", qPrintable(ent->servidor.error()));
      ent.reset();
      return nullptr;
    }
    ent->dosServidores = dosServidores;
    const ParametrosConexion propio = ent->servidor.porSocket(QString());
    ent->empresa = prueba::mariadbNueva(s("cortes_e"), propio);
    ent->web = dosServidores ? prueba::mariadbNueva(s("cortes_w")) : prueba::mariadbNueva(s("cortes_w"), propio);
    ent->directaE = std::make_unique<Conexion>(ent->empresa);
    ent->directaW = std::make_unique<Conexion>(ent->web);
    ent->directaE->abrir();
    ent->directaW->abrir();
    for (const DefTabla& t : demo::tablasFacturasEmpresa())
      if (t.nombre == nombres::FacturasPDFClientes) demo::crearTablas(*ent->directaE, {t});
    for (const DefTabla& t : demo::tablasWebOficina())
      if (t.nombre == nombres::FacturasWeb) demo::crearTablas(*ent->directaW, {t});
    ent->ctx.CodigoEmpresaActual = s("1  ");
    ent->ctx.CodigoUsuarioActual = 1;
    return ent.get();
  }

  // One MariaDB environment, emptied of what these tests write.
  EntornoExportacion& entorno() {
    if (!compartido_) compartido_ = std::make_unique<EntornoExportacion>(s("procesos"));
    EntornoExportacion& ent = *compartido_;
    for (const QString& t : {nombres::Recibo, nombres::Impagados, nombres::RecibosCaja, nombres::TablaClientes,
                             nombres::Tablafpago, nombres::FacturasPDFClientes})
      ent.empresa().ejecutar(QStringLiteral("DELETE FROM ") + ent.empresa().citar(t));
    for (const QString& t : {nombres::RecibosPendientes, nombres::FacturasWeb})
      ent.web().ejecutar(QStringLiteral("DELETE FROM ") + ent.web().citar(t));
    ent.dialogos.limpiar();
    return ent;
  }

 private slots:
  void initTestCase() { REQUIERE_MARIADB(); }
  void cleanupTestCase() {
    compartido_.reset();
    for (auto& c : cortes_) c.reset();
  }

  void deuda_data() {
    QTest::addColumn<bool>("todos");
    QTest::addColumn<QStringList>("esperados");
    QTest::newRow("desde hace 30 días") << false
                                        << QStringList{s("1:I"), s("5:F"), s("8:F"), s("10:F"), s("11:F"), s("12:F"), s("15:I")};
    QTest::newRow("todos") << true
                           << QStringList{s("1:I"), s("5:F"), s("6:F"), s("8:F"), s("10:F"), s("11:F"), s("12:F"), s("15:I"),
                                          s("16:F")};
  }
  // Which receipts each phase takes, and what their rows carry.
  void deuda() {
    QFETCH(bool, todos);
    QFETCH(QStringList, esperados);
    EntornoExportacion& ent = entorno();
    Conexion& e = ent.empresa();
    Conexion& w = ent.web();
    insertar(e, nombres::Tablafpago, {{s("fpa-emp"), 1}, {s("fpa-cod"), 1}, {s("fpa-text"), s("Ventanilla")}, {s("fpa-rem"), nulo}});
    insertar(e, nombres::Tablafpago, {{s("fpa-emp"), 1}, {s("fpa-cod"), 2}, {s("fpa-text"), s("Banco")}, {s("fpa-rem"), s("S")}});
    insertar(e, nombres::Tablafpago, {{s("fpa-emp"), 1}, {s("fpa-cod"), 3}, {s("fpa-text"), s("Caja")}, {s("fpa-rem"), s("N")}});
    for (int c : {1, 2, 3})
      insertar(e, nombres::TablaClientes, {{s("cli-emp"), 1}, {s("cli-cli"), c}, {s("cli-raz"), QStringLiteral("Cliente %1").arg(c)},
                                           {s("cli-dir"), s("Calle Feria 1")}, {s("cli-pob"), s("Sevilla")}});
    // Unpaid: another state is debt whatever the receipt; P, CA and Null are not.
    recibo(e, 1, 1, {{s("importe"), 125.456}, {s("situacion_efecto"), s("CO")}, {s("forma_de_pago"), 2}});
    impagado(e, 1, 1, s("D"));
    recibo(e, 2, 1);
    impagado(e, 2, 1, s("P"));
    recibo(e, 3, 1);
    impagado(e, 3, 1, s("CA"));
    recibo(e, 4, 1);
    impagado(e, 4, 1, nulo);
    cobro(e, 4, 1);
    // Pending: invoiced exactly 30 days ago passes, 29 only with every receipt.
    recibo(e, 5, 2, {{s("fecha_factura"), QDateTime(hoy.addDays(-30), QTime(18, 0))}});
    cobro(e, 5, 2);
    recibo(e, 6, 2, {{s("fecha_factura"), QDateTime(hoy.addDays(-29), QTime(0, 0))}});
    cobro(e, 6, 2);
    recibo(e, 7, 2, {{s("forma_de_pago"), 2}});  // direct debit
    cobro(e, 7, 2);
    recibo(e, 8, 2, {{s("forma_de_pago"), 9}});  // method unknown
    cobro(e, 8, 2);
    recibo(e, 9, 2);                             // no collection entry
    recibo(e, 10, 2, {{s("forma_de_pago"), 3}});  // two entries, one row
    cobro(e, 10, 2, 1);
    cobro(e, 10, 2, 2);
    recibo(e, 11, 7);                            // customer unknown
    cobro(e, 11, 7);
    recibo(e, 12, 3, {{s("importe"), nulo}});
    cobro(e, 12, 3);
    recibo(e, 13, 3, {{s("situacion_efecto"), s("CO")}});
    cobro(e, 13, 3);
    recibo(e, 14, 3, {}, 2);                      // another company
    // Two open entries of one receipt: one row.
    recibo(e, 15, 3);
    impagado(e, 15, 3, s("D"), 1);
    impagado(e, 15, 3, s("X"), 2);
    recibo(e, 16, 3, {{s("fecha_factura"), QDateTime(hoy, QTime(0, 0))}});
    cobro(e, 16, 3);
    insertar(w, nombres::RecibosPendientes, {{s("NumeroRecibo"), 99}, {s("NumeroCliente"), 99}, {s("EstadoRecibo"), s("X")}});

    ProgresoGrabado p;
    ent.dialogos.responder({true});
    const ResultadoDeuda r = EnAccion([&] { return ActualizarDeuda(ent.ctx, {todos, hoy}, p); });
    QCOMPARE(r.mensajeFinal, s("Proceso Terminado"));
    QCOMPARE(ent.dialogos.todo(), (QStringList{s("¿Desea continuar el Proceso?"), s("Proceso Terminado")}));
    QCOMPARE(recibosWeb(w), esperados);
    QCOMPARE(p.fases, (QStringList{s("Traspasando Datos"), s("Traspasando Impagados"), s("Traspasando Recibos")}));
    QVERIFY(p.terminado);

    const auto filas = datos_prueba::filas(w, nombres::RecibosPendientes, s("NumeroRecibo"));
    const QVariantMap i1 = filas.at(0);
    QCOMPARE(de(i1, s("ImportePendiente")).toDouble(), 125.46);
    QCOMPARE(de(i1, s("ImporteGastos")).toFloat(), 3.333f);
    QCOMPARE(de(i1, s("EstadoImpagado")).toString(), s("D"));
    QCOMPARE(de(i1, s("NumeroFactura")).toInt(), 1001);
    QCOMPARE(de(i1, s("NombreCliente")).toString(), s("Cliente 1"));
    QCOMPARE(de(i1, s("EstadoRecibo")).toString(), s("P"));
    const QVariantMap f5 = filas.at(1);
    QVERIFY(de(f5, s("EstadoImpagado")).isNull());
    QVERIFY(de(f5, s("FechaImpagado")).isNull());
    QVERIFY(de(f5, s("ImporteGastos")).isNull());
    for (const QVariantMap& f : filas) {
      if (de(f, s("NumeroRecibo")).toInt() == 11) QVERIFY(de(f, s("NombreCliente")).isNull());
      if (de(f, s("NumeroRecibo")).toInt() == 12) QCOMPARE(de(f, s("ImportePendiente")).toDouble(), 0.0);
    }
  }

  // No changes nothing; a source that fails leaves the published table as it was and says so.
  void deudaFallos() {
    EntornoExportacion& ent = entorno();
    Conexion& w = ent.web();
    insertar(w, nombres::RecibosPendientes, {{s("NumeroRecibo"), 99}, {s("NumeroCliente"), 99}, {s("EstadoRecibo"), s("P")}});
    ProgresoGrabado p;
    ent.dialogos.responder({false});
    QVERIFY(EnAccion([&] { return ActualizarDeuda(ent.ctx, {false, hoy}, p); }).cancelado);
    QVERIFY(p.fases.isEmpty());

    ent.empresa().ejecutar(QStringLiteral("ALTER TABLE RecibosCaja RENAME TO RecibosCajaAparte"));
    ent.dialogos.responder({true});
    const ResultadoDeuda r = EnAccion([&] { return ActualizarDeuda(ent.ctx, {false, hoy}, p); });
    ent.empresa().ejecutar(QStringLiteral("ALTER TABLE RecibosCajaAparte RENAME TO RecibosCaja"));
    QVERIFY(!r.completado);
    QVERIFY(!ent.dialogos.mensajes().contains(s("Proceso Terminado")));
    QCOMPARE(recibosWeb(w), QStringList{s("99:")});
  }

  // Thinning to the latest earlier notice, the presence test by number, the flag.
  void notificaciones() {
    EntornoExportacion& ent = entorno();
    Conexion& e = ent.empresa();
    Conexion& w = ent.web();
    notificacion(w, 1, 301, 5, s("T"), QDate(2025, 3, 1));
    notificacion(w, 1, 401, 5, s("T"), QDate(2025, 4, 1));
    notificacion(w, 1, 501, 5, s("T"), QDate(2025, 5, 1));
    notificacion(w, 1, 502, 5, s("D"), QDate(2025, 1, 1));  // another type: untouched
    notificacion(w, 1, 777, 9, s("T"), QDate(2025, 5, 1));  // the number of a pending invoice, elsewhere
    notificacion(w, 1, 611, 6, s("T"), QDate(2025, 1, 1));
    notificacion(w, 1, 612, 6, s("T"), QDate(2025, 2, 1));
    notificacion(w, 2, 303, 5, s("T"), QDate(2025, 1, 1));  // another company
    // A pending invoice already on the web as its customer's latest notice (its mark lost): the
    // customer's other notice stays beside it, as when it was added.
    notificacion(w, 1, 701, 7, s("T"), QDate(2025, 3, 1));
    notificacion(w, 1, 702, 7, s("T"), QDate(2025, 6, 1));
    facturaPdf(e, 601, 5, s("T"), nulo);   // new one: March and April go
    facturaPdf(e, 777, 6, s("T"), s(""));  // present: not added, but customer 6 is thinned
    facturaPdf(e, 800, 8, s("D"), s("N"));
    facturaPdf(e, 900, 8, s("D"), s("S"));  // already sent
    facturaPdf(e, 901, 8, s("D"), nulo, 2);  // another company
    facturaPdf(e, 702, 7, s("T"), nulo);

    ProgresoGrabado p;
    ent.dialogos.responder({true});
    const ResultadoFacturasWeb r = EnAccion([&] { return ActualizarFacturasWeb(ent.ctx, p); });
    QCOMPARE(r.mensajeFinal, s("Proceso Terminado"));
    QCOMPARE(r.publicadas, 4);
    QCOMPARE(r.anadidas, 2);
    QCOMPARE(p.totales.last(), 4);
    QCOMPARE(numerosWeb(w, s("Empresa = 1 AND Cliente = 5 AND TipoFactura = 'T'")), (QList<int>{501, 601}));
    // 777 was already there (customer 9): not added again, but customer 6 kept only his latest.
    QCOMPARE(numerosWeb(w, s("Empresa = 1")), (QList<int>{501, 502, 601, 612, 701, 702, 777, 800}));
    QCOMPARE(numerosWeb(w, s("Empresa = 2")), (QList<int>{303}));
    const QVariantMap n800 = datos_prueba::filas(w, nombres::FacturasWeb, s("NumeroFactura"), s("NumeroFactura = 800")).first();
    QCOMPARE(de(n800, s("cif")).toString(), s("12345678Z"));
    QCOMPARE(de(n800, s("Importe")).toDouble(), 42.5);
    QCOMPARE(de(n800, s("Año")).toInt(), 2025);
    QCOMPARE(traspasos(e), (QStringList{s("601:S"), s("702:S"), s("777:S"), s("800:S"), s("900:S"), s("901:")}));
  }

  // A notice the web refuses keeps the customer's old notices and stays pending.
  void notificacionRechazada() {
    EntornoExportacion& ent = entorno();
    Conexion& e = ent.empresa();
    Conexion& w = ent.web();
    notificacion(w, 1, 301, 5, s("T"), QDate(2025, 3, 1));
    notificacion(w, 1, 401, 5, s("T"), QDate(2025, 4, 1));
    facturaPdf(e, 601, 5, s("T"), nulo);
    facturaPdf(e, 602, 6, s("T"), nulo);
    w.ejecutar(QStringLiteral("ALTER TABLE FacturasWeb ADD Obligatoria INT NOT NULL"));
    ProgresoGrabado p;
    ent.dialogos.responder({true});
    const ResultadoFacturasWeb r = EnAccion([&] { return ActualizarFacturasWeb(ent.ctx, p); });
    w.ejecutar(QStringLiteral("ALTER TABLE FacturasWeb DROP COLUMN Obligatoria"));
    QCOMPARE(r.fallidas, 2);
    QCOMPARE(r.mensajeFinal, s("Proceso terminado con errores: 0 facturas publicadas; 2 no se han podido publicar y siguen "
                               "pendientes."));
    QVERIFY(!ent.dialogos.mensajes().contains(s("Proceso Terminado")));
    QCOMPARE(numerosWeb(w), (QList<int>{301, 401}));
    QCOMPARE(traspasos(e), (QStringList{s("601:"), s("602:")}));
    // And No writes nothing.
    ent.dialogos.limpiar();
    ent.dialogos.responder({false});
    QVERIFY(EnAccion([&] { return ActualizarFacturasWeb(ent.ctx, p); }).cancelado);
    QCOMPARE(ent.dialogos.mensajes(), QStringList());
  }

  void corteYRepeticion_data() {
    QTest::addColumn<bool>("dosServidores");
    QTest::addColumn<Corte>("corte");
    QTest::addColumn<bool>("enWeb");     // the cut falls on the web's relay
    QTest::addColumn<QString>("patron");  // of the statement cut
    QTest::addColumn<int>("vez");         // which of those statements
    QTest::addColumn<QString>("final");   // the cut run's closing text
    const QString marca = s("^UPDATE .*TraspasoWeb");
    auto sinMarca = [](int publicadas, int factura, bool quedan) {
      return QStringLiteral("Proceso terminado con errores: %1 facturas publicadas%2.\nLa factura %3 está publicada en la "
                            "web, pero no se sabe si ha quedado marcada aquí como publicada; si sigue pendiente, al repetir "
                            "el proceso se marcará sin publicarse de nuevo.")
          .arg(publicadas)
          .arg(quedan ? s("; el proceso se ha detenido y las demás siguen pendientes") : QString())
          .arg(factura);
    };
    for (bool dos : {true, false}) {
      const char* donde = dos ? "dos servidores" : "un servidor";
      // The company server stops as the first, a middle and the last invoice's mark reaches it.
      QTest::addRow("%s, parada en la primera marca", donde) << dos << Corte::Detenida << false << marca << 1 << sinMarca(0, 1001, true);
      QTest::addRow("%s, parada en la cuarta marca", donde) << dos << Corte::Detenida << false << marca << 4 << sinMarca(3, 1004, true);
      QTest::addRow("%s, parada en la última marca", donde) << dos << Corte::Detenida << false << marca << 8 << sinMarca(7, 1008, false);
      // The last read of the pending rows, and the first count.
      QTest::addRow("%s, parada en la última lectura", donde)
          << dos << Corte::Detenida << false << s("ORDER BY") << 2
          << s("Proceso terminado con errores: 8 facturas publicadas; no se ha podido leer si quedan otras pendientes.");
      QTest::addRow("%s, parada en el recuento", donde)
          << dos << Corte::Detenida << false << s("COUNT\\(") << 1
          << s("Proceso terminado con errores: 0 facturas publicadas; no se han podido leer las facturas pendientes.");
    }
    // A web commit that went through and whose mark never reached the company: on the retry the
    // invoice is found on the web and only marked.
    QTest::newRow("primera marca perdida") << true << Corte::Tragada << false << marca << 1 << sinMarca(0, 1001, true);
    QTest::newRow("cuarta marca perdida") << true << Corte::Tragada << false << marca << 4 << sinMarca(3, 1004, true);
    QTest::newRow("última marca perdida") << true << Corte::Tragada << false << marca << 8 << sinMarca(7, 1008, false);
    QTest::newRow("marca hecha, su respuesta perdida") << true << Corte::Cortada << false << marca << 4 << sinMarca(3, 1004, true);
    QTest::newRow("marca rechazada")
        << true << Corte::Rechazada << false << marca << 4
        << s("Proceso terminado con errores: 3 facturas publicadas; el proceso se ha detenido y las demás siguen pendientes.\n"
             "La factura 1004 está publicada en la web, pero no ha quedado marcada aquí como publicada: sigue pendiente, y al "
             "repetir el proceso se marcará sin publicarse de nuevo.");
    // The web commit's answer lost: published or not, the run stops there.
    QTest::newRow("confirmación web perdida")
        << true << Corte::Cortada << true << s("^COMMIT") << 4
        << s("Proceso terminado con errores: 3 facturas publicadas; el proceso se ha detenido y las demás siguen pendientes.\n"
             "De 1 no se sabe si se ha publicado en la web: sigue pendiente aquí; compruébelo antes de repetir el proceso.");
  }
  // A run cut anywhere, then run again once the server answers, leaves the web and the marks as a
  // clean run does; the cut run publishes nothing past what it could not record here, and its
  // closing text tells what it knows.
  void corteYRepeticion() {
    QFETCH(bool, dosServidores);
    QFETCH(Corte, corte);
    QFETCH(bool, enWeb);
    QFETCH(QString, patron);
    QFETCH(int, vez);
    QFETCH(QString, final);
    EntornoCortes* ent = entornoCortes(dosServidores);
    QVERIFY(ent);
    Conexion& e = *ent->directaE;
    Conexion& w = *ent->directaW;
    prueba::Intermediario relevoE(ent->servidor.socket());
    prueba::Intermediario relevoW(dosServidores ? QString() : ent->servidor.socket());
    QVERIFY(relevoE.listo() && relevoW.listo());
    ent->conectar(relevoE, relevoW);

    facturasPendientes(e, w);
    QCOMPARE(ent->ejecutar(), s("Proceso Terminado"));
    const QStringList webLimpia = prueba::contenido(w, nombres::FacturasWeb);
    const QStringList marcasLimpias = prueba::contenido(e, nombres::FacturasPDFClientes);
    QCOMPARE(numerosWeb(w, s("Cliente = 1")), (QList<int>{109, 1001, 1004}));

    facturasPendientes(e, w);
    prueba::Intermediario& relevo = enWeb ? relevoW : relevoE;
    switch (corte) {
      case Corte::Detenida: relevo.detener(ent->servidor.pid(), patron, vez); break;
      case Corte::Tragada: relevo.tragar(patron, vez); break;
      case Corte::Cortada: relevo.cortar(patron, vez); break;
      case Corte::Rechazada:
        e.ejecutar(QStringLiteral("CREATE TRIGGER cw_rechazo BEFORE UPDATE ON facturaspdfclientes FOR EACH ROW BEGIN IF "
                                  "NEW.factura = %1 THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'marca rechazada'; END IF; END")
                       .arg(1000 + vez));
        break;
    }
    const QString cortado = ent->ejecutar();
    ent->servidor.reanudar();
    if (corte == Corte::Rechazada) e.ejecutar(s("DROP TRIGGER cw_rechazo"));
    const QStringList hechas = corte == Corte::Detenida  ? relevo.detenidas()
                               : corte == Corte::Tragada ? relevo.tragadas()
                               : corte == Corte::Cortada ? relevo.cortadas()
                                                         : QStringList{s("-")};
    QCOMPARE(hechas.size(), 1);
    QCOMPARE(cortado, final);
    QVERIFY2(ent->dialogos.mensajes().size() >= 2, qPrintable(ent->dialogos.mensajes().join('\n')));  // the error's box too
    // Nothing past the invoice whose outcome is not recorded here went to the web.
    const int ultima = patron == s("ORDER BY") ? 1008 : patron.startsWith(s("COUNT")) ? 1000 : 1000 + vez;
    for (int n : numerosWeb(w, s("NumeroFactura > 1000"))) QVERIFY2(n <= ultima, qPrintable(QString::number(n)));

    // The clerk runs it again once the server answers.
    QCOMPARE(ent->ejecutar(), s("Proceso Terminado"));
    QCOMPARE(prueba::contenido(w, nombres::FacturasWeb), webLimpia);
    QCOMPARE(prueba::contenido(e, nombres::FacturasPDFClientes), marcasLimpias);
  }

  void borrado_data() {
    QTest::addColumn<OpcionBorrado>("opcion");
    QTest::addColumn<QString>("anio");
    QTest::addColumn<QList<bool>>("respuestas");
    QTest::addColumn<QString>("mensaje");
    QTest::addColumn<QList<int>>("quedan");  // DatosRegistrados, DatosRD, ContratosPDF, FacturasPDF, CertificadoConsumo, LecturaClientes
    QTest::newRow("facturas de 2024") << OpcionBorrado::Facturas << s("2024") << QList<bool>{true} << s("Datos Eliminados")
                                      << QList<int>{1, 1, 1, 1, 2, 2};
    QTest::newRow("histórico de 2024") << OpcionBorrado::Historico << s("2024") << QList<bool>{true} << s("Datos Eliminados")
                                       << QList<int>{1, 1, 1, 2, 1, 1};
    QTest::newRow("año pegado") << OpcionBorrado::Facturas << s("0 or 1=1") << QList<bool>{}
                                << s("El Año de Factura no es correcto") << QList<int>{1, 1, 1, 2, 2, 2};
    QTest::newRow("año vacío") << OpcionBorrado::Todas << QString() << QList<bool>{} << s("Debe Introducir un Año de Factura")
                               << QList<int>{1, 1, 1, 2, 2, 2};
    QTest::newRow("generales sin año") << OpcionBorrado::Generales << QString() << QList<bool>{true} << s("Datos Eliminados")
                                       << QList<int>{0, 1, 1, 2, 2, 2};
    QTest::newRow("respuesta No") << OpcionBorrado::Contratos << s("2024") << QList<bool>{false} << QString()
                                  << QList<int>{1, 1, 1, 2, 2, 2};
    QTest::newRow("todas") << OpcionBorrado::Todas << s("2024") << QList<bool>{true} << s("Datos Eliminados")
                           << QList<int>{0, 0, 0, 1, 1, 1};
  }
  void borrado() {
    QFETCH(OpcionBorrado, opcion);
    QFETCH(QString, anio);
    QFETCH(QList<bool>, respuestas);
    QFETCH(QString, mensaje);
    QFETCH(QList<int>, quedan);
    EntornoExportacion& ent = entorno();
    Conexion& w = ent.web();
    prepararBorrado(w);
    for (bool b : respuestas) ent.dialogos.responder({b});
    ProgresoGrabado p;
    const ResultadoBorrado r = EnAccion([&] { return BorrarDatosWeb(ent.ctx, opcion, anio, p); });
    QCOMPARE(ent.dialogos.mensajes(), mensaje.isEmpty() ? QStringList() : QStringList{mensaje});
    QCOMPARE(ent.dialogos.preguntas().size(), respuestas.size());
    QCOMPARE(r.completado, mensaje == s("Datos Eliminados"));
    QCOMPARE(p.fases.isEmpty(), !r.completado);
    QCOMPARE(cuentas(w), quedan);
  }

  // One failing table undoes the others; Command1 asks, then empties all eleven.
  void borradoFallosYVaciado() {
    EntornoExportacion& ent = entorno();
    Conexion& w = ent.web();
    prepararBorrado(w);
    w.ejecutar(QStringLiteral("RENAME TABLE LecturaClientes TO LecturaClientesAparte"));
    ProgresoGrabado p;
    ent.dialogos.responder({true});
    const ResultadoBorrado r = EnAccion([&] { return BorrarDatosWeb(ent.ctx, OpcionBorrado::Todas, s("2024"), p); });
    w.ejecutar(QStringLiteral("RENAME TABLE LecturaClientesAparte TO LecturaClientes"));
    QVERIFY(!r.completado);
    QVERIFY(!ent.dialogos.mensajes().contains(s("Datos Eliminados")));
    QCOMPARE(cuentas(w), (QList<int>{1, 1, 1, 2, 2, 2}));

    const QString vaciadas[] = {nombres::AltaNueva, nombres::DatosModificados, nombres::Incidencias, nombres::SolicitudFacturas,
                                nombres::SolicitudCertificadoConsumo, nombres::SolicitudCertificadoEconomico,
                                nombres::SolicitudSuministro};
    insertar(w, nombres::AltaNueva, {{s("CodigoCliente"), 1}});
    insertar(w, nombres::DatosModificados, {{s("CodigoCliente"), 1}, {s("FechaRegistro"), QDateTime(hoy, QTime())},
                                            {s("HoraRegistro"), QDateTime(hoy, QTime())}});
    for (const QString& t : {nombres::SolicitudFacturas, nombres::SolicitudCertificadoConsumo,
                             nombres::SolicitudCertificadoEconomico})
      insertar(w, t, {{s("NumeroCliente"), 1}, {s("FechaRegistro"), QDateTime(hoy, QTime())},
                      {s("HoraRegistro"), QDateTime(hoy, QTime())}});
    insertar(w, nombres::Incidencias, {{s("NumeroCliente"), 1}, {s("FechaRegistro"), QDateTime(hoy, QTime())},
                                       {s("HoraRegistro"), QDateTime(hoy, QTime())}});
    insertar(w, nombres::SolicitudSuministro, {{s("CodigoCliente"), 1}, {s("Fecha"), QDateTime(hoy, QTime())},
                                               {s("Hora"), QDateTime(hoy, QTime())}});
    ent.dialogos.limpiar();
    ent.dialogos.responder({false});
    QVERIFY(VaciarTablasWeb(ent.ctx).cancelado);
    QCOMPARE(datos_fases::contar(w, nombres::AltaNueva), 1);
    ent.dialogos.responder({true});
    QVERIFY(VaciarTablasWeb(ent.ctx).completado);
    QCOMPARE(ent.dialogos.mensajes(), QStringList{s("Datos Eliminados")});
    for (const QString& t : vaciadas) QCOMPARE(datos_fases::contar(w, t), 0);
    // DatosRD is not one of the eleven.
    QCOMPARE(cuentas(w), (QList<int>{0, 1, 0, 0, 2, 0}));
  }

 private:
  // One row of each whole-table deletion and two of each year-bound one (2024 and 2023).
  static void prepararBorrado(Conexion& w) {
    if (!w.existeTabla(nombres::DatosRD))
      w.ejecutar(QStringLiteral("CREATE TABLE DatosRD (CodigoCliente INT NOT NULL PRIMARY KEY)"));
    for (const QString& t : {nombres::DatosRegistrados, nombres::DatosRD, nombres::ContratosPDF, nombres::FacturasPDF,
                             nombres::CertificadoConsumo, nombres::LecturaClientes})
      w.ejecutar(QStringLiteral("DELETE FROM ") + w.citar(t));
    insertar(w, nombres::DatosRegistrados, {{s("CodigoCliente"), 1}});
    insertar(w, nombres::DatosRD, {{s("CodigoCliente"), 1}});
    insertar(w, nombres::ContratosPDF, {{s("NumeroCliente"), 1}, {s("FechaAlta"), QDateTime(QDate(2020, 1, 1), QTime())},
                                        {s("Historico"), s("N")}});
    for (int a : {2023, 2024}) {
      const QDateTime f(QDate(a, a == 2024 ? 12 : 1, a == 2024 ? 31 : 1), QTime(a == 2024 ? 23 : 0, 0));
      insertar(w, nombres::FacturasPDF, {{s("NumeroCliente"), 1}, {s("NumeroFactura"), a}, {s("NumeroPeriodo"), 1},
                                         {s("AnioPeriodo"), a}, {s("FechaFactura"), f}});
      insertar(w, nombres::CertificadoConsumo, {{s("NumeroCliente"), 1}, {s("NumFactura"), a}, {s("Bimestre"), 1},
                                                {s("Anio"), a}, {s("FechaFactura"), f}});
      insertar(w, nombres::LecturaClientes, {{s("NumeroCliente"), 1}, {s("FechaLectura"), f}});
    }
  }
  static QList<int> cuentas(Conexion& w) {
    QList<int> r;
    for (const QString& t : {nombres::DatosRegistrados, nombres::DatosRD, nombres::ContratosPDF, nombres::FacturasPDF,
                             nombres::CertificadoConsumo, nombres::LecturaClientes})
      r << int(datos_fases::contar(w, t));
    return r;
  }
};

QTEST_GUILESS_MAIN(PruebaProcesosWeb)
#include "prueba_procesos_web.moc"
