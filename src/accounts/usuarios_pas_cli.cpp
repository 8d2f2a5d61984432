#include "accounts/usuarios_pas_cli.h"

#include "common/calle_cliente.h"
#include "common/clientes_activos.h"
#include "common/contexto.h"
#include "common/db/conexion.h"
#include "common/db/def_tabla.h"
#include "common/db/fila_leida.h"
#include "common/db/lectura_sqlite.h"
#include "common/db/nombres_tablas.h"
#include "common/informes/informe.h"
#include "common/ui/progreso.h"

#include <QPoint>

#include <memory>
#include <optional>

namespace {
QString txt(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }

DefTabla defTablaUsuarios(const QString& nombre) {
  using namespace col;
  return {nombre,
          {entero(QStringLiteral("Codigo"), false), ntexto(QStringLiteral("Nombre"), 100),
           ntexto(QStringLiteral("Direccion"), 200), ntexto(QStringLiteral("Poblacion"), 50),
           ntexto(QStringLiteral("Usuario"), 15), ntexto(QStringLiteral("Password"), 20),
           ntexto(QStringLiteral("e-mail"), 100), ntexto(QStringLiteral("Fecha"), 10), ntexto(QStringLiteral("Hora"), 5),
           // The stored login as the list read it (Guardada 1 when there was a row), which the save
           // compares before it writes: the grid does not show these. With no row, the user and
           // password the list showed: were they stored by then, they are this list's own.
           entero(QStringLiteral("Guardada")), ntexto(QStringLiteral("UsuarioLeido"), 100),
           ntexto(QStringLiteral("PasswordLeido"), 100), ntexto(QStringLiteral("FechaLeida"), 100),
           ntexto(QStringLiteral("HoraLeida"), 100)},
          {QStringLiteral("Codigo")}};
}

// The list's own columns, those the grid and the print show.
const QStringList kColumnasLista{QStringLiteral("Codigo"),   QStringLiteral("Nombre"), QStringLiteral("Direccion"),
                                 QStringLiteral("Poblacion"), QStringLiteral("Usuario"), QStringLiteral("Password"),
                                 QStringLiteral("e-mail"),    QStringLiteral("Fecha"),  QStringLiteral("Hora")};
}  // namespace

QString tablaUsuarios(const Contexto& ctx) {
  return informes::nombreVista(QStringLiteral("TmpCreaUsuarioPasCli"), ctx.codigoEmpresa(), ctx.CodigoUsuarioActual);
}

bool HayContrasenas(Contexto& ctx) {
  Conexion& c = ctx.empresa();
  if (!c.existeTabla(nombres::ClientesPassword)) return false;
  return c.valor(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE Empresa=?").arg(c.citar(nombres::ClientesPassword)),
                 {ctx.codigoEmpresa()})
             .toLongLong() > 0;
}

void EliminarTablaTrabajo(Conexion& c, const QString& tabla) {
  try {
    if (c.abierta()) c.ejecutar(c.dialecto().borrarTablaSiExiste(tabla));
  } catch (...) {
  }
}

