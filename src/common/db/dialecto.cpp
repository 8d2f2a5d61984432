#include "common/db/dialecto.h"

#include "common/db/error_bd.h"

bool Dialecto::identificadorValido(const QString& id) {
  if (id.trimmed().isEmpty() || id.size() > 128 || id != id.trimmed()) return false;
  for (QChar ch : id) {
    if (ch.isLetterOrNumber()) continue;
    switch (ch.unicode()) {
      case '_': case ' ': case '-': case '#': case '$': continue;
      default: return false;
    }
  }
  return true;
}

QString Dialecto::citar(const QString& id) const {
  if (!identificadorValido(id))
    throw ErrorBD(CategoriaError::IdentificadorNoValido,
                  QStringLiteral("El nombre «%1» no es un identificador válido").arg(id));
  switch (motor_) {
    case Motor::MySQL: return QLatin1Char('`') + id + QLatin1Char('`');
    case Motor::SQLServer: return QLatin1Char('[') + id + QLatin1Char(']');
    case Motor::SQLite: break;
  }
  return QLatin1Char('"') + id + QLatin1Char('"');
}

QString Dialecto::tipo(const DefColumna& c) const {
  const QString n = QString::number(c.longitud);
  switch (motor_) {
    case Motor::SQLite:
      switch (c.tipo) {
        case TipoColumna::Int: case TipoColumna::SmallInt: case TipoColumna::TinyInt:
        case TipoColumna::BigInt: case TipoColumna::Bit:
          return QStringLiteral("INTEGER");
        case TipoColumna::Float: case TipoColumna::Double: case TipoColumna::Money:
          return QStringLiteral("REAL");
        case TipoColumna::Decimal: return QStringLiteral("NUMERIC");
        case TipoColumna::DateTime: return QStringLiteral("DATETIME");
        case TipoColumna::Date: return QStringLiteral("DATE");
        case TipoColumna::Blob: return QStringLiteral("BLOB");
        default:
          // The suite's SQL Server compares text without case; so does the embedded default.
          return QStringLiteral("TEXT COLLATE NOCASE");
      }
    case Motor::MySQL:
      switch (c.tipo) {
        case TipoColumna::Int: return QStringLiteral("int(11)");
        case TipoColumna::SmallInt: return QStringLiteral("smallint(6)");
        case TipoColumna::TinyInt: return QStringLiteral("tinyint(4)");
        case TipoColumna::BigInt: return QStringLiteral("bigint(20)");
        case TipoColumna::Float: return QStringLiteral("float");
        case TipoColumna::Double: return QStringLiteral("double");
        case TipoColumna::Money: return QStringLiteral("decimal(19,4)");
        case TipoColumna::Decimal: return QStringLiteral("decimal(%1,%2)").arg(c.longitud).arg(c.escala);
        case TipoColumna::Varchar: case TipoColumna::NVarchar: return QStringLiteral("varchar(") + n + QLatin1Char(')');
        case TipoColumna::Char: case TipoColumna::NChar: return QStringLiteral("char(") + n + QLatin1Char(')');
        case TipoColumna::Text: case TipoColumna::NText: return QStringLiteral("text");
        case TipoColumna::LongText: return QStringLiteral("longtext");
        case TipoColumna::DateTime: return QStringLiteral("datetime");
        case TipoColumna::Date: return QStringLiteral("date");
        case TipoColumna::Bit: return QStringLiteral("tinyint(1)");
        case TipoColumna::Blob: return QStringLiteral("longblob");
      }
      break;
    case Motor::SQLServer:
      switch (c.tipo) {
        case TipoColumna::Int: return QStringLiteral("[int]");
        case TipoColumna::SmallInt: return QStringLiteral("[smallint]");
        case TipoColumna::TinyInt: return QStringLiteral("[tinyint]");
        case TipoColumna::BigInt: return QStringLiteral("[bigint]");
        case TipoColumna::Float: return QStringLiteral("[real]");
        case TipoColumna::Double: return QStringLiteral("[float]");
        case TipoColumna::Money: return QStringLiteral("[money]");
        case TipoColumna::Decimal: return QStringLiteral("[decimal](%1, %2)").arg(c.longitud).arg(c.escala);
        case TipoColumna::Varchar: return QStringLiteral("[varchar] (") + n + QLatin1Char(')');
        case TipoColumna::NVarchar: return QStringLiteral("[nvarchar] (") + n + QLatin1Char(')');
        case TipoColumna::Char: return QStringLiteral("[char] (") + n + QLatin1Char(')');
        case TipoColumna::NChar: return QStringLiteral("[nchar] (") + n + QLatin1Char(')');
        case TipoColumna::Text: case TipoColumna::LongText: return QStringLiteral("[text]");
        case TipoColumna::NText: return QStringLiteral("[ntext]");
        case TipoColumna::DateTime: case TipoColumna::Date: return QStringLiteral("[datetime]");
        case TipoColumna::Bit: return QStringLiteral("[bit]");
        case TipoColumna::Blob: return QStringLiteral("[image]");
      }
      break;
  }
  return {};
}

