// Where a column must get the empty text, every writer stores '' on SQLite and on MariaDB, never
// Null: the holder and bank-detail transfers, the saves of "Datos Titular", "Tipos de Suministro",
// "Domiciliación Bancaria" and the older reading windows, and the voltage-type refill.
#include "aplicacion_prueba.h"
#include "bd_prueba.h"
#include "common/db/nombres_tablas.h"
#include "common/ui/progreso.h"
#include "demo/tablas.h"
#include "fixturas_cambios.h"
#include "fixturas_titular.h"
#include "maintenance/recargas_mantenimiento.h"
#include "requests/lecturas/fichas_lecturas_clientes.h"
#include "requests/domiciliacion/frm_cambio_domiciliacion.h"
#include "requests/datos_tecnicos/frm_cambio_suministro.h"
#include "requests/lecturas/frm_lecturas_clientes.h"
#include "requests/titular/frm_titular.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QtTest>
#include <functional>

using namespace fixturas;

namespace {
namespace n = nombres;
QString s(const char* t) { return QString::fromUtf8(t); }

// Gives null when no line edit has that name. Callers use the result directly, so the name must be
// exact and the box a QLineEdit.
QLineEdit* caja(QWidget* w, const char* nombre) { return w->findChild<QLineEdit*>(s(nombre)); }

// Each named column of the row is the empty text: present, not Null.
void vacios(Conexion& c, const QString& tabla, const QString& donde, const QStringList& columnas) {
  // `donde` goes into the SQL as it stands, and only the first row it finds is checked, so it
  // should name a single row.
  Consulta q = c.consulta(QStringLiteral("SELECT * FROM %1 WHERE %2").arg(c.citar(tabla), donde));
  QVERIFY2(q.siguiente(), qPrintable(donde));
  for (const QString& col : columnas) {
    const QVariant v = q.valor(col);
    // Null has to be ruled out first: a Null variant also turns into an empty string, so the next
    // check alone would accept it.
    QVERIFY2(!v.isNull(), qPrintable(QStringLiteral("%1.%2 es Null").arg(tabla, col)));
    QVERIFY2(v.toString().isEmpty(), qPrintable(QStringLiteral("%1.%2 = «%3»").arg(tabla, col, v.toString())));
  }
}

// Saves a window that is already in edit mode and requires a silent save that leaves that mode.
// Earlier messages are dropped first so that only those of the save count. A failed check returns
// from this helper alone; the calling writer goes on.
void grabarSinAvisos(Bases& b, VentanaFicha& f) {
  b.dialogos.limpiar();
  f.Grabar();
  QVERIFY2(b.dialogos.mensajes().isEmpty(), qPrintable(b.dialogos.mensajes().join(QLatin1Char('\n'))));
  QVERIFY(!f.enEdicion());
}

// The columns the holder transfer's cut and copy rules fill, and the account it writes.
const QStringList kTraspasoTitular{
    s("NombreAbonado"), s("NombreTitular"), s("Tel1"), s("nif"), s("Tel2"), s("Fax"), s("E-mail"), s("ExtensionTitular"),
    s("AclaradorTitular"), s("CodigoPostalTitular"), s("TelefonoTitular"), s("MovilTitular"), s("FaxTitular"),
    s("EmailTitular"), s("NombreFactu"), s("ExtensionFactu"), s("CodPostalFactu"), s("PaisFactu"), s("TfnoFactu"),
    s("MovilFactu"), s("FaxFactu"), s("EmailFactu"), s("DNIFactu"), s("NombreEnvio"), s("ExtensionEnvio"),
    s("CodPostalEnvio"), s("PaisEnvio"), s("TfnoEnvio"), s("MovilEnvio"), s("FaxEnvio"), s("DNIEnvio"), s("NombrePagador"),
    s("CodPostalPagador"), s("PaisPagador"), s("TfnoPagador"), s("MovilPagador"), s("FaxPagador"), s("DNIPagador"),
    s("Responsable"), s("DNI"), s("BancoExtranjero"), s("iban"), s("NumCuenta"), s("ncta")};

// Transfers a request full of Nulls to customer 13's account, then reads the account back: a Null
// in the request must arrive as the empty text.
void traspasoTitular(bool mariadb) {
  Bases b(mariadb);
  prepararTitular(b);
  Conexion& e = *b.ctx.ConexionEmpresa;
  // Every contact and address column of the request Null.
  QVariantMap nulos{{s("TitularNombre"), QVariant()}};
  // Joins each block with each column, from TitularPoblacion to PagadorCalle: eight names, besides
  // TitularNombre above.
  for (const char* bloque : {"Titular", "Factura", "Envio", "Pagador"})
    for (const char* col : {"Poblacion", "Calle"}) nulos.insert(QLatin1String(bloque) + QLatin1String(col), QVariant());
  cambio(e, 1, 13, nulos);
  FrmTitular f(b.ctx);
  // The answer is queued beforehand because Traspasar asks for it while it runs.
  b.dialogos.responder({true});
  f.Traspasar();
  // Shows that the transfer reached its end, so the columns read next are those it left.
  QCOMPARE(b.dialogos.mensajes(), QStringList{s("Datos Traspasados")});
  vacios(e, n::Abonados, s("Empresa = 1 AND CodAbonado = 13"), kTraspasoTitular);
}

void grabacionTitular(bool mariadb) {
  Bases b(mariadb);
  prepararTitular(b);
  Conexion& e = *b.ctx.ConexionEmpresa;
  // Stored as "S", so an empty text found afterwards can only come from the save.
  cambio(e, 1, 13, {{s("BancoExtranjero"), s("S")}});
  FrmTitular f(b.ctx);
  f.Editar();
  f.findChild<QCheckBox*>(s("ChkOpcion(7)"))->setChecked(false);
  grabarSinAvisos(b, f);
  vacios(e, n::WEBIDatosRegistrados, s("Empresa = 1 AND CodigoCliente = 13"), {s("BancoExtranjero"), s("Iban")});
}

// Empties boxes in the supply window by two routes, clearing one and leaving only blanks in
// another, and expects the same stored empty text from both. TipoAlquiler isn't given a value in
// the request, which covers the column nobody touched.
void grabacionSuministro(bool mariadb) {
  BasesCambios b(mariadb);
  Conexion& e = *b.ctx.ConexionEmpresa;
  abonado(e, 1, 20, {{s("NombreAbonado"), s("ANA PÉREZ")}});
  solicitudCambio(e, 1, 20,
                  {{s("CambioSeccionDatosTecnicos"), s("SI")}, {s("TarifaContratada"), s("Hogar Estable")},
                   {s("TipoTension"), s("230 V")}, {s("FechaRegistro"), dia(2024, 5, 6)}, {s("HoraRegistro"), hora(9, 41)}});
  FrmCambioSuministro f(b.ctx);
  f.Editar();
  // A Null rental type is rewritten as shown (empty); emptied names and blanks are empty texts.
  caja(&f, "TxtTarifa1")->clear();
  caja(&f, "TxtTipoTension1")->setText(s("   "));
  caja(&f, "TxtModo1")->setText(s("2"));
  grabarSinAvisos(b, f);
  vacios(e, n::WEBIDatosRegistrados, s("Empresa = 1 AND CodigoCliente = 20"),
         {s("TipoAlquiler"), s("TarifaContratada"), s("TipoTension")});
}

void grabacionDomiciliacion(bool mariadb) {
  BasesCambios b(mariadb);
  Conexion& e = *b.ctx.ConexionEmpresa;
  abonado(e, 1, 40, {{s("NombreAbonado"), s("ROSA NAVARRO")}});
  // The four columns checked at the end all start with text, so finding them empty proves that the
  // save rewrote each one.
  solicitudCambio(e, 1, 40,
                  {{s("CambioSeccionBanco"), s("SI")}, {s("FormaPago"), s("Ventanilla")}, {s("BancoExtranjero"), s("S")},
                   {s("iban"), s("AD1200012030200359100100")}, {s("Observaciones"), s("Nota")},
                   {s("FechaRegistro"), dia(2024, 5, 6)}, {s("HoraRegistro"), hora(11, 5)}});
  FrmCambioDomiciliacion f(b.ctx);
  f.Editar();
  // Blanks alone, an unticked foreign bank and nine empty IBAN boxes.
  caja(&f, "TxtPago1")->setText(s("  "));
  // This box is a QPlainTextEdit, which `caja` would not find.
  f.findChild<QPlainTextEdit*>(s("TxtObs"))->setPlainText(s(" "));
  f.findChild<QCheckBox*>(s("ChkOpcion(7)"))->setChecked(false);
  // The prefix "TxtIban(" is 8 characters long, so for "TxtIban(12)" mid(8) leaves "12)" and
  // chopped(1) leaves "12", which is cleared. Boxes numbered below 8 keep their text.
  for (QLineEdit* l : f.findChildren<QLineEdit*>())
    if (l->objectName().startsWith(s("TxtIban(")) && l->objectName().mid(8).chopped(1).toInt() >= 8) l->clear();
  grabarSinAvisos(b, f);
  vacios(e, n::WEBIDatosRegistrados, s("Empresa = 1 AND CodigoCliente = 40"),
         {s("FormaPago"), s("Observaciones"), s("BancoExtranjero"), s("iban")});
}

void traspasoDomiciliacion(bool mariadb) {
  BasesCambios b(mariadb);
  Conexion& e = *b.ctx.ConexionEmpresa;
  // The account starts with "S" and the request below says nothing of BancoExtranjero, so the
  // transfer itself has to replace the old mark with the empty text.
  abonado(e, 1, 40, {{s("NombreAbonado"), s("ROSA NAVARRO")}, {s("BancoExtranjero"), s("S")}});
  solicitudCambio(e, 1, 40,
                  {{s("CambioSeccionBanco"), s("SI")}, {s("FormaPago"), s("Domiciliación bancaria")},
                   {s("BancoDomiciliado"), s("CaixaBank")}, {s("NumeroCuenta"), s("21000418450200051332")},
                   {s("iban"), s("ES9121000418450200051332")}, {s("FechaRegistro"), dia(2024, 5, 6)},
                   {s("HoraRegistro"), hora(11, 5)}});
  FrmCambioDomiciliacion f(b.ctx);
  b.dialogos.responder({true});
  f.Traspasar();
  QCOMPARE(b.dialogos.mensajes(), QStringList{s("Datos Traspasados")});
  vacios(e, n::Abonados, s("Empresa = 1 AND CodAbonado = 40"), {s("BancoExtranjero")});
}

// Refills the web table of voltage types from the company's table, where the only row inserted
// here has a Null description.
void recargaTensiones(bool mariadb) {
  BasesCambios b(mariadb);
  Conexion& e = *b.ctx.ConexionEmpresa;
  Conexion& w = *b.ctx.ConexionWeb;
  // The refill writes to the web database, so its tables must be there before it starts.
  crearSiFaltan(w, demo::tablasMantenimientoWeb());
  demo::insertar(e, n::TensionSuministro, {s("Empresa"), s("Codigo"), s("Descripcion")}, {1, 3, QVariant()});
  ProgresoNulo p;
  // Two answers are queued before the refill, which takes them as it runs.
  b.dialogos.responder({true, true});
  QVERIFY(Recargar(b.ctx, p, RecargaTiposTension()));
  // Codigo 3 in the company's table is looked up as IdTension 3 in the web one.
  vacios(w, n::TipoTension, s("IdTension = 3"), {s("Descripcion")});
}

// The older reading windows: an emptied reading stores 0, the meter number is trimmed (typed or
// stored) and an emptied one is the empty text.
void lecturasAntiguas(bool mariadb, bool web) {
  Bases b(mariadb);
  Conexion& c = web ? *b.ctx.ConexionWeb : *b.ctx.ConexionEmpresa;
  // Both variants run the same steps; the flag picks the connection and table here and the
  // matching window descriptor below.
  const QString tabla = web ? n::LecturaClientes : n::WEBILecturasClientes;
  QStringList cols{s("NumeroCliente"), s("FechaLectura"), s("NumeroContador"), s("P1Activa"), s("P2Activa"),
                   s("FechaRegistro"), s("HoraRegistro")};
  QVariantList uno{3, dia(2024, 3, 1), s(" CT3 "), 120.5, 80.0, dia(2024, 3, 2), hora(10, 0)};
  QVariantList dos{7, dia(2024, 3, 1), s("99"), 10.0, 20.0, dia(2024, 3, 2), hora(10, 0)};
  // The company table is also keyed by Empresa. The column and its value go to the front of all
  // three lists, because values are matched to columns by position.
  if (!web) {
    cols.prepend(s("Empresa"));
    uno.prepend(1);
    dos.prepend(1);
  }
  demo::insertar(c, tabla, cols, uno);
  demo::insertar(c, tabla, cols, dos);
  FrmLecturasClientes f(b.ctx, descriptorLecturas(web));
  // The steps below count on customer 3 being shown first and customer 7 next.
  QCOMPARE(f.controlador().cuenta(), 2);
  // Customer 3: a reading emptied; the stored meter number comes back trimmed.
  f.Editar();
  // TxtPunta edits P1Activa, so the stored 120.5 must become 0 while P2Activa stays at 80.
  caja(&f, "TxtPunta")->clear();
  grabarSinAvisos(b, f);
  // Customer 7: a pasted meter number with blanks, and an emptied meter number.
  f.Siguiente();
  f.Editar();
  caja(&f, "TxtContador")->setText(s(" 55 "));
  // TxtLlano edits P2Activa, stored as 20 for this customer.
  caja(&f, "TxtLlano")->clear();
  grabarSinAvisos(b, f);
  // Reads from the table and not from the window, so the checks see what was really stored.
  auto fila = [&](int cliente, const char* col) {
    return c.valor(QStringLiteral("SELECT %1 FROM %2 WHERE NumeroCliente = ?").arg(c.citar(s(col)), c.citar(tabla)), {cliente});
  };
  QCOMPARE(fila(3, "NumeroContador").toString(), s("CT3"));
  QVERIFY(!fila(3, "P1Activa").isNull());
  QCOMPARE(fila(3, "P1Activa").toDouble(), 0.0);
  QCOMPARE(fila(3, "P2Activa").toDouble(), 80.0);
  QCOMPARE(fila(7, "NumeroContador").toString(), s("55"));
  QVERIFY(!fila(7, "P2Activa").isNull());
  QCOMPARE(fila(7, "P2Activa").toDouble(), 0.0);
  // The window is still on customer 7, whose meter number is now "55"; clearing it must store the
  // empty text, unlike an emptied reading, which stores 0.
  f.Editar();
  caja(&f, "TxtContador")->clear();
  grabarSinAvisos(b, f);
  vacios(c, tabla, s("NumeroCliente = 7"), {s("NumeroContador")});
}
}  // namespace

