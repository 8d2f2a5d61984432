// Shared routines: profile-file reading, rounding, key filter, numbers read from text, the error idiom.
#include "common/control_errores.h"
#include "common/ini.h"
#include "common/varios.h"
#include "dialogos_guion.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <cstdint>
#include <cstdlib>
#include <limits>

// Checks, through Qt Test, the helpers that read and write profile files, round amounts, parse
// numbers and turn exceptions into messages. Qt Test runs each private slot as a test, and a slot
// with a twin ending in _data runs once per row of the table that twin fills. The profile tests
// write exact bytes to disk, call the helper on that path and compare the text or bytes that come
// back. Their files share one temporary directory and one counter, so no test sees another's file.
// The remaining tests work in memory, and those on errors read what was shown from a scripted
// dialog object.
class PruebaRutinas : public QObject {
  Q_OBJECT

  QString escribir(const QByteArray& contenido) {
    // The counter goes up before use, so files are f1.ini, f2.ini and so on, and a row can't
    // inherit the content of an earlier one. The QFile closes when it goes out of scope on return,
    // so the bytes are flushed before the caller reads the path.
    const QString ruta = dir_.filePath(QStringLiteral("f%1.ini").arg(++n_));
    QFile f(ruta);
    f.open(QIODevice::WriteOnly);
    f.write(contenido);
    return ruta;
  }

