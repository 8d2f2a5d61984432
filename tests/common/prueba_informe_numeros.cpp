// Every number field of every report template prints as its window shows it, in Spanish: a
// quantity through its window's mask (decimal comma, thousands point), a code, year or count in
// the general form, never grouped. Each template is printed to a real PDF over a work view whose
// number columns hold the table's values, and read back with pdftotext.
#include "aplicacion_prueba.h"
#include "common/contexto.h"
#include "common/db/conexion.h"
#include "common/informes/informe.h"
#include "common/varios.h"
#include "bd_prueba.h"
#include "dialogos_guion.h"
#include "procesos_prueba.h"

#include <QDir>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

namespace {
QString s(const char* t) { return QString::fromUtf8(t); }

struct Numero {
  const char* informe;
  const char* columna;
  double valor;
  const char* impreso;
};

// Per template, each number field: a value the plain format printed wrongly ("3.3", "1234.5",
// "15000") and the text its window shows.
const Numero kNumeros[] = {
    {"ActuAutoWeb", "CodAbonado", 12034, "12034"},
    {"ActuAutoWeb", "NumeroAbonado1", 1234, "1234"},
    {"ContraseñasMultipuntos", "CodAbonado", 12034, "12034"},
    {"ContraseñasMultipuntos1", "CodAbonado", 12034, "12034"},
    {"DatosRegistrados", "Cliente", 12034, "12034"},
    {"DatosRegistrados", "Numero", 1234, "1234"},
    {"DatosRegistrados", "Numero2", 2345, "2345"},
    {"DatosRegistrados", "PeriodoFacturacion", 61, "61"},
    {"DatosRegistrados", "CodigoTarifa", 3011, "3011"},
    {"DatosRegistrados", "Potencia", 3.3, "3,300"},
    {"DatosRegistrados", "Temporada", 2027, "2027"},
    {"DatosRegistrados", "PotenciaTransformador", 15000, "15.000,00"},
    {"DatosRegistrados", "PotenciaMaxima", 256.25, "256,250"},
    {"FichaAltaWebI", "CodigoCliente", 12034, "12034"},
    {"FichaAltaWebI", "PotenciaContratada", 1234.5, "1.234,50"},
    {"FichaAltaWebI", "TitularNumero", 2345, "2345"},
    {"FichaAltaWebI", "FacturaNumero", 3456, "3456"},
    {"FichaAltaWebI", "PagadorNumero", 4567, "4567"},
    {"FichaClienteSuministroWebI", "PContratoAbonado", 3.3, "3,300"},
    {"FichaClienteSuministroWebI", "PotenciaContratada", 15000, "15.000,000"},
    {"FichaClienteSuministroWebI", "PNocturnaAbonado", 4.4, "4,400"},
    {"FichaClienteSuministroWebI", "PMaximaAbonado", 256.25, "256,250"},
    {"FichaClienteTitularWebI", "Cliente", 12034, "12034"},
    {"FichaClienteTitularWebI", "ClienteAbonado", 12035, "12035"},
    {"FichaClienteTitularWebI", "NumeroAbonado1", 1234, "1234"},
    {"FichaClienteTitularWebI", "Numero", 2345, "2345"},
    {"FichaClienteTitularWebI", "Numero2", 3456, "3456"},
    {"FichaClienteTitularWebI", "NumeroAbonado", 4567, "4567"},
    {"FichaClienteWebI", "Cliente", 12034, "12034"},
    {"FichaClienteWebI", "Numero", 1234, "1234"},
    {"FichaClienteWebI", "Numero2", 2345, "2345"},
    {"FichaClienteWebI", "Potencia", 3.3, "3,300"},
    {"FichaClienteWebI", "ImporteIva", 1234.5, "1.234,50"},
    {"FichaClienteWebI", "PotenciaTransformador", 15000, "15.000,00"},
    {"FichaSolicitudWebI", "Numero", 12034, "12034"},
    {"FichaSolicitudWebI", "CodigoCliente", 12035, "12035"},
    {"FichaSolicitudWebI", "DTPotencia", 3.3, "3,30"},
    {"ModifContraseñas", "Cliente", 12034, "12034"},
    {"UsuarioPasCli", "Codigo", 12034, "12034"},
    {"UsuariosBaja", "Codigo", 12034, "12034"},
    {"WIFactu", "NumeroCliente", 12034, "12034"},
    {"WIFactu", "NumeroAbonado1", 1234, "1234"},
    {"WIIncidencias", "NumeroCliente", 12034, "12034"},
    {"WILecturasClientes", "NumeroCliente", 12034, "12034"},
    {"WILecturasClientes", "Punta", 4.25, "4,25"},
    {"WILecturasClientes", "Llano", 1234.5, "1.234,50"},
    {"WILecturasClientes", "Valle", 23456, "23.456,00"},
    {"WILecturasClientes", "Reactiva", 0.5, "0,50"},
    {"WILecturasClientes", "Maximetro1", 3.3, "3,30"},
    {"WILecturasClientes", "Maximetro2", 15000, "15.000,00"},
    {"WILecturasClientes", "Maximetro3", 7.1, "7,10"},
    {"WISolConsumo", "NumeroCliente", 12034, "12034"},
    {"WISolConsumo", "NumeroAbonado1", 1234, "1234"},
    {"WISolEco", "NumeroCliente", 12034, "12034"},
    {"WISolEco", "NumeroAbonado1", 1234, "1234"},
    {"WISugerencias", "CodigoCliente", 12034, "12034"},
    {"WISugerencias", "NumeroAbonado1", 1234, "1234"},
    {"WiNoticias", "id", 12034, "12034"},
    {"WiNoticias", "Publicada", -1, "-1"},
};

// The view columns a template reads, and those it prints as numbers.
struct Columnas {
  QStringList todas;
  QSet<QString> numeros;
};

Columnas columnasDe(const informes::PlantillaInforme& p) {
  Columnas r;
  const auto anadir = [&](const informes::CampoInforme& f) {
    if (f.columna.isEmpty()) return;
    if (!r.todas.contains(f.columna, Qt::CaseInsensitive)) r.todas << f.columna;
    if (f.formato == QLatin1String("numero")) r.numeros.insert(f.columna);
  };
  for (const informes::CampoInforme& f : p.campos) anadir(f);
  for (const informes::BloqueFicha& b : p.bloques)
    for (const informes::FilaFicha& fila : b.filas)
      for (const informes::CeldaFicha& celda : fila.celdas)
        for (const informes::CampoInforme& f : celda) anadir(f);
  for (const QString& c : p.orden + QStringList{p.agrupar})
    if (!c.isEmpty() && !r.todas.contains(c, Qt::CaseInsensitive)) r.todas << c;
  return r;
}

// The templates built into the program.
QStringList plantillas() {
  QStringList r;
  informes::cargarPlantilla({}, s("ActuAutoWeb"));  // registers the built-in copies
  for (const QString& f : QDir(s(":/informes")).entryList({s("*.informe")}, QDir::Files, QDir::Name))
    r << f.chopped(int(qstrlen(".informe")));
  return r;
}
}  // namespace

