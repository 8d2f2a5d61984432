// The same demo company on SQLite and on MariaDB, each with a web office on MariaDB, through
// "Actualización General" (every phase), "Actualizar Cambios", "Actualizar Deuda" and "Recibir Web"
// (everything): both webs and both companies must end the same, table by table, row by row, column
// by column. Only the generated passwords (random by design) and the text forms SQLite stores dates
// in are read alike.
#include "bd_prueba.h"
#include "common/contexto.h"
#include "common/db/nombres_tablas.h"
#include "dialogos_guion.h"
#include "recorrido_demo.h"
#include "schema/ejecutor_esquema.h"

#include <QCryptographicHash>
#include <QDate>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <map>

namespace {
QString L(const char* s) { return QString::fromUtf8(s); }

// A value as comparable text: numbers by value, dates in one form whatever the engine stored,
// passwords the program drew at random as what they are.
QString comparable(const QVariant& v, bool contrasena) {
  if (v.isNull()) return QStringLiteral("<Null>");
  switch (v.typeId()) {
    case QMetaType::Double: case QMetaType::Float:
      return QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QMetaType::QDate: return v.toDate().toString(Qt::ISODate) + QStringLiteral(" 00:00:00");
    case QMetaType::QDateTime: return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case QMetaType::QByteArray: {
      const QByteArray b = v.toByteArray();
      return QStringLiteral("<%1 bytes %2>").arg(b.size()).arg(QString::fromLatin1(QCryptographicHash::hash(b, QCryptographicHash::Md5).toHex()));
    }
    default: break;
  }
  const QString t = v.toString();
  // SQLite keeps a date as the text it was given: a day, or a day and time with "T" or seconds' fractions.
  static const QRegularExpression fecha(QStringLiteral(R"(^(\d{4}-\d\d-\d\d)(?:[ T](\d\d:\d\d:\d\d)(?:\.\d+)?)?$)"));
  if (const auto m = fecha.match(t); m.hasMatch())
    return m.captured(1) + QLatin1Char(' ') + (m.captured(2).isEmpty() ? QStringLiteral("00:00:00") : m.captured(2));
  static const QRegularExpression generada(QStringLiteral("^[A-ZÑ]{8}$"));
  if (contrasena && generada.match(t).hasMatch()) return QStringLiteral("<contraseña generada>");
  return t;
}

bool esContrasena(const QString& columna) {
  const QString c = columna.toLower();
  return c.contains(QLatin1String("password")) || c.contains(QStringLiteral("contraseña")) || c.contains(QLatin1String("contrasena"));
}

QStringList tablas(Conexion& c) {
  QStringList r;
  Consulta q = c.consulta(c.dialecto().consultaTablas());
  while (q.siguiente()) {
    const QString t = q.valor(0).toString();
    if (!t.startsWith(QLatin1String("sqlite_"))) r << t;
  }
  return r;
}

QStringList clavePrimaria(Conexion& c, const QString& tabla) {
  const QString sql =
      c.motor() == Motor::SQLite
          ? QStringLiteral("SELECT name FROM pragma_table_info(?) WHERE pk > 0 ORDER BY pk")
          : QStringLiteral("SELECT COLUMN_NAME FROM information_schema.KEY_COLUMN_USAGE WHERE TABLE_SCHEMA = DATABASE() "
                           "AND TABLE_NAME = ? AND CONSTRAINT_NAME = 'PRIMARY' ORDER BY ORDINAL_POSITION");
  QStringList r;
  Consulta q = c.consulta(sql, {tabla});
  while (q.siguiente()) r << q.valor(0).toString().toLower();
  return r;
}

// A table's rows by key (its primary key, or the whole row when it has none), each row its columns
// (lower case) and their comparable texts.
using Fila = std::map<QString, QString>;
std::multimap<QString, Fila> filas(Conexion& c, const QString& tabla, const QStringList& clave) {
  std::multimap<QString, Fila> r;
  Consulta q = c.consulta(QStringLiteral("SELECT * FROM ") + c.citar(tabla));
  QStringList nombres;
  std::vector<bool> contrasenas;
  for (int i = 0; i < q.columnas(); ++i) {
    nombres << q.nombreColumna(i).toLower();
    contrasenas.push_back(esContrasena(nombres.last()));
  }
  while (q.siguiente()) {
    Fila f;
    for (int i = 0; i < nombres.size(); ++i) f[nombres[i]] = comparable(q.valor(i), contrasenas[size_t(i)]);
    QStringList k;
    if (clave.isEmpty())
      for (const auto& [n, v] : f) k << v;
    else
      for (const QString& n : clave) k << n + QLatin1Char('=') + f[n];
    r.emplace(k.join(QStringLiteral(", ")), std::move(f));
  }
  return r;
}

// A key without a primary key is the whole row: its start tells it.
QString corta(const QString& clave) { return clave.size() > 160 ? clave.left(160) + QStringLiteral("…") : clave; }

// Every difference between the databases, described for a person: table, key, column, both values.
QStringList diferencias(Conexion& a, Conexion& b, const QString& nombreA, const QString& nombreB) {
  QStringList r;
  std::map<QString, QString> ta, tb;
  for (const QString& t : tablas(a)) ta[t.toLower()] = t;
  for (const QString& t : tablas(b)) tb[t.toLower()] = t;
  for (const auto& [k, t] : ta)
    if (!tb.count(k)) r << QStringLiteral("tabla %1: solo en %2").arg(t, nombreA);
  for (const auto& [k, t] : tb)
    if (!ta.count(k)) r << QStringLiteral("tabla %1: solo en %2").arg(t, nombreB);
  for (const auto& [k, t] : ta) {
    if (!tb.count(k)) continue;
    QStringList clave = clavePrimaria(b, tb[k]);
    if (clave.isEmpty()) clave = clavePrimaria(a, t);
    const auto fa = filas(a, t, clave), fb = filas(b, tb[k], clave);
    if (fa.size() != fb.size()) r << QStringLiteral("tabla %1: %2 filas en %3, %4 en %5").arg(t).arg(fa.size()).arg(nombreA).arg(fb.size()).arg(nombreB);
    auto ia = fa.begin();
    auto ib = fb.begin();
    while (ia != fa.end() || ib != fb.end()) {
      if (ib == fb.end() || (ia != fa.end() && ia->first < ib->first)) {
        r << QStringLiteral("tabla %1, fila (%2): solo en %3").arg(t, corta(ia->first), nombreA);
        ++ia;
      } else if (ia == fa.end() || ib->first < ia->first) {
        r << QStringLiteral("tabla %1, fila (%2): solo en %3").arg(t, corta(ib->first), nombreB);
        ++ib;
      } else {
        const Fila &x = ia->second, &y = ib->second;
        for (const auto& [col, va] : x) {
          const auto it = y.find(col);
          if (it == y.end()) r << QStringLiteral("tabla %1, columna %2: solo en %3").arg(t, col, nombreA);
          else if (it->second != va)
            r << QStringLiteral("tabla %1, fila (%2), columna %3: %4 «%5», %6 «%7»")
                     .arg(t, corta(ia->first), col, nombreA, va, nombreB, it->second);
        }
        for (const auto& [col, vb] : y)
          if (!x.count(col)) r << QStringLiteral("tabla %1, columna %2: solo en %3").arg(t, col, nombreB);
        ++ia;
        ++ib;
      }
    }
  }
  return r;
}

// One run: the demo company on one engine, its web office on MariaDB, every export and the import.
struct Corrida {
  QTemporaryDir dir;
  DialogosGuion dialogos;
  Contexto ctx{dialogos};
  QStringList bases;  // MariaDB databases to drop

