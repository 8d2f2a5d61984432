// The imports of "Recibir Web", each one inbox (or three) through the import idiom.
#include "import/importaciones.h"

#include "common/contexto.h"
#include "common/db/conexion.h"
#include "common/db/nombres_tablas.h"
#include "common/tablas/tablas_empresa.h"
#include "common/ui/progreso.h"

#include <QCryptographicHash>
#include <QSet>
#include <QTime>

namespace n = nombres;

OpcionesImportacion OpcionesImportacion::todas() {
  OpcionesImportacion o;
  o.altas = o.solicitudSuministro = o.cambios = o.lecturas = o.incidencias = o.solicitudes = o.contrasenas =
      o.multipuntos = true;
  return o;
}

// ---------------------------------------------------------------------------------------------
CopiaColumnas::CopiaColumnas(Conexion& empresa, const QString& tabla, const DefTabla& layout, const QString& buzon,
                             const QStringList& columnasBuzon, const std::vector<Par>& pares, const QStringList& fijas)
    : tabla_(tabla), buzon_(buzon) {
  const QStringList deEmpresa = leerColumnas(empresa, tabla);
  QStringList& destino = destino_;
  auto esFecha = [&](const QString& c) {
    const DefColumna* d = layout.columna(c);
    return d && (d->tipo == TipoColumna::DateTime || d->tipo == TipoColumna::Date);
  };
  for (const Par& p : pares) {
    const int i = int(columnasBuzon.indexOf(buscarColumna(columnasBuzon, p.buzon)));
    if (!buscarColumna(fijas, p.empresa).isEmpty()) continue;
    const QString c = buscarColumna(deEmpresa, p.empresa);
    if (c.isEmpty()) {
      if (i >= 0) ausentes_.emplace_back(i, columnasBuzon.at(i));
      continue;
    }
    destino << c;
    indices_.push_back(i);
    fecha_.push_back(esFecha(c));
  }
  QStringList nombres, marcas;
  for (const QString& c : destino) nombres << empresa.citar(c);
  for (const QString& f : fijas) nombres << empresa.citar(f);
  for (int i = 0; i < nombres.size(); ++i) marcas << QStringLiteral("?");
  sentencia_ = std::make_unique<Sentencia>(
      empresa, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                   .arg(empresa.citar(tabla), nombres.join(QStringLiteral(", ")), marcas.join(QStringLiteral(", "))));
}

CopiaColumnas::~CopiaColumnas() = default;

std::vector<CopiaColumnas::Par> CopiaColumnas::porNombre(const QStringList& columnasBuzon) {
  std::vector<Par> r;
  for (const QString& c : columnasBuzon) r.push_back({c, c});
  return r;
}

QVariantList CopiaColumnas::valores(const FilaBuzon& fila) const {
  for (const auto& [i, nombre] : ausentes_)
    if (!fila.valor(i).isNull())
      throw ErrorBD(CategoriaError::Otra, QStringLiteral("La columna «%1» de %2 no existe en la tabla %3 de la empresa")
                                              .arg(nombre, buzon_, tabla_));
  QVariantList valores;
  valores.reserve(qsizetype(indices_.size()));
  for (size_t k = 0; k < indices_.size(); ++k) {
    const QVariant v = indices_[k] < 0 ? QVariant() : fila.valor(indices_[k]);
    valores << (fecha_[k] ? valorFecha(v) : v);
  }
  return valores;
}

void CopiaColumnas::insertar(const QVariantList& valores, const QVariantList& fijos) {
  sentencia_->ejecutar(valores + fijos);
}

QByteArray CopiaColumnas::huella(const QVariantList& valores) const {
  QCryptographicHash h(QCryptographicHash::Md5);
  for (qsizetype k = 0; k < valores.size(); ++k) {
    const QVariant& v = valores.at(k);
    QString t;
    if (v.isNull()) {
      t = QStringLiteral("\x01");
    } else if (size_t(k) < fecha_.size() && fecha_[size_t(k)] && leerFechaHora(v).isValid()) {
      t = leerFechaHora(v).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    } else {
      switch (v.typeId()) {
        case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
        case QMetaType::Double: case QMetaType::Float: case QMetaType::Short: case QMetaType::UShort:
          t = QString::number(v.toDouble(), 'g', 6);
          break;
        default:
          t = v.toString();
      }
    }
    h.addData(t.toUtf8());
    h.addData(QByteArrayView("\x00", 1));
  }
  return h.result();
}