static bool esTexto(TipoColumna t) {
  switch (t) {
    case TipoColumna::Varchar: case TipoColumna::NVarchar: case TipoColumna::Char: case TipoColumna::NChar:
    case TipoColumna::Text: case TipoColumna::NText: case TipoColumna::LongText:
      return true;
    default:
      return false;
  }
}

QString Dialecto::definicionColumna(const DefColumna& c) const {
  QString s = citar(c.nombre) + QLatin1Char(' ') + tipo(c);
  if (motor_ == Motor::SQLServer && esTexto(c.tipo)) s += QStringLiteral(" COLLATE Compatibility_52_409_30003");
  if (c.autoincremento) {
    switch (motor_) {
      case Motor::SQLite: return citar(c.nombre) + QStringLiteral(" INTEGER PRIMARY KEY AUTOINCREMENT");
      case Motor::MySQL: return s + QStringLiteral(" NOT NULL AUTO_INCREMENT");
      case Motor::SQLServer: return s + QStringLiteral(" IDENTITY (1, 1) NOT NULL");
    }
  }
  s += c.nulo ? QStringLiteral(" NULL") : QStringLiteral(" NOT NULL");
  if (!c.defecto.isEmpty()) s += QStringLiteral(" DEFAULT ") + c.defecto;
  return s;
}

QStringList Dialecto::crearTabla(const DefTabla& t) const {
  QStringList r{sentenciaCrearTabla(t)};
  const QString clave = clavePrimaria(t);
  if (!clave.isEmpty()) r << clave;
  return r;
}

static bool guardaAparte(TipoColumna t) {
  return t == TipoColumna::Text || t == TipoColumna::NText || t == TipoColumna::LongText || t == TipoColumna::Blob;
}

QString Dialecto::sentenciaCrearTabla(const DefTabla& t, bool conPropietario) const {
  QStringList defs;
  bool claveEnColumna = false;
  bool textoAparte = false;
  for (const auto& c : t.columnas) {
    defs << definicionColumna(c);
    if (c.autoincremento && motor_ == Motor::SQLite) claveEnColumna = true;
    textoAparte = textoAparte || guardaAparte(c.tipo);
  }
  if (motor_ == Motor::SQLServer) {
    // Text and image columns keep their data in the same filegroup as the rows.
    return QStringLiteral("CREATE TABLE ") + (conPropietario ? QStringLiteral("[dbo].") : QString()) + citar(t.nombre) +
           QStringLiteral(" (\n\t") + defs.join(QStringLiteral(" ,\n\t")) + QStringLiteral(" \n) ON [PRIMARY]") +
           (textoAparte ? QStringLiteral(" TEXTIMAGE_ON [PRIMARY]") : QString());
  }
  QStringList claves;
  for (const auto& k : t.clave) claves << citar(k);
  if (!claves.isEmpty() && !claveEnColumna) defs << QStringLiteral("PRIMARY KEY (") + claves.join(QLatin1Char(',')) + QLatin1Char(')');
  QString s = QStringLiteral("CREATE TABLE ") + citar(t.nombre) + QStringLiteral(" (\n  ") + defs.join(QStringLiteral(",\n  ")) +
              QStringLiteral("\n)");
  if (motor_ == Motor::MySQL) s += QStringLiteral(" DEFAULT CHARSET=latin1");
  return s;
}

QString Dialecto::clavePrimaria(const DefTabla& t) const {
  if (motor_ != Motor::SQLServer || t.clave.isEmpty()) return {};
  QStringList claves;
  for (const auto& k : t.clave) claves << citar(k);
  return QStringLiteral("ALTER TABLE [dbo].%1 WITH NOCHECK ADD CONSTRAINT %2 PRIMARY KEY  CLUSTERED(%3)  ON [PRIMARY]")
      .arg(citar(t.nombre), citar(QStringLiteral("PK_") + t.nombre), claves.join(QLatin1Char(',')));
}

QString Dialecto::borrarTabla(const QString& tabla) const {
  return (motor_ == Motor::SQLServer ? QStringLiteral("DROP TABLE [dbo].") : QStringLiteral("DROP TABLE ")) + citar(tabla);
}

