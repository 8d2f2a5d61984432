#pragma once
#include "common/db/def_tabla.h"

#include <vector>

class Conexion;

// Base tables that the program reads but does not create, as the billing suite and the web office
// have them before any schema process runs.
namespace demo {

std::vector<DefTabla> tablasEmpresa();       // company database
std::vector<DefTabla> tablasWeb();           // web office database
std::vector<DefTabla> tablasWebOficina();    // the web office's inboxes, content and published tables
std::vector<DefTabla> tablasTM();            // metering database
std::vector<DefTabla> tablasDistribuidora(); // distributor database

// Customer table, its history and the code tables the exports read (company database).
std::vector<DefTabla> tablasAbonados();
// Published customer records and contract summaries (web database).
std::vector<DefTabla> tablasPublicadasContratos();

// Multi-point passwords, retailer tariff tables, agents and commissions (company database) and the
// web office's multi-point and tariff tables (web database).
std::vector<DefTabla> tablasComercializadora();
std::vector<DefTabla> tablasWebComercializadora();
// Printed invoices, their detail and lines, receipts, PDF invoices and miscellaneous invoices
// (company) and the web invoice summaries (web).
std::vector<DefTabla> tablasFacturasEmpresa();
std::vector<DefTabla> tablasFacturasWeb();
// Profiled invoice curves (company database) and hourly readings (metering database).
std::vector<DefTabla> tablasCurvasPerfiladas();
std::vector<DefTabla> tablasCurvasTM();

// Connection-rights payments and meters (company) and the technical supply data (web), read and
// written by the export of changes.
std::vector<DefTabla> tablasCambiosEmpresa();
std::vector<DefTabla> tablasCambiosWeb();
// Code tables of the technical-data review window and sheet (company database).
std::vector<DefTabla> tablasDatosTecnicos();
// Billing period types and unpaid receipts (company); yearly consumption (web).
std::vector<DefTabla> tablasDeudaConsumosEmpresa();
std::vector<DefTabla> tablasDeudaConsumosWeb();
// Web inboxes no schema process creates (incidents, requests, password changes, supply requests)
// and DatosRD (web database); the company's supply requests (company database).
std::vector<DefTabla> tablasBuzonesWeb();
std::vector<DefTabla> tablasBuzonesEmpresa();

// The system log (company) and the retailer logins and customers' password changes (web).
std::vector<DefTabla> tablasCuentasEmpresa();
std::vector<DefTabla> tablasCuentasWeb();
// Reference tables of the web office edited in place (web) and the company tables their refills read.
std::vector<DefTabla> tablasMantenimientoWeb();
std::vector<DefTabla> tablasMantenimientoEmpresa();
// The web office's suggestions inbox, which no schema process creates (web database).
std::vector<DefTabla> tablasSugerenciasWeb();
// Billing groups, customer types and supply towns (company), read by the password letters.
std::vector<DefTabla> tablasCartas();
// Supply towns (company database), offered by the holder-change window's look-up.
std::vector<DefTabla> tablasTitular();

// Login tables: Empresa, usuarios, menuUsuarios, propiedades.
std::vector<DefTabla> tablasLogin();

// A layout shared with the web office as the company has it: the web's single-precision floats are
// SQL Server's float there, double precision.
DefTabla comoEmpresa(DefTabla tabla);

// Creates each table (dropping none); fails on the first statement that fails.
void crearTablas(Conexion& conexion, const std::vector<DefTabla>& tablas);
// Inserts one row by column names, values bound.
void insertar(Conexion& conexion, const QString& tabla, const QStringList& columnas, const QVariantList& valores);

}  // namespace demo
