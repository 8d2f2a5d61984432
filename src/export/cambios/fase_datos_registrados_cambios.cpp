#include "export/cambios/fase_datos_registrados_cambios.h"

#include "common/clientes_activos.h"
#include "common/contexto.h"
#include "common/control_errores.h"
#include "common/db/nombres_tablas.h"
#include "common/dialogos.h"
#include "common/ui/progreso.h"
#include "export/general/columnas_contratos.h"
#include "export/cambios/columnas_datos_rd.h"
#include "export/general/exportacion_general.h"
#include "export/comun/fase_web.h"
#include "export/comun/fuente_empresa.h"
#include "export/general/mapeo_contratos.h"
#include "export/cambios/mapeo_datos_rd.h"
#include "export/comun/reemplazo_filas_web.h"

#include <QSqlError>
#include <exception>
#include <chrono>
#include <future>
#include <optional>
#include <algorithm>

std::vector<qint64> ClientesCambios::publicados() const {
  std::vector<qint64> a = registrados, b = tecnicos, c = contratos, ab, r;
  std::sort(a.begin(), a.end());
  std::sort(b.begin(), b.end());
  std::sort(c.begin(), c.end());
  std::set_intersection(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(ab));
  std::set_intersection(ab.begin(), ab.end(), c.begin(), c.end(), std::back_inserter(r));
  return r;
}

namespace {
QString u(const char* s) { return QString::fromUtf8(s); }

// The selection's condition on Abonados (alias a): active, flagged, optionally in situation "C".
clientes_activos::Condicion condicionSeleccion(Conexion& e, const EjecucionExportacion& x) {
  clientes_activos::Condicion c =
      clientes_activos::condicion(e, u("a"), x.ctx.codigoEmpresa(), x.hoy, x.opciones.soloContrato);
  c.sql += QStringLiteral(" AND %1.%2 = 'S'").arg(e.citar(u("a")), e.citar(u("ActualizarWeb")));
  return c;
}

// Keys to a company read: the selected customers are walked a group at a time through the
// customer table's key instead of reading the whole table in each phase.
constexpr int clavesPorLectura = 500;

struct Seleccion {
  QString sql;
  QVariantList valores;
};

// The selected customers among `codigos` with `columnas` and, when the table is there, their web
// login (UsuarioWeb, PasswordWeb), in code order: a read by keys (FuenteEmpresa::Claves) whose
// rows still meet the selection's condition.
Seleccion seleccion(Conexion& e, const EjecucionExportacion& x, const QStringList& columnas, bool conLogin,
                    QStringList* faltan) {
  const auto filtro = condicionSeleccion(e, x);
  const QString a = e.citar(u("a"));
  QString lista = listaSeleccion(e, u("a"), columnas, columnasTabla(e, nombres::Abonados), faltan);
  QString desde = e.citar(nombres::Abonados) + QLatin1Char(' ') + a;
  if (conLogin) {
    const QString p = e.citar(u("p"));
    lista += QStringLiteral(", %1.%2 AS %3, %1.%4 AS %5")
                 .arg(p, e.citar(u("Usuario")), e.citar(u("UsuarioWeb")), e.citar(u("Password")), e.citar(u("PasswordWeb")));
    desde += QStringLiteral(" LEFT JOIN %1 %2 ON %2.%3 = %4.%3 AND %2.%5 = %4.%6")
                 .arg(e.citar(nombres::ClientesPassword), p, e.citar(u("Empresa")), a, e.citar(u("Cliente")),
                      e.citar(u("CodAbonado")));
  }
  const QString codigo = a + QLatin1Char('.') + e.citar(u("CodAbonado"));
  Seleccion s;
  s.sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 AND %4 IN (%5) ORDER BY %4")
              .arg(lista, desde, filtro.sql, codigo, marcasClaves(clavesPorLectura));
  s.valores = filtro.valores;
  return s;
}

FuenteEmpresa::Claves porClaves(std::vector<qint64> codigos) {
  std::sort(codigos.begin(), codigos.end());
  return {std::move(codigos), clavesPorLectura};
}

void avisarFaltan(ControlErrores& errores, const QString& tabla, const QStringList& faltan) {
  for (const QString& c : faltan)
    errores.informar(ErrorBD(CategoriaError::Otra,
                             QStringLiteral("La tabla «%1» no tiene la columna «%2»; no se ha exportado.").arg(tabla, c)));
}

QString lineaCliente(const QVariant& codigo) { return QStringLiteral("Cliente: ") + codigo.toString(); }

// A read by the customers' keys ordered by customer (its first column), walked beside them.
class LecturaPorCliente {
 public:
  // Opens the query, read ahead; a query that cannot be opened is reported and then finds nothing.
  LecturaPorCliente(Conexion& e, ControlErrores& errores, const QString& sql, const QVariantList& valores,
                    const QStringList& columnas, FuenteEmpresa::Claves claves) {
    errores.paso([&] {
      fuente_.emplace(e, sql, valores, columnas, std::move(claves), FuenteEmpresa::Lectura::Adelantada);
      leer();
    });
  }
  // Calls `fila` for each row of the customer (rows of smaller codes are skipped).
  template <typename F>
  void de(qint64 cliente, F fila) {
    while (hay_ && clave_ < cliente) leer();
    while (hay_ && clave_ == cliente) {
      fila(*fuente_);
      leer();
    }
  }

