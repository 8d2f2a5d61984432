/*
 * Replaces web reference tables with the logged-in company's rows. The simple tables are each
 * described by a DefRecarga, which supplies the queries and the row mapping, and one shared
 * routine runs it: questions, company reads, then a single web transaction. Tariffs take a
 * separate path, because each web row is assembled from several company tables and keeps two
 * values of the web row it replaces. Both paths ask the same questions first and report database
 * failures through the same message.
 */
#include "maintenance/recargas_mantenimiento.h"

#include "common/contexto.h"
#include "common/control_errores.h"
#include "common/db/conexion.h"
#include "common/db/insercion_multiple.h"
#include "common/db/nombres_tablas.h"
#include "common/db/punto_guardado.h"
#include "common/dialogos.h"
#include "common/ui/progreso.h"

#include <QHash>
#include <QSet>
#include <map>
#include <memory>
#include <optional>

namespace n = nombres;

namespace {

// Column names such as "Año" are not ASCII, so literals are decoded as UTF-8.
QString L(const char* s) { return QString::fromUtf8(s); }

// A refill that failed: the table as it was, or, when the web's answer to a write (the commit) was
// lost or late, not known to be.
void noModificada(Contexto& ctx, const QString& tabla, const std::exception& e) {
  if (ControlErrores::resultadoIncierto(e)) {
    ctx.dialogos().mensaje(TextoGrabacionFallida(e, {}, QStringLiteral("se ha modificado la tabla %1 del Servidor de Internet").arg(tabla),
                                                 QStringLiteral("Compruébela antes de repetir la recarga.")));
    return;
  }
  ctx.dialogos().mensaje(QStringLiteral("%1\nNo se ha modificado la tabla %2 del Servidor de Internet.")
                             .arg(ControlErrores::descripcion(e), tabla));
}

// Whether the web table holds rows, counted now; nothing when the count fails (reported).
std::optional<qint64> contarWeb(Contexto& ctx, const QString& tabla) {
  try {
    return ctx.web().valor(QStringLiteral("SELECT COUNT(*) FROM %1").arg(ctx.web().citar(tabla))).toLongLong();
  } catch (const ErrorBD& e) {
    noModificada(ctx, tabla, e);
    return std::nullopt;
  }
}

// The two questions; false when the refill must not go on. Both lead to replacing the web table's
// rows, so Return answers No to either.
bool preguntar(Contexto& ctx, const QString& tabla, bool* borrar) {
  // A refusal here returns before the web is queried at all.
  if (!ctx.dialogos().preguntaDestructiva(kPreguntaRecarga)) return false;
  const auto filas = contarWeb(ctx, tabla);
  // This tests whether there is a count, not its value: a count of 0 goes on, with no second
  // question and nothing to delete.
  if (!filas) return false;
  *borrar = *filas > 0;
  if (*borrar && !ctx.dialogos().preguntaDestructiva(kPreguntaBorrar)) return false;
  return true;
}


}  // namespace

// Code and name are copied as they are. No look-up is needed, so preparar stays empty and Recargar
// skips it.
DefRecarga RecargaCiudades() {
  DefRecarga d;
  d.tablaWeb = n::CiudadesSuministro;
  d.columnasWeb = {L("IdCiudad"), L("Ciudad")};
  d.sqlFuente = [](const Conexion& e) {
    return QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 = ?")
        .arg(e.citar(L("Codigo")), e.citar(L("texto-ciudad")), e.citar(n::CiudadesSuministros), e.citar(L("empresa")));
  };
  // Table and filter must match those of sqlFuente, since this count is the total the progress is
  // measured against. The same holds for the other definitions.
  d.sqlCuenta = [](const Conexion& e) {
    return QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?").arg(e.citar(n::CiudadesSuministros), e.citar(L("empresa")));
  };
  d.fila = [](const Consulta& q) { return QVariantList{q.valor(0), q.valor(1)}; };
  return d;
}