 private slots:
  // The reading test passes DEFECTO as default, so a row expecting DEFECTO means "not found" while
  // one expecting an empty text means "found, but blank".
  void leerIni_data() {
    QTest::addColumn<QByteArray>("fichero");
    QTest::addColumn<QString>("seccion");
    QTest::addColumn<QString>("clave");
    QTest::addColumn<QString>("esperado");
    // The section appears twice in different case, with RUTA=Tarvino first and RUTA=segunda later.
    // The rows that ask for RUTA expect Tarvino, which fixes that the first match wins.
    const QByteArray base = "[BASEDATOS]\r\nRUTA = Tarvino \r\nUBICACION=\r\nCOMILLAS=\"  con blancos  \"\r\n"
                            "SIMPLES='x'\r\nMEDIA=\"abierta\r\n[web]\r\nPassword=Secreta\r\n[BaseDatos]\r\nRUTA=segunda\r\n";
    QTest::newRow("clave y valor recortados") << base << "BASEDATOS" << "RUTA" << "Tarvino";
    QTest::newRow("sección sin mayúsculas") << base << "basedatos" << "ruta" << "Tarvino";
    QTest::newRow("clave vacía da texto vacío") << base << "BASEDATOS" << "UBICACION" << "";
    // Blanks outside quotes are trimmed, as in the RUTA row, but those inside a matching pair
    // survive and only the pair itself goes.
    QTest::newRow("un par de comillas") << base << "BASEDATOS" << "COMILLAS" << "  con blancos  ";
    QTest::newRow("comillas simples") << base << "BASEDATOS" << "SIMPLES" << "x";
    QTest::newRow("comilla sin cerrar se queda") << base << "BASEDATOS" << "MEDIA" << "\"abierta";
    QTest::newRow("clave sin mayúsculas") << base << "WEB" << "password" << "Secreta";
    QTest::newRow("falta la clave") << base << "WEB" << "USER" << "DEFECTO";
    QTest::newRow("falta la sección") << base << "LOPD" << "VALOR" << "DEFECTO";
    QTest::newRow("sin fin de línea final") << QByteArray("[A]\nK=v") << "A" << "K" << "v";
    // The literal is split because a hex escape takes as many hex digits as follow, and the "a"
    // would be swallowed into it. The byte F1 followed by "a" is not valid UTF-8, so the text has
    // to be taken as Latin-1.
    QTest::newRow("latin1") << QByteArray("[A]\r\nK=Pe\xF1" "as") << "A" << "K" << QString::fromUtf8("Peñas");
    QTest::newRow("utf-8") << QByteArray("[A]\r\nK=Camión") << "A" << "K" << QString::fromUtf8("Camión");
    // Values are cut at 249 characters: 300 go in and 249 come out.
    QTest::newRow("249 caracteres") << (QByteArray("[A]\r\nK=") + QByteArray(300, 'x')) << "A" << "K" << QString(249, QLatin1Char('x'));
    // As Windows reads them: byte-order marks choose the encoding, a lone CR ends a line.
    const QString unicode = QString::fromUtf8("[BASEDATOS]\r\nRUTA=Camión\r\n[WEB]\r\nPuerto=3307\r\n");
    // Builds the same text in either byte order, starting with the matching byte-order mark.
    auto utf16 = [&](bool bigEndian) {
      QByteArray b = bigEndian ? QByteArray("\xFE\xFF") : QByteArray("\xFF\xFE");
      for (QChar ch : unicode) {
        const char alto = char(ch.unicode() >> 8), bajo = char(ch.unicode() & 0xFF);
        // The explicit length of 1 matters: the high byte of these characters is zero, and a plain
        // C string would end there and drop it. For example, ó (U+00F3) becomes F3 00 in little
        // endian and 00 F3 in big endian.
        b += bigEndian ? QByteArray{&alto, 1} + QByteArray{&bajo, 1} : QByteArray{&bajo, 1} + QByteArray{&alto, 1};
      }
      return b;
    };
    QTest::newRow("utf-16 LE con BOM") << utf16(false) << "BASEDATOS" << "RUTA" << QString::fromUtf8("Camión");
    QTest::newRow("utf-16 LE, segunda sección") << utf16(false) << "WEB" << "Puerto" << "3307";
    QTest::newRow("utf-16 BE con BOM") << utf16(true) << "BASEDATOS" << "RUTA" << QString::fromUtf8("Camión");
    QTest::newRow("utf-8 con BOM") << QByteArray("\xEF\xBB\xBF[A]\r\nK=Camión") << "A" << "K" << QString::fromUtf8("Camión");
    QTest::newRow("solo CR") << QByteArray("[A]\rK=uno\r[B]\rK=dos\r") << "B" << "K" << "dos";
    // If a lone CR did not end the line, the value of K would run on into the next key instead of
    // stopping at "uno".
    QTest::newRow("solo CR, la clave no se junta") << QByteArray("[A]\rK=uno\rL=dos") << "A" << "K" << "uno";
    QTest::newRow("LF y CR mezclados") << QByteArray("[A]\nK=uno\r\n[B]\rK=dos") << "B" << "K" << "dos";
  }
  void leerIni() {
    QFETCH(QByteArray, fichero);
    QFETCH(QString, seccion);
    QFETCH(QString, clave);
    QFETCH(QString, esperado);
    QCOMPARE(LeerIni(escribir(fichero), seccion, clave, QStringLiteral("DEFECTO")), esperado);
  }

