// Every save that writes back a list or a grid read earlier acts only on the rows the clerk saw: a
// row another connection changed or removed since the list was read is left as it is (and named),
// the others are written. A change counts however small: a letter's case, a trailing blank, one unit
// of a whole number held as a double, an amount's cents, the 7th digit of a single-precision column,
// a Null become empty. Then what the maintenance grids do with a new row and with numbers.
#include "aplicacion_prueba.h"
#include "accounts/frm_crea_usuario_pas_cli.h"
#include "accounts/frm_modif_contrasenas.h"
#include "common/db/nombres_tablas.h"
#include "entorno_importacion.h"
#include "import/frm_actu_auto_web.h"
#include "maintenance/frm_mantenimiento_web.h"
#include "maintenance/rejilla_tabla_web.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSqlTableModel>
#include <QTableView>
#include <QTest>
#include <QToolButton>

namespace n = nombres;
using R = FrmMantenimientoWeb::Rejilla;

namespace {
QString L(const char* s) { return QString::fromUtf8(s); }

// Company and web on one engine, company 1 logged in.
struct Entorno : EntornoImportacion {
  explicit Entorno(bool mariadb) : EntornoImportacion(QStringLiteral("listas"), mariadb, mariadb) {}
  // What another clerk, or the import, does meanwhile: statements on a connection of its own to
  // the same database ("%1" is the table, quoted).
  static void detras(Conexion& c, const QString& tabla, const QStringList& sentencias) {
    Conexion otra(c.parametros());
    otra.abrir();
    for (const QString& s : sentencias) otra.ejecutar(s.arg(otra.citar(tabla)));
  }
  // One statement with bound values, the same way.
  static void detras(Conexion& c, const QString& tabla, const QString& sentencia, const QVariantList& valores) {
    Conexion otra(c.parametros());
    otra.abrir();
    otra.ejecutar(sentencia.arg(otra.citar(tabla)), valores);
  }
  // The rows of a query, each as its values joined by "|" (Null as empty).
  static QStringList filas(Conexion& c, const QString& sql) {
    QStringList r;
    Consulta q = c.consulta(sql);
    while (q.siguiente()) {
      QStringList f;
      for (int i = 0; i < q.columnas(); ++i) f << q.valor(i).toString();
      r << f.join(QLatin1Char('|'));
    }
    return r;
  }
};

template <typename T>
T* hijo(QWidget& w, const char* nombre) {
  return w.findChild<T*>(L(nombre));
}

// The maintenance window on one grid's panel.
struct Panel {
  Panel(Entorno& e, const char* opcion, R r) : v(e.ctx) {
    v.show();
    v.findChild<QRadioButton*>(L(opcion))->setChecked(true);
    v.Ok();
    g = v.rejilla(r);
  }
  FrmMantenimientoWeb v;
  RejillaTablaWeb* g;
};

QString ultimo(const Entorno& e) { return e.dialogos.mensajes().isEmpty() ? QString() : e.dialogos.mensajes().last(); }

// A change only an exact comparison sees, stored by another connection after the list was read:
// the value was `antes` when it was read and is `despues` when the clerk saves.
enum class Clase { Texto, NuloTexto, Doble, Importe, Simple, NuloNumero };
struct CambioExacto {
  const char* nombre;
  Clase clase;  // the kind of column it goes to (Importe: DECIMAL, Simple: FLOAT on MariaDB)
  QVariant antes, despues;
};
const QVariant kNulo{QMetaType(QMetaType::QString)};
const CambioExacto kCambios[] = {{"mayúsculas", Clase::Texto, QStringLiteral("abc123"), QStringLiteral("ABC123")},
                                 {"blanco al final", Clase::Texto, QStringLiteral("abc123"), QStringLiteral("abc123 ")},
                                 {"nulo a texto vacío", Clase::NuloTexto, kNulo, QStringLiteral("")},
                                 {"doble entero", Clase::Doble, 123456.0, 123457.0},
                                 {"importe", Clase::Importe, 98765.40, 98765.90},
                                 {"séptima cifra en simple precisión", Clase::Simple, 10913.54, 10913.55},
                                 {"nulo a cero", Clase::NuloNumero, kNulo, 0.0}};

// One of those changes in a writer's table, and the column that holds it.
struct CambioEn {
  const CambioExacto* k;
  QString columna;
};
// The changes a table can hold: one per change whose kind of column it names.
std::vector<CambioEn> cambiosEn(std::initializer_list<std::pair<Clase, const char*>> columnas) {
  std::vector<CambioEn> r;
  for (const CambioExacto& k : kCambios)
    for (const auto& [clase, columna] : columnas)
      if (k.clase == clase) r.push_back({&k, L(columna)});
  return r;
}

// The value as stored is `esperado`: Null only as Null, a text to its last blank, a number to its
// last digit. Says which change of which row it checks when it differs.
bool igualQue(const QVariant& v, const QVariant& esperado) {
  if (v.isNull() || esperado.isNull()) return v.isNull() == esperado.isNull();
  if (esperado.typeId() == QMetaType::Double) return v.toDouble() == esperado.toDouble();
  return v.toString() == esperado.toString();
}
void comprobar(Conexion& c, const QString& sql, const QVariantList& clave, const QVariant& esperado, const CambioEn& k,
               const QString& que) {
  const QVariant v = c.valor(sql, clave);
  QVERIFY2(igualQue(v, esperado), qPrintable(QStringLiteral("%1 (%2): %3 es «%4»%5, no «%6»%7")
                                                 .arg(QString::fromUtf8(k.k->nombre), k.columna, que, v.toString(),
                                                      v.isNull() ? QStringLiteral(" (nulo)") : QString(), esperado.toString(),
                                                      esperado.isNull() ? QStringLiteral(" (nulo)") : QString())));
}

// "Visualización de Usuarios y Contraseñas en Clientes": a login changed on the web and received
// after the list was built, one stored meanwhile for a customer the list had none for, and from
// customer 5 on, one per change only an exact comparison sees.
void usuarios(Entorno& e) {
  const std::vector<CambioEn> cambios = cambiosEn({{Clase::Texto, "Password"}, {Clase::NuloTexto, "Fecha"}});
  const int n = int(cambios.size());
  e.clientes(1, 4 + n);
  for (int c : {1, 2})
    e.empresa(n::ClientesPassword, {{L("Empresa"), 1}, {L("Cliente"), c}, {L("Usuario"), L("u%1").arg(c)},
                                    {L("Password"), L("CLAVE%1").arg(c)}, {L("Fecha"), L("01/03/2024")}, {L("Hora"), L("10:15")}});
  for (int i = 0; i < n; ++i) {
    QVariantMap f{{L("Empresa"), 1},           {L("Cliente"), 5 + i},          {L("Usuario"), L("u%1").arg(5 + i)},
                  {L("Password"), L("CLAVE%1").arg(5 + i)}, {L("Fecha"), L("01/03/2024")}, {L("Hora"), L("10:15")}};
    f[cambios[i].columna] = cambios[i].k->antes;
    e.empresa(n::ClientesPassword, f);
  }
  FrmCreaUsuarioPasCli w(e.ctx);
  w.Visualizar();
  QSqlTableModel* m = w.modelo();
  QCOMPARE(m->rowCount(), 4 + n);
  for (int fila = 0; fila < 4 + n; ++fila)
    if (fila < 2 || fila >= 4) QVERIFY(m->setData(m->index(fila, m->fieldIndex(L("Password"))), L("EDITADA%1").arg(fila + 1)));
  Entorno::detras(e.empresa(), n::ClientesPassword,
                  {L("UPDATE %1 SET Password = 'WEB2', Fecha = '15/12/2026', Hora = '09:30' WHERE Empresa = 1 AND Cliente = 2"),
                   L("INSERT INTO %1 (Empresa, Cliente, Usuario, Password) VALUES (1, 3, 'u3', 'NUEVA3')")});
  for (int i = 0; i < n; ++i)
    Entorno::detras(e.empresa(), n::ClientesPassword,
                    L("UPDATE %1 SET %2 = ? WHERE Empresa = 1 AND Cliente = ?").arg(L("%1"), e.empresa().citar(cambios[i].columna)),
                    {cambios[i].k->despues, 5 + i});
  e.dialogos.responder({true});
  w.Grabar();
  const QStringList guardadas =
      Entorno::filas(e.empresa(), L("SELECT Cliente, Usuario, Password, Fecha, Hora FROM %1 WHERE Empresa = 1 AND Cliente < 4 "
                                   "ORDER BY Cliente")
                                     .arg(e.empresa().citar(n::ClientesPassword)));
  QCOMPARE(guardadas, (QStringList{L("1|u1|EDITADA1|01/03/2024|10:15"), L("2|u2|WEB2|15/12/2026|09:30"), L("3|u3|NUEVA3||")}));
  // The customer the list gave a new login is stored with it.
  QCOMPARE(e.empresa().valor(L("SELECT Usuario FROM %1 WHERE Empresa = 1 AND Cliente = 4").arg(e.empresa().citar(n::ClientesPassword))).toString(),
           L("4"));
  // Each login changed behind the list keeps what the other connection stored, its password too.
  QStringList nombrados{L("2"), L("3")};
  for (int i = 0; i < n; ++i) {
    const CambioEn& k = cambios[i];
    const QString sql = L("SELECT %2 FROM %1 WHERE Empresa = 1 AND Cliente = ?").arg(e.empresa().citar(n::ClientesPassword));
    comprobar(e.empresa(), sql.arg(e.empresa().citar(k.columna)), {5 + i}, k.k->despues, k, L("lo guardado"));
    if (k.columna != L("Password"))
      comprobar(e.empresa(), sql.arg(e.empresa().citar(L("Password"))), {5 + i}, L("CLAVE%1").arg(5 + i), k, L("la contraseña"));
    nombrados << QString::number(5 + i);
  }
  QCOMPARE(ultimo(e), L("Datos Grabados\n\nNo se han grabado los clientes %1: cada uno ha cambiado desde que se mostró la "
                        "lista. Vuelva a visualizar los datos para verlos como están ahora.")
                          .arg(nombrados.join(L(", "))));
}

// "Contraseñas Modificadas": a change the customer made again after the list was read is neither
// copied nor deleted, nor is one that arrived after it; from customer 4 on, one per change only an
// exact comparison sees.
void cambiosWeb(Entorno& e) {
  const QStringList cc{L("Cliente"), L("Usuario"), L("ContraseñaAntigua"), L("ContraseñaActual")};
  const std::vector<CambioEn> cambios = cambiosEn({{Clase::Texto, "ContraseñaActual"}, {Clase::NuloTexto, "Usuario"}});
  const int n = int(cambios.size());
  for (int c = 1; c <= 3 + n; ++c)
    e.empresa(n::ClientesPassword,
              {{L("Empresa"), 1}, {L("Cliente"), c}, {L("Usuario"), L("u%1").arg(c)}, {L("Password"), L("VIEJA%1").arg(c)}});
  for (int c : {1, 2})
    e.web(n::CambioContrasenaWeb, {{cc[0], c}, {cc[1], L("u%1").arg(c)}, {cc[2], L("VIEJA%1").arg(c)}, {cc[3], L("NUEVA%1").arg(c)}});
  for (int i = 0; i < n; ++i) {
    const int c = 4 + i;
    QVariantMap f{{cc[0], c}, {cc[1], L("u%1").arg(c)}, {cc[2], L("VIEJA%1").arg(c)}, {cc[3], L("NUEVA%1").arg(c)}};
    f[cambios[i].columna] = cambios[i].k->antes;
    e.web(n::CambioContrasenaWeb, f);
  }
  FrmModifContrasenas w(e.ctx);
  QCOMPARE(int(w.lista().size()), 2 + n);
  Entorno::detras(e.web(), n::CambioContrasenaWeb,
                  {L("UPDATE %1 SET ContraseñaActual = 'OTRA2' WHERE Cliente = 2"),
                   L("INSERT INTO %1 (Cliente, Usuario, ContraseñaAntigua, ContraseñaActual) VALUES (3, 'u3', 'VIEJA3', 'NUEVA3')")});
  for (int i = 0; i < n; ++i)
    Entorno::detras(e.web(), n::CambioContrasenaWeb, L("UPDATE %1 SET %2 = ? WHERE Cliente = ?").arg(L("%1"), e.web().citar(cambios[i].columna)),
                    {cambios[i].k->despues, 4 + i});
  e.dialogos.responder({true});
  hijo<QToolButton>(w, "CmdGrabar")->click();
  QCOMPARE(Entorno::filas(e.empresa(), L("SELECT Cliente, Password FROM %1 WHERE Empresa = 1 AND Cliente < 4 ORDER BY Cliente")
                                           .arg(e.empresa().citar(n::ClientesPassword))),
           (QStringList{L("1|NUEVA1"), L("2|VIEJA2"), L("3|VIEJA3")}));
  Conexion& w2 = e.web();
  QCOMPARE(Entorno::filas(w2, L("SELECT %1, %2, %3 FROM %4 WHERE %1 < 4 ORDER BY %1")
                                  .arg(w2.citar(cc[0]), w2.citar(cc[2]), w2.citar(cc[3]), w2.citar(n::CambioContrasenaWeb))),
           (QStringList{L("2|VIEJA2|OTRA2"), L("3|VIEJA3|NUEVA3")}));
  // Each change made again behind the list is neither applied nor deleted from the web.
  QStringList nombrados{L("2")};
  for (int i = 0; i < n; ++i) {
    const CambioEn& k = cambios[i];
    comprobar(e.empresa(), L("SELECT Password FROM %1 WHERE Empresa = 1 AND Cliente = ?").arg(e.empresa().citar(n::ClientesPassword)),
              {4 + i}, L("VIEJA%1").arg(4 + i), k, L("la contraseña de la empresa"));
    comprobar(w2, L("SELECT %1 FROM %2 WHERE Cliente = ?").arg(w2.citar(k.columna), w2.citar(n::CambioContrasenaWeb)), {4 + i},
              k.k->despues, k, L("el cambio en la web"));
    nombrados << QString::number(4 + i);
  }
  QCOMPARE(ultimo(e), L("Datos Actualizados\nNo se han aplicado los cambios de los clientes %1: cada uno ha cambiado desde que se "
                        "mostró la lista.")
                          .arg(nombrados.join(L(", "))));
}

// The consent window: another clerk set the customer's consent after it was shown; then, from
// customer 3 on, one change each that only an exact comparison sees.
void autorizacion(Entorno& e) {
  const std::vector<CambioEn> cambios = cambiosEn({{Clase::Texto, "NombreAbonado"}, {Clase::NuloTexto, "AutorizacionWeb"}});
  const int n = int(cambios.size());
  for (int c = 1; c <= 2 + n; ++c) {
    QVariantMap f{{L("Empresa"), 1}, {L("CodAbonado"), c}, {L("NombreAbonado"), L("CLIENTE %1").arg(c)}, {L("AutorizacionWeb"), kNulo}};
    if (c > 2) f[cambios[c - 3].columna] = cambios[c - 3].k->antes;
    e.empresa(n::Abonados, f);
    e.web(n::DatosRegistrados, {{L("CodigoCliente"), c}, {L("AutorizacionWeb"), L("X")}});
    e.web(n::DatosRD, {{L("CodigoCliente"), c}, {L("AutorizacionWeb"), L("X")}});
  }
  FrmActuAutoWeb w(e.ctx);
  hijo<QLineEdit>(w, "TxtCodCli")->setText(L("1"));
  w.buscarCliente();
  auto* combo = hijo<QComboBox>(w, "ComboAuto");
  QCOMPARE(combo->currentText(), L("NO"));
  combo->setCurrentIndex(0);
  Entorno::detras(e.empresa(), n::Abonados, {L("UPDATE %1 SET AutorizacionWeb = 'N' WHERE Empresa = 1 AND CodAbonado = 1")});
  auto letras = [&] {
    QStringList r = Entorno::filas(e.empresa(), L("SELECT CodAbonado, AutorizacionWeb FROM %1 WHERE Empresa = 1 AND CodAbonado < 3 "
                                                  "ORDER BY CodAbonado")
                                                    .arg(e.empresa().citar(n::Abonados)));
    for (const QString& t : {n::DatosRegistrados, n::DatosRD})
      r << Entorno::filas(e.web(), L("SELECT CodigoCliente, AutorizacionWeb FROM %1 WHERE CodigoCliente < 3 ORDER BY CodigoCliente")
                                       .arg(e.web().citar(t)));
    return r;
  };
  e.dialogos.responder({true});
  hijo<QToolButton>(w, "CmdGrabar")->click();
  QCOMPARE(letras(), (QStringList{L("1|N"), L("2|"), L("1|X"), L("2|X"), L("1|X"), L("2|X")}));
  const QString cambiado = L("No se ha modificado nada: el cliente %1 ha cambiado desde que se mostró (otro usuario o la "
                             "recepción de la Web lo ha grabado). Se muestran sus datos tal como están ahora.");
  QCOMPARE(ultimo(e), cambiado.arg(1));
  QCOMPARE(combo->currentText(), L("NO"));
  // Shown again as stored, it is written.
  combo->setCurrentIndex(0);
  e.dialogos.responder({true});
  hijo<QToolButton>(w, "CmdGrabar")->click();
  QCOMPARE(ultimo(e), L("Datos Modificados"));
  QCOMPARE(letras(), (QStringList{L("1|S"), L("2|"), L("1|S"), L("2|X"), L("1|S"), L("2|X")}));
  for (int i = 0; i < n; ++i) {
    const CambioEn& k = cambios[i];
    const int c = 3 + i;
    hijo<QLineEdit>(w, "TxtCodCli")->setText(QString::number(c));
    w.buscarCliente();
    combo->setCurrentIndex(0);
    Entorno::detras(e.empresa(), n::Abonados,
                    L("UPDATE %1 SET %2 = ? WHERE Empresa = 1 AND CodAbonado = ?").arg(L("%1"), e.empresa().citar(k.columna)),
                    {k.k->despues, c});
    e.dialogos.responder({true});
    hijo<QToolButton>(w, "CmdGrabar")->click();
    QCOMPARE(ultimo(e), cambiado.arg(c));
    const QString sql = L("SELECT %2 FROM %1 WHERE Empresa = 1 AND CodAbonado = ?").arg(e.empresa().citar(n::Abonados));
    comprobar(e.empresa(), sql.arg(e.empresa().citar(k.columna)), {c}, k.k->despues, k, L("lo guardado"));
    if (k.columna != L("AutorizacionWeb")) comprobar(e.empresa(), sql.arg(L("AutorizacionWeb")), {c}, kNulo, k, L("la autorización"));
    for (const QString& t : {n::DatosRegistrados, n::DatosRD})
      comprobar(e.web(), L("SELECT AutorizacionWeb FROM %1 WHERE CodigoCliente = ?").arg(e.web().citar(t)), {c}, L("X"), k,
                L("la autorización en %1").arg(t));
  }
}

const QString kNoExiste = L("Este registro ya no existe como se mostraba: otro usuario lo ha borrado o cambiado desde que se "
                            "mostró.\nNo se ha %1 nada. Se muestran los datos tal como están ahora.");

// The banks grid: a row deleted behind it is not written, its other rows are; a row renamed behind
// it is not deleted.
void bancos(Entorno& e) {
  const QStringList c{L("CodigoInterno"), L("NombreBanco"), L("CodigoOficial")};
  e.web(n::EntidadesBancarias, {{c[0], 49}, {c[1], L("Santander")}, {c[2], L("0049")}});
  e.web(n::EntidadesBancarias, {{c[0], 182}, {c[1], L("BBVA")}, {c[2], L("0182")}});
  e.web(n::EntidadesBancarias, {{c[0], 2100}, {c[1], L("CaixaBank")}, {c[2], L("2100")}});
  Panel p(e, "OptEntidades", R::Entidades);
  RejillaTablaWeb* g = p.g;
  Entorno::detras(e.web(), n::EntidadesBancarias,
                  {L("DELETE FROM %1 WHERE CodigoInterno = 2100"), L("UPDATE %1 SET NombreBanco = 'BBVA, S.A.' WHERE CodigoInterno = 182")});
  auto guardados = [&] {
    return Entorno::filas(e.web(), L("SELECT CodigoInterno, NombreBanco FROM %1 ORDER BY CodigoInterno").arg(e.web().citar(n::EntidadesBancarias)));
  };
  g->ponerCelda(0, 1, L("Banco Santander"));
  QVERIFY(g->escribirFila(0));
  g->ponerCelda(2, 1, L("CaixaBank, S.A."));
  QVERIFY(!g->escribirFila(2));
  QCOMPARE(ultimo(e), kNoExiste.arg(L("grabado")));
  QCOMPARE(guardados(), (QStringList{L("49|Banco Santander"), L("182|BBVA, S.A.")}));
  QCOMPARE(g->tabla().cuenta(), 2);
  // Reloaded, the grid shows the other clerk's name; a delete of the row as it showed it before
  // would have gone by its key alone.
  QCOMPARE(g->index(1, 1).data().toString(), L("BBVA, S.A."));
  Entorno::detras(e.web(), n::EntidadesBancarias, {L("UPDATE %1 SET CodigoOficial = '0183' WHERE CodigoInterno = 182")});
  QVERIFY(!g->borrarFila(1));
  QCOMPARE(ultimo(e), kNoExiste.arg(L("borrado")));
  QCOMPARE(guardados(), (QStringList{L("49|Banco Santander"), L("182|BBVA, S.A.")}));
  QCOMPARE(g->index(1, 2).data().toString(), L("0183"));
  QVERIFY(g->borrarFila(1));
  QCOMPARE(guardados(), QStringList{L("49|Banco Santander")});
  // A row changed behind the grid only as an exact comparison sees it is not deleted either; one that
  // holds such values unchanged is.
  const std::vector<CambioEn> cambios = cambiosEn({{Clase::Texto, "NombreBanco"}, {Clase::NuloTexto, "CodigoOficial"}});
  const int n = int(cambios.size());
  for (int i = 0; i <= n; ++i) {
    QVariantMap f{{c[0], 3000 + i}, {c[1], L("Banco %1").arg(i)}, {c[2], QString::number(3000 + i)}};
    if (i < n) f[cambios[i].columna] = cambios[i].k->antes;
    else f = {{c[0], 3000 + i}, {c[1], L("abc123")}, {c[2], kNulo}};
    e.web(n::EntidadesBancarias, f);
  }
  Panel q(e, "OptEntidades", R::Entidades);
  g = q.g;
  QCOMPARE(g->tabla().cuenta(), 2 + n);
  for (int i = 0; i < n; ++i) {
    const CambioEn& k = cambios[i];
    Entorno::detras(e.web(), n::EntidadesBancarias, L("UPDATE %1 SET %2 = ? WHERE CodigoInterno = ?").arg(L("%1"), e.web().citar(k.columna)),
                    {k.k->despues, 3000 + i});
    QVERIFY2(!g->borrarFila(1 + i), k.k->nombre);
    QCOMPARE(ultimo(e), kNoExiste.arg(L("borrado")));
    comprobar(e.web(), L("SELECT %1 FROM %2 WHERE CodigoInterno = ?").arg(e.web().citar(k.columna), e.web().citar(n::EntidadesBancarias)),
              {3000 + i}, k.k->despues, k, L("lo guardado"));
  }
  QVERIFY(g->borrarFila(1 + n));
  QCOMPARE(e.web().valor(L("SELECT COUNT(*) FROM %1 WHERE CodigoInterno = ?").arg(e.web().citar(n::EntidadesBancarias)), {3000 + n}).toInt(), 0);
}

// The standard powers grid: a row changed behind it is not written, another row is.
void potencias(Entorno& e) {
  const QStringList c{L("IdTarifa"), L("Potencia"), L("Tension"), L("Intensidad"), L("Fases")};
  e.web(n::PotenciasNormalizadas, {{c[0], 1}, {c[1], 3.45}, {c[2], L("230 V")}, {c[3], 15.0}, {c[4], 1}});
  e.web(n::PotenciasNormalizadas, {{c[0], 3}, {c[1], 15.0}, {c[2], L("400 V")}, {c[3], 21.7}, {c[4], 3}});
  Panel p(e, "OptPotencias", R::Potencias);
  RejillaTablaWeb* g = p.g;
  Entorno::detras(e.web(), n::PotenciasNormalizadas, {L("UPDATE %1 SET Tension = '400 V III' WHERE IdTarifa = 3")});
  g->ponerCelda(0, 3, L("16"));
  QVERIFY(g->escribirFila(0));
  g->ponerCelda(1, 3, L("22"));
  QVERIFY(!g->escribirFila(1));
  QCOMPARE(ultimo(e), kNoExiste.arg(L("grabado")));
  QCOMPARE(Entorno::filas(e.web(), L("SELECT IdTarifa, Tension, Intensidad FROM %1 ORDER BY IdTarifa").arg(e.web().citar(n::PotenciasNormalizadas))),
           (QStringList{L("1|230 V|16"), L("3|400 V III|21.7")}));
  QCOMPARE(g->index(1, 2).data().toString(), L("400 V III"));
  QCOMPARE(g->index(1, 3).data().toString(), L("21,7"));
  // Rows changed behind the grid only as an exact comparison sees are not written; one that holds
  // such values unchanged is.
  const std::vector<CambioEn> cambios =
      cambiosEn({{Clase::Texto, "Tension"}, {Clase::Doble, "Intensidad"}, {Clase::NuloNumero, "Intensidad"}});
  const int n = int(cambios.size());
  for (int i = 0; i <= n; ++i) {
    QVariantMap f{{c[0], 10 + i}, {c[1], 1.5}, {c[2], L("230 V")}, {c[3], 15.0}, {c[4], 1}};
    if (i < n) f[cambios[i].columna] = cambios[i].k->antes;
    else f = {{c[0], 10 + i}, {c[1], 1.5}, {c[2], L("abc123")}, {c[3], 123456.0}, {c[4], 1}};
    e.web(n::PotenciasNormalizadas, f);
  }
  Panel q(e, "OptPotencias", R::Potencias);
  g = q.g;
  QCOMPARE(g->tabla().cuenta(), 3 + n);
  const QString fases = L("SELECT Fases FROM %1 WHERE IdTarifa = ?").arg(e.web().citar(n::PotenciasNormalizadas));
  for (int i = 0; i < n; ++i) {
    const CambioEn& k = cambios[i];
    Entorno::detras(e.web(), n::PotenciasNormalizadas, L("UPDATE %1 SET %2 = ? WHERE IdTarifa = ?").arg(L("%1"), e.web().citar(k.columna)),
                    {k.k->despues, 10 + i});
    g->ponerCelda(2 + i, 4, L("2"));
    QVERIFY2(!g->escribirFila(2 + i), k.k->nombre);
    QCOMPARE(ultimo(e), kNoExiste.arg(L("grabado")));
    comprobar(e.web(), fases, {10 + i}, 1, k, L("las fases"));
    comprobar(e.web(), L("SELECT %1 FROM %2 WHERE IdTarifa = ?").arg(e.web().citar(k.columna), e.web().citar(n::PotenciasNormalizadas)),
              {10 + i}, k.k->despues, k, L("lo guardado"));
  }
  g->ponerCelda(2 + n, 4, L("2"));
  QVERIFY(g->escribirFila(2 + n));
  QCOMPARE(e.web().valor(fases, {10 + n}).toInt(), 2);
}

// The tariff prices grid: a price changed behind it keeps the row from being written.
void tarifas(Entorno& e) {
  const QStringList c{L("IdTarifa"), L("Tarifa"), L("PotenciaP1")};
  e.web(n::TarifasDetalles, {{c[0], 1}, {c[1], L("2.0TD")}, {c[2], 0.5}});
  e.web(n::TarifasDetalles, {{c[0], 2}, {c[1], L("3.0TD")}, {c[2], 0.25}});
  Panel p(e, "OptTarifas", R::Tarifas);
  RejillaTablaWeb* g = p.g;
  Entorno::detras(e.web(), n::TarifasDetalles, {L("UPDATE %1 SET PotenciaP1 = 0.75 WHERE IdTarifa = 1")});
  g->ponerCelda(1, 2, L("0,3"));
  QVERIFY(g->escribirFila(1));
  g->ponerCelda(0, 2, L("0,6"));
  QVERIFY(!g->escribirFila(0));
  QCOMPARE(ultimo(e), kNoExiste.arg(L("grabado")));
  QCOMPARE(Entorno::filas(e.web(), L("SELECT IdTarifa, PotenciaP1 FROM %1 ORDER BY IdTarifa").arg(e.web().citar(n::TarifasDetalles))),
           (QStringList{L("1|0.75"), L("2|0.3")}));
  QCOMPARE(g->index(0, 2).data().toString(), L("0,750000"));
  // Prices changed behind the grid only as an exact comparison sees keep the row from being
  // written, an amount and a single-precision price among them (as MariaDB may hold them); a row
  // that holds such values unchanged is written.
  if (e.web().motor() == Motor::MySQL)
    e.web().ejecutar(L("ALTER TABLE %1 MODIFY PotenciaP3 DECIMAL(12,2), MODIFY PotenciaP4 FLOAT").arg(e.web().citar(n::TarifasDetalles)));
  const std::vector<CambioEn> cambios = cambiosEn({{Clase::Texto, "Tarifa"},
                                                   {Clase::Doble, "PotenciaP2"},
                                                   {Clase::Importe, "PotenciaP3"},
                                                   {Clase::Simple, "PotenciaP4"},
                                                   {Clase::NuloNumero, "PotenciaP5"}});
  const int n = int(cambios.size());
  for (int i = 0; i <= n; ++i) {
    QVariantMap f{{c[0], 10 + i}, {c[1], L("T%1").arg(i)}, {c[2], 0.5}, {L("PotenciaP2"), 1.0}, {L("PotenciaP3"), 1.0},
                  {L("PotenciaP4"), 1.0}, {L("PotenciaP5"), 1.0}};
    if (i < n) {
      f[cambios[i].columna] = cambios[i].k->antes;
    } else {
      for (const CambioEn& k : cambios) f[k.columna] = k.k->antes;
      f[c[1]] = L("abc123 ");
    }
    e.web(n::TarifasDetalles, f);
  }
  Panel q(e, "OptTarifas", R::Tarifas);
  g = q.g;
  QCOMPARE(g->tabla().cuenta(), 3 + n);
  const QString p1 = L("SELECT PotenciaP1 FROM %1 WHERE IdTarifa = ?").arg(e.web().citar(n::TarifasDetalles));
  for (int i = 0; i < n; ++i) {
    const CambioEn& k = cambios[i];
    Entorno::detras(e.web(), n::TarifasDetalles, L("UPDATE %1 SET %2 = ? WHERE IdTarifa = ?").arg(L("%1"), e.web().citar(k.columna)),
                    {k.k->despues, 10 + i});
    g->ponerCelda(2 + i, 2, L("0,6"));
    QVERIFY2(!g->escribirFila(2 + i), k.k->nombre);
    QCOMPARE(ultimo(e), kNoExiste.arg(L("grabado")));
    comprobar(e.web(), p1, {10 + i}, 0.5, k, L("el precio P1"));
    comprobar(e.web(), L("SELECT %1 FROM %2 WHERE IdTarifa = ?").arg(e.web().citar(k.columna), e.web().citar(n::TarifasDetalles)),
              {10 + i}, k.k->despues, k, L("lo guardado"));
  }
  g->ponerCelda(2 + n, 2, L("0,6"));
  QVERIFY(g->escribirFila(2 + n));
  QCOMPARE(e.web().valor(p1, {10 + n}).toDouble(), 0.6);
}

// The retailer logins: a login changed behind the window only as an exact comparison sees is not
// written over; one that holds such a password unchanged is.
void comercializadoras(Entorno& e) {
  const QStringList c{L("NombreEmpresa"), L("Usuario"), L("Password")};
  const std::vector<CambioEn> cambios = cambiosEn({{Clase::Texto, "Password"}, {Clase::NuloTexto, "Password"}});
  const int n = int(cambios.size());
  e.web(n::PasswordComercializadoras, {{c[0], L("ACME")}, {c[1], L("ana")}, {c[2], L("abc123")}});
  for (int i = 0; i < n; ++i) e.web(n::PasswordComercializadoras, {{c[0], L("K%1").arg(i)}, {c[1], L("u")}, {c[2], cambios[i].k->antes}});
  FrmPasCom w(e.ctx);
  QCOMPARE(w.filas(), 1 + n);
  auto* rejilla = hijo<QTableView>(w, "TdbgridDatos");
  const QString clave = L("SELECT Password FROM %1 WHERE NombreEmpresa = ?").arg(e.web().citar(n::PasswordComercializadoras));
  for (int i = 0; i < n; ++i) {
    const CambioEn& k = cambios[i];
    MoverRejilla(rejilla, 1 + i);
    hijo<QToolButton>(w, "cmdEditar")->click();
    hijo<QLineEdit>(w, "TxtPasword")->setText(L("mia"));
    Entorno::detras(e.web(), n::PasswordComercializadoras, L("UPDATE %1 SET Password = ? WHERE NombreEmpresa = ?"),
                    {k.k->despues, L("K%1").arg(i)});
    hijo<QToolButton>(w, "CmdGrabar")->click();
    QCOMPARE(ultimo(e), L("No se ha grabado nada: el registro ya no está en la web como se mostraba (otro usuario lo ha "
                          "cambiado o borrado)."));
    comprobar(e.web(), clave, {L("K%1").arg(i)}, k.k->despues, k, L("lo guardado"));
    hijo<QToolButton>(w, "cmdCancelar(0)")->click();
  }
  e.dialogos.limpiar();
  MoverRejilla(rejilla, 0);
  hijo<QToolButton>(w, "cmdEditar")->click();
  hijo<QLineEdit>(w, "TxtPasword")->setText(L("nueva"));
  hijo<QToolButton>(w, "CmdGrabar")->click();
  QCOMPARE(e.dialogos.mensajes(), QStringList());
  QCOMPARE(e.web().valor(clave, {L("ACME")}).toString(), L("nueva"));
}

using Caso = void (*)(Entorno&);
const std::pair<const char*, Caso> kCasos[] = {{"usuarios y contraseñas", usuarios},
                                               {"contraseñas cambiadas en la web", cambiosWeb},
                                               {"autorización web", autorizacion},
                                               {"entidades bancarias", bancos},
                                               {"potencias normalizadas", potencias},
                                               {"tarifas precios", tarifas},
                                               {"contraseñas de comercializadoras", comercializadoras}};

void motores() {
  QTest::addColumn<bool>("mariadb");
  QTest::newRow("sqlite") << false;
  QTest::newRow("mariadb") << true;
}
}  // namespace

