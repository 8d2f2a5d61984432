// The "Mantenimiento" window: the option panel and Ok, the five record editors (new, edit,
// delete, cancel, save), their language codes and date boxes, and the web time-out.
#include "bd_prueba.h"
#include "common/db/nombres_tablas.h"
#include "common/fallo_conexion_web.h"
#include "common/ui/caja_fecha.h"
#include "fixturas_mantenimiento.h"
#include "maintenance/frm_mantenimiento_web.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QtTest>

namespace n = nombres;
using fixturas::fila;
using E = FrmMantenimientoWeb::Editor;

namespace {
QString L(const char* s) { return QString::fromUtf8(s); }

void noticia(Conexion& w, int id, const QVariant& idioma = {}, const QVariant& fecha = QDate(2024, 5, 1)) {
  fila(w, n::noticias, {L("id"), L("titular"), L("texto"), L("fecha"), L("idioma")},
       {id, QStringLiteral("Titular %1").arg(id), L("Texto"), w.adaptar(fecha), idioma});
}

template <class W>
W* control(QWidget* v, const char* nombre) {
  W* w = v->findChild<W*>(L(nombre));
  if (!w) qFatal("sin control %s", nombre);
  return w;
}

void elegir(FrmMantenimientoWeb& v, const char* opcion) {
  control<QRadioButton>(&v, opcion)->setChecked(true);
  v.Ok();
}

const char* panelDe(E e) {
  switch (e) {
    case E::Noticias: return "OptNoticias";
    case E::Cortes: return "OptCortes";
    case E::TextoRD: return "OptTextoRD";
    case E::Ciudades: return "OptCiudades";
    case E::TarifasTextos: return "OptTarContra";
  }
  return "";
}
}  // namespace

class PruebaVentanaMantenimiento : public QObject {
  Q_OBJECT
 private slots:
  // A fresh window shows the option panel with "Noticias" chosen; Ok opens the news on their last
  // item; the exit button goes back with the option kept.
  void panelDeOpciones() {
    fixturas::Mantenimiento b;
    noticia(b.web(), 3);
    noticia(b.web(), 9, L("Cat"));
    FrmMantenimientoWeb v(b.ctx);
    QCOMPARE(v.windowTitle(), L("Mantenimiento"));
    QCOMPARE(v.panelVisible()->objectName(), L("PanelPrincipal"));
    QVERIFY(control<QRadioButton>(&v, "OptNoticias")->isChecked());
    v.Ok();
    QCOMPARE(v.panelVisible()->objectName(), L("PanelNoticias"));
    QCOMPARE(control<QLineEdit>(&v, "TxtNomNoticia")->text(), L("Titular 9"));
    QCOMPARE(control<QComboBox>(&v, "cmbIdioma")->currentIndex(), 2);
    v.VolverOpciones();
    QCOMPARE(v.panelVisible()->objectName(), L("PanelPrincipal"));
    QVERIFY(control<QRadioButton>(&v, "OptNoticias")->isChecked());
    elegir(v, "OptTarOf");
    QCOMPARE(v.panelVisible()->objectName(), L("PanelTarifas"));
    QCOMPARE(control<QLabel>(&v, "Label1(0)")->text(), L("Ofertas Precios"));
    QVERIFY(control<QWidget>(&v, "CmdActuPrecios")->isHidden());
    QCOMPARE(v.modoTarifas(), 2);
    v.VolverOpciones();
    elegir(v, "OptTarifas");
    QCOMPARE(control<QLabel>(&v, "Label1(0)")->text(), L("Tarifas Precios"));
    QVERIFY(!control<QWidget>(&v, "CmdActuPrecios")->isHidden());
    QCOMPARE(control<QWidget>(&v, "TdbgridTarifas")->geometry(), QRect(16, 128, 849, 369));
  }

