#pragma once
#include <QList>
#include <QString>
#include <QVariant>
#include <optional>
#include <vector>

class Contexto;
class Conexion;
class QAction;

// The login's data work, apart from the window.
namespace login {

struct Fila {
  QVariant codigo;
  QString nombre;  // a single blank for a null name
};

// Company codes by code, and the rows by name (the lookups search these).
struct Empresas {
  QList<QVariant> codigos;
  std::vector<Fila> porNombre;
};
Empresas cargarEmpresas(Conexion& c);

// The company's user codes by code and rows by name; empty when it has none.
struct Usuarios {
  QList<QVariant> codigos;
  std::vector<Fila> porNombre;
};
Usuarios cargarUsuarios(Conexion& c, double empresa);

// A typed code used as a search criterion: a plain number, or an error ("criterio no válido").
double numeroCriterio(const QString& texto);
// Row whose code equals the typed number; -1 when none.
int buscarCodigo(const std::vector<Fila>& filas, const QString& texto);
// Row whose name matches the typed pattern, without regard to case; -1 when none. "*" or "%" is a
// wildcard only as the last character, or as the first and the last; "_" is a plain character.
int buscarNombreComo(const std::vector<Fila>& filas, const QString& patron);
// Row whose name equals the typed name without regard to case; -1 when none.
int buscarNombreIgual(const std::vector<Fila>& filas, const QString& nombre);

enum class Resultado { Correcto, UsuarioIncorrecto, ClaveIncorrecta, SinEmpresa };
// The login check against usuarios; on success the session values are set. A company or user
// number outside the 32-bit range throws std::out_of_range with a Spanish message.
Resultado comprobar(Contexto& ctx, const QString& textoEmpresa, const QString& nombreEmpresa,
                    const QString& textoUsuario, const QString& clave);

// Hides or disables the entries that the logged-in user's rights name. Binds the user the login
// authenticated, never the typed text.
void PermisosMenu(Contexto& ctx, const QList<QAction*>& entradas);

// Half to even, as the session's user code is rounded; nothing when it does not fit 32 bits.
std::optional<qint32> redondearPar(double v);

}  // namespace login