class PruebaInformeNumeros : public QObject {
  Q_OBJECT

 private slots:
  // The table covers every number field of every template, and only those.
  void tablaCompleta() {
    QSet<QString> esperados, tabla;
    for (const QString& nombre : plantillas())
      for (const QString& c : columnasDe(informes::cargarPlantilla({}, nombre)).numeros) esperados.insert(nombre + s(".") + c);
    for (const Numero& n : kNumeros) tabla.insert(s(n.informe) + s(".") + s(n.columna));
    QCOMPARE(tabla, esperados);
  }

  void numerosImpresos_data() {
    QTest::addColumn<QString>("informe");
    QTest::addColumn<bool>("mariadb");
    QStringList nombres;
    for (const Numero& n : kNumeros)
      if (!nombres.contains(s(n.informe))) nombres << s(n.informe);
    for (const bool mariadb : {false, true})
      for (const QString& n : nombres)
        QTest::newRow(qPrintable(n + (mariadb ? s(" MariaDB") : s(" SQLite")))) << n << mariadb;
  }

  void numerosImpresos() {
    QFETCH(QString, informe);
    QFETCH(bool, mariadb);
    QTemporaryDir dir;
    DialogosGuion dialogos;
    Contexto ctx{dialogos};
    QString base;
    if (mariadb) {
      const ParametrosConexion p = prueba::mariadbNueva(s("informe_numeros"));
      base = p.baseDatos;
      ctx.ConexionEmpresa = std::make_unique<Conexion>(p);
      ctx.ConexionEmpresa->abrir();
    } else {
      ctx.ConexionEmpresa = prueba::sqlite(dir, s("empresa.sqlite"));
    }
    ctx.CodigoEmpresaActual = s("1  ");
    ctx.NombreEmpresaActual = s("Eléctrica de Prueba, S.L.");
    ctx.CodigoUsuarioActual = 3;
    Conexion& c = *ctx.ConexionEmpresa;

    const Columnas columnas = columnasDe(informes::cargarPlantilla({}, informe));
    QHash<QString, const Numero*> numeros;
    for (const Numero& n : kNumeros)
      if (s(n.informe) == informe) numeros.insert(s(n.columna), &n);
    // Numbers as the company stores them: integers and floats on SQLite, DECIMAL on MariaDB (read as text).
    QStringList definiciones, marcas;
    QVariantList valores;
    for (const QString& col : columnas.todas) {
      const Numero* n = numeros.value(col);
      const bool entero = n && n->valor == std::floor(n->valor);
      definiciones << c.citar(col) + (!n ? s(" VARCHAR(40)") : mariadb ? s(" DECIMAL(15,3)") : entero ? s(" INTEGER") : s(" REAL"));
      marcas << s("?");
      valores << (n ? QVariant(n->valor) : QVariant());
    }
    c.ejecutar(s("CREATE TABLE Numeros (%1)").arg(definiciones.join(s(", "))));
    c.ejecutar(s("INSERT INTO Numeros VALUES (%1)").arg(marcas.join(s(", "))), valores);

    informes::PeticionInforme p;
    p.informe = informe;
    p.vista = s("TmpNumeros");
    p.seleccion = s("SELECT * FROM Numeros");
    p.formulas = {{s("Empresa"), ctx.NombreEmpresaActual}, {s("NombreEmpresa"), ctx.NombreEmpresaActual},
                  {s("hora"), s("09:41")}};
    p.destino = informes::Destino::Pdf;
    p.fichero = dir.filePath(s("numeros.pdf"));
    informes::imprimir(ctx, p);
    const QString texto = prueba::textoPdf(p.fichero);
    for (const Numero* n : std::as_const(numeros)) {
      // The whole number, not part of a longer one.
      const QRegularExpression e(s("(?<![\\d.,-])") + QRegularExpression::escape(s(n->impreso)) + s("(?![\\d]|[.,]\\d)"));
      QVERIFY2(e.match(texto).hasMatch(), qPrintable(s("%1: «%2» no está en:\n%3").arg(s(n->columna), s(n->impreso), texto)));
    }
    ctx.ConexionEmpresa.reset();
    if (!base.isEmpty()) prueba::borrarMariaDB(base);
  }

