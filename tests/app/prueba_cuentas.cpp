// Every count the program says agrees with its number ("1 fila", "2 filas"), through one function
// (Contar): a table over the messages that say one, each with 1 and with 2.
#include "aplicacion_prueba.h"
#include "common/control_errores.h"
#include "common/ui/limite_tecleo.h"
#include "common/varios.h"
#include "dialogos_guion.h"
#include "export/general/exportacion_general.h"
#include "import/importacion_buzon.h"
#include "import/importaciones.h"

#include <QtTest>
#include <functional>

namespace {
// Literals are read as UTF-8, so accents and « » in the expected texts compare exactly with what
// the program writes.
QString s(const char* t) { return QString::fromUtf8(t); }

using Texto = std::function<QString(qint64 n)>;

// An inbox whose counts add up: n rows copied plus n rejected make the 2 * n read (n = 1 gives 2
// read, 1 copied, 1 rejected). With both counts equal to n, one row of the table checks the
// agreement of both.
ResultadoImportacion buzon(qint64 n) {
  ResultadoImportacion r;
  r.nombre = s("Altas");
  r.leidas = 2 * n;
  r.copiadas = n;
  r.rechazadas = n;
  return r;
}
}  // namespace

// Qt Test calls concuerda_data once to fill the table, then concuerda once for each row. A row
// holds the function that builds the message, not the message, so the text is made only when its
// row runs.
class PruebaCuentas : public QObject {
  Q_OBJECT

 private slots:
  void concuerda_data() {
    QTest::addColumn<Texto>("texto");
    QTest::addColumn<qint64>("n");
    QTest::addColumn<QString>("esperado");  // the whole text, or a part of it
    // Adds the singular and the plural row of one message, named "Contar, 1" and "Contar, 2". The
    // function is copied into the table and called after concuerda_data has returned, so it must
    // not capture locals by reference.
    const auto filas = [](const char* nombre, const Texto& t, const char* uno, const char* dos) {
      QTest::addRow("%s, 1", nombre) << t << qint64(1) << s(uno);
      QTest::addRow("%s, 2", nombre) << t << qint64(2) << s(dos);
    };
    filas("Contar", [](qint64 n) { return Contar(n, s("%n fila"), s("%n filas")); }, "1 fila", "2 filas");
    // Zero takes the plural. The row is added by hand, so the lambda needs the explicit Texto: the
    // table checks each value's type against its column, and a bare lambda has a type of its own.
    QTest::addRow("Contar, 0") << Texto([](qint64 n) { return Contar(n, s("%n fila"), s("%n filas")); }) << qint64(0)
                               << s("0 filas");
    // The same n serves as failed and written rows, so both verbs must agree: "se exportó 1" but
    // "se exportaron 2". No error is recorded in errores here; the heading is expected with the
    // failed rows alone.
    filas("exportación general",
          [](qint64 n) {
            DialogosGuion d;
            ControlErrores errores(d);
            ResultadoExportacion r;
            r.filasFallidas = n;
            r.filasEscritas = n;
            return MensajeFinalExportacion(r, errores);
          },
          "Proceso terminado con errores.\n1 fila no se ha podido exportar (se exportó 1).",
          "Proceso terminado con errores.\n2 filas no se han podido exportar (se exportaron 2).");
    filas("recepción web", [](qint64 n) { return MensajeFinalImportacion({buzon(n)}); },
          "Importación terminada con errores:\nAltas: 1 traspasado, 1 rechazado que sigue en la Web",
          "Importación terminada con errores:\nAltas: 2 traspasados, 2 rechazados que siguen en la Web");
    // With copiaIncierta the rejected rows lose their own "que sigue en la Web": the closing words
    // say it of all the rows, and stay the same for 1 and 2.
    filas("recepción web sin respuesta",
          [](qint64 n) {
            ResultadoImportacion r = buzon(n);
            r.copiaIncierta = true;
            return MensajeFinalImportacion({r});
          },
          "Importación terminada con errores:\nAltas: 1 traspasado, 1 rechazado; no se sabe si ha llegado a la empresa: "
          "compruébelo antes de repetir la recepción; todas sus filas siguen en la Web",
          "Importación terminada con errores:\nAltas: 2 traspasados, 2 rechazados; no se sabe si han llegado a la empresa: "
          "compruébelo antes de repetir la recepción; todas sus filas siguen en la Web");
    // The article and participle change with the copied count too ("el traspasado", "los
    // traspasados").
    filas("recepción web sin borrar",
          [](qint64 n) {
            ResultadoImportacion r = buzon(n);
            r.sinBorrarWeb = true;
            return MensajeFinalImportacion({r});
          },
          "Altas: 1 traspasado, 1 rechazado que sigue en la Web; el traspasado no se ha podido borrar de la Web",
          "Altas: 2 traspasados, 2 rechazados que siguen en la Web; los traspasados no se han podido borrar de la Web");
    filas("estado de un buzón", [](qint64 n) { return estadoImportacion(buzon(n)); },
          "Altas: 1 fila traspasada a la empresa y borrada de la Web.\nSigue en la Web, sin traspasar, 1 fila:",
          "Altas: 2 filas traspasadas a la empresa y borradas de la Web.\nSiguen en la Web, sin traspasar, 2 filas:");
    filas("estado de un buzón sin borrar",
          [](qint64 n) {
            ResultadoImportacion r = buzon(n);
            r.sinBorrarWeb = true;
            return estadoImportacion(r);
          },
          "1 fila traspasada a la empresa, que no se ha podido borrar de la Web: sigue también en ella.",
          "2 filas traspasadas a la empresa, que no se han podido borrar de la Web: siguen también en ella.");
    // The repeat count passed is n + 1, so the row named 1 expects "2 veces" and the row named 2
    // expects "3 veces".
    filas("error repetido en la recepción",
          [](qint64 n) { return ErroresImportacion::mensaje(s("El valor no cabe."), int(n + 1), {}, s("Altas: nada."), {}); },
          "El valor no cabe (2 veces).", "El valor no cabe (3 veces).");
    // Here n is the limit itself. The plural is a different word, not an added ending: "carácter"
    // loses its accent in "caracteres".
    filas("límite de una casilla", [](qint64 n) { return AvisoTeclaRechazada(s("Código"), Admite(Admite::Que::Caracteres, int(n))); },
          "«Código» admite como mucho 1 carácter", "«Código» admite como mucho 2 caracteres");
  }
  void concuerda() {
    QFETCH(Texto, texto);
    QFETCH(qint64, n);
    QFETCH(QString, esperado);
    const QString t = texto(n);
    // A part is enough, so a row may leave out headings or detail that its count does not touch.
    // Both texts go in one arg call, so a "%2" inside the message would not be replaced.
    QVERIFY2(t == esperado || t.contains(esperado), qPrintable(s("«%1» no dice «%2»").arg(t, esperado)));
  }
};

PRUEBA_MAIN(PruebaCuentas)
#include "prueba_cuentas.moc"