  // Writing keys changes only their lines: a key found as the reader finds it gets its value in
  // place, a new one goes at its section's end (before the blank lines), a new section at the end; a
  // removed key loses its lines. Comments, other keys and sections, the line ends and the encoding
  // stay as they were.
  void escribirIni_data() {
    QTest::addColumn<QByteArray>("antes");
    QTest::addColumn<QString>("seccion");
    QTest::addColumn<QString>("clave");
    QTest::addColumn<QString>("valor");  // null: the key is removed
    QTest::addColumn<QByteArray>("despues");
    // The lone F3 byte makes this text invalid as UTF-8, so an edit must keep it as Latin-1. The
    // second [basedatos] section must stay untouched, since edits go to the first one, the same
    // one the reader finds.
    const QByteArray base = "; Configuraci\xF3n\r\n[BaseDatos]\r\nMOTOR = sqlite\r\nRUTA=a.sqlite\r\n\r\n[CORREO]\r\nPuerto=2600\r\n"
                            "[basedatos]\r\nMOTOR=otra\r\n";
    // Only the value is replaced: the key keeps its capitals and the blanks around the equals
    // sign, although the request says "motor".
    QTest::newRow("en su sitio, sin mayúsculas, blancos y latin1 intactos")
        << base << "BASEDATOS" << "motor" << "mysql"
        << QByteArray("; Configuraci\xF3n\r\n[BaseDatos]\r\nMOTOR = mysql\r\nRUTA=a.sqlite\r\n\r\n[CORREO]\r\nPuerto=2600\r\n"
                      "[basedatos]\r\nMOTOR=otra\r\n");
    QTest::newRow("clave nueva al final de su sección")
        << base << "BASEDATOS" << "Socket" << "/run/m.sock"
        << QByteArray("; Configuraci\xF3n\r\n[BaseDatos]\r\nMOTOR = sqlite\r\nRUTA=a.sqlite\r\nSocket=/run/m.sock\r\n\r\n[CORREO]\r\n"
                      "Puerto=2600\r\n[basedatos]\r\nMOTOR=otra\r\n");
    // A default-built QString is null, which the test turns into a removal; an empty but non-null
    // text would instead ask for a blank value.
    QTest::newRow("clave quitada") << base << "BASEDATOS" << "RUTA" << QString()
                                   << QByteArray("; Configuraci\xF3n\r\n[BaseDatos]\r\nMOTOR = sqlite\r\n\r\n[CORREO]\r\nPuerto=2600\r\n"
                                                 "[basedatos]\r\nMOTOR=otra\r\n");
    QTest::newRow("quitar la que falta no cambia nada") << base << "LOPD" << "ClaveSQL" << QString() << base;
    // The last line has no line end, so one must be added before the new section or its header
    // would stick to K=1. The LF style is taken from the file.
    QTest::newRow("sección nueva al final") << QByteArray("[A]\nK=1") << "B" << "K" << "2" << QByteArray("[A]\nK=1\n[B]\nK=2\n");
    QTest::newRow("solo CR") << QByteArray("[A]\rK=1\r[B]\rK=2\r") << "A" << "L" << "3" << QByteArray("[A]\rK=1\rL=3\r[B]\rK=2\r");
    QTest::newRow("utf-8") << QByteArray("[A]\r\nK=Camión\r\n") << "A" << "K" << QString::fromUtf8("Peñas")
                           << QByteArray("[A]\r\nK=Peñas\r\n");
    // The length is given because the data is full of zero bytes: 2 for the mark plus 8 characters
    // of 2 bytes make 18.
    QTest::newRow("utf-16 LE con BOM") << QByteArray("\xFF\xFE[\0A\0]\0\r\0\n\0K\0=\0\xF1\0", 18) << "A" << "K" << "x"
                                       << QByteArray("\xFF\xFE[\0A\0]\0\r\0\n\0K\0=\0x\0", 18);
    // An empty "antes" stands for a file that does not exist yet; the new one is expected with CR
    // LF line ends.
    QTest::newRow("fichero nuevo") << QByteArray() << "A" << "K" << "1" << QByteArray("[A]\r\nK=1\r\n");
  }
  void escribirIni() {
    QFETCH(QByteArray, antes);
    QFETCH(QString, seccion);
    QFETCH(QString, clave);
    QFETCH(QString, valor);
    QFETCH(QByteArray, despues);
    // For an empty starting content only a path is made up, with no file behind it, so EscribirIni
    // has to create it.
    const QString ruta = antes.isEmpty() ? dir_.filePath(QStringLiteral("nuevo%1.ini").arg(++n_)) : escribir(antes);
    EscribirIni(ruta, {{seccion, clave, valor.isNull() ? std::nullopt : std::optional<QString>(valor)}});
    QFile f(ruta);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // Raw bytes are compared, not decoded text, so a changed line end, encoding or byte-order mark
    // makes the row fail.
    QCOMPARE(f.readAll(), despues);
    // A written value must also come back through the reader, which ties the two halves together.
    // Removed keys have no value to read back.
    if (!valor.isNull()) QCOMPARE(LeerIni(ruta, seccion, clave, QStringLiteral("DEFECTO")), valor);
  }

