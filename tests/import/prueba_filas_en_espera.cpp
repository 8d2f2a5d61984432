// Rows the company cannot take whole wait on the web, whole; every other row is copied once and
// leaves the web, so no run copies a row twice and a clerk's correction between two runs stands.
#include "aplicacion_prueba.h"
#include "common/varios.h"
#include "common/db/nombres_tablas.h"
#include "entorno_importacion.h"
#include "import/importaciones.h"

#include <QTest>
#include <functional>
#include <map>

namespace n = nombres;

namespace {
// Decodes the literal as UTF-8, so the accents and the « » of the Spanish messages compare equal
// to what the run writes.
QString s(const char* x) { return QString::fromUtf8(x); }
// A null that still carries the date-and-time type. Rows below take it where a date column or
// HoraRegistro has to be empty, which is different from leaving the column out of the insert.
QVariant nuloFecha() { return QVariant(QMetaType(QMetaType::QDateTime)); }

// These remedies are compared letter by letter with the run's messages, so a change of wording
// there has to be made here too. They stand at namespace scope after s(), and the helpers below
// read them when the tests run.
const QString remedioColumnaEmpresa = s("Se traspasarán en la próxima recepción cuando la tabla de la empresa tenga esa columna.");
const QString remedioColumnaWeb = s("Se traspasarán en la próxima recepción cuando la tabla de la Web vuelva a tener esa columna.");
const QString remedioRechazo = s("Las filas rechazadas no se han traspasado y siguen enteras en la Web: se traspasarán en la "
                                 "próxima recepción cuando se corrijan allí o la empresa pueda admitirlas.");

// The message of a value in a web column the company table lacks, up to what the databases hold.
QString sinColumnaEnEmpresa(const QString& destino, const QString& columna, const QString& buzon, const QString& fila) {
  // Only the first sentence goes through arg(); the remedy and the row's text are added
  // afterwards, so a percent sign in them would stay as it is. The text ends with a line break
  // because the import's state, built by estado(), follows directly in the same message.
  return s("La tabla «%1» de la empresa no tiene la columna «%2» de la tabla «%3» de la Web: las filas con un valor en ella no "
           "se han traspasado y siguen enteras en la Web. ")
             .arg(destino, columna, buzon) +
         remedioColumnaEmpresa + s("\nFila: ") + fila + s(".\n");
}

// How an import's messages end: what the company and the web hold after it. `hecho`: what became of
// the rows that left the web; `esperan`: one line a cause of the rows that wait, "por …: rows".
QString estado(const QString& nombre, const QString& hecho, qint64 filas = 0, const QStringList& esperan = {}) {
  // Builds one of four endings. With `una` and no rows waiting, for example, "Altas" gives "Altas:
  // 1 fila traspasada a la empresa y borrada de la Web. Ninguna de las filas leídas sigue en la
  // Web sin traspasar."
  QString t = nombre + s(": ") + hecho + s(".");
  // An inbox that had nothing to read says no more than that. The test is on the exact phrase, so
  // a caller has to pass this very text to get the short form.
  if (hecho == s("ninguna fila que traspasar")) return t;
  if (filas == 0) return t + s(" Ninguna de las filas leídas sigue en la Web sin traspasar.");
  // The count is given by the caller and not taken from `esperan`, since one line of causes may
  // stand for several rows. The caller keeps the two in step: two rows with two different causes
  // need filas = 2 and two entries.
  t += filas == 1 ? s("\nSigue en la Web, sin traspasar, 1 fila:") : s("\nSiguen en la Web, sin traspasar, %1 filas:").arg(filas);
  // The bullet and the full stop are added here, so porColumna() and porValores() return bare
  // phrases without either.
  for (const QString& e : esperan) t += s("\n- ") + e + s(".");
  return t;
}
// `ninguna` and `una` fill the `hecho` part of estado(). Most cases copy a single row in the first
// run and nothing in the second, which is why they choose between these two by `vez`.
const QString ninguna = s("ninguna fila traspasada a la empresa");
const QString una = s("1 fila traspasada a la empresa y borrada de la Web");
// The cause of a row that waits because its web column does not exist in the company table. The
// row's text is joined after arg(), so its own characters are not read as place marks.
QString porColumna(const QString& columna, const QString& destino, const QString& fila) {
  return s("por un valor en la columna «%1», que la tabla «%2» de la empresa no tiene: ").arg(columna, destino) + fila;
}
// The cause of a row the company table does have columns for but whose values it refuses: a
// repeated user name, an empty key date, or a password that is too long.
QString porValores(const QString& destino, const QString& fila) {
  return s("por valores que la tabla «%1» de la empresa no admite: ").arg(destino) + fila;
}
}  // namespace

