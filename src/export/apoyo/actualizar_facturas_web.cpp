#include "export/apoyo/actualizar_facturas_web.h"
#include "common/varios.h"

#include "common/contexto.h"
#include "common/control_errores.h"
#include "common/db/conexion.h"
#include "common/db/fila_leida.h"
#include "common/db/nombres_tablas.h"
#include "common/dialogos.h"
#include "common/ui/progreso.h"
#include "export/comun/fase_web.h"

#include <QSqlError>

namespace {
QString u(const char* s) { return QString::fromUtf8(s); }
constexpr int filasPorBloque = 500;

// Company columns read, in the order of the web columns they fill (after Empresa).
const QStringList columnasEmpresa{u("Factura"), u("FechaFactura"), u("Importe"), u("TipoFactura"), u("Cliente"), u("nif"),
                                  u("Cups"),    u("Año"),          u("Periodo"), u("TipoPeriodo"), u("PeriodoLectura")};
const QStringList columnasWeb{u("Empresa"), u("NumeroFactura"), u("FechaFactura"), u("Importe"), u("TipoFactura"), u("Cliente"),
                              u("cif"),     u("Cups"),          u("Año"),          u("Periodo"), u("TipoPeriodo"),
                              u("PeriodoLectura")};

// Where each web column from NumeroFactura on is in a read of FacturasWeb; -1 where the web table
// lacks it (the insert leaves it out too).
std::vector<int> columnasLeidas(const Consulta& q) {
  std::vector<int> en;
  for (int i = 1; i < columnasWeb.size(); ++i) {
    int k = -1;
    for (int c = 0; c < q.columnas() && k < 0; ++c)
      if (q.nombreColumna(c).compare(columnasWeb.at(i), Qt::CaseInsensitive) == 0) k = c;
    en.push_back(k);
  }
  return en;
}

// Whether the customer's notices of the type (`grupo`, latest first, at most three) are what
// handling invoice `f` leaves: its own notice with exactly its values, beside at most one other.
// `en`: columnasLeidas of the read.
bool yaPublicada(const std::vector<QVariantList>& grupo, const std::vector<int>& en, const QVariantList& f,
                 const QVariant& numero) {
  if (grupo.size() > 2 || en.front() < 0) return false;
  for (const QVariantList& fila : grupo) {
    if (!MismoValorLeido(fila.at(0), numero)) continue;
    for (int i = 1; i < fila.size(); ++i)
      if (en.at(i) >= 0 && !MismoValorLeido(fila.at(i), f.at(i))) return false;
    return true;
  }
  return false;
}
}  // namespace

