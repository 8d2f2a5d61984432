#include "export/apoyo/actualizar_facturas_web.h"
#include "common/varios.h"

#include "common/contexto.h"
#include "common/control_errores.h"
#include "common/db/conexion.h"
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
}  // namespace

ResultadoFacturasWeb ActualizarFacturasWeb(Contexto& ctx, Progreso& progreso) {
  EjecucionTarea ejecucion;  // a server silent in it is asked nothing more
  ResultadoFacturasWeb r;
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
  bool roto = false;
  try {
    QStringList cols;
    for (const QString& c : columnasEmpresa) cols << e.citar(c);
    const QString tabla = e.citar(nombres::FacturasPDFClientes), factura = e.citar(u("factura"));
    const QString pendiente = QStringLiteral("%1 = ? AND %2 <> 'S'")
                                  .arg(e.citar(u("empresa")), e.dialecto().siNulo(e.citar(u("TraspasoWeb")), QStringLiteral("''")));
    const qint64 total = e.valor(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(tabla, pendiente), {empresa}).toLongLong();
    progreso.fase(titulo, total);
    const QString sqlBloque = e.dialecto().seleccionarPrimeras(
        filasPorBloque,
        QStringLiteral("%1 FROM %2 WHERE %3 AND %4 > ? ORDER BY %4").arg(cols.join(QStringLiteral(", ")), tabla, pendiente, factura));
    Sentencia marcar(e, QStringLiteral("UPDATE %1 SET %2 = 'S' WHERE %3 = ? AND %4 = ?")
                            .arg(tabla, e.citar(u("TraspasoWeb")), e.citar(u("empresa")), factura));

    const QString fw = w.citar(nombres::FacturasWeb);
    const QString delCliente = QStringLiteral("%1 = ? AND %2 = ? AND %3 = ?")
                                   .arg(w.citar(u("Empresa")), w.citar(u("Cliente")), w.citar(u("TipoFactura")));
    Sentencia ultima(w, w.dialecto().seleccionarPrimeras(
                            1, QStringLiteral("%1 FROM %2 WHERE %3 ORDER BY %4 DESC, %1 DESC")
                                   .arg(w.citar(u("NumeroFactura")), fw, delCliente, w.citar(u("FechaFactura")))));
    Sentencia aclarar(w, QStringLiteral("DELETE FROM %1 WHERE %2 AND %3 <> ?").arg(fw, delCliente, w.citar(u("NumeroFactura"))));
    Sentencia presente(w, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ? AND %3 = ?")
                              .arg(fw, w.citar(u("Empresa")), w.citar(u("NumeroFactura"))));
    InsercionWebFila insercion(w, nombres::FacturasWeb, columnasWeb, errores);

    qint64 n = 0;
    QVariant desde = -1;  // invoice numbers are positive
    for (;;) {
      // A block in memory: the company rows are updated while the next block is not open yet.
      std::vector<QVariantList> bloque;
      {
        Consulta q = e.consulta(sqlBloque, {empresa, desde});
        while (q.siguiente()) {
          QVariantList fila;
          for (int i = 0; i < columnasEmpresa.size(); ++i) fila << q.valor(i);
          bloque.push_back(std::move(fila));
        }
        q.comprobarFin();
      }
      if (bloque.empty()) break;
      for (const QVariantList& f : bloque) {
        const QVariant numero = f.at(0), cliente = f.at(4), tipo = f.at(3);
        bool publicada = false, incierta = false, confirmada = false;
        errores.paso([&] {
          try {
            Transaccion t(w);
            // Thinning: of the customer's earlier notices of this type only the latest stays.
            QVariant conservar;
            {
              Consulta q = ultima.consultar({empresa, cliente, tipo});
              if (q.siguiente()) conservar = q.valor(0);
              q.qt().finish();
            }
            if (conservar.isValid()) aclarar.ejecutar({empresa, cliente, tipo, conservar});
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
              ++r.anadidas;
            }
            t.confirmar();
            confirmada = true;
            marcar.ejecutar({empresa, numero});
            publicada = true;
          } catch (const std::exception& x) {
            // Its commit's answer lost or late: on the web or not, still pending here.
            incierta = !confirmada && ControlErrores::resultadoIncierto(x);
            throw;
          }
        });
        if (publicada) ++r.publicadas;
        else if (incierta) ++r.inciertas;
        else ++r.fallidas;
        progreso.avance(++n);
        desde = numero;
      }
    }
  } catch (const std::exception& ex) {
    errores.informar(ex);
    roto = true;
  }
  errores.mostrarResumen();
  if (!roto && r.fallidas == 0 && r.inciertas == 0 && errores.fallos() == 0) r.mensajeFinal = QStringLiteral("Proceso Terminado");
  else if (r.fallidas > 0 || roto)
    r.mensajeFinal = QStringLiteral("Proceso terminado con errores: ") +
                     Contar(r.publicadas, QStringLiteral("%n factura publicada; "), QStringLiteral("%n facturas publicadas; ")) +
                     (roto ? QStringLiteral("las demás no se han podido publicar y siguen pendientes.")
                           : Contar(r.fallidas, QStringLiteral("%n no se ha podido publicar y sigue pendiente."),
                                    QStringLiteral("%n no se han podido publicar y siguen pendientes.")));
  else if (r.inciertas == 0) r.mensajeFinal = QStringLiteral("Proceso terminado, con los avisos mostrados.");
  else
    r.mensajeFinal = QStringLiteral("Proceso terminado con errores: ") +
                     Contar(r.publicadas, QStringLiteral("%n factura publicada."), QStringLiteral("%n facturas publicadas."));
  if (r.inciertas > 0)
    r.mensajeFinal += Contar(r.inciertas,
                             QStringLiteral("\nDe %n no se sabe si se ha publicado en la web: sigue pendiente aquí; "
                                            "compruébelo antes de repetir el proceso."),
                             QStringLiteral("\nDe %n no se sabe si se han publicado en la web: siguen pendientes aquí; "
                                            "compruébelo antes de repetir el proceso."));
  d.mensaje(r.mensajeFinal);
  progreso.terminar();
  return r;
}