 private:
  void leer() {
    hay_ = fuente_ && fuente_->siguiente();
    if (hay_) clave_ = (*fuente_)[0].toLongLong();
  }
  std::optional<FuenteEmpresa> fuente_;
  bool hay_ = false;
  qint64 clave_ = 0;
};

// A customer's connection-rights payments: the sums of its distinct "EXT" and "ACC" movements.
struct DerechosCliente {
  qint64 cliente = 0;
  double extension = 0;
  double accesos = 0;
};

// The rights sums of the customers among `codigos` (ascending), in code order: distinct movements
// over date, type, concept, voltage kind and amount, summed per customer and imputation key. One
// pass over the codes' range, as the movements have no key by customer; the customers not among
// the codes are passed over. Cliente and Claveimputacion are named without their table, as each
// lives in one of the two.
std::vector<DerechosCliente> leerDerechos(Conexion& e, int empresa, const std::vector<qint64>& codigos) {
  const QVariant primero = codigos.empty() ? QVariant(0) : QVariant(codigos.front());
  const QVariant ultimo = codigos.empty() ? QVariant(-1) : QVariant(codigos.back());
  const QString m = e.citar(u("m")), i = e.citar(u("i"));
  const auto cm = [&](const char* c) { return m + QLatin1Char('.') + e.citar(u(c)); };
  const QString cliente = e.citar(u("Cliente")), clave = e.citar(u("Claveimputacion"));
  const QString sql =
      QStringLiteral("SELECT %1, %2, SUM(%3) FROM (SELECT DISTINCT %1, %2, %4, %5, %6, %7, %8 AS %3 "
                     "FROM %9 %10 INNER JOIN %11 %12 ON %10.%13 = %12.%13 AND %5 = %12.%14 AND %6 = %12.%15 "
                     "WHERE %16 = ? AND %2 IN ('EXT', 'ACC') AND %8 IS NOT NULL AND %17) %18 "
                     "GROUP BY %1, %2 ORDER BY %1")
          .arg(cliente, clave, e.citar(u("Importe")), cm("Fecha"), cm("Tipo"), cm("concepto"), cm("TipoTension"),
               cm("ImporteTotalPagado"), e.citar(u("DerechosMovimientos")))
          .arg(m, e.citar(u("DerechosImportes")), i, e.citar(u("Empresa")), e.citar(u("Tipo")), e.citar(u("Concepto")),
               cm("Empresa"), cliente + QStringLiteral(" BETWEEN ? AND ?"), e.citar(u("d")));
  Consulta q = e.consulta(sql, {empresa, primero, ultimo});
  std::vector<DerechosCliente> r;
  while (q.siguiente()) {
    const qint64 c = q.valor(0).toLongLong();
    if (!std::binary_search(codigos.begin(), codigos.end(), c)) continue;
    if (r.empty() || r.back().cliente != c) r.push_back({c});
    const double importe = q.valor(2).toDouble();
    const QString k = q.valor(1).toString().toUpper();
    if (k == QLatin1String("EXT")) r.back().extension += importe;
    else if (k == QLatin1String("ACC")) r.back().accesos += importe;
  }
  return r;
}
}  // namespace

