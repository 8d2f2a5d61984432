#include "accounts/comunicaciones.h"

#include "accounts/cartas_web.h"
#include "common/calle_cliente.h"
#include "common/cartas/combinacion.h"
#include "common/cartas/documentos.h"
#include "common/cartas/impresion.h"
#include "common/contexto.h"
#include "common/correo/correo.h"
#include "common/db/conexion.h"
#include "common/db/identidad_base.h"
#include "common/db/nombres_tablas.h"
#include "common/dialogos.h"
#include "common/informes/informe.h"
#include "common/ui/progreso.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QHash>
#include <QLockFile>
#include <QMutex>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTime>
#include <algorithm>
#include <optional>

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
          "ci.%1, %2, a.Fax FROM %3 a %4"
          "LEFT JOIN %5 ci ON a.Empresa=ci.Empresa AND a.Ciudad=ci.Codigo "
          "WHERE a.Empresa=? AND %6 AND a.ComunicarCliente='S' ORDER BY a.CodAbonado")
          .arg(c.citar(QStringLiteral("texto-ciudad")), em, c.citar(nombres::Abonados),
               UnirCalleCliente(c.dialecto(), QStringLiteral("d"), QStringLiteral("a"), QStringLiteral("Ciudad"),
                                QStringLiteral("Domicilio")),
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

QStringList CarpetasPlantillas(const Contexto& ctx) {
  const QString programa =
      ctx.config.CarpetaPrograma.isEmpty() ? QCoreApplication::applicationDirPath() : ctx.config.CarpetaPrograma;
  QStringList r{QDir(programa).filePath(QStringLiteral("CartasWeb"))};
  if (!ctx.config.DirectorioBase.isEmpty()) {
    const QString base = QDir(ctx.config.DirectorioBase).filePath(QStringLiteral("CartasWeb"));
    if (QDir::cleanPath(base) != QDir::cleanPath(r.first())) r << base;
  }
  return r;
}

QString RutaPlantilla(const Contexto& ctx, const QString& nombre) {
  for (const QString& carpeta : CarpetasPlantillas(ctx)) {
    const QString ruta = QDir(carpeta).filePath(nombre);
    if (QFileInfo(ruta).isFile()) return ruta;
  }
  return {};
}

QString GenerarDocumentoRegistrados(Contexto& ctx, int codigo) {
  Conexion& c = ctx.empresa();
  auto q = [&](const QString& x) { return c.citar(x); };
  const QString ciu = q(nombres::Ciudades);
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
          "FROM %7 a %8"
          "LEFT JOIN %9 ci ON a.Ciudad=ci.Codigo AND a.Empresa=ci.Empresa ")
          .arg(q(QStringLiteral("texto-ciudad")), q(QStringLiteral("codigo-postal")), q(QStringLiteral("E-mail")),
               q(QStringLiteral("E-mail2")), q(QStringLiteral("fpa-text")), q(QStringLiteral("ban2-nom")),
               q(nombres::Abonados),
               UnirCalleCliente(c.dialecto(), QStringLiteral("d"), QStringLiteral("a"), QStringLiteral("Ciudad"),
                                QStringLiteral("Domicilio")),
               ciu) +
      UnirCalleCliente(c.dialecto(), QStringLiteral("d2"), QStringLiteral("a"), QStringLiteral("Ciudad2"),
                       QStringLiteral("Domicilio2")) +
      QStringLiteral("LEFT JOIN %1 ci2 ON a.Ciudad2=ci2.Codigo AND a.Empresa=ci2.Empresa ").arg(ciu) +
      QStringLiteral(
          "LEFT JOIN %1 fp ON a.Empresa=fp.%2 AND a.TipoCobro=fp.%3 "
          "LEFT JOIN %4 b ON a.Empresa=b.%5 AND a.CodBanco=b.%6 "
          "LEFT JOIN %7 tp ON a.Empresa=tp.Empresa AND a.TarifaPeaje=tp.Codigo "
          "WHERE a.Empresa=%8 AND a.CodAbonado=%9")
          .arg(q(nombres::Tablafpago), q(QStringLiteral("fpa-emp")), q(QStringLiteral("fpa-cod")), q(nombres::TablaBan2),
               q(QStringLiteral("ban2-emp")), q(QStringLiteral("ban2-cod")), q(nombres::TarifasPeajes))
          .arg(ctx.codigoEmpresa())
          .arg(codigo);
  // Registered data is personal: the private folder, owner-only.
  const QString ruta = cartas::rutaDocumento(QStringLiteral("Registrados%1.odt").arg(codigo));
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
  cartas::soloPropietario(ruta);
  return ruta;
}