// ---------------------------------------------------------------------------------------------
namespace {

using Definicion = ImportacionBuzon::Definicion;

const QStringList ordenRegistro{QStringLiteral("FechaRegistro"), QStringLiteral("HoraRegistro")};
const QDate diaCeroHora(1900, 1, 1);

QVariant fechaNula() { return QVariant(QMetaType(QMetaType::QDateTime)); }
QDateTime dia(const QDateTime& f) { return f.date().startOfDay(); }
// An hour to the minute, as a time of the day the company stores hours on.
QDateTime minuto(const QDateTime& h, const QDate& base = diaCeroHora) {
  return QDateTime(base, QTime(h.time().hour(), h.time().minute()));
}

ResultadoImportacion una(Contexto& ctx, Progreso& progreso, const QString& nombre, const QString& texto,
                         const std::function<void(ImportacionBuzon&, ResultadoImportacion&)>& cuerpo) {
  ResultadoImportacion r;
  r.nombre = nombre;
  ErroresImportacion errores(ctx, texto);
  ImportacionBuzon imp(ctx, progreso, errores);
  cuerpo(imp, r);
  errores.mostrar();
  return r;
}

std::unique_ptr<Sentencia> preparar(Conexion& c, const QString& sql, const QString& tabla) {
  return std::make_unique<Sentencia>(c, sql.arg(c.citar(tabla)));
}

}  // namespace

ResultadoImportacion ImportarAltas(Contexto& ctx, Progreso& progreso) {
  return una(ctx, progreso, QStringLiteral("Altas"),
             QStringLiteral("No se borrará Alta Nueva de la Web. COMPRUEBE LOS DATOS TRASPASADOS"),
             [&](ImportacionBuzon& imp, ResultadoImportacion& r) {
               Conexion& e = ctx.empresa();
               const DefTabla layout = tablas::defWEBIAltaNueva();
               const int empresa = ctx.codigoEmpresa();
               std::unique_ptr<CopiaColumnas> copia;
               QSet<QByteArray> yaCopiadas;
               int primero = 1, numero = 1;
               Definicion d;
               d.buzon = n::AltaNueva;
               d.titulo = QStringLiteral("Actualizando Altas");
               d.orden = ordenRegistro;
               d.preparar = [&](const QStringList& columnas) {
                 // Inside the import's transaction: the numbers continue after the company's highest.
                 const QVariant maximo = e.valor(QStringLiteral("SELECT MAX(CodigoCliente) FROM %1 WHERE Empresa = ?")
                                                     .arg(e.citar(n::WEBIAltaNueva)),
                                                 {empresa});
                 primero = numero = maximo.isNull() ? 1 : maximo.toInt() + 1;
                 std::vector<CopiaColumnas::Par> pares;
                 for (const QString& c : columnas)
                   pares.push_back({c, c.toUpper() == QLatin1String("COMECIALIZADORA") ? QStringLiteral("Comercializadora") : c});
                 copia = std::make_unique<CopiaColumnas>(e, n::WEBIAltaNueva, layout, n::AltaNueva, columnas, pares,
                                                         QStringList{QStringLiteral("Empresa"), QStringLiteral("CodigoCliente")});
                 // Registrations the company already holds (a run whose web delete failed after its
                 // commit): the registrations have no key of their own, so they are known by their values.
                 QStringList lista;
                 for (const QString& c : copia->destino()) lista << e.citar(c);
                 if (!lista.isEmpty()) {
                   // Only those registered since the oldest one waiting on the web can be among them.
                   QString donde = QStringLiteral("Empresa = ?");
                   QVariantList valores{empresa};
                   if (!buscarColumna(columnas, QStringLiteral("FechaRegistro")).isEmpty() &&
                       !buscarColumna(copia->destino(), QStringLiteral("FechaRegistro")).isEmpty()) {
                     Conexion& w = ctx.web();
                     const QDateTime desde = leerFechaHora(
                         w.valor(QStringLiteral("SELECT MIN(FechaRegistro) FROM ") + w.citar(n::AltaNueva)));
                     if (desde.isValid()) {
                       donde += QStringLiteral(" AND (FechaRegistro IS NULL OR FechaRegistro >= ?)");
                       valores << desde.date().startOfDay();
                     }
                   }
                   Consulta c = e.consulta(QStringLiteral("SELECT %1 FROM %2 WHERE %3")
                                               .arg(lista.join(QStringLiteral(", ")), e.citar(n::WEBIAltaNueva), donde),
                                           valores);
                   QVariantList v;
                   while (c.siguiente()) {
                     v.clear();
                     for (int i = 0; i < lista.size(); ++i) v << c.valor(i);
                     yaCopiadas.insert(copia->huella(v));
                   }
                 }
               };
               d.restaurar = [&](qint64 copiadas) { numero = primero + int(copiadas); };
               // A refused registration uses no number: the numbers of a run have no gaps.
               d.copiar = [&](const FilaBuzon& f) {
                 const QVariantList valores = copia->valores(f);
                 if (yaCopiadas.contains(copia->huella(valores))) return DestinoFila::Descartada;
                 copia->insertar(valores, {empresa, numero});
                 ++numero;
                 return DestinoFila::Copiada;
               };
               imp.ejecutar(d, r);
             });
}

