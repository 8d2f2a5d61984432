#include "accounts/contrasenas_clientes.h"

#include "common/control_errores.h"

#include "common/clientes_activos.h"
#include "common/contexto.h"
#include "common/db/conexion.h"
#include "common/db/nombres_tablas.h"
#include "common/ui/progreso.h"

#include <QSet>
#include <limits>
#include <utility>
#include <vector>

namespace {
QString u(const char* s) { return QString::fromUtf8(s); }

// Rows read per query: the selection is walked by key, so memory does not grow with the company.
constexpr int kBloque = 2000;

// One block of active customers after `desde`, in code order.
std::vector<qint64> leerBloqueClientes(Conexion& c, int empresa, const QDate& corte, bool soloNuevas, qint64 desde) {
  const QString a = c.citar(nombres::Abonados), cp = c.citar(nombres::ClientesPassword);
  const QString cod = c.citar(u("CodAbonado")), emp = c.citar(u("Empresa"));
  // NOT EXISTS: a NOT IN over a column holding a null would select nobody.
  QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %2.%3=? AND %1>? AND %4").arg(cod, a, emp, clientes_activos::condicionLimite(c, {}));
  QVariantList v{empresa, desde, c.adaptar(corte)};
  if (soloNuevas) {
    sql += QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM %1 WHERE %1.%2=%3.%2 AND %1.%4=%3.%5)")
               .arg(cp, emp, a, c.citar(u("Cliente")), cod);
  }
  sql = c.dialecto().seleccionarPrimeras(kBloque, sql.mid(7) + QStringLiteral(" ORDER BY ") + cod);
  std::vector<qint64> r;
  Consulta q = c.consulta(sql, v);
  while (q.siguiente()) r.push_back(q.valor(0).toLongLong());
  return r;
}

// The passwords in use, as 64-bit digests of their capitals (a digest shared by chance only costs a
// new draw): read once, then kept up to date with this run's own, so uniqueness costs no query per
// customer and no scan of an unindexed column per block.
class ContrasenasEnUso {
 public:
  explicit ContrasenasEnUso(Conexion& c) {
    Consulta q = c.consulta(QStringLiteral("SELECT %1 FROM %2").arg(c.citar(u("Password")), c.citar(nombres::ClientesPassword)));
    while (q.siguiente())
      if (!q.valor(0).isNull()) usadas_.insert(huella(q.valor(0).toString()));
  }
  // A password no company holds and this run has not given yet.
  QString nueva(const contrasenas::Azar& azar) {
    for (;;) {
      QString p = GenerarContrasena(azar);
      if (!usadas_.contains(huella(p))) {
        usadas_.insert(huella(p));
        return p;
      }
    }
  }

 private:
  static quint64 huella(const QString& p) {
    quint64 h = 14695981039346656037ULL;
    for (QChar ch : p.toUpper()) h = (h ^ ch.unicode()) * 1099511628211ULL;
    return h;
  }
  QSet<quint64> usadas_;
};

QString textoError(const std::exception& e) { return ControlErrores::descripcion(e); }
}  // namespace

QDate FechaCorteActivos(const QDate& hoy) { return clientes_activos::fechaLimite(hoy); }

ResultadoContrasenas GenerarContrasenasClientes(Contexto& ctx, bool soloNuevas, Progreso& progreso,
                                                const contrasenas::Azar& azar) {
  ResultadoContrasenas r;
  Conexion& c = ctx.empresa();
  const int empresa = ctx.codigoEmpresa();
  const QDate corte = FechaCorteActivos();
  try {
    const QString a = c.citar(nombres::Abonados);
    // The count for the bar, and proof that the selection opens before anything is deleted.
    QString cuenta = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2=? AND %3").arg(a, c.citar(u("Empresa")), clientes_activos::condicionLimite(c, {}));
    if (soloNuevas)
      cuenta += QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM %1 WHERE %1.%2=%3.%2 AND %1.%4=%3.%5)")
                    .arg(c.citar(nombres::ClientesPassword), c.citar(u("Empresa")), a, c.citar(u("Cliente")),
                         c.citar(u("CodAbonado")));
    const qint64 total = c.valor(cuenta, {empresa, c.adaptar(corte)}).toLongLong();
    progreso.fase(u("Generando Contraseñas"), total);

    std::unique_ptr<Transaccion> t;
    if (!soloNuevas) {
      t = std::make_unique<Transaccion>(c);
      if (c.existeTabla(nombres::logsistema)) {
        c.ejecutar(QStringLiteral("INSERT INTO %1 (%2,%3,%4,%5,%6,%7) VALUES (?,?,?,0,'9999','9')")
                       .arg(c.citar(nombres::logsistema), c.citar(u("empresa")), c.citar(u("gestor")),
                            c.citar(u("fecha")), c.citar(u("hora")), c.citar(u("proceso")), c.citar(u("tratamiento"))),
                   {empresa, ctx.CodigoUsuarioActual, QDate::currentDate().toString(u("dd/MM/yyyy"))});
      } else {
        r.sinLog = true;
      }
      c.ejecutar(QStringLiteral("DELETE FROM %1 WHERE %2=?").arg(c.citar(nombres::ClientesPassword), c.citar(u("Empresa"))),
                 {empresa});
    }
    // After the delete: the company's old passwords are free again.
    ContrasenasEnUso enUso(c);
    Sentencia insertar(c, QStringLiteral("INSERT INTO %1 (%2,%3,%4,%5) VALUES (?,?,?,?)")
                              .arg(c.citar(nombres::ClientesPassword), c.citar(u("Empresa")), c.citar(u("Cliente")),
                                   c.citar(u("Usuario")), c.citar(u("Password"))));
    qint64 desde = std::numeric_limits<qint64>::min();
    qint64 hechos = 0;
    for (;;) {
      const std::vector<qint64> bloque = leerBloqueClientes(c, empresa, corte, soloNuevas, desde);
      if (bloque.empty()) break;
      for (size_t i = 0; i < bloque.size(); ++i) {
        // Unique against every company's logins, those of this run included.
        const QVariantList v{empresa, bloque[i], QString::number(bloque[i]), enUso.nueva(azar)};
        if (soloNuevas) {
          try {
            insertar.ejecutar(v);
            ++r.creadas;
          } catch (const ErrorBD& e) {
            if (!esErrorDeFila(e.categoria())) throw;
            r.fallidos << QString::number(bloque[i]);
          }
        } else {
          insertar.ejecutar(v);
          ++r.creadas;
        }
        progreso.avance(++hechos);
      }
      desde = bloque.back();
      if (int(bloque.size()) < kBloque) break;
    }
    if (t) t->confirmar();
    r.completo = true;
  } catch (const std::exception& e) {
    r.error = textoError(e);
    r.incierto = ControlErrores::resultadoIncierto(e);
    if (!soloNuevas) r.creadas = 0;
  }
  progreso.terminar();
  return r;
}