  void nuevaClave_data() {
    QTest::addColumn<QVariantList>("ids");
    QTest::addColumn<qlonglong>("esperada");
    QTest::newRow("3, 7 y 12") << QVariantList{3, 7, 12} << 13LL;
    QTest::newRow("vacía") << QVariantList{} << 1LL;
    QTest::newRow("código de población 40000") << QVariantList{40000} << 40001LL;
  }
  // New proposes the highest key + 1 and the save stores it, beyond 16 bits too.
  void nuevaClave() {
    QFETCH(QVariantList, ids);
    QFETCH(qlonglong, esperada);
    fixturas::Mantenimiento b;
    for (const QVariant& id : ids) fila(b.web(), n::CiudadesSuministro, {L("IdCiudad"), L("Ciudad")}, {id, L("Ciudad")});
    FrmMantenimientoWeb v(b.ctx);
    elegir(v, "OptCiudades");
    v.Nuevo(E::Ciudades);
    QCOMPARE(control<QLineEdit>(&v, "txtIdCiudad")->text(), QString::number(esperada));
    QVERIFY(v.enEdicion(E::Ciudades));
    QVERIFY(!control<QWidget>(&v, "CmdActuCiudades")->isEnabled());
    control<QLineEdit>(&v, "txtCiudad")->setText(L("Nueva"));
    v.Grabar(E::Ciudades);
    QVERIFY(!v.enEdicion(E::Ciudades));
    QCOMPARE(fixturas::columna(b.web(), n::CiudadesSuministro, L("IdCiudad"), L("IdCiudad")).last().toLongLong(), esperada);
    QCOMPARE(v.tabla(E::Ciudades).valor(L("Ciudad")).toString(), L("Nueva"));
  }

  void codigosIdioma_data() {
    QTest::addColumn<int>("editor");
    QTest::addColumn<QVariant>("guardado");
    QTest::addColumn<int>("indice");
    QTest::newRow("noticias esp") << int(E::Noticias) << QVariant(L("esp")) << 1;
    QTest::newRow("noticias ES no") << int(E::Noticias) << QVariant(L("ES")) << 0;
    QTest::newRow("noticias Null") << int(E::Noticias) << QVariant() << 0;
    QTest::newRow("cortes es") << int(E::Cortes) << QVariant(L("es")) << 1;
    QTest::newRow("cortes ENG") << int(E::Cortes) << QVariant(L("ENG")) << 5;
    QTest::newRow("cortes  ES") << int(E::Cortes) << QVariant(L(" ES")) << 0;
    QTest::newRow("cortes blancos") << int(E::Cortes) << QVariant(L("  ")) << 0;
    QTest::newRow("rd Gal") << int(E::TextoRD) << QVariant(L("Gal")) << 3;
    QTest::newRow("rd eu") << int(E::TextoRD) << QVariant(L("eu")) << 4;
    QTest::newRow("rd  ES") << int(E::TextoRD) << QVariant(L(" ES")) << 0;
  }
  // The stored code selects the language entry; a save writes the table's own form of it.
  void codigosIdioma() {
    QFETCH(int, editor);
    QFETCH(QVariant, guardado);
    QFETCH(int, indice);
    fixturas::Mantenimiento b;
    Conexion& w = b.web();
    const E e = E(editor);
    const char* combo = e == E::Noticias ? "cmbIdioma" : e == E::Cortes ? "cmbIdiomaCorte" : "cmbIdiomaTextoRD";
    if (e == E::Noticias) noticia(w, 1, guardado);
    if (e == E::Cortes) fila(w, n::cortes_luz, {L("id"), L("idioma")}, {1, guardado});
    if (e == E::TextoRD) fila(w, n::TextoRD, {L("IdTextoRD"), L("TextoRD"), L("Idioma")}, {1, L("t"), guardado});
    FrmMantenimientoWeb v(b.ctx);
    elegir(v, panelDe(e));
    if (e == E::TextoRD) v.Mostrar(e);
    QCOMPARE(control<QComboBox>(&v, combo)->currentIndex(), indice);
    // Saved again with Galego: each table keeps its own code.
    v.Editar(e);
    control<QComboBox>(&v, combo)->setCurrentIndex(3);
    v.Grabar(e);
    const QString tabla = e == E::Noticias ? n::noticias : e == E::Cortes ? n::cortes_luz : n::TextoRD;
    QCOMPARE(fixturas::columna(w, tabla, L("idioma"), e == E::TextoRD ? L("IdTextoRD") : L("id")).first().toString(),
             e == E::Cortes ? L("Ga") : L("Gal"));
  }

