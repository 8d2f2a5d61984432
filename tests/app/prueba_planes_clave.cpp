// Every keyed write the program sends to the web and company databases finds its rows through the
// key's index: the demo company runs "Actualización General" (every phase), "Actualizar Cambios"
// (each option), "Actualizar Deuda" and "Recibir Web" while every statement prepared on its
// connections is noted; then each DELETE and UPDATE that picks rows by columns of its table is
// explained (EXPLAIN QUERY PLAN on SQLite, EXPLAIN FORMAT=JSON on MariaDB). A statement that reads
// the whole table its key belongs to fails the test. A table with no index on the key at all is a
// matter of its schema: it is listed, not failed.
#include "bd_prueba.h"
#include "common/contexto.h"
#include "dialogos_guion.h"
#include "recorrido_demo.h"
#include "schema/ejecutor_esquema.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <set>

namespace {
QString L(const char* s) { return QString::fromUtf8(s); }

// The statements prepared on a connection and on those opened from its parameters.
struct Observadas {
  QMutex cerrojo;
  std::set<QString> sentencias;
  void observar(Conexion& c) {
    c.observarSentencias([this](const QString& sql) {
      QMutexLocker l(&cerrojo);
      sentencias.insert(sql);
    });
  }
};

const QString identificador = QStringLiteral(R"((?:"[^"]+"|`[^`]+`|\[[^\]]+\]|[\p{L}_][\p{L}\p{N}_$]*))");

// An identifier without its quotes.
QString sinCitas(QString s) {
  s = s.trimmed();
  if (s.size() >= 2 && (s.front() == QLatin1Char('"') || s.front() == QLatin1Char('`') || s.front() == QLatin1Char('[')))
    s = s.mid(1, s.size() - 2);
  return s;
}
// As a name compared: lower case too.
QString nombre(const QString& s) { return sinCitas(s).toLower(); }

// A column reference split into its table (or alias; empty when none) and its name.
std::pair<QString, QString> referencia(const QString& r) {
  static const QRegularExpression partes(QStringLiteral("^(?:(%1)\\s*\\.\\s*)?(%1)$").arg(identificador));
  const auto m = partes.match(r.trimmed());
  if (!m.hasMatch()) return {};
  return {m.captured(1).isEmpty() ? QString() : nombre(m.captured(1)), nombre(m.captured(2))};
}

// The text without its subqueries, "(SELECT …)": what they read is not the table written.
QString sinSubconsultas(const QString& t) {
  QString r;
  for (qsizetype i = 0; i < t.size(); ++i) {
    if (t.at(i) == QLatin1Char('(') && t.mid(i + 1).trimmed().startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive)) {
      int nivel = 0;
      for (; i < t.size(); ++i) {
        if (t.at(i) == QLatin1Char('(')) ++nivel;
        else if (t.at(i) == QLatin1Char(')') && --nivel == 0) break;
      }
      r += QStringLiteral("(subconsulta)");
      continue;
    }
    r += t.at(i);
  }
  return r;
}

// A DELETE or UPDATE as the test judges it: the table written (as spelt, and as compared), the
// name the statement gives it, and the text of its condition (ON and WHERE), subqueries left out.
struct Escritura {
  QString grafia, tabla, alias;
  QString condicion;
};

std::optional<Escritura> escritura(const QString& sql) {
  static const QRegularExpression borrado(
      QStringLiteral(R"(^\s*DELETE\s+(?:(%1)\s+)?FROM\s+(%1)(?:\s+(?:AS\s+)?(?!WHERE\b|INNER\b|LEFT\b|JOIN\b)(%1))?(.*)$)")
          .arg(identificador),
      QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption |
          QRegularExpression::UseUnicodePropertiesOption);
  static const QRegularExpression cambio(
      QStringLiteral(R"(^\s*UPDATE\s+(%1)(?:\s+(?:AS\s+)?(?!SET\b|INNER\b|LEFT\b|JOIN\b)(%1))?(.*)$)").arg(identificador),
      QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption |
          QRegularExpression::UseUnicodePropertiesOption);
  Escritura e;
  QString resto;
  if (const auto m = borrado.match(sql); m.hasMatch()) {
    e.grafia = sinCitas(m.captured(2));
    e.tabla = e.grafia.toLower();
    e.alias = m.captured(3).isEmpty() ? e.tabla : nombre(m.captured(3));
    resto = m.captured(4);
  } else if (const auto u = cambio.match(sql); u.hasMatch()) {
    e.grafia = sinCitas(u.captured(1));
    e.tabla = e.grafia.toLower();
    e.alias = u.captured(2).isEmpty() ? e.tabla : nombre(u.captured(2));
    resto = u.captured(3);
    // The assignments pick no rows.
    static const QRegularExpression asignaciones(QStringLiteral(R"(\bSET\b.*?(?=\bFROM\b|\bWHERE\b|$))"),
                                                 QRegularExpression::CaseInsensitiveOption |
                                                     QRegularExpression::DotMatchesEverythingOption);
    resto.remove(asignaciones);
  } else {
    return std::nullopt;
  }
  e.condicion = sinSubconsultas(resto);
  return e;
}

// The columns of `e`'s table (`columnas`, lower case) that its condition compares with a value, a
// list or another table's column.
QStringList columnasClave(const Escritura& e, const QStringList& columnas) {
  const QString& c = e.condicion;
  const QString ref = QStringLiteral("(?:%1\\s*\\.\\s*)?%1").arg(identificador);
  const auto opciones = QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption;
  QStringList candidatas;
  // a = ?, a = b.c, b.c = a
  static const QRegularExpression igual(QStringLiteral("(%1)\\s*=\\s*(\\?|%1)").arg(ref), opciones);
  for (auto it = igual.globalMatch(c); it.hasNext();) {
    const auto m = it.next();
    candidatas << m.captured(1);
    if (m.captured(2) != QLatin1String("?")) candidatas << m.captured(2);
  }
  // a IN (…)
  static const QRegularExpression en(QStringLiteral("(%1)\\s+IN\\s*\\(").arg(ref), opciones);
  for (auto it = en.globalMatch(c); it.hasNext();) candidatas << it.next().captured(1);
  // (a, b) IN (…)
  static const QRegularExpression fila(QStringLiteral(R"(\(([^()]*)\)\s*IN\s*\()"), opciones);
  for (auto it = fila.globalMatch(c); it.hasNext();) candidatas << it.next().captured(1).split(QLatin1Char(','));
  QStringList r;
  for (const QString& x : candidatas) {
    const auto [de, col] = referencia(x);
    if (col.isEmpty() || (!de.isEmpty() && de != e.alias && de != e.tabla)) continue;
    if ((columnas.contains(col) || col == QLatin1String("rowid")) && !r.contains(col)) r << col;
  }
  return r;
}

// The table's columns and its indexes (each its columns in order), lower case.
struct Esquema {
  QStringList columnas;
  std::vector<QStringList> indices;
};

Esquema esquema(Conexion& c, const QString& tabla) {
  Esquema r;
  if (c.motor() == Motor::SQLite) {
    Consulta q = c.consulta(L("SELECT name, pk, upper(type) FROM pragma_table_info(?) ORDER BY cid"), {tabla});
    int pks = 0;
    QString pk;
    while (q.siguiente()) {
      r.columnas << q.valor(0).toString().toLower();
      if (q.valor(1).toInt() > 0) {
        ++pks;
        pk = r.columnas.last();
        if (q.valor(2).toString() != QLatin1String("INTEGER")) pk.clear();
      }
    }
    r.indices.push_back({L("rowid")});
    if (pks == 1 && !pk.isEmpty()) r.indices.push_back({pk});  // the rowid under another name
    QStringList nombres;
    Consulta i = c.consulta(L("SELECT name FROM pragma_index_list(?)"), {tabla});
    while (i.siguiente()) nombres << i.valor(0).toString();
    for (const QString& n : nombres) {
      QStringList cols;
      Consulta k = c.consulta(L("SELECT name FROM pragma_index_info(?) ORDER BY seqno"), {n});
      while (k.siguiente()) cols << k.valor(0).toString().toLower();
      r.indices.push_back(cols);
    }
  } else {
    Consulta q = c.consulta(L("SELECT COLUMN_NAME FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() "
                              "AND TABLE_NAME = ? ORDER BY ORDINAL_POSITION"),
                            {tabla});
    while (q.siguiente()) r.columnas << q.valor(0).toString().toLower();
    Consulta i = c.consulta(L("SELECT INDEX_NAME, COLUMN_NAME FROM information_schema.STATISTICS WHERE TABLE_SCHEMA = "
                              "DATABASE() AND TABLE_NAME = ? ORDER BY INDEX_NAME, SEQ_IN_INDEX"),
                            {tabla});
    QString actual;
    while (i.siguiente()) {
      if (r.indices.empty() || i.valor(0).toString() != actual) r.indices.emplace_back();
      actual = i.valor(0).toString();
      r.indices.back() << i.valor(1).toString().toLower();
    }
  }
  return r;
}

// How many leading columns of the best index the key's columns cover.
int mejorPrefijo(const Esquema& s, const QStringList& clave, QString* indice = nullptr) {
  int mejor = 0;
  for (const QStringList& i : s.indices) {
    int n = 0;
    while (n < i.size() && clave.contains(i.at(n))) ++n;
    if (n > mejor) {
      mejor = n;
      if (indice) *indice = i.join(QLatin1Char(','));
    }
  }
  return mejor;
}

// A statement as a message shows it: long lists of markers cut short.
QString corta(const QString& sql) { return sql.size() > 240 ? sql.left(240) + QStringLiteral("…") : sql; }

int marcas(const QString& sql) {
  bool enTexto = false;
  int n = 0;
  for (const QChar ch : sql) {
    if (ch == QLatin1Char('\'')) enTexto = !enTexto;
    else if (ch == QLatin1Char('?') && !enTexto) ++n;
  }
  return n;
}

// What the plan says of the table written: empty when it finds its rows through the key's index
// (`prefijo` columns of it on SQLite, any use of it on MariaDB), else why not. `juzgado` is false
// when the plan does not reach the table at all (the server saw no row could match).
QString juzgarPlan(Conexion& c, const QString& sql, const Escritura& e, int prefijo, bool& juzgado) {
  juzgado = true;
  if (c.motor() == Motor::SQLite) {
    Consulta q = c.consulta(L("EXPLAIN QUERY PLAN ") + sql, QVariantList(marcas(sql)));
    static const QRegularExpression paso(QStringLiteral(R"(^(SCAN|SEARCH) (\S+)(?: USING .*?\((.*)\))?)"));
    QStringList plan, mal;
    int pasos = 0;
    while (q.siguiente()) {
      const QString d = q.valor(L("detail")).toString();
      plan << d;
      const auto m = paso.match(d);
      if (!m.hasMatch()) continue;
      const QString t = m.captured(2).toLower();
      if (t != e.tabla && t != e.alias) continue;
      ++pasos;
      if (m.captured(1) == QLatin1String("SCAN")) mal << d;
      else if (m.captured(3).count(QLatin1Char('=')) < prefijo) mal << d + QStringLiteral(" (la clave cubre %1 columnas del índice)").arg(prefijo);
    }
    if (pasos == 0) juzgado = false;
    return mal.isEmpty() ? QString() : plan.join(QStringLiteral(" | "));
  }
  // On MariaDB a text compares with any column type without hiding its index. The plan is read
  // by the text protocol: the driver's prepared statement does not fetch it.
  QString conValores;
  bool enTexto = false;
  for (const QChar ch : sql) {
    if (ch == QLatin1Char('\'')) enTexto = !enTexto;
    conValores += ch == QLatin1Char('?') && !enTexto ? QStringLiteral("'1'") : QString(ch);
  }
  QSqlQuery q(c.bd());
  if (!q.exec(L("EXPLAIN FORMAT=JSON ") + conValores) || !q.next()) c.lanzar(q, conValores);
  const QString json = q.value(0).toString();
  const QJsonObject raiz = QJsonDocument::fromJson(json.toUtf8()).object();
  // Every table the plan reads, wherever it nests.
  std::vector<QJsonObject> tablas;
  std::function<void(const QJsonValue&)> recorrer = [&](const QJsonValue& v) {
    if (v.isArray())
      for (const QJsonValue& x : v.toArray()) recorrer(x);
    if (!v.isObject()) return;
    const QJsonObject o = v.toObject();
    if (o.contains(L("table_name")) && o.contains(L("access_type"))) tablas.push_back(o);
    for (auto it = o.begin(); it != o.end(); ++it) recorrer(it.value());
  };
  recorrer(raiz);
  QStringList mal;
  int pasos = 0;
  for (const QJsonObject& t : tablas) {
    const QString n = t.value(L("table_name")).toString().toLower();
    if (n != e.tabla && n != e.alias) continue;
    ++pasos;
    const QString acceso = t.value(L("access_type")).toString();
    // A small table may be read whole by choice; what matters is that the key's index can serve.
    if ((acceso == QLatin1String("ALL") || acceso == QLatin1String("index")) && t.value(L("possible_keys")).toArray().isEmpty())
      mal << acceso;
  }
  if (pasos == 0) juzgado = false;
  return mal.isEmpty() ? QString() : QString::fromUtf8(QJsonDocument(raiz).toJson(QJsonDocument::Compact));
}

struct Juicio {
  QStringList fallos;      // statements that read the whole table their key belongs to
  QStringList sinIndice;   // tables with no index on the key at all, and the statement
  QStringList sinJuzgar;   // statements whose plan could not be read
  QSet<QString> juzgadas;  // the tables of the statements judged
};

void juzgar(Conexion& c, const std::set<QString>& sentencias, const QString& donde, Juicio& j) {
  for (const QString& sql : sentencias) {
    const std::optional<Escritura> e = escritura(sql);
    if (!e) continue;
    const Esquema s = esquema(c, e->grafia);
    if (s.columnas.isEmpty()) {
      j.sinJuzgar << QStringLiteral("%1: tabla que ya no existe: %2").arg(donde, corta(sql));
      continue;
    }
    const QStringList clave = columnasClave(*e, s.columnas);
    if (clave.isEmpty()) continue;  // not by key: a range, a flag, every row
    QString indice;
    const int prefijo = mejorPrefijo(s, clave, &indice);
    if (prefijo == 0) {
      j.sinIndice << QStringLiteral("%1: %2 (%3): %4").arg(donde, e->tabla, clave.join(QLatin1Char(',')), corta(sql));
      continue;
    }
    bool juzgado = true;
    QString mal;
    try {
      mal = juzgarPlan(c, sql, *e, prefijo, juzgado);
    } catch (const std::exception& x) {
      j.sinJuzgar << QStringLiteral("%1: %2: %3").arg(donde, QString::fromUtf8(x.what()).left(200), corta(sql));
      continue;
    }
    if (!juzgado) {
      j.sinJuzgar << QStringLiteral("%1: el plan no lee la tabla: %2").arg(donde, corta(sql));
      continue;
    }
    j.juzgadas.insert(e->tabla);
    if (!mal.isEmpty())
      j.fallos << QStringLiteral("%1: %2 por (%3), índice (%4): %5\n    plan: %6")
                      .arg(donde, e->tabla, clave.join(QLatin1Char(',')), indice, corta(sql), corta(mal));
  }
}

// The demo company and its web office on one engine, through every export and the import.
struct Corrida {
  QTemporaryDir dir;
  DialogosGuion dialogos;
  Contexto ctx{dialogos};
  QStringList bases;
  Observadas empresa, web;