  // The mask rule the windows and the prints share, at its edges.
  void mascaras_data() {
    QTest::addColumn<double>("valor");
    QTest::addColumn<QString>("mascara");
    QTest::addColumn<QString>("texto");
    QTest::newRow("general entero") << 12034.0 << QString() << s("12034");
    QTest::newRow("general decimales") << 3.3 << QString() << s("3,3");
    QTest::newRow("general negativo") << -256.25 << QString() << s("-256,25");
    QTest::newRow("tres decimales") << 15000.0 << s("###,##0.000") << s("15.000,000");
    QTest::newRow("millones") << 1234567.891 << s("###,##0.00") << s("1.234.567,89");
    QTest::newRow("menos de uno") << 0.5 << s("###,##0.00") << s("0,50");
    QTest::newRow("cero negativo") << -0.001 << s("###,##0.00") << s("0,00");
    QTest::newRow("negativo") << -1234.5 << s("###,##0.00") << s("-1.234,50");
    QTest::newRow("sin decimales") << 1234.6 << s("###,##0") << s("1.235");
    QTest::newRow("sin agrupar") << 1234.5 << s("0.00") << s("1234,50");
    QTest::newRow("decimales opcionales") << 3.5 << s("#,##0.0##") << s("3,5");
    QTest::newRow("decimales opcionales llenos") << 3.1234 << s("#,##0.0##") << s("3,123");
  }

  void mascaras() {
    QFETCH(double, valor);
    QFETCH(QString, mascara);
    QFETCH(QString, texto);
    QCOMPARE(TextoNumeroMascara(valor, mascara), texto);
  }
};

PRUEBA_MAIN(PruebaInformeNumeros)
#include "prueba_informe_numeros.moc"
