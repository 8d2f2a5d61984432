#pragma once
#include <QString>
#include <functional>
#include <optional>

class ControlErrores;

// A closing text says only what the run itself knows. A count in it is what a read made in the run
// answered, or nothing: its read failed, or was never answered (a server silent in the run is asked
// nothing more). A failed read never stands as 0.
using CuentaCierre = std::optional<qint64>;

// Makes a closing count's read: its value when it answered; nothing when it failed, the failure
// told through `errores` when given (among the run's other errors).
CuentaCierre LeerCuentaCierre(const std::function<qint64()>& leer, ControlErrores* errores = nullptr);

// The sentence of a closing count: Contar(n, uno, varios) when the run obtained it; otherwise
// `desconocida`, which says the count is not known and holds no number.
QString FraseCuenta(const CuentaCierre& n, const QString& uno, const QString& varios, const QString& desconocida);