  void ficheroQueFaltaDaElDefecto() {
    QCOMPARE(LeerIni(dir_.filePath(QStringLiteral("no.ini")), QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("d")),
             QStringLiteral("d"));
  }

  // The file is read once: later lookups do not go back to it.
  void ficheroLeidoUnaVez() {
    const QString ruta = escribir("[BASEDATOS]\r\nRUTA=Tarvino\r\n[WEB]\r\nserver=www\r\n");
    const FicheroIni ini(ruta);
    // The file is deleted before any lookup, and the deletion itself is verified; otherwise a
    // lookup that went back to disk could still pass.
    QVERIFY(QFile::remove(ruta));
    QCOMPARE(ini.leer(QStringLiteral("basedatos"), QStringLiteral("ruta"), QStringLiteral("d")), QStringLiteral("Tarvino"));
    QCOMPARE(ini.leer(QStringLiteral("WEB"), QStringLiteral("SERVER"), QStringLiteral("d")), QStringLiteral("www"));
    QCOMPARE(ini.leer(QStringLiteral("WEB"), QStringLiteral("Puerto"), QStringLiteral("d")), QStringLiteral("d"));
  }

  void iniPorDefectoByteAByte() {
    const QString ruta = dir_.filePath(QStringLiteral("defecto.ini"));
    CrearIniDefecto(ruta, QStringLiteral("/opt/consolaweb"));
    QFile f(ruta);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The last RUTA= has no line end, and the comparison of whole contents holds it to that.
    QCOMPARE(f.readAll(), QByteArray("[TARVINO]\r\nDIRECTORIO=/opt/consolaweb\r\n[BASEDATOS]\r\nUBICACION=\r\nNOMBRE=\r\n"
                                     "RUTA=\r\n[INFORMES]\r\nRUTA="));
  }

  void agregarBarraFinal() {
    QString a = QStringLiteral("/opt/x");
    // The function both changes its argument and returns the result, so the variable is checked as
    // well. The second call starts from "/opt/x/" and must not add another bar.
    QCOMPARE(AgregarBarraFinal(a), QStringLiteral("/opt/x/"));
    QCOMPARE(a, QStringLiteral("/opt/x/"));
    QCOMPARE(AgregarBarraFinal(a), QStringLiteral("/opt/x/"));
    QString vacio;
    // An empty path is refused with an exception, not turned into "/", which would point at the
    // root.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, AgregarBarraFinal(vacio));
  }

