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
      // One data folder holds the databases on one host, whatever port (none without networking)
      // or socket the server listens on; a server started anew on it holds the same ones.
      Consulta q = c.consulta(QStringLiteral("SELECT @@hostname, @@datadir, DATABASE(), @@lower_case_table_names"));
      if (!q.siguiente()) throw ErrorBD(CategoriaError::Otra, QStringLiteral("El servidor no ha dicho qué base de datos es."));
      const QString base = q.valor(2).toString();
      partes << q.valor(0).toString() << q.valor(1).toString() << (q.valor(3).toInt() != 0 ? base.toLower() : base);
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

QString IdentidadVigente(const QString& anotada) {
  const QString motor = nombreMotor(Motor::MySQL) + QLatin1Char('|');
  if (!anotada.startsWith(motor)) return anotada;
  // The host name comes next, up to the data folder; it never holds ":", so what follows it was the port.
  const qsizetype fin = anotada.indexOf(QLatin1Char('|'), motor.size());
  const qsizetype dosPuntos = anotada.indexOf(QLatin1Char(':'), motor.size());
  if (fin < 0 || dosPuntos < 0 || dosPuntos > fin) return anotada;
  return anotada.left(dosPuntos) + anotada.mid(fin);
}
