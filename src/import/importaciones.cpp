// The imports of "Recibir Web", each one inbox (or three) through the import idiom.
#include "import/importaciones.h"
#include "common/varios.h"

#include "common/contexto.h"
#include "common/dialogos.h"
#include "common/fallo_conexion_web.h"
#include "common/db/cerrojo_nombrado.h"
#include "common/db/conexion.h"
#include "common/db/hilo_conexion.h"
#include "common/db/insercion_multiple.h"
#include "common/db/juego_caracteres.h"
#include "common/db/sentencia_masiva_mysql.h"
#include "common/db/nombres_tablas.h"
#include "common/tablas/tablas_empresa.h"
#include "common/tablas/tablas_web.h"
#include "common/ui/progreso.h"
#include "import/importacion_en_hilo.h"
#include "import/tanda_importacion.h"

#include <QCryptographicHash>
#include <QSet>
#include <QTime>
#include <algorithm>
#include <functional>
#include <optional>

namespace n = nombres;

OpcionesImportacion OpcionesImportacion::todas() {
  OpcionesImportacion o;
  o.altas = o.solicitudSuministro = o.cambios = o.lecturas = o.incidencias = o.solicitudes = o.contrasenas =
      o.multipuntos = true;
  return o;
}

namespace {
// A batch's statements through Qt's driver: on SQLite they run on the connection's own thread while
// the next batch is read, and the batch's comprobar() waits for them (a file has one writer: the
// company's other statements wait for them too); elsewhere they run now. `escribir(enHilo)` runs them.
bool escribeEnHilo(const Conexion& c) { return c.motor() == Motor::SQLite; }
void escribirLote(Conexion& c, std::function<void(bool enHilo)> escribir) {
  if (escribeEnHilo(c)) c.hilo().encolar([escribir = std::move(escribir)] { escribir(true); });
  else escribir(false);
}
}  // namespace

// ---------------------------------------------------------------------------------------------
InsercionPorLotes::InsercionPorLotes(Conexion& conexion, const QString& tabla, const QStringList& columnas)
    : conexion_(conexion), tabla_(tabla), columnas_(columnas) {
  // SQL Server takes at most 2,100 parameters a statement, MariaDB 65,535. SQLite takes 32,766,
  // but the Qt driver's binding costs grow with the square of a statement's parameters there, and
  // a statement costs SQLite little: a wide table goes a row a statement, a narrow one a few.
  const int marcas = conexion.motor() == Motor::SQLServer ? 2000 : conexion.motor() == Motor::SQLite ? 100 : 30000;
  maximo_ = std::clamp(marcas / int(std::max<qsizetype>(1, columnas.size())), 1, 200);
  if (SentenciaMasivaMySQL::disponible(conexion)) maximo_ = 200;
}

InsercionPorLotes::~InsercionPorLotes() = default;

void InsercionPorLotes::anotar(const QVariantList& fila) {
  valores_ << fila;
  ++filas_;
}

void InsercionPorLotes::anotar(QVariantList&& valores, const QVariantList& fijos) {
  valores_.append(std::move(valores));
  valores_ << fijos;
  ++filas_;
}

std::shared_ptr<Sentencia> InsercionPorLotes::sentencia(int filas) {
  for (auto& [n, s] : sentencias_)
    if (n == filas) return s;
  sentencias_.emplace_back(filas, std::make_shared<Sentencia>(
                                      conexion_, sqlInsercionMultiple(conexion_.dialecto(), tabla_, columnas_, filas)));
  return sentencias_.back().second;
}

void InsercionPorLotes::escribir() {
  enviar();
  comprobar();
}

void InsercionPorLotes::comprobar() {
  if (escribeEnHilo(conexion_)) {
    conexion_.completarPendiente();
    return;
  }
  if (!masiva_) return;
  try {
    conexion_.completarPendiente();
    masiva_->recoger();
  } catch (...) {
    masiva_.reset();
    throw;
  }
}

void InsercionPorLotes::enviar() {
  const int columnas = int(columnas_.size());
  if (filas_ > 0 && SentenciaMasivaMySQL::disponible(conexion_)) {
    try {
      if (!masiva_) {
        masiva_ = std::make_unique<SentenciaMasivaMySQL>(conexion_, sqlInsercionMultiple(conexion_.dialecto(), tabla_, columnas_, 1),
                                                         columnas, maximo_, SentenciaMasivaMySQL::SiFalla::Lanzar);
        // The columns' sets let a batch's accented texts go in latin1 (see SentenciaMasivaMySQL).
        masiva_->juegosColumnas(juegosColumnas(conexion_, tabla_, columnas_));
      }
      // A value that is not there is NULL, as a bound statement writes it, not the column's default.
      static const QVariant nulo{QMetaType(QMetaType::QString)};
      std::vector<const QVariant*> fila(size_t(columnas), nullptr);
      for (int f = 0; f < filas_; ++f) {
        for (int c = 0; c < columnas; ++c) {
          const QVariant& v = valores_.at(qsizetype(f) * columnas + c);
          fila[size_t(c)] = v.isValid() ? &v : &nulo;
        }
        masiva_->anadirFila(fila.data());
        if (masiva_->filas() >= maximo_) masiva_->enviar(false);
      }
      // The batch is the caller's unit: its outcome is known at comprobar().
      masiva_->enviar(false);
    } catch (...) {
      // Rows of a batch not sent must not go with the next one.
      masiva_.reset();
      descartar();
      throw;
    }
    descartar();
    return;
  }
  // Whole statements of the largest size, then the rest in powers of two: few statements kept.
  std::vector<std::pair<std::shared_ptr<Sentencia>, int>> pasos;
  try {
    for (int hechas = 0; hechas < filas_;) {
      const int resto = filas_ - hechas;
      int n = maximo_;
      if (resto < maximo_) {
        n = 1;
        while (n * 2 <= resto) n *= 2;
      }
      pasos.emplace_back(sentencia(n), n);
      hechas += n;
    }
  } catch (...) {
    descartar();
    throw;
  }
  const qsizetype tenidos = valores_.size();
  auto escribir = [pasos, valores = std::move(valores_), columnas](bool enHilo) {
    qsizetype desde = 0;
    for (const auto& [s, n] : pasos) {
      const std::span<const QVariant> filas(valores.constData() + desde, size_t(n) * size_t(columnas));
      if (enHilo) s->ejecutarEnHilo(filas);
      else s->ejecutar(filas);
      desde += qsizetype(n) * columnas;
    }
  };
  descartar();
  valores_.reserve(tenidos);  // the next batch, about as long
  escribirLote(conexion_, std::move(escribir));
}

void InsercionPorLotes::descartar() {
  valores_.clear();
  filas_ = 0;
}

