// Account numbers and the Spanish IBAN: remainder, check digits, the IBAN boxes, the length rule,
// the split of a stored account and the zero padding of its parts.
#include "common/cuenta_bancaria.h"
#include "common/fichas/fechas_ficha.h"

#include <QtTest>

using namespace cuenta_bancaria;

// The tables call the account functions directly, with no files or database. They build on each
// other: the remainder gives the check digits, these give the IBAN header, and the header goes
// into the boxes that the later tests split, join and check. The last test covers hours, which
// come from another header.
class PruebaCuentaBancaria : public QObject {
  Q_OBJECT

 private slots:
  void calcularModulo_data() {
    QTest::addColumn<QString>("numero");
    QTest::addColumn<int>("modulo");
    QTest::addColumn<QString>("esperado");
    // An empty number counts as 0; an empty result is kept for input that cannot be computed.
    QTest::newRow("vacío") << "" << 97 << "0";
    QTest::newRow("100") << "100" << 97 << "3";
    QTest::newRow("una letra") << "12A4" << 97 << "";
    QTest::newRow("un blanco") << "12 4" << 97 << "";
    QTest::newRow("signo") << "-5" << 97 << "";
    QTest::newRow("ceros delante") << "000096" << 97 << "96";
    // The account 21000418450200051332 followed by 142800, the form used for the check digits: 98
    // - 7 = 91, the ES91 expected further down. With 26 digits it does not fit in a 64-bit
    // integer.
    QTest::newRow("26 cifras") << "21000418450200051332142800" << 97 << "7";
    // Worked by hand: 10^2 leaves 3 and 10^96 leaves 1, so 10^5000 leaves the same as 10^8, which
    // is 3^4 = 81; one less gives 80.
    QTest::newRow("muy largo") << QString(5000, QLatin1Char('9')) << 97 << "80";
    // A modulus of 0 gives an empty text instead of a division by zero.
    QTest::newRow("módulo 0") << "100" << 0 << "";
  }
  void calcularModulo() {
    QFETCH(QString, numero);
    QFETCH(int, modulo);
    QFETCH(QString, esperado);
    QCOMPARE(CalcularModulo(numero, modulo), esperado);
  }

  // The check digits are 98 minus the remainder of the account followed by 142800, where 14 and 28
  // stand for E and S and 00 for the digits still unknown.
  void cabeceraIban_data() {
    QTest::addColumn<QString>("cuenta");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("2100 0418 4502 0005 1332") << "21000418450200051332" << "ES91";
    // Only 142800 is left, whose remainder is 16: 98 - 16 = 82.
    QTest::newRow("veinte ceros") << QString(20, QLatin1Char('0')) << "ES82";
    // The largest remainder, 96, gives 2, which must be written with two digits.
    QTest::newRow("resto 96: 02") << QString(18, QLatin1Char('0')) + "82" << "ES02";
    // The smallest remainder, 0, gives 98, the highest value the check digits can take.
    QTest::newRow("resto 0: 98") << QString(19, QLatin1Char('0')) + "3" << "ES98";
    QTest::newRow("una letra: sin dígitos") << "2100041845020005133X" << "ES";
  }
  void cabeceraIban() {
    QFETCH(QString, cuenta);
    QFETCH(QString, esperado);
    QCOMPARE(CabeceraIbanEs(cuenta), esperado);
    // A correct header leaves the remainder 1 of the rearranged IBAN (ISO 7064 MOD 97-10).
    if (esperado.size() == 4)
      QCOMPARE(CalcularModulo(cuenta + "1428" + esperado.mid(2), 97), QStringLiteral("1"));
  }

  void calcularIban_data() {
    QTest::addColumn<QStringList>("partes");
    QTest::addColumn<bool>("calcula");
    QTest::addColumn<QString>("iban");
    QTest::newRow("completa") << QStringList{"2100", "0418", "45", "0200051332"} << true << "ES9121000418450200051332";
    QTest::newRow("19 caracteres: nada") << QStringList{"210", "0418", "45", "0200051332"} << false << "VIEJO";
    // The parts are not padded here: 2 + 4 + 2 + 10 is 18 characters, not 20, so nothing is
    // calculated. CuentaConCeros does the padding.
    QTest::newRow("49 sin ceros: nada") << QStringList{"49", "0001", "05", "0000000123"} << false << "VIEJO";
    QTest::newRow("vacía: nada") << QStringList{"", "", "", ""} << false << "VIEJO";
  }
  void calcularIban() {
    QFETCH(QStringList, partes);
    QFETCH(bool, calcula);
    QFETCH(QString, iban);
    // The boxes start with old text, so the test can tell a rebuild, which replaces or empties
    // every box, from a refusal, which must leave them as they were.
    GruposIban g;
    g[0] = "VIEJ";
    g[1] = "O";
    g[7] = "XXXX";  // a foreign IBAN's tail is emptied by the rebuild
    const PartesCuenta p{partes[0], partes[1], partes[2], partes[3]};
    QCOMPARE(CalcularIban(p, g), calcula);
    if (calcula) {
      QCOMPARE(UnirIban(g), iban);
      // The 24 characters fill boxes 0 to 5 with four each, so box 5 ends the account.
      QCOMPARE(g[5], QStringLiteral("1332"));
      QVERIFY(g[6].isEmpty() && g[7].isEmpty() && g[8].isEmpty());
    } else {
      QCOMPARE(g[0] + g[1], iban);
      QCOMPARE(g[7], QStringLiteral("XXXX"));
    }
  }

