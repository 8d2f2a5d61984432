/*
 * Publishes the company's customers in DatosRegistrados and their contracts, current and past, in
 * ContratosPDF. Helpers build each query together with its count, and one template moves rows from
 * a source through a mapping function into a web copy. The phase loads the code tables and opens
 * or starts the customer and history sources, empties both web tables, and then copies customers,
 * current contracts and past versions in that order. The code tables in CodigosContratos are
 * shared by the three mappings, so they are loaded before the first row is mapped. Reading runs
 * ahead of the copying, while mapping stays on the phase's thread.
 */
#include "export/general/fase_contratos.h"

#include "common/clientes_activos.h"
#include "common/contexto.h"
#include "common/control_errores.h"
#include "common/ui/progreso.h"
#include "export/general/columnas_contratos.h"
#include "export/comun/copia_tabla_web.h"
#include "export/general/exportacion_general.h"
#include "export/comun/fase_web.h"
#include "export/comun/fuente_empresa.h"
#include "export/general/mapeo_contratos.h"

#include <memory>

namespace {
// Table names go into SQL only through citar, which matters for the one below that contains a
// space.
const QString tAbonados = QStringLiteral("Abonados");
const QString tHistorico = QStringLiteral("Abonados Historico");
const QString tLogins = QStringLiteral("ClientesPassword");
// Past versions read ahead of their turn, at most (a few hundred kilobytes held compactly).
constexpr int historicoDelante = 1024;

// A query and its count share one list of bound values, so both statements must use the same
// placeholders in the same order.
struct Consulta_ {
  QString sql;
  QVariantList valores;
  QString sqlCuenta;
};

// The active customers of the company, ordered by code; with their web login when it can be read.
Consulta_ consultaClientes(Conexion& e, const EjecucionExportacion& x, const QStringList& columnas, bool conLogin,
                           QStringList* faltan) {
  const QString a = QStringLiteral("a");
  const auto filtro = clientes_activos::condicion(e, a, x.ctx.codigoEmpresa(), x.hoy, x.opciones.soloContrato);
  QString seleccion = listaSeleccion(e, a, columnas, columnasTabla(e, tAbonados), faltan);
  QString desde = e.citar(tAbonados) + QStringLiteral(" ") + e.citar(a);
  // The aliases must be UsuarioWeb and PasswordWeb, the names the caller appends to the source's
  // column list.
  if (conLogin) {
    const QString p = e.citar(QStringLiteral("p"));
    seleccion += QStringLiteral(", %1.%2 AS %3, %1.%4 AS %5")
                     .arg(p, e.citar(QStringLiteral("Usuario")), e.citar(QStringLiteral("UsuarioWeb")),
                          e.citar(QStringLiteral("Password")), e.citar(QStringLiteral("PasswordWeb")));
    // Joins on p.Empresa = a.Empresa and p.Cliente = a.CodAbonado. A LEFT JOIN keeps customers
    // without a login row; they come through with Null user and password.
    desde += QStringLiteral(" LEFT JOIN %1 %2 ON %2.%3 = %4.%5 AND %2.%6 = %4.%7")
                 .arg(e.citar(tLogins), p, e.citar(QStringLiteral("Empresa")), e.citar(a),
                      e.citar(QStringLiteral("Empresa")), e.citar(QStringLiteral("Cliente")),
                      e.citar(QStringLiteral("CodAbonado")));
  }
  Consulta_ c;
  c.sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %4.%5")
              .arg(seleccion, desde, filtro.sql, e.citar(a), e.citar(QStringLiteral("CodAbonado")));
  // The login join is left out because it filters nothing. The total therefore counts customers,
  // and matches the rows read as long as a customer has at most one login row.
  c.sqlCuenta = QStringLiteral("SELECT COUNT(*) FROM %1 %2 WHERE %3").arg(e.citar(tAbonados), e.citar(a), filtro.sql);
  c.valores = filtro.valores;
  return c;
}

// Past versions of the company's live customers (no leaving-date window, no contract-situation filter).
Consulta_ consultaHistorico(Conexion& e, const EjecucionExportacion& x, QStringList* faltan) {
  const QString h = e.citar(QStringLiteral("h")), a = QStringLiteral("a");
  // The inner join drops past versions whose customer is no longer in Abonados, and lets the
  // condition below test the customer's present state instead of the old version's.
  const QString desde = QStringLiteral("%1 %2 INNER JOIN %3 %4 ON %2.%5 = %4.%5 AND %2.%6 = %4.%6")
                            .arg(e.citar(tHistorico), h, e.citar(tAbonados), e.citar(a),
                                 e.citar(QStringLiteral("Empresa")), e.citar(QStringLiteral("CodAbonado")));
  const QString donde = QStringLiteral("%1.%2 = ? AND %3").arg(h, e.citar(QStringLiteral("Empresa")),
                                                               clientes_activos::condicionEstricta(e, a));
  const QSet<QString> existentes = columnasTabla(e, tHistorico);
  Consulta_ c;
  c.sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %4")
              .arg(listaSeleccion(e, QStringLiteral("h"), contrato::nombres(), existentes, faltan), desde, donde,
                   ordenHistorico(e, h, existentes));
  // The alias gives the count a column name, because it is read through a FuenteEmpresa that looks
  // for "n".
  c.sqlCuenta = QStringLiteral("SELECT COUNT(*) AS %1 FROM %2 WHERE %3").arg(e.citar(QStringLiteral("n")), desde, donde);
  // The company code is the only bound value, so the strict condition has to stay free of
  // placeholders.
  c.valores = {x.ctx.codigoEmpresa()};
  return c;
}

void avisarFaltan(ControlErrores& errores, const QString& tabla, const QStringList& faltan) {
  for (const QString& c : faltan)
    errores.informar(ErrorBD(CategoriaError::Otra,
                             QStringLiteral("La tabla «%1» no tiene la columna «%2»; no se ha exportado.").arg(tabla, c)));
}

QString lineaCliente(const QVariant& codigo) { return QStringLiteral("Cliente: ") + codigo.toString(); }

// Copies every row of the source through the mapping into the web table.
template <typename Mapeo>
void copiar(FaseWeb& fase, FuenteEmpresa& fuente, CopiaTablaWeb& destino, int columnaCliente, Mapeo mapear) {
  copiarFilas(
      fase, destino, [&] { return fuente.siguiente(); }, [&] { return lineaCliente(fuente[columnaCliente]); },
      [&](FilaWeb& fila) {
        // No row is filtered at this point: what the query returns is published, and any selection
        // belongs in its WHERE.
        mapear(fila);
        return true;
      });
}
}  // namespace

