// The "Mantenimiento" window: the option panel and Ok, the five record editors (new, edit,
// delete, cancel, save), their language codes and date boxes, and the web time-out.
#include "aplicacion_prueba.h"
#include "bd_prueba.h"
#include "common/db/nombres_tablas.h"
#include "common/fallo_conexion_web.h"
#include "common/ui/caja_fecha.h"
#include "common/ui/limite_tecleo.h"
#include "fixturas_mantenimiento.h"
#include "maintenance/frm_mantenimiento_web.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTableView>
#include <QtTest>

namespace n = nombres;
using fixturas::fila;
using E = FrmMantenimientoWeb::Editor;
using R = FrmMantenimientoWeb::Rejilla;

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

// Three rows of an editor's table, told apart in every column the editor shows, and what the
// editor shows of each, in the order the panel lists them.
struct FilasEditor {
  QString tabla, clave;
  QStringList cajas;               // boxes compared, in this order
  QList<QStringList> mostradas;    // per listed row: the boxes' texts
  QStringList claves;              // per listed row: its key
  const char* combo = nullptr;     // language list, if any
  QList<int> idiomas;              // per listed row: its entry
  const char* libre;               // a text box an edit changes
  QString columnaLibre;            // the column that box writes
  int inicial;                     // row shown at opening
  std::array<const char*, 4> botones;
  const char *editar, *grabar;
};

