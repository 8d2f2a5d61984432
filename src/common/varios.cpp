#include "common/varios.h"

#include "common/db/nombres_tablas.h"

#include "common/contexto.h"
#include "common/control_errores.h"
#include "common/dialogos.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QLocale>
#include <algorithm>
#include <cmath>
#include <limits>

double LeerNumero(const QString& texto) {
  int i = 0;
  const int n = int(texto.size());
  while (i < n && (texto[i] == QLatin1Char(' ') || texto[i] == QLatin1Char('\t'))) ++i;
  const int inicio = i;
  if (i < n && (texto[i] == QLatin1Char('-') || texto[i] == QLatin1Char('+'))) ++i;
  bool punto = false, digitos = false;
  while (i < n) {
    const QChar c = texto[i];
    if (c.isDigit() && c.unicode() < 128) digitos = true;
    else if (c == QLatin1Char('.') && !punto) punto = true;
    else break;
    ++i;
  }
  if (!digitos) return 0;
  // An exponent continues the number too ("1e300"), as it does for the legacy reader.
  if (i < n && (texto[i] == QLatin1Char('e') || texto[i] == QLatin1Char('E'))) {
    int j = i + 1;
    if (j < n && (texto[j] == QLatin1Char('-') || texto[j] == QLatin1Char('+'))) ++j;
    const int digitosExponente = j;
    while (j < n && texto[j].isDigit() && texto[j].unicode() < 128) ++j;
    if (j > digitosExponente) i = j;
  }
  // Beyond the double's range the text reads as an infinity, which no range check accepts.
  return texto.mid(inicio, i - inicio).toDouble();
}

QString TextoNumero(double valor) {
  if (std::isfinite(valor) && valor == std::floor(valor) && std::fabs(valor) < 1e15)
    return QString::number(qint64(valor));
  return QString::number(valor, 'g', 15);
}

QString TextoNumeroMascara(double valor, const QString& mascara) {
  if (mascara.isEmpty()) return TextoNumero(valor).replace(QLatin1Char('.'), QLatin1Char(','));
  const qsizetype punto = mascara.indexOf(QLatin1Char('.'));
  const QString parteEntera = punto < 0 ? mascara : mascara.left(punto);
  const QString parteDecimal = punto < 0 ? QString() : mascara.mid(punto + 1);
  const int fijos = int(parteDecimal.count(QLatin1Char('0')));
  const int decimales = fijos + int(parteDecimal.count(QLatin1Char('#')));
  const bool agrupar = parteEntera.contains(QLatin1Char(','));
  const int minimoEntero = int(parteEntera.count(QLatin1Char('0')));
  if (!std::isfinite(valor)) return TextoNumero(valor);
  const QString t = QString::number(std::fabs(valor), 'f', decimales);
  const qsizetype p = t.indexOf(QLatin1Char('.'));
  QString entero = p < 0 ? t : t.left(p);
  QString fraccion = p < 0 ? QString() : t.mid(p + 1);
  while (fraccion.size() > fijos && fraccion.endsWith(QLatin1Char('0'))) fraccion.chop(1);
  if (entero == QLatin1String("0") && minimoEntero == 0) entero.clear();
  while (entero.size() < minimoEntero) entero.prepend(QLatin1Char('0'));
  QString r;
  for (qsizetype i = 0; i < entero.size(); ++i) {
    if (agrupar && i > 0 && (entero.size() - i) % 3 == 0) r += QLatin1Char('.');
    r += entero.at(i);
  }
  if (!fraccion.isEmpty()) r += QLatin1Char(',') + fraccion;
  // A value that rounds to zero shows no sign.
  const bool cero = std::none_of(r.cbegin(), r.cend(), [](QChar c) { return c >= QLatin1Char('1') && c <= QLatin1Char('9'); });
  return (valor < 0 && !cero ? QStringLiteral("-") : QString()) + r;
}

QString FormatearCodigoEmpresa(double numero) { return TextoNumero(numero).leftJustified(3, QLatin1Char(' '), true); }

int SoloNumeros(int codigoTecla) {
  if (codigoTecla == 8 || (codigoTecla >= 48 && codigoTecla <= 57)) return codigoTecla;
  return 0;
}

