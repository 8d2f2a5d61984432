#pragma once
// The refills of the web reference tables from the logged-in company's tables. The company rows are
// read before anything is emptied; emptying and refilling are one web transaction, so a failure
// leaves the web table as it was.
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>

class Contexto;
class Consulta;
class Conexion;
class Progreso;

inline const QString kPreguntaRecarga = QStringLiteral(
    "¿Desea actualizar automáticamente la Información con lo que existe en nuestro Sistema de Tarvino Comercializadora?");
inline const QString kPreguntaBorrar =
    QStringLiteral("Existen datos en el Servidor de Internet. ¿Desea borrarlos y volverlos a crear?");
inline const QString kDatosCreados = QStringLiteral("Datos Creados");

// One table copied row by row from a company query.
struct DefRecarga {
  QString tablaWeb;
  QStringList columnasWeb;
  // The company rows (values bound: the company code is the first value).
  std::function<QString(const Conexion& empresa)> sqlFuente;
  std::function<QString(const Conexion& empresa)> sqlCuenta;
  // Prepares look-ups (read before the copy starts) and makes the web row of a company row.
  std::function<void(Conexion& empresa, int codigoEmpresa)> preparar;
  std::function<QVariantList(const Consulta& fuente)> fila;
};

// The four simple refills.
DefRecarga RecargaCiudades();
DefRecarga RecargaEntidades();
DefRecarga RecargaPotencias();
DefRecarga RecargaTiposTension();

// Asks the two questions and refills; true when "Datos Creados" was shown (the panel reloads then).
bool Recargar(Contexto& ctx, Progreso& progreso, const DefRecarga& d);
// The tariff price refill.
bool RecargarTarifas(Contexto& ctx, Progreso& progreso);
