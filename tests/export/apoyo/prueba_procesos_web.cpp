// The support processes of the web office: pending debt, invoice notices and the clean-up of web
// tables, against a SQLite company and the MariaDB web office.
#include "common/db/nombres_tablas.h"
#include "datos_fases.h"
#include "datos_prueba.h"
#include "en_accion.h"
#include "demo/tablas.h"
#include "export/apoyo/actualizar_deuda.h"
#include "export/apoyo/actualizar_facturas_web.h"
#include "export/apoyo/borrar_web.h"
#include "servidor_propio.h"

#include <QHash>
#include <QTest>
#include <functional>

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

// A web notice; `mas`: further web columns.
void notificacion(Conexion& w, int empresa, int numero, int cliente, const QString& tipo, const QDate& fecha,
                  const QVariantMap& mas = {}) {
  QVariantMap v{{s("Empresa"), empresa},
                {s("NumeroFactura"), numero},
                {s("Cliente"), cliente},
                {s("TipoFactura"), tipo},
                {s("FechaFactura"), QDateTime(fecha, QTime(0, 0))}};
  for (auto it = mas.cbegin(); it != mas.cend(); ++it) v.insert(it.key(), it.value());
  insertar(w, nombres::FacturasWeb, v);
}

// The values of an invoice of these tests by company column, `mas` on top.
QVariantMap valoresFactura(const QDate& fecha, const QVariantMap& mas = {}) {
  QVariantMap v{{s("FechaFactura"), QDateTime(fecha, QTime(0, 0))},
                {s("Importe"), 42.5},
                {s("nif"), s("12345678Z")},
                {s("Cups"), s("ES0021000000000001AB")},
                {s("Año"), 2025},
                {s("Periodo"), s("05/2025")},
                {s("TipoPeriodo"), s("M")},
                {s("PeriodoLectura"), s("5")}};
  for (auto it = mas.cbegin(); it != mas.cend(); ++it) v.insert(it.key(), it.value());
  return v;
}

void facturaPdf(Conexion& e, int numero, int cliente, const QString& tipo, const QVariant& traspaso, int empresa = 1,
                const QDate& fecha = QDate(2025, 6, 1), const QVariantMap& mas = {}) {
  QVariantMap v = valoresFactura(fecha, mas);
  v.insert(s("empresa"), empresa);
  v.insert(s("factura"), numero);
  v.insert(s("Cliente"), cliente);
  v.insert(s("TipoFactura"), tipo);
  v.insert(s("TraspasoWeb"), traspaso);
  v.insert(s("nombrepdf"), s("f.pdf"));
  insertar(e, nombres::FacturasPDFClientes, v);
}

// The notice a run publishes for that invoice, with exactly its values.
void notificacionComoFactura(Conexion& w, int numero, int cliente, const QString& tipo, const QDate& fecha) {
  QVariantMap v = valoresFactura(fecha);
  v.insert(s("cif"), v.take(s("nif")));
  v.remove(s("FechaFactura"));
  notificacion(w, 1, numero, cliente, tipo, fecha, v);
}

QList<int> numerosWeb(Conexion& w, const QString& donde = {}) {
  QList<int> r;
  for (const QVariantMap& f : datos_prueba::filas(w, nombres::FacturasWeb, s("NumeroFactura"), donde))
    r << de(f, s("NumeroFactura")).toInt();
  return r;
}

// How a run is cut: the company server stopped (SIGSTOP) as a statement reaches it, a statement
// lost on the way, its answer lost after the server did it, or the server refusing it; or not at all.
enum class Corte { Detenida, Tragada, Cortada, Rechazada, Ninguno };

// Where a run's two databases are: SQLite files, or MariaDB servers (the company's on a server of
// the test's own, the web's on the test run's server or beside it) reached through relays.
enum class Bases { Sqlite, UnServidor, DosServidores };

// What the web and the company hold before a run, and what a clean run leaves.
enum class Fixtura { Ocho, MarzoAbrilMayo, PresenteEnOtro, SuyaAntigua, SuyaUltima, SuyaComoPublicada, VariasDelCliente, SinPendientes, BajoCero };