int VisualizarUsuarios(Contexto& ctx, const FiltroUsuarios& f, const QDate& limite, const contrasenas::Azar& azar) {
  Conexion& c = ctx.empresa();
  const QString tabla = tablaUsuarios(ctx);
  c.ejecutar(c.dialecto().borrarTablaSiExiste(tabla));
  for (const QString& s : c.dialecto().crearTabla(defTablaUsuarios(tabla))) c.ejecutar(s);

  QString filtro;
  QVariantList valores{ctx.codigoEmpresa(), limite};
  if (f.desde) {
    filtro += QStringLiteral(" AND a.CodAbonado>=?");
    valores << *f.desde;
  }
  if (f.hasta) {
    filtro += QStringLiteral(" AND a.CodAbonado<=?");
    valores << *f.hasta;
  }
  if (f.fechaAlta.isValid()) {
    filtro += QStringLiteral(" AND a.FechaAlta>=?");
    valores << f.fechaAlta.startOfDay();
  }
  const QString sql =
      QStringLiteral(
          "SELECT a.CodAbonado, a.NombreAbonado, d.NombreCalle, a.NumDomicilio, a.Extnumerodomici1, a.AmpExtension1, "
          "ci.%1, a.%2, cp.Usuario, cp.%3, cp.Fecha, cp.Hora, cp.Cliente FROM %4 a %5"
          "LEFT JOIN %6 ci ON a.Empresa=ci.Empresa AND a.Ciudad=ci.Codigo "
          "LEFT JOIN %7 cp ON cp.Empresa=a.Empresa AND cp.Cliente=a.CodAbonado "
          "WHERE a.Empresa=? AND %8%9 "
          "ORDER BY a.CodAbonado")
          .arg(c.citar(QStringLiteral("texto-ciudad")), c.citar(QStringLiteral("e-mail")), c.citar(QStringLiteral("Password")),
               c.citar(nombres::Abonados),
               UnirCalleCliente(c.dialecto(), QStringLiteral("d"), QStringLiteral("a"), QStringLiteral("Ciudad"),
                                QStringLiteral("Domicilio")),
               c.citar(nombres::Ciudades),
               c.citar(nombres::ClientesPassword), clientes_activos::condicionLimite(c, QStringLiteral("a")), filtro);
  const QString insercion =
      QStringLiteral("INSERT INTO %1 (Codigo, Nombre, Direccion, Poblacion, Usuario, %2, %3, Fecha, Hora, Guardada, "
                     "UsuarioLeido, PasswordLeido, FechaLeida, HoraLeida) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?)")
          .arg(c.citar(tabla), c.citar(QStringLiteral("Password")), c.citar(QStringLiteral("e-mail")));
  // Customers without a stored login are written first with no password; theirs are drawn after,
  // all at once, so they are unique among themselves and against the stored ones.
  int filas = 0;
  std::vector<int> sinContrasena;
  {
    Transaccion t(c);
    Consulta q = c.consulta(sql, valores);
    Sentencia ins(c, insercion);
    while (q.siguiente()) {
      const int codigo = q.valor(0).toInt();
      const QVariant num = q.valor(3);
      const bool conNumero = !num.isNull() && num.toLongLong() != 0;
      QString direccion = txt(q.valor(2)) + QLatin1Char(' ');
      if (conNumero) direccion += QString::number(num.toLongLong()) + QLatin1Char(' ');
      direccion += txt(q.valor(4)) + QLatin1Char(' ') + txt(q.valor(5));
      const bool guardada = !q.valor(9).isNull() || !q.valor(8).isNull();
      const QVariant clave = q.valor(9);
      if (!guardada) sinContrasena.push_back(codigo);
      ins.ejecutar({codigo, txt(q.valor(1)).left(100), direccion.left(200), txt(q.valor(6)).left(50),
                    guardada ? QVariant(txt(q.valor(8)).left(15)) : QVariant(QString::number(codigo).left(15)),
                    guardada ? (clave.isNull() ? QVariant() : QVariant(txt(clave).left(20))) : QVariant(),
                    txt(q.valor(7)).left(100), guardada ? q.valor(10) : QVariant(), guardada ? q.valor(11) : QVariant(),
                    q.valor(12).isNull() ? 0 : 1, q.valor(12).isNull() ? QVariant(QString::number(codigo).left(15)) : q.valor(8),
                    q.valor(9), q.valor(10), q.valor(11)});
      ++filas;
      DejarPintar();
    }
    t.confirmar();
  }
  if (!sinContrasena.empty()) {
    const QStringList nuevas = GenerarContrasenasUnicas(c, static_cast<int>(sinContrasena.size()), azar);
    Transaccion t(c);
    Sentencia upd(c, QStringLiteral("UPDATE %1 SET %2=?, PasswordLeido = CASE WHEN Guardada = 0 THEN ? ELSE PasswordLeido END "
                                    "WHERE Codigo=?")
                         .arg(c.citar(tabla), c.citar(QStringLiteral("Password"))));
    for (size_t i = 0; i < sinContrasena.size(); ++i) {
      const QString nueva = nuevas.at(static_cast<qsizetype>(i));
      upd.ejecutar({nueva, nueva, sinContrasena[i]});
      DejarPintar();
    }
    t.confirmar();
  }
  return filas;
}