FilasEditor filasEditor(E e, Conexion& w) {
  FilasEditor f;
  switch (e) {
    case E::Noticias:
      for (int i = 1; i <= 3; ++i)
        fila(w, n::noticias, {L("id"), L("titular"), L("texto"), L("fecha"), L("idioma")},
             {i, QStringLiteral("Titular %1").arg(i), QStringLiteral("Texto %1").arg(i), w.adaptar(QDate(2024, i, 10 + i)),
              QStringList{L("Esp"), L("Cat"), L("Eng")}.at(i - 1)});
      f = {n::noticias, L("id"), {L("TxtNomNoticia"), L("TxtFecha"), L("TxtObs")},
           {{L("Titular 1"), L("11/01/2024"), L("Texto 1")}, {L("Titular 2"), L("12/02/2024"), L("Texto 2")},
            {L("Titular 3"), L("13/03/2024"), L("Texto 3")}},
           {L("1"), L("2"), L("3")}, "cmbIdioma", {1, 2, 5}, "TxtNomNoticia", L("titular"), 2,
           {"cmdPrimero", "cmdAnterior", "cmdSiguiente", "cmdUltimo"}, "cmdEditar", "CmdGrabar"};
      break;
    case E::Cortes:
      for (int i = 1; i <= 3; ++i)
        fila(w, n::cortes_luz, {L("id"), L("dia"), L("Horas"), L("Municipio"), L("Lugar"), L("idioma")},
             {i, w.adaptar(QDate(2025, i, i)), QStringLiteral("%1:00").arg(i), QStringLiteral("Municipio %1").arg(i),
              QStringLiteral("Calle %1").arg(i), QStringList{L("Es"), L("Ca"), L("En")}.at(i - 1)});
      f = {n::cortes_luz, L("id"), {L("txtIDCorte"), L("TxtFechaCorte"), L("TxtHorasCorte"), L("TxtMunicipioCorte"), L("TxtMotivoCorte")},
           {{L("1"), L("01/01/2025"), L("1:00"), L("Municipio 1"), L("Calle 1")},
            {L("2"), L("02/02/2025"), L("2:00"), L("Municipio 2"), L("Calle 2")},
            {L("3"), L("03/03/2025"), L("3:00"), L("Municipio 3"), L("Calle 3")}},
           {L("1"), L("2"), L("3")}, "cmbIdiomaCorte", {1, 2, 5}, "TxtMunicipioCorte", L("Municipio"), 0,
           {"CmdPrimerCorte", "CmdAnteriorCorte", "CmdSiguienteCorte", "CmdUltimoCorte"}, "cmdEditarCorte", "cmdOkCorte"};
      break;
    case E::TextoRD:
      for (int i = 1; i <= 3; ++i)
        fila(w, n::TextoRD, {L("IdTextoRD"), L("TextoRD"), L("Idioma")},
             {i, QStringLiteral("Texto RD %1\nsegunda línea").arg(i), QStringList{L("Esp"), L("Gal"), L("Eus")}.at(i - 1)});
      f = {n::TextoRD, L("IdTextoRD"), {L("txtTextoRD")},
           {{L("Texto RD 1\nsegunda línea")}, {L("Texto RD 2\nsegunda línea")}, {L("Texto RD 3\nsegunda línea")}},
           {L("1"), L("2"), L("3")}, "cmbIdiomaTextoRD", {1, 3, 4}, "txtTextoRD", L("TextoRD"), 0,
           {"CmdPrimerRD", "CmdAnteriorRD", "CmdSiguienteRD", "CmdUltimoRD"}, "CmdEditarRD", "CmdGrabarRD"};
      break;
    case E::Ciudades:
      for (int i = 1; i <= 3; ++i) fila(w, n::CiudadesSuministro, {L("IdCiudad"), L("Ciudad")}, {i * 10, QStringLiteral("Ciudad %1").arg(i)});
      f = {n::CiudadesSuministro, L("IdCiudad"), {L("txtIdCiudad"), L("txtCiudad")},
           {{L("10"), L("Ciudad 1")}, {L("20"), L("Ciudad 2")}, {L("30"), L("Ciudad 3")}},
           {L("10"), L("20"), L("30")}, nullptr, {}, "txtCiudad", L("Ciudad"), 0,
           {"CmdPrimerCiudad", "CmdAnteriorCiudad", "CmdSiguienteCiudad", "CmdUltimoCiudad"}, "CmdEditarCiudad", "CmdGrabarCiudad"};
      break;
    case E::TarifasTextos: {
      // Listed by type and position, not by id: 3, 2, 1.
      const QStringList c{L("IdTarifa"), L("Tarifa"), L("TipoPotencia"), L("Orden"), L("TarifaTitulo_es"), L("TarifaAclarador_es"),
                          L("TarifaTitulo_ca"), L("PotenciaP1")};
      fila(w, n::TarifasDetalles, c, {1, L("Tarifa 1"), 2, 1, L("Título 1"), L("Aclara 1"), L("Títol 1"), 0.25});
      fila(w, n::TarifasDetalles, c, {2, L("Tarifa 2"), 1, 2, L("Título 2"), L("Aclara 2"), L("Títol 2"), 0.5});
      fila(w, n::TarifasDetalles, c, {3, L("Tarifa 3"), 1, 1, L("Título 3"), L("Aclara 3"), L("Títol 3"), 0.75});
      f = {n::TarifasDetalles, L("IdTarifa"),
           {L("txtDescripcionTTW"), L("txtTipoTTW"), L("txtOrdenTTW"), L("txtTitularTTW"), L("txtAclaradorTTW")},
           {{L("Tarifa 3"), L("1"), L("1"), L("Título 3"), L("Aclara 3")},
            {L("Tarifa 2"), L("1"), L("2"), L("Título 2"), L("Aclara 2")},
            {L("Tarifa 1"), L("2"), L("1"), L("Título 1"), L("Aclara 1")}},
           {L("3"), L("2"), L("1")}, nullptr, {}, "txtTitularTTW", L("TarifaTitulo_es"), 0,
           {"CmdPrimerTarContra", "CmdAntesTarContra", "CmdSiguienteTarContra", "CmdUltimoTarContra"}, "cmdEditarTTW",
           "cmdGrabarTTW"};
      break;
    }
  }
  return f;
}

