#pragma once
#include <QString>
#include <QStringList>
#include <limits>
#include <optional>

class Contexto;

// The leading number of a text: blanks skipped, reading stops at the first character that cannot
// continue a number ("." as decimal point, an exponent as in "1e300"); 0 when there is none, an
// infinity when it is beyond the double's range.
double LeerNumero(const QString& texto);
// A number as decimal text without a trailing ".0" ("7", "2.5").
QString TextoNumero(double valor);
// A number in Spanish, as the windows show it: through a number mask ("###,##0.000": thousands
// grouped with ".", three decimals after ","; a "#" decimal shows only when it is not a trailing
// zero), or, with no mask, in the general form: a decimal comma and no grouping, so codes, years
// and invoice numbers read as stored ("12034", "3,3").
QString TextoNumeroMascara(double valor, const QString& mascara = {});
// A count as the program says it, its words agreeing with the number: `uno` when it is 1, `varios`
// for any other (0 too), "%n" in either standing for the number ("%n fila no se ha podido exportar",
// "%n filas no se han podido exportar"). Every message that says a count says it through here.
QString Contar(qint64 n, const QString& uno, const QString& varios);

// The company code as the session keeps it: decimal, left-aligned, 3 characters.
QString FormatearCodigoEmpresa(double numero);

// The whole number a double holds, when it is finite, has no fraction and lies in [minimo, maximo];
// nothing otherwise. Every double that becomes an integer goes through here: a cast of an
// out-of-range double is undefined.
std::optional<qint64> EnteroEnRango(double valor, qint64 minimo = std::numeric_limits<qint64>::min(),
                                    qint64 maximo = std::numeric_limits<qint64>::max());

// Backspace and digits pass; any other key code becomes 0.
int SoloNumeros(int codigoTecla);

// Rounds to 0..6 decimals, halves away from zero, on the decimal value the double stands for
// (1.005 gives 1.01; sixteen and more digits stay exact); other counts give the value back at
// 15 significant digits.
double RedondearImporte(double& importe, int decimales);

// Opens and closes "select * from propiedades" before printing; errors reported by the idiom.
void ComprobarPropiedades(Contexto& ctx);

// The 13 fields handed to the billing program, joined by "---".
QString ParametrosLlamada(const Contexto& ctx);

// The windows of the billing program that this program opens.
enum class VentanaTarvinoC { EntidadesBancarias, DomiciliosAbonados, Ciudades, FormasPago, Provincias };
QString nombreVentanaTarvinoC(VentanaTarvinoC v);
// Program and arguments of the billing program for one of its windows (no shell involved).
struct LlamadaPrograma {
  QString programa;
  QStringList argumentos;
};
LlamadaPrograma LlamadaTarvinoC(const Contexto& ctx, VentanaTarvinoC ventana);
// Starts it detached; a clear message through the dialogs when it cannot be started.
bool LanzarTarvinoC(Contexto& ctx, VentanaTarvinoC ventana);
