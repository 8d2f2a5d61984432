#pragma once
// "Visualizar Contraseñas Multipuntos": each multi-point password with every active customer whose
// NIF (or billing NIF) is its CIF, that customer's own password and the CIF's number of points.
// The rows go to a work table of the session ("TmpVisuContraMulti_<company>_<user>"); the grid and
// the print read the same table, so they always agree.
#include <QDate>
#include <QString>
#include <QVariant>
#include <vector>

class Contexto;

QString tablaMultipuntos(const Contexto& ctx);

struct FilaMultipunto {
  QString cif, contrasenaMP;
  int codAbonado = 0;
  QString nombre, condabo;
  QVariant password;
  int puntos = 0;
};

// Rebuilds the work table (by holder NIF, or billing NIF with `nifFactu`) and returns its rows by
// CIF and customer. Throws when it fails.
std::vector<FilaMultipunto> CargarMultipuntos(Contexto& ctx, bool nifFactu, const QDate& limite);

// Prints the rows whose CIF has more than `minimo` points (0: all), "ContraseñasMultipuntos" by
// CIF and customer, or "ContraseñasMultipuntos1" by customer.
void ImprimirMultipuntos(Contexto& ctx, int minimo, bool porCif);
// The print's selection (for tests: what the report reads).
QString seleccionImpresionMultipuntos(Contexto& ctx, int minimo);