// The rights read of the technical-data phase, started when the codes are known: it groups every
// movement of the range, which is worth doing on a connection and thread of its own while the
// record phase writes.
class DerechosCambios {
 public:
  using Resultado = std::optional<std::vector<DerechosCliente>>;
  DerechosCambios(const ParametrosConexion& parametros, int empresa, std::vector<qint64> codigos)
      : resultado_(std::async(std::launch::async, [parametros, empresa, codigos = std::move(codigos)]() -> Resultado {
          ParametrosConexion p = parametros;
          p.crearSiFalta = false;  // the same database or none
          std::optional<Conexion> c;
          try {
            c.emplace(p);
            c->abrir();
          } catch (const ErrorBD&) {
            return std::nullopt;
          }
          return leerDerechos(*c, empresa, codigos);
        })) {}
  // The sums; none when the second connection could not be opened. Throws the read's failure.
  Resultado tomar() { return resultado_.get(); }
  bool listo() const { return resultado_.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }

 private:
  std::future<Resultado> resultado_;
};

void PrepararClientesCambios(EjecucionExportacion& x, ClientesCambios& clientes) {
  Conexion& e = x.ctx.empresa();
  const bool conLogin = e.existeTabla(nombres::ClientesPassword);
  const auto filtro = condicionSeleccion(e, x);
  const QString a = e.citar(u("a")), p = e.citar(u("p"));
  const QString login = conLogin ? QStringLiteral("%1.%2").arg(p, e.citar(u("Cliente"))) : QStringLiteral("NULL");
  const QString union_ = conLogin ? QStringLiteral(" LEFT JOIN %1 %2 ON %2.%3 = %4.%3 AND %2.%5 = %4.%6")
                                        .arg(e.citar(nombres::ClientesPassword), p, e.citar(u("Empresa")), a,
                                             e.citar(u("Cliente")), e.citar(u("CodAbonado")))
                                  : QString();
  Consulta c = e.consulta(QStringLiteral("SELECT %1.%2, %3 FROM %4 %1%5 WHERE %6")
                              .arg(a, e.citar(u("CodAbonado")), login, e.citar(nombres::Abonados), union_, filtro.sql),
                          filtro.valores);
  clientes.codigos.clear();
  clientes.sinLogin.clear();
  while (c.siguiente()) {
    const qint64 codigo = c.valor(0).toLongLong();
    clientes.codigos.push_back(codigo);
    if (conLogin && c.valor(1).isNull()) clientes.sinLogin.push_back(codigo);
  }
  std::sort(clientes.codigos.begin(), clientes.codigos.end());
  clientes.previstos = qint64(clientes.codigos.size());
  // The rights sums of the technical-data phase group every movement of the codes' range: read from
  // now on, on a connection and thread of their own.
  clientes.derechos = std::make_shared<DerechosCambios>(e.parametros(), x.ctx.codigoEmpresa(), clientes.codigos);
}

qint64 CrearUsuariosWeb(EjecucionExportacion& x, const ClientesCambios& clientes, const contrasenas::Azar& azar) {
  const std::vector<qint64>& sinLogin = clientes.sinLogin;
  if (sinLogin.empty()) return 0;
  Conexion& e = x.ctx.empresa();
  qint64 creados = 0;
  Transaccion t(e);
  Sentencia alta(e, QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5) VALUES (?, ?, ?, ?)")
                        .arg(e.citar(nombres::ClientesPassword), e.citar(u("Empresa")), e.citar(u("Cliente")),
                             e.citar(u("Usuario")), e.citar(u("Password"))));
  const QStringList claves = GenerarContrasenasUnicas(e, int(sinLogin.size()), azar);
  for (size_t i = 0; i < sinLogin.size(); ++i)
    if (x.errores.paso([&] {
          alta.ejecutar({x.ctx.codigoEmpresa(), sinLogin[i], QString::number(sinLogin[i]), claves.at(qsizetype(i))});
        }))
      ++creados;
  t.confirmar();
  return creados;
}