QString textoCaja(QWidget* v, const QString& nombre) {
  if (auto* le = v->findChild<QLineEdit*>(nombre)) return le->text();
  if (auto* pt = v->findChild<QPlainTextEdit*>(nombre)) return pt->toPlainText();
  qFatal("sin caja %s", qPrintable(nombre));
}

void ponerCaja(QWidget* v, const QString& nombre, const QString& texto) {
  if (auto* le = v->findChild<QLineEdit*>(nombre)) le->setText(texto);
  else v->findChild<QPlainTextEdit*>(nombre)->setPlainText(texto);
}

// Every row and column of a table, in key order.
QList<QVariantList> volcado(Conexion& w, const QString& tabla, const QString& clave) {
  QList<QVariantList> r;
  Consulta q = w.consulta(QStringLiteral("SELECT * FROM %1 ORDER BY %2").arg(w.citar(tabla), w.citar(clave)));
  while (q.siguiente()) {
    QVariantList f;
    for (int i = 0; i < q.columnas(); ++i) f << q.valor(i);
    r << f;
  }
  return r;
}

void pulsar(QWidget* v, const char* boton) { control<QAbstractButton>(v, boton)->click(); }
}  // namespace

class PruebaVentanaMantenimiento : public QObject {
  Q_OBJECT
 private slots:
  // A warning of Qt is a fault of the window (an editor closed twice, an edit that failed).
  void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral(".*"))); }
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


  void editoresSiguenLaFila_data() {
    QTest::addColumn<int>("editor");
    QTest::addColumn<bool>("mariadb");
    const char* nombres[] = {"noticias", "cortes", "texto RD", "ciudades", "tarifas textos"};
    for (bool m : {false, true})
      for (int e = 0; e < 5; ++e)
        QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(L(nombres[e]), m ? L("MariaDB") : L("SQLite")))) << e << m;
  }
  // At opening and after every move of the navigation buttons the editor shows the row the grid and
  // the table stand on: Editar then Grabar without a change leaves the table exactly as it was, and
  // an edit lands on the row shown.
  void editoresSiguenLaFila() {
    QFETCH(int, editor);
    QFETCH(bool, mariadb);
    if (mariadb) REQUIERE_MARIADB();
    const E e = E(editor);
    fixturas::Mantenimiento b(mariadb);
    Conexion& w = b.web();
    const FilasEditor f = filasEditor(e, w);
    const QList<QVariantList> antes = volcado(w, f.tabla, f.clave);
    FrmMantenimientoWeb v(b.ctx);
    elegir(v, panelDe(e));
    const R rejilla = e == E::Noticias ? R::Noticias : e == E::TextoRD ? R::TextoRD : e == E::Ciudades ? R::Ciudades : R::TarifasTextos;
    int pos = f.inicial;
    auto comprobar = [&](const QString& paso) {
      for (int i = 0; i < f.cajas.size(); ++i)
        QVERIFY2(textoCaja(&v, f.cajas.at(i)) == f.mostradas.at(pos).at(i),
                 qPrintable(paso + QStringLiteral(": ") + f.cajas.at(i) + QStringLiteral(" = ") + textoCaja(&v, f.cajas.at(i))));
      if (f.combo) QCOMPARE(control<QComboBox>(&v, f.combo)->currentIndex(), f.idiomas.at(pos));
      QCOMPARE(v.tabla(e).valor(f.clave).toString(), f.claves.at(pos));
      if (e != E::Cortes) QCOMPARE(v.rejilla(rejilla)->vista()->currentIndex().row(), pos);
      pulsar(&v, f.editar);
      QVERIFY(v.enEdicion(e));
      pulsar(&v, f.grabar);
      QVERIFY(!v.enEdicion(e));
      QVERIFY2(volcado(w, f.tabla, f.clave) == antes, qPrintable(paso));
    };
    comprobar(QStringLiteral("apertura"));
    if (QTest::currentTestFailed()) return;
    // Every button, each end reached and passed.
    for (const Navegacion m : {Navegacion::Siguiente, Navegacion::Primero, Navegacion::Anterior, Navegacion::Siguiente,
                               Navegacion::Ultimo, Navegacion::Siguiente, Navegacion::Anterior, Navegacion::Anterior}) {
      const int k = int(m);
      pulsar(&v, f.botones.at(std::size_t(k)));
      pos = m == Navegacion::Primero ? 0 : m == Navegacion::Ultimo ? 2 : m == Navegacion::Anterior ? std::max(0, pos - 1) : std::min(2, pos + 1);
      comprobar(QStringLiteral("%1, fila %2").arg(L(f.botones.at(std::size_t(k)))).arg(pos));
      if (QTest::currentTestFailed()) return;
    }
    QCOMPARE(b.dialogos.preguntasSinGuion, 0);
    // An edit of the row shown (the second listed) changes that row and no other.
    pulsar(&v, f.botones[0]);
    pulsar(&v, f.botones[2]);
    pulsar(&v, f.editar);
    ponerCaja(&v, L(f.libre), L("Cambiado"));
    pulsar(&v, f.grabar);
    const QList<QVariantList> despues = volcado(w, f.tabla, f.clave);
    QCOMPARE(despues.size(), antes.size());
    Consulta q = w.consulta(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(w.citar(f.columnaLibre), w.citar(f.tabla), w.citar(f.clave)),
                            {f.claves.at(1).toInt()});
    QVERIFY(q.siguiente());
    QCOMPARE(q.valor(0).toString(), L("Cambiado"));
    int cambiadas = 0;
    for (int i = 0; i < antes.size(); ++i) cambiadas += antes.at(i) != despues.at(i);
    QCOMPARE(cambiadas, 1);
    QCOMPARE(textoCaja(&v, L(f.libre)), L("Cambiado"));
    // Another clerk saves the row meanwhile: this save writes nothing, says so and stays in edit mode.
    const QString otro = QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?").arg(w.citar(f.tabla), w.citar(f.columnaLibre), w.citar(f.clave));
    w.ejecutar(otro, {L("Del otro puesto"), f.claves.at(1).toInt()});
    pulsar(&v, f.editar);
    ponerCaja(&v, L(f.libre), L("Mío"));
    pulsar(&v, f.grabar);
    QVERIFY(v.enEdicion(e));
    QVERIFY2(!b.dialogos.mensajes().isEmpty() && b.dialogos.mensajes().last().contains(L("han cambiado desde que se mostraron")),
             qPrintable(b.dialogos.mensajes().join(L("|"))));
    Consulta q2 = w.consulta(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(w.citar(f.columnaLibre), w.citar(f.tabla), w.citar(f.clave)),
                             {f.claves.at(1).toInt()});
    QVERIFY(q2.siguiente());
    QCOMPARE(q2.valor(0).toString(), L("Del otro puesto"));
  }

  void editoresSinTocar_data() {
    QTest::addColumn<int>("editor");
    QTest::addColumn<bool>("mariadb");
    QTest::addColumn<bool>("largos");
    const char* nombres[] = {"noticias", "cortes", "texto RD", "ciudades", "tarifas textos"};
    for (bool m : {false, true})
      for (int e = 0; e < 5; ++e)
        for (bool largos : {false, true})
          QTest::newRow(qPrintable(QStringLiteral("%1 %2 %3")
                                       .arg(L(nombres[e]), largos ? L("largos") : L("nulos"), m ? L("MariaDB") : L("SQLite"))))
              << e << m << largos;
  }
  // Modificar then Grabar without touching anything, over a row whose texts are longer than their
  // boxes' typing limits (as long as the column holds), or whose columns are Null: the row stays as
  // stored, but for the Nulls the save's rules turn into the empty text or the empty language's code.
  void editoresSinTocar() {
    QFETCH(int, editor);
    QFETCH(bool, mariadb);
    QFETCH(bool, largos);
    if (mariadb) REQUIERE_MARIADB();
    const E e = E(editor);
    fixturas::Mantenimiento b(mariadb);
    Conexion& w = b.web();
    const FilasEditor f = filasEditor(e, w);
    struct Columna {
      const char* nombre;
      bool texto;          // takes a long text
      QVariant trasNulo;   // what the save writes over a Null (invalid: Null stays)
    };
    const QVariant vacio = QString(L(""));
    std::vector<Columna> columnas;
    switch (e) {
      case E::Noticias: columnas = {{"titular", true, vacio}, {"texto", true, vacio}, {"idioma", false, L("  ")}}; break;
      case E::Cortes:
        columnas = {{"dia", false, {}}, {"Horas", true, vacio}, {"Municipio", true, vacio}, {"Lugar", true, vacio},
                    {"idioma", false, L("  ")}};
        break;
      case E::TextoRD: columnas = {{"TextoRD", true, vacio}, {"Idioma", false, L("   ")}}; break;
      case E::Ciudades: columnas = {{"Ciudad", true, vacio}}; break;
      case E::TarifasTextos:
        columnas = {{"Tarifa", true, vacio}, {"TipoPotencia", false, {}}, {"Orden", false, {}},
                    {"TarifaTitulo_es", true, vacio}, {"TarifaAclarador_es", true, vacio}};
        break;
    }
    const QVariant clave = f.claves.at(f.inicial).toInt();
    QHash<QString, QVariant> esperado;
    for (const Columna& c : columnas) {
      const QString col = L(c.nombre);
      if (largos && !c.texto) continue;
      QVariant v;
      if (largos) {
        // SQLite keeps any length; MariaDB as much as the column holds.
        const int ancho = w.motor() == Motor::MySQL ? w.anchoColumna(f.tabla, col) : 0;
        v = QString(ancho > 0 && ancho < 4100 ? ancho : 4100, QLatin1Char('x'));
      }
      w.ejecutar(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?").arg(w.citar(f.tabla), w.citar(col), w.citar(f.clave)),
                 {v, clave});
      esperado.insert(col.toLower(), largos ? v : c.trasNulo);
    }
    const QList<QVariantList> antes = volcado(w, f.tabla, f.clave);
    QStringList nombresColumnas;
    for (const QString& col : w.columnas(f.tabla)) nombresColumnas << col.toLower();
    FrmMantenimientoWeb v(b.ctx);
    elegir(v, panelDe(e));
    QCOMPARE(v.tabla(e).valor(f.clave), clave);
    if (e == E::Cortes) {
      // The reason box limits typing to its 4000 characters and shows what is stored whole.
      auto* motivo = control<QPlainTextEdit>(&v, "TxtMotivoCorte");
      QCOMPARE(LimiteTecleo(motivo), 4000);
      QCOMPARE(motivo->toPlainText(), esperado.value(L("lugar")).toString());
    }
    pulsar(&v, f.editar);
    QVERIFY(v.enEdicion(e));
    pulsar(&v, f.grabar);
    QVERIFY2(!v.enEdicion(e), qPrintable(b.dialogos.mensajes().join(L("|"))));
    const QList<QVariantList> despues = volcado(w, f.tabla, f.clave);
    QCOMPARE(despues.size(), antes.size());
    for (int i = 0; i < antes.size(); ++i) {
      const bool editada = antes.at(i).value(nombresColumnas.indexOf(f.clave.toLower())).toInt() == clave.toInt();
      for (int k = 0; k < nombresColumnas.size(); ++k) {
        const QVariant a = antes.at(i).at(k), d = despues.at(i).at(k);
        QVariant debe = a;
        if (editada && esperado.contains(nombresColumnas.at(k))) {
          const QVariant x = esperado.value(nombresColumnas.at(k));
          if (x.isValid()) debe = x;
        }
        const bool igual = debe.isNull() ? d.isNull() : (!d.isNull() && d.toString() == debe.toString());
        QVERIFY2(igual, qPrintable(QStringLiteral("fila %1, %2: «%3» (%4 caracteres) donde debe «%5»")
                                       .arg(i)
                                       .arg(nombresColumnas.at(k), d.isNull() ? L("<Null>") : d.toString().left(20))
                                       .arg(d.toString().size())
                                       .arg(debe.isNull() ? L("<Null>") : debe.toString().left(20))));
      }
    }
  }

  // The city grid takes typing in place: the editor's commands first write what was typed, so
  // Editar shows it and saves it, and a key typed over another city's refuses Borrar instead of
  // deleting that other city.
  void ciudadesTecleadasEnRejilla() {
    fixturas::Mantenimiento b;
    Conexion& w = b.web();
    for (const auto& [id, nombre] : {std::pair{1, "Huesca"}, {2, "Jaca"}, {12, "Teruel"}})
      fila(w, n::CiudadesSuministro, {L("IdCiudad"), L("Ciudad")}, {id, L(nombre)});
    FrmMantenimientoWeb v(b.ctx);
    v.show();
    elegir(v, "OptCiudades");
    QTableView* vista = v.rejilla(R::Ciudades)->vista();
    vista->setCurrentIndex(vista->model()->index(0, 1));
    QTest::keyClick(vista, Qt::Key_F2);
    QTest::keyClicks(vista, L("x"));
    pulsar(&v, "CmdEditarCiudad");
    QCOMPARE(control<QLineEdit>(&v, "txtCiudad")->text(), L("Huescax"));
    pulsar(&v, "CmdGrabarCiudad");
    QCOMPARE(fixturas::columna(w, n::CiudadesSuministro, L("Ciudad"), L("IdCiudad")),
             (QVariantList{L("Huescax"), L("Jaca"), L("Teruel")}));
    // "2" typed after the key 1: 12 is Teruel's.
    vista->setCurrentIndex(vista->model()->index(0, 0));
    QTest::keyClick(vista, Qt::Key_F2);
    QTest::keyClicks(vista, L("2"));
    b.dialogos.responder({true});
    pulsar(&v, "CmdBorrarCiudad");
    QCOMPARE(b.dialogos.mensajes(), QStringList{L("Los datos ya existen")});
    QCOMPARE(b.dialogos.preguntas(), QStringList());
    QCOMPARE(fixturas::columna(w, n::CiudadesSuministro, L("Ciudad"), L("IdCiudad")),
             (QVariantList{L("Huescax"), L("Jaca"), L("Teruel")}));
  }


  void cajasOcultas_data() {
    QTest::addColumn<QString>("opcion");  // empty: the data-protection panel, which no option opens
    QTest::addColumn<QStringList>("cajas");
    QTest::addColumn<QString>("editar");  // the edit button, so the boxes of edit mode are walked too
    QTest::newRow("noticias") << L("OptNoticias") << QStringList{L("TxtCodNoticia")} << L("cmdEditar");
    QTest::newRow("cortes") << L("OptCortes") << QStringList{L("TxtAyudaCorte")} << L("cmdEditarCorte");
    QTest::newRow("texto RD") << L("OptTextoRD") << QStringList{L("txtIdTextoRD"), L("TxtAyudaRD")} << L("CmdEditarRD");
    QTest::newRow("tarifas textos") << L("OptTarContra") << QStringList{L("txtIdTTW")} << L("cmdEditarTTW");
    QTest::newRow("texto LOPD") << QString() << QStringList{L("TxtAyudaLOPD")} << QString();
  }
  // The key and help boxes that hold values for the program only are hidden: not drawn, and Tab
  // never stops on them, in browse mode or in edit mode.
  void cajasOcultas() {
    QFETCH(QString, opcion);
    QFETCH(QStringList, cajas);
    QFETCH(QString, editar);
    fixturas::Mantenimiento b;
    Conexion& w = b.web();
    noticia(w, 902);
    fila(w, n::cortes_luz, {L("id"), L("dia")}, {1, w.adaptar(QDate(2025, 1, 1))});
    fila(w, n::TextoRD, {L("IdTextoRD"), L("TextoRD"), L("Idioma")}, {1, L("t"), L("Esp")});
    fila(w, n::TarifasDetalles, {L("IdTarifa"), L("Tarifa")}, {1, L("2.0TD")});
    FrmMantenimientoWeb v(b.ctx);
    v.show();
    QVERIFY(QTest::qWaitForWindowActive(&v));
    if (opcion.isEmpty()) v.MostrarPanelOculto(R::LOPD);
    else elegir(v, qPrintable(opcion));
    for (int modo = 0; modo < (editar.isEmpty() ? 1 : 2); ++modo) {
      if (modo == 1) pulsar(&v, qPrintable(editar));
      for (const QString& c : cajas) QVERIFY2(!control<QWidget>(&v, qPrintable(c))->isVisible(), qPrintable(c));
      // Tab pressed on every control Tab can reach: it never lands on a hidden box.
      QList<QWidget*> alcanzables;
      for (QWidget* x = v.nextInFocusChain(); x != &v; x = x->nextInFocusChain())
        if (x->isVisible() && x->isEnabled() && (x->focusPolicy() & Qt::TabFocus)) alcanzables << x;
      QVERIFY(alcanzables.size() > 3);
      for (QWidget* x : alcanzables) {
        QVERIFY2(!cajas.contains(x->objectName()), qPrintable(x->objectName()));
        x->setFocus(Qt::TabFocusReason);
        QTest::keyClick(x, Qt::Key_Tab);
        QWidget* foco = QApplication::focusWidget();
        QVERIFY(foco);
        QVERIFY2(!cajas.contains(foco->objectName()), qPrintable(x->objectName() + L(" > ") + foco->objectName()));
      }
    }
  }

  void rechazoEnEditor_data() {
    QTest::addColumn<bool>("mariadb");
    QTest::newRow("sqlite") << false;
    QTest::newRow("mariadb") << true;
  }
  // An editor's save the web refuses for a reason of its own (a trigger) says that reason after a
  // Spanish sentence, not "Los datos ya existen", and stays in edit mode with nothing written.
  void rechazoEnEditor() {
    QFETCH(bool, mariadb);
    if (mariadb) REQUIERE_MARIADB();
    fixturas::Mantenimiento b(mariadb);
    Conexion& w = b.web();
    fila(w, n::CiudadesSuministro, {L("IdCiudad"), L("Ciudad")}, {1, L("Uno")});
    const QString motivo = L("Ciudad bloqueada por la auditoria");
    if (mariadb)
      w.ejecutar(L("CREATE TRIGGER rechazo BEFORE UPDATE ON %1 FOR EACH ROW SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = '%2'")
                     .arg(w.citar(n::CiudadesSuministro), motivo));
    else
      w.ejecutar(L("CREATE TRIGGER rechazo BEFORE UPDATE ON %1 BEGIN SELECT RAISE(ABORT, '%2'); END")
                     .arg(w.citar(n::CiudadesSuministro), motivo));
    FrmMantenimientoWeb v(b.ctx);
    v.show();
    QVERIFY(QTest::qWaitForWindowActive(&v));
    elegir(v, "OptCiudades");
    pulsar(&v, "CmdEditarCiudad");
    auto* caja = control<QLineEdit>(&v, "txtCiudad");
    caja->selectAll();
    QTest::keyClicks(caja, L("Otra"));
    pulsar(&v, "CmdGrabarCiudad");
    const QStringList m = b.dialogos.mensajes();
    QCOMPARE(m.size(), 1);
    QVERIFY2(m.first().startsWith(L("No se ha podido modificar filas de la tabla «%1»").arg(n::CiudadesSuministro)) &&
                 m.first().contains(L("Detalle del servidor: ")) && m.first().contains(motivo),
             qPrintable(m.first()));
    QVERIFY(v.enEdicion(E::Ciudades));
    QCOMPARE(fixturas::columna(w, n::CiudadesSuministro, L("Ciudad"), L("IdCiudad")), QVariantList{L("Uno")});
  }

  void grabacionIncierta_data() {
    QTest::addColumn<int>("fallo");  // 0: answer lost, 1: answer late, 2: the commit never arrived
    QTest::addColumn<bool>("nuevo");
    QTest::addColumn<bool>("hecha");
    for (const bool nuevo : {true, false}) {
      const char* que = nuevo ? "alta" : "cambio";
      QTest::newRow(qPrintable(L("%1, respuesta perdida").arg(L(que)))) << 0 << nuevo << true;
      QTest::newRow(qPrintable(L("%1, respuesta que no llega").arg(L(que)))) << 1 << nuevo << true;
      QTest::newRow(qPrintable(L("%1, sin llegar al servidor").arg(L(que)))) << 2 << nuevo << false;
    }
  }
  // An editor's save whose commit answer is lost or late: the clerk is told the outcome is unknown,
  // and the editor shows what the web holds, out of edit mode, so a second Grabar sends nothing.
  void grabacionIncierta() {
    REQUIERE_MARIADB();
    QFETCH(int, fallo);
    QFETCH(bool, nuevo);
    QFETCH(bool, hecha);
    prueba::Intermediario intermediario;
    QVERIFY(intermediario.listo());
    fixturas::Mantenimiento b(true);
    fila(b.web(), n::CiudadesSuministro, {L("IdCiudad"), L("Ciudad")}, {1, L("Uno")});
    const std::unique_ptr<Conexion> directa = b.webPor(intermediario, 2);
    FrmMantenimientoWeb v(b.ctx);
    v.show();
    QVERIFY(QTest::qWaitForWindowActive(&v));
    elegir(v, "OptCiudades");
    pulsar(&v, nuevo ? "cmdAltaCiudad" : "CmdEditarCiudad");
    auto* caja = control<QLineEdit>(&v, "txtCiudad");
    caja->selectAll();
    QTest::keyClicks(caja, L("Otra"));
    if (fallo == 0) intermediario.cortar(L("^COMMIT"));
    else if (fallo == 1) intermediario.retener(L("^COMMIT"));
    else intermediario.tragar(L("^COMMIT"));
    pulsar(&v, "CmdGrabarCiudad");
    const QStringList m = b.dialogos.mensajes();
    QCOMPARE(m.size(), 1);
    QVERIFY2(m.first().startsWith(L("No se sabe si se han grabado los datos.")) &&
                 m.first().contains(L("La ventana vuelve a mostrar lo que la web tiene guardado ahora")),
             qPrintable(m.first()));
    QVERIFY(!v.enEdicion(E::Ciudades));
    QVariantList esperadas = nuevo ? QVariantList{L("Uno")} : QVariantList{};
    if (nuevo && hecha) esperadas << L("Otra");
    if (!nuevo) esperadas << (hecha ? L("Otra") : L("Uno"));
    QCOMPARE(fixturas::columna(*directa, n::CiudadesSuministro, L("Ciudad"), L("IdCiudad")), esperadas);
    // What the editor shows is what is stored, and a second Grabar has nothing to send.
    if (hecha || !nuevo) QCOMPARE(caja->text(), esperadas.last().toString());
    QVERIFY(!control<QAbstractButton>(&v, "CmdGrabarCiudad")->isEnabled());
    QCOMPARE(fixturas::columna(*directa, n::CiudadesSuministro, L("Ciudad"), L("IdCiudad")), esperadas);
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

PRUEBA_MAIN(PruebaVentanaMantenimiento)
#include "prueba_ventana_mantenimiento.moc"