DefRecarga RecargaEntidades() {
  DefRecarga d;
  d.tablaWeb = n::EntidadesBancarias;
  d.columnasWeb = {L("NombreBanco"), L("CodigoOficial"), L("CodigoInterno")};
  d.sqlFuente = [](const Conexion& e) {
    return QStringLiteral("SELECT %1, %2, %3 FROM %4 WHERE %5 = ?")
        .arg(e.citar(L("ban2-nom")), e.citar(L("ban2-ent")), e.citar(L("ban2-cod")), e.citar(n::TablaBan2),
             e.citar(L("ban2-emp")));
  };
  d.sqlCuenta = [](const Conexion& e) {
    return QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?").arg(e.citar(n::TablaBan2), e.citar(L("ban2-emp")));
  };
  // The values must follow the order of columnasWeb, because the insert binds them by position.
  d.fila = [](const Consulta& q) { return QVariantList{q.valor(0), q.valor(1), q.valor(2)}; };
  return d;
}

// Company rows hold a voltage code, while the web row wants its description and phases. The code
// is resolved in memory, so the copy needs no further query per row.
DefRecarga RecargaPotencias() {
  DefRecarga d;
  d.tablaWeb = n::PotenciasNormalizadas;
  d.columnasWeb = {L("IdTarifa"), L("Potencia"), L("Tension"), L("Intensidad"), L("Fases")};
  d.sqlFuente = [](const Conexion& e) {
    return QStringLiteral("SELECT %1, %2, %3, %4 FROM %5 WHERE %6 = ?")
        .arg(e.citar(L("Tarifa")), e.citar(L("Potencia")), e.citar(L("Tension")), e.citar(L("Intensidad")),
             e.citar(n::PotenciasNormalizadas), e.citar(L("Empresa")));
  };
  d.sqlCuenta = [](const Conexion& e) {
    return QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?").arg(e.citar(n::PotenciasNormalizadas), e.citar(L("Empresa")));
  };
  // The company's voltages, read once: a voltage code gives its description and phases.
  auto tensiones = std::make_shared<QHash<qlonglong, QVariantList>>();
  d.preparar = [tensiones](Conexion& e, int empresa) {
    // Emptied first so that running the same definition again keeps no voltages from an earlier
    // run or another company.
    tensiones->clear();
    Consulta q = e.consulta(QStringLiteral("SELECT %1, %2, %3 FROM %4 WHERE %5 = ?")
                                .arg(e.citar(L("Codigo")), e.citar(L("Descripcion")), e.citar(L("Fases")),
                                     e.citar(n::TensionSuministro), e.citar(L("Empresa"))),
                            {empresa});
    while (q.siguiente()) tensiones->insert(q.valor(0).toLongLong(), {q.valor(1), q.valor(2)});
  };
  // The look-up result is split around the current. With voltage 2 stored as ("230 V", 1), the
  // company row (7, 5.5, 2, 25) becomes (7, 5.5, "230 V", 25, 1). A null or unknown code leaves
  // voltage and phases null, and the row is still copied.
  d.fila = [tensiones](const Consulta& q) {
    QVariant tension, fases;
    if (!q.valor(2).isNull()) {
      const auto it = tensiones->constFind(q.valor(2).toLongLong());
      if (it != tensiones->constEnd()) {
        tension = it->at(0);
        fases = it->at(1);
      }
    }
    return QVariantList{q.valor(0), q.valor(1), tension, q.valor(3), fases};
  };
  return d;
}

DefRecarga RecargaTiposTension() {
  DefRecarga d;
  d.tablaWeb = n::TipoTension;
  d.columnasWeb = {L("IdTension"), L("Descripcion"), L("Fases")};
  d.sqlFuente = [](const Conexion& e) {
    return QStringLiteral("SELECT %1, %2, %3 FROM %4 WHERE %5 = ?")
        .arg(e.citar(L("Codigo")), e.citar(L("Descripcion")), e.citar(L("Fases")), e.citar(n::TensionSuministro),
             e.citar(L("Empresa")));
  };
  d.sqlCuenta = [](const Conexion& e) {
    return QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?").arg(e.citar(n::TensionSuministro), e.citar(L("Empresa")));
  };
  // Only the description goes through vacioSiNulo; code and phases are passed on as read.
  d.fila = [](const Consulta& q) {
    return QVariantList{q.valor(0), vacioSiNulo(q.valor(1)), q.valor(2)};
  };
  return d;
}

