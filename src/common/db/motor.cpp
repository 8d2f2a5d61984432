#include "common/db/motor.h"

Motor motorDesdeTexto(const QString& texto, Motor porDefecto) {
  const QString t = texto.trimmed().toLower();
  if (t == QLatin1String("sqlite")) return Motor::SQLite;
  if (t == QLatin1String("mysql") || t == QLatin1String("mariadb")) return Motor::MySQL;
  if (t == QLatin1String("sqlserver") || t == QLatin1String("mssql")) return Motor::SQLServer;
  return porDefecto;
}

QString nombreMotor(Motor motor) {
  switch (motor) {
    case Motor::SQLite: return QStringLiteral("sqlite");
    case Motor::MySQL: return QStringLiteral("mysql");
    case Motor::SQLServer: return QStringLiteral("sqlserver");
  }
  return {};
}
