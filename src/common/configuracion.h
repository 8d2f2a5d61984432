#pragma once
#include "common/db/motor.h"

#include <QString>
#include <QStringList>

// Values read once from the configuration file at start-up; nothing changes them afterwards.
struct Configuracion {
  QString SaltoLinea = QStringLiteral("\r\n");
  QString CarpetaWindows;   // the system configuration folder, with a trailing separator
  QString FicheroIni;
  QString CarpetaPrograma;  // the program's own folder; empty: the executable's
  QString DirectorioBase;
  QString CarpetaInformes;
  QString CatalogoEmpresa, ServidorEmpresa;
  QString CadenaConexionInformes;
  QString ValorLOPD;
  QString CatalogoTM, ServidorTM;
  QString UsuarioWeb, ClaveWeb, ServidorWeb, BaseDatosWeb, PuertoWeb;
  QString OrigenDatosCartas, OrigenDatosFax;
  QString CarpetaTarvinoC;
  QString CatalogoDistribuidora, ServidorDistribuidora;
  // The SQL login of the company-side databases when LOPD is "SI"; a setting, never shown.
  QString UsuarioSQL, ClaveSQL;

  // Engine of each database (key MOTOR of its section) and the ODBC driver of SQL Server.
  Motor MotorEmpresa = Motor::SQLServer;
  Motor MotorTM = Motor::SQLServer;
  Motor MotorWeb = Motor::MySQL;
  Motor MotorDistribuidora = Motor::SQLServer;
  QString DriverOdbc = QStringLiteral("FreeTDS");
  QString SocketWeb;
  // How long a statement waits for each database's answer before it fails as a time-out (key
  // SegundosRespuesta of its section).
  int SegundosRespuestaEmpresa = 600, SegundosRespuestaTM = 600, SegundosRespuestaWeb = 600,
      SegundosRespuestaDistribuidora = 600;
  // The company-side databases on MySQL/MariaDB: port and local socket (keys Puerto, Socket).
  QString PuertoEmpresa, SocketEmpresa, PuertoTM, SocketTM, PuertoDistribuidora, SocketDistribuidora;

  // What was wrong in the file (unknown engine names and the like), in Spanish.
  QStringList avisos;
};