// Runs one definition from the questions to the final message. It returns false when the user
// declines, the count fails or the database reports an error; other exceptions pass through to the
// caller.
bool Recargar(Contexto& ctx, Progreso& progreso, const DefRecarga& d) {
  bool borrar = false;
  if (!preguntar(ctx, d.tablaWeb, &borrar)) return false;
  Conexion& empresa = ctx.empresa();
  Conexion& web = ctx.web();
  const int codigo = ctx.codigoEmpresa();
  try {
    // The company side first: a source that cannot be read empties nothing.
    if (d.preparar) d.preparar(empresa, codigo);
    const qint64 total = empresa.valor(d.sqlCuenta(empresa), {codigo}).toLongLong();
    // The source query is opened before the web transaction, so an error in it surfaces while the
    // web rows are still in place.
    Consulta fuente = empresa.consulta(d.sqlFuente(empresa), {codigo});
    progreso.fase(QStringLiteral("Guardando datos"), total);
    Transaccion t(web);
    // There is no condition: the web table is emptied whole and then holds only this company's
    // rows.
    if (borrar) web.ejecutar(QStringLiteral("DELETE FROM %1").arg(web.citar(d.tablaWeb)));
    // Prepared once for a single row and run again for each company row.
    Sentencia insertar(web, sqlInsercionMultiple(web.dialecto(), d.tablaWeb, d.columnasWeb, 1));
    qint64 n = 0;
    while (fuente.siguiente()) {
      insertar.ejecutar(d.fila(fuente));
      progreso.avance(++n);
    }
    // Until this point nothing is final; an error in any insert leaves the block without
    // confirming, which also gives up the delete.
    t.confirmar();
  } catch (const ErrorBD& e) {
    progreso.terminar();
    noModificada(ctx, d.tablaWeb, e);
    return false;
  }
  ctx.dialogos().mensaje(kDatosCreados);
  progreso.terminar();
  return true;
}