struct DatosFixtura {
  std::function<void(Conexion& e, Conexion& w)> preparar;
  QList<int> pendientes;  // company 1's, in the order a run takes them
  QStringList web;        // FacturasWeb after a clean run: "empresa:número:cliente:tipo:fecha"
  QList<int> conValores;  // notices then holding exactly their invoice's values
  int anadidas = 0;
};

DatosFixtura fixtura(Fixtura f) {
  const QDate marzo(2025, 3, 1), abril(2025, 4, 1), mayo(2025, 5, 1), junio(2025, 6, 1), julio(2025, 7, 1);
  switch (f) {
    case Fixtura::Ocho:
      // Eight pending invoices of four customers over their earlier notices, so that each
      // handling thins (customers 1 to 4 have two T notices each and get two T invoices each, 2
      // also a D; 1 has a D notice that no invoice touches).
      return {[=](Conexion& e, Conexion& w) {
                for (int c = 1; c <= 4; ++c) {
                  notificacion(w, 1, 100 * c + 1, c, s("T"), marzo);
                  notificacion(w, 1, 100 * c + 2, c, s("T"), abril);
                }
                notificacion(w, 1, 109, 1, s("D"), QDate(2025, 2, 1));
                const struct {
                  int numero, cliente;
                  const char* tipo;
                  QDate fecha;
                } pendientes[] = {{1001, 1, "T", junio}, {1002, 2, "T", junio}, {1003, 3, "T", junio}, {1004, 1, "T", julio},
                                  {1005, 4, "T", junio}, {1006, 2, "D", junio}, {1007, 3, "T", julio}, {1008, 4, "T", julio}};
                for (const auto& p : pendientes) facturaPdf(e, p.numero, p.cliente, s(p.tipo), s("N"), 1, p.fecha);
              },
              {1001, 1002, 1003, 1004, 1005, 1006, 1007, 1008},
              {s("1:109:1:D:2025-02-01"), s("1:202:2:T:2025-04-01"), s("1:1001:1:T:2025-06-01"), s("1:1002:2:T:2025-06-01"),
               s("1:1003:3:T:2025-06-01"), s("1:1004:1:T:2025-07-01"), s("1:1005:4:T:2025-06-01"), s("1:1006:2:D:2025-06-01"),
               s("1:1007:3:T:2025-07-01"), s("1:1008:4:T:2025-07-01")},
              {1001, 1002, 1003, 1004, 1005, 1006, 1007, 1008},
              8};
    case Fixtura::MarzoAbrilMayo:
      // March, April and May, and a new one: May and the new one stay. Another type, another
      // company and an invoice already sent are left alone.
      return {[=](Conexion& e, Conexion& w) {
                notificacion(w, 1, 301, 5, s("T"), marzo);
                notificacion(w, 1, 401, 5, s("T"), abril);
                notificacion(w, 1, 501, 5, s("T"), mayo);
                notificacion(w, 1, 502, 5, s("D"), QDate(2025, 1, 1));
                notificacion(w, 2, 303, 5, s("T"), QDate(2025, 1, 1));
                facturaPdf(e, 601, 5, s("T"), nulo);
                facturaPdf(e, 900, 8, s("D"), s("S"));
                facturaPdf(e, 901, 8, s("D"), nulo, 2);
              },
              {601},
              {s("1:501:5:T:2025-05-01"), s("1:502:5:D:2025-01-01"), s("1:601:5:T:2025-06-01"), s("2:303:5:T:2025-01-01")},
              {601},
              1};
    case Fixtura::PresenteEnOtro:
      // 777 is on the web under another customer and 1150 under another type: neither is added,
      // and still each customer's notices of the invoice's type are thinned. 800 has none yet.
      return {[=](Conexion& e, Conexion& w) {
                notificacion(w, 1, 777, 9, s("T"), mayo);
                notificacion(w, 1, 611, 6, s("T"), QDate(2025, 1, 1));
                notificacion(w, 1, 612, 6, s("T"), QDate(2025, 2, 1));
                notificacion(w, 1, 1150, 11, s("T"), marzo);
                notificacion(w, 1, 1110, 11, s("D"), QDate(2025, 1, 1));
                notificacion(w, 1, 1111, 11, s("D"), QDate(2025, 2, 1));
                facturaPdf(e, 777, 6, s("T"), s(""));
                facturaPdf(e, 800, 8, s("D"), s("N"));
                facturaPdf(e, 1150, 11, s("D"), nulo);
              },
              {777, 800, 1150},
              {s("1:612:6:T:2025-02-01"), s("1:777:9:T:2025-05-01"), s("1:800:8:D:2025-06-01"), s("1:1111:11:D:2025-02-01"),
               s("1:1150:11:T:2025-03-01")},
              {800},
              1};
    case Fixtura::SuyaAntigua:
      // The invoice's own notice, older than another and with other values: thinned away and
      // added again with the invoice's values.
      return {[=](Conexion& e, Conexion& w) {
                notificacion(w, 1, 9306, 8203, s("D"), QDate(2019, 1, 1),
                             {{s("Importe"), 1.0}, {s("cif"), s("VIEJO")}, {s("Cups"), s("VIEJO")}, {s("Año"), 2018},
                              {s("Periodo"), s("VIEJO")}, {s("TipoPeriodo"), s("V")}, {s("PeriodoLectura"), s("VIEJO")}});
                notificacion(w, 1, 9307, 8203, s("D"), QDate(2019, 2, 1));
                facturaPdf(e, 9306, 8203, s("D"), nulo, 1, QDate(2019, 6, 3),
                           {{s("Importe"), 9.306}, {s("Año"), 2019}, {s("Periodo"), s("05/2019")}});
              },
              {9306},
              {s("1:9306:8203:D:2019-06-03"), s("1:9307:8203:D:2019-02-01")},
              {9306},
              1};
    case Fixtura::SuyaUltima:
      // The invoice's own notice, the latest, with other values: it is what the thinning keeps,
      // and a number present is not added again.
      return {[=](Conexion& e, Conexion& w) {
                notificacion(w, 1, 701, 7, s("T"), marzo);
                notificacion(w, 1, 702, 7, s("T"), junio, {{s("cif"), s("VIEJO")}});
                facturaPdf(e, 702, 7, s("T"), nulo, 1, QDate(2025, 6, 15));
              },
              {702},
              {s("1:702:7:T:2025-06-01")},
              {},
              0};
    case Fixtura::SuyaComoPublicada:
      // The invoice's own notice with exactly its values beside one other notice, as handling it
      // leaves them: only marked. Beside two others, the thinning keeps the latest.
      return {[=](Conexion& e, Conexion& w) {
                notificacion(w, 1, 711, 12, s("T"), marzo);
                notificacionComoFactura(w, 712, 12, s("T"), junio);
                notificacion(w, 1, 1310, 13, s("T"), QDate(2025, 2, 1));
                notificacion(w, 1, 1311, 13, s("T"), marzo);
                notificacionComoFactura(w, 1312, 13, s("T"), junio);
                facturaPdf(e, 712, 12, s("T"), nulo);
                facturaPdf(e, 1312, 13, s("T"), nulo);
              },
              {712, 1312},
              {s("1:711:12:T:2025-03-01"), s("1:712:12:T:2025-06-01"), s("1:1312:13:T:2025-06-01")},
              {712, 1312},
              0};
    case Fixtura::VariasDelCliente:
      // Three invoices of one customer and type in one run, not in date order: the last handled
      // stays with the latest of all the others.
      return {[=](Conexion& e, Conexion& w) {
                notificacion(w, 1, 2001, 20, s("T"), marzo);
                facturaPdf(e, 2010, 20, s("T"), nulo, 1, junio);
                facturaPdf(e, 2011, 20, s("T"), nulo, 1, mayo);
                facturaPdf(e, 2012, 20, s("T"), nulo, 1, julio);
              },
              {2010, 2011, 2012},
              {s("1:2010:20:T:2025-06-01"), s("1:2012:20:T:2025-07-01")},
              {2010, 2012},
              3};
    case Fixtura::BajoCero:
      // Numbers below zero and zero are invoices too: each is read and published, the least first.
      return {[=](Conexion& e, Conexion& w) {
                notificacion(w, 1, -9, 31, s("T"), marzo);
                facturaPdf(e, 7, 30, s("T"), nulo);
                facturaPdf(e, -5, 31, s("T"), s("N"));
                facturaPdf(e, 0, 32, s("D"), nulo);
              },
              {-5, 0, 7},
              {s("1:-9:31:T:2025-03-01"), s("1:-5:31:T:2025-06-01"), s("1:0:32:D:2025-06-01"), s("1:7:30:T:2025-06-01")},
              {-5, 0, 7},
              3};
    case Fixtura::SinPendientes:
      return {[=](Conexion& e, Conexion& w) {
                notificacion(w, 1, 301, 5, s("T"), marzo);
                notificacion(w, 1, 401, 5, s("T"), abril);
                facturaPdf(e, 900, 8, s("D"), s("S"));
                facturaPdf(e, 901, 8, s("D"), nulo, 2);
              },
              {},
              {s("1:301:5:T:2025-03-01"), s("1:401:5:T:2025-04-01")},
              {},
              0};
  }
  return {};
}