namespace {
// The technical-data phase's work: its company reads, opened when it starts, and its rows written
// customer by customer in code order, for the customers the record phase selected (`elegidos`,
// ascending; it may still grow while the phase runs beside the record phase). `claves`: the codes
// its reads take (ascending), the selected ones or, beside the record phase, every flagged one.
class TecnicosCambios {
 public:
  TecnicosCambios(EjecucionExportacion& x, ClientesCambios& clientes, const std::vector<qint64>& elegidos,
                  const std::vector<qint64>& claves, bool alLado)
      : x_(x), elegidos_(elegidos), claves_(claves) {
    Conexion& e = x.ctx.empresa();
    ControlErrores& errores = x.errores;
    const int empresa = x.ctx.codigoEmpresa();
    contratos_.cargar(e, errores, empresa);
    codigos_.cargar(e, errores, empresa);
    codigos_.domicilios = &contratos_.domicilios;
    codigos_.provincias = &contratos_.provincias;
    codigos_.peajes = &contratos_.peajes;
    codigos_.tensiones = &contratos_.tensiones;

    conLogin_ = e.existeTabla(nombres::ClientesPassword);
    QStringList faltan;
    const Seleccion s = seleccion(e, x, abonado_rd::nombres(), conLogin_, &faltan);
    avisarFaltan(errores, nombres::Abonados, faltan);
    QStringList columnas = abonado_rd::nombres();
    columnas << u("UsuarioWeb") << u("PasswordWeb");
    fuente_.emplace(e, s.sql, s.valores, columnas, porClaves(claves), FuenteEmpresa::Lectura::Adelantada);

    // The rights sums, read on a connection of their own since the codes were known; beside the
    // record phase they are taken once read, which it does not wait for.
    leyendo_ = std::exchange(clientes.derechos, nullptr);
    if (!alLado || !leyendo_) tomarDerechos();

    // The ownership of each customer's meter (type 1, class 1): the first row found; read by the
    // selected keys.
    QVariantList vp{empresa};
    const QString c = e.citar(u("c")), p = e.citar(u("p"));
    const QString sqlPropiedad =
        QStringLiteral("SELECT %1.%2, %3.%4 FROM %5 %1 INNER JOIN %6 %3 ON %1.%7 = %3.%7 AND %1.%8 = %3.%9 "
                       "WHERE %1.%7 = ? AND %1.%10 = 1 AND %1.%11 = 1 AND %1.%2 IN (%12) ORDER BY %1.%2")
            .arg(c, e.citar(u("Abonado")), p, e.citar(u("Descripcion")), e.citar(u("Contadores")),
                 e.citar(nombres::Propiedades), e.citar(u("Empresa")), e.citar(u("Propiedad")), e.citar(u("Codigo")))
            .arg(e.citar(u("TipoAparato")), e.citar(u("ClaseAparato")), marcasClaves(clavesPorLectura));
    propiedades_.emplace(e, errores, sqlPropiedad, vp, QStringList{u("Abonado"), u("Descripcion")}, porClaves(claves));
  }

  // Starts the phase's web transaction on `fase`.
  void empezar(FaseWeb& fase) {
    fase.empezar();
    rd_.emplace(fase.web(), nombres::DatosRD, u("CodigoCliente"), datos_rd::nombres(), x_.errores);
    fila_ = rd_->nuevaFila();
  }

  // Writes the rows of the selected customers up to `limite`, once the rights sums are read (all,
  // and waiting for the sums, when no limit is given).
  void hasta(std::optional<qint64> limite) {
    if (leyendo_ && limite && !leyendo_->listo()) return;
    tomarDerechos();
    for (;;) {
      if (!leida_) {
        if (!fuente_->siguiente()) return;
        leida_ = true;
      }
      const qint64 codigo = (*fuente_)[abonado_rd::CodAbonado].toLongLong();
      if (limite && codigo > *limite) return;
      leida_ = false;
      // Only the customers the record phase selected.
      while (elegido_ < elegidos_.size() && elegidos_[elegido_] < codigo) ++elegido_;
      if (elegido_ == elegidos_.size() || elegidos_[elegido_] != codigo) continue;
      escribir(codigo);
    }
  }

  // Writes the rest, then commits the phase.
  void terminar(FaseWeb& fase, ClientesCambios& clientes) {
    hasta(std::nullopt);
    rd_->terminar();
    fase.contar(rd_->escritas(), rd_->fallidas());
    fase.confirmar();
    clientes.tecnicos = rd_->reemplazadas();
  }

  qint64 escritos() const { return n_; }

 private:
  // A read that fails is reported and then finds nothing; when it did not start or found no
  // second connection the sums are read here.
  void tomarDerechos() {
    if (tomados_) return;
    tomados_ = true;
    x_.errores.paso([&] {
      DerechosCambios::Resultado leidos;
      if (leyendo_) leidos = std::exchange(leyendo_, nullptr)->tomar();
      derechos_ = leidos ? std::move(*leidos) : leerDerechos(x_.ctx.empresa(), x_.ctx.codigoEmpresa(), claves_);
    });
  }