namespace {

// A company tariff as the web row that replaces it: columns and values.
struct TarifaNueva {
  qlonglong id = 0;
  QStringList columnas;
  QVariantList valores;
  void poner(const QString& c, const QVariant& v) {
    // Setting a column again replaces its value instead of adding it twice, which an INSERT would
    // reject. leerTarifas relies on this to let later price rows override earlier ones.
    const int i = columnas.indexOf(c);
    if (i >= 0) {
      valores[i] = v;
      return;
    }
    columnas << c;
    valores << v;
  }
};

const QStringList kSufijos{L("_es"), L("_ca"), L("_eu"), L("_ga"), L("_en")};

// Deletes one row of those the condition finds, and no other.
QString borrarUna(const Conexion& c, const QString& tabla, const QString& condicion) {
  switch (c.motor()) {
    case Motor::SQLite:
      return QStringLiteral("DELETE FROM %1 WHERE rowid IN (SELECT rowid FROM %1 WHERE %2 LIMIT 1)").arg(tabla, condicion);
    case Motor::MySQL: return QStringLiteral("DELETE FROM %1 WHERE %2 LIMIT 1").arg(tabla, condicion);
    case Motor::SQLServer: return QStringLiteral("DELETE TOP (1) FROM %1 WHERE %2").arg(tabla, condicion);
  }
  return {};
}

// Reads everything the refill writes from the company, before the web is touched.
std::vector<TarifaNueva> leerTarifas(Conexion& e, int empresa) {
  std::vector<std::pair<qlonglong, QVariant>> lista;
  {
    Consulta q = e.consulta(QStringLiteral("SELECT %1, MIN(%2) AS %3 FROM %4 WHERE %5 = ? GROUP BY %1")
                                .arg(e.citar(L("TarifaML")), e.citar(L("GrupoTarifa")), e.citar(L("Grupo")),
                                     e.citar(n::TarifasMLConceptos), e.citar(L("Empresa"))),
                            {empresa});
    while (q.siguiente()) lista.emplace_back(q.valor(0).toLongLong(), q.valor(1));
  }
  const QString filtro = QStringLiteral("%1 = ? AND %2 = ? AND %3 = ?")
                             .arg(e.citar(L("Empresa")), e.citar(L("TarifaML")), e.citar(L("GrupoTarifa")));
  // Newest first, and only the first row is read: with 2023/12 and 2024/2 on file, 2024/2 is used.
  Sentencia ultimo(e, QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 ORDER BY %1 DESC, %2 DESC")
                          .arg(e.citar(L("Año")), e.citar(L("Mes")), e.citar(n::TarifasMLConceptos), filtro));
  Sentencia conceptos(e, QStringLiteral("SELECT %1, %2, %3, %4 FROM %5 WHERE %6 AND %7 = ? AND %8 = ? ORDER BY %9")
                             .arg(e.citar(L("Periodo")), e.citar(L("PrecioPotencia")), e.citar(L("PrecioTarvino")),
                                  e.citar(L("Descripcion")), e.citar(n::TarifasMLConceptos), filtro, e.citar(L("Año")),
                                  e.citar(L("Mes")), e.citar(L("Concepto"))));
  Sentencia nombre(e, QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? AND %4 = ?")
                          .arg(e.citar(L("Descripcion")), e.citar(n::TarifasML), e.citar(L("Empresa")), e.citar(L("TarifaML"))));
  Sentencia peaje(e, QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? AND %4 = ?")
                         .arg(e.citar(L("TarifaPeaje")), e.citar(n::TarifasMLOficinaVirtual), e.citar(L("empresa")),
                              e.citar(L("TarifaML"))));
  std::vector<TarifaNueva> r;
  for (const auto& [codigo, grupo] : lista) {
    QVariant anio, mes;
    {
      Consulta q = ultimo.consultar({empresa, codigo, grupo});
      // A tariff without a dated price row is skipped. It is then missing from the result, so
      // RecargarTarifas treats any web row it has as surplus.
      if (!q.siguiente()) continue;
      anio = q.valor(0);
      mes = q.valor(1);
    }
    TarifaNueva t;
    t.id = codigo;
    t.poner(L("IdTarifa"), codigo);
    {
      Consulta q = nombre.consultar({empresa, codigo});
      if (q.siguiente()) {
        t.poner(L("Tarifa"), q.valor(0));
        // The company has a single name, so each language column receives the same text.
        for (const QString& s : kSufijos) t.poner(L("TarifaTitulo") + s, q.valor(0));
      }
    }
    {
      Consulta q = peaje.consultar({empresa, codigo});
      if (q.siguiente()) t.poner(L("TarifaPeajeOficial"), q.valor(0));
    }
    Consulta q = conceptos.consultar({empresa, codigo, grupo, anio, mes});
    bool primero = true;
    while (q.siguiente()) {
      // The explanatory text comes from the first concept only, in Concepto order, and is repeated
      // for each language.
      if (primero)
        for (const QString& s : kSufijos) t.poner(L("TarifaAclarador") + s, q.valor(3));
      primero = false;
      const QString periodo = q.valor(0).toString();
      // "TO" stands for all six periods and "P1" to "P6" for one; any other value sets no price.
      // Rows are applied in Concepto order and the last one wins: "TO" at 3.5 followed by "P1" at
      // 4 gives 4 in PotenciaP1 and 3.5 in the other five.
      QList<int> periodos;
      if (periodo == QLatin1String("TO")) periodos = {1, 2, 3, 4, 5, 6};
      for (int p = 1; p <= 6; ++p)
        if (periodo == QStringLiteral("P%1").arg(p)) periodos = {p};
      for (int p : periodos) {
        t.poner(QStringLiteral("PotenciaP%1").arg(p), q.valor(1));
        t.poner(QStringLiteral("TarvinoP%1").arg(p), q.valor(2));
      }
    }
    r.push_back(std::move(t));
  }
  return r;
}

}  // namespace