// FacturasWeb as "empresa:número:cliente:tipo:fecha", in order.
QStringList avisosWeb(Conexion& w) {
  QStringList r;
  for (const QVariantMap& f : datos_prueba::filas(w, nombres::FacturasWeb, s("Empresa, NumeroFactura")))
    r << QStringLiteral("%1:%2:%3:%4:%5")
             .arg(de(f, s("Empresa")).toInt())
             .arg(de(f, s("NumeroFactura")).toInt())
             .arg(de(f, s("Cliente")).toInt())
             .arg(de(f, s("TipoFactura")).toString(), aFecha(de(f, s("FechaFactura"))).toString(Qt::ISODate));
  return r;
}

// The columns of the notice of invoice `numero` that differ from the invoice's.
QStringList diferenciasConFactura(Conexion& e, Conexion& w, int numero) {
  const QVariantMap fe =
      datos_prueba::filas(e, nombres::FacturasPDFClientes, s("factura"), QStringLiteral("empresa = 1 AND factura = %1").arg(numero))
          .value(0);
  const QVariantMap fw =
      datos_prueba::filas(w, nombres::FacturasWeb, s("NumeroFactura"), QStringLiteral("Empresa = 1 AND NumeroFactura = %1").arg(numero))
          .value(0);
  if (fe.isEmpty() || fw.isEmpty()) return {s("fila")};
  QStringList r;
  if (aFechaHora(de(fe, s("FechaFactura"))) != aFechaHora(de(fw, s("FechaFactura")))) r << s("FechaFactura");
  if (de(fe, s("Importe")).toDouble() != de(fw, s("Importe")).toDouble()) r << s("Importe");
  if (de(fe, s("Año")).toLongLong() != de(fw, s("Año")).toLongLong()) r << s("Año");
  if (de(fe, s("Cliente")).toLongLong() != de(fw, s("Cliente")).toLongLong()) r << s("Cliente");
  if (de(fe, s("nif")).toString() != de(fw, s("cif")).toString()) r << s("cif");
  for (const char* c : {"TipoFactura", "Cups", "Periodo", "TipoPeriodo", "PeriodoLectura"})
    if (de(fe, s(c)).toString() != de(fw, s(c)).toString()) r << s(c);
  return r;
}