  void escribir(qint64 codigo) {
    const FuenteEmpresa& fuente = *fuente_;
    x_.progreso.avance(n_, lineaCliente(fuente[abonado_rd::CodAbonado]));
    ExtrasRD extras;
    if (conLogin_) {
      extras.usuario = fuente[abonado_rd::Total];
      extras.password = fuente[abonado_rd::Total + 1];
    }
    while (derecho_ < derechos_.size() && derechos_[derecho_].cliente < codigo) ++derecho_;
    if (derecho_ < derechos_.size() && derechos_[derecho_].cliente == codigo) {
      extras.derechosExtension = derechos_[derecho_].extension;
      extras.derechosAccesos = derechos_[derecho_].accesos;
    }
    bool primera = true;
    propiedades_->de(codigo, [&](const FuenteEmpresa& q) {
      if (primera) extras.propiedad = q[1];
      primera = false;
    });
    mapearDatosRD(fuente, codigos_, extras, fila_);
    rd_->reemplazar(codigo, fila_);
    x_.progreso.avance(++n_);
  }

  EjecucionExportacion& x_;
  const std::vector<qint64>& elegidos_;
  const std::vector<qint64>& claves_;
  std::shared_ptr<DerechosCambios> leyendo_;
  bool tomados_ = false;
  CodigosContratos contratos_;
  CodigosRD codigos_;
  bool conLogin_ = false;
  std::optional<FuenteEmpresa> fuente_;
  std::vector<DerechosCliente> derechos_;
  std::optional<LecturaPorCliente> propiedades_;
  std::optional<ReemplazoFilasWeb> rd_;
  FilaWeb fila_;
  bool leida_ = false;  // the source's current row is not written yet
  size_t elegido_ = 0, derecho_ = 0;
  qint64 n_ = 0;
};

// Progress that reaches its destination only once let through: the technical-data phase's, while
// the record phase shows its own.
class ProgresoRetenido : public Progreso {
 public:
  void fase(const QString& titulo, qint64 total) override {
    if (destino_) destino_->fase(titulo, total);
  }
  void avance(qint64 actual, const QString& linea) override {
    if (destino_) destino_->avance(actual, linea);
    else if (!linea.isEmpty()) linea_ = linea;
  }
  void terminar() override {}
  // From now on; the phase's title and count, and its row line as it stands, go first.
  void soltar(Progreso& destino, const QString& titulo, qint64 total, qint64 actual) {
    destino.fase(titulo, total);
    destino.avance(actual, linea_);
    destino_ = &destino;
  }

 private:
  Progreso* destino_ = nullptr;
  QString linea_;
};

// The technical-data phase written beside the record phase, on a second web connection of its own
// (the two phases' server work then overlaps), with its progress held back and its errors set
// apart until the record phase has ended, so that both read as when the phases follow each other.
// The phase still commits after the record phase.
class TecnicosAlLado {
 public:
  TecnicosAlLado(EjecucionExportacion& x, ClientesCambios& clientes, std::unique_ptr<Conexion> web)
      : x_(x),
        clientes_(clientes),
        web_(std::move(web)),
        errores_(x.errores.aparte()),
        propia_{x.ctx, x.opciones, progreso_, errores_, x.resultado, x.anio, x.hoy, x.ahora, x.porRango, x.desde, x.hasta} {}

  // Opens the phase's reads and transaction: the record phase's are open and its loop begins.
  void empezar() {
    paso([&] {
      // The record phase's selection is still growing: the rows of every flagged code are read and
      // those it does not select are passed over.
      tecnicos_.emplace(propia_, clientes_, clientes_.seleccionados, clientes_.codigos, true);
      abierta_ = true;
      fase_.emplace(propia_, u("Datos RD"), web_.get());
      tecnicos_->empezar(*fase_);
    });
  }
  // The record phase has written (or passed) every customer up to `codigo`.
  void hasta(qint64 codigo) {
    if (tecnicos_) paso([&] { tecnicos_->hasta(codigo); });
  }
  // Once the record phase has ended: the phase's progress from where it stands (from its reads being
  // open, as when it follows), the rest of its rows, then its errors and failure, in their turn.
  void terminar() {
    if (abierta_)
      progreso_.soltar(x_.progreso, u("Datos RD"), qint64(clientes_.seleccionados.size()),
                       tecnicos_ ? tecnicos_->escritos() : escritos_);
    if (tecnicos_) paso([&] { tecnicos_->terminar(*fase_, clientes_); });
    cerrar();
    x_.errores.anadir(errores_);
    if (fallo_) informarFalloFase(x_, u("Datos RD"), fallo_);
  }
  // Whether the phase started (or failed starting) beside the record phase.
  bool empezada() const { return empezada_; }