  explicit Corrida(bool mariadb) {
    auto abrir = [&](const char* prefijo, const char* fichero) {
      if (!mariadb) return prueba::sqlite(dir, L(fichero));
      auto c = prueba::mariadb(L(prefijo));
      bases << c->parametros().baseDatos;
      return c;
    };
    ctx.ConexionEmpresa = abrir("planes_e", "empresa.sqlite");
    ctx.ConexionTM = abrir("planes_TM", "curvasTM.sqlite");
    ctx.ConexionWeb = abrir("planes_w", "web.sqlite");
    esquema::prepararSesion(ctx.empresa());
  }
  ~Corrida() {
    ctx.ConexionWeb.reset();
    ctx.ConexionEmpresa.reset();
    ctx.ConexionTM.reset();
    for (const QString& b : bases) prueba::borrarMariaDB(b);
  }

  // Every job that writes by a key, its statements observed from the first on.
  void ejecutar() {
    Conexion &e = ctx.empresa(), &w = ctx.web();
    const QStringList fallos = RecorrerDemo(ctx, dialogos, dir.filePath(L("CartasWeb")), QDate::currentDate(), [&] {
      empresa.observar(e);
      web.observar(w);
    });
    e.observarSentencias({});
    w.observarSentencias({});
    QVERIFY2(fallos.isEmpty(), qPrintable(fallos.join(L("\n"))));
  }
};
}  // namespace