// Every column of the notice numbered `numero`, as comparable text; empty when there is none.
QString avisoWeb(Conexion& w, int numero) {
  QStringList r;
  for (const QVariantMap& f : datos_prueba::filas(w, nombres::FacturasWeb, s("Empresa"), QStringLiteral("NumeroFactura = %1").arg(numero)))
    for (auto it = f.cbegin(); it != f.cend(); ++it) r << it.key() + QLatin1Char('=') + it.value().toString();
  return r.join(QLatin1Char(';'));
}

// The closing text of a run cut at the `vez`-th of `total` invoices (`numero`).
QString textoCortado(Corte corte, bool enWeb, int vez, int total, int numero) {
  const int hechas = vez - 1;
  QString t = QStringLiteral("Proceso terminado con errores: %1%2.")
                  .arg(hechas == 1 ? s("1 factura publicada") : QStringLiteral("%1 facturas publicadas").arg(hechas),
                       vez < total ? s("; el proceso se ha detenido y las demás siguen pendientes") : QString());
  if (enWeb)
    return t + s("\nDe 1 no se sabe si se ha publicado en la web: sigue pendiente aquí; compruébelo antes de repetir el proceso.");
  if (corte == Corte::Rechazada)
    return t + QStringLiteral("\nLa factura %1 está publicada en la web, pero no ha quedado marcada aquí como publicada: sigue "
                              "pendiente, y al repetir el proceso se marcará sin publicarse de nuevo.")
                   .arg(numero);
  return t + QStringLiteral("\nLa factura %1 está publicada en la web, pero no se sabe si ha quedado marcada aquí como "
                            "publicada; si sigue pendiente, al repetir el proceso se marcará sin publicarse de nuevo.")
                 .arg(numero);
}