void ExportarContratosInformacion(EjecucionExportacion& x) {
  ejecutarFase(x, QStringLiteral("Contratos Información"), [&](FaseWeb& fase) {
    Conexion& e = x.ctx.empresa();
    ControlErrores& errores = x.errores;
    // Everything that can fail on the company side is opened before the web is touched.
    CodigosContratos codigos;
    codigos.cargar(e, errores, x.ctx.codigoEmpresa());
    // The last argument becomes conLogin: without the login table the customers are still
    // exported, and the join is skipped.
    ComunesFila comunes(x.ahora, x.ctx.NombreEmpresaActual, e.existeTabla(tLogins));
    comunes.errores = &errores;
    if (!comunes.conLogin)
      errores.informar(ErrorBD(CategoriaError::TablaNoExiste,
                               QStringLiteral("No existe la tabla %1: los clientes se publican sin usuario ni contraseña.")
                                   .arg(tLogins)));
    QStringList faltan;
    const Consulta_ cc = consultaClientes(e, x, abonado::nombres(), comunes.conLogin, &faltan);
    avisarFaltan(errores, tAbonados, faltan);
    const qint64 total = e.valor(cc.sqlCuenta, cc.valores).toLongLong();
    QStringList columnasFuente = abonado::nombres();
    // Appended even when the login table is missing, so the column positions do not depend on it;
    // the two values then have no source column.
    columnasFuente << QStringLiteral("UsuarioWeb") << QStringLiteral("PasswordWeb");
    // Each source is read ahead on a thread of its own: this thread maps and fills the batches, which
    // alone keep it busy.
    auto clientes = std::make_unique<FuenteEmpresa>(e, cc.sql, cc.valores, columnasFuente, FuenteEmpresa::Lectura::Adelantada);
    // The past versions are counted and read beside the customers' copy: their query joins every
    // past version to its customer, and would otherwise keep the phase waiting at their turn.
    QStringList faltanHistorico;
    const Consulta_ ch = consultaHistorico(e, x, &faltanHistorico);
    // empezar takes a list of queries and returns a list of sources; with one query given, the
    // front one is moved out. Both history sources start here and are waited for only at their
    // turn, through esperarApertura.
    std::unique_ptr<FuenteEmpresa> cuentaHistorico =
        std::move(FuenteEmpresa::empezar(e, {{ch.sqlCuenta, ch.valores}}, {QStringLiteral("n")}).front());
    std::unique_ptr<FuenteEmpresa> pasadas =
        std::move(FuenteEmpresa::empezar(e, {{ch.sql, ch.valores}}, contrato::nombres(), {}, {}, historicoDelante).front());

    x.progreso.fase(QStringLiteral("Actualizando Contratos Información"), total);
    fase.vaciar(QStringLiteral("DatosRegistrados"));
    // Emptied once, before any copy: current contracts and past versions both go into this table,
    // so clearing it again between the two would lose the current ones.
    fase.vaciar(QStringLiteral("ContratosPDF"));
    Conexion& web = fase.web();

    x.progreso.fase(QStringLiteral("Contratos Información"), total);
    {
      CopiaTablaWeb datos(web, QStringLiteral("DatosRegistrados"), datos_registrados::nombres(), errores);
      copiar(fase, *clientes, datos, abonado::CodAbonado,
             [&](FilaWeb& fila) { mapearDatosRegistrados(*clientes, codigos, comunes, fila); });
    }
    // Releases the customer source as soon as its copy ends, before the same customers are queried
    // again.
    clientes.reset();

    // Current contracts: the same customers, read again for their contract columns.
    x.progreso.fase(QStringLiteral("Contratos PDF"), total);
    CopiaTablaWeb contratos(web, QStringLiteral("ContratosPDF"), contratos_pdf::nombres(), errores);
    {
      // FechaTraspaso is not requested from Abonados, but the source below still receives the full
      // contrato::nombres(), so the positions stay the same as for past versions and one mapping
      // function serves both.
      const QStringList sinTraspaso = [] {
        QStringList l = contrato::nombres();
        l.removeAll(QStringLiteral("FechaTraspaso"));
        return l;
      }();
      // Same filter and order as the first customer query, without logins. The null pointer means
      // that missing columns are not collected for a warning on this read.
      const Consulta_ cp = consultaClientes(e, x, sinTraspaso, false, nullptr);
      FuenteEmpresa actuales(e, cp.sql, cp.valores, contrato::nombres(), FuenteEmpresa::Lectura::Adelantada);
      copiar(fase, actuales, contratos, contrato::CodAbonado,
             [&](FilaWeb& fila) { mapearContratoPDF(actuales, codigos, false, fila); });
    }

    // Past versions, into the same web table.
    avisarFaltan(errores, tHistorico, faltanHistorico);
    cuentaHistorico->esperarApertura();
    // A count source that yields no row is taken as 0.
    const qint64 totalHistorico = cuentaHistorico->siguiente() ? (*cuentaHistorico)[0].toLongLong() : 0;
    cuentaHistorico.reset();
    x.progreso.fase(QStringLiteral("Histórico de Polizas"), totalHistorico);
    {
      pasadas->esperarApertura();
      CopiaTablaWeb historico(web, QStringLiteral("ContratosPDF"), contratos_pdf::nombres(), errores);
      // The true flag marks these rows as past versions for the mapping; the current contracts
      // above pass false.
      copiar(fase, *pasadas, historico, contrato::CodAbonado,
             [&](FilaWeb& fila) { mapearContratoPDF(*pasadas, codigos, true, fila); });
    }
  });
}