QString Dialecto::borrarTablaSiExiste(const QString& tabla) const {
  if (motor_ == Motor::SQLServer)
    return QStringLiteral("IF OBJECT_ID(N'%1', N'U') IS NOT NULL DROP TABLE [dbo].%2").arg(QString(tabla).replace(QLatin1Char('\''), QStringLiteral("''")), citar(tabla));
  return QStringLiteral("DROP TABLE IF EXISTS ") + citar(tabla);
}

QString Dialecto::borrarVistaSiExiste(const QString& vista) const {
  if (motor_ == Motor::SQLServer)
    return QStringLiteral("IF OBJECT_ID(N'%1', N'V') IS NOT NULL DROP VIEW %2").arg(QString(vista).replace(QLatin1Char('\''), QStringLiteral("''")), citar(vista));
  return QStringLiteral("DROP VIEW IF EXISTS ") + citar(vista);
}

QString Dialecto::anadirColumna(const QString& tabla, const DefColumna& c) const {
  const QString add = motor_ == Motor::SQLServer ? QStringLiteral(" ADD ") : QStringLiteral(" ADD COLUMN ");
  return QStringLiteral("ALTER TABLE ") + citar(tabla) + add + definicionColumna(c);
}

QString Dialecto::seleccionParaCambiar(const QString& columnas, const QString& tabla, const QString& condicion) const {
  switch (motor_) {
    case Motor::SQLServer:
      return QStringLiteral("SELECT %1 FROM %2 WITH (UPDLOCK, ROWLOCK) WHERE %3").arg(columnas, tabla, condicion);
    case Motor::MySQL: return QStringLiteral("SELECT %1 FROM %2 WHERE %3 FOR UPDATE").arg(columnas, tabla, condicion);
    default: return QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(columnas, tabla, condicion);
  }
}

QString Dialecto::seleccionarPrimeras(int n, const QString& resto) const {
  if (motor_ == Motor::SQLServer) return QStringLiteral("SELECT TOP %1 ").arg(n) + resto;
  return QStringLiteral("SELECT ") + resto + QStringLiteral(" LIMIT %1").arg(n);
}

QString Dialecto::seleccionarDesde(int saltar, int n, const QString& resto) const {
  if (motor_ == Motor::SQLServer)
    return QStringLiteral("SELECT ") + resto + QStringLiteral(" OFFSET %1 ROWS FETCH NEXT %2 ROWS ONLY").arg(saltar).arg(n);
  return QStringLiteral("SELECT ") + resto + QStringLiteral(" LIMIT %1 OFFSET %2").arg(n).arg(saltar);
}

QString Dialecto::siNulo(const QString& e, const QString& alternativa) const {
  if (motor_ == Motor::SQLServer) return QStringLiteral("isnull(%1,%2)").arg(e, alternativa);
  return QStringLiteral("COALESCE(%1,%2)").arg(e, alternativa);
}

QString Dialecto::concatenar(const QStringList& partes) const {
  switch (motor_) {
    case Motor::SQLServer: return partes.join(QStringLiteral(" + "));
    case Motor::SQLite: return partes.join(QStringLiteral(" || "));
    case Motor::MySQL: return QStringLiteral("CONCAT(") + partes.join(QStringLiteral(", ")) + QLatin1Char(')');
  }
  return {};
}

QString Dialecto::aTexto(const QString& e, int longitud) const {
  switch (motor_) {
    case Motor::SQLServer: return QStringLiteral("convert(nvarchar(%1),%2)").arg(longitud).arg(e);
    case Motor::SQLite: return QStringLiteral("CAST(%1 AS TEXT)").arg(e);
    case Motor::MySQL: return QStringLiteral("CAST(%1 AS CHAR(%2))").arg(e).arg(longitud);
  }
  return {};
}

QString Dialecto::izquierda(const QString& e, int n) const {
  if (motor_ == Motor::SQLite) return QStringLiteral("substr(%1,1,%2)").arg(e).arg(n);
  return QStringLiteral("left(%1,%2)").arg(e).arg(n);
}

QString Dialecto::horaMinuto(const QString& e) const {
  switch (motor_) {
    case Motor::SQLServer: return QStringLiteral("convert(nvarchar(5),%1,108)").arg(e);
    case Motor::SQLite: return QStringLiteral("strftime('%H:%M',%1)").arg(e);
    default: return QStringLiteral("DATE_FORMAT(%1,'%H:%i')").arg(e);
  }
}

QString Dialecto::consultaTablas() const {
  switch (motor_) {
    case Motor::SQLite: return QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' ORDER BY name");
    case Motor::MySQL: return QStringLiteral("SELECT table_name FROM information_schema.tables WHERE table_schema = DATABASE() ORDER BY table_name");
    case Motor::SQLServer: return QStringLiteral("SELECT name FROM sys.tables ORDER BY name");
  }
  return {};
}