// Qt Test pairs each slot with the slot of the same name ending in _data and calls it once for
// each row added there. Both tests build their own EntornoImportacion inside the slot, so the
// layouts they alter belong to that object and the C++ objects of one data row are not used by the
// next.
class PruebaFilasEnEspera : public QObject {
  Q_OBJECT
 private slots:
  // Every inbox, on either engine of the company: one row holds a value in a column the company
  // table lacks, one a value the company refuses; neither is copied and both wait whole on the web,
  // each named once with its customer and what mends it. The other rows are copied and leave the
  // web (an unstamped reading leaves uncopied, as ever), so the clerk's correction of one of them
  // stands through a second run that copies nothing. Once the company has the column and the value
  // is mended on the web, a third run brings the two rows whole and empties the inbox; nothing is in
  // the company twice. Each inbox alone, and all at once (in line, and side by side).
  void ningunValorSePierde_data() {
    // The column names and types here have to match the QFETCH lines of the test. An empty `caso`
    // means all the inboxes together.
    QTest::addColumn<QString>("caso");
    QTest::addColumn<bool>("webMariaDB");
    QTest::addColumn<bool>("empresaMariaDB");
    // Seven inboxes by two pairings give fourteen rows. Each pairing puts MariaDB on one side and
    // SQLite on the other, so both engines are tried as the web and as the company for every
    // inbox.
    for (const char* c : {"AltaNueva", "DatosModificados", "LecturaClientes", "Incidencias", "Solicitudes", "Cambio_Contrasena",
                          "Cambio_Contrasena_MP"})
      for (const auto& [w, em] : {std::pair{true, false}, std::pair{false, true}})
        QTest::addRow("%s, web %s, empresa %s", c, w ? "MariaDB" : "SQLite", em ? "MariaDB" : "SQLite")
            << QString::fromLatin1(c) << w << em;
    // With the empty name, the seven cases are prepared in the same pair of databases and imported
    // by the same call. They can share them because each case writes to inboxes and company tables
    // of its own.
    QTest::newRow("todos, web MariaDB, empresa SQLite") << QString() << true << false;
    QTest::newRow("todos a la vez, web y empresa MariaDB") << QString() << true << true;
  }
  void ningunValorSePierde() {
    // Each data row has MariaDB on at least one side, so none of them can run without the server.
    REQUIERE_MARIADB();
    QFETCH(QString, caso);
    QFETCH(bool, webMariaDB);
    QFETCH(bool, empresaMariaDB);
    EntornoImportacion e(QStringLiteral("espera"), webMariaDB, empresaMariaDB);
    Conexion& web = e.web();
    Conexion& emp = e.empresa();
    // Short forms for fixed SQL on either side. Names that contain accents or need quoting, and
    // dates, go through the connection itself further down.
    auto web_ = [&](const char* sql, const QVariantList& v = {}) { web.ejecutar(s(sql), v); };
    auto emp_ = [&](const char* sql, const QVariantList& v = {}) { emp.ejecutar(s(sql), v); };
    // One import described as data and actions. The order of use is preparar and elegir once, then
    // for each run corregir or arreglar if it is their turn, the import, and comprobar. The
    // lambdas that capture hold references to this function's locals, so a Caso must not outlive
    // the call.
    struct Caso {
      QString nombre;                                   // the import, as the run names it
      std::function<void(OpcionesImportacion&)> elegir;
      std::function<void()> preparar;                   // layouts and rows
      qint64 copiadas;                                  // by the first run
      QString columna;                                  // the message of the row waiting for a column (or none)
      QString rechazo;                                  // how the refusal's message begins
      QString rechazoFila;                              // and the row it names
      std::function<QString(int vez)> estado;           // how its messages end after each run
      std::function<void()> corregir;                   // the clerk, in the company, between the first two runs
      std::function<void()> arreglar;                   // the column added, the value mended on the web
      std::function<void(int vez)> comprobar;           // web and company after each run
    };
    // The day is kept apart from the hour for the inboxes that have a separate HoraRegistro; the
    // messages join the two again, as in "01/05/2024 a las 10:03".
    const QDateTime dia = fecha(2024, 5, 1);
    // Customers 11 and 12 are the ones whose password requests appear in the Cambio_Contrasena
    // case.
    e.clientes(11, 12);
    // Building this list touches no database: the lambdas run later, and preparar only for the
    // chosen cases. The entries are filled by position, so a new field in Caso has to be added at
    // the same place in all seven.
    const std::vector<Caso> casos{
        {s("Altas"), [](OpcionesImportacion& o) { o.altas = true; },
         [&] {
           // The extra column exists on the web alone. Registration "a" has "foto" in it and must
           // wait; "c" has the empty text and must be copied.
           web_("ALTER TABLE AltaNueva ADD COLUMN Extra varchar(20) NULL");
           // The unique index is what makes the company refuse a row: customer 41 already has the
           // user "previa", so the web's registration 501 with the same user in company 1
           // collides. Without the planted row, 501 would be copied.
           emp_("CREATE UNIQUE INDEX cw_usuario_alta ON WEBIAltaNueva (Empresa, Usuario)");
           e.empresa(n::WEBIAltaNueva, {{s("Empresa"), 1}, {s("CodigoCliente"), 41}, {s("Usuario"), s("previa")}});
           QVariantMap a = alta(500, s("a"), fecha(2024, 5, 1, 9, 0));
           a.insert(s("Extra"), s("foto"));
           e.web(n::AltaNueva, a);
           e.web(n::AltaNueva, alta(501, s("previa"), fecha(2024, 5, 1, 9, 1)));  // a user name the company has
           QVariantMap c = alta(502, s("c"), fecha(2024, 5, 1, 9, 2));
           c.insert(s("Extra"), s(""));  // the empty text loses nothing
           e.web(n::AltaNueva, c);
         },
         1,
         sinColumnaEnEmpresa(n::WEBIAltaNueva, s("Extra"), n::AltaNueva, s("cliente 500, registrada el 01/05/2024 a las 09:00")),
         s("La tabla «WEBIAltaNueva» de la empresa rechaza la fila"), s("cliente 501, registrada el 01/05/2024 a las 09:01"),
         [](int vez) {
           // Called for runs 1 and 2 only, because the third leaves no message. The same two rows
           // wait both times, so just the first phrase changes, from one row copied to none.
           return estado(s("Altas"), vez == 1 ? una : ninguna, 2,
                         {porColumna(s("Extra"), n::WEBIAltaNueva, s("cliente 500, registrada el 01/05/2024 a las 09:00")),
                          porValores(n::WEBIAltaNueva, s("cliente 501, registrada el 01/05/2024 a las 09:01"))});
         },
         [&] { emp_("UPDATE WEBIAltaNueva SET TitularNombre = 'CORREGIDO' WHERE Usuario = 'c'"); },
         [&] {
           // Each waiting row gets its own remedy: the company gains the column that "a" needs,
           // and the web's "previa" becomes "b", which is free. The row planted in the company
           // stays as it was.
           emp_("ALTER TABLE WEBIAltaNueva ADD COLUMN Extra varchar(20) NULL");
           web_("UPDATE AltaNueva SET Usuario = 'b' WHERE Usuario = 'previa'");
         },
         [&](int vez) {
           // Runs 1 and 2 leave the web exactly alike, and the company differs only by the clerk's
           // correction. If the second run copied "c" again, a second row or the old name would
           // show here.
           if (vez < 3) {
             // contenido() gives a row as its values joined by "/", in the order of the last
             // argument. A NULL shows as nothing, so "previa/" is the row without Extra.
             QCOMPARE(e.contenido(web, n::AltaNueva, s("Usuario, Extra"), s("Usuario")), (QStringList{s("a/foto"), s("previa/")}));
             QCOMPARE(e.contenido(emp, n::WEBIAltaNueva, s("CodigoCliente, Usuario, TitularNombre"), s("CodigoCliente")),
                      (QStringList{s("41/previa/"), s("42/c/") + (vez == 1 ? s("MARÍA PÉREZ") : s("CORREGIDO"))}));
           } else {
             QCOMPARE(e.cuenta(web, n::AltaNueva), 0);
             // Registrations get the company's next number instead of their web code: after 41
             // come 42 for "c", then 43 and 44 for the two that waited. That "c" got 42 shows that
             // the two rows held back before it used up no number.
             QCOMPARE(e.contenido(emp, n::WEBIAltaNueva, s("CodigoCliente, Usuario, TitularNombre, Extra"), s("CodigoCliente")),
                      (QStringList{s("41/previa//"), s("42/c/CORREGIDO/"), s("43/a/MARÍA PÉREZ/foto"), s("44/b/MARÍA PÉREZ/")}));
           }
         }},
        {s("Solicitudes Cambios"), [](OpcionesImportacion& o) { o.cambios = true; },
         [&] {
           web_("ALTER TABLE DatosModificados ADD COLUMN Extra varchar(20) NULL");
           // Same device as for the registrations: customer 99 holds the login "ocupado", so the
           // change asked for by customer 8 under that login breaks the index.
           emp_("CREATE UNIQUE INDEX cw_usuario_cambio ON WEBIDatosRegistrados (Empresa, Usuario)");
           e.empresa(n::WEBIDatosRegistrados, {{s("Empresa"), 1}, {s("CodigoCliente"), 99}, {s("Usuario"), s("ocupado")}});
           // Customer 7 waits for the column, 8 is refused and 9 is copied. insert() replaces the
           // value already in the map, so 8 loses "u8" and 9 carries an empty Extra. The minute
           // equals the customer number, which gives the 08:07 and 08:08 of the messages.
           for (int c = 7; c <= 9; ++c) {
             QVariantMap m{{s("CodigoCliente"), c}, {s("TitularNombre"), s("NUEVO %1").arg(c)}, {s("Usuario"), s("u%1").arg(c)},
                           {s("FechaRegistro"), fecha(2024, 5, 2)}, {s("HoraRegistro"), hora(8, c)}};
             if (c == 7) m.insert(s("Extra"), s("x"));
             if (c == 8) m.insert(s("Usuario"), s("ocupado"));  // another customer's login
             if (c == 9) m.insert(s("Extra"), s(""));
             e.web(n::DatosModificados, m);
           }
         },
         1,
         sinColumnaEnEmpresa(n::WEBIDatosRegistrados, s("Extra"), n::DatosModificados,
                             s("cliente 7, registrada el 02/05/2024 a las 08:07")),
         s("La tabla «WEBIDatosRegistrados» de la empresa rechaza la fila"), s("cliente 8, registrada el 02/05/2024 a las 08:08"),
         [](int vez) {
           return estado(s("Solicitudes Cambios"), vez == 1 ? una : ninguna, 2,
                         {porColumna(s("Extra"), n::WEBIDatosRegistrados, s("cliente 7, registrada el 02/05/2024 a las 08:07")),
                          porValores(n::WEBIDatosRegistrados, s("cliente 8, registrada el 02/05/2024 a las 08:08"))});
         },
         [&] { emp_("UPDATE WEBIDatosRegistrados SET TitularNombre = 'CORREGIDO' WHERE CodigoCliente = 9"); },
         [&] {
           emp_("ALTER TABLE WEBIDatosRegistrados ADD COLUMN Extra varchar(20) NULL");
           web_("UPDATE DatosModificados SET Usuario = 'u8' WHERE CodigoCliente = 8");
         },
         [&](int vez) {
           // The web must still hold the waiting rows with the very values they came with, "x" and
           // "ocupado": a row that waits is left whole, without the parts that would have fitted
           // being taken out.
           if (vez < 3) {
             QCOMPARE(e.contenido(web, n::DatosModificados, s("CodigoCliente, Usuario, Extra"), s("CodigoCliente")),
                      (QStringList{s("7/u7/x"), s("8/ocupado/")}));
             QCOMPARE(e.contenido(emp, n::WEBIDatosRegistrados, s("CodigoCliente, TitularNombre"), s("CodigoCliente")),
                      (QStringList{(vez == 1 ? s("9/NUEVO 9") : s("9/CORREGIDO")), s("99/")}));
           } else {
             QCOMPARE(e.cuenta(web, n::DatosModificados), 0);
             // Here the customer number comes over unchanged from the web. Customer 9 keeps the
             // clerk's name, and customer 99 is untouched by the request that once collided with
             // it.
             QCOMPARE(e.contenido(emp, n::WEBIDatosRegistrados, s("CodigoCliente, TitularNombre, Usuario, Extra"), s("CodigoCliente")),
                      (QStringList{s("7/NUEVO 7/u7/x"), s("8/NUEVO 8/u8/"), s("9/CORREGIDO/u9/"), s("99//ocupado/")}));
           }
         }},
        {s("Lecturas Contadores"), [](OpcionesImportacion& o) { o.lecturas = true; },
         [&] {
           web_("ALTER TABLE LecturaClientes ADD COLUMN Extra varchar(20) NULL");
           // Four readings for four outcomes: 3 waits for the column, 4 is refused for its empty
           // FechaLectura, 5 is copied, and 6 leaves the web uncopied. P1Activa is 100 times the
           // customer number, so 5 arrives as 500.
           for (int c = 3; c <= 6; ++c) {
             QVariantMap l{{s("NumeroCliente"), c}, {s("FechaLectura"), fecha(2024, 4, 30)}, {s("P1Activa"), 100.0 * c},
                           {s("FechaRegistro"), dia}, {s("HoraRegistro"), hora(10, c)}};
             if (c == 3) l.insert(s("Extra"), s("foto 3"));
             if (c == 4) l.insert(s("FechaLectura"), nuloFecha());  // part of the company's key
             if (c == 5) l.insert(s("Extra"), s(""));
             if (c == 6) {
               // Unstamped: not for the company, it leaves the web uncopied whatever it holds.
               l.insert(s("HoraRegistro"), nuloFecha());
               l.insert(s("Extra"), s("foto 6"));
             }
             e.web(n::LecturaClientes, l);
           }
         },
         1,
         sinColumnaEnEmpresa(n::WEBILecturasClientes, s("Extra"), n::LecturaClientes,
                             s("cliente 3, registrada el 01/05/2024 a las 10:03")),
         s("La columna «FechaLectura» de la tabla «WEBILecturasClientes» de la empresa no admite que quede vacía"),
         s("cliente 4, registrada el 01/05/2024 a las 10:04"),
         [](int vez) {
           // The unstamped reading left the web uncopied.
           return estado(s("Lecturas Contadores"),
                         vez == 1 ? una + s("; 1 fila que no era para la empresa (o que ya tenía) borrada de la Web sin traspasar")
                                  : ninguna,
                         2,
                         {porColumna(s("Extra"), n::WEBILecturasClientes, s("cliente 3, registrada el 01/05/2024 a las 10:03")),
                          porValores(n::WEBILecturasClientes, s("cliente 4, registrada el 01/05/2024 a las 10:04"))});
         },
         [&] { emp_("UPDATE WEBILecturasClientes SET P1Activa = 555 WHERE NumeroCliente = 5"); },
         [&] {
           emp_("ALTER TABLE WEBILecturasClientes ADD COLUMN Extra varchar(20) NULL");
           // The date is bound as a value, so the statement needs no date text that suits both
           // engines.
           web.ejecutar(s("UPDATE LecturaClientes SET FechaLectura = ? WHERE NumeroCliente = 4"), {fecha(2024, 4, 30)});
         },
         [&](int vez) {
           // Customer 6 is missing from both sides already after the first run: it is neither
           // among the rows that wait nor in the company. Its Extra value did not make it wait, as
           // the same value does for customer 3.
           if (vez < 3) {
             QCOMPARE(e.contenido(web, n::LecturaClientes, s("NumeroCliente, Extra"), s("NumeroCliente")),
                      (QStringList{s("3/foto 3"), s("4/")}));
             QCOMPARE(e.contenido(emp, n::WEBILecturasClientes, s("NumeroCliente, P1Activa"), s("NumeroCliente")),
                      QStringList{vez == 1 ? s("5/500") : s("5/555")});
           } else {
             QCOMPARE(e.cuenta(web, n::LecturaClientes), 0);
             QCOMPARE(e.contenido(emp, n::WEBILecturasClientes, s("NumeroCliente, P1Activa, Extra"), s("NumeroCliente")),
                      (QStringList{s("3/300/foto 3"), s("4/400/"), s("5/555/")}));
           }
         }},
        {s("Avisos de Incidencias"), [](OpcionesImportacion& o) { o.incidencias = true; },
         [&] {
           // A column of the fixed map the company table lacks.
           emp_("ALTER TABLE WEBIIncidencias DROP COLUMN FaxInformante");
           // Customer 1 has a fax number the company cannot store, 2 has no registration date, and
           // 3 has an empty fax and is copied. Without its date, row 2 is named in the messages as
           // plain "cliente 2", although it does have an hour.
           for (int c = 1; c <= 3; ++c) {
             QVariantMap m{{s("NumeroCliente"), c}, {s("Descripcion"), s("Sin luz %1").arg(c)}, {s("FechaRegistro"), dia},
                           {s("HoraRegistro"), hora(11, c)}};
             if (c == 1) m.insert(s("FaxInformante"), s("955000999"));
             if (c == 2) m.insert(s("FechaRegistro"), nuloFecha());
             if (c == 3) m.insert(s("FaxInformante"), s(""));
             e.web(n::Incidencias, m);
           }
         },
         1,
         sinColumnaEnEmpresa(n::WEBIIncidencias, s("FaxInformante"), n::Incidencias,
                             s("cliente 1, registrada el 01/05/2024 a las 11:01")),
         s("La columna «FechaRegistro» de la tabla «WEBIIncidencias» de la empresa no admite que quede vacía"), s("cliente 2"),
         [](int vez) {
           return estado(s("Avisos de Incidencias"), vez == 1 ? una : ninguna, 2,
                         {porColumna(s("FaxInformante"), n::WEBIIncidencias, s("cliente 1, registrada el 01/05/2024 a las 11:01")),
                          porValores(n::WEBIIncidencias, s("cliente 2"))});
         },
         [&] { emp_("UPDATE WEBIIncidencias SET Descripcion = 'CORREGIDA' WHERE NumeroCliente = 3"); },
         [&] {
           // The dropped column comes back and the missing date is filled in, so both rows fit.
           // After the third run customer 1 must show "955000999" in the company: the value waited
           // on the web along with its row.
           emp_("ALTER TABLE WEBIIncidencias ADD COLUMN FaxInformante varchar(15) NULL");
           web.ejecutar(s("UPDATE Incidencias SET FechaRegistro = ? WHERE NumeroCliente = 2"), {dia});
         },
         [&](int vez) {
           if (vez < 3) {
             QCOMPARE(e.contenido(web, n::Incidencias, s("NumeroCliente, FaxInformante"), s("NumeroCliente")),
                      (QStringList{s("1/955000999"), s("2/")}));
             QCOMPARE(e.contenido(emp, n::WEBIIncidencias, s("NumeroCliente, Descripcion"), s("NumeroCliente")),
                      QStringList{vez == 1 ? s("3/Sin luz 3") : s("3/CORREGIDA")});
           } else {
             QCOMPARE(e.cuenta(web, n::Incidencias), 0);
             QCOMPARE(e.contenido(emp, n::WEBIIncidencias, s("NumeroCliente, Descripcion, FaxInformante"), s("NumeroCliente")),
                      (QStringList{s("1/Sin luz 1/955000999"), s("2/Sin luz 2/"), s("3/CORREGIDA/")}));
           }
         }},
        {s("Solicitudes Facturas / Certificados"), [](OpcionesImportacion& o) { o.solicitudes = true; },
         [&] {
           // Only the invoice requests lose Observaciones; the two kinds of certificate keep it.
           // So one import has a kind that copies everything, one that copies nothing and one that
           // does both.
           emp_("ALTER TABLE WEBISolicitudFacturas DROP COLUMN Observaciones");
           auto solicitud = [&](const QString& tabla, int c, const QVariant& final_, const QString& obs) {
             e.web(tabla, {{s("NumeroCliente"), c}, {s("FechaInicial"), fecha(2023, 1, 1)}, {s("FechaFinal"), final_},
                           {s("FechaRegistro"), dia}, {s("HoraRegistro"), hora(12, c)}, {s("Observaciones"), obs}});
           };
           // Of the four requests, 4 and 7 are copied in the first run, which is the 2 of
           // `copiadas`. Customer 5 is refused for its empty FechaFinal, and 6 waits for the
           // column; 7 has an empty text there and loses nothing.
           solicitud(n::SolicitudCertificadoConsumo, 4, fecha(2023, 12, 31), s("consumo"));
           solicitud(n::SolicitudCertificadoEconomico, 5, nuloFecha(), s("económico"));  // part of the company's key
           solicitud(n::SolicitudFacturas, 6, fecha(2023, 12, 31), s("la de marzo"));
           solicitud(n::SolicitudFacturas, 7, fecha(2023, 12, 31), s(""));
         },
         2,
         sinColumnaEnEmpresa(n::WEBISolicitudFacturas, s("Observaciones"), n::SolicitudFacturas,
                             s("cliente 6, registrada el 01/05/2024 a las 12:06")),
         s("La columna «FechaFinal» de la tabla «WEBISolicitudCertificadoEconomico» de la empresa no admite que quede vacía"),
         s("cliente 5, registrada el 01/05/2024 a las 12:05"),
         [](int vez) {
           // Each kind by itself.
           return estado(s("Solicitudes de certificados de consumo"), vez == 1 ? una : s("ninguna fila que traspasar")) + s("\n") +
                  estado(s("Solicitudes de certificados económicos"), ninguna, 1,
                         {porValores(n::WEBISolicitudCertificadoEconomico, s("cliente 5, registrada el 01/05/2024 a las 12:05"))}) +
                  s("\n") +
                  estado(s("Solicitudes de facturas"), vez == 1 ? una : ninguna, 1,
                         {porColumna(s("Observaciones"), n::WEBISolicitudFacturas, s("cliente 6, registrada el 01/05/2024 a las 12:06"))});
         },
         [&] { emp_("UPDATE WEBISolicitudCertificadoConsumo SET Observaciones = 'CORREGIDA' WHERE NumeroCliente = 4"); },
         [&] {
           emp_("ALTER TABLE WEBISolicitudFacturas ADD COLUMN Observaciones text NULL");
           web.ejecutar(s("UPDATE SolicitudCertificadoEconomico SET FechaFinal = ? WHERE NumeroCliente = 5"), {fecha(2023, 12, 31)});
         },
         [&](int vez) {
           // The clerk's correction falls between runs 1 and 2, so the corrected text is expected
           // from the second run on, the third included.
           const QString consumo = vez == 1 ? s("4/consumo") : s("4/CORREGIDA");
           if (vez < 3) {
             // The consumption inbox is empty from the first run although other kinds have rows
             // waiting: a row held back in one kind does not hold back the others.
             QCOMPARE(e.cuenta(web, n::SolicitudCertificadoConsumo), 0);
             QCOMPARE(e.contenido(web, n::SolicitudCertificadoEconomico, s("NumeroCliente"), s("NumeroCliente")), QStringList{s("5")});
             QCOMPARE(e.contenido(web, n::SolicitudFacturas, s("NumeroCliente, Observaciones"), s("NumeroCliente")),
                      QStringList{s("6/la de marzo")});
             QCOMPARE(e.contenido(emp, n::WEBISolicitudCertificadoConsumo, s("NumeroCliente, Observaciones"), s("NumeroCliente")),
                      QStringList{consumo});
             QCOMPARE(e.cuenta(emp, n::WEBISolicitudCertificadoEconomico), 0);
             QCOMPARE(e.contenido(emp, n::WEBISolicitudFacturas, s("NumeroCliente"), s("NumeroCliente")), QStringList{s("7")});
           } else {
             for (const QString& t : {n::SolicitudCertificadoConsumo, n::SolicitudCertificadoEconomico, n::SolicitudFacturas})
               QVERIFY2(e.cuenta(web, t) == 0, qPrintable(t));
             QCOMPARE(e.contenido(emp, n::WEBISolicitudCertificadoConsumo, s("NumeroCliente, Observaciones"), s("NumeroCliente")),
                      QStringList{consumo});
             QCOMPARE(e.contenido(emp, n::WEBISolicitudCertificadoEconomico, s("NumeroCliente, Observaciones"), s("NumeroCliente")),
                      QStringList{s("5/económico")});
             QCOMPARE(e.contenido(emp, n::WEBISolicitudFacturas, s("NumeroCliente, Observaciones"), s("NumeroCliente")),
                      (QStringList{s("6/la de marzo"), s("7/")}));
           }
         }},
        // The password inboxes read a fixed set of columns into fixed company columns: no company
        // column can be missing (a web column missing: columnaQueFaltaEnLaWeb).
        {s("Actualizar Contraseñas"), [](OpcionesImportacion& o) { o.contrasenas = true; },
         [&] {
           // Customer 12 already has a login, "C12", and 11 is given none here. The pair therefore
           // covers a password that replaces an old one and, in the third run, a login that has to
           // be created.
           e.empresa(n::ClientesPassword, {{s("Empresa"), 1}, {s("Cliente"), 12}, {s("Usuario"), s("C12")}, {s("Password"), s("vieja")}});
           // Longer than the published logins hold (15).
           e.web(n::Cambio_Contrasena, {{s("CodigoCliente"), 11}, {s("PasswordNuevo"), s("Dieciseis_chars!")},
                                        {s("FechaRegistro"), fecha(2024, 5, 3, 9, 11)}});
           e.web(n::Cambio_Contrasena, {{s("CodigoCliente"), 12}, {s("PasswordNuevo"), s("nueva12")}, {s("FechaRegistro"), fecha(2024, 5, 3, 9, 12)}});
         },
         1, {}, s("La contraseña nueva es más larga de lo que admiten los accesos de la empresa y de la Web (15 caracteres como mucho)"),
         s("cliente 11, registrada el 03/05/2024 a las 09:11"),
         [](int vez) {
           // A single row waits, since this case has no missing column. The new password is 16
           // characters long against a limit of 15.
           return estado(s("Actualizar Contraseñas"), vez == 1 ? una : ninguna, 1,
                         {porValores(n::ClientesPassword, s("cliente 11, registrada el 03/05/2024 a las 09:11"))});
         },
         [&] { emp_("UPDATE ClientesPassword SET Password = 'corregida' WHERE Cliente = 12"); },
         [&] { web_("UPDATE Cambio_Contrasena SET PasswordNuevo = 'corta11' WHERE CodigoCliente = 11"); },
         [&](int vez) {
           QCOMPARE(e.contenido(web, n::Cambio_Contrasena, s("CodigoCliente"), s("CodigoCliente")),
                    vez < 3 ? QStringList{s("11")} : QStringList{});
           // The password of 12 is replaced but its user name stays "C12". In the third run 11
           // gains a login whose user name is its customer number, and 12 keeps "corregida"
           // because its request left the web in the first run.
           QStringList logins{vez == 1 ? s("12/C12/nueva12") : s("12/C12/corregida")};
           if (vez == 3) logins.prepend(s("11/11/corta11"));
           QCOMPARE(e.contenido(emp, n::ClientesPassword, s("Cliente, Usuario, Password"), s("Cliente")), logins);
         }},
        {s("Contraseñas MultiPuntos"), [](OpcionesImportacion& o) { o.multipuntos = true; },
         [&] {
           // The password for B1 has 21 characters, one more than the 20 allowed here, so it is
           // refused. The one for B2 fits and is copied.
           e.web(n::Cambio_Contrasena_MP, {{s("CIF"), s("B1")}, {s("PasswordNuevo"), s("Multi_veinte_letras_x")},
                                           {s("FechaRegistro"), fecha(2024, 5, 4, 10)}});
           e.web(n::Cambio_Contrasena_MP, {{s("CIF"), s("B2")}, {s("PasswordNuevo"), s("clave2")}, {s("FechaRegistro"), fecha(2024, 5, 4, 11)}});
         },
         1, {}, s("La contraseña nueva es más larga de lo que admiten los accesos de la empresa y de la Web (20 caracteres como mucho)"),
         s("CIF B1, registrada el 04/05/2024 a las 10:00"),
         [](int vez) {
           return estado(s("Contraseñas MultiPuntos"), vez == 1 ? una : ninguna, 1,
                         {porValores(n::ContrasenasMultipuntos, s("CIF B1, registrada el 04/05/2024 a las 10:00"))});
         },
         [&] { emp.ejecutar(s("UPDATE %1 SET %2 = 'corregida' WHERE Cif = 'B2'").arg(emp.citar(n::ContrasenasMultipuntos), emp.citar(s("Contraseña")))); },
         [&] { web_("UPDATE Cambio_Contrasena_MP SET PasswordNuevo = 'clave1' WHERE CIF = 'B1'"); },
         [&](int vez) {
           QCOMPARE(e.contenido(web, n::Cambio_Contrasena_MP, s("CIF"), s("CIF")), vez < 3 ? QStringList{s("B1")} : QStringList{});
           QStringList claves{vez == 1 ? s("B2/clave2") : s("B2/corregida")};
           if (vez == 3) claves.prepend(s("B1/clave1"));
           // The column has an accent in its name, so it is quoted by the company's own
           // connection, in the way that engine wants.
           QCOMPARE(e.contenido(emp, n::ContrasenasMultipuntos, s("Cif, ") + emp.citar(s("Contraseña")), s("Cif")), claves);
         }},
    };
    // Turns the name in the data row into the name the run gives its import. at() throws for a
    // name not in the map, so a new data row needs its entry here.
    const std::map<QString, QString> porBuzon{{s("AltaNueva"), s("Altas")},
                                              {s("DatosModificados"), s("Solicitudes Cambios")},
                                              {s("LecturaClientes"), s("Lecturas Contadores")},
                                              {s("Incidencias"), s("Avisos de Incidencias")},
                                              {s("Solicitudes"), s("Solicitudes Facturas / Certificados")},
                                              {s("Cambio_Contrasena"), s("Actualizar Contraseñas")},
                                              {s("Cambio_Contrasena_MP"), s("Contraseñas MultiPuntos")}};
    // Pointers into `casos`, which is const and lives until the end of the function, so they stay
    // valid.
    std::vector<const Caso*> elegidos;
    OpcionesImportacion o;
    // The empty name is tested first because it has no entry in `porBuzon`, and at() would throw.
    // The chosen cases add their flags to the same options, so one call to EjecutarImportaciones
    // runs them together.
    for (const Caso& c : casos)
      if (caso.isEmpty() || porBuzon.at(caso) == c.nombre) {
        elegidos.push_back(&c);
        c.preparar();
        c.elegir(o);
      }
    // Without this, a name that matched no case would pass with nothing tested.
    QVERIFY(!elegidos.empty());
    // Run 1 copies what it can, run 2 follows the clerk's correction and must change nothing, and
    // run 3 follows the remedies and must empty the inboxes. The work before a run is done for all
    // the chosen cases first, since one run serves them all.
    for (int vez = 1; vez <= 3; ++vez) {
      if (vez == 2)
        for (const Caso* c : elegidos) c->corregir();
      if (vez == 3)
        for (const Caso* c : elegidos) c->arreglar();
      // The counts below are for one run, so the messages of the run before have to go first.
      e.dialogos.limpiar();
      ProgresoGrabado p;
      const std::vector<ResultadoImportacion> r = EjecutarImportaciones(e.ctx, o, p);
      const QString final = MensajeFinalImportacion(r);
      const QStringList mensajes = e.dialogos.mensajes();
      const QString todos = mensajes.join(s("\n----\n"));
      qsizetype esperados = 0;
      for (const Caso* c : elegidos) {
        // Looked up by name, so the order in which the results come back does not matter.
        const auto it = std::find_if(r.begin(), r.end(), [&](const ResultadoImportacion& x) { return x.nombre == c->nombre; });
        QVERIFY2(it != r.end(), qPrintable(c->nombre));
        c->comprobar(vez);
        // A QCOMPARE that fails inside comprobar() returns from that lambda alone. This stops the
        // test, which would otherwise go on to later runs with a broken state.
        if (QTest::currentTestFailed()) return;
        if (vez == 3) {
          QVERIFY2(it->limpia(), qPrintable(c->nombre + s(": ") + final + s("\n") + todos));
        } else {
          // The two rows wait; only the first run copies.
          QCOMPARE(it->rechazadas, 2 - qint64(c->columna.isEmpty()));
          QCOMPARE(it->copiadas, vez == 1 ? c->copiadas : 0);
          // The closing message has a line for each inbox with rows waiting (each kind of request by itself).
          std::vector<ResultadoImportacion> partes = it->partes;
          // An import with a single inbox has no parts and stands for itself; the requests import
          // has three. From here on both are checked in the same way.
          if (partes.empty()) partes.push_back(*it);
          QCOMPARE(partes.size(), c->nombre == s("Solicitudes Facturas / Certificados") ? size_t(3) : size_t(1));
          for (const ResultadoImportacion& x : partes) {
            // For the registrations after the first run this gives "Altas: 1 traspasado, 2
            // rechazados que siguen en la Web".
            const QString linea = x.nombre + s(": ") + Contar(x.copiadas, s("%n traspasado, "), s("%n traspasados, ")) +
                                  Contar(x.rechazadas, s("%n rechazado que sigue en la Web"), s("%n rechazados que siguen en la Web"));
            // Checks both directions: a part with rows waiting has its line, and a clean one must
            // not have it. The line must be followed by a line break or close the text, so a
            // longer line that merely begins the same does not count.
            QCOMPARE(final.contains(linea + s("\n")) || final.endsWith(linea), !x.limpia());
          }
          // The password cases leave `columna` empty, so they owe one message a run where the
          // others owe two. It is also why they expect one rejected row instead of two.
          if (!c->columna.isEmpty()) {
            QVERIFY2(mensajes.count(c->columna + c->estado(vez)) == 1, qPrintable(todos));
            ++esperados;
          }
          // A refusal is checked by its beginning and its end; the text between them is left open.
          // The end ties together the remedy, the row concerned and the state of the whole import.
          const QString fin = s(" ") + remedioRechazo + s("\nFila: ") + c->rechazoFila + s(".\n") + c->estado(vez);
          QVERIFY2(std::count_if(mensajes.begin(), mensajes.end(),
                                 [&](const QString& m) { return m.startsWith(c->rechazo) && m.endsWith(fin); }) == 1,
                   qPrintable(todos));
          ++esperados;
        }
      }
      // Catches messages nobody expected. With all seven imports at once, runs 1 and 2 give 5 × 2
      // + 2 × 1 = 12 messages, and the third gives none.
      QCOMPARE(mensajes.size(), esperados);
      if (vez == 3) QCOMPARE(final, s("Datos Traspasados"));
    }
  }