  // Halves go away from zero, in both signs. Zero to six decimals are rounded, while the rows with
  // 7 and -1 decimals expect the amount back untouched.
  void redondearImporte_data() {
    QTest::addColumn<double>("valor");
    QTest::addColumn<int>("decimales");
    QTest::addColumn<double>("esperado");
    QTest::newRow("2.5 a 0") << 2.5 << 0 << 3.0;
    QTest::newRow("-2.5 a 0") << -2.5 << 0 << -3.0;
    QTest::newRow("0.125 a 2") << 0.125 << 2 << 0.13;
    // The nearest double to 1.005 lies slightly below it, so rounding the binary value would give
    // 1.00. The expected 1.01 requires working on the decimal digits a person would write.
    QTest::newRow("1.005 a 2 (decimal, no binario)") << 1.005 << 2 << 1.01;
    QTest::newRow("2.675 a 2") << 2.675 << 2 << 2.68;
    QTest::newRow("1234.5678 a 7 vuelve igual") << 1234.5678 << 7 << 1234.5678;
    QTest::newRow("1234.5678 a -1 vuelve igual") << 1234.5678 << -1 << 1234.5678;
    QTest::newRow("miles a 2") << 1234567.894 << 2 << 1234567.89;
    QTest::newRow("0.0000005 a 6") << 0.0000005 << 6 << 0.000001;
    QTest::newRow("0.4 a 0") << 0.4 << 0 << 0.0;
    QTest::newRow("cero") << 0.0 << 2 << 0.0;
    QTest::newRow("99.995 a 2") << 99.995 << 2 << 100.0;
    // Sixteen to twenty significant digits: the decimal value is rounded, whatever its size.
    QTest::newRow("1234567890.5 a 6") << 1234567890.5 << 6 << 1234567890.5;
    QTest::newRow("1234567890.1234567 a 6") << 1234567890.1234567 << 6 << 1234567890.123457;
    QTest::newRow("-1234567890.1234565 a 6") << -1234567890.1234565 << 6 << -1234567890.123457;
    QTest::newRow("12345678901.5 a 6") << 12345678901.5 << 6 << 12345678901.5;
    QTest::newRow("1234567890123.4565 a 3") << 1234567890123.4565 << 3 << 1234567890123.457;
    QTest::newRow("999999999999999.5 a 0") << 999999999999999.5 << 0 << 1e15;
    // This is 2^52 - 0.5, in the last range where a double can still hold a half. Rounding up
    // lands exactly on 2^52.
    QTest::newRow("4503599627370495.5 a 0") << 4503599627370495.5 << 0 << 4503599627370496.0;
    QTest::newRow("-4503599627370495.5 a 0") << -4503599627370495.5 << 0 << -4503599627370496.0;
    QTest::newRow("18 cifras a 2") << 123456789012345678.0 << 2 << 123456789012345678.0;
    QTest::newRow("20 cifras a 0") << 12345678901234567890.0 << 0 << 12345678901234567890.0;
    // Scaling this by a power of ten and storing it in a 64-bit integer would overflow; a value
    // with no decimals to lose must come back as it is.
    QTest::newRow("1e300 a 6") << 1e300 << 6 << 1e300;
    QTest::newRow("-0.001 a 2 es cero") << -0.001 << 2 << 0.0;
    QTest::newRow("-0.0 a 2 es cero") << -0.0 << 2 << 0.0;
    QTest::newRow("12.34 a 2 vuelve igual") << 12.34 << 2 << 12.34;
    QTest::newRow("-12.5 a 3 vuelve igual") << -12.5 << 3 << -12.5;
    QTest::newRow("99999999999.99 a 2 vuelve igual") << 99999999999.99 << 2 << 99999999999.99;
  }
  // Every thousandth from -200 to 200 to two decimals, halves away from zero: amounts that already
  // have two decimals come back as they are, the others are rounded as decimals.
  void redondearImporteMilesimas() {
    // Seventeen significant digits are enough to tell any two different doubles apart, so equal
    // texts mean equal values.
    auto texto = [](double x) { return QString::number(x, 'g', 17); };
    // The loop counts in whole thousandths and divides afresh each time, so no error builds up as
    // it would by adding 0.001.
    for (qint64 k = -200000; k <= 200000; ++k) {
      double importe = double(k) / 1000;
      qint64 centimos = k / 10;
      // Integer division cuts towards zero and the remainder keeps the sign, hence the absolute
      // value and the signed step. For k = -1235, centimos is -123 with remainder -5, so it
      // becomes -124 and the expected amount is -1.24.
      if (std::abs(k % 10) >= 5) centimos += k < 0 ? -1 : 1;
      const double esperado = centimos == 0 ? 0.0 : double(centimos) / 100;
      if (texto(RedondearImporte(importe, 2)) != texto(esperado))
        QFAIL(qPrintable(QStringLiteral("%1 → %2, no %3").arg(texto(double(k) / 1000), texto(importe), texto(esperado))));
    }
  }
  void redondearImporte() {
    QFETCH(double, valor);
    QFETCH(int, decimales);
    QFETCH(double, esperado);
    // Exact comparison: QCOMPARE on doubles forgives the last digits, which are the point here.
    auto texto = [](double x) { return QString::number(x, 'g', 17); };
    // RedondearImporte writes its result back into its argument, so it gets a copy. The returned
    // value is checked first and the changed variable after it.
    double importe = valor;
    QCOMPARE(texto(RedondearImporte(importe, decimales)), texto(esperado));
    QCOMPARE(texto(importe), texto(esperado));
  }