  std::unique_ptr<Conexion> mariadb(const QString& prefijo) {
    auto c = prueba::mariadb(prefijo);
    bases << c->parametros().baseDatos;
    return c;
  }
  explicit Corrida(bool empresaEnMariaDB) {
    ctx.ConexionEmpresa = empresaEnMariaDB ? mariadb(L("motores_e")) : prueba::sqlite(dir, L("empresa.sqlite"));
    ctx.ConexionTM = empresaEnMariaDB ? mariadb(L("motores_TM")) : prueba::sqlite(dir, L("curvasTM.sqlite"));
    ctx.ConexionWeb = mariadb(L("motores_w"));
    // The company's widest tables pass MariaDB's row-size check only as a warning.
    esquema::prepararSesion(ctx.empresa());
  }
  ~Corrida() {
    ctx.ConexionWeb.reset();
    ctx.ConexionEmpresa.reset();
    ctx.ConexionTM.reset();
    for (const QString& b : bases) prueba::borrarMariaDB(b);
  }

  // Returns what went wrong on the way; nothing when every step ended clean.
  QStringList ejecutar(const QDate& hoy) { return RecorrerDemo(ctx, dialogos, dir.filePath(L("CartasWeb")), hoy); }
};

// The first differences, one line each (a test message is cut short), and how many there are.
QString primeras(const QString& donde, const QStringList& d) {
  for (const QString& x : d.mid(0, 40)) qWarning("%s: %s", qPrintable(donde), qPrintable(x));
  return QStringLiteral("%1: %2 diferencias (las primeras, arriba)").arg(donde).arg(d.size());
}
}  // namespace

