#include "export/general/fase_curvas.h"

#include "common/contexto.h"
#include "common/db/nombres_tablas.h"
#include "common/ui/progreso.h"
#include "common/web/formas_campo.h"
#include "export/comun/copia_tabla_web.h"
#include "export/general/exportacion_general.h"
#include "export/comun/fase_web.h"
#include "export/comun/fuente_empresa.h"

#include <QSet>
#include <QSqlError>

namespace {
const char* const columnasLectura[] = {"Empresa",      "Cliente",      "FechaMed",     "ACTIVAEINC",   "ACTIVASINC",
                                       "REACTIVA1INC", "REACTIVA2INC", "REACTIVA3INC", "REACTIVA4INC", "Telemedida"};
// Positions read by name; the rest are copied in order.
enum Lectura { lEmpresa, lCliente, lFechaMed, lTelemedida = 9, NumLectura = 10 };
const char* const columnasTCurvasWeb[] = {"EMPRESA",      "CLIENTE",      "FECHAMED",     "ACTIVAEINC",   "ACTIVASINC",
                                          "REACTIVA1INC", "REACTIVA2INC", "REACTIVA3INC", "REACTIVA4INC", "TELEMEDIDA"};

QStringList lista(const char* const* nombres, int n) {
  QStringList l;
  for (int i = 0; i < n; ++i) l << QString::fromUtf8(nombres[i]);
  return l;
}

Conexion& conexionCurvas(Contexto& ctx) {
  if (!ctx.ConexionTM || !ctx.ConexionTM->abierta())
    throw ErrorBD(CategoriaError::Conexion,
                  QStringLiteral("La base de datos de curvas de carga no está abierta: no se pueden leer las curvas "
                                 "reales y la tabla web TCurvas no se ha modificado."));
  return *ctx.ConexionTM;
}

// Every column of a SELECT * under its own name.
QStringList columnasDe(Consulta& q) {
  QStringList l;
  for (int i = 0; i < q.columnas(); ++i) l << q.nombreColumna(i);
  return l;
}

// Position of a column by name without regard to case; -1 when missing.
int posicion(const QStringList& columnas, const QString& nombre) {
  for (int i = 0; i < columnas.size(); ++i)
    if (columnas.at(i).compare(nombre, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

QString lineaPerfilada(const QVariant& cliente, const QVariant& factura) {
  return QStringLiteral("Cliente: %1   Factura: %2").arg(cliente.toString(), factura.toString());
}

// Invoice numbers as the web office compares them: without regard to case or trailing blanks.
QString claveFactura(const QVariant& v) {
  QString s = v.toString();
  while (s.endsWith(QLatin1Char(' '))) s.chop(1);
  return s.toCaseFolded();
}

// The curves already on the web office for one customer-month: its days, and its days by invoice.
class PublicadasMes {
 public:
  PublicadasMes(Conexion& web, int empresa) : web_(web), empresa_(empresa) {
    const auto c = [&](const char* n) { return web.citar(QString::fromUtf8(n)); };
    sentencia_ = std::make_unique<Sentencia>(
        web, QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 = ? AND %5 = ? AND %6 = ? AND %7 = ?")
                 .arg(c("Dia"), c("Factura"), web.citar(nombres::CurvasPerfiladas), c("Empresa"), c("Cliente"), c("Año"),
                      c("Mes")));
  }
  void cargar(const QVariant& cliente, const QVariant& anio, const QVariant& mes) {
    dias_.clear();
    filas_.clear();
    Consulta q = sentencia_->consultar({empresa_, cliente, anio, mes});
    while (q.siguiente()) anotar(q.valor(0).toLongLong(), q.valor(1));
    q.comprobarFin();
  }
  bool tieneDia(qint64 dia) const { return dias_.contains(dia); }
  bool tieneFila(qint64 dia, const QVariant& factura) const { return filas_.contains({dia, claveFactura(factura)}); }
  void anotar(qint64 dia, const QVariant& factura) {
    dias_.insert(dia);
    filas_.insert({dia, claveFactura(factura)});
  }

 private:
  Conexion& web_;
  int empresa_;
  std::unique_ptr<Sentencia> sentencia_;
  QSet<qint64> dias_;
  QSet<QPair<qint64, QString>> filas_;
};

QString lineaLectura(const QVariant& cliente, const QVariant& fecha) {
  return QStringLiteral("Cliente: %1   Fecha: %2").arg(cliente.toString(), aFecha(fecha).toString(QStringLiteral("dd/MM/yyyy")));
}

// A range's readings: each replaces the web readings of its company, customer, hour and
// telemetering code. An identity's web rows go once per run, so several readings of one hour all stay.
void reemplazarLecturas(EjecucionExportacion& x, FaseWeb& fase, FuenteEmpresa& lecturas) {
  fase.empezar();
  Conexion& web = fase.web();
  const auto w = [&](const char* n) { return web.citar(QString::fromUtf8(n)); };
  ReemplazoFilaWeb reemplazo(web, nombres::TCurvas, lista(columnasTCurvasWeb, NumLectura),
                             QStringLiteral("%1 = ? AND %2 = ? AND %3 >= ? AND %3 < ? AND (%4 = ? OR (%4 IS NULL AND ? IS NULL))")
                                 .arg(w("EMPRESA"), w("CLIENTE"), w("FECHAMED"), w("TELEMEDIDA")),
                             x.errores);
  FilaWeb fila = reemplazo.nuevaFila();
  QSet<QString> vistas;  // identities of the current customer already replaced
  QVariant cliente;
  qint64 n = 0;
  while (lecturas.siguiente()) {
    const QVariant fecha = forma::fechaHora(lecturas[lFechaMed]);
    x.progreso.avance(n, lineaLectura(QStringLiteral("'%1'").arg(lecturas[lCliente].toString()), fecha));
    if (lecturas[lCliente] != cliente) {
      cliente = lecturas[lCliente];
      vistas.clear();
    }
    fila.vaciar();
    for (int i = 0; i < NumLectura; ++i) fila.poner(i, i == lFechaMed ? fecha : lecturas[i]);
    const QDateTime t = fecha.toDateTime();
    const QDateTime hora(t.date(), QTime(t.time().hour(), 0));
    const QVariant telemedida = lecturas[lTelemedida];
    const QString identidad = hora.toString(Qt::ISODate) + QLatin1Char('|') + telemedida.toString() +
                              (telemedida.isNull() ? QStringLiteral("|0") : QStringLiteral("|1"));
    if (vistas.contains(identidad)) {
      reemplazo.anadir(fila);
    } else if (reemplazo.reemplazar({lecturas[lEmpresa], cliente, hora, hora.addSecs(3600), telemedida, telemedida}, fila)) {
      vistas.insert(identidad);
    }
    x.progreso.avance(++n);
  }
  fase.contar(reemplazo.escritas(), reemplazo.fallidas());
}

// The company's profiled rows of one table; with a range, those whose day lies in it (the day as
// the number yyyymmdd, so no engine has to read a date from text).
struct SeleccionPerfilado {
  QString sql, sqlCuenta;
  QVariantList valores;
};
SeleccionPerfilado seleccionPerfilado(Conexion& e, const EjecucionExportacion& x, const QString& tabla,
                                      std::initializer_list<const char*> orden) {
  QStringList o;
  for (const char* c : orden) o << e.citar(QString::fromUtf8(c));
  const auto c = [&](const char* n) { return e.citar(QString::fromUtf8(n)); };
  SeleccionPerfilado s;
  QString donde = c("Empresa") + QStringLiteral(" = ?");
  s.valores = {x.ctx.codigoEmpresa()};
  if (x.porRango) {
    donde += QStringLiteral(" AND %1 * 10000 + %2 * 100 + %3 BETWEEN ? AND ?").arg(c("Año"), c("Mes"), c("Dia"));
    const auto numero = [](const QDate& d) { return d.year() * 10000 + d.month() * 100 + d.day(); };
    s.valores << numero(x.desde) << numero(x.hasta.addDays(-1));
  }
  s.sql = QStringLiteral("SELECT * FROM %1 WHERE %2 ORDER BY %3").arg(e.citar(tabla), donde, o.join(QStringLiteral(", ")));
  s.sqlCuenta = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(e.citar(tabla), donde);
  return s;
}

// A range's retail rows: each replaces the web rows of its customer, day and invoice; an identity's
// rows go once per run, so several source rows of one identity all stay.
void reemplazarPerfiladas(EjecucionExportacion& x, FaseWeb& fase, Consulta& ml, const QStringList& columnas) {
  fase.empezar();
  Conexion& web = fase.web();
  const char* const clave[] = {"Empresa", "Cliente", "Año", "Mes", "Dia", "Factura"};
  QStringList condicion;
  std::vector<int> posiciones;
  for (const char* n : clave) {
    const QString nombre = QString::fromUtf8(n);
    const int i = posicion(columnas, nombre);
    if (i < 0)
      throw ErrorBD(CategoriaError::Otra, QStringLiteral("La tabla «%1» no tiene la columna «%2».")
                                              .arg(nombres::PerfiladoFacturasML, nombre));
    posiciones.push_back(i);
    condicion << web.citar(nombre) + QStringLiteral(" = ?");
  }
  ReemplazoFilaWeb reemplazo(web, nombres::CurvasPerfiladas, columnas, condicion.join(QStringLiteral(" AND ")), x.errores);
  FilaWeb fila = reemplazo.nuevaFila();
  QSet<QString> vistas;  // identities of the current customer already replaced
  QVariant cliente;
  qint64 n = 0;
  while (ml.siguiente()) {
    x.progreso.avance(n, lineaPerfilada(ml.valor(posiciones[1]), ml.valor(posiciones[5])));
    if (ml.valor(posiciones[1]) != cliente) {
      cliente = ml.valor(posiciones[1]);
      vistas.clear();
    }
    fila.vaciar();
    for (int i = 0; i < columnas.size(); ++i) fila.poner(i, ml.valor(i));
    QVariantList k;
    QStringList identidad;
    for (int i : posiciones) {
      k << ml.valor(i);
      identidad << ml.valor(i).toString();
    }
    identidad.last() = claveFactura(ml.valor(posiciones[5]));
    const QString id = identidad.join(QLatin1Char('|'));
    if (vistas.contains(id)) reemplazo.anadir(fila);
    else if (reemplazo.reemplazar(k, fila)) vistas.insert(id);
    x.progreso.avance(++n);
  }
  ml.comprobarFin();
  fase.contar(reemplazo.escritas(), reemplazo.fallidas());
}
}  // namespace

CondicionFechas condicionLecturasReales(const Conexion& tm, const QDate& desde, const QDate& hasta) {
  // A day's readings run from its 01:00 to 00:00 of the next day, that hour included: the range is
  // half-open, so a midnight stored as a bare day compares right on every engine.
  return {QStringLiteral("%1 >= ? AND %1 < ?").arg(tm.citar(QStringLiteral("FechaMed"))),
          {QDateTime(desde, QTime(1, 0)), QDateTime(hasta, QTime(0, 0, 1))}};
}

void ExportarCurvasRealesGeneral(EjecucionExportacion& x) {
  ejecutarFase(x, QStringLiteral("Curvas de Carga Reales"), [&](FaseWeb& fase) {
    Conexion& tm = conexionCurvas(x.ctx);
    const auto c = [&](const char* n) { return tm.citar(QString::fromUtf8(n)); };
    const QString tabla = tm.citar(nombres::TCurvas);
    // Only hourly readings; a range of days runs from 01:00 of its first day to the midnight that
    // closes its last, both included.
    QString donde = QStringLiteral("%1 = ? AND %2 = 60").arg(c("Empresa"), c("periodomedida"));
    QVariantList valores{x.ctx.codigoEmpresa()};
    if (x.porRango) {
      const CondicionFechas r = condicionLecturasReales(tm, x.desde, x.hasta);
      donde += QStringLiteral(" AND ") + r.sql;
      valores << r.valores;
    }
    const qint64 total =
        tm.valor(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(tabla, donde), valores).toLongLong();
    QStringList seleccion;
    const QStringList columnas = lista(columnasLectura, NumLectura);
    for (const QString& col : columnas) seleccion << tm.citar(col);
    FuenteEmpresa lecturas(tm,
                           QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %4, %5")
                               .arg(seleccion.join(QStringLiteral(", ")), tabla, donde, c("Cliente"), c("FechaMed")),
                           valores, columnas);

    x.progreso.fase(QStringLiteral("Curvas de Carga Reales"), total);
    if (x.porRango) {
      reemplazarLecturas(x, fase, lecturas);
      return;
    }
    fase.vaciar(nombres::TCurvas);
    CopiaTablaWeb copia(fase.web(), nombres::TCurvas, lista(columnasTCurvasWeb, NumLectura), x.errores);
    QVariant fecha;
    copiarFilas(
        fase, copia,
        [&] {
          if (!lecturas.siguiente()) return false;
          fecha = forma::fechaHora(lecturas[lFechaMed]);
          return true;
        },
        [&] {
          return QStringLiteral("Cliente: %1   Fecha: %2")
              .arg(lecturas[lCliente].toString(), aFecha(fecha).toString(QStringLiteral("dd/MM/yyyy")));
        },
        [&](FilaWeb& fila) {
          for (int i = 0; i < NumLectura; ++i) fila.poner(i, i == lFechaMed ? fecha : lecturas[i]);
          return true;
        });
  });
}

void ExportarCurvasPerfiladasGeneral(EjecucionExportacion& x) {
  ejecutarFase(x, QStringLiteral("Curvas de Carga Perfiladas"), [&](FaseWeb& fase) {
    Conexion& e = x.ctx.empresa();
    const int empresa = x.ctx.codigoEmpresa();
    const SeleccionPerfilado sml = seleccionPerfilado(e, x, nombres::PerfiladoFacturasML, {"Cliente", "Factura"});
    const SeleccionPerfilado speaje =
        seleccionPerfilado(e, x, nombres::PerfiladoFacturasPeaje, {"Cliente", "Año", "Mes", "Dia", "Factura"});
    const qint64 totalML = e.valor(sml.sqlCuenta, sml.valores).toLongLong();
    const qint64 totalPeaje = e.valor(speaje.sqlCuenta, speaje.valores).toLongLong();
    Conexion& web = fase.web();

    // Retail pass: every row appended (a range: each replaces the rows of its customer, day and invoice).
    {
      Consulta ml = e.consulta(sml.sql, sml.valores);
      x.progreso.fase(x.porRango ? QStringLiteral("Curvas de Carga Perfiladas") : QStringLiteral("Curvas de Carga ML Perfiladas"),
                      totalML);
      const QStringList columnas = columnasDe(ml);
      const int cCliente = posicion(columnas, QStringLiteral("Cliente"));
      const int cFactura = posicion(columnas, QStringLiteral("Factura"));
      if (x.porRango) {
        reemplazarPerfiladas(x, fase, ml, columnas);
      } else {
      fase.vaciar(nombres::CurvasPerfiladas);
      CopiaTablaWeb copia(web, nombres::CurvasPerfiladas, columnas, x.errores);
      copiarFilas(
          fase, copia,
          [&] {
            if (ml.siguiente()) return true;
            ml.comprobarFin();
            return false;
          },
          [&] { return lineaPerfilada(ml.valor(cCliente), ml.valor(cFactura)); },
          [&](FilaWeb& fila) {
            for (int i = 0; i < columnas.size(); ++i) fila.poner(i, ml.valor(i));
            return true;
          });
      }
    }

    // Access-tariff pass: a customer-month is filled in only when the web office has no curve on
    // the day of its first row; then each row is added unless its day and invoice are published.
    Consulta peaje = e.consulta(speaje.sql, speaje.valores);
    x.progreso.fase(
        x.porRango ? QStringLiteral("Curvas de Carga Perfiladas") : QStringLiteral("Curvas de Carga Peajes Perfiladas"),
        totalPeaje);
    const QStringList columnas = columnasDe(peaje);
    auto indice = [&](const QString& nombre) {
      const int i = posicion(columnas, nombre);
      if (i < 0)
        throw ErrorBD(CategoriaError::Otra, QStringLiteral("La tabla «%1» no tiene la columna «%2».")
                                                .arg(nombres::PerfiladoFacturasPeaje, nombre));
      return i;
    };
    const int cCliente = indice(QStringLiteral("Cliente")), cAnio = indice(QStringLiteral("Año")),
              cMes = indice(QStringLiteral("Mes")), cDia = indice(QStringLiteral("Dia")),
              cFactura = indice(QStringLiteral("Factura"));
    // The pass reads the web between its rows, so each row is written at once.
    InsercionWebFila escritura(web, nombres::CurvasPerfiladas, columnas, x.errores);
    QVariantList fila;
    PublicadasMes publicadas(web, empresa);
    qint64 cliente = 0, anio = 0, mes = 0;
    bool anadir = true, cargadas = false;
    qint64 n = 0;
    while (peaje.siguiente()) {
      x.progreso.avance(n, lineaPerfilada(peaje.valor(cCliente), peaje.valor(cFactura)));
      const qint64 c = peaje.valor(cCliente).toLongLong(), a = peaje.valor(cAnio).toLongLong(),
                   m = peaje.valor(cMes).toLongLong(), dia = peaje.valor(cDia).toLongLong();
      if (c != cliente || a != anio || m != mes) {
        cliente = c;
        anio = a;
        mes = m;
        publicadas.cargar(peaje.valor(cCliente), peaje.valor(cAnio), peaje.valor(cMes));
        cargadas = true;
        anadir = !publicadas.tieneDia(dia);
      }
      if (anadir) {
        if (!cargadas) {
          publicadas.cargar(peaje.valor(cCliente), peaje.valor(cAnio), peaje.valor(cMes));
          cargadas = true;
        }
        if (!publicadas.tieneFila(dia, peaje.valor(cFactura))) {
          fila.clear();
          for (int i = 0; i < columnas.size(); ++i) fila << peaje.valor(i);
          if (escritura.escribir(fila)) publicadas.anotar(dia, peaje.valor(cFactura));
        }
      }
      x.progreso.avance(++n);
    }
    peaje.comprobarFin();
    fase.contar(escritura.escritas(), escritura.fallidas());
  });
}
