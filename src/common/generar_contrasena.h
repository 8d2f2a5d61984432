#pragma once
#include <QString>
#include <functional>

class Conexion;

// Customers' web passwords: 8 capital letters of A–Z and Ñ, each drawn on its own from the
// system's secure random source, so a password says nothing about its customer. Passwords are
// never logged or shown by the program.
namespace contrasenas {

// A draw in [0, limite). Tests give a scripted one; empty means QRandomGenerator::system().
using Azar = std::function<quint32(quint32 limite)>;

inline const QString alfabeto = QStringLiteral("ABCDEFGHIJKLMNÑOPQRSTUVWXYZ");
constexpr int longitud = 8;

}  // namespace contrasenas

// One password, whatever the stored ones are.
QString GenerarContrasena(const contrasenas::Azar& azar = {});

// `cuantas` passwords, all different, that no row of ClientesPassword holds, of any company: the
// taken ones are drawn again until none is (checked many to a query). Throws ErrorBD when the table
// cannot be read, or when a hundred rounds of draws still meet taken ones.
QStringList GenerarContrasenasUnicas(Conexion& empresa, int cuantas, const contrasenas::Azar& azar = {});
QString GenerarContrasenaUnica(Conexion& empresa, const contrasenas::Azar& azar = {});