ResultadoGrabar GrabarContrasenas(Contexto& ctx, Progreso& progreso) {
  Conexion& c = ctx.empresa();
  const QString tabla = tablaUsuarios(ctx);
  const int empresa = ctx.codigoEmpresa();
  const QString usuario = QStringLiteral("Usuario"), password = QStringLiteral("Password");
  ResultadoGrabar r;
  const qint64 total = c.contarFilas(tabla);
  progreso.fase(QStringLiteral("Grabando Contraseñas"), total);
  Transaccion t(c);
  // The logins written that the list must now hold as read (those typed since it was read), as runs
  // of codes read one after another (the outcomes come in the order the rows were given, which is
  // the list's): one statement marks a run below. A row's label is its code and whether it is one.
  std::vector<std::pair<int, int>> escritos;
  bool corte = true;
  const auto etiqueta = [](int codigo, bool marcar) { return QVariant(QPoint(codigo, marcar ? 1 : 0)); };
  // A stored login is written only while it is still what the list read: a password the customer
  // changed on the web and received since stays, with its date and hour. One the list read none of
  // is added while there is still none.
  ActualizacionFilasLeidas logins(
      c, nombres::ClientesPassword, {QStringLiteral("Empresa"), QStringLiteral("Cliente")},
      {usuario, password, QStringLiteral("Fecha"), QStringLiteral("Hora")}, {usuario, password},
      [&](const ActualizacionFilasLeidas::Desenlace& d) {
        const QPoint e = d.etiqueta.toPoint();
        if (d.escrita) ++r.grabados;
        if (d.escrita && e.y()) {
          if (corte || e.x() <= escritos.back().second)
            escritos.push_back({e.x(), e.x()});
          else
            escritos.back().second = e.x();
          corte = false;
          return;
        }
        corte = true;
        if (d.escrita) return;
        const QString codigo = QString::number(e.x());
        if (!d.error) {
          r.cambiados << codigo;
        } else if (d.insercion && d.error->categoria() == CategoriaError::ClaveRepetida) {
          r.repetidos << codigo;  // another clerk's save stored his login first
        } else {
          ++r.fallidos;
          // Never the password: the database's text may quote the value.
          const CategoriaError cat = d.error->categoria();
          r.errores << (cat == CategoriaError::ValorRechazado
                            ? QStringLiteral("Cliente %1: el usuario o la contraseña no caben en la tabla de contraseñas")
                        : cat == CategoriaError::ClaveRepetida
                            ? QStringLiteral("Cliente %1: la tabla de contraseñas ya tiene otra fila con esos datos")
                            : QStringLiteral("Cliente %1: la tabla de contraseñas no admite la fila"))
                           .arg(codigo);
        }
      });
  const QString sql = QStringLiteral("SELECT Codigo, Usuario, %1, Guardada, UsuarioLeido, PasswordLeido, FechaLeida, "
                                     "HoraLeida FROM %2 ORDER BY Codigo")
                          .arg(c.citar(password), c.citar(tabla));
  // On SQLite through its own interface: the driver's copy of each row costs as much as its write.
  std::optional<Consulta> consulta;
  std::unique_ptr<LecturaSqlite> nativa;
  if (c.motor() == Motor::SQLite) {
    nativa = std::make_unique<LecturaSqlite>(c, sql);
    nativa->ejecutar({});
  } else {
    consulta.emplace(c.consulta(sql));
  }
  struct {
    Consulta* consulta;
    LecturaSqlite* nativa;
    bool siguiente() { return nativa ? nativa->siguiente() : consulta->siguiente(); }
    QVariant valor(int i) const { return nativa ? nativa->valor(i) : consulta->valor(i); }
  } q{consulta ? &*consulta : nullptr, nativa.get()};
  qint64 n = 0;
  std::vector<int> omitidas;  // in the list's order
  while (q.siguiente()) {
    progreso.avance(++n);
    const int codigo = q.valor(0).toInt();
    const QString clave = txt(q.valor(2));
    if (clave.isEmpty()) {
      ++r.omitidos;
      omitidas.push_back(codigo);
      continue;
    }
    const QVariant usuarioLista = q.valor(1);
    const QVariantList leidos{q.valor(4), q.valor(5), q.valor(6), q.valor(7)};
    // Written as it was read, the list already holds it as read.
    const bool marcar = !MismoValorLeido(usuarioLista, leidos.at(0)) || !MismoValorLeido(clave, leidos.at(1));
    if (q.valor(3).toInt() != 0)
      logins.actualizar({empresa, codigo}, leidos, {usuarioLista, clave}, etiqueta(codigo, marcar));
    else
      logins.insertar({empresa, codigo}, {usuarioLista, clave}, etiqueta(codigo, marcar), leidos);
  }
  logins.terminar();
  // What was written becomes the list's rows as read, in the same unit: another save of the list
  // (after this one, or after a commit whose outcome was unknown) finds the clerk's own logins as
  // read whether or not the commit was done, and never as changed by another user. A new login
  // written as shown needs no mark: the next save finds it stored as the list read it.
  // A row read with no password was never given, so it cuts the run it falls in.
  if (!escritos.empty()) {
    Sentencia leidas(c, QStringLiteral("UPDATE %1 SET Guardada = 1, UsuarioLeido = Usuario, PasswordLeido = %2 "
                                       "WHERE Codigo >= ? AND Codigo <= ?")
                            .arg(c.citar(tabla), c.citar(password)));
    auto omitida = omitidas.cbegin();
    for (auto [desde, hasta] : escritos) {
      for (; omitida != omitidas.cend() && *omitida < hasta; ++omitida) {
        if (*omitida < desde) continue;
        leidas.ejecutar({desde, *omitida - 1});
        desde = *omitida + 1;
      }
      leidas.ejecutar({desde, hasta});
    }
  }
  t.confirmar();
  progreso.terminar();
  return r;
}