void ImportarSolicitudSuministro() {}

ResultadoImportacion ImportarCambios(Contexto& ctx, Progreso& progreso) {
  return una(ctx, progreso, QStringLiteral("Solicitudes Cambios"),
             QStringLiteral("No se borrarán Datos Modificados de la Web. COMPRUEBE LOS DATOS TRASPASADOS"),
             [&](ImportacionBuzon& imp, ResultadoImportacion& r) {
               Conexion& e = ctx.empresa();
               const DefTabla layout = tablas::defWEBIDatosRegistrados();
               const int empresa = ctx.codigoEmpresa();
               std::unique_ptr<CopiaColumnas> copia;
               std::unique_ptr<Sentencia> borrar;
               Definicion d;
               d.buzon = n::DatosModificados;
               d.titulo = QStringLiteral("Actualizando Cambios");
               d.orden = ordenRegistro;
               d.preparar = [&](const QStringList& columnas) {
                 copia = std::make_unique<CopiaColumnas>(e, n::WEBIDatosRegistrados, layout, n::DatosModificados, columnas,
                                                         CopiaColumnas::porNombre(columnas),
                                                         QStringList{QStringLiteral("Empresa")});
                 borrar = preparar(e, QStringLiteral("DELETE FROM %1 WHERE Empresa = ? AND CodigoCliente = ?"),
                                   n::WEBIDatosRegistrados);
               };
               // The customer's earlier request is replaced whole, in the same unit as the insert.
               d.copiar = [&](const FilaBuzon& f) {
                 borrar->ejecutar({empresa, f.valor(QStringLiteral("CodigoCliente"))});
                 copia->insertar(f, {empresa});
                 return DestinoFila::Copiada;
               };
               imp.ejecutar(d, r);
             });
}