  void recalcularCabecera() {
    GruposIban g = PartirIban("ES0021000418450200051332");
    g[8] = "77";  // boxes 6 to 8 keep their text
    // Still ES91 with 77 in box 8, so the extra text takes no part in the calculation.
    QVERIFY(RecalcularCabeceraIban(g));
    QCOMPARE(g[0], QStringLiteral("ES91"));
    QCOMPARE(g[8], QStringLiteral("77"));
    // With three characters in box 3 the account has 19, so the call must refuse. The header is
    // set back to ES00 first, because a leftover ES91 would not show whether it had been touched.
    g[3] = "450";
    g[0] = "ES00";
    QVERIFY(!RecalcularCabeceraIban(g));
    QCOMPARE(g[0], QStringLiteral("ES00"));
    g[3] = "45A2";  // a letter: the header loses its digits
    QVERIFY(RecalcularCabeceraIban(g));
    QCOMPARE(g[0], QStringLiteral("ES"));
  }

  // Empty always passes. Below 24 characters a national IBAN is refused and a foreign one passes
  // with a warning, so a message does not by itself mean failure. At 24 both pass, and above that
  // only the foreign one does.
  void comprobarIban_data() {
    QTest::addColumn<int>("longitud");
    QTest::addColumn<bool>("extranjero");
    QTest::addColumn<bool>("pasa");
    QTest::addColumn<QString>("mensaje");
    const QString corto = "El IBAN grabado tiene menos de 24 caracteres";
    const QString incompleto = QString::fromUtf8("Código IBAN incompleto");
    const QString incorrecto = QString::fromUtf8("Código IBAN incorrecto");
    QTest::newRow("0") << 0 << false << true << "";
    QTest::newRow("0 CEE") << 0 << true << true << "";
    QTest::newRow("22") << 22 << false << false << incompleto;
    QTest::newRow("22 CEE") << 22 << true << true << corto;
    QTest::newRow("23") << 23 << false << false << incompleto;
    QTest::newRow("23 CEE") << 23 << true << true << corto;
    QTest::newRow("24 dígitos erróneos") << 24 << false << true << "";
    QTest::newRow("24 CEE") << 24 << true << true << "";
    QTest::newRow("25") << 25 << false << false << incorrecto;
    QTest::newRow("25 CEE") << 25 << true << true << "";
    QTest::newRow("34") << 34 << false << false << incorrecto;
    QTest::newRow("34 CEE") << 34 << true << true << "";
  }
  void comprobarIban() {
    QFETCH(int, longitud);
    QFETCH(bool, extranjero);
    QFETCH(bool, pasa);
    QFETCH(QString, mensaje);
    // 24 characters with wrong check digits: only the length is looked at.
    const QString iban = QStringLiteral("ES00210004184502000513321234567890").left(longitud);
    const auto r = ComprobarIban(PartirIban(iban), extranjero);
    QCOMPARE(r.pasa, pasa);
    QCOMPARE(r.mensaje, mensaje);
  }

  void partirIban() {
    // Boxes 0 to 7 take four characters each and box 8 only two, 34 in all, so the final ZZ is
    // dropped.
    const auto g = PartirIban("DE89370400440532013000ABCDEFGHIJKLZZ");  // 36: the last two not shown
    QCOMPARE(g[0], QStringLiteral("DE89"));
    QCOMPARE(g[7], QStringLiteral("GHIJ"));
    QCOMPARE(g[8], QStringLiteral("KL"));
    QCOMPARE(UnirIban(PartirIban("ES9121000418450200051332")), QStringLiteral("ES9121000418450200051332"));
  }

  void partirCuenta_data() {
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QStringList>("partes");
    QTest::newRow("20") << "21000418450200051332" << QStringList{"2100", "0418", "45", "0200051332"};
    QTest::newRow("19: vacías") << "2100041845020005133" << QStringList{"", "", "", ""};
    QTest::newRow("vacío") << "" << QStringList{"", "", "", ""};
    // The last part is taken from the end of the text, so the XX in the middle is skipped.
    QTest::newRow("22: las diez últimas") << "2100041845XX0200051332" << QStringList{"2100", "0418", "45", "0200051332"};
  }
  void partirCuenta() {
    QFETCH(QString, valor);
    QFETCH(QStringList, partes);
    const auto p = PartirCuenta(valor);
    // The extra parentheses keep the commas inside the braces from being read as separate macro
    // arguments.
    QCOMPARE((QStringList{p[0], p[1], p[2], p[3]}), partes);
  }