using Escritor = std::function<void(bool)>;
// Lets Qt Test carry a function as a data column; it has to stand before the addColumn and QFETCH
// that use the type.
Q_DECLARE_METATYPE(Escritor)

class PruebaTextoVacio : public QObject {
  Q_OBJECT
 private slots:
  void escritores_data() {
    QTest::addColumn<bool>("mariadb");
    QTest::addColumn<Escritor>("escritor");
    // Each writer is a whole scenario that builds its own databases, so rows share no data and can
    // run alone or in any order. The reading windows need a second flag, which the lambdas fix.
    const std::pair<const char*, Escritor> escritores[] = {
        {"traspaso del titular", traspasoTitular},
        {"grabación de Datos Titular", grabacionTitular},
        {"grabación de Tipos de Suministro", grabacionSuministro},
        {"grabación de Domiciliación Bancaria", grabacionDomiciliacion},
        {"traspaso de la domiciliación", traspasoDomiciliacion},
        {"recarga de tipos de tensión", recargaTensiones},
        {"Lecturas Clientes", [](bool m) { lecturasAntiguas(m, false); }},
        {"Lecturas Clientes Web", [](bool m) { lecturasAntiguas(m, true); }},
    };
    // Eight writers on two engines make 16 rows, the SQLite ones first.
    for (bool m : {false, true})
      for (const auto& [nombre, e] : escritores)
        QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(m ? s("MariaDB") : s("SQLite"), s(nombre)))) << m << e;
  }
  void escritores() {
    QFETCH(bool, mariadb);
    QFETCH(Escritor, escritor);
    // Asked before the writer is called, since the writer opens its MariaDB databases straight
    // away.
    if (mariadb) REQUIERE_MARIADB();
    escritor(mariadb);
  }
};

PRUEBA_MAIN(PruebaTextoVacio)
#include "prueba_texto_vacio.moc"
