// The support processes of the web office: pending debt, invoice notices and the clean-up of web
// tables, against a SQLite company and the MariaDB web office.
#include "common/db/nombres_tablas.h"
#include "datos_fases.h"
#include "datos_prueba.h"
#include "demo/tablas.h"
#include "export/apoyo/actualizar_deuda.h"
#include "export/apoyo/actualizar_facturas_web.h"
#include "export/apoyo/borrar_web.h"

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

void facturaPdf(Conexion& e, int numero, int cliente, const QString& tipo, const QVariant& traspaso, int empresa = 1) {
  insertar(e, nombres::FacturasPDFClientes,
           {{s("empresa"), empresa}, {s("factura"), numero}, {s("Cliente"), cliente}, {s("TipoFactura"), tipo},
            {s("FechaFactura"), QDateTime(QDate(2025, 6, 1), QTime(0, 0))}, {s("Importe"), 42.5}, {s("nif"), s("12345678Z")},
            {s("Cups"), s("ES0021000000000001AB")}, {s("Año"), 2025}, {s("Periodo"), s("05/2025")}, {s("TipoPeriodo"), s("M")},
            {s("PeriodoLectura"), s("5")}, {s("TraspasoWeb"), traspaso}, {s("nombrepdf"), s("f.pdf")}});
}

QList<int> numerosWeb(Conexion& w, const QString& donde = {}) {
  QList<int> r;
  for (const QVariantMap& f : datos_prueba::filas(w, nombres::FacturasWeb, s("NumeroFactura"), donde))
    r << de(f, s("NumeroFactura")).toInt();
  return r;
}

QStringList traspasos(Conexion& e) {
  QStringList r;
  for (const QVariantMap& f : datos_prueba::filas(e, nombres::FacturasPDFClientes, s("empresa, factura")))
    r << QStringLiteral("%1:%2").arg(de(f, s("factura")).toInt()).arg(de(f, s("TraspasoWeb")).toString());
  return r;
}
}  // namespace

class PruebaProcesosWeb : public QObject {
  Q_OBJECT
  std::unique_ptr<EntornoExportacion> compartido_;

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
  void cleanupTestCase() { compartido_.reset(); }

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
    const ResultadoDeuda r = ActualizarDeuda(ent.ctx, {todos, hoy}, p);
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
    QVERIFY(ActualizarDeuda(ent.ctx, {false, hoy}, p).cancelado);
    QVERIFY(p.fases.isEmpty());

    ent.empresa().ejecutar(QStringLiteral("ALTER TABLE RecibosCaja RENAME TO RecibosCajaAparte"));
    ent.dialogos.responder({true});
    const ResultadoDeuda r = ActualizarDeuda(ent.ctx, {false, hoy}, p);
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
    facturaPdf(e, 601, 5, s("T"), nulo);   // new one: March and April go
    facturaPdf(e, 777, 6, s("T"), s(""));  // present: not added, but customer 6 is thinned
    facturaPdf(e, 800, 8, s("D"), s("N"));
    facturaPdf(e, 900, 8, s("D"), s("S"));  // already sent
    facturaPdf(e, 901, 8, s("D"), nulo, 2);  // another company

    ProgresoGrabado p;
    ent.dialogos.responder({true});
    const ResultadoFacturasWeb r = ActualizarFacturasWeb(ent.ctx, p);
    QCOMPARE(r.mensajeFinal, s("Proceso Terminado"));
    QCOMPARE(r.publicadas, 3);
    QCOMPARE(r.anadidas, 2);
    QCOMPARE(p.totales.last(), 3);
    QCOMPARE(numerosWeb(w, s("Empresa = 1 AND Cliente = 5 AND TipoFactura = 'T'")), (QList<int>{501, 601}));
    // 777 was already there (customer 9): not added again, but customer 6 kept only his latest.
    QCOMPARE(numerosWeb(w, s("Empresa = 1")), (QList<int>{501, 502, 601, 612, 777, 800}));
    QCOMPARE(numerosWeb(w, s("Empresa = 2")), (QList<int>{303}));
    const QVariantMap n800 = datos_prueba::filas(w, nombres::FacturasWeb, s("NumeroFactura"), s("NumeroFactura = 800")).first();
    QCOMPARE(de(n800, s("cif")).toString(), s("12345678Z"));
    QCOMPARE(de(n800, s("Importe")).toDouble(), 42.5);
    QCOMPARE(de(n800, s("Año")).toInt(), 2025);
    QCOMPARE(traspasos(e), (QStringList{s("601:S"), s("777:S"), s("800:S"), s("900:S"), s("901:")}));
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
    const ResultadoFacturasWeb r = ActualizarFacturasWeb(ent.ctx, p);
    w.ejecutar(QStringLiteral("ALTER TABLE FacturasWeb DROP COLUMN Obligatoria"));
    QCOMPARE(r.fallidas, 2);
    QVERIFY(r.mensajeFinal != s("Proceso Terminado"));
    QVERIFY(!ent.dialogos.mensajes().contains(s("Proceso Terminado")));
    QCOMPARE(numerosWeb(w), (QList<int>{301, 401}));
    QCOMPARE(traspasos(e), (QStringList{s("601:"), s("602:")}));
    // And No writes nothing.
    ent.dialogos.limpiar();
    ent.dialogos.responder({false});
    QVERIFY(ActualizarFacturasWeb(ent.ctx, p).cancelado);
    QCOMPARE(ent.dialogos.mensajes(), QStringList());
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
    const ResultadoBorrado r = BorrarDatosWeb(ent.ctx, opcion, anio, p);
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
    const ResultadoBorrado r = BorrarDatosWeb(ent.ctx, OpcionBorrado::Todas, s("2024"), p);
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
