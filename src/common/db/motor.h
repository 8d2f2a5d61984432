#pragma once
#include <QString>

// Database engines the program speaks.
enum class Motor { SQLite, MySQL, SQLServer };

// "sqlite", "mysql"/"mariadb", "sqlserver"/"mssql"; anything else gives the fallback.
Motor motorDesdeTexto(const QString& texto, Motor porDefecto);
QString nombreMotor(Motor motor);
