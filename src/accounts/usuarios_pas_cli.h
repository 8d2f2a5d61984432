#pragma once
// "Visualización de Usuarios y Contraseñas en Clientes": the active customers with their web
// login, listed into a work table of the session ("TmpCreaUsuarioPasCli_<company>_<user>").
// Customers with a stored login show it with its date and time; the others get their code as user
// and a fresh password from GenerarContrasena, unique among themselves and the stored ones. No
// NIF ever stands as a password.
#include "accounts/contrasenas_clientes.h"  // FechaCorteActivos
#include "common/generar_contrasena.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

class Contexto;
class Conexion;
class Progreso;


struct FiltroUsuarios {
  std::optional<qint64> desde, hasta;  // customer codes, both included
  QDate fechaAlta;                     // contracts started on or after; null for none
};

QString tablaUsuarios(const Contexto& ctx);

// Message when the company has no stored login at all.
inline const QString kSinTablaContrasenas = QStringLiteral(
    "La Tabla de Contraseñas no está creada. Antes de hacer este proceso debe ejecutar el programa de "
    "Creación de Contraseñas de Clientes");

// Whether the company has any stored login (a missing table counts as none).
bool HayContrasenas(Contexto& ctx);

// Rebuilds the work table; returns its rows. Throws at the first failed step.
int VisualizarUsuarios(Contexto& ctx, const FiltroUsuarios& f, const QDate& limite,
                       const contrasenas::Azar& azar = {});

struct ResultadoGrabar {
  int grabados = 0;
  int omitidos = 0;  // empty passwords
  int fallidos = 0;
  QStringList errores;
  QStringList cambiados;  // customers whose stored login changed since the list was built: not written
  QStringList repetidos;  // customers another clerk gave a login while this save ran: not written
};
// Adds or updates the company's logins from the work table (Usuario and Password only: Fecha and
// Hora are kept), skipping empty passwords; one transaction. A customer's login is written only
// while it is still what the list read (user, password, date and hour; none when there was none):
// the others are left as they are and named, those another save stored while this one ran apart.
// A server failure rolls everything back and throws; a row the database refuses is counted and the
// rest go on. The rows written become the work table's rows as read, in the same transaction.
ResultadoGrabar GrabarContrasenas(Contexto& ctx, Progreso& progreso);

// The work table's columns the grid does not show (what the list read of each stored login).
bool ColumnaOcultaUsuarios(const QString& columna);

// Deletes every stored login of the session's company.
void BorrarContrasenas(Contexto& ctx);

// Drops a work table when it exists; never throws.
void EliminarTablaTrabajo(Conexion& c, const QString& tabla);

// Sort columns of the list and its print by option: Cliente, Contraseña, Dirección.
enum class OrdenUsuarios { Cliente, Contrasena, Direccion };
QStringList columnasOrden(OrdenUsuarios o);

// Prints the list as "UsuarioPasCli" over a view of this session.
void ImprimirUsuarios(Contexto& ctx, OrdenUsuarios o);