  // A column the import reads by name that the web no longer has (renamed on the web): no row of
  // that inbox is copied, all wait whole, and one message names the column with how many rows and
  // which customers. Once the column is back, one run brings each row once. The other kinds of
  // requests, read in full, are copied and leave the web meanwhile.
  void columnaQueFaltaEnLaWeb_data() {
    // Five inboxes against either engine of the company, ten rows in all. The web is MariaDB
    // throughout.
    QTest::addColumn<QString>("buzon");
    QTest::addColumn<bool>("empresaMariaDB");
    for (const char* c : {"LecturaClientes", "Incidencias", "SolicitudFacturas", "Cambio_Contrasena", "Cambio_Contrasena_MP"})
      for (const bool m : {false, true})
        QTest::addRow("%s, empresa %s", c, m ? "MariaDB" : "SQLite") << QString::fromLatin1(c) << m;
  }
  void columnaQueFaltaEnLaWeb() {
    REQUIERE_MARIADB();
    QFETCH(QString, buzon);
    QFETCH(bool, empresaMariaDB);
    EntornoImportacion e(QStringLiteral("sincolumna"), true, empresaMariaDB);
    Conexion& web = e.web();
    const QDateTime dia = fecha(2024, 5, 1);
    e.clientes(11, 12);
    // `filas` has to begin with "Filas: ", because the expected message is built once with that
    // word and once without it. The import is called directly here and not through
    // EjecutarImportaciones.
    struct Caso {
      QString columna, renombrada, destino, filas;
      QString estado;  // how the message ends, from the rows that wait (the first line of `filas`)
      std::function<void()> filasWeb;
      std::function<ResultadoImportacion(ProgresoGrabado&)> importar;
    };
    // Keyed by the inbox's table name, which is also the text in the data rows. The same key is
    // put into the SQL that renames the column.
    const std::map<QString, Caso> casos{
        {n::LecturaClientes,
         {s("HoraRegistro"), s("HoraDeRegistro"), n::WEBILecturasClientes,
          s("Filas: cliente 3, registrada el 01/05/2024; cliente 4, registrada el 01/05/2024"),
          s("Lecturas Contadores: ") + ninguna + s(".\n"),
          [&] {
            // Without its stamp every reading would look unstamped and leave uncopied.
            for (int c = 3; c <= 4; ++c)
              e.web(n::LecturaClientes, {{s("NumeroCliente"), c}, {s("FechaLectura"), fecha(2024, 4, 30)}, {s("FechaRegistro"), dia},
                                         {s("HoraDeRegistro"), hora(10, c)}});
          },
          [&](ProgresoGrabado& p) { return ImportarLecturas(e.ctx, p); }}},
        {n::Incidencias,
         {s("NombreInformante"), s("NombreDelInformante"), n::WEBIIncidencias,
          s("Filas: cliente 1, registrada el 01/05/2024 a las 11:01; cliente 2, registrada el 01/05/2024 a las 11:02"),
          s("Avisos de Incidencias: ") + ninguna + s(".\n"),
          [&] {
            // The informant's name is written under the column's new name. The import reads it by
            // the old one, so copying these rows would lose the name without a trace.
            for (int c = 1; c <= 2; ++c)
              e.web(n::Incidencias, {{s("NumeroCliente"), c}, {s("NombreDelInformante"), s("Informante %1").arg(c)},
                                     {s("FechaRegistro"), dia}, {s("HoraRegistro"), hora(11, c)}});
          },
          [&](ProgresoGrabado& p) { return ImportarIncidencias(e.ctx, p); }}},
        {n::SolicitudFacturas,
         {s("Observaciones"), s("Comentarios"), n::WEBISolicitudFacturas,
          s("Filas: cliente 5, registrada el 01/05/2024 a las 12:05; cliente 6, registrada el 01/05/2024 a las 12:06"),
          estado(s("Solicitudes de certificados de consumo"), una) + s("\n") +
              estado(s("Solicitudes de certificados económicos"), s("ninguna fila que traspasar")) +
              s("\nSolicitudes de facturas: ") + ninguna + s(".\n"),
          [&] {
            // A request of another kind, whose inbox keeps its Observaciones column. It must be
            // copied in the first run while the two invoice requests wait.
            e.web(n::SolicitudCertificadoConsumo, {{s("NumeroCliente"), 4}, {s("FechaInicial"), fecha(2023, 1, 1)},
                                                   {s("FechaFinal"), fecha(2023, 12, 31)}, {s("Observaciones"), s("consumo")}});
            for (int c = 5; c <= 6; ++c)
              e.web(n::SolicitudFacturas, {{s("NumeroCliente"), c}, {s("FechaInicial"), fecha(2023, 1, 1)},
                                           {s("FechaFinal"), fecha(2023, 12, 31)}, {s("FechaRegistro"), dia},
                                           {s("HoraRegistro"), hora(12, c)}, {s("Comentarios"), s("la de marzo")}});
          },
          [&](ProgresoGrabado& p) { return ImportarSolicitudes(e.ctx, p); }}},
        {n::Cambio_Contrasena,
         {s("PasswordNuevo"), s("PasswordNueva"), n::ClientesPassword,
          s("Filas: cliente 11, registrada el 03/05/2024 a las 09:11; cliente 12, registrada el 03/05/2024 a las 09:12"),
          s("Actualizar Contraseñas: ") + ninguna + s(".\n"),
          [&] {
            // The minute is the customer number, hence 09:11 and 09:12 in the message. The rows
            // can still be named in full, as the missing column is the password and not the date.
            for (int c = 11; c <= 12; ++c)
              e.web(n::Cambio_Contrasena, {{s("CodigoCliente"), c}, {s("PasswordNueva"), s("nueva%1").arg(c)},
                                           {s("FechaRegistro"), fecha(2024, 5, 3, 9, c)}});
          },
          [&](ProgresoGrabado& p) { return ImportarContrasenas(e.ctx, p, true); }}},
        {n::Cambio_Contrasena_MP,
         {s("FechaRegistro"), s("Registro"), n::ContrasenasMultipuntos,
          s("Filas: CIF B1; CIF B2"), s("Contraseñas MultiPuntos: ") + ninguna + s(".\n"),
          [&] {
            // Here the missing column is the date itself, so the message can name the rows by
            // their CIF alone.
            for (int c = 1; c <= 2; ++c)
              e.web(n::Cambio_Contrasena_MP, {{s("CIF"), s("B%1").arg(c)}, {s("PasswordNuevo"), s("clave%1").arg(c)}, {s("Registro"), dia}});
          },
          [&](ProgresoGrabado& p) { return ImportarContrasenasMultipuntos(e.ctx, p); }}},
    };
    const Caso& c = casos.at(buzon);
    // The rename goes before the rows are written, because filasWeb() uses the column's new name.
    web.ejecutar(s("ALTER TABLE %1 RENAME COLUMN %2 TO %3").arg(buzon, c.columna, c.renombrada));
    c.filasWeb();
    ProgresoGrabado p;
    ResultadoImportacion r = c.importar(p);
    // The one row copied in the invoice case is the consumption certificate; the inbox with the
    // missing column gives none.
    QCOMPARE(r.copiadas, buzon == n::SolicitudFacturas ? 1 : 0);
    QCOMPARE(r.rechazadas, 2);
    QCOMPARE(e.cuenta(web, buzon), 2);
    QCOMPARE(e.cuenta(e.empresa(), c.destino), 0);
    QCOMPARE(e.cuenta(web, n::SolicitudCertificadoConsumo), 0);
    // Comparing the whole list also proves that there is a single message for the two rows. mid(7)
    // cuts "Filas: " off, so "Filas: CIF B1; CIF B2" appears again as "CIF B1; CIF B2" after the
    // cause.
    QCOMPARE(e.dialogos.mensajes(),
             QStringList{s("La tabla «%1» de la Web no tiene la columna «%2»: sus filas no se han traspasado y siguen enteras en la "
                           "Web (2 filas). ")
                             .arg(buzon, c.columna) +
                         remedioColumnaWeb + s("\n") + c.filas + s(".\n") + c.estado +
                         s("Siguen en la Web, sin traspasar, 2 filas:\n- por faltar la columna «%1» en la tabla «%2» de la Web: ")
                             .arg(c.columna, buzon) +
                         c.filas.mid(7) + s(".")});

    // Renaming the column back keeps the values written under the other name, so the waiting rows
    // become readable as they are, without being written again.
    web.ejecutar(s("ALTER TABLE %1 RENAME COLUMN %2 TO %3").arg(buzon, c.renombrada, c.columna));
    e.dialogos.limpiar();
    r = c.importar(p);
    QVERIFY2(r.limpia(), qPrintable(e.dialogos.mensajes().join(QLatin1Char('\n'))));
    // Two and not three in the invoice case: the consumption certificate left the web in the first
    // run and is not counted again.
    QCOMPARE(r.copiadas, 2);
    QCOMPARE(e.cuenta(web, buzon), 0);
    QCOMPARE(e.cuenta(e.empresa(), c.destino), 2);
    // Still one consumption certificate in the company after two runs, so the second did not
    // repeat it.
    QCOMPARE(e.cuenta(e.empresa(), n::WEBISolicitudCertificadoConsumo), buzon == n::SolicitudFacturas ? 1 : 0);
  }
};

// The class is declared with Q_OBJECT in a .cpp file, so the code moc generates for it has to be
// included after it, as the last line does.
PRUEBA_MAIN(PruebaFilasEnEspera)
#include "prueba_filas_en_espera.moc"