class PruebaPlanesClave : public QObject {
  Q_OBJECT
 private slots:
  void escriturasPorClave_data() {
    QTest::addColumn<bool>("mariadb");
    QTest::newRow("SQLite") << false;
    QTest::newRow("MariaDB") << true;
  }
  void escriturasPorClave() {
    QFETCH(bool, mariadb);
    if (mariadb) REQUIERE_MARIADB();
    Corrida r(mariadb);
    r.ejecutar();
    if (QTest::currentTestFailed()) return;
    Juicio j;
    juzgar(r.ctx.web(), r.web.sentencias, L("web"), j);
    juzgar(r.ctx.empresa(), r.empresa.sentencias, L("empresa"), j);
    for (const QString& s : j.sinIndice) qInfo("Sin índice en la clave (cuestión del esquema): %s", qPrintable(s));
    for (const QString& s : j.sinJuzgar) qInfo("Sin juzgar: %s", qPrintable(s));
    // The run reached the keyed writes it is about: the invoice print rows and lines of a year, and
    // the summaries and certificates a range of days replaces.
    for (const char* t : {"facturasimprimir", "facturapeajelineas", "facturaspdf", "certificadoconsumo"})
      QVERIFY2(j.juzgadas.contains(L(t)), t);
    QVERIFY2(j.fallos.isEmpty(), qPrintable(j.fallos.join(L("\n"))));
  }
};

QTEST_GUILESS_MAIN(PruebaPlanesClave)
#include "prueba_planes_clave.moc"