ResultadoImportacion ImportarLecturas(Contexto& ctx, Progreso& progreso) {
  return una(ctx, progreso, QStringLiteral("Lecturas Contadores"),
             QStringLiteral("No se borrarán Lecturas de Clientes de la Web. COMPRUEBE LOS DATOS TRASPASADOS"),
             [&](ImportacionBuzon& imp, ResultadoImportacion& r) {
               Conexion& e = ctx.empresa();
               const DefTabla layout = tablas::defWEBILecturasClientes();
               const int empresa = ctx.codigoEmpresa();
               std::unique_ptr<CopiaColumnas> copia;
               std::unique_ptr<Sentencia> borrar;
               Definicion d;
               d.buzon = n::LecturaClientes;
               d.titulo = QStringLiteral("Actualizando Lecturas Contadores");
               d.orden = ordenRegistro;
               d.preparar = [&](const QStringList& columnas) {
                 copia = std::make_unique<CopiaColumnas>(
                     e, n::WEBILecturasClientes, layout, n::LecturaClientes, columnas, CopiaColumnas::porNombre(columnas),
                     QStringList{QStringLiteral("Empresa"), QStringLiteral("HoraRegistro")});
                 borrar = preparar(e,
                                   QStringLiteral("DELETE FROM %1 WHERE Empresa = ? AND NumeroCliente = ? AND FechaLectura >= ? "
                                                  "AND FechaLectura < ? AND FechaRegistro >= ? AND FechaRegistro < ? "
                                                  "AND HoraRegistro >= ? AND HoraRegistro < ?"),
                                   n::WEBILecturasClientes);
               };
               d.copiar = [&](const FilaBuzon& f) {
                 const QDateTime registro = leerFechaHora(f.valor(QStringLiteral("FechaRegistro")));
                 const QDateTime hora = leerFechaHora(f.valor(QStringLiteral("HoraRegistro")));
                 // Unstamped readings are not for the company; they leave the web all the same.
                 if (!registro.isValid() || !hora.isValid()) return DestinoFila::Descartada;
                 const QDateTime h = minuto(hora);
                 const QDateTime lectura = leerFechaHora(f.valor(QStringLiteral("FechaLectura")));
                 // The same reading of this company: same customer, reading day, registration day and minute.
                 if (lectura.isValid())
                   borrar->ejecutar({empresa, f.valor(QStringLiteral("NumeroCliente")), dia(lectura), dia(lectura).addDays(1),
                                     dia(registro), dia(registro).addDays(1), h, h.addSecs(60)});
                 copia->insertar(f, {empresa, h});
                 return DestinoFila::Copiada;
               };
               imp.ejecutar(d, r);
             });
}

ResultadoImportacion ImportarIncidencias(Contexto& ctx, Progreso& progreso) {
  return una(ctx, progreso, QStringLiteral("Avisos de Incidencias"),
             QStringLiteral("No se borrarán Incidencias de la Web. COMPRUEBE LOS DATOS TRASPASADOS"),
             [&](ImportacionBuzon& imp, ResultadoImportacion& r) {
               Conexion& e = ctx.empresa();
               const DefTabla layout = tablas::defWEBIIncidencias();
               const int empresa = ctx.codigoEmpresa();
               std::unique_ptr<CopiaColumnas> copia;
               std::unique_ptr<Sentencia> borrar;
               Definicion d;
               d.buzon = n::Incidencias;
               d.titulo = QStringLiteral("Actualizando Avisos de Incidencias");
               d.orden = ordenRegistro;
               d.preparar = [&](const QStringList& columnas) {
                 std::vector<CopiaColumnas::Par> mapa;
                 for (const char* c : {"NumeroCliente", "FechaIncidencia", "HoraIncidencia", "NombreInformante",
                                       "DireccionInformante", "PoblacionInformante"})
                   mapa.push_back({QLatin1String(c), QLatin1String(c)});
                 mapa.push_back({QStringLiteral("Telefono1"), QStringLiteral("TelefonoInformante")});
                 mapa.push_back({QStringLiteral("Telefono2"), QStringLiteral("MovilInformante")});
                 for (const char* c : {"FaxInformante", "EMailInformante", "DireccionIncidencia", "PoblacionIncidencia",
                                       "Descripcion", "FechaRegistro", "HoraRegistro"})
                   mapa.push_back({QLatin1String(c), QLatin1String(c)});
                 copia = std::make_unique<CopiaColumnas>(e, n::WEBIIncidencias, layout, n::Incidencias, columnas, mapa,
                                                         QStringList{QStringLiteral("Empresa")});
                 borrar = preparar(e,
                                   QStringLiteral("DELETE FROM %1 WHERE Empresa = ? AND NumeroCliente = ? AND FechaRegistro >= ? "
                                                  "AND FechaRegistro < ? AND HoraRegistro >= ? AND HoraRegistro < ?"),
                                   n::WEBIIncidencias);
               };
               d.copiar = [&](const FilaBuzon& f) {
                 const QDateTime registro = leerFechaHora(f.valor(QStringLiteral("FechaRegistro")));
                 const QDateTime hora = leerFechaHora(f.valor(QStringLiteral("HoraRegistro")));
                 // The hour keeps its seconds; the same notice is the one of the same minute.
                 if (registro.isValid() && hora.isValid()) {
                   const QDateTime h = minuto(hora, hora.date());
                   borrar->ejecutar({empresa, f.valor(QStringLiteral("NumeroCliente")), dia(registro),
                                     dia(registro).addDays(1), h, h.addSecs(60)});
                 }
                 copia->insertar(f, {empresa});
                 return DestinoFila::Copiada;
               };
               imp.ejecutar(d, r);
             });
}