  void soloNumeros() {
    for (int c = 0; c < 256; ++c) {
      // Only the digits and code 8 come back unchanged; the rest of the 256 codes give 0, which
      // means the key is dropped.
      const bool pasa = c == 8 || (c >= '0' && c <= '9');
      QCOMPARE(SoloNumeros(c), pasa ? c : 0);
    }
  }

  // The number is the longest valid start of the text after leading blanks, or 0 if there is none.
  // The third column is that number as a code of exactly three characters, padded with blanks on
  // the right or cut.
  void leerNumero_data() {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<double>("numero");
    QTest::addColumn<QString>("codigoEmpresa");
    QTest::newRow("7") << "7" << 7.0 << "7  ";
    QTest::newRow("1234 se corta") << "1234" << 1234.0 << "123";
    QTest::newRow("blancos delante") << "  42abc" << 42.0 << "42 ";
    QTest::newRow("5x") << "5x" << 5.0 << "5  ";
    QTest::newRow("decimal con punto") << "2.5" << 2.5 << "2.5";
    QTest::newRow("coma no sigue") << "2,5" << 2.0 << "2  ";
    QTest::newRow("sin número") << "abc" << 0.0 << "0  ";
    QTest::newRow("vacío") << "" << 0.0 << "0  ";
    // The code is cut from the number's text without regard to its meaning: 1e+300 leaves "1e+".
    QTest::newRow("exponente") << "1e300" << 1e300 << "1e+";
    // The exponent is followed, sign included, up to the first character that doesn't fit: 25E-1
    // gives 2.5 and the x is ignored.
    QTest::newRow("exponente con signo") << " 25E-1x" << 2.5 << "2.5";
    QTest::newRow("e sin cifras no sigue") << "2e" << 2.0 << "2  ";
    // A 1 followed by 400 zeros is beyond the largest double, about 1.8e308, and must give
    // infinity instead of failing.
    QTest::newRow("más allá del double") << (QStringLiteral("1") + QString(400, QLatin1Char('0'))) << qInf() << "inf";
  }
  void leerNumero() {
    QFETCH(QString, texto);
    QFETCH(double, numero);
    QFETCH(QString, codigoEmpresa);
    QCOMPARE(LeerNumero(texto), numero);
    QCOMPARE(FormatearCodigoEmpresa(LeerNumero(texto)), codigoEmpresa);
  }

  void enteroEnRango_data() {
    QTest::addColumn<double>("valor");
    QTest::addColumn<qint64>("minimo");
    QTest::addColumn<qint64>("maximo");
    QTest::addColumn<bool>("cabe");
    const qint64 min64 = std::numeric_limits<qint64>::min(), max64 = std::numeric_limits<qint64>::max();
    QTest::newRow("año") << 2024.0 << qint64(1) << qint64(9998) << true;
    QTest::newRow("año 2147483647") << 2147483647.0 << qint64(1) << qint64(9998) << false;
    QTest::newRow("año 0") << 0.0 << qint64(1) << qint64(9998) << false;
    QTest::newRow("1e300") << 1e300 << min64 << max64 << false;
    QTest::newRow("-1e300") << -1e300 << min64 << max64 << false;
    // The largest qint64 is 2^63 - 1, which a double can't hold and rounds up to 2^63. A plain
    // "not greater than the maximum" test done in doubles would therefore let this value through,
    // and converting it would be undefined.
    QTest::newRow("2^63 no cabe") << 0x1p63 << min64 << max64 << false;
    QTest::newRow("-2^63 cabe") << -0x1p63 << min64 << max64 << true;
    QTest::newRow("infinito") << qInf() << min64 << max64 << false;
    // Comparisons with NaN are false, so a check written as "below minimum or above maximum" would
    // accept it.
    QTest::newRow("NaN") << qQNaN() << min64 << max64 << false;
    QTest::newRow("con decimales") << 2.5 << min64 << max64 << false;
    QTest::newRow("32 bits, límite") << 2147483647.0 << qint64(INT32_MIN) << qint64(INT32_MAX) << true;
    QTest::newRow("32 bits, pasado") << 2147483648.0 << qint64(INT32_MIN) << qint64(INT32_MAX) << false;
  }
  void enteroEnRango() {
    QFETCH(double, valor);
    QFETCH(qint64, minimo);
    QFETCH(qint64, maximo);
    QFETCH(bool, cabe);
    const std::optional<qint64> n = EnteroEnRango(valor, minimo, maximo);
    QCOMPARE(n.has_value(), cabe);
    // The optional is only read when a value is expected; the comparison before it has already
    // ended the test if it were empty.
    if (cabe) QCOMPARE(double(*n), valor);
  }