// ---------------------------------------------------------------------------------------------
CopiaColumnas::CopiaColumnas(Conexion& empresa, const QString& tabla, const DefTabla& layout, const QStringList& columnasBuzon,
                             const std::vector<Par>& pares, const QStringList& fijas) {
  const QStringList deEmpresa = empresa.columnas(tabla);
  QStringList& destino = destino_;
  auto esFecha = [&](const QString& c) {
    const DefColumna* d = layout.columna(c);
    return d && (d->tipo == TipoColumna::DateTime || d->tipo == TipoColumna::Date);
  };
  for (const Par& p : pares) {
    const int i = int(columnasBuzon.indexOf(buscarColumna(columnasBuzon, p.buzon)));
    if (!buscarColumna(fijas, p.empresa).isEmpty()) continue;
    // A mapped column the inbox lacks is not written: the company column takes its default.
    if (i < 0) continue;
    const QString c = buscarColumna(deEmpresa, p.empresa);
    if (c.isEmpty()) {
      sinDestino_ << columnasBuzon.at(i);
      continue;
    }
    destino << c;
    indices_.push_back(i);
    fecha_.push_back(esFecha(c));
  }
  lote_ = std::make_unique<InsercionPorLotes>(empresa, tabla, destino + fijas);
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

QStringList CopiaColumnas::deBuzon(const std::vector<Par>& pares) {
  QStringList r;
  for (const Par& p : pares) r << p.buzon;
  return r;
}

void CopiaColumnas::llenar(const FilaBuzon& fila, QVariantList& valores) const {
  for (size_t k = 0; k < indices_.size(); ++k) {
    QVariant v = fila.valor(indices_[k]);
    valores << (fecha_[k] ? valorFecha(v) : std::move(v));
  }
}

QVariantList CopiaColumnas::valores(const FilaBuzon& fila) const {
  QVariantList valores;
  valores.reserve(qsizetype(indices_.size()));
  llenar(fila, valores);
  return valores;
}

void CopiaColumnas::anotar(const FilaBuzon& fila, const QVariantList& fijos) {
  lote_->anotarCon([&](QVariantList& valores) { llenar(fila, valores); }, fijos);
}

void CopiaColumnas::insertar(const QVariantList& valores, const QVariantList& fijos) {
  sentencia_->ejecutar(valores + fijos);
}

QByteArray CopiaColumnas::huella(const QVariantList& valores) const {
  // Each value as a kind and its content: dates by day and second, numbers by their text, any
  // other value by its text's characters as they are (no conversion to UTF-8).
  QCryptographicHash h(QCryptographicHash::Md5);
  auto parte = [&h](char clase, const void* datos, qsizetype bytes) {
    h.addData(QByteArrayView(&clase, 1));
    const qint64 n = bytes;
    h.addData(QByteArrayView(reinterpret_cast<const char*>(&n), sizeof n));
    h.addData(QByteArrayView(static_cast<const char*>(datos), bytes));
  };
  auto texto = [&parte](char clase, const QString& t) { parte(clase, t.utf16(), t.size() * qsizetype(sizeof(char16_t))); };
  for (qsizetype k = 0; k < valores.size(); ++k) {
    const QVariant& v = valores.at(k);
    if (v.isNull()) {
      parte('n', nullptr, 0);
      continue;
    }
    if (size_t(k) < fecha_.size() && fecha_[size_t(k)]) {
      const QDateTime f = leerFechaHora(v);
      if (f.isValid()) {
        const qint64 momento[2] = {f.date().toJulianDay(), f.time().msecsSinceStartOfDay() / 1000};
        parte('f', momento, sizeof momento);
        continue;
      }
    }
    switch (v.typeId()) {
      case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
      case QMetaType::Double: case QMetaType::Float: case QMetaType::Short: case QMetaType::UShort:
        texto('t', QString::number(v.toDouble(), 'g', 6));
        break;
      default:
        texto('t', v.toString());
    }
  }
  return h.result();
}

// ---------------------------------------------------------------------------------------------
namespace {

using Definicion = ImportacionBuzon::Definicion;

const QStringList ordenRegistro{QStringLiteral("FechaRegistro"), QStringLiteral("HoraRegistro")};
const QDate diaCeroHora(1900, 1, 1);

QVariant fechaNula() { return QVariant(QMetaType(QMetaType::QDateTime)); }
QDateTime dia(const QDateTime& f) { return fechaHoraFija(f.date(), QTime(0, 0)); }
// An hour to the minute, as a time of the day the company stores hours on.
QDateTime minuto(const QDateTime& h, const QDate& base = diaCeroHora) {
  return fechaHoraFija(base, QTime(h.time().hour(), h.time().minute()));
}

ResultadoImportacion una(Contexto& ctx, Progreso& progreso, TandaImportacion* tanda, const QString& nombre,
                         const std::function<void(ImportacionBuzon&, ResultadoImportacion&)>& cuerpo) {
  if (tanda) {
    // The result is complete, and the messages shown, once its web deletes are done (see the run).
    TandaImportacion::Importacion& i = tanda->empezar(nombre);
    ImportacionBuzon imp(ctx, progreso, i.errores, tanda);
    cuerpo(imp, i.r);
    tanda->acabar(i);
    return i.r;
  }
  ResultadoImportacion r;
  r.nombre = nombre;
  ErroresImportacion errores(ctx);
  ImportacionBuzon imp(ctx, progreso, errores);
  cuerpo(imp, r);
  errores.mostrar(r);
  return r;
}

std::unique_ptr<Sentencia> preparar(Conexion& c, const QString& sql, const QString& tabla) {
  return std::make_unique<Sentencia>(c, sql.arg(c.citar(tabla)));
}

// The keyed deletes of a batch together: "DELETE FROM t WHERE (c) OR (c) ...", `porSentencia`
// keys to a statement, the last key repeated to fill one (deleting twice is harmless). Each term
// is a whole key condition, so every engine finds the rows through the table's key.
class BorradoAgrupado {
 public:
  BorradoAgrupado(Conexion& c, const QString& tabla, const QString& condicion, int parametros)
      : conexion_(c),
        parametros_(parametros),
        // On SQLite a statement costs little and its parameters much (see InsercionPorLotes).
        porSentencia_(c.motor() == Motor::SQLite ? std::clamp(100 / parametros, 1, 50) : 50) {
    QStringList terminos;
    for (int i = 0; i < porSentencia_; ++i) terminos << QLatin1Char('(') + condicion + QLatin1Char(')');
    sql_ = QStringLiteral("DELETE FROM ") + c.citar(tabla) + QStringLiteral(" WHERE ") + terminos.join(QStringLiteral(" OR "));
    if (!SentenciaMasivaMySQL::disponible(c)) sentencia_ = std::make_shared<Sentencia>(c, sql_);
  }
  void anotar(const QVariantList& clave) {
    claves_ << clave;
    ++n_;
  }
  // On MariaDB (and SQLite: escribirLote) the statements go on the connection's own thread, ahead of
  // whatever is sent after them (the batch's insert), while the next batch is read: their failure is
  // the connection's next wait's (Conexion::completarPendiente). Elsewhere they run now.
  void escribir() {
    try {
      if (!sentencia_) {
        enviar();
      } else {
        std::vector<QVariantList> grupos;
        for (int i = 0; i < n_; i += porSentencia_) {
          QVariantList v;
          for (int j = i; j < i + porSentencia_; ++j)
            v << claves_.mid(qsizetype(std::min(j, n_ - 1)) * parametros_, parametros_);
          grupos.push_back(std::move(v));
        }
        escribirLote(conexion_, [s = sentencia_, grupos = std::move(grupos)](bool enHilo) {
          for (const QVariantList& v : grupos) {
            const std::span<const QVariant> valores(v.constData(), size_t(v.size()));
            if (enHilo) s->ejecutarEnHilo(valores);
            else s->ejecutar(valores);
          }
        });
      }
    } catch (...) {
      descartar();
      throw;
    }
    descartar();
  }
  void descartar() {
    claves_.clear();
    n_ = 0;
  }

 private:
  // Each statement's keys a row of one array-bound statement: one round trip for the batch.
  void enviar() {
    if (n_ == 0) return;
    constexpr int sentenciasPorEnvio = 4;
    const int valores = porSentencia_ * parametros_;
    if (!masiva_) {
      // Whole numbers go as numbers, as a bound statement sends them; the rest as text.
      masiva_ = std::make_unique<SentenciaMasivaMySQL>(
          conexion_, sql_, valores, sentenciasPorEnvio, SentenciaMasivaMySQL::SiFalla::Lanzar,
          std::vector<SentenciaMasivaMySQL::Tipo>(size_t(valores), SentenciaMasivaMySQL::Tipo::Entero));
    }
    // A value that is not there is NULL, as a bound statement sends it (it matches nothing).
    static const QVariant nulo{QMetaType(QMetaType::QString)};
    std::vector<const QVariant*> fila(static_cast<size_t>(valores));
    for (int i = 0; i < n_; i += porSentencia_) {
      size_t v = 0;
      for (int j = i; j < i + porSentencia_; ++j)
        for (int k = 0; k < parametros_; ++k) {
          const QVariant& x = claves_.at(qsizetype(std::min(j, n_ - 1)) * parametros_ + k);
          fila[v++] = x.isValid() ? &x : &nulo;
        }
      masiva_->anadirFila(fila.data());
      if (masiva_->filas() >= sentenciasPorEnvio) masiva_->enviar(false);
    }
    masiva_->enviar(false);
  }

  Conexion& conexion_;
  QString sql_;
  std::shared_ptr<Sentencia> sentencia_;
  std::unique_ptr<SentenciaMasivaMySQL> masiva_;
  int parametros_;
  int porSentencia_;
  QVariantList claves_;
  int n_ = 0;
};

// A key as a text, the way a case- and accent-blind collation compares it: coarser than any
// engine's comparison, so two keys the company may take as one are never in one batch.
QString claveTexto(const QVariant& v) {
  QString t = v.toString().normalized(QString::NormalizationForm_D);
  t.removeIf([](QChar c) { return c.isMark(); });
  while (t.endsWith(QLatin1Char(' '))) t.chop(1);
  return t.toCaseFolded();
}

// "UPDATE t SET a = ?, b = ? WHERE Empresa = ? AND k = ?": the values, then the company and the key.
QString sqlActualizarUna(Conexion& c, const QString& tabla, const QStringList& columnas, const QString& clave) {
  QStringList asignaciones;
  for (const QString& x : columnas) asignaciones << c.citar(x) + QStringLiteral(" = ?");
  return QStringLiteral("UPDATE %1 SET %2 WHERE Empresa = ? AND %3 = ?")
      .arg(c.citar(tabla), asignaciones.join(QStringLiteral(", ")), c.citar(clave));
}

// Updates the rows a batch's keys already have and inserts the others: one look-up of the keys per
// batch, the updates together, the inserts together. Where a statement costs a round trip (not
// SQLite), the updates go by statements of many keys ("SET a = CASE k WHEN ? THEN ? ... END ...
// WHERE Empresa = ? AND k IN (...)"); the rows it touches must be those the look-up found, else
// they go again one at a time. A key the look-up finds but its update does not (a collation the
// look-up is blind to) is inserted.
class ActualizarOInsertar {
 public:
  ActualizarOInsertar(Conexion& c, const QString& tabla, const QString& columnaClave, const QStringList& columnasActualizar,
                      const QStringList& columnasInsertar)
      : insercion_(c, tabla, columnasInsertar), columnasActualizar_(int(columnasActualizar.size())) {
    QStringList marcas(porConsulta, QStringLiteral("?"));
    const QString clave = c.citar(columnaClave);
    buscar_ = std::make_unique<Sentencia>(c, QStringLiteral("SELECT %1 FROM %2 WHERE Empresa = ? AND %1 IN (%3)")
                                                 .arg(clave, c.citar(tabla), marcas.join(QLatin1Char(','))));
    actualizar_ = std::make_unique<Sentencia>(c, sqlActualizarUna(c, tabla, columnasActualizar, columnaClave));
    if (c.motor() != Motor::SQLite) {
      QStringList casos, asignaciones;
      for (size_t i = 0; i < porConsulta; ++i) casos << QStringLiteral("WHEN ? THEN ?");
      for (const QString& x : columnasActualizar)
        asignaciones << QStringLiteral("%1 = CASE %2 %3 END").arg(c.citar(x), clave, casos.join(QLatin1Char(' ')));
      actualizarVarias_ = std::make_unique<Sentencia>(c, QStringLiteral("UPDATE %1 SET %2 WHERE Empresa = ? AND %3 IN (%4)")
                                                             .arg(c.citar(tabla), asignaciones.join(QStringLiteral(", ")),
                                                                  clave, marcas.join(QLatin1Char(','))));
    }
  }
  // `actualizar`: the update's values (those of the columns, the company, the key); `insertar`: the
  // new row's.
  void anotar(const QVariant& empresa, const QVariant& clave, QVariantList actualizar, QVariantList insertar) {
    empresa_ = empresa;
    filas_.push_back({clave, std::move(actualizar), std::move(insertar)});
  }
  void escribir() {
    try {
      QSet<QString> hay;
      for (size_t i = 0; i < filas_.size(); i += porConsulta) {
        QVariantList v{empresa_};
        for (size_t j = i; j < i + porConsulta; ++j) v << filas_[std::min(j, filas_.size() - 1)].clave;
        Consulta c = buscar_->consultar(v);
        while (c.siguiente()) hay.insert(claveTexto(c.valor(0)));
      }
      std::vector<const Fila*> existentes;
      for (const Fila& f : filas_) {
        if (!f.clave.isNull() && hay.contains(claveTexto(f.clave))) existentes.push_back(&f);
        else insercion_.anotar(f.insertar);
      }
      for (size_t i = 0; i < existentes.size(); i += porConsulta) {
        const size_t fin = std::min(existentes.size(), i + porConsulta);
        if (actualizarVarias_) {
          // The last key fills the statement: its row is touched once all the same.
          QVariantList v;
          for (int k = 0; k < columnasActualizar_; ++k)
            for (size_t j = i; j < i + porConsulta; ++j) {
              const Fila& f = *existentes[std::min(j, fin - 1)];
              v << f.clave << f.actualizar.at(k);
            }
          v << empresa_;
          for (size_t j = i; j < i + porConsulta; ++j) v << existentes[std::min(j, fin - 1)]->clave;
          if (actualizarVarias_->ejecutar(v) == qint64(fin - i)) continue;
        }
        for (size_t j = i; j < fin; ++j)
          if (actualizar_->ejecutar(existentes[j]->actualizar) == 0) insercion_.anotar(existentes[j]->insertar);
      }
      filas_.clear();
      insercion_.escribir();
    } catch (...) {
      descartar();
      throw;
    }
  }
  void descartar() {
    filas_.clear();
    insercion_.descartar();
  }

 private:
  static constexpr size_t porConsulta = 50;
  struct Fila {
    QVariant clave;
    QVariantList actualizar, insertar;
  };
  InsercionPorLotes insercion_;
  std::unique_ptr<Sentencia> buscar_, actualizar_, actualizarVarias_;
  int columnasActualizar_;
  QVariant empresa_;
  std::vector<Fila> filas_;
};

// A batch key made of values as the company compares them (numbers and dates by value).
QByteArray claveDe(std::initializer_list<QVariant> partes) {
  QByteArray r;
  for (const QVariant& v : partes) {
    if (v.isNull()) return {};  // matches nothing: no key
    if (v.typeId() == QMetaType::QDateTime) r += QByteArray::number(v.toDateTime().toMSecsSinceEpoch());
    else r += v.toString().toUtf8();
    r += '\x1f';
  }
  return r;
}

// The delete of a row's earlier copy by one key condition: alone, and grouped for a batch.
void prepararBorrado(Conexion& c, const QString& tabla, const QString& condicion, std::unique_ptr<Sentencia>& borrar,
                     std::unique_ptr<BorradoAgrupado>& borrados) {
  borrar = std::make_unique<Sentencia>(c, QStringLiteral("DELETE FROM ") + c.citar(tabla) + QStringLiteral(" WHERE ") + condicion);
  borrados = std::make_unique<BorradoAgrupado>(c, tabla, condicion, int(condicion.count(QLatin1Char('?'))));
}

// How a row replaces its earlier copy in the company: the delete's values (empty: nothing to
// replace), the values the company adds and the batch key.
struct PlanCopia {
  QVariantList borrado;
  QVariantList fijos;
  QByteArray clave;
};

// Hooks that copy each row by its plan, row by row or by batches: the earlier copy's delete, then
// the row, as one unit.
void CopiarReemplazando(Definicion& d, std::function<PlanCopia(const FilaBuzon&)> planear,
                        std::unique_ptr<CopiaColumnas>& copia, std::unique_ptr<Sentencia>& borrar,
                        std::unique_ptr<BorradoAgrupado>& borrados) {
  d.sinDestino = [&copia] { return copia->sinDestino(); };
  d.copiar = [planear, &copia, &borrar](const FilaBuzon& f) {
    const PlanCopia p = planear(f);
    if (!p.borrado.isEmpty()) borrar->ejecutar(p.borrado);
    copia->insertar(f, p.fijos);
    return DestinoFila::Copiada;
  };
  // A batch asks for a row's key just before it takes the row (unless the row waits): the plan
  // made for the key serves the row.
  struct Planeada {
    const QVariantList* fila = nullptr;
    const QVariant* datos = nullptr;
    PlanCopia plan;
  };
  auto ultima = std::make_shared<Planeada>();
  d.claveLote = [planear, ultima](const FilaBuzon& f) {
    ultima->plan = planear(f);
    ultima->fila = &f.valores();
    ultima->datos = f.valores().constData();
    return ultima->plan.clave;
  };
  d.anotar = [planear, ultima, &copia, &borrados](const FilaBuzon& f) {
    const bool hecho = ultima->fila == &f.valores() && ultima->datos == f.valores().constData();
    ultima->fila = nullptr;
    const PlanCopia p = hecho ? std::move(ultima->plan) : planear(f);
    copia->anotar(f, p.fijos);
    if (!p.borrado.isEmpty()) borrados->anotar(p.borrado);
    return DestinoFila::Copiada;
  };
  d.escribir = [&copia, &borrados] {
    borrados->escribir();
    copia->enviar();
  };
  d.comprobar = [&copia] { copia->comprobar(); };
  d.descartar = [&copia, &borrados] {
    borrados->descartar();
    copia->descartar();
  };
}

// The characters a login's password may have: the fewest of the company column and of the web
// column that publishes it (as each database declares it, else as its layout does; 0: no limit).
int anchoContrasena(Contexto& ctx, const QString& tablaEmpresa, const QString& columnaEmpresa, const DefTabla& layoutEmpresa,
                    const QString& tablaWeb, const QString& columnaWeb, const DefTabla& layoutWeb) {
  auto ancho = [](Conexion& c, const QString& tabla, const QString& columna, const DefTabla& layout) {
    const int declarado = c.anchoColumna(tabla, columna);
    if (declarado > 0) return declarado;
    const DefColumna* d = layout.columna(columna);
    return d && d->longitud > 0 && d->tipo != TipoColumna::Text && d->tipo != TipoColumna::NText ? d->longitud : 0;
  };
  int r = ancho(ctx.empresa(), tablaEmpresa, columnaEmpresa, layoutEmpresa);
  const int web = ancho(ctx.web(), tablaWeb, columnaWeb, layoutWeb);
  if (web > 0 && (r == 0 || web < r)) r = web;
  return r;
}

// A password is taken whole or not at all: one the logins cannot hold stays on the web.
void comprobarAncho(const QVariant& clave, int ancho) {
  if (ancho > 0 && !clave.isNull() && clave.toString().size() > ancho)
    throw ErrorBD(CategoriaError::Otra, QStringLiteral("La contraseña nueva es más larga de lo que admiten los accesos de la "
                                                       "empresa y de la Web (%1 caracteres como mucho): no se traspasa, "
                                                       "para no cortarla")
                                            .arg(ancho));
}

}  // namespace

ResultadoImportacion ImportarAltas(Contexto& ctx, Progreso& progreso, TandaImportacion* tanda) {
  return una(ctx, progreso, tanda, QStringLiteral("Altas"),
             [&](ImportacionBuzon& imp, ResultadoImportacion& r) {
               Conexion& e = ctx.empresa();
               const DefTabla layout = tablas::defWEBIAltaNueva();
               const int empresa = ctx.codigoEmpresa();
               std::unique_ptr<CopiaColumnas> copia;
               QSet<QByteArray> yaCopiadas;
               int primero = 1, numero = 1;
               Definicion d;
               d.buzon = n::AltaNueva;
               d.destino = n::WEBIAltaNueva;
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
                 copia = std::make_unique<CopiaColumnas>(e, n::WEBIAltaNueva, layout, columnas, pares,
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
               d.sinDestino = [&] { return copia->sinDestino(); };
               d.restaurar = [&](qint64 copiadas) { numero = primero + int(copiadas); };
               // A refused registration uses no number: the numbers of a run have no gaps.
               d.copiar = [&](const FilaBuzon& f) {
                 const QVariantList valores = copia->valores(f);
                 if (!yaCopiadas.isEmpty() && yaCopiadas.contains(copia->huella(valores))) return DestinoFila::Descartada;
                 copia->insertar(valores, {empresa, numero});
                 ++numero;
                 return DestinoFila::Copiada;
               };
               d.anotar = [&](const FilaBuzon& f) {
                 if (yaCopiadas.isEmpty()) {
                   copia->anotar(f, {empresa, numero});
                 } else {
                   QVariantList valores = copia->valores(f);
                   if (yaCopiadas.contains(copia->huella(valores))) return DestinoFila::Descartada;
                   copia->anotar(std::move(valores), {empresa, numero});
                 }
                 ++numero;
                 return DestinoFila::Copiada;
               };
               d.escribir = [&] { copia->enviar(); };
               d.comprobar = [&] { copia->comprobar(); };
               d.descartar = [&] { copia->descartar(); };
               imp.ejecutar(d, r);
             });
}

void ImportarSolicitudSuministro() {}

ResultadoImportacion ImportarCambios(Contexto& ctx, Progreso& progreso, TandaImportacion* tanda) {
  return una(ctx, progreso, tanda, QStringLiteral("Solicitudes Cambios"),
             [&](ImportacionBuzon& imp, ResultadoImportacion& r) {
               Conexion& e = ctx.empresa();
               const DefTabla layout = tablas::defWEBIDatosRegistrados();
               const int empresa = ctx.codigoEmpresa();
               std::unique_ptr<CopiaColumnas> copia;
               std::unique_ptr<Sentencia> borrar;
               std::unique_ptr<BorradoAgrupado> borrados;
               Definicion d;
               d.buzon = n::DatosModificados;
               d.destino = n::WEBIDatosRegistrados;
               d.titulo = QStringLiteral("Actualizando Cambios");
               d.orden = ordenRegistro;
               d.preparar = [&](const QStringList& columnas) {
                 copia = std::make_unique<CopiaColumnas>(e, n::WEBIDatosRegistrados, layout, columnas,
                                                         CopiaColumnas::porNombre(columnas),
                                                         QStringList{QStringLiteral("Empresa")});
                 prepararBorrado(e, n::WEBIDatosRegistrados, QStringLiteral("Empresa = ? AND CodigoCliente = ?"), borrar,
                                 borrados);
               };
               // The customer's earlier request is replaced whole, in the same unit as the insert.
               CopiarReemplazando(
                   d,
                   [&](const FilaBuzon& f) {
                     const QVariant cliente = f.valor(QStringLiteral("CodigoCliente"));
                     return PlanCopia{{empresa, cliente}, {empresa}, claveDe({cliente})};
                   },
                   copia, borrar, borrados);
               imp.ejecutar(d, r);
             });
}

ResultadoImportacion ImportarLecturas(Contexto& ctx, Progreso& progreso, TandaImportacion* tanda) {
  return una(ctx, progreso, tanda, QStringLiteral("Lecturas Contadores"),
             [&](ImportacionBuzon& imp, ResultadoImportacion& r) {
               Conexion& e = ctx.empresa();
               const DefTabla layout = tablas::defWEBILecturasClientes();
               const int empresa = ctx.codigoEmpresa();
               std::unique_ptr<CopiaColumnas> copia;
               std::unique_ptr<Sentencia> borrar;
               std::unique_ptr<BorradoAgrupado> borrados;
               // Unstamped readings are not for the company; they leave the web all the same.
               auto sinSello = [](const FilaBuzon& f) {
                 return !leerFechaHora(f.valor(QStringLiteral("FechaRegistro"))).isValid() ||
                        !leerFechaHora(f.valor(QStringLiteral("HoraRegistro"))).isValid();
               };
               // Of a stamped reading.
               auto planear = [&](const FilaBuzon& f) {
                 PlanCopia p;
                 const QDateTime registro = leerFechaHora(f.valor(QStringLiteral("FechaRegistro")));
                 const QDateTime h = minuto(leerFechaHora(f.valor(QStringLiteral("HoraRegistro"))));
                 const QDateTime lectura = leerFechaHora(f.valor(QStringLiteral("FechaLectura")));
                 const QVariant cliente = f.valor(QStringLiteral("NumeroCliente"));
                 // The same reading of this company: same customer, reading day, registration day and minute.
                 if (lectura.isValid()) {
                   p.borrado = {empresa, cliente, dia(lectura), dia(lectura).addDays(1), dia(registro), dia(registro).addDays(1),
                                h, h.addSecs(60)};
                   p.clave = claveDe({cliente, dia(lectura), dia(registro), h});
                 }
                 p.fijos = {empresa, h};
                 return p;
               };
               Definicion d;
               d.buzon = n::LecturaClientes;
               d.destino = n::WEBILecturasClientes;
               d.titulo = QStringLiteral("Actualizando Lecturas Contadores");
               d.orden = ordenRegistro;
               d.descartada = sinSello;
               // Without its stamp columns every reading would look unstamped and leave uncopied.
               d.leidas = {QStringLiteral("NumeroCliente"), QStringLiteral("FechaLectura"), QStringLiteral("FechaRegistro"),
                           QStringLiteral("HoraRegistro")};
               d.preparar = [&](const QStringList& columnas) {
                 copia = std::make_unique<CopiaColumnas>(
                     e, n::WEBILecturasClientes, layout, columnas, CopiaColumnas::porNombre(columnas),
                     QStringList{QStringLiteral("Empresa"), QStringLiteral("HoraRegistro")});
                 prepararBorrado(e, n::WEBILecturasClientes,
                                 QStringLiteral("Empresa = ? AND NumeroCliente = ? AND FechaLectura >= ? AND FechaLectura < ? AND "
                                                "FechaRegistro >= ? AND FechaRegistro < ? AND HoraRegistro >= ? AND HoraRegistro < ?"),
                                 borrar, borrados);
               };
               CopiarReemplazando(d, planear, copia, borrar, borrados);
               imp.ejecutar(d, r);
             });
}

ResultadoImportacion ImportarIncidencias(Contexto& ctx, Progreso& progreso, TandaImportacion* tanda) {
  return una(ctx, progreso, tanda, QStringLiteral("Avisos de Incidencias"),
             [&](ImportacionBuzon& imp, ResultadoImportacion& r) {
               Conexion& e = ctx.empresa();
               const DefTabla layout = tablas::defWEBIIncidencias();
               const int empresa = ctx.codigoEmpresa();
               std::unique_ptr<CopiaColumnas> copia;
               std::unique_ptr<Sentencia> borrar;
               std::unique_ptr<BorradoAgrupado> borrados;
               auto planear = [&](const FilaBuzon& f) {
                 PlanCopia p;
                 const QDateTime registro = leerFechaHora(f.valor(QStringLiteral("FechaRegistro")));
                 const QDateTime hora = leerFechaHora(f.valor(QStringLiteral("HoraRegistro")));
                 // The hour keeps its seconds; the same notice is the one of the same minute.
                 if (registro.isValid() && hora.isValid()) {
                   const QDateTime h = minuto(hora, hora.date());
                   const QVariant cliente = f.valor(QStringLiteral("NumeroCliente"));
                   p.borrado = {empresa, cliente, dia(registro), dia(registro).addDays(1), h, h.addSecs(60)};
                   p.clave = claveDe({cliente, dia(registro), h});
                 }
                 p.fijos = {empresa};
                 return p;
               };
               std::vector<CopiaColumnas::Par> mapa;
               for (const char* c : {"NumeroCliente", "FechaIncidencia", "HoraIncidencia", "NombreInformante",
                                     "DireccionInformante", "PoblacionInformante"})
                 mapa.push_back({QLatin1String(c), QLatin1String(c)});
               mapa.push_back({QStringLiteral("Telefono1"), QStringLiteral("TelefonoInformante")});
               mapa.push_back({QStringLiteral("Telefono2"), QStringLiteral("MovilInformante")});
               for (const char* c : {"FaxInformante", "EMailInformante", "DireccionIncidencia", "PoblacionIncidencia",
                                     "Descripcion", "FechaRegistro", "HoraRegistro"})
                 mapa.push_back({QLatin1String(c), QLatin1String(c)});
               Definicion d;
               d.buzon = n::Incidencias;
               d.destino = n::WEBIIncidencias;
               d.titulo = QStringLiteral("Actualizando Avisos de Incidencias");
               d.orden = ordenRegistro;
               d.leidas = CopiaColumnas::deBuzon(mapa);
               d.preparar = [&](const QStringList& columnas) {
                 copia = std::make_unique<CopiaColumnas>(e, n::WEBIIncidencias, layout, columnas, mapa,
                                                         QStringList{QStringLiteral("Empresa")});
                 prepararBorrado(e, n::WEBIIncidencias,
                                 QStringLiteral("Empresa = ? AND NumeroCliente = ? AND FechaRegistro >= ? AND FechaRegistro < ? AND "
                                                "HoraRegistro >= ? AND HoraRegistro < ?"),
                                 borrar, borrados);
               };
               CopiarReemplazando(d, planear, copia, borrar, borrados);
               imp.ejecutar(d, r);
             });
}

ResultadoImportacion ImportarSolicitudes(Contexto& ctx, Progreso& progreso, TandaImportacion* tanda) {
  return una(ctx, progreso, tanda, QStringLiteral("Solicitudes Facturas / Certificados"),
             [&](ImportacionBuzon& imp, ResultadoImportacion& r) {
               struct Clase {
                 QString buzon, tabla, titulo, nombre;
               };
               const Clase clases[] = {
                   {n::SolicitudCertificadoConsumo, n::WEBISolicitudCertificadoConsumo, QStringLiteral("Actualizando Certif. Consumo"),
                    QStringLiteral("Solicitudes de certificados de consumo")},
                   {n::SolicitudCertificadoEconomico, n::WEBISolicitudCertificadoEconomico,
                    QStringLiteral("Actualizando Certif. Económico"), QStringLiteral("Solicitudes de certificados económicos")},
                   {n::SolicitudFacturas, n::WEBISolicitudFacturas, QStringLiteral("Actualizando Facturas"),
                    QStringLiteral("Solicitudes de facturas")},
               };
               Conexion& e = ctx.empresa();
               const int empresa = ctx.codigoEmpresa();
               for (const Clase& k : clases) {
                 // A time-out ends the procedure: the kinds after it are not read, and are told so.
                 if (r.tiempoAgotado) {
                   ResultadoImportacion sinLeer;
                   sinLeer.nombre = k.nombre;
                   sinLeer.interrumpida = true;
                   r.partes.push_back(sinLeer);
                   continue;
                 }
                 const DefTabla layout = tablas::defWEBISolicitud(k.tabla);
                 std::unique_ptr<CopiaColumnas> copia;
                 std::unique_ptr<Sentencia> borrar;
                 std::unique_ptr<BorradoAgrupado> borrados;
                 Definicion d;
                 d.buzon = k.buzon;
                 d.destino = k.tabla;
                 d.titulo = k.titulo;
                 d.orden = ordenRegistro;
                 d.leidas = {QStringLiteral("NumeroCliente"), QStringLiteral("FechaInicial"), QStringLiteral("FechaFinal"),
                             QStringLiteral("FechaRegistro"), QStringLiteral("HoraRegistro"), QStringLiteral("Observaciones")};
                 d.preparar = [&](const QStringList& columnas) {
                   copia = std::make_unique<CopiaColumnas>(
                       e, k.tabla, layout, columnas,
                       std::vector<CopiaColumnas::Par>{{QStringLiteral("NumeroCliente"), QStringLiteral("NumeroCliente")},
                                                       {QStringLiteral("Observaciones"), QStringLiteral("Observaciones")}},
                       QStringList{QStringLiteral("Empresa"), QStringLiteral("FechaInicial"), QStringLiteral("FechaFinal"),
                                   QStringLiteral("FechaRegistro"), QStringLiteral("HoraRegistro")});
                   prepararBorrado(e, k.tabla,
                                   QStringLiteral("Empresa = ? AND NumeroCliente = ? AND FechaInicial >= ? AND FechaInicial < ? AND "
                                                  "FechaFinal >= ? AND FechaFinal < ? AND FechaRegistro >= ? AND FechaRegistro < ? AND "
                                                  "HoraRegistro >= ? AND HoraRegistro < ?"),
                                   borrar, borrados);
                 };
                 auto planear = [&](const FilaBuzon& f) {
                   PlanCopia p;
                   const QDateTime inicial = leerFechaHora(f.valor(QStringLiteral("FechaInicial")));
                   const QDateTime final_ = leerFechaHora(f.valor(QStringLiteral("FechaFinal")));
                   const QDateTime registroWeb = leerFechaHora(f.valor(QStringLiteral("FechaRegistro")));
                   const QDateTime horaWeb = leerFechaHora(f.valor(QStringLiteral("HoraRegistro")));
                   // A request without its stamp is filed under 01/01/1900 00:00, found again the same way.
                   const QDateTime cero = fechaHoraFija(diaCeroHora, QTime(0, 0));
                   const QDateTime registro = registroWeb.isValid() ? dia(registroWeb) : cero;
                   const QDateTime hora = horaWeb.isValid() ? minuto(horaWeb) : cero;
                   const QVariant vInicial = inicial.isValid() ? QVariant(dia(inicial)) : fechaNula();
                   const QVariant vFinal = final_.isValid() ? QVariant(dia(final_)) : fechaNula();
                   if (inicial.isValid() && final_.isValid()) {
                     const QVariant cliente = f.valor(QStringLiteral("NumeroCliente"));
                     p.borrado = {empresa, cliente, dia(inicial), dia(inicial).addDays(1), dia(final_), dia(final_).addDays(1),
                                  registro, registro.addDays(1), hora, hora.addSecs(60)};
                     p.clave = claveDe({cliente, dia(inicial), dia(final_), registro, hora});
                   }
                   p.fijos = {empresa, vInicial, vFinal, registro, hora};
                   return p;
                 };
                 CopiarReemplazando(d, planear, copia, borrar, borrados);
                 // Each kind is committed and its rows copied leave the web by themselves: each is told
                 // by itself, and the procedure's result is their sum.
                 ResultadoImportacion parcial;
                 parcial.nombre = k.nombre;
                 std::vector<ImportacionBuzon::Copiadas> copiadas;
                 imp.ejecutar(d, parcial, &copiadas);
                 for (ImportacionBuzon::Copiadas& c : copiadas) {
                   imp.borrar(std::move(c), parcial);
                   // The delete's outcome decides whether the next kind runs.
                   imp.esperarBorrados();
                 }
                 r.sumar(parcial);
               }
             });
}

ResultadoImportacion ImportarContrasenas(Contexto& ctx, Progreso& progreso, bool soloCambios, TandaImportacion* tanda) {
  return una(ctx, progreso, tanda, QStringLiteral("Actualizar Contraseñas"),
             [&](ImportacionBuzon& imp, ResultadoImportacion& r) {
               Conexion& e = ctx.empresa();
               const int empresa = ctx.codigoEmpresa();
               std::unique_ptr<Sentencia> actualizar, insertar;
               std::unique_ptr<ActualizarOInsertar> lote;
               Definicion d;
               d.titulo = QStringLiteral("Actualizando Contraseñas");
               d.destino = n::ClientesPassword;
               if (soloCambios) {
                 d.buzon = n::Cambio_Contrasena;
                 d.orden = {QStringLiteral("FechaRegistro")};
                 d.leidas = {QStringLiteral("CodigoCliente"), QStringLiteral("PasswordNuevo"), QStringLiteral("FechaRegistro")};
               } else {
                 // Every published login; that table is never emptied.
                 d.buzon = n::DatosRegistrados;
                 d.soloColumnas = {QStringLiteral("CodigoCliente"), QStringLiteral("Password")};
                 d.orden = {QStringLiteral("CodigoCliente")};
                 d.borrarWeb = false;
               }
               const QStringList columnasActualizar =
                   soloCambios ? QStringList{QStringLiteral("Password"), QStringLiteral("Fecha"), QStringLiteral("Hora")}
                               : QStringList{QStringLiteral("Password")};
               QSet<qint64> clientes;
               int ancho = 0;
               d.preparar = [&](const QStringList&) {
                 // Logins are only for the company's own customers, and a password is never cut.
                 Consulta c = e.consulta(QStringLiteral("SELECT CodAbonado FROM %1 WHERE Empresa = ?").arg(e.citar(n::Abonados)),
                                         {empresa});
                 while (c.siguiente()) clientes.insert(c.valor(0).toLongLong());
                 ancho = anchoContrasena(ctx, n::ClientesPassword, QStringLiteral("Password"), tablas::defClientesPassword(),
                                         n::DatosRegistrados, QStringLiteral("Password"), tablas::defDatosRegistrados());
                 actualizar = std::make_unique<Sentencia>(
                     e, sqlActualizarUna(e, n::ClientesPassword, columnasActualizar, QStringLiteral("Cliente")));
                 insertar = preparar(e,
                                     QStringLiteral("INSERT INTO %1 (Empresa, Cliente, Usuario, Password, Fecha, Hora) "
                                                    "VALUES (?, ?, ?, ?, ?, ?)"),
                                     n::ClientesPassword);
                 lote = std::make_unique<ActualizarOInsertar>(
                     e, n::ClientesPassword, QStringLiteral("Cliente"), columnasActualizar,
                     QStringList{QStringLiteral("Empresa"), QStringLiteral("Cliente"), QStringLiteral("Usuario"),
                                 QStringLiteral("Password"), QStringLiteral("Fecha"), QStringLiteral("Hora")});
               };
               struct Cambio {
                 QVariantList actualizar, insertar;
               };
               auto cambio = [&](const FilaBuzon& f) {
                 const QVariant cliente = f.valor(QStringLiteral("CodigoCliente"));
                 bool numero = false;
                 const qint64 codigo = cliente.toLongLong(&numero);
                 if (cliente.isNull() || !numero || !clientes.contains(codigo))
                   throw ErrorBD(CategoriaError::Otra,
                                 QStringLiteral("El cliente no existe en la empresa: su contraseña no se traspasa"));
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
                 comprobarAncho(clave, ancho);
                 // A customer without a login gets one named after his code.
                 return Cambio{soloCambios ? QVariantList{clave, fecha, hora, empresa, cliente}
                                           : QVariantList{clave, empresa, cliente},
                               {empresa, cliente, cliente.isNull() ? QVariant() : QVariant(cliente.toString()), clave, fecha,
                                hora}};
               };
               d.copiar = [&](const FilaBuzon& f) {
                 const Cambio c = cambio(f);
                 if (actualizar->ejecutar(c.actualizar) == 0) insertar->ejecutar(c.insertar);
                 return DestinoFila::Copiada;
               };
               d.claveLote = [&](const FilaBuzon& f) { return claveDe({f.valor(QStringLiteral("CodigoCliente"))}); };
               d.anotar = [&](const FilaBuzon& f) {
                 Cambio c = cambio(f);
                 const QVariant cliente = f.valor(QStringLiteral("CodigoCliente"));
                 lote->anotar(empresa, cliente, std::move(c.actualizar), std::move(c.insertar));
                 return DestinoFila::Copiada;
               };
               d.escribir = [&] { lote->escribir(); };
               d.descartar = [&] { lote->descartar(); };
               imp.ejecutar(d, r);
             });
}

ResultadoImportacion ImportarContrasenasMultipuntos(Contexto& ctx, Progreso& progreso, TandaImportacion* tanda) {
  return una(ctx, progreso, tanda, QStringLiteral("Contraseñas MultiPuntos"),
             [&](ImportacionBuzon& imp, ResultadoImportacion& r) {
               Conexion& e = ctx.empresa();
               const int empresa = ctx.codigoEmpresa();
               std::unique_ptr<Sentencia> actualizar, insertar;
               std::unique_ptr<ActualizarOInsertar> lote;
               Definicion d;
               d.buzon = n::Cambio_Contrasena_MP;
               d.destino = n::ContrasenasMultipuntos;
               d.titulo = QStringLiteral("Actualizando Contraseñas Multipuntos");
               d.orden = {QStringLiteral("FechaRegistro")};
               d.leidas = {QStringLiteral("CIF"), QStringLiteral("PasswordNuevo"), QStringLiteral("FechaRegistro")};
               int ancho = 0;
               d.preparar = [&](const QStringList&) {
                 ancho = anchoContrasena(ctx, n::ContrasenasMultipuntos, QStringLiteral("Contraseña"), DefTabla{},
                                         n::ContrasenasMultipuntos, QStringLiteral("Contraseña"),
                                         tablas::defContrasenasMultipuntosWeb());
                 const QString clave = e.citar(QStringLiteral("Contraseña"));
                 const QStringList columnasActualizar{QStringLiteral("Contraseña"), QStringLiteral("Fecha"), QStringLiteral("Hora")};
                 actualizar = std::make_unique<Sentencia>(
                     e, sqlActualizarUna(e, n::ContrasenasMultipuntos, columnasActualizar, QStringLiteral("Cif")));
                 insertar = preparar(e, QStringLiteral("INSERT INTO %1 (Empresa, Cif, ") + clave + QStringLiteral(", Fecha, Hora) VALUES (?, ?, ?, ?, ?)"),
                                     n::ContrasenasMultipuntos);
                 lote = std::make_unique<ActualizarOInsertar>(
                     e, n::ContrasenasMultipuntos, QStringLiteral("Cif"), columnasActualizar,
                     QStringList{QStringLiteral("Empresa"), QStringLiteral("Cif"), QStringLiteral("Contraseña"), QStringLiteral("Fecha"),
                                 QStringLiteral("Hora")});
               };
               // The update's values; the insert's are the same in another order.
               auto cambio = [&](const FilaBuzon& f) {
                 const QVariant cif = f.valor(QStringLiteral("CIF"));
                 if (cif.isNull() || cif.toString().isEmpty())
                   throw ErrorBD(CategoriaError::Otra, QStringLiteral("Cambio de contraseña multipunto sin CIF"));
                 const QVariant clave = f.valor(QStringLiteral("PasswordNuevo"));
                 comprobarAncho(clave, ancho);
                 const QDateTime cambio = leerFechaHora(f.valor(QStringLiteral("FechaRegistro")));
                 // The company keeps the day as a date and the hour as the text "hh:mm".
                 const QVariant fecha = cambio.isValid() ? QVariant(cambio.date()) : QVariant(QMetaType(QMetaType::QDate));
                 const QVariant hora = cambio.isValid() ? QVariant(cambio.toString(QStringLiteral("HH:mm")))
                                                        : QVariant(QMetaType(QMetaType::QString));
                 return QVariantList{clave, fecha, hora, empresa, cif};
               };
               d.copiar = [&](const FilaBuzon& f) {
                 const QVariantList v = cambio(f);
                 if (actualizar->ejecutar(v) == 0) insertar->ejecutar({v[3], v[4], v[0], v[1], v[2]});
                 return DestinoFila::Copiada;
               };
               d.claveLote = [&](const FilaBuzon& f) {
                 const QVariant cif = f.valor(QStringLiteral("CIF"));
                 return cif.isNull() ? QByteArray() : claveTexto(cif).toUtf8();
               };
               d.anotar = [&](const FilaBuzon& f) {
                 QVariantList v = cambio(f);
                 const QVariant cif = v[4];
                 QVariantList nueva{v[3], v[4], v[0], v[1], v[2]};
                 lote->anotar(empresa, cif, std::move(v), std::move(nueva));
                 return DestinoFila::Copiada;
               };
               d.escribir = [&] { lote->escribir(); };
               d.descartar = [&] { lote->descartar(); };
               imp.ejecutar(d, r);
             });
}

namespace {
// A step of the run itself failed (its lock, a connection of its own): said as an import says it.
void avisarFallo(Contexto& ctx, const ErrorBD& e) {
  if (e.tiempoAgotado() && esDeLaEmpresa(ctx, e)) {
    ctx.dialogos().mensaje(mensajeDeLaEmpresa(e));
    ctx.FalloCarga = true;
  } else if (e.categoria() == CategoriaError::TiempoAgotado) {
    FalloConexionWeb(ctx);
  } else {
    ctx.dialogos().mensaje(e.mensaje());
  }
}

// How long a run waits for the web office's lock before it says that another workstation has it:
// the session of a run that has just ended (this program's own, given up after a time-out) may take
// the server a moment to end, and holds the lock until then. Within the web's answer time
// (CerrojoNombrado).
constexpr int segundosEsperaCerrojo = 10;

ResultadoImportacion sinHacer(const QString& nombre) {
  ResultadoImportacion r;
  r.nombre = nombre;
  r.interrumpida = true;
  return r;
}
}  // namespace

std::vector<ResultadoImportacion> EjecutarImportaciones(Contexto& ctx, const OpcionesImportacion& o, Progreso& progreso) {
  // One run at a time on the web office. A lock that cannot even be asked for (the server does not
  // answer, or its session is gone and cannot be opened again) stops the run before anything is
  // read: it never goes on without it. Without a web connection at all the imports meet that
  // failure and report it their own way.
  std::optional<CerrojoNombrado> cerrojo;
  if (ctx.ConexionWeb && ctx.web().abierta()) {
    try {
      cerrojo.emplace(ctx.web(), QStringLiteral("recibir_web"), segundosEsperaCerrojo);
    } catch (const ErrorBD& e) {
      avisarFallo(ctx, e);
      return {sinHacer(QStringLiteral("Recibir Web"))};
    }
  }
  if (cerrojo && !cerrojo->tomado()) {
    ResultadoImportacion r;
    r.nombre = QStringLiteral("Recibir Web");
    r.otraEnCurso = true;
    r.tenedor = cerrojo->tenedor();
    return {r};
  }
  using Paso = std::function<ResultadoImportacion(Contexto&, Progreso&, TandaImportacion*)>;
  std::vector<Paso> pasos;
  if (o.altas) pasos.emplace_back(ImportarAltas);
  if (o.solicitudSuministro) ImportarSolicitudSuministro();
  if (o.cambios) pasos.emplace_back(ImportarCambios);
  if (o.lecturas) pasos.emplace_back(ImportarLecturas);
  if (o.incidencias) pasos.emplace_back(ImportarIncidencias);
  if (o.solicitudes) pasos.emplace_back(ImportarSolicitudes);
  if (o.contrasenas)
    pasos.emplace_back([solo = o.soloCambiosContrasenas](Contexto& c, Progreso& p, TandaImportacion* t) {
      return ImportarContrasenas(c, p, solo, t);
    });
  if (o.multipuntos) pasos.emplace_back(ImportarContrasenasMultipuntos);

  // The run stops at its first time-out (a server that did not answer would be waited for again by
  // every step after it); the imports not begun are reported as such. The lock goes as the run ends:
  // released at once when its server answered throughout, else with its session (CerrojoNombrado).
  std::vector<ResultadoImportacion> r;
  bool agotado = false;
  size_t sinEmpezar = 0;
  // Each import has inboxes and company tables of its own. Where the company takes several writers
  // at once (not SQLite, whose one writer would wait for the others), each works on connections of
  // its own side by side, and the run takes them in its order: their phases, messages and results
  // come as when they ran in line. One whose connections cannot be opened runs in line at its turn,
  // unless the run met a time-out.
  const bool juntas = pasos.size() > 1 && ctx.ConexionEmpresa && ctx.ConexionWeb && ctx.empresa().abierta() &&
                      ctx.web().abierta() && ctx.empresa().motor() != Motor::SQLite && ctx.web().motor() == Motor::MySQL;
  if (juntas) {
    const OrigenHilo origen = ImportacionEnHilo::origen(ctx);
    std::vector<std::unique_ptr<ImportacionEnHilo>> hilos;
    for (const Paso& p : pasos)
      hilos.push_back(std::make_unique<ImportacionEnHilo>(origen, [p](Contexto& c, Progreso& pr) { return p(c, pr, nullptr); }));
    for (size_t i = 0; i < pasos.size(); ++i) {
      std::optional<ResultadoImportacion> hecha = hilos[i]->recoger(ctx, progreso);
      if (!hecha) {
        // As long work whose thread could not open its sessions: in line, unless a server was silent.
        const std::optional<ErrorBD>& fallo = hilos[i]->falloApertura();
        if (!agotado && fallo && !EnLineaTrasFallo(*fallo)) {
          avisarFallo(ctx, *fallo);
          agotado = true;
        }
        if (agotado) {
          ++sinEmpezar;
          continue;
        }
        hecha = pasos[i](ctx, progreso, nullptr);
      }
      agotado = agotado || hecha->tiempoAgotado;
      r.push_back(*hecha);
    }
  } else {
    TandaImportacion t(ctx);
    if (const std::optional<ErrorBD>& fallo = t.aperturaAgotada()) {
      avisarFallo(ctx, *fallo);
      sinEmpezar = pasos.size();
    }
    for (size_t i = 0; i < pasos.size() && sinEmpezar == 0; ++i) {
      // A run whose lock went with its web session stops before its next import: another run may
      // hold the lock now.
      if (cerrojo) {
        try {
          cerrojo->comprobar();
        } catch (const ErrorBD& e) {
          ctx.dialogos().mensaje(e.mensaje());
          sinEmpezar = pasos.size() - i;
          break;
        }
      }
      pasos[i](ctx, progreso, &t);
      if (t.tiempoAgotado()) {
        sinEmpezar = pasos.size() - i - 1;
        break;
      }
    }
    r = t.terminar();
  }
  if (sinEmpezar > 0)
    r.push_back(sinHacer(sinEmpezar == pasos.size() ? QStringLiteral("Recibir Web") : QStringLiteral("El resto de la recepción")));
  return r;
}

namespace {
// "2 traspasados, 1 rechazado": the rows of an inbox that came and that wait.
QString cuentas(const ResultadoImportacion& r) {
  return Contar(r.copiadas, QStringLiteral("%n traspasado"), QStringLiteral("%n traspasados")) + QStringLiteral(", ") +
         Contar(r.rechazadas, QStringLiteral("%n rechazado"), QStringLiteral("%n rechazados"));
}
}  // namespace

QString MensajeFinalImportacion(const std::vector<ResultadoImportacion>& resultados) {
  for (const ResultadoImportacion& r : resultados) {
    if (!r.otraEnCurso) continue;
    // Refused: who holds the web office, as far as the server tells and this workstation knows.
    switch (r.tenedor.quien) {
      case TenedorCerrojo::Quien::SesionDejada:
        return QStringLiteral("La recepción anterior de este puesto perdió su sesión con el servidor web (o la dejó sin "
                              "respuesta), y el servidor todavía no la ha cerrado: hasta que lo haga, esa sesión sigue "
                              "reservando la recepción. No se ha traspasado nada: inténtelo de nuevo dentro de unos momentos.");
      case TenedorCerrojo::Quien::EstePuesto:
        return QStringLiteral("Este mismo puesto ya está recibiendo los datos de la Web en otra ventana del programa. No se ha "
                              "traspasado nada: inténtelo de nuevo cuando termine.");
      case TenedorCerrojo::Quien::Desconocido:
        return QStringLiteral("El servidor web ha dado la recepción por reservada dos veces seguidas y, al preguntarle quién la "
                              "tenía, ya estaba libre: no se sabe quién la reserva. No se ha traspasado nada: inténtelo de nuevo "
                              "dentro de unos momentos.");
      case TenedorCerrojo::Quien::Nadie:
      case TenedorCerrojo::Quien::OtroPuesto: {
        const QString segun = r.tenedor.segunServidor(QStringLiteral("el servidor web"));
        return QStringLiteral("Otro puesto está recibiendo los datos de la Web en este momento%1. No se ha traspasado nada: "
                              "inténtelo de nuevo cuando termine.")
            .arg(segun.isEmpty() ? QString() : QStringLiteral(" (") + segun + QLatin1Char(')'));
      }
    }
  }
  QStringList lineas;
  // An import of several inboxes (see ResultadoImportacion::partes) has a line for each.
  std::function<void(const ResultadoImportacion&)> linea = [&](const ResultadoImportacion& r) {
    if (r.limpia()) return;
    if (!r.partes.empty()) {
      for (const ResultadoImportacion& p : r.partes) linea(p);
      return;
    }
    // The same as the message of the write whose outcome is unknown: to be checked before the run
    // is repeated.
    if (r.copiaIncierta)
      lineas << QStringLiteral("%1: %2; ").arg(r.nombre, cuentas(r)) +
                    Contar(r.copiadas, QStringLiteral("no se sabe si ha llegado"), QStringLiteral("no se sabe si han llegado")) +
                    QStringLiteral(" a la empresa: compruébelo antes de repetir la recepción; todas sus filas siguen en la Web");
    else if (r.interrumpida && r.copiadas == 0 && r.rechazadas == 0)
      lineas << QStringLiteral("%1: interrumpida, no se ha traspasado nada; sus datos siguen en la Web").arg(r.nombre);
    else if (r.interrumpida)
      lineas << QStringLiteral("%1: interrumpida; %2; lo no traspasado sigue en la Web").arg(r.nombre, cuentas(r));
    else {
      QString l = QStringLiteral("%1: %2").arg(r.nombre, cuentas(r)) +
                  Contar(r.rechazadas, QStringLiteral(" que sigue en la Web"), QStringLiteral(" que siguen en la Web"));
      if (r.borradoIncierto)
        l += Contar(r.copiadas, QStringLiteral("; no se sabe si se ha borrado de la Web"), QStringLiteral("; no se sabe si se han borrado de la Web")) +
             QStringLiteral(": compruébelo antes de repetir la recepción");
      else if (r.sinBorrarWeb)
        l += Contar(r.copiadas, QStringLiteral("; el traspasado no se ha podido borrar de la Web"),
                    QStringLiteral("; los traspasados no se han podido borrar de la Web"));
      lineas << l;
    }
  };
  for (const ResultadoImportacion& r : resultados) linea(r);
  if (lineas.isEmpty()) return QStringLiteral("Datos Traspasados");
  return QStringLiteral("Importación terminada con errores:\n") + lineas.join(QLatin1Char('\n'));
}