  // The digit check the transfers share: only 0 to 9 (an empty part passes).
  void cuentaSoloCifras_data() {
    QTest::addColumn<QStringList>("partes");
    QTest::addColumn<bool>("pasa");
    QTest::newRow("cifras") << QStringList{"0049", "0001", "05", "0000000123"} << true;
    QTest::newRow("vacía") << QStringList{"", "", "", ""} << true;
    QTest::newRow("marcas") << QStringList{"0049", "<i>x", "05", "0000000123"} << false;
    QTest::newRow("blanco") << QStringList{"0049", "0001", " 5", "0000000123"} << false;
    QTest::newRow("signo") << QStringList{"0049", "-001", "05", "0000000123"} << false;
    // An Arabic-Indic three is a digit for Unicode, so a check based on character class would let
    // it through.
    QTest::newRow("cifra no latina") << QStringList{"0049", "0001", "05", QString(QChar(0x0663)) + "000000123"} << false;
  }
  void cuentaSoloCifras() {
    QFETCH(QStringList, partes);
    QFETCH(bool, pasa);
    QCOMPARE(cuenta_bancaria::CuentaSoloCifras({partes[0], partes[1], partes[2], partes[3]}), pasa);
  }

  void cuentaConCeros_data() {
    QTest::addColumn<QStringList>("partes");
    QTest::addColumn<QString>("cuenta");
    QTest::addColumn<bool>("completaOVacia");
    // The widths are 4, 4, 2 and 10: 49 becomes 0049, 1 becomes 0001, 5 becomes 05 and 123 becomes
    // 0000000123.
    QTest::newRow("49 | 1 | 5 | 123") << QStringList{"49", "1", "5", "123"} << "00490001050000000123" << true;
    QTest::newRow("ya completa") << QStringList{"2100", "0418", "45", "0200051332"} << "21000418450200051332" << true;
    // A part that is too long is kept whole, giving 21 characters. It still counts as complete,
    // because that check only asks whether each part has text.
    QTest::newRow("parte más larga") << QStringList{"12345", "1", "5", "1"} << "123450001050000000001" << true;
    QTest::newRow("no es número") << QStringList{"4a", "1", "5", "1"} << "4a0001050000000001" << true;
    QTest::newRow("vacía") << QStringList{"", "", "", ""} << "" << true;
    // An empty part is not filled with zeros, which would invent a branch; the result is 16
    // characters long and counts as neither complete nor empty.
    QTest::newRow("falta la sucursal") << QStringList{"49", "", "5", "123"} << "0049050000000123" << false;
  }
  void cuentaConCeros() {
    QFETCH(QStringList, partes);
    QFETCH(QString, cuenta);
    QFETCH(bool, completaOVacia);
    const PartesCuenta p{partes[0], partes[1], partes[2], partes[3]};
    QCOMPARE(CuentaConCeros(p), cuenta);
    QCOMPARE(CuentaCompletaOVacia(p), completaOVacia);
    // Qt treats null and empty strings as equal, so this finds the empty parts. The all-empty row
    // is where the two checks differ: it passes the one above but is not complete.
    QCOMPARE(CuentaCompleta(p), !partes.contains(QString()));
  }

  // Formatting only places the digits and does not check the range; LeerHora then decides whether
  // the result is an hour, so 2599 becomes 25:99 and is refused.
  void formatearHora_data() {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("formateada");
    QTest::addColumn<bool>("esHora");
    QTest::newRow("7") << "7" << "07:00" << true;
    QTest::newRow("99") << "99" << "99:00" << false;
    QTest::newRow("930") << "930" << "09:30" << true;
    QTest::newRow(" 930 pegado") << " 930 " << "09:30" << true;
    QTest::newRow("2599") << "2599" << "25:99" << false;
    // Four characters are split two and two, with the typed colon counted as one of them: "9:" and
    // "30" give "9::30".
    QTest::newRow("9:30") << "9:30" << "9::30" << false;
    QTest::newRow("12:30") << "12:30" << "12:30" << true;
    QTest::newRow("12345") << "12345" << "12345" << false;
  }
  void formatearHora() {
    QFETCH(QString, texto);
    QFETCH(QString, formateada);
    QFETCH(bool, esHora);
    // The length passed is that of the trimmed text while the text keeps its blanks, so " 930 "
    // goes in with length 3 and must still give 09:30.
    const QString h = fichas::FormatearHora(texto, int(texto.trimmed().size()));
    QCOMPARE(h, formateada);
    QCOMPARE(fichas::LeerHora(h).has_value(), esHora);
  }
};

QTEST_APPLESS_MAIN(PruebaCuentaBancaria)
#include "prueba_cuenta_bancaria.moc"
