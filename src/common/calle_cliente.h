#pragma once
// The street of an address a customer row holds as town and street code. The billing suite may
// record one code of a town under several zones; a join on town and code alone then gives the
// customer twice. This join takes one street row whatever its zone: the lowest zone recorded.
#include <QString>

class Dialecto;

// " LEFT JOIN Domicilios <alias> ON ... " for the customer table's alias `cliente` and its town
// and street columns (Ciudad and Domicilio of the supply address, CiudadFactu and CalleFactu...).
QString UnirCalleCliente(const Dialecto& d, const QString& alias, const QString& cliente, const QString& columnaCiudad,
                         const QString& columnaCalle);