// Merges rather than empties: surplus web tariffs are deleted, then each company tariff replaces
// one old row or is added. A tariff refused for its own data is reported and the loop goes on, so
// true means the transaction was confirmed, not that each tariff was written.
bool RecargarTarifas(Contexto& ctx, Progreso& progreso) {
  bool borrar = false;
  if (!preguntar(ctx, n::TarifasDetalles, &borrar)) return false;
  Conexion& web = ctx.web();
  std::vector<TarifaNueva> tarifas;
  try {
    // Everything is read into memory here, so a company error ends the refill before any web
    // transaction exists.
    tarifas = leerTarifas(ctx.empresa(), ctx.codigoEmpresa());
  } catch (const ErrorBD& e) {
    noModificada(ctx, n::TarifasDetalles, e);
    return false;
  }
  const QString id = web.citar(L("IdTarifa"));
  const QString tabla = web.citar(n::TarifasDetalles);
  try {
    progreso.fase(QStringLiteral("Guardando datos"), qint64(tarifas.size()));
    Transaccion t(web);
    if (borrar) {
      // Web tariffs the company no longer prices go.
      QSet<qlonglong> vigentes;
      for (const TarifaNueva& tn : tarifas) vigentes.insert(tn.id);
      // Surplus ids are gathered first and deleted after the reading loop, so the table is not
      // changed while it is being read.
      std::vector<QVariant> sobran;
      Consulta q = web.consulta(QStringLiteral("SELECT %1 FROM %2 ORDER BY %1").arg(id, tabla));
      while (q.siguiente())
        if (!vigentes.contains(q.valor(0).toLongLong())) sobran.push_back(q.valor(0));
      for (const QVariant& v : sobran) web.ejecutar(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(tabla, id), {v});
    }
    const QString tipoC = web.citar(L("TipoPotencia")), ordenC = web.citar(L("Orden"));
    Sentencia anterior(web, QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 = ?").arg(tipoC, ordenC, tabla, id));
    // The row whose type and position are carried over is the one replaced: a web table without a
    // key may hold other rows of the tariff, and they stay.
    const QString laLeida = QStringLiteral("%1 = ? AND (%2 = ? OR (%2 IS NULL AND ? IS NULL)) AND (%3 = ? OR (%3 IS NULL AND ? IS NULL))")
                                .arg(id, tipoC, ordenC);
    qint64 hechas = 0;
    for (TarifaNueva& tn : tarifas) {
      // Type and position exist only on the web side, so they are taken from the old row; a new
      // tariff, or a null in the old one, gets 0.
      QVariant tipo = 0, orden = 0;
      std::optional<QVariantList> leida;
      {
        Consulta a = anterior.consultar({tn.id});
        if (a.siguiente()) {
          // Each nullable column is bound twice, once for the equality and once for the null test,
          // because "= NULL" matches nothing. Tariff 12 with null type and position 3 binds 12,
          // null, null, 3, 3. The nulls are kept here, although the new row gets 0, or the old row
          // would not be found.
          leida = QVariantList{tn.id, a.valor(0), a.valor(0), a.valor(1), a.valor(1)};
          if (!a.valor(0).isNull()) tipo = a.valor(0);
          if (!a.valor(1).isNull()) orden = a.valor(1);
        }
      }
      tn.poner(L("TipoPotencia"), tipo);
      tn.poner(L("Orden"), orden);
      // The old row goes only with its replacement: a row the web refuses keeps it.
      PuntoGuardado punto(web, QStringLiteral("tarifa"));
      try {
        if (leida) web.ejecutar(borrarUna(web, tabla, laLeida), *leida);
        // The statement is built anew for each tariff because the column list can differ.
        web.ejecutar(sqlInsercionMultiple(web.dialecto(), n::TarifasDetalles, tn.columnas, 1), tn.valores);
        punto.liberar();
      } catch (const ErrorBD& e) {
        // Only an error tied to this row is undone back to the savepoint, which restores the
        // deleted row and keeps the tariffs already done. Any other database error is rethrown to
        // the outer handler and ends the whole refill unconfirmed.
        if (!esErrorDeFila(e.categoria())) throw;
        punto.deshacer();
        ctx.dialogos().mensaje(QStringLiteral("No se ha podido grabar la tarifa %1: %2")
                                   .arg(tn.id)
                                   .arg(ControlErrores::descripcion(e)));
      }
      // Refused tariffs count too, so the progress still reaches its total.
      progreso.avance(++hechas);
    }
    t.confirmar();
  } catch (const ErrorBD& e) {
    progreso.terminar();
    noModificada(ctx, n::TarifasDetalles, e);
    return false;
  }
  ctx.dialogos().mensaje(kDatosCreados);
  progreso.terminar();
  return true;
}