class PruebaMotores : public QObject {
  Q_OBJECT
 private slots:
  void mismaEmpresaMismaWeb() {
    REQUIERE_MARIADB();
    const QDate hoy = QDate::currentDate();
    Corrida sqlite(false), mariadb(true);
    const QStringList fallosSqlite = sqlite.ejecutar(hoy);
    QVERIFY2(fallosSqlite.isEmpty(), qPrintable(fallosSqlite.join(L("\n"))));
    const QStringList fallosMariadb = mariadb.ejecutar(hoy);
    QVERIFY2(fallosMariadb.isEmpty(), qPrintable(fallosMariadb.join(L("\n"))));

    // The small company still reaches every table the exports publish.
    for (const QString& t : {nombres::DatosRegistrados, nombres::DatosRD, nombres::ContratosPDF, nombres::FacturasPDF,
                             nombres::FacturasImprimir, nombres::FacturaPeajeLineas, nombres::CertificadoConsumo,
                             nombres::ConsumosRD, nombres::RecibosPendientes, nombres::TCurvas, nombres::CurvasPerfiladas,
                             nombres::ContrasenasMultipuntos, nombres::TarifasML, nombres::TarifasMLConceptos,
                             nombres::Comisionistas, nombres::FacturasVarios, nombres::FacturasVariosLineas})
      QVERIFY2(sqlite.ctx.web().contarFilas(t) > 0, qPrintable(t));
    // Customers with several past contracts, each numbered alike on both engines.
    QVERIFY(sqlite.ctx.web()
                .valor(L("SELECT COUNT(*) FROM (SELECT NumeroCliente FROM ContratosPDF WHERE Historico = 'S' "
                         "GROUP BY NumeroCliente HAVING COUNT(*) > 1) v"))
                .toInt() > 0);

    const QStringList web = diferencias(sqlite.ctx.web(), mariadb.ctx.web(), L("la web de SQLite"), L("la web de MariaDB"));
    const QStringList empresa = diferencias(sqlite.ctx.empresa(), mariadb.ctx.empresa(), L("SQLite"), L("MariaDB"));
    QVERIFY2(web.isEmpty() && empresa.isEmpty(),
             qPrintable(primeras(L("Web"), web) + QLatin1Char('\n') + primeras(L("Empresa"), empresa)));
  }
};

QTEST_GUILESS_MAIN(PruebaMotores)
#include "prueba_motores.moc"