ResultadoImportacion ImportarSolicitudes(Contexto& ctx, Progreso& progreso) {
  return una(ctx, progreso, QStringLiteral("Solicitudes Facturas / Certificados"),
             QStringLiteral("No se borrarán Solicitudes de la Web. COMPRUEBE LOS DATOS TRASPASADOS"),
             [&](ImportacionBuzon& imp, ResultadoImportacion& r) {
               struct Clase {
                 QString buzon, tabla, titulo;
               };
               const Clase clases[] = {
                   {n::SolicitudCertificadoConsumo, n::WEBISolicitudCertificadoConsumo, QStringLiteral("Actualizando Certif. Consumo")},
                   {n::SolicitudCertificadoEconomico, n::WEBISolicitudCertificadoEconomico,
                    QStringLiteral("Actualizando Certif. Económico")},
                   {n::SolicitudFacturas, n::WEBISolicitudFacturas, QStringLiteral("Actualizando Facturas")},
               };
               Conexion& e = ctx.empresa();
               const int empresa = ctx.codigoEmpresa();
               for (const Clase& k : clases) {
                 const DefTabla layout = tablas::defWEBISolicitud(k.tabla);
                 std::unique_ptr<CopiaColumnas> copia;
                 std::unique_ptr<Sentencia> borrar;
                 Definicion d;
                 d.buzon = k.buzon;
                 d.titulo = k.titulo;
                 d.orden = ordenRegistro;
                 d.preparar = [&](const QStringList& columnas) {
                   copia = std::make_unique<CopiaColumnas>(
                       e, k.tabla, layout, k.buzon, columnas,
                       std::vector<CopiaColumnas::Par>{{QStringLiteral("NumeroCliente"), QStringLiteral("NumeroCliente")},
                                                       {QStringLiteral("Observaciones"), QStringLiteral("Observaciones")}},
                       QStringList{QStringLiteral("Empresa"), QStringLiteral("FechaInicial"), QStringLiteral("FechaFinal"),
                                   QStringLiteral("FechaRegistro"), QStringLiteral("HoraRegistro")});
                   borrar = preparar(e,
                                     QStringLiteral("DELETE FROM %1 WHERE Empresa = ? AND NumeroCliente = ? AND FechaInicial >= ? "
                                                    "AND FechaInicial < ? AND FechaFinal >= ? AND FechaFinal < ? AND "
                                                    "FechaRegistro >= ? AND FechaRegistro < ? AND HoraRegistro >= ? AND "
                                                    "HoraRegistro < ?"),
                                     k.tabla);
                 };
                 d.copiar = [&](const FilaBuzon& f) {
                   const QDateTime inicial = leerFechaHora(f.valor(QStringLiteral("FechaInicial")));
                   const QDateTime final_ = leerFechaHora(f.valor(QStringLiteral("FechaFinal")));
                   const QDateTime registroWeb = leerFechaHora(f.valor(QStringLiteral("FechaRegistro")));
                   const QDateTime horaWeb = leerFechaHora(f.valor(QStringLiteral("HoraRegistro")));
                   // A request without its stamp is filed under 01/01/1900 00:00, found again the same way.
                   const QDateTime registro = registroWeb.isValid() ? dia(registroWeb) : diaCeroHora.startOfDay();
                   const QDateTime hora = horaWeb.isValid() ? minuto(horaWeb) : diaCeroHora.startOfDay();
                   const QVariant vInicial = inicial.isValid() ? QVariant(dia(inicial)) : fechaNula();
                   const QVariant vFinal = final_.isValid() ? QVariant(dia(final_)) : fechaNula();
                   if (inicial.isValid() && final_.isValid())
                     borrar->ejecutar({empresa, f.valor(QStringLiteral("NumeroCliente")), dia(inicial), dia(inicial).addDays(1),
                                       dia(final_), dia(final_).addDays(1), registro, registro.addDays(1), hora,
                                       hora.addSecs(60)});
                   copia->insertar(f, {empresa, vInicial, vFinal, registro, hora});
                   return DestinoFila::Copiada;
                 };
                 ResultadoImportacion parcial;
                 imp.ejecutar(d, parcial);
                 r.leidas += parcial.leidas;
                 r.copiadas += parcial.copiadas;
                 r.rechazadas += parcial.rechazadas;
                 r.borradasWeb += parcial.borradasWeb;
                 r.interrumpida = r.interrumpida || parcial.interrumpida;
                 r.sinBorrarWeb = r.sinBorrarWeb || parcial.sinBorrarWeb;
                 // A time-out ends the procedure: the kinds after it are not read.
                 if (parcial.tiempoAgotado) {
                   r.tiempoAgotado = true;
                   break;
                 }
               }
             });
}