 private:
  template <typename F>
  void paso(F f) {
    empezada_ = true;
    if (fallo_) return;
    try {
      f();
    } catch (...) {
      fallo_ = std::current_exception();
      cerrar();  // its transaction rolls back now
    }
  }
  void cerrar() {
    if (tecnicos_) escritos_ = tecnicos_->escritos();
    tecnicos_.reset();
    fase_.reset();
  }

  EjecucionExportacion& x_;
  ClientesCambios& clientes_;
  std::unique_ptr<Conexion> web_;
  ProgresoRetenido progreso_;
  ControlErrores errores_;
  EjecucionExportacion propia_;
  std::optional<FaseWeb> fase_;
  std::optional<TecnicosCambios> tecnicos_;  // before its phase's transaction goes
  std::exception_ptr fallo_;
  bool empezada_ = false;
  bool abierta_ = false;  // its reads opened
  qint64 escritos_ = 0;
};

// A second connection to a MariaDB web office for the technical-data phase; none on SQLite (one
// writer at a time) or when it cannot be opened.
std::unique_ptr<Conexion> segundaWeb(Conexion& web) {
  if (web.motor() != Motor::MySQL) return nullptr;
  auto c = std::make_unique<Conexion>(web.parametros());
  try {
    c->abrir();
  } catch (const ErrorBD&) {
    return nullptr;
  }
  return c;
}

// "Datos Registrados"; `alLado`, when given, is told where the loop stands.
void exportarRegistrados(EjecucionExportacion& x, ClientesCambios& clientes, TecnicosAlLado* alLado) {
  ejecutarFase(x, u("Datos Registrados"), [&](FaseWeb& fase) {
    Conexion& e = x.ctx.empresa();
    CodigosContratos codigos;
    codigos.cargar(e, x.errores, x.ctx.codigoEmpresa());
    ComunesFila comunes(x.ahora, x.ctx.NombreEmpresaActual, e.existeTabla(nombres::ClientesPassword));
    comunes.nombreNuloVacio = false;
    comunes.errores = &x.errores;
    // The selection read before the phases; read here when that read failed (and fails again).
    if (clientes.previstos < 0) PrepararClientesCambios(x, clientes);
    QStringList faltan;
    const Seleccion s = seleccion(e, x, abonado::nombres(), comunes.conLogin, &faltan);
    avisarFaltan(x.errores, nombres::Abonados, faltan);
    const qint64 total = clientes.previstos;
    QStringList columnas = abonado::nombres();
    columnas << u("UsuarioWeb") << u("PasswordWeb");
    // Read ahead on a thread of its own while the rows are mapped and written here.
    FuenteEmpresa fuente(e, s.sql, s.valores, columnas, porClaves(clientes.codigos), FuenteEmpresa::Lectura::Adelantada);

    x.progreso.fase(u("Datos Registrados"), total);
    if (alLado) alLado->empezar();
    fase.empezar();
    ReemplazoFilasWeb datos(fase.web(), nombres::DatosRegistrados, u("CodigoCliente"), datos_registrados::nombres(),
                            x.errores);
    FilaWeb fila = datos.nuevaFila();
    qint64 n = 0;
    while (fuente.siguiente()) {
      const qint64 cliente = fuente[abonado::CodAbonado].toLongLong();
      x.progreso.avance(n, lineaCliente(fuente[abonado::CodAbonado]));
      clientes.seleccionados.push_back(cliente);
      mapearDatosRegistrados(fuente, codigos, comunes, fila);
      datos.reemplazar(cliente, fila);
      if (alLado) alLado->hasta(cliente);
      x.progreso.avance(++n);
    }
    datos.terminar();
    fase.contar(datos.escritas(), datos.fallidas());
    fase.confirmar();
    clientes.registrados = datos.reemplazadas();
  });
}
}  // namespace