  void borrarRecoloca_data() {
    QTest::addColumn<int>("filas");
    QTest::addColumn<int>("borrada");  // 1-based
    QTest::addColumn<int>("mostrada"); // id shown afterwards; 0: editor emptied
    QTest::newRow("3ª de 5") << 5 << 3 << 4;
    QTest::newRow("5ª de 5") << 5 << 5 << 4;
    QTest::newRow("única") << 1 << 1 << 0;
  }
  void borrarRecoloca() {
    QFETCH(int, filas);
    QFETCH(int, borrada);
    QFETCH(int, mostrada);
    fixturas::Mantenimiento b;
    for (int i = 1; i <= filas; ++i) noticia(b.web(), i);
    FrmMantenimientoWeb v(b.ctx);
    v.Ok();
    v.Nuevo(E::Noticias);  // leaves the new-record flag set: the emptied date box stays empty all the same
    v.Cancelar(E::Noticias);
    v.Navegar(E::Noticias, Navegacion::Primero);
    for (int i = 1; i < borrada; ++i) v.Navegar(E::Noticias, Navegacion::Siguiente);
    b.dialogos.responder({false});
    v.Borrar(E::Noticias);
    QCOMPARE(fixturas::filas(b.web(), n::noticias), filas);
    b.dialogos.responder({true});
    v.Borrar(E::Noticias);
    QCOMPARE(b.dialogos.preguntas().last(), L("¿Desea eliminar el Registro seleccionado?"));
    QCOMPARE(fixturas::filas(b.web(), n::noticias), filas - 1);
    if (mostrada) {
      QCOMPARE(control<QLineEdit>(&v, "TxtNomNoticia")->text(), QStringLiteral("Titular %1").arg(mostrada));
    } else {
      QCOMPARE(control<QLineEdit>(&v, "TxtNomNoticia")->text(), QString());
      QCOMPARE(control<QLineEdit>(&v, "TxtFecha")->text(), QString());
    }
  }

  void fechas_data() {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QDate>("guardada");  // invalid: nothing written
    QTest::addColumn<QString>("mensaje");
    QTest::newRow("1/2/2008") << L("1/2/2008") << QDate(2008, 2, 1) << QString();
    QTest::newRow("31/02/2005") << L("31/02/2005") << QDate() << L("La Fecha no es correcta");
    QTest::newRow("vacía") << QString() << QDate() << L("Debe introducir una Fecha");
  }
  // The news date box: read day first, a date that is not one stops the save and writes nothing.
  void fechas() {
    QFETCH(QString, texto);
    QFETCH(QDate, guardada);
    QFETCH(QString, mensaje);
    QCOMPARE(TextoFecha(LeerFecha(L("1/2/2008"))), L("01/02/2008"));
    fixturas::Mantenimiento b;
    FrmMantenimientoWeb v(b.ctx);
    v.Ok();
    v.Nuevo(E::Noticias);
    QCOMPARE(control<QLineEdit>(&v, "TxtFecha")->text(), TextoFecha(QDate::currentDate()));
    control<QLineEdit>(&v, "TxtFecha")->setText(texto);
    v.Grabar(E::Noticias);
    if (guardada.isValid()) {
      QCOMPARE(b.dialogos.mensajes(), QStringList());
      QCOMPARE(aFecha(fixturas::columna(b.web(), n::noticias, L("fecha"), L("id")).first()), guardada);
      QCOMPARE(fixturas::columna(b.web(), n::noticias, L("idioma"), L("id")).first().toString(), L("  "));
    } else {
      QCOMPARE(b.dialogos.mensajes(), QStringList{mensaje});
      QCOMPARE(fixturas::filas(b.web(), n::noticias), 0);
      QVERIFY(v.enEdicion(E::Noticias));
    }
  }

  // Power cuts: texts stored trimmed, an empty date as Null; the cut number is the stored one.
  void cortes() {
    fixturas::Mantenimiento b;
    fila(b.web(), n::cortes_luz, {L("id")}, {7});
    FrmMantenimientoWeb v(b.ctx);
    elegir(v, "OptCortes");
    QCOMPARE(control<QLineEdit>(&v, "txtIDCorte")->text(), L("7"));
    v.Nuevo(E::Cortes);
    QCOMPARE(control<QLineEdit>(&v, "txtIDCorte")->text(), L("8"));
    QVERIFY(!control<QLineEdit>(&v, "txtIDCorte")->isReadOnly());
    control<QLineEdit>(&v, "txtIDCorte")->setText(L("99"));
    control<QLineEdit>(&v, "TxtHorasCorte")->setText(L("  9:00 a 11:00  "));
    v.Grabar(E::Cortes);
    QCOMPARE(control<QLineEdit>(&v, "txtIDCorte")->text(), L("8"));
    Consulta q = b.web().consulta(L("SELECT \"dia\", \"Horas\", \"idioma\" FROM \"cortes_luz\" WHERE \"id\" = 8"));
    QVERIFY(q.siguiente());
    QVERIFY(q.valor(0).isNull());
    QCOMPARE(q.valor(1).toString(), L("9:00 a 11:00"));
    QCOMPARE(q.valor(2).toString(), L("  "));
    b.dialogos.limpiar();
    v.Navegar(E::Cortes, Navegacion::Siguiente);
    QCOMPARE(b.dialogos.mensajes(), QStringList{L("No hay mas Cortes")});
  }