QStringList traspasos(Conexion& e) {
  QStringList r;
  for (const QVariantMap& f : datos_prueba::filas(e, nombres::FacturasPDFClientes, s("empresa, factura")))
    r << QStringLiteral("%1:%2:%3")
             .arg(de(f, s("empresa")).toInt())
             .arg(de(f, s("factura")).toInt())
             .arg(de(f, s("TraspasoWeb")).toString());
  return r;
}
}  // namespace

Q_DECLARE_METATYPE(Corte)
Q_DECLARE_METATYPE(Bases)
Q_DECLARE_METATYPE(Fixtura)

// Where the invoice runs take place: the session's company and web, and the test's own look at them.
struct EntornoFacturas {
  DialogosGuion dialogos;
  Contexto ctx{dialogos};
  ProgresoGrabado progreso;
  virtual ~EntornoFacturas() = default;
  virtual Conexion& empresa() = 0;
  virtual Conexion& web() = 0;
  ResultadoFacturasWeb ejecutar() {
    dialogos.limpiar();
    dialogos.responder({true});
    progreso = ProgresoGrabado();
    ResultadoFacturasWeb r = EnAccion([&] { return ActualizarFacturasWeb(ctx, progreso); });
    dialogos.descartarRespuestas();
    return r;
  }
};

// Both databases in SQLite files; the test looks through the session's own connections.
struct EntornoSqlite : EntornoFacturas {
  QTemporaryDir dir;
  EntornoSqlite() {
    ctx.ConexionEmpresa = prueba::sqlite(dir, s("empresa.sqlite"));
    ctx.ConexionWeb = prueba::sqlite(dir, s("web.sqlite"));
    for (const DefTabla& t : demo::tablasFacturasEmpresa())
      if (t.nombre == nombres::FacturasPDFClientes) demo::crearTablas(*ctx.ConexionEmpresa, {t});
    for (const DefTabla& t : demo::tablasWebOficina())
      if (t.nombre == nombres::FacturasWeb) demo::crearTablas(*ctx.ConexionWeb, {t});
    ctx.CodigoEmpresaActual = s("1  ");
    ctx.CodigoUsuarioActual = 1;
  }
  ~EntornoSqlite() override {  // closed before their folder goes
    ctx.ConexionEmpresa.reset();
    ctx.ConexionWeb.reset();
  }
  Conexion& empresa() override { return ctx.empresa(); }
  Conexion& web() override { return ctx.web(); }
};

// The company's database on a MariaDB server of the test's own, the web's on the test run's server
// (two servers) or beside it (one server); the task reaches each through a relay of its own.
struct EntornoCortes : EntornoFacturas {
  prueba::ServidorPropio servidor;
  ParametrosConexion empresaP, webP;             // straight to the servers
  std::unique_ptr<Conexion> directaE, directaW;  // the test's own look, beside the relays
  bool dosServidores = true;

  ~EntornoCortes() override {
    ctx.ConexionEmpresa.reset();
    ctx.ConexionWeb.reset();
    directaE.reset();
    directaW.reset();
    servidor.reanudar();
    if (dosServidores) prueba::borrarMariaDB(webP.baseDatos);
  }
  Conexion& empresa() override { return *directaE; }
  Conexion& web() override { return *directaW; }
  // The context's connections through the relays, answering within three seconds.
  void conectar(prueba::Intermediario& e, prueba::Intermediario& w) {
    for (auto [c, p] : {std::pair{&ctx.ConexionEmpresa, e.por(empresaP)}, std::pair{&ctx.ConexionWeb, w.por(webP)}}) {
      p.segundosRespuesta = 3;
      p.segundosEspera = 3;
      *c = std::make_unique<Conexion>(p);
      (*c)->abrir();
    }
  }
};