void ExportarDatosRegistradosCambios(EjecucionExportacion& x, ClientesCambios& clientes) {
  exportarRegistrados(x, clientes, nullptr);
}

void ExportarDatosRDCambios(EjecucionExportacion& x, ClientesCambios& clientes) {
  ejecutarFase(x, u("Datos RD"), [&](FaseWeb& fase) {
    std::vector<qint64> seleccionados = clientes.seleccionados;
    std::sort(seleccionados.begin(), seleccionados.end());
    TecnicosCambios tecnicos(x, clientes, seleccionados, seleccionados, false);
    x.progreso.fase(u("Datos RD"), qint64(seleccionados.size()));
    tecnicos.empezar(fase);
    tecnicos.terminar(fase, clientes);
  });
}

void ExportarDatosRegistradosYRDCambios(EjecucionExportacion& x, ClientesCambios& clientes) {
  std::unique_ptr<Conexion> web = segundaWeb(x.ctx.web());
  if (!web) {
    ExportarDatosRegistradosCambios(x, clientes);
    ExportarDatosRDCambios(x, clientes);
    return;
  }
  TecnicosAlLado tecnicos(x, clientes, std::move(web));
  exportarRegistrados(x, clientes, &tecnicos);
  // The record phase failed before its loop: the technical-data phase follows it as usual.
  if (!tecnicos.empezada()) return ExportarDatosRDCambios(x, clientes);
  tecnicos.terminar();
}

void ExportarContratosPDFCambios(EjecucionExportacion& x, ClientesCambios& clientes) {
  ejecutarFase(x, u("Contratos Información"), [&](FaseWeb& fase) {
    Conexion& e = x.ctx.empresa();
    CodigosContratos codigos;
    codigos.cargar(e, x.errores, x.ctx.codigoEmpresa());
    QStringList columnas = contrato::nombres();
    columnas.removeAll(u("FechaTraspaso"));
    QStringList faltan;
    const Seleccion s = seleccion(e, x, columnas, false, &faltan);
    avisarFaltan(x.errores, nombres::Abonados, faltan);
    std::vector<qint64> seleccionados = clientes.seleccionados;
    std::sort(seleccionados.begin(), seleccionados.end());
    FuenteEmpresa fuente(e, s.sql, s.valores, contrato::nombres(), porClaves(seleccionados),
                         FuenteEmpresa::Lectura::Adelantada);

    x.progreso.fase(u("Contratos Información"), qint64(seleccionados.size()));
    fase.empezar();
    // Every current row of the customer goes, so a changed start date leaves no stale one behind.
    ReemplazoFilasWeb contratos(fase.web(), nombres::ContratosPDF, u("NumeroCliente"), contratos_pdf::nombres(),
                                x.errores, QStringLiteral("%1 = 'N'").arg(fase.web().citar(u("Historico"))));
    FilaWeb fila = contratos.nuevaFila();
    qint64 n = 0;
    auto siguienteElegido = seleccionados.cbegin();
    while (fuente.siguiente()) {
      const qint64 codigo = fuente[contrato::CodAbonado].toLongLong();
      while (siguienteElegido != seleccionados.cend() && *siguienteElegido < codigo) ++siguienteElegido;
      if (siguienteElegido == seleccionados.cend() || *siguienteElegido != codigo) continue;
      x.progreso.avance(n, lineaCliente(fuente[contrato::CodAbonado]));
      mapearContratoPDF(fuente, codigos, false, fila);
      // The start date is the row's key, kept as a day.
      const QDate alta = aFecha(fila.valor(contratos_pdf::FechaAlta));
      if (alta.isValid()) fila.poner(contratos_pdf::FechaAlta, QDateTime(alta, QTime(0, 0)));
      contratos.reemplazar(codigo, fila);
      x.progreso.avance(++n);
    }
    contratos.terminar();
    fase.contar(contratos.escritas(), contratos.fallidas());
    fase.confirmar();
    clientes.contratos = contratos.reemplazadas();
  });
}