  // The tariff texts save writes only the filter's language.
  void tarifasTextosPorIdioma() {
    fixturas::Mantenimiento b;
    fila(b.web(), n::TarifasDetalles, {L("IdTarifa"), L("Tarifa"), L("TarifaTitulo_es"), L("TarifaTitulo_ca")},
         {5, L("2.0TD"), L("Título"), L("Títol")});
    FrmMantenimientoWeb v(b.ctx);
    elegir(v, "OptTarContra");
    auto* filtro = control<QComboBox>(&v, "cmbIdiomaFiltro");
    filtro->setCurrentIndex(1);
    emit filtro->activated(1);
    v.Mostrar(E::TarifasTextos);
    QCOMPARE(control<QLineEdit>(&v, "txtTitularTTW")->text(), L("Títol"));
    v.Editar(E::TarifasTextos);
    QVERIFY(!filtro->isEnabled());
    control<QLineEdit>(&v, "txtTitularTTW")->setText(L("Títol nou"));
    v.Grabar(E::TarifasTextos);
    QVERIFY(filtro->isEnabled());
    QCOMPARE(fixturas::columna(b.web(), n::TarifasDetalles, L("TarifaTitulo_ca"), L("IdTarifa")).first().toString(), L("Títol nou"));
    QCOMPARE(fixturas::columna(b.web(), n::TarifasDetalles, L("TarifaTitulo_es"), L("IdTarifa")).first().toString(), L("Título"));
  }

  // A real statement time-out on MariaDB (the news table locked by another session): Ok and a save
  // say so under the company's title and raise the load-failed flag; the save's retry writes one row.
  void tiempoAgotado() {
    REQUIERE_MARIADB();
    fixturas::Mantenimiento b(true);
    b.web().ejecutar(L("SET SESSION lock_wait_timeout = 1"));
    b.web().ejecutar(L("SET SESSION innodb_lock_wait_timeout = 1"));
    Conexion otra(b.web().parametros());
    otra.abrir();
    FrmMantenimientoWeb v(b.ctx);
    otra.ejecutar(L("LOCK TABLES `noticias` WRITE"));
    v.Ok();
    QCOMPARE(b.dialogos.registro.size(), 1);
    QCOMPARE(b.dialogos.registro.first().texto, textoFalloConexionWeb);
    QCOMPARE(b.dialogos.registro.first().titulo, tituloFalloConexionWeb);
    QVERIFY(b.ctx.FalloCarga);
    QCOMPARE(v.panelVisible()->objectName(), L("PanelNoticias"));
    otra.ejecutar(L("UNLOCK TABLES"));
    v.Ok();
    QVERIFY(!b.ctx.FalloCarga);
    v.Nuevo(E::Noticias);
    control<QLineEdit>(&v, "TxtNomNoticia")->setText(L("Corte de suministro"));
    b.dialogos.limpiar();
    otra.ejecutar(L("LOCK TABLES `noticias` WRITE"));
    v.Grabar(E::Noticias);
    QCOMPARE(b.dialogos.mensajes(), QStringList{textoFalloConexionWeb});
    QVERIFY(b.ctx.FalloCarga);
    QVERIFY(v.enEdicion(E::Noticias));
    otra.ejecutar(L("UNLOCK TABLES"));
    v.Grabar(E::Noticias);
    QVERIFY(!b.ctx.FalloCarga);
    QCOMPARE(fixturas::filas(b.web(), n::noticias), 1);
    QVERIFY(!v.enEdicion(E::Noticias));
  }
};

QTEST_MAIN(PruebaVentanaMantenimiento)
#include "prueba_ventana_mantenimiento.moc"