ResultadoImportacion ImportarContrasenas(Contexto& ctx, Progreso& progreso, bool soloCambios) {
  return una(ctx, progreso, QStringLiteral("Actualizar Contraseñas"),
             QStringLiteral("No se borrarán Contraseñas de la Web. COMPRUEBE LOS DATOS TRASPASADOS"),
             [&](ImportacionBuzon& imp, ResultadoImportacion& r) {
               Conexion& e = ctx.empresa();
               const int empresa = ctx.codigoEmpresa();
               std::unique_ptr<Sentencia> actualizar, insertar;
               Definicion d;
               d.titulo = QStringLiteral("Actualizando Contraseñas");
               if (soloCambios) {
                 d.buzon = n::Cambio_Contrasena;
                 d.orden = {QStringLiteral("FechaRegistro")};
               } else {
                 // Every published login; that table is never emptied.
                 d.buzon = n::DatosRegistrados;
                 d.soloColumnas = {QStringLiteral("CodigoCliente"), QStringLiteral("Password")};
                 d.orden = {QStringLiteral("CodigoCliente")};
                 d.borrarWeb = false;
               }
               d.preparar = [&](const QStringList&) {
                 actualizar = preparar(e,
                                       soloCambios ? QStringLiteral("UPDATE %1 SET Password = ?, Fecha = ?, Hora = ? "
                                                                    "WHERE Empresa = ? AND Cliente = ?")
                                                   : QStringLiteral("UPDATE %1 SET Password = ? WHERE Empresa = ? AND Cliente = ?"),
                                       n::ClientesPassword);
                 insertar = preparar(e,
                                     QStringLiteral("INSERT INTO %1 (Empresa, Cliente, Usuario, Password, Fecha, Hora) "
                                                    "VALUES (?, ?, ?, ?, ?, ?)"),
                                     n::ClientesPassword);
               };
               d.copiar = [&](const FilaBuzon& f) {
                 const QVariant cliente = f.valor(QStringLiteral("CodigoCliente"));
                 QVariant clave, fecha{QMetaType(QMetaType::QString)}, hora{QMetaType(QMetaType::QString)};
                 if (soloCambios) {
                   clave = f.valor(QStringLiteral("PasswordNuevo"));
                   const QDateTime cambio = leerFechaHora(f.valor(QStringLiteral("FechaRegistro")));
                   if (cambio.isValid()) {
                     fecha = cambio.toString(QStringLiteral("dd/MM/yyyy"));
                     hora = cambio.toString(QStringLiteral("HH:mm"));
                   }
                 } else {
                   clave = f.valor(QStringLiteral("Password"));
                 }
                 const int filas = soloCambios ? actualizar->ejecutar({clave, fecha, hora, empresa, cliente})
                                               : actualizar->ejecutar({clave, empresa, cliente});
                 // A customer without a login gets one named after his code.
                 if (filas == 0)
                   insertar->ejecutar({empresa, cliente, cliente.isNull() ? QVariant() : QVariant(cliente.toString()), clave,
                                       fecha, hora});
                 return DestinoFila::Copiada;
               };
               imp.ejecutar(d, r);
             });
}