void ExportarHistoricoPolizasCambios(EjecucionExportacion& x) {
  ejecutarFase(x, u("Histórico de Polizas"), [&](FaseWeb& fase) {
    Conexion& e = x.ctx.empresa();
    CodigosContratos codigos;
    codigos.cargar(e, x.errores, x.ctx.codigoEmpresa());
    const QString h = e.citar(u("h")), a = e.citar(u("a"));
    const QString desde = QStringLiteral("%1 %2 INNER JOIN %3 %4 ON %2.%5 = %4.%5 AND %2.%6 = %4.%6")
                              .arg(e.citar(nombres::AbonadosHistorico), h, e.citar(nombres::Abonados), a,
                                   e.citar(u("Empresa")), e.citar(u("CodAbonado")));
    const QString traspaso = h + QLatin1Char('.') + e.citar(u("FechaTraspaso"));
    const QString donde = QStringLiteral("%1.%2 = ? AND %3 AND %4 >= ? AND %4 < ?")
                              .arg(h, e.citar(u("Empresa")), clientes_activos::condicionEstricta(e, u("a")), traspaso);
    const QVariantList valores{x.ctx.codigoEmpresa(), x.desde, x.hasta};
    QStringList faltan;
    const QSet<QString> existentes = columnasTabla(e, nombres::AbonadosHistorico);
    const QString lista = listaSeleccion(e, u("h"), contrato::nombres(), existentes, &faltan);
    avisarFaltan(x.errores, nombres::AbonadosHistorico, faltan);
    const qint64 total = e.valor(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(desde, donde), valores).toLongLong();
    FuenteEmpresa pasadas(e,
                          QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %4")
                              .arg(lista, desde, donde, ordenHistorico(e, h, existentes)),
                          valores, contrato::nombres());

    x.progreso.fase(u("Histórico de Polizas"), total);
    fase.empezar();
    Conexion& web = fase.web();
    const QString fechaAlta = web.citar(u("FechaAlta"));
    // A version's key is its customer and the day it was superseded, whatever the time of day.
    ReemplazoFilaWeb historico(web, nombres::ContratosPDF, contratos_pdf::nombres(),
                               QStringLiteral("%1 = ? AND %2 >= ? AND %2 < ? AND %3 = 'S'")
                                   .arg(web.citar(u("NumeroCliente")), fechaAlta, web.citar(u("Historico"))),
                               x.errores);
    FilaWeb fila = historico.nuevaFila();
    qint64 n = 0;
    while (pasadas.siguiente()) {
      x.progreso.avance(n, lineaCliente(pasadas[contrato::CodAbonado]));
      const QDate dia = aFecha(pasadas[contrato::FechaTraspaso]);
      mapearContratoPDF(pasadas, codigos, true, fila);
      if (dia.isValid())
        historico.reemplazar({pasadas[contrato::CodAbonado], QDateTime(dia, QTime(0, 0)),
                              QDateTime(dia.addDays(1), QTime(0, 0))},
                             fila);
      x.progreso.avance(++n);
    }
    fase.contar(historico.escritas(), historico.fallidas());
    fase.confirmar();
  });
}

qint64 DesmarcarActualizarWeb(Contexto& ctx, ControlErrores& errores, const std::vector<qint64>& clientes) {
  if (clientes.empty()) return 0;
  qint64 desmarcados = 0;
  errores.paso([&] {
    Conexion& e = ctx.empresa();
    constexpr int porSentencia = 500;
    QStringList marcas;
    for (int i = 0; i < porSentencia; ++i) marcas << QStringLiteral("?");
    Sentencia s(e, QStringLiteral("UPDATE %1 SET %2 = 'N' WHERE %3 = ? AND %2 = 'S' AND %4 IN (%5)")
                       .arg(e.citar(nombres::Abonados), e.citar(u("ActualizarWeb")), e.citar(u("Empresa")),
                            e.citar(u("CodAbonado")), marcas.join(QLatin1Char(','))));
    Transaccion t(e);
    qint64 n = 0;
    for (size_t i = 0; i < clientes.size(); i += porSentencia) {
      QVariantList v{ctx.codigoEmpresa()};
      // A short group repeats its last key.
      for (size_t j = i; j < i + porSentencia; ++j) v << clientes[std::min(j, clientes.size() - 1)];
      n += std::max(0, s.ejecutar(v));
    }
    t.confirmar();
    desmarcados = n;
  });
  return desmarcados;
}

qint64 ClientesMarcados(Contexto& ctx) {
  Conexion& e = ctx.empresa();
  return e
      .valor(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ? AND %3 = 'S'")
                 .arg(e.citar(nombres::Abonados), e.citar(u("Empresa")), e.citar(u("ActualizarWeb"))),
             {ctx.codigoEmpresa()})
      .toLongLong();
}
