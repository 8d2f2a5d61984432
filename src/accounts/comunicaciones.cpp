#include "accounts/comunicaciones.h"

#include "accounts/cartas_web.h"
#include "common/cartas/combinacion.h"
#include "common/cartas/impresion.h"
#include "common/contexto.h"
#include "common/correo/correo.h"
#include "common/db/conexion.h"
#include "common/db/nombres_tablas.h"
#include "common/dialogos.h"
#include "common/informes/informe.h"
#include "common/ui/progreso.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTime>

namespace {

QString txt(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }

QString numeroTexto(const QVariant& v) {
  if (v.isNull()) return {};
  bool ok = false;
  const double d = v.toDouble(&ok);
  if (ok && d == static_cast<double>(static_cast<qint64>(d))) return QString::number(static_cast<qint64>(d));
  return v.toString();
}

QString textoError(const std::exception& e) { return QString::fromUtf8(e.what()); }

template <typename F>
bool intentar(ResultadoComunicacion& r, F&& f) {
  try {
    f();
    return true;
  } catch (const std::exception& e) {
    r.errores << textoError(e);
    return false;
  }
}

}  // namespace

std::vector<ClienteComunicar> ClientesComunicar(Contexto& ctx, CanalComunicacion canal) {
  Conexion& c = ctx.empresa();
  const QString em = QStringLiteral("a.") + c.citar(QStringLiteral("E-mail"));
  const QString conEmail = QStringLiteral("(%1 IS NOT NULL AND LTRIM(%1)<>'')").arg(em);
  const QString sinEmail = QStringLiteral("(%1 IS NULL OR LTRIM(%1)='')").arg(em);
  QString condicion;
  switch (canal) {
    case CanalComunicacion::Email: condicion = conEmail; break;
    case CanalComunicacion::Fax: condicion = sinEmail + QStringLiteral(" AND (a.Fax IS NOT NULL AND LTRIM(a.Fax)<>'')"); break;
    case CanalComunicacion::Carta: condicion = sinEmail; break;
  }
  const QString sql =
      QStringLiteral(
          "SELECT a.CodAbonado, a.NombreAbonado, d.NombreCalle, a.NumDomicilio, a.Extnumerodomici1, a.AmpExtension1, "
          "ci.%1, %2, a.Fax FROM %3 a "
          "LEFT JOIN %4 d ON a.Domicilio=d.Codigo AND a.Ciudad=d.Ciudad AND a.Empresa=d.Empresa "
          "LEFT JOIN %5 ci ON a.Empresa=ci.Empresa AND a.Ciudad=ci.Codigo "
          "WHERE a.Empresa=? AND %6 AND a.ComunicarCliente='S' ORDER BY a.CodAbonado")
          .arg(c.citar(QStringLiteral("texto-ciudad")), em, c.citar(nombres::Abonados), c.citar(nombres::Domicilios),
               c.citar(nombres::Ciudades), condicion);
  std::vector<ClienteComunicar> r;
  Consulta q = c.consulta(sql, {ctx.codigoEmpresa()});
  while (q.siguiente()) {
    ClienteComunicar x;
    x.codigo = q.valor(0).toInt();
    x.nombre = txt(q.valor(1));
    // Absent pieces join as nothing.
    x.direccion = txt(q.valor(2)) + QStringLiteral("  ") + numeroTexto(q.valor(3)) + QLatin1Char(' ') + txt(q.valor(4)) +
                  QLatin1Char(' ') + txt(q.valor(5));
    x.poblacion = txt(q.valor(6));
    x.email = txt(q.valor(7));
    x.fax = txt(q.valor(8));
    r.push_back(x);
  }
  return r;
}

QString LineaFechaFax(const QDate& dia) {
  const QLocale es(QLocale::Spanish, QLocale::Spain);
  return QStringLiteral("%1 de %2 de %3").arg(dia.day()).arg(es.monthName(dia.month()).toLower()).arg(dia.year());
}

QString CarpetaCartas(const Contexto& ctx) {
  return QDir(ctx.config.DirectorioBase).filePath(QStringLiteral("CartasWeb"));
}