class PruebaProcesosWeb : public QObject {
  Q_OBJECT
  std::unique_ptr<EntornoExportacion> compartido_;
  std::unique_ptr<EntornoCortes> cortes_[2];  // one server, two servers
  std::unique_ptr<EntornoSqlite> sqlite_;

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
    ent->empresaP = prueba::mariadbNueva(s("cortes_e"), propio);
    ent->webP = dosServidores ? prueba::mariadbNueva(s("cortes_w")) : prueba::mariadbNueva(s("cortes_w"), propio);
    ent->directaE = std::make_unique<Conexion>(ent->empresaP);
    ent->directaW = std::make_unique<Conexion>(ent->webP);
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
    sqlite_.reset();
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
    QCOMPARE(traspasos(e), (QStringList{s("1:601:"), s("1:602:")}));
    // And No writes nothing.
    ent.dialogos.limpiar();
    ent.dialogos.responder({false});
    QVERIFY(EnAccion([&] { return ActualizarFacturasWeb(ent.ctx, p); }).cancelado);
    QCOMPARE(ent.dialogos.mensajes(), QStringList());
  }

  void notificaciones_data() {
    QTest::addColumn<Fixtura>("fx");
    QTest::addColumn<Bases>("motor");
    QTest::addColumn<Corte>("corte");
    QTest::addColumn<bool>("enWeb");      // the cut falls on the web's relay
    QTest::addColumn<QString>("patron");  // of the statement cut
    QTest::addColumn<int>("vez");         // which of those statements (the invoice, for a refused mark)
    QTest::addColumn<QString>("final");   // the cut run's closing text
    const QString marca = s("^UPDATE .*TraspasoWeb"), confirmacion = s("^COMMIT");
    const std::pair<Fixtura, const char*> fixturas[] = {
        {Fixtura::Ocho, "ocho facturas"},
        {Fixtura::MarzoAbrilMayo, "marzo, abril y mayo"},
        {Fixtura::PresenteEnOtro, "presentes con otro cliente o tipo"},
        {Fixtura::SuyaAntigua, "la suya antigua con otros valores"},
        {Fixtura::SuyaUltima, "la suya la última con otros valores"},
        {Fixtura::SuyaComoPublicada, "la suya como se publica"},
        {Fixtura::VariasDelCliente, "varias de un cliente y tipo"},
        {Fixtura::SinPendientes, "sin pendientes"},
        {Fixtura::BajoCero, "números bajo cero"}};
    for (const auto& par : fixturas) {
      const Fixtura fx = par.first;
      const char* nombre = par.second;
      const QList<int> pendientes = fixtura(fx).pendientes;
      const int total = int(pendientes.size());
      auto fila = [&](Bases m, Corte c, bool enWeb, const QString& patron, int vez, const QString& final, const char* como) {
        const char* motor = m == Bases::Sqlite ? "SQLite" : m == Bases::UnServidor ? "un servidor" : "dos servidores";
        QTest::addRow("%s, %s, %s", nombre, motor, como) << fx << m << c << enWeb << patron << vez << final;
      };
      if (fx == Fixtura::BajoCero) {
        // The least number's mark refused: the clean run, the cut one and its retry all reach it.
        fila(Bases::DosServidores, Corte::Rechazada, false, marca, 1, textoCortado(Corte::Rechazada, false, 1, total, -5),
             "marca 1 rechazada");
        continue;
      }
      if (total == 0) {
        fila(Bases::Sqlite, Corte::Ninguno, false, QString(), 0, s("Proceso Terminado"), "entero");
        fila(Bases::DosServidores, Corte::Ninguno, false, QString(), 0, s("Proceso Terminado"), "entero");
        continue;
      }
      // Each invoice's mark refused, after its web commit: on the retry it is found as published.
      for (int k = 1; k <= total; ++k) {
        const QByteArray como = QStringLiteral("marca %1 rechazada").arg(k).toUtf8();
        const QString final = textoCortado(Corte::Rechazada, false, k, total, pendientes.at(k - 1));
        fila(Bases::Sqlite, Corte::Rechazada, false, marca, k, final, como.constData());
        if (fx != Fixtura::Ocho) fila(Bases::DosServidores, Corte::Rechazada, false, marca, k, final, como.constData());
      }
      if (fx == Fixtura::Ocho) {
        for (Bases m : {Bases::DosServidores, Bases::UnServidor}) {
          // The company server stops as the first, a middle and the last invoice's mark reaches it.
          for (int k : {1, 4, 8}) {
            const QByteArray como = QStringLiteral("parada en la marca %1").arg(k).toUtf8();
            fila(m, Corte::Detenida, false, marca, k, textoCortado(Corte::Detenida, false, k, total, pendientes.at(k - 1)),
                 como.constData());
          }
          // The last read of the pending rows, and the first count.
          fila(m, Corte::Detenida, false, s("ORDER BY"), 2,
               s("Proceso terminado con errores: 8 facturas publicadas; no se ha podido leer si quedan otras pendientes."),
               "parada en la última lectura");
          fila(m, Corte::Detenida, false, s("COUNT\\("), 1,
               s("Proceso terminado con errores: 0 facturas publicadas; no se han podido leer las facturas pendientes."),
               "parada en el recuento");
        }
        // A web commit that went through and whose mark never reached the company, or whose
        // mark was done and its answer lost.
        for (int k : {1, 4, 8}) {
          const QByteArray como = QStringLiteral("marca %1 perdida").arg(k).toUtf8();
          fila(Bases::DosServidores, Corte::Tragada, false, marca, k,
               textoCortado(Corte::Tragada, false, k, total, pendientes.at(k - 1)), como.constData());
        }
        fila(Bases::DosServidores, Corte::Cortada, false, marca, 4, textoCortado(Corte::Cortada, false, 4, total, 1004),
             "marca 4 hecha, su respuesta perdida");
        fila(Bases::DosServidores, Corte::Rechazada, false, marca, 4, textoCortado(Corte::Rechazada, false, 4, total, 1004),
             "marca 4 rechazada");
        fila(Bases::DosServidores, Corte::Cortada, true, confirmacion, 4, textoCortado(Corte::Cortada, true, 4, total, 1004),
             "confirmación web 4 perdida");
        continue;
      }
      // Each invoice's web commit done and its answer lost: published or not, the run stops there.
      for (int k = 1; k <= total; ++k) {
        const QByteArray como = QStringLiteral("confirmación web %1 perdida").arg(k).toUtf8();
        fila(Bases::DosServidores, Corte::Cortada, true, confirmacion, k,
             textoCortado(Corte::Cortada, true, k, total, pendientes.at(k - 1)), como.constData());
      }
    }
  }
  // A clean run leaves each fixture's notices as the thinning and the presence test by number say,
  // and marks every pending invoice; a run cut anywhere, then run again once the server answers,
  // leaves the web (every column) and the marks as the clean run does. The cut run publishes
  // nothing past what it could not record here, and its closing text tells what it knows.
  void notificaciones() {
    QFETCH(Fixtura, fx);
    QFETCH(Bases, motor);
    QFETCH(Corte, corte);
    QFETCH(bool, enWeb);
    QFETCH(QString, patron);
    QFETCH(int, vez);
    QFETCH(QString, final);
    const DatosFixtura datos = fixtura(fx);
    EntornoFacturas* ent = nullptr;
    EntornoCortes* cortes = nullptr;
    std::unique_ptr<prueba::Intermediario> relevoE, relevoW;
    if (motor == Bases::Sqlite) {
      if (!sqlite_) sqlite_ = std::make_unique<EntornoSqlite>();
      ent = sqlite_.get();
    } else {
      cortes = entornoCortes(motor == Bases::DosServidores);
      QVERIFY(cortes);
      ent = cortes;
      relevoE = std::make_unique<prueba::Intermediario>(cortes->servidor.socket());
      relevoW = std::make_unique<prueba::Intermediario>(motor == Bases::DosServidores ? QString() : cortes->servidor.socket());
      QVERIFY(relevoE->listo() && relevoW->listo());
      cortes->conectar(*relevoE, *relevoW);
    }
    Conexion& e = ent->empresa();
    Conexion& w = ent->web();
    auto preparar = [&] {
      e.ejecutar(QStringLiteral("DELETE FROM ") + e.citar(nombres::FacturasPDFClientes));
      w.ejecutar(QStringLiteral("DELETE FROM ") + w.citar(nombres::FacturasWeb));
      datos.preparar(e, w);
    };

    // The clean run.
    preparar();
    const QStringList marcasAntes = traspasos(e);
    ResultadoFacturasWeb r = ent->ejecutar();
    QCOMPARE(r.mensajeFinal, s("Proceso Terminado"));
    QCOMPARE(ent->dialogos.mensajes(), QStringList{s("Proceso Terminado")});
    QCOMPARE(r.publicadas, qint64(datos.pendientes.size()));
    QCOMPARE(r.anadidas, qint64(datos.anadidas));
    QCOMPARE(ent->progreso.totales.last(), qint64(datos.pendientes.size()));
    QCOMPARE(avisosWeb(w), datos.web);
    for (int n : datos.conValores) QCOMPARE(diferenciasConFactura(e, w, n), QStringList());
    // Every pending invoice of the company marked, nothing else changed.
    QStringList marcasEsperadas;
    for (const QString& m : marcasAntes) {
      const QStringList p = m.split(QLatin1Char(':'));
      marcasEsperadas << (p.at(0) == s("1") ? p.at(0) + QLatin1Char(':') + p.at(1) + s(":S") : m);
    }
    QCOMPARE(traspasos(e), marcasEsperadas);
    const QStringList webLimpia = prueba::contenido(w, nombres::FacturasWeb);
    const QStringList marcasLimpias = prueba::contenido(e, nombres::FacturasPDFClientes);

    // The cut run.
    preparar();
    QHash<int, QString> antes;
    for (int n : datos.pendientes) antes.insert(n, avisoWeb(w, n));
    prueba::Intermediario* relevo = enWeb ? relevoW.get() : relevoE.get();
    const QString rechazo = motor == Bases::Sqlite
                                ? QStringLiteral("CREATE TRIGGER cw_rechazo BEFORE UPDATE ON FacturasPDFClientes FOR EACH ROW "
                                                 "WHEN NEW.factura = %1 BEGIN SELECT RAISE(ABORT, 'marca rechazada'); END")
                                : QStringLiteral("CREATE TRIGGER cw_rechazo BEFORE UPDATE ON facturaspdfclientes FOR EACH ROW "
                                                 "BEGIN IF NEW.factura = %1 THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = "
                                                 "'marca rechazada'; END IF; END");
    switch (corte) {
      case Corte::Detenida: relevo->detener(cortes->servidor.pid(), patron, vez); break;
      case Corte::Tragada: relevo->tragar(patron, vez); break;
      case Corte::Cortada: relevo->cortar(patron, vez); break;
      case Corte::Rechazada: e.ejecutar(rechazo.arg(datos.pendientes.at(vez - 1))); break;
      case Corte::Ninguno: break;
    }
    const QString cortado = ent->ejecutar().mensajeFinal;
    if (cortes) cortes->servidor.reanudar();
    if (corte == Corte::Rechazada) e.ejecutar(s("DROP TRIGGER cw_rechazo"));
    const QStringList hechas = corte == Corte::Detenida  ? relevo->detenidas()
                               : corte == Corte::Tragada ? relevo->tragadas()
                               : corte == Corte::Cortada ? relevo->cortadas()
                                                         : QStringList{s("-")};
    QCOMPARE(hechas.size(), 1);
    QCOMPARE(cortado, final);
    if (corte != Corte::Ninguno)  // the error's box too
      QVERIFY2(ent->dialogos.mensajes().size() >= 2, qPrintable(ent->dialogos.mensajes().join('\n')));
    // Nothing past the invoice whose outcome is not recorded here went to the web.
    const int ultima = patron == s("ORDER BY") || corte == Corte::Ninguno ? int(datos.pendientes.size())
                       : patron.startsWith(s("COUNT"))                    ? 0
                                                                          : vez;
    for (int i = ultima; i < datos.pendientes.size(); ++i) {
      const int n = datos.pendientes.at(i);
      QVERIFY2(avisoWeb(w, n) == antes.value(n), qPrintable(QString::number(n)));
    }

    // The clerk runs it again once the server answers.
    QCOMPARE(ent->ejecutar().mensajeFinal, s("Proceso Terminado"));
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
