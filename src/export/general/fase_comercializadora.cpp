/*
 * Replaces web tables outright with the rows of the company's own tables, in three separate
 * phases. Each phase keeps the same order inside ejecutarFase: the company tables are counted or
 * queried first, the web tables are emptied next and the rows are copied last, so a source that
 * cannot be read stops the work while the web rows are still in place. The tariff and commission
 * phases leave the column work to copiarGenerica and only list the columns to leave out, while the
 * password phase names its two columns itself.
 */
#include "export/general/fase_comercializadora.h"

#include "common/contexto.h"
#include "common/db/nombres_tablas.h"
#include "common/ui/progreso.h"
#include "export/comun/copia_tabla_web.h"
#include "export/general/exportacion_general.h"
#include "export/comun/fase_web.h"
#include "export/comun/fuente_empresa.h"

namespace {
struct TablaGenerica {
  // The reference and the list below only borrow their data, so an entry is meant for use within
  // the call that builds it and must not be stored.
  const QString& tabla;    // same name on the company and on the web
  const char* titulo;
  std::initializer_list<const char*> excluidas;
};

QStringList lista(std::initializer_list<const char*> nombres) {
  QStringList l;
  for (const char* n : nombres) l << QString::fromUtf8(n);
  return l;
}

// Counts every source first (a source that cannot be read stops the phase before the web is
// touched), empties every web table, then copies each in turn.
void copiarTablas(FaseWeb& fase, Conexion& empresa, std::initializer_list<TablaGenerica> tablas,
                  std::initializer_list<const QString*> webAVaciar) {
  const int codigo = fase.ejecucion().ctx.codigoEmpresa();
  // The counts are discarded; the calls are here for the failure they raise when a table cannot be
  // read.
  for (const TablaGenerica& t : tablas) contarDeEmpresa(empresa, t.tabla, codigo);
  for (const QString* t : webAVaciar) fase.vaciar(*t);
  for (const TablaGenerica& t : tablas)
    copiarGenerica(fase, empresa, t.tabla, t.tabla, lista(t.excluidas), QString::fromUtf8(t.titulo));
}
}  // namespace

void ExportarContrasenasMultipuntosGeneral(EjecucionExportacion& x) {
  ejecutarFase(x, QStringLiteral("Contraseñas Multipuntos"), [&](FaseWeb& fase) {
    Conexion& e = x.ctx.empresa();
    const QString tabla = nombres::ContrasenasMultipuntos;
    const qint64 total = e.valor(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?")
                                     .arg(e.citar(tabla), e.citar(QStringLiteral("empresa"))),
                                 {x.ctx.codigoEmpresa()})
                             .toLongLong();
    // One list serves the SELECT, the source and the web copy, so positions 0 and 1 mean the same
    // column in all three.
    const QStringList columnas{QStringLiteral("cif"), QStringLiteral("Contraseña")};
    FuenteEmpresa fuente(e,
                         QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 = ?")
                             .arg(e.citar(columnas[0]), e.citar(columnas[1]), e.citar(tabla), e.citar(QStringLiteral("empresa"))),
                         {x.ctx.codigoEmpresa()}, columnas);
    x.progreso.fase(QStringLiteral("Actualizando Contraseñas MultiPuntos"), total);
    fase.vaciar(tabla);
    CopiaTablaWeb copia(fase.web(), tabla, columnas, x.errores);
    // Advances each time the progress text is requested, giving "Registro 1 de 20" for the first
    // of 20 rows.
    qint64 n = 0;
    copiarFilas(
        fase, copia, [&] { return fuente.siguiente(); },
        [&] { return QStringLiteral("Registro %1 de %2").arg(++n).arg(total); },
        [&](FilaWeb& fila) {
          fila.poner(0, fuente[0]);
          fila.poner(1, fuente[1]);
          return true;
        });
  });
}

void ExportarTarifasComercializadoraGeneral(EjecucionExportacion& x) {
  ejecutarFase(x, QStringLiteral("Tarifas Comercializadora"), [&](FaseWeb& fase) {
    namespace n = nombres;
    // Both lists must name the same tables: one that is copied but not emptied would receive its
    // rows on top of the old ones.
    copiarTablas(fase, x.ctx.empresa(),
                 {{n::TarifasML, "Tarifas ML", {"FacturarReactiva"}},
                  {n::TarifasMLGrupos,
                   "Tarifas ML Grupos",
                   {"ComisionKwhP1", "ComisionKwhP2", "ComisionKwhP3", "ComisionKwhP4", "ComisionKwhP5", "ComisionKwhP6",
                    "IndexadoGrupo", "GrupoBase", "ComisionkWhCompra", "PrecioDiario"}},
                  {n::TarifasMLConceptos, "Tarifas ML Conceptos", {}},
                  {n::TarifasMLExcepciones, "Tarifas ML Excepciones", {}},
                  {n::TarifasGrupoEscalado, "Tarifas Grupo Escalado", {}}},
                 {&n::TarifasML, &n::TarifasMLGrupos, &n::TarifasMLConceptos, &n::TarifasMLExcepciones,
                  &n::TarifasGrupoEscalado});
  });
}

void ExportarComisionesGeneral(EjecucionExportacion& x) {
  ejecutarFase(x, QStringLiteral("Comisiones"), [&](FaseWeb& fase) {
    Conexion& e = x.ctx.empresa();
    const int codigo = x.ctx.codigoEmpresa();
    contarDeEmpresa(e, nombres::Agentes, codigo);
    contarDeEmpresa(e, nombres::AgentesComisiones, codigo);
    // copiarTablas does not fit here because it uses one name for both sides, and these tables are
    // called differently on the web. The same order is kept by hand: both counts, both clearings,
    // then the copies.
    fase.vaciar(nombres::Comisionistas);
    fase.vaciar(nombres::Comisiones);
    copiarGenerica(fase, e, nombres::Agentes, nombres::Comisionistas, lista({"CodigoPostal", "Retencion"}),
                   QStringLiteral("Comisiones"));
    copiarGenerica(fase, e, nombres::AgentesComisiones, nombres::Comisiones, lista({"Facturada", "NumeroFactura"}),
                   QStringLiteral("Comisiones"));
  });
}