double RedondearImporte(double& importe, int decimales) {
  if (!std::isfinite(importe)) return importe;
  if (decimales < 0 || decimales > 6) {
    importe = QString::number(importe, 'g', 15).toDouble();
    return importe;
  }
  // Scaled, an amount that is no half of the last decimal (nearly all) rounds to the nearest whole
  // number, and that number over the scale is the double nearest the rounded decimal value, which is
  // what the text below gives too. A scaled value within a few of its own last bits of a half goes
  // by the text; so does one from 1e12 up.
  static constexpr double escalas[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6};
  const double escalado = importe * escalas[decimales];
  if (std::fabs(escalado) < 1e12) {
    const double base = std::floor(escalado);
    const double resto = escalado - base;
    const double margen = 8 * (std::nextafter(std::fabs(escalado), INFINITY) - std::fabs(escalado));
    if (resto == 0 || std::fabs(resto - 0.5) > margen) {
      const double r = (resto > 0.5 ? base + 1 : base) / escalas[decimales];
      importe = r == 0 ? 0.0 : r;
      return importe;
    }
  }
  // The shortest text that reads back as this double is the decimal value it stands for (1.005,
  // 1234567890.5); rounding that text digit by digit keeps decimal halves and values of any size.
  const QString texto = QString::number(std::fabs(importe), 'f', QLocale::FloatingPointShortest);
  const qsizetype punto = texto.indexOf(QLatin1Char('.'));
  QString entero = punto < 0 ? texto : texto.left(punto);
  QString fraccion = punto < 0 ? QString() : texto.mid(punto + 1);
  if (fraccion.size() > decimales) {
    const bool subir = fraccion.at(decimales) >= QLatin1Char('5');
    QString digitos = entero + fraccion.left(decimales);
    if (subir) {
      qsizetype i = digitos.size() - 1;
      for (; i >= 0 && digitos.at(i) == QLatin1Char('9'); --i) digitos[i] = QLatin1Char('0');
      if (i < 0) digitos.prepend(QLatin1Char('1'));
      else digitos[i] = QChar(digitos.at(i).unicode() + 1);
    }
    entero = digitos.left(digitos.size() - decimales);
    fraccion = digitos.right(decimales);
  }
  // Read back as the double nearest to the rounded decimal value.
  const double resultado = (fraccion.isEmpty() ? entero : entero + QLatin1Char('.') + fraccion).toDouble();
  importe = resultado == 0 ? 0.0 : (importe < 0 ? -resultado : resultado);
  return importe;
}

std::optional<qint64> EnteroEnRango(double valor, qint64 minimo, qint64 maximo) {
  // Compared as doubles first: 2^63 itself is out of range, and casting it would be undefined.
  if (!std::isfinite(valor) || valor < -0x1p63 || valor >= 0x1p63 || valor != std::trunc(valor)) return std::nullopt;
  const qint64 n = qint64(valor);
  if (n < minimo || n > maximo) return std::nullopt;
  return n;
}

void ComprobarPropiedades(Contexto& ctx) {
  ControlErrores ce(ctx.dialogos());
  ce.paso([&] {
    Consulta c = ctx.empresa().consulta(QStringLiteral("select * from ") + nombres::Propiedades);
    while (c.siguiente()) {
    }
  });
}

QString ParametrosLlamada(const Contexto& ctx) {
  auto cadena = [](const std::unique_ptr<Conexion>& c) { return c ? c->cadenaConexion() : QString(); };
  const QStringList campos{
      ctx.CodigoEmpresaActual,
      ctx.NombreEmpresaActual,
      ctx.TextoPanel2,
      QString::number(ctx.CodigoUsuarioActual),
      ctx.config.UsuarioSQL,
      cadena(ctx.ConexionEmpresa),
      ctx.config.CadenaConexionInformes,
      ctx.config.CarpetaInformes,
      QString(),
      ctx.config.CatalogoEmpresa,
      ctx.config.ServidorEmpresa,
      QString(),
      cadena(ctx.ConexionDistribuidora),
  };
  return campos.join(QStringLiteral("---"));
}

QString nombreVentanaTarvinoC(VentanaTarvinoC v) {
  switch (v) {
    case VentanaTarvinoC::EntidadesBancarias: return QStringLiteral("frmENTIDADESBANCARIAS");
    case VentanaTarvinoC::DomiciliosAbonados: return QStringLiteral("frmDOMICILIOSABONADOS");
    case VentanaTarvinoC::Ciudades: return QStringLiteral("FrmCiudades");
    case VentanaTarvinoC::FormasPago: return QStringLiteral("Frmpago");
    case VentanaTarvinoC::Provincias: return QStringLiteral("frmMantProvincias");
  }
  return {};
}

LlamadaPrograma LlamadaTarvinoC(const Contexto& ctx, VentanaTarvinoC ventana) {
  // The folder is taken as configured; the rest of the legacy command line travels as one argument.
  return {ctx.config.CarpetaTarvinoC + QDir::separator() + QStringLiteral("TarvinoC.exe"),
          {nombreVentanaTarvinoC(ventana) + QStringLiteral("---") + ParametrosLlamada(ctx)}};
}

bool LanzarTarvinoC(Contexto& ctx, VentanaTarvinoC ventana) {
  const LlamadaPrograma l = LlamadaTarvinoC(ctx, ventana);
  if (!QFileInfo(l.programa).isExecutable() || !QProcess::startDetached(l.programa, l.argumentos)) {
    ctx.dialogos().mensaje(
        QStringLiteral("No se puede iniciar el programa de facturación «%1». Compruebe la carpeta TARVINOC del fichero de configuración.")
            .arg(l.programa),
        {}, Dialogos::Icono::Exclamacion);
    return false;
  }
  return true;
}

QString Contar(qint64 n, const QString& uno, const QString& varios) {
  return QString(n == 1 ? uno : varios).replace(QLatin1String("%n"), QString::number(n));
}