QString GenerarDocumentoRegistrados(Contexto& ctx, int codigo) {
  Conexion& c = ctx.empresa();
  auto q = [&](const QString& x) { return c.citar(x); };
  const QString dom = q(nombres::Domicilios), ciu = q(nombres::Ciudades);
  // Views take no bound values: the two numbers are written by the program.
  const QString seleccion =
      QStringLiteral(
          "SELECT DISTINCT a.CodAbonado AS Cliente, a.NombreAbonado AS Nombre, d.NombreCalle AS Domicilio, "
          "a.NumDomicilio AS Numero, a.Extnumerodomici1 AS Piso, ci.%1 AS Ciudad, ci.%2 AS CodigoPostal, a.NIF, "
          "a.Tel1 AS Telefono1, a.Tel2 AS Telefono2, a.Fax, a.%3 AS %3, a.Nombre2Abonado AS Nombre2, "
          "d2.NombreCalle AS Domicilio2, a.Num2Domicilio AS Numero2, a.Extnumerodomici2 AS Piso2, ci2.%1 AS Ciudad2, "
          "ci2.%2 AS CodigoPostal2, a.Tel11 AS Telefono12, a.Tel22 AS Telefono22, a.Fax2, a.%4 AS %4, a.Poliza, "
          "fp.%5 AS FormaDePago, b.%6 AS Banco, a.NumCuenta AS NumeroCuenta, a.PeriodoFacturacion, a.FechaAlta, "
          "a.FechaBaja, a.Tarifa AS CodigoTarifa, tp.Texto, a.PCKW_AB AS Potencia, a.Discriminador, a.calle, "
          "a.localidad, a.dispostal, a.Telefono, a.Responsable, a.Dni, a.Temporada, a.PotenciaTransformador, a.Cups, "
          "a.PotenciaMaxima, a.CONTREAC, a.Maxisn, a.Modo "
          "FROM %7 a "
          "LEFT JOIN %8 d ON a.Empresa=d.Empresa AND a.Domicilio=d.Codigo AND a.Ciudad=d.Ciudad "
          "LEFT JOIN %9 ci ON a.Ciudad=ci.Codigo AND a.Empresa=ci.Empresa "
          "LEFT JOIN %8 d2 ON a.Domicilio2=d2.Codigo AND a.Empresa=d2.Empresa AND a.Ciudad2=d2.Ciudad "
          "LEFT JOIN %9 ci2 ON a.Ciudad2=ci2.Codigo AND a.Empresa=ci2.Empresa ")
          .arg(q(QStringLiteral("texto-ciudad")), q(QStringLiteral("codigo-postal")), q(QStringLiteral("E-mail")),
               q(QStringLiteral("E-mail2")), q(QStringLiteral("fpa-text")), q(QStringLiteral("ban2-nom")),
               q(nombres::Abonados), dom, ciu) +
      QStringLiteral(
          "LEFT JOIN %1 fp ON a.Empresa=fp.%2 AND a.TipoCobro=fp.%3 "
          "LEFT JOIN %4 b ON a.Empresa=b.%5 AND a.CodBanco=b.%6 "
          "LEFT JOIN %7 tp ON a.Empresa=tp.Empresa AND a.TarifaPeaje=tp.Codigo "
          "WHERE a.Empresa=%8 AND a.CodAbonado=%9")
          .arg(q(nombres::Tablafpago), q(QStringLiteral("fpa-emp")), q(QStringLiteral("fpa-cod")), q(nombres::TablaBan2),
               q(QStringLiteral("ban2-emp")), q(QStringLiteral("ban2-cod")), q(nombres::TarifasPeajes))
          .arg(ctx.codigoEmpresa())
          .arg(codigo);
  const QString carpeta = CarpetaCartas(ctx);
  QDir().mkpath(carpeta);
  const QString ruta = QDir(carpeta).filePath(QStringLiteral("Registrados%1.odt").arg(codigo));
  QFile::remove(ruta);
  informes::PeticionInforme p;
  p.informe = QStringLiteral("DatosRegistrados");
  p.vista = QStringLiteral("DatosRegistrados");
  p.seleccion = seleccion;
  p.formulas = {{QStringLiteral("Empresa"), ctx.NombreEmpresaActual},
                {QStringLiteral("hora"), QTime::currentTime().toString(QStringLiteral("HH:mm"))}};
  p.destino = informes::Destino::Odt;
  p.fichero = ruta;
  informes::imprimir(ctx, p);
  if (!QFile::exists(ruta))
    throw std::runtime_error(QStringLiteral("No se ha escrito el documento %1").arg(QFileInfo(ruta).fileName()).toStdString());
  return ruta;
}

void BajarMarcaComunicar(Contexto& ctx, int codigo) {
  Conexion& c = ctx.empresa();
  c.ejecutar(QStringLiteral("UPDATE %1 SET ComunicarCliente='N' WHERE Empresa=? AND CodAbonado=?").arg(c.citar(nombres::Abonados)),
             {ctx.codigoEmpresa(), codigo});
}

