#include "common/db/identidad_base.h"

#include "common/db/conexion.h"

#include <QFileInfo>
#include <QStringList>

QString IdentidadBase(Conexion& c) {
  QStringList partes{nombreMotor(c.motor())};
  switch (c.motor()) {
    case Motor::SQLite: {
      const QFileInfo f(c.parametros().baseDatos);
      // A file not there (yet) has no canonical path; its absolute one is the best there is.
      const QString ruta = f.canonicalFilePath();
      partes << (ruta.isEmpty() ? f.absoluteFilePath() : ruta);
      break;
    }
    case Motor::MySQL: {
      Consulta q = c.consulta(QStringLiteral("SELECT @@hostname, @@port, @@datadir, DATABASE(), @@lower_case_table_names"));
      if (!q.siguiente()) throw ErrorBD(CategoriaError::Otra, QStringLiteral("El servidor no ha dicho qué base de datos es."));
      const QString base = q.valor(3).toString();
      partes << q.valor(0).toString() + QLatin1Char(':') + q.valor(1).toString() << q.valor(2).toString()
             << (q.valor(4).toInt() != 0 ? base.toLower() : base);
      break;
    }
    case Motor::SQLServer: {
      Consulta q = c.consulta(QStringLiteral("SELECT @@SERVERNAME, DB_NAME()"));
      if (!q.siguiente()) throw ErrorBD(CategoriaError::Otra, QStringLiteral("El servidor no ha dicho qué base de datos es."));
      partes << q.valor(0).toString() << q.valor(1).toString();
      break;
    }
  }
  return partes.join(QLatin1Char('|'));
}