ResultadoImportacion ImportarContrasenasMultipuntos(Contexto& ctx, Progreso& progreso) {
  return una(ctx, progreso, QStringLiteral("Contraseñas MultiPuntos"),
             QStringLiteral("No se borrarán Contraseñas Multipuntos de la Web. COMPRUEBE LOS DATOS TRASPASADOS"),
             [&](ImportacionBuzon& imp, ResultadoImportacion& r) {
               Conexion& e = ctx.empresa();
               const int empresa = ctx.codigoEmpresa();
               std::unique_ptr<Sentencia> actualizar, insertar;
               Definicion d;
               d.buzon = n::Cambio_Contrasena_MP;
               d.titulo = QStringLiteral("Actualizando Contraseñas Multipuntos");
               d.orden = {QStringLiteral("FechaRegistro")};
               d.preparar = [&](const QStringList&) {
                 const QString clave = e.citar(QStringLiteral("Contraseña"));
                 actualizar = preparar(
                     e, QStringLiteral("UPDATE %1 SET ") + clave + QStringLiteral(" = ?, Fecha = ?, Hora = ? WHERE Empresa = ? AND Cif = ?"),
                     n::ContrasenasMultipuntos);
                 insertar = preparar(e, QStringLiteral("INSERT INTO %1 (Empresa, Cif, ") + clave + QStringLiteral(", Fecha, Hora) VALUES (?, ?, ?, ?, ?)"),
                                     n::ContrasenasMultipuntos);
               };
               d.copiar = [&](const FilaBuzon& f) {
                 const QVariant cif = f.valor(QStringLiteral("CIF"));
                 if (cif.isNull() || cif.toString().isEmpty())
                   throw ErrorBD(CategoriaError::Otra, QStringLiteral("Cambio de contraseña multipunto sin CIF"));
                 const QVariant clave = f.valor(QStringLiteral("PasswordNuevo"));
                 const QDateTime cambio = leerFechaHora(f.valor(QStringLiteral("FechaRegistro")));
                 // The company keeps the day as a date and the hour as the text "hh:mm".
                 const QVariant fecha = cambio.isValid() ? QVariant(cambio.date()) : QVariant(QMetaType(QMetaType::QDate));
                 const QVariant hora = cambio.isValid() ? QVariant(cambio.toString(QStringLiteral("HH:mm")))
                                                        : QVariant(QMetaType(QMetaType::QString));
                 if (actualizar->ejecutar({clave, fecha, hora, empresa, cif}) == 0)
                   insertar->ejecutar({empresa, cif, clave, fecha, hora});
                 return DestinoFila::Copiada;
               };
               imp.ejecutar(d, r);
             });
}

std::vector<ResultadoImportacion> EjecutarImportaciones(Contexto& ctx, const OpcionesImportacion& o, Progreso& progreso) {
  std::vector<ResultadoImportacion> r;
  if (o.altas) r.push_back(ImportarAltas(ctx, progreso));
  if (o.solicitudSuministro) ImportarSolicitudSuministro();
  if (o.cambios) r.push_back(ImportarCambios(ctx, progreso));
  if (o.lecturas) r.push_back(ImportarLecturas(ctx, progreso));
  if (o.incidencias) r.push_back(ImportarIncidencias(ctx, progreso));
  if (o.solicitudes) r.push_back(ImportarSolicitudes(ctx, progreso));
  if (o.contrasenas) r.push_back(ImportarContrasenas(ctx, progreso, o.soloCambiosContrasenas));
  if (o.multipuntos) r.push_back(ImportarContrasenasMultipuntos(ctx, progreso));
  return r;
}

QString MensajeFinalImportacion(const std::vector<ResultadoImportacion>& resultados) {
  QStringList lineas;
  for (const ResultadoImportacion& r : resultados) {
    if (r.limpia()) continue;
    if (r.interrumpida && r.copiadas == 0 && r.rechazadas == 0)
      lineas << QStringLiteral("%1: interrumpida, no se ha traspasado nada; sus datos siguen en la Web").arg(r.nombre);
    else if (r.interrumpida)
      lineas << QStringLiteral("%1: interrumpida; %2 traspasados, %3 rechazados que siguen en la Web")
                    .arg(r.nombre)
                    .arg(r.copiadas)
                    .arg(r.rechazadas);
    else
      lineas << QStringLiteral("%1: %2 traspasados, %3 rechazados que siguen en la Web%4")
                    .arg(r.nombre)
                    .arg(r.copiadas)
                    .arg(r.rechazadas)
                    .arg(r.sinBorrarWeb ? QStringLiteral("; los traspasados no se han podido borrar de la Web")
                                        : QString());
  }
  if (lineas.isEmpty()) return QStringLiteral("Datos Traspasados");
  return QStringLiteral("Importación terminada con errores:\n") + lineas.join(QLatin1Char('\n'));
}