void BajarMarcaComunicar(Contexto& ctx, int codigo) {
  Conexion& c = ctx.empresa();
  c.ejecutar(QStringLiteral("UPDATE %1 SET ComunicarCliente='N' WHERE Empresa=? AND CodAbonado=?").arg(c.citar(nombres::Abonados)),
             {ctx.codigoEmpresa(), codigo});
}

namespace {

// Customers told whose flag has not been lowered yet, by database, company and customer: they are
// not told again, only their flag is lowered. The record is a small file of this user's data
// folder, written before the flag is tried, so a customer told is never told again after a
// failed flag, a restart or a crash between the two. A line is "2", the database as its server
// names it (IdentidadBase), the company and the customer, separated by tabs: the same database
// reached under another alias, socket, path or port finds its lines.
QMutex cerrojoMarcas;

QString ficheroMarcas() {
  return QDir(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation))
      .filePath(QStringLiteral("comunicados_sin_marca.txt"));
}

QStringList leerMarcas() {
  QFile f(ficheroMarcas());
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

class RegistroMarcas {
 public:
  // Throws when the server cannot say which database it is.
  explicit RegistroMarcas(Contexto& ctx) : motor_(ctx.empresa().motor()), empresa_(ctx.codigoEmpresa()) {
    Conexion& c = ctx.empresa();
    identidad_ = IdentidadBase(c);
    const QString grafia = c.parametros().baseDatos;
    if (motor_ == Motor::SQLite) {
      ruta_ = QFileInfo(grafia).canonicalFilePath();
      nombres_ << QFileInfo(grafia).fileName() << QFileInfo(ruta_).fileName();
    } else {
      nombres_ << grafia << identidad_.section(QLatin1Char('|'), -1);
    }
  }

  bool pendiente(int codigo) const {
    QMutexLocker l(&cerrojoMarcas);
    const QString clave = claveDe(codigo);
    for (const QString& linea : leerMarcas())
      if (vigente(linea) == clave || anterior(linea, codigo)) return true;
    return false;
  }

  // Throws when the record cannot be written. Lowered, the customer's lines of the earlier version
  // go too.
  void anotar(int codigo, bool pendiente) const {
    QMutexLocker l(&cerrojoMarcas);
    const QString ruta = ficheroMarcas();
    QDir().mkpath(QFileInfo(ruta).path());
    // Another run of the program may write it at the same time.
    QLockFile cerrojo(ruta + QStringLiteral(".lock"));
    if (!cerrojo.tryLock(10000)) throw std::runtime_error("No se puede anotar el cliente comunicado: el registro está bloqueado");
    QStringList marcas = leerMarcas();
    const QString clave = claveDe(codigo);
    if (pendiente) {
      if (std::any_of(marcas.cbegin(), marcas.cend(), [&](const QString& m) { return vigente(m) == clave; })) return;
      marcas << clave;
    } else if (marcas.removeIf([&](const QString& m) { return vigente(m) == clave || anterior(m, codigo); }) == 0) {
      return;
    }
    QSaveFile f(ruta);
    if (!f.open(QIODevice::WriteOnly) || f.write((marcas.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8()) < 0 || !f.commit())
      throw std::runtime_error(QStringLiteral("No se puede anotar el cliente comunicado en %1: %2")
                                   .arg(QDir::toNativeSeparators(ruta), f.errorString())
                                   .toStdString());
  }

 private:
  QString claveDe(int codigo) const {
    return QStringLiteral("2\t%1\t%2\t%3").arg(identidad_).arg(empresa_).arg(codigo);
  }

  // A line of this form with its database named as IdentidadBase names it today (a MariaDB server
  // was once named with its port too).
  static QString vigente(const QString& linea) {
    if (!linea.startsWith(QLatin1String("2\t"))) return linea;
    const qsizetype codigo = linea.lastIndexOf(QLatin1Char('\t'));
    const qsizetype empresa = codigo > 2 ? linea.lastIndexOf(QLatin1Char('\t'), codigo - 1) : -1;
    if (empresa < 2) return linea;
    return linea.left(2) + IdentidadVigente(linea.mid(2, empresa - 2)) + linea.mid(empresa);
  }

  // A line of the earlier version, "engine|server|socket|database|company|customer", named the
  // database as the connection spelt it. Read conservatively, it stands for this database when
  // engine, company and customer agree and it names this database's file (its path, a link to it, or
  // a path with its name) or catalogue: better a flag lowered without a mail than a customer told
  // twice.
  bool anterior(const QString& linea, int codigo) const {
    if (linea.contains(QLatin1Char('\t'))) return false;
    const QStringList c = linea.split(QLatin1Char('|'));
    if (c.size() < 6 || c.first() != QString::number(int(motor_)) || c.at(c.size() - 2) != QString::number(empresa_) ||
        c.last() != QString::number(codigo))
      return false;
    const QString base = c.at(c.size() - 3);
    if (motor_ != Motor::SQLite) return nombres_.contains(base, Qt::CaseInsensitive);
    const QFileInfo f(base);
    return (!ruta_.isEmpty() && f.canonicalFilePath() == ruta_) || nombres_.contains(f.fileName(), Qt::CaseInsensitive);
  }

  Motor motor_;
  int empresa_;
  QString identidad_;
  QString ruta_;          // SQLite: the file's canonical path
  QStringList nombres_;   // the names this database's file or catalogue goes by
};

// The record of the company database; none when the server cannot say which database it is (the
// clerk is told why, with `nada`, and the run stops before anything).
std::optional<RegistroMarcas> abrirRegistro(Contexto& ctx, ResultadoComunicacion& r, const QString& nada) {
  try {
    return RegistroMarcas(ctx);
  } catch (const std::exception& e) {
    ctx.dialogos().mensaje(QStringLiteral("No se puede saber qué base de datos es la de la empresa (%1). ").arg(textoError(e)) + nada);
    r.detenido = true;
    return std::nullopt;
  }
}

// Lowers the flags of the customers just told; a failure is tried once more at the end, and a
// flag still up is remembered so the customer is never told twice.
class Marcas {
 public:
  Marcas(Contexto& ctx, const RegistroMarcas& registro, ResultadoComunicacion& r) : ctx_(ctx), registro_(registro), r_(r) {}
  void bajar(int codigo) {
    try {
      registro_.anotar(codigo, true);
    } catch (const std::exception& e) {
      noAnotados_.insert(codigo, textoError(e));
    }
    try {
      BajarMarcaComunicar(ctx_, codigo);
      quitarAnotacion(codigo);
      ++r_.hechos;
    } catch (const std::exception&) {
      reintentar_ << codigo;
    }
  }
  void terminar() {
    for (int codigo : reintentar_) {
      try {
        BajarMarcaComunicar(ctx_, codigo);
        quitarAnotacion(codigo);
        ++r_.hechos;
      } catch (const std::exception& e) {
        ++r_.sinMarca;
        r_.errores << (noAnotados_.contains(codigo)
                           ? QStringLiteral("Cliente %1: ya se le ha comunicado, pero no se ha podido quitar su marca de comunicar "
                                            "(%2) ni anotarlo (%3). Quite su marca antes de volver a comunicar.")
                                 .arg(codigo)
                                 .arg(textoError(e), noAnotados_.value(codigo))
                           : QStringLiteral("Cliente %1: ya se le ha comunicado, pero no se ha podido quitar su marca de comunicar "
                                            "(%2). No se le volverá a comunicar: la próxima vez solo se quitará la marca.")
                                 .arg(codigo)
                                 .arg(textoError(e)));
      }
    }
    reintentar_.clear();
  }

 private:
  // The flag is down: the note goes. One that cannot go is left (a later change of this customer
  // would then only lower his flag): a file this user writes seldom fails once it was written.
  void quitarAnotacion(int codigo) {
    try {
      registro_.anotar(codigo, false);
    } catch (const std::exception&) {
    }
  }

  Contexto& ctx_;
  const RegistroMarcas& registro_;
  ResultadoComunicacion& r_;
  QList<int> reintentar_;
  QHash<int, QString> noAnotados_;  // customers told whose record could not be written, and why
};

void fallo(ResultadoComunicacion& r, int codigo, const QString& texto) {
  ++r.fallidos;
  r.errores << QStringLiteral("Cliente %1: %2").arg(codigo).arg(texto);
}

}  // namespace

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
  const QString plantilla = RutaPlantilla(ctx, QStringLiteral("WebEmail.odt"));
  try {
    if (plantilla.isEmpty()) throw cartas::ErrorCartas(cartas::kNoExisteCarta);
    cuerpo = cartas::textoDocumento(plantilla);
  } catch (const cartas::ErrorCartas&) {
    QStringList donde;
    for (const QString& c : CarpetasPlantillas(ctx))
      donde << QDir::toNativeSeparators(QDir(c).filePath(QStringLiteral("WebEmail.odt")));
    ctx.dialogos().mensaje(QStringLiteral("No se puede leer el texto del correo (%1). No se ha enviado ningún correo.")
                               .arg(plantilla.isEmpty() ? donde.join(QStringLiteral(", ")) : QDir::toNativeSeparators(plantilla)));
    r.detenido = true;
    return r;
  }
  const std::optional<RegistroMarcas> registro = abrirRegistro(ctx, r, QStringLiteral("No se ha enviado ningún correo."));
  if (!registro) return r;
  ctx.dialogos().cursorEspera(true);
  correo::Envio envio(ajustes);
  Marcas marcas(ctx, *registro, r);
  for (const ClienteComunicar& cli : seleccion) {
    DejarPintar();
    if (registro->pendiente(cli.codigo)) {
      marcas.bajar(cli.codigo);  // told already: the flag only
      continue;
    }
    const QString email = cli.email.trimmed();
    QString documento;
    try {
      envio.comprobarDestinatario(email);
      documento = GenerarDocumentoRegistrados(ctx, cli.codigo);
      envio.enviar({email, QStringLiteral("Modificaciones Oficina Virtual"), cuerpo, documento});
    } catch (const std::exception& e) {
      cartas::eliminarDocumento(documento);
      fallo(r, cli.codigo, textoError(e));
      continue;
    }
    cartas::eliminarDocumento(documento);
    // Sent: the flag falls now, so a later failure cannot keep a customer already told.
    marcas.bajar(cli.codigo);
  }
  marcas.terminar();
  ctx.dialogos().cursorEspera(false);
  return r;
}

