#pragma once
// "Visualizar Contraseñas Multipuntos": each multi-point password with every active customer whose
// NIF (or billing NIF) is its CIF, that customer's own password and the CIF's number of points.
// The rows chosen (company, CIF, customer, points) go to a work table of the session
// ("TmpVisuContraMulti_<company>_<user>"); the list and the print both read through it, so they
// always agree. The list carries every column of ContraseñasMultipuntos, then CodAbonado,
// NombreAbonado, Condabo, Password (the customer's own) and Puntos; the print the same but Puntos.
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

class Contexto;

QString tablaMultipuntos(const Contexto& ctx);

struct ListaMultipuntos {
  QStringList columnas;              // as the database names them
  std::vector<QVariantList> filas;   // by CIF and customer
  // The position of a column, without regard to case; -1 when absent.
  int columna(const QString& nombre) const;
};

// Rebuilds the work table (by holder NIF, or billing NIF with `nifFactu`) and returns the list.
// Throws when it fails.
ListaMultipuntos CargarMultipuntos(Contexto& ctx, bool nifFactu, const QDate& limite);

// Prints the rows whose CIF has more than `minimo` points (0: all), "ContraseñasMultipuntos" by
// CIF and customer, or "ContraseñasMultipuntos1" by customer.
void ImprimirMultipuntos(Contexto& ctx, int minimo, bool porCif);
// The print's selection (for tests: what the report reads).
QString seleccionImpresionMultipuntos(Contexto& ctx, int minimo);