ResultadoFacturasWeb ActualizarFacturasWeb(Contexto& ctx, Progreso& progreso) {
  ResultadoFacturasWeb r;
  using Resto = ResultadoFacturasWeb::Resto;
  Dialogos& d = ctx.dialogos();
  if (!d.preguntaDestructiva(QStringLiteral("¿Desea continuar el Proceso?"))) {
    r.cancelado = true;
    return r;
  }
  ControlErrores errores(d, ControlErrores::Variante::Mensaje);
  errores.agrupar(true);
  Conexion& e = ctx.empresa();
  Conexion& w = ctx.web();
  const int empresa = ctx.codigoEmpresa();
  const QString titulo = QStringLiteral("Actualizando Facturas");
  progreso.fase(titulo, 0);
  bool leyendo = true;  // a failure now is one of the reads of the pending rows
  try {
    QStringList cols;
    for (const QString& c : columnasEmpresa) cols << e.citar(c);
    const QString tabla = e.citar(nombres::FacturasPDFClientes), factura = e.citar(u("factura"));
    const QString pendiente = QStringLiteral("%1 = ? AND %2 <> 'S'")
                                  .arg(e.citar(u("empresa")), e.dialecto().siNulo(e.citar(u("TraspasoWeb")), QStringLiteral("''")));
    const qint64 total = e.valor(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(tabla, pendiente), {empresa}).toLongLong();
    progreso.fase(titulo, total);
    // The first block from the least number, whatever its sign (the column takes any integer); each
    // later one after the last number read.
    const auto bloqueDesde = [&](const QString& cota) {
      return e.dialecto().seleccionarPrimeras(
          filasPorBloque,
          QStringLiteral("%1 FROM %2 WHERE %3%4 ORDER BY %5").arg(cols.join(QStringLiteral(", ")), tabla, pendiente, cota, factura));
    };
    const QString sqlPrimero = bloqueDesde(QString());
    const QString sqlBloque = bloqueDesde(QStringLiteral(" AND %1 > ?").arg(factura));
    leyendo = false;
    Sentencia marcar(e, QStringLiteral("UPDATE %1 SET %2 = 'S' WHERE %3 = ? AND %4 = ?")
                            .arg(tabla, e.citar(u("TraspasoWeb")), e.citar(u("empresa")), factura));

    const QString fw = w.citar(nombres::FacturasWeb);
    const QString numeroWeb = w.citar(u("NumeroFactura"));
    const QString delCliente =
        QStringLiteral("%1 = ? AND %2 = ? AND %3 = ?").arg(w.citar(u("Empresa")), w.citar(u("Cliente")), w.citar(u("TipoFactura")));
    // The customer's notices of the type, latest first (the one the thinning keeps); three tell
    // whether more than two are there.
    Sentencia ultimas(w, w.dialecto().seleccionarPrimeras(
                             3, QStringLiteral("* FROM %1 WHERE %2 ORDER BY %3 DESC, %4 DESC")
                                    .arg(fw, delCliente, w.citar(u("FechaFactura")), numeroWeb)));
    Sentencia aclarar(w, QStringLiteral("DELETE FROM %1 WHERE %2 AND %3 <> ?").arg(fw, delCliente, numeroWeb));
    Sentencia presente(w, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ? AND %3 = ?")
                              .arg(fw, w.citar(u("Empresa")), numeroWeb));
    InsercionWebFila insercion(w, nombres::FacturasWeb, columnasWeb, errores);

    qint64 n = 0;
    QVariant desde;  // the last number read; none before the first block
    bool detenido = false;
    while (!detenido) {
      // A block in memory: the company rows are updated while the next block is not open yet.
      std::vector<QVariantList> bloque;
      leyendo = true;
      {
        Consulta q = desde.isNull() ? e.consulta(sqlPrimero, {empresa}) : e.consulta(sqlBloque, {empresa, desde});
        while (q.siguiente()) {
          QVariantList fila;
          for (int i = 0; i < columnasEmpresa.size(); ++i) fila << q.valor(i);
          bloque.push_back(std::move(fila));
        }
        q.comprobarFin();
      }
      leyendo = false;
      r.leidas = true;
      if (bloque.empty()) break;
      for (std::size_t i = 0; i < bloque.size(); ++i) {
        const QVariantList& f = bloque[i];
        const QVariant numero = f.at(0), cliente = f.at(4), tipo = f.at(3);
        bool publicada = false, incierta = false, confirmada = false, marcaIncierta = false, anadida = false;
        errores.paso([&] {
          try {
            Transaccion t(w);
            std::vector<QVariantList> grupo;
            std::vector<int> en;
            {
              Consulta q = ultimas.consultar({empresa, cliente, tipo});
              en = columnasLeidas(q);
              while (q.siguiente()) {
                QVariantList fila;
                for (int c : en) fila << (c < 0 ? QVariant() : q.valor(c));
                grupo.push_back(std::move(fila));
              }
            }
            // Found as handling it leaves the web, it was handled by an earlier run whose mark
            // was lost: handling it again would thin away the notice kept beside it.
            if (!yaPublicada(grupo, en, f, numero)) {
              // Only the latest notice stays: the invoice's own too, when it is not the latest.
              if (grupo.size() > 1) aclarar.ejecutar({empresa, cliente, tipo, grupo.front().at(0)});
              bool esta = false;
              {
                Consulta q = presente.consultar({empresa, numero});
                esta = q.siguiente() && q.valor(0).toLongLong() > 0;
                q.qt().finish();
              }
              if (!esta) {
                QVariantList fila{empresa};
                fila += f;
                if (!insercion.escribir(fila)) return;  // refused: the thinning goes back too
                anadida = true;
              }
            }
            t.confirmar();
            confirmada = true;
            if (anadida) ++r.anadidas;
            try {
              marcar.ejecutar({empresa, numero});
            } catch (const std::exception& x) {
              marcaIncierta = ControlErrores::resultadoIncierto(x);
              throw;
            }
            publicada = true;
          } catch (const std::exception& x) {
            // Its commit's answer lost or late: on the web or not, still pending here.
            incierta = !confirmada && ControlErrores::resultadoIncierto(x);
            throw;
          }
        });
        progreso.avance(++n);
        desde = numero;
        if (publicada) {
          ++r.publicadas;
          continue;
        }
        if (!confirmada && !incierta) {
          ++r.fallidas;  // undone with its transaction: the web is as it was
          continue;
        }
        // What the web holds of this invoice is not recorded here: publishing more would leave
        // more of it, so the run stops.
        if (confirmada) {
          r.sinMarcar = numero;
          r.marcaIncierta = marcaIncierta;
        } else {
          ++r.inciertas;
        }
        detenido = true;
        // At the last row of a block shorter than a whole one, nothing more was pending.
        if (i + 1 < bloque.size()) r.resto = Resto::Pendientes;
        else if (bloque.size() == std::size_t(filasPorBloque)) r.resto = Resto::SinLeer;
        break;
      }
    }
  } catch (const std::exception& ex) {
    errores.informar(ex);
    r.resto = leyendo ? Resto::LecturaFallida : Resto::SinLeer;
  }
  errores.mostrarResumen();
  r.mensajeFinal = MensajeFinalFacturasWeb(r, errores.fallos() > 0);
  d.mensaje(r.mensajeFinal);
  progreso.terminar();
  return r;
}