ResultadoComunicacion ImprimirComunicaciones(Contexto& ctx, CanalComunicacion canal,
                                             const std::vector<ClienteComunicar>& seleccion,
                                             const QString& impresora, const QString& ciudadFecha) {
  ResultadoComunicacion r;
  const bool fax = canal == CanalComunicacion::Fax;
  const QString plantilla = RutaPlantilla(ctx, fax ? QStringLiteral("WebFax.odt") : QStringLiteral("WebCarta.odt"));
  if (plantilla.isEmpty()) {
    ctx.dialogos().mensaje(cartas::kNoExisteCarta);
    r.detenido = true;
    return r;
  }
  // Said once, before anything is printed or lowered.
  try {
    cartas::comprobarImpresora(impresora);
  } catch (const cartas::ErrorCartas& e) {
    ctx.dialogos().mensaje(e.texto() + QStringLiteral(". No se ha impreso nada."));
    r.detenido = true;
    return r;
  }
  const std::optional<RegistroMarcas> registro = abrirRegistro(ctx, r, QStringLiteral("No se ha impreso nada."));
  if (!registro) return r;
  Marcas marcas(ctx, *registro, r);
  // First pass: each customer's registered-data document to the printer.
  QList<int> clientes;
  QStringList documentos;
  for (const ClienteComunicar& cli : seleccion) {
    DejarPintar();
    if (registro->pendiente(cli.codigo)) {
      marcas.bajar(cli.codigo);  // printed already: the flag only
      continue;
    }
    try {
      documentos << GenerarDocumentoRegistrados(ctx, cli.codigo);
      clientes << cli.codigo;
    } catch (const std::exception& e) {
      fallo(r, cli.codigo, textoError(e));
    }
  }
  std::vector<cartas::TrabajoImpresion> trabajos;
  try {
    trabajos = cartas::imprimirDocumentos(documentos, impresora);
  } catch (const cartas::ErrorCartas& e) {
    for (int codigo : clientes) fallo(r, codigo, e.texto());
    clientes.clear();
  }
  for (const QString& d : documentos) cartas::eliminarDocumento(d);
  QList<int> impresos;
  for (qsizetype i = 0; i < clientes.size() && i < qsizetype(trabajos.size()); ++i) {
    if (trabajos[size_t(i)].impreso()) impresos << clientes[i];
    else fallo(r, clientes[i], trabajos[size_t(i)].error);
  }
  DejarPintar(true);
  if (impresos.isEmpty()) {
    marcas.terminar();
    return r;
  }
  // Then one merged document of the letters or faxes of those customers.
  Conexion& c = ctx.empresa();
  QString destino;
  try {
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
    destino = cartas::rutaDocumento(QStringLiteral("%1_%2_%3.odt")
                                        .arg(fax ? QStringLiteral("Faxes") : QStringLiteral("Cartas"))
                                        .arg(ctx.codigoEmpresa())
                                        .arg(ctx.CodigoUsuarioActual));
    {
      Consulta filas = c.consulta(consultaCombinacion(c, tabla));
      cartas::combinar(plantilla, destino, filas);
    }
    cartas::imprimirDocumento(destino, impresora);
    DejarPintar(true);
  } catch (const std::exception& e) {
    cartas::eliminarDocumento(destino);
    const QString texto = (fax ? QStringLiteral("los faxes no se han impreso: ") : QStringLiteral("las cartas no se han impreso: ")) +
                          textoError(e);
    for (int codigo : impresos) fallo(r, codigo, texto);
    marcas.terminar();
    return r;
  }
  cartas::eliminarDocumento(destino);
  for (int codigo : impresos) marcas.bajar(codigo);
  marcas.terminar();
  return r;
}

QString MensajeFinal(CanalComunicacion canal, const ResultadoComunicacion& r) {
  if (r.detenido) return {};
  if (r.fallidos == 0 && r.sinMarca == 0)
    return canal == CanalComunicacion::Email ? QStringLiteral("Datos Enviados") : QString();
  QString t = canal == CanalComunicacion::Email
                  ? QStringLiteral("Correos enviados: %1. Sin enviar: %2 (siguen pendientes de comunicar).")
                  : QStringLiteral("Clientes impresos: %1. Sin imprimir: %2 (siguen pendientes de comunicar).");
  t = t.arg(r.hechos + r.sinMarca).arg(r.fallidos);
  QStringList distintos = r.errores;
  distintos.removeDuplicates();
  if (!distintos.isEmpty()) t += QStringLiteral("\n\n") + distintos.mid(0, 5).join(QLatin1Char('\n'));
  if (distintos.size() > 5) t += QStringLiteral("\n(y %1 más)").arg(distintos.size() - 5);
  return t;
}