  void controlErroresVariantes() {
    DialogosGuion d;
    ControlErrores normal(d);
    int pasos = 0;
    // The step's exception is caught inside paso, which returns false and shows the message. The
    // next step still runs, so one failure does not stop the sequence.
    QVERIFY(!normal.paso([] { throw ErrorBD(CategoriaError::Otra, QStringLiteral("uno"), QStringLiteral("42")); }));
    QVERIFY(normal.paso([&] { ++pasos; }));
    QCOMPARE(pasos, 1);
    // The default variant shows the description alone; the number 42 is left out.
    QCOMPARE(d.mensajes(), QStringList{QStringLiteral("uno")});

    d.limpiar();
    ControlErrores conNumero(d, ControlErrores::Variante::DescripcionYNumero);
    conNumero.paso([] { throw ErrorBD(CategoriaError::Otra, QStringLiteral("dos"), QStringLiteral("1146")); });
    QCOMPARE(d.mensajes(), (QStringList{QStringLiteral("dos"), QStringLiteral("1146")}));

    d.limpiar();
    // A category on the omit list counts as success: paso returns true and nothing is shown. Other
    // exceptions still fail, so "otro" is the only message.
    ControlErrores omite(d, ControlErrores::Variante::Mensaje, {CategoriaError::YaExiste});
    QVERIFY(omite.paso([] { throw ErrorBD(CategoriaError::YaExiste, QStringLiteral("ya")); }));
    QVERIFY(!omite.paso([] { throw std::runtime_error("otro"); }));
    QCOMPARE(d.mensajes(), QStringList{QStringLiteral("otro")});

    d.limpiar();
    ControlErrores silencio(d, ControlErrores::Variante::Silencio);
    silencio.paso([] { throw std::runtime_error("nada"); });
    QVERIFY(d.mensajes().isEmpty());
    // Silence hides the message but not the failure, which callers can still find through the
    // count.
    QCOMPARE(silencio.fallos(), 1);
  }

  void erroresRepetidosSeMuestranUnaVezConSuCuenta() {
    DialogosGuion d;
    ControlErrores ce(d);
    // While grouping is on, messages are held back, so the dialog stays empty until the summary is
    // asked for, though each failure is counted at once: 500 + 1 = 501.
    ce.agrupar(true);
    for (int i = 0; i < 500; ++i) ce.paso([] { throw std::runtime_error("Dato demasiado largo"); });
    ce.paso([] { throw std::runtime_error("Otro error"); });
    QVERIFY(d.mensajes().isEmpty());
    QCOMPARE(ce.fallos(), 501);
    ce.mostrarResumen();
    // Equal texts collapse into one message with its count, and a message that came once carries
    // no count.
    QCOMPARE(d.mensajes(), (QStringList{QStringLiteral("Dato demasiado largo (500 veces)"), QStringLiteral("Otro error")}));
  }

 private:
  // Deleted with its contents when the test object is destroyed, so the files stay available for
  // the whole run.
  QTemporaryDir dir_;
  // Shared by escribir and escribirIni; resetting it between tests would let a new file reuse an
  // old name.
  int n_ = 0;
};

QTEST_GUILESS_MAIN(PruebaRutinas)
#include "prueba_rutinas.moc"
