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
QString txt(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }
}  // namespace

QString tablaMultipuntos(const Contexto& ctx) {
  return informes::nombreVista(QStringLiteral("TmpVisuContraMulti"), ctx.codigoEmpresa(), ctx.CodigoUsuarioActual);
}

std::vector<FilaMultipunto> CargarMultipuntos(Contexto& ctx, bool nifFactu, const QDate& limite) {
  Conexion& c = ctx.empresa();
  const QString tabla = tablaMultipuntos(ctx);
  c.ejecutar(c.dialecto().borrarTablaSiExiste(tabla));
  using namespace col;
  const DefTabla def{tabla,
                     {ntexto(QStringLiteral("Cif"), 20), ntexto(QStringLiteral("ContrasenaMP"), 20),
                      entero(QStringLiteral("CodAbonado"), false), ntexto(QStringLiteral("NombreAbonado"), 100),
                      ntexto(QStringLiteral("Condabo"), 10), ntexto(QStringLiteral("Password"), 20),
                      entero(QStringLiteral("Puntos"))},
                     {}};
  for (const QString& s : c.dialecto().crearTabla(def)) c.ejecutar(s);
  const QString nif = nifFactu ? QStringLiteral("DNIFactu") : QStringLiteral("Nif");
  const QString sql =
      QStringLiteral(
          "SELECT m.Cif, m.%1, a.CodAbonado, a.NombreAbonado, a.Condabo, cp.%2 FROM %3 m "
          "INNER JOIN %4 a ON m.Empresa=a.Empresa AND m.Cif=a.%5 "
          "LEFT JOIN %6 cp ON a.Empresa=cp.Empresa AND a.CodAbonado=cp.Cliente "
          "WHERE m.Empresa=? AND %7 "
          "ORDER BY m.Cif, a.CodAbonado")
          .arg(c.citar(QStringLiteral("Contraseña")), c.citar(QStringLiteral("Password")),
               c.citar(nombres::ContrasenasMultipuntos), c.citar(nombres::Abonados), nif,
               c.citar(nombres::ClientesPassword), clientes_activos::condicionLimite(c, QStringLiteral("a")));
  std::vector<FilaMultipunto> filas;
  Consulta q = c.consulta(sql, {ctx.codigoEmpresa(), limite});
  while (q.siguiente())
    filas.push_back({txt(q.valor(0)), txt(q.valor(1)), q.valor(2).toInt(), txt(q.valor(3)), txt(q.valor(4)), q.valor(5), 0});
  // Points: the distinct active customers of each CIF.
  QHash<QString, QSet<int>> puntos;
  for (const FilaMultipunto& f : filas) puntos[f.cif].insert(f.codAbonado);
  Transaccion t(c);
  Sentencia ins(c, QStringLiteral("INSERT INTO %1 (Cif, ContrasenaMP, CodAbonado, NombreAbonado, Condabo, %2, Puntos) "
                                  "VALUES (?,?,?,?,?,?,?)")
                       .arg(c.citar(tabla), c.citar(QStringLiteral("Password"))));
  for (FilaMultipunto& f : filas) {
    f.puntos = static_cast<int>(puntos.value(f.cif).size());
    ins.ejecutar({f.cif, f.contrasenaMP, f.codAbonado, f.nombre, f.condabo, f.password, f.puntos});
  }
  t.confirmar();
  return filas;
}

QString seleccionImpresionMultipuntos(Contexto& ctx, int minimo) {
  Conexion& c = ctx.empresa();
  // The minimum is a number the window read from digits; views take no bound values.
  return QStringLiteral("SELECT Cif, ContrasenaMP, CodAbonado, NombreAbonado, Condabo, %1, Puntos FROM %2 WHERE Puntos>%3")
      .arg(c.citar(QStringLiteral("Password")), c.citar(tablaMultipuntos(ctx)))
      .arg(qMax(0, minimo));
}

void ImprimirMultipuntos(Contexto& ctx, int minimo, bool porCif) {
  informes::PeticionInforme p;
  p.informe = porCif ? QStringLiteral("ContraseñasMultipuntos") : QStringLiteral("ContraseñasMultipuntos1");
  p.vista = QStringLiteral("TmpVisuContraMulti_v");
  p.seleccion = seleccionImpresionMultipuntos(ctx, minimo);
  p.formulas = {{QStringLiteral("NombreEmpresa"), ctx.NombreEmpresaActual}};
  p.orden = porCif ? QStringList{QStringLiteral("Cif"), QStringLiteral("CodAbonado")} : QStringList{QStringLiteral("CodAbonado")};
  informes::imprimir(ctx, p);
}