ResultadoContrasenas GenerarContrasenasMultipuntos(Contexto& ctx, bool soloNuevas, bool nifFactu, Progreso& progreso,
                                                   const contrasenas::Azar& azar) {
  ResultadoContrasenas r;
  Conexion& c = ctx.empresa();
  const int empresa = ctx.codigoEmpresa();
  const QDate corte = FechaCorteActivos();
  try {
    const QString a = c.citar(nombres::Abonados), mp = c.citar(nombres::ContrasenasMultipuntos);
    const QString nif = c.citar(nifFactu ? u("DNIFactu") : u("Nif"));
    const QString emp = c.citar(u("Empresa")), cif = c.citar(u("Cif"));
    // More than one contract under the tax number, counted over all rows, one of them active.
    QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %2.%3=? AND %1 IS NOT NULL AND LTRIM(%1)<>''")
                      .arg(nif, a, emp);
    QVariantList v{empresa};
    if (soloNuevas) {
      sql += QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM %1 WHERE %1.%2=? AND %1.%3=%4.%5)").arg(mp, emp, cif, a, nif);
      v << empresa;
    }
    sql += QStringLiteral(" GROUP BY %1 HAVING COUNT(*)>1 AND SUM(CASE WHEN %2 THEN 1 ELSE 0 END)>0 ORDER BY %1")
               .arg(nif, clientes_activos::condicionLimite(c, {}));
    v << c.adaptar(corte);
    // Read whole before anything is deleted: one tax number per multi-point customer.
    QStringList cifs;
    {
      Consulta q = c.consulta(sql, v);
      while (q.siguiente()) cifs << q.valor(0).toString();
    }
    progreso.fase(u("Guardando datos"), cifs.size());
    std::unique_ptr<Transaccion> t;
    if (!soloNuevas) {
      t = std::make_unique<Transaccion>(c);
      c.ejecutar(QStringLiteral("DELETE FROM %1 WHERE %2=?").arg(mp, emp), {empresa});
    }
    Sentencia insertar(c, QStringLiteral("INSERT INTO %1 (%2,%3,%4) VALUES (?,?,?)").arg(mp, emp, cif, c.citar(u("Contraseña"))));
    qint64 hechos = 0;
    for (const QString& x : cifs) {
      bool digitos = false;
      for (QChar ch : x) digitos = digitos || ch.isDigit();
      if (digitos) {
        const QVariantList fila{empresa, x, GenerarContrasena(azar)};
        if (soloNuevas) {
          try {
            insertar.ejecutar(fila);
            ++r.creadas;
          } catch (const ErrorBD& e) {
            if (!esErrorDeFila(e.categoria())) throw;
            r.fallidos << x;
          }
        } else {
          insertar.ejecutar(fila);
          ++r.creadas;
        }
      }
      progreso.avance(++hechos);
    }
    if (t) t->confirmar();
    r.completo = true;
  } catch (const std::exception& e) {
    r.error = textoError(e);
    r.incierto = ControlErrores::resultadoIncierto(e);
    if (!soloNuevas) r.creadas = 0;
  }
  progreso.terminar();
  return r;
}

QString MensajeFinalContrasenas(const ResultadoContrasenas& r, bool soloNuevas, const QString& fin, const QString& queFalla) {
  if (!r.completo) {
    // Each row commits by itself: those written stay (the error says when the last one's outcome is unknown).
    if (soloNuevas) return u("El proceso se ha interrumpido: %1\nLos datos creados hasta ese momento se conservan.").arg(r.error);
    if (r.incierto)
      return u("No se sabe si el proceso se ha realizado: %1\nLas contraseñas pueden ser ya las nuevas o seguir como estaban: "
               "compruébelo antes de repetir el proceso.")
          .arg(r.error);
    return u("El proceso no se ha realizado: %1\nNo se ha modificado ningún dato.").arg(r.error);
  }
  if (!r.fallidos.isEmpty()) return queFalla.arg(r.fallidos.join(u(", ")));
  return fin;
}