QString MensajeFinalFacturasWeb(const ResultadoFacturasWeb& r, bool avisos) {
  using Resto = ResultadoFacturasWeb::Resto;
  const bool errores = r.fallidas > 0 || r.inciertas > 0 || !r.sinMarcar.isNull() || r.resto != Resto::Nada;
  if (!errores) return avisos ? QStringLiteral("Proceso terminado, con los avisos mostrados.") : QStringLiteral("Proceso Terminado");
  QStringList partes{Contar(r.publicadas, QStringLiteral("%n factura publicada"), QStringLiteral("%n facturas publicadas"))};
  if (r.fallidas > 0)
    partes << Contar(r.fallidas, QStringLiteral("%n no se ha podido publicar y sigue pendiente"),
                     QStringLiteral("%n no se han podido publicar y siguen pendientes"));
  switch (r.resto) {
    case Resto::Nada: break;
    case Resto::Pendientes: partes << QStringLiteral("el proceso se ha detenido y las demás siguen pendientes"); break;
    case Resto::SinLeer: partes << QStringLiteral("el proceso se ha detenido sin leer si quedan otras pendientes"); break;
    case Resto::LecturaFallida:
      partes << (r.leidas ? QStringLiteral("no se ha podido leer si quedan otras pendientes")
                          : QStringLiteral("no se han podido leer las facturas pendientes"));
      break;
  }
  QString texto = QStringLiteral("Proceso terminado con errores: ") + partes.join(QStringLiteral("; ")) + QLatin1Char('.');
  if (!r.sinMarcar.isNull())
    texto += r.marcaIncierta
                 ? QStringLiteral("\nLa factura %1 está publicada en la web, pero no se sabe si ha quedado marcada aquí como "
                                  "publicada; si sigue pendiente, al repetir el proceso se marcará sin publicarse de nuevo.")
                       .arg(r.sinMarcar.toString())
                 : QStringLiteral("\nLa factura %1 está publicada en la web, pero no ha quedado marcada aquí como publicada: "
                                  "sigue pendiente, y al repetir el proceso se marcará sin publicarse de nuevo.")
                       .arg(r.sinMarcar.toString());
  if (r.inciertas > 0)
    texto += Contar(r.inciertas,
                    QStringLiteral("\nDe %n no se sabe si se ha publicado en la web: sigue pendiente aquí; "
                                   "compruébelo antes de repetir el proceso."),
                    QStringLiteral("\nDe %n no se sabe si se han publicado en la web: siguen pendientes aquí; "
                                   "compruébelo antes de repetir el proceso."));
  return texto;
}
