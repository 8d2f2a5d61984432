/*
 * Pairs each multi-point password of the session's company with the active customers whose tax
 * number equals its CIF, and keeps the pairs in a work table for the list and the print.
 * CargarMultipuntos must run first: it rebuilds the table, while the print only reads it and so
 * works on the pairs of the last load. The table holds keys and the count of points alone;
 * passwords, names and states are joined in when a query runs, so they are as fresh as that query.
 */
#include "accounts/contrasenas_multipuntos.h"

#include "accounts/usuarios_pas_cli.h"
#include "common/clientes_activos.h"
#include "common/contexto.h"
#include "common/db/conexion.h"
#include "common/db/def_tabla.h"
#include "common/db/nombres_tablas.h"
#include "common/informes/informe.h"

#include <QHash>
#include <QSet>

namespace {

// The list's columns from the work table: every column of the multi-point passwords, the
// customer's code, name, state and own password; with `puntos`, the CIF's points too.
QString seleccionLista(Conexion& c, const QString& tabla, bool puntos, const QString& condicion) {
  // The inner joins drop a pair whose password or customer has gone since the load; the left join
  // keeps a customer without a login, with a null Password. `condicion` follows the last join
  // directly, so it must begin with a space.
  return QStringLiteral(
             "SELECT m.*, a.CodAbonado, a.NombreAbonado, a.Condabo, cp.%1%2 FROM %3 t "
             "INNER JOIN %4 m ON m.Empresa=t.Empresa AND m.Cif=t.Cif "
             "INNER JOIN %5 a ON a.Empresa=t.Empresa AND a.CodAbonado=t.CodAbonado "
             "LEFT JOIN %6 cp ON a.Empresa=cp.Empresa AND a.CodAbonado=cp.Cliente%7")
      .arg(c.citar(QStringLiteral("Password")), puntos ? QStringLiteral(", t.Puntos") : QString(), c.citar(tabla),
           c.citar(nombres::ContrasenasMultipuntos), c.citar(nombres::Abonados), c.citar(nombres::ClientesPassword),
           condicion);
}

}  // namespace

QString tablaMultipuntos(const Contexto& ctx) {
  return informes::nombreVista(QStringLiteral("TmpVisuContraMulti"), ctx.codigoEmpresa(), ctx.CodigoUsuarioActual);
}

int ListaMultipuntos::columna(const QString& nombre) const {
  for (int i = 0; i < columnas.size(); ++i)
    if (columnas.at(i).compare(nombre, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

ListaMultipuntos CargarMultipuntos(Contexto& ctx, bool nifFactu, const QDate& limite) {
  Conexion& c = ctx.empresa();
  const QString tabla = tablaMultipuntos(ctx);
  // The name is the same at each load by this company and user, so the earlier table has to go
  // before it is created again.
  c.ejecutar(c.dialecto().borrarTablaSiExiste(tabla));
  using namespace col;
  const DefTabla def{tabla,
                     {entero(QStringLiteral("Empresa"), false), ntexto(QStringLiteral("Cif"), 100),
                      entero(QStringLiteral("CodAbonado"), false), entero(QStringLiteral("Puntos"))},
                     {}};
  for (const QString& s : c.dialecto().crearTabla(def)) c.ejecutar(s);
  // The pairs of a password and an active customer of its CIF, and the CIF's distinct points.
  const QString nif = nifFactu ? QStringLiteral("DNIFactu") : QStringLiteral("Nif");
  const QString pares = QStringLiteral(
                            "SELECT m.Empresa, m.Cif, a.CodAbonado FROM %1 m "
                            "INNER JOIN %2 a ON m.Empresa=a.Empresa AND m.Cif=a.%3 "
                            "WHERE m.Empresa=? AND %4")
                            .arg(c.citar(nombres::ContrasenasMultipuntos), c.citar(nombres::Abonados), nif,
                                 clientes_activos::condicionLimite(c, QStringLiteral("a")));
  std::vector<QVariantList> filas;
  // A CIF's points are known only once all the pairs are read, so the rows wait in memory. The set
  // counts a customer once: codes 10, 12 and 12 under one CIF make 2 points.
  QHash<QString, QSet<qint64>> puntos;
  {
    Consulta q = c.consulta(pares, {ctx.codigoEmpresa(), limite});
    while (q.siguiente()) {
      filas.push_back({q.valor(0), q.valor(1), q.valor(2)});
      puntos[q.valor(1).toString()].insert(q.valor(2).toLongLong());
    }
  }
  {
    Transaccion t(c);
    Sentencia ins(c, QStringLiteral("INSERT INTO %1 (Empresa, Cif, CodAbonado, Puntos) VALUES (?,?,?,?)").arg(c.citar(tabla)));
    for (QVariantList& f : filas) {
      // Becomes the fourth value, in the order of the INSERT's columns.
      f << int(puntos.value(f.at(1).toString()).size());
      ins.ejecutar(f);
    }
    t.confirmar();
  }
  ListaMultipuntos r;
  Consulta q = c.consulta(seleccionLista(c, tabla, true, QStringLiteral(" ORDER BY m.Cif, a.CodAbonado")));
  for (int i = 0; i < q.columnas(); ++i) r.columnas << q.nombreColumna(i);
  while (q.siguiente()) {
    QVariantList f;
    for (int i = 0; i < q.columnas(); ++i) f << q.valor(i);
    r.filas.push_back(std::move(f));
  }
  return r;
}

// A stored CIF has at least one point, so a minimum of 0 lets all through and 1 asks for two or
// more; a negative one is taken as 0.
QString seleccionImpresionMultipuntos(Contexto& ctx, int minimo) {
  Conexion& c = ctx.empresa();
  // The minimum is a number the window read from digits; views take no bound values.
  return seleccionLista(c, tablaMultipuntos(ctx), false, QStringLiteral(" WHERE t.Puntos>%1").arg(qMax(0, minimo)));
}

void ImprimirMultipuntos(Contexto& ctx, int minimo, bool porCif) {
  informes::PeticionInforme p;
  p.informe = porCif ? QStringLiteral("ContraseñasMultipuntos") : QStringLiteral("ContraseñasMultipuntos1");
  p.vista = QStringLiteral("TmpVisuContraMulti_v");
  p.seleccion = seleccionImpresionMultipuntos(ctx, minimo);
  p.formulas = {{QStringLiteral("NombreEmpresa"), ctx.NombreEmpresaActual}};
  // The selection has no ORDER BY, so the order of the printed rows is asked for here.
  p.orden = porCif ? QStringList{QStringLiteral("Cif"), QStringLiteral("CodAbonado")} : QStringList{QStringLiteral("CodAbonado")};
  informes::imprimir(ctx, p);
}