class PruebaListasMostradas : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() { QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain)); }

  void filaCambiadaDetras_data() {
    QTest::addColumn<int>("caso");
    QTest::addColumn<bool>("mariadb");
    for (bool m : {false, true})
      for (int i = 0; i < int(std::size(kCasos)); ++i)
        QTest::addRow("%s, %s", kCasos[i].first, m ? "mariadb" : "sqlite") << i << m;
  }
  // The list (or grid) is read, another connection changes a row, the clerk saves: the changed row
  // keeps what the other connection stored and is named, the other rows are written.
  void filaCambiadaDetras() {
    QFETCH(int, caso);
    QFETCH(bool, mariadb);
    if (mariadb) REQUIERE_MARIADB();
    Entorno e(mariadb);
    kCasos[caso].second(e);
  }

  void bancoNuevoSinCodigo_data() { motores(); }
  // A bank typed in the new-row line without its code is refused in Spanish on every engine (the
  // code is the company's bank code: nothing can make one up); given one, it is stored and shown.
  void bancoNuevoSinCodigo() {
    QFETCH(bool, mariadb);
    if (mariadb) REQUIERE_MARIADB();
    Entorno e(mariadb);
    e.web(n::EntidadesBancarias, {{L("CodigoInterno"), 2100}, {L("NombreBanco"), L("CaixaBank")}, {L("CodigoOficial"), L("2100")}});
    Panel p(e, "OptEntidades", R::Entidades);
    RejillaTablaWeb* g = p.g;
    g->ponerCelda(1, 1, L("Banco Nuevo"));
    QVERIFY(!g->escribirFila(1));
    QCOMPARE(ultimo(e), L("No se ha grabado la fila: falta el valor de «Código», que la identifica; pulse Escape para descartar la fila "
                            "nueva."));
    QCOMPARE(e.web().contarFilas(n::EntidadesBancarias), qint64(1));
    QVERIFY(g->pendiente(1));
    g->ponerCelda(1, 0, L("3025"));
    QVERIFY(g->escribirFila(1));
    QCOMPARE(Entorno::filas(e.web(), L("SELECT CodigoInterno, NombreBanco FROM %1 ORDER BY CodigoInterno")
                                         .arg(e.web().citar(n::EntidadesBancarias))),
             (QStringList{L("2100|CaixaBank"), L("3025|Banco Nuevo")}));
    QCOMPARE(g->index(1, 0).data().toString(), L("3025"));
    // Edited again, the new row is found by the key it was stored under.
    g->ponerCelda(1, 1, L("Banco Nuevo, S.A."));
    QVERIFY(g->escribirFila(1));
    QCOMPARE(e.web().valor(L("SELECT NombreBanco FROM %1 WHERE CodigoInterno = 3025").arg(e.web().citar(n::EntidadesBancarias))).toString(),
             L("Banco Nuevo, S.A."));
  }

  void numerosDeLaRejilla_data() { motores(); }
  // A number column shows one form, the Spanish one, loaded or typed; an editor closed as it
  // opened writes nothing, so what is stored stays exactly as it was.
  void numerosDeLaRejilla() {
    QFETCH(bool, mariadb);
    if (mariadb) REQUIERE_MARIADB();
    Entorno e(mariadb);
    const QStringList c{L("IdTarifa"), L("Potencia"), L("Tension"), L("Intensidad"), L("Fases")};
    const double inexacto = 0.1 + 0.2;
    e.web(n::PotenciasNormalizadas, {{c[0], 3}, {c[1], 1234.5}, {c[2], L("400 V")}, {c[3], 21.7}, {c[4], 3}});
    e.web(n::PotenciasNormalizadas, {{c[0], 4}, {c[1], 2.0}, {c[2], L("230 V")}, {c[3], inexacto}, {c[4], 1}});
    Panel p(e, "OptPotencias", R::Potencias);
    RejillaTablaWeb* g = p.g;
    auto texto = [&](int f, int col) { return g->index(f, col).data().toString(); };
    QCOMPARE(texto(0, 1), L("1.234,500"));
    QCOMPARE(texto(0, 3), L("21,7"));
    QCOMPARE(texto(0, 4), L("3"));
    QCOMPARE(texto(1, 3), L("0,30000000000000004"));
    // Editors opened and closed as they were: nothing to write.
    for (int col : {1, 3, 4}) g->ponerCelda(1, col, g->textoCelda(1, col));
    QVERIFY(!g->pendiente(1));
    g->ponerCelda(0, 3, L("21,70"));
    QVERIFY(g->escribirFila(0));
    QCOMPARE(texto(0, 3), L("21,7"));
    g->ponerCelda(0, 3, L("22.5"));
    QVERIFY(g->escribirFila(0));
    QCOMPARE(texto(0, 3), L("22,5"));
    Consulta q = e.web().consulta(L("SELECT Intensidad, Potencia FROM %1 ORDER BY IdTarifa").arg(e.web().citar(n::PotenciasNormalizadas)));
    QVERIFY(q.siguiente());
    QCOMPARE(q.valor(0).toDouble(), 22.5);
    QCOMPARE(q.valor(1).toDouble(), 1234.5);
    QVERIFY(q.siguiente());
    QCOMPARE(q.valor(0).toDouble(), inexacto);
    QCOMPARE(e.dialogos.mensajes(), QStringList());
  }

  // A web office may keep a power in a single-precision column, read back with fewer digits than
  // the server compares: a row whose only change is in another column is still the row shown.
  void columnaDeSimplePrecision() {
    REQUIERE_MARIADB();
    Entorno e(true);
    e.web().ejecutar(L("ALTER TABLE %1 MODIFY Intensidad FLOAT, MODIFY Potencia FLOAT NOT NULL").arg(e.web().citar(n::PotenciasNormalizadas)));
    const QStringList c{L("IdTarifa"), L("Potencia"), L("Tension"), L("Intensidad"), L("Fases")};
    e.web(n::PotenciasNormalizadas, {{c[0], 3}, {c[1], 10913.54}, {c[2], L("400 V")}, {c[3], 21.7}, {c[4], 3}});
    Panel p(e, "OptPotencias", R::Potencias);
    p.g->ponerCelda(0, 2, L("400 V III"));
    QVERIFY(p.g->escribirFila(0));
    QCOMPARE(e.web().valor(L("SELECT Tension FROM %1").arg(e.web().citar(n::PotenciasNormalizadas))).toString(), L("400 V III"));
    // A real change behind it is still seen.
    Entorno::detras(e.web(), n::PotenciasNormalizadas, {L("UPDATE %1 SET Intensidad = 25")});
    p.g->ponerCelda(0, 2, L("400 V"));
    QVERIFY(!p.g->escribirFila(0));
    QCOMPARE(ultimo(e), kNoExiste.arg(L("grabado")));
  }
};

PRUEBA_MAIN(PruebaListasMostradas)
#include "prueba_listas_mostradas.moc"
