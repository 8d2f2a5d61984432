#include "accounts/cambios_contrasena.h"

#include "accounts/usuarios_baja.h"
#include "common/contexto.h"
#include "common/db/conexion.h"
#include "common/db/def_tabla.h"
#include "common/db/fila_leida.h"
#include "common/db/nombres_tablas.h"
#include "common/informes/informe.h"
#include "common/varios.h"

namespace {
QString u(const char* s) { return QString::fromUtf8(s); }
}  // namespace

std::vector<CambioContrasena> LeerCambiosContrasena(Contexto& ctx) {
  Conexion& w = ctx.web();
  auto q = [&](const char* x) { return w.citar(u(x)); };
  const QString cc = w.citar(nombres::CambioContrasenaWeb);
  Consulta c = w.consulta(u("SELECT %1.%2, %1.%3, %1.%4, %1.%5, d.%6 FROM %1 LEFT JOIN %7 d ON %1.%2=d.%8 ORDER BY %1.%2")
                              .arg(cc, q("Cliente"), q("Usuario"), q("ContraseñaAntigua"), q("ContraseñaActual"),
                                   q("SuministroNombre"), w.citar(nombres::DatosRegistrados), q("CodigoCliente")));
  std::vector<CambioContrasena> r;
  while (c.siguiente()) r.push_back({c.valor(0), c.valor(1), c.valor(2), c.valor(3), c.valor(4)});
  return r;
}

ResultadoCambios AplicarCambiosContrasena(Contexto& ctx, const std::vector<CambioContrasena>& cambios) {
  ResultadoCambios r;
  std::vector<std::size_t> aplicados;
  std::unique_ptr<Transaccion> web;
  std::unique_ptr<ListaSinClave> lista;
  try {
    Conexion& w = ctx.web();
    // The listed web rows are held from the look until they are deleted: a row the customer changed
    // or withdrew since the list was read is not applied.
    web = std::make_unique<Transaccion>(w);
    lista = std::make_unique<ListaSinClave>(
        w, nombres::CambioContrasenaWeb, QStringList{u("Cliente"), u("Usuario"), u("ContraseñaAntigua"), u("ContraseñaActual")},
        cambios.size(), [&](std::size_t i, int k) {
          const CambioContrasena& c = cambios[i];
          return k == 0 ? c.cliente : k == 1 ? c.usuario : k == 2 ? c.antigua : c.actual;
        });
    lista->leer();
    Conexion& e = ctx.empresa();
    Transaccion t(e);
    // The password alone, of a login that is there (none is created), in the list's order: a
    // customer's later change is written after his earlier one.
    ActualizacionFilasLeidas logins(e, nombres::ClientesPassword, {u("Empresa"), u("Cliente")}, {}, {u("Password")},
                                    [&](const ActualizacionFilasLeidas::Desenlace& d) {
                                      if (d.escrita) {
                                        aplicados.push_back(d.etiqueta.toULongLong());
                                        r.escritos << cambios[aplicados.back()].cliente.toString();
                                      }
                                      else if (d.error) ++r.fallidos;
                                      else ++r.sinLogin;
                                    });
    const int empresa = ctx.codigoEmpresa();
    for (std::size_t i = 0; i < cambios.size(); ++i) {
      if (!lista->comoLeida(i)) r.cambiados << cambios[i].cliente.toString();
      else logins.actualizar({empresa, cambios[i].cliente}, {}, {cambios[i].actual}, qulonglong(i));
    }
    logins.terminar();
    t.confirmar();
    r.confirmada = true;
    r.aplicados = int(aplicados.size());
  } catch (const ErrorBD& x) {
    r.error = x;
    return r;
  }
  try {
    // The rows applied, as read, and no other.
    lista->borrar(aplicados);
    web->confirmar();
    r.completo = true;
  } catch (const ErrorBD& x) {
    r.error = x;
  }
  return r;
}

QString TablaModifContrasenas(const Contexto& ctx) { return NombreTablaUsuario(u("TmpModifContraseñas"), ctx); }

void ImprimirCambiosContrasena(Contexto& ctx, const std::vector<CambioContrasena>& cambios, QWidget* padre) {
  Conexion& e = ctx.empresa();
  const QString tabla = TablaModifContrasenas(ctx);
  // As wide as the longest value it receives, never narrower than the columns the report expects.
  int nombre = 100, usuario = 15, antigua = 15, actual = 15;
  for (const CambioContrasena& c : cambios) {
    nombre = std::max(nombre, int(c.nombre.toString().size()));
    usuario = std::max(usuario, int(c.usuario.toString().size()));
    antigua = std::max(antigua, int(c.antigua.toString().size()));
    actual = std::max(actual, int(c.actual.toString().size()));
  }
  using namespace col;
  const DefTabla def{tabla,
                     {entero(u("Cliente")), ntexto(u("Nombre"), nombre), ntexto(u("Usuario"), usuario),
                      ntexto(u("Contraseña"), antigua), ntexto(u("Nueva"), actual)},
                     {}};
  e.ejecutar(e.dialecto().borrarTablaSiExiste(tabla));
  for (const QString& sql : e.dialecto().crearTabla(def)) e.ejecutar(sql);
  try {
    {
      Transaccion t(e);
      Sentencia s(e, u("INSERT INTO %1 (%2,%3,%4,%5,%6) VALUES (?,?,?,?,?)")
                         .arg(e.citar(tabla), e.citar(u("Cliente")), e.citar(u("Nombre")), e.citar(u("Usuario")),
                              e.citar(u("Contraseña")), e.citar(u("Nueva"))));
      for (const CambioContrasena& c : cambios) s.ejecutar({c.cliente, c.nombre, c.usuario, c.antigua, c.actual});
      t.confirmar();
    }
    informes::PeticionInforme p;
    p.informe = u("ModifContraseñas");
    p.vista = u("VistaModifContraseñas");
    p.seleccion = u("SELECT * FROM ") + e.citar(tabla);
    p.formulas.insert(u("NombreEmpresa"), ctx.NombreEmpresaActual);
    ComprobarPropiedades(ctx);
    informes::imprimir(ctx, p, padre);
  } catch (...) {
    BorrarTablaUsuario(ctx, tabla);
    throw;
  }
  BorrarTablaUsuario(ctx, tabla);
}