ResultadoComunicacion EnviarCorreos(Contexto& ctx, const std::vector<ClienteComunicar>& seleccion) {
  ResultadoComunicacion r;
  correo::AjustesCorreo ajustes;
  try {
    ajustes = correo::leerAjustes(ctx.config.FicheroIni);
  } catch (const correo::ErrorCorreo& e) {
    ctx.dialogos().mensaje(e.texto() + QStringLiteral(". No se ha enviado ningún correo."));
    r.detenido = true;
    return r;
  }
  if (!ajustes.configurado()) {
    ctx.dialogos().mensaje(QStringLiteral(
        "No se ha configurado el servidor de correo (sección CORREO del fichero de configuración). "
        "No se ha enviado ningún correo."));
    r.detenido = true;
    return r;
  }
  QString cuerpo;
  const QString plantilla = QDir(CarpetaCartas(ctx)).filePath(QStringLiteral("WebEmail.odt"));
  try {
    cuerpo = cartas::textoDocumento(plantilla);
  } catch (const cartas::ErrorCartas&) {
    ctx.dialogos().mensaje(QStringLiteral("No se puede leer el texto del correo (%1). No se ha enviado ningún correo.")
                               .arg(QDir::toNativeSeparators(plantilla)));
    r.detenido = true;
    return r;
  }
  ctx.dialogos().cursorEspera(true);
  for (const ClienteComunicar& cli : seleccion) {
    DejarPintar();
    const QString email = cli.email.trimmed();
    if (!correo::direccionValida(email)) {
      ++r.fallidos;
      r.errores << QStringLiteral("Cliente %1: la dirección de correo «%2» no es válida").arg(cli.codigo).arg(email.simplified());
      continue;
    }
    QString documento;
    const bool ok = intentar(r, [&] {
      documento = GenerarDocumentoRegistrados(ctx, cli.codigo);
      correo::enviar(ajustes, {email, QStringLiteral("Modificaciones Oficina Virtual"), cuerpo, documento});
    });
    if (!ok) {
      ++r.fallidos;
      r.errores.last().prepend(QStringLiteral("Cliente %1: ").arg(cli.codigo));
      continue;
    }
    // Sent: the flag falls now, so a later failure cannot keep a customer already told.
    if (intentar(r, [&] { BajarMarcaComunicar(ctx, cli.codigo); }))
      ++r.hechos;
    else
      ++r.fallidos;
  }
  ctx.dialogos().cursorEspera(false);
  return r;
}

ResultadoComunicacion ImprimirComunicaciones(Contexto& ctx, CanalComunicacion canal,
                                             const std::vector<ClienteComunicar>& seleccion,
                                             const QString& impresora, const QString& ciudadFecha) {
  ResultadoComunicacion r;
  const bool fax = canal == CanalComunicacion::Fax;
  const QString carpeta = CarpetaCartas(ctx);
  const QString plantilla = QDir(carpeta).filePath(fax ? QStringLiteral("WebFax.odt") : QStringLiteral("WebCarta.odt"));
  if (!QFile::exists(plantilla)) {
    ctx.dialogos().mensaje(cartas::kNoExisteCarta);
    r.detenido = true;
    return r;
  }
  // First pass: each customer's registered-data document to the printer.
  QList<int> impresos;
  for (const ClienteComunicar& cli : seleccion) {
    DejarPintar();
    if (intentar(r, [&] { cartas::imprimirDocumento(GenerarDocumentoRegistrados(ctx, cli.codigo), impresora); })) {
      impresos << cli.codigo;
    } else {
      ++r.fallidos;
      r.errores.last().prepend(QStringLiteral("Cliente %1: ").arg(cli.codigo));
    }
  }
  if (impresos.isEmpty()) return r;
  // Then one merged document of the letters or faxes of those customers.
  Conexion& c = ctx.empresa();
  const bool combinado = intentar(r, [&] {
    QString tabla;
    if (fax) {
      RellenarFaxWeb(ctx, impresos, LineaFechaFax(QDate::currentDate()));
      tabla = tablaFaxUsuario(ctx);
    } else {
      SeleccionCartas s;
      s.codigos = impresos;
      RellenarCartasWeb(ctx, VarianteCartas::Comunicaciones, ciudadFecha, s);
      tabla = tablaCartasUsuario(ctx);
    }
    const QString destino = QDir(carpeta).filePath(
        QStringLiteral("%1_%2_%3.odt").arg(fax ? QStringLiteral("Faxes") : QStringLiteral("Cartas")).arg(ctx.codigoEmpresa()).arg(ctx.CodigoUsuarioActual));
    Consulta filas = c.consulta(consultaCombinacion(c, tabla));
    cartas::combinar(plantilla, destino, filas);
    cartas::imprimirDocumento(destino, impresora);
    DejarPintar(true);
  });
  if (!combinado) {
    r.fallidos += static_cast<int>(impresos.size());
    return r;
  }
  for (int codigo : impresos) {
    if (intentar(r, [&] { BajarMarcaComunicar(ctx, codigo); }))
      ++r.hechos;
    else
      ++r.fallidos;
  }
  return r;
}

QString MensajeFinal(CanalComunicacion canal, const ResultadoComunicacion& r) {
  if (r.detenido) return {};
  if (r.fallidos == 0) return canal == CanalComunicacion::Email ? QStringLiteral("Datos Enviados") : QString();
  QString t = canal == CanalComunicacion::Email
                  ? QStringLiteral("Correos enviados: %1. Sin enviar: %2 (siguen pendientes de comunicar).")
                  : QStringLiteral("Clientes impresos: %1. Sin imprimir: %2 (siguen pendientes de comunicar).");
  t = t.arg(r.hechos).arg(r.fallidos);
  QStringList vistos;
  for (const QString& e : r.errores)
    if (!vistos.contains(e) && vistos.size() < 5) vistos << e;
  if (!vistos.isEmpty()) t += QStringLiteral("\n\n") + vistos.join(QLatin1Char('\n'));
  return t;
}
