#include "common/varios.h"

#include "common/db/nombres_tablas.h"

#include "common/contexto.h"
#include "common/control_errores.h"
#include "common/dialogos.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <cmath>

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
  return texto.mid(inicio, i - inicio).toDouble();
}

QString TextoNumero(double valor) {
  if (std::isfinite(valor) && valor == std::floor(valor) && std::fabs(valor) < 1e15)
    return QString::number(qint64(valor));
  return QString::number(valor, 'g', 15);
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
  // Work on the 15 significant decimal digits, as the number mask does, so 1.005 rounds up.
  const QString e = QString::number(std::fabs(importe), 'e', 14);  // d.dddddddddddddde±XX
  const qsizetype posE = e.indexOf(QLatin1Char('e'));
  QString digitos = e.left(posE);
  digitos.remove(QLatin1Char('.'));
  const int exponente = e.mid(posE + 1).toInt();
  // Digits kept: those before the decimal point plus the requested decimals.
  const int guardar = exponente + 1 + decimales;
  double resultado = 0;
  if (guardar >= 0) {
    QString parte = digitos.left(guardar);
    const bool subir = guardar < digitos.size() && digitos[guardar] >= QLatin1Char('5');
    qint64 entero = parte.isEmpty() ? 0 : parte.toLongLong();
    if (subir) ++entero;
    resultado = double(entero) / std::pow(10.0, decimales);
    // Through text, so the result is the double nearest to the decimal value.
    resultado = QString::number(resultado, 'f', decimales).toDouble();
    if (guardar > 18) resultado = std::fabs(importe);  // too many digits to matter
  }
  importe = importe < 0 ? -resultado : resultado;
  return importe;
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