bool ColumnaOcultaUsuarios(const QString& columna) { return !kColumnasLista.contains(columna, Qt::CaseInsensitive); }

void BorrarContrasenas(Contexto& ctx) {
  Conexion& c = ctx.empresa();
  c.ejecutar(QStringLiteral("DELETE FROM %1 WHERE Empresa=?").arg(c.citar(nombres::ClientesPassword)), {ctx.codigoEmpresa()});
}

QStringList columnasOrden(OrdenUsuarios o) {
  switch (o) {
    case OrdenUsuarios::Cliente: return {QStringLiteral("Codigo")};
    case OrdenUsuarios::Contrasena: return {QStringLiteral("Password")};
    case OrdenUsuarios::Direccion: return {QStringLiteral("Poblacion"), QStringLiteral("Direccion")};
  }
  return {};
}

void ImprimirUsuarios(Contexto& ctx, OrdenUsuarios o) {
  Conexion& c = ctx.empresa();
  informes::PeticionInforme p;
  p.informe = QStringLiteral("UsuarioPasCli");
  p.vista = QStringLiteral("TmpCreaUsuarioPasCli_v");
  QStringList columnas;
  for (const QString& x : kColumnasLista) columnas << c.citar(x);
  p.seleccion = QStringLiteral("SELECT %1 FROM %2").arg(columnas.join(QStringLiteral(", ")), c.citar(tablaUsuarios(ctx)));
  p.formulas = {{QStringLiteral("NombreEmpresa"), ctx.NombreEmpresaActual}};
  p.orden = columnasOrden(o);
  informes::imprimir(ctx, p);
}
