#include "common/db/fechas_sqlite.h"
#include "common/varios.h"

#include "common/db/dialecto.h"
#include "common/db/error_bd.h"
#include "common/db/motor.h"

#include <QMutex>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <algorithm>
#include <vector>

namespace {
QMutex gMutexAvisos;
QStringList gAvisos;
// Files said to stay as they were: said once in the run, however often they are opened.
QSet<QString> gSinCambiar;

const QString kMedianoche = QStringLiteral("'____-__-__ 00:00:00'");
// Rows a warning names; the rest are counted.
constexpr int kFilasNombradas = 10;

struct Columna {
  QString nombre, citada;
  bool fecha = false;
};

// A table with date or date-time columns, its names quoted before anything is written.
struct Tabla {
  QString nombre, citada;
  std::vector<Columna> columnas;
  // The columns of each unique key (primary or unique index) that holds a date column: a
  // midnight rewritten there may repeat another row's key.
  std::vector<std::vector<int>> claves;
  // The columns that name a row in a warning: those keys'.
  std::vector<int> nombran;
  bool conRowid = true;
};

// The value as the bare day when it is a midnight of the old form.
QString normal(const QString& valor) {
  return QStringLiteral("CASE WHEN %1 LIKE %2 THEN substr(%1, 1, 10) ELSE %1 END").arg(valor, kMedianoche);
}
QString normal(const Columna& c, const QString& alias) {
  const QString v = alias + QLatin1Char('.') + c.citada;
  return c.fecha ? normal(v) : v;
}

// Some date column of the row `alias` still holds a midnight of the old form.
QString enFormaVieja(const Tabla& t, const QString& alias) {
  QStringList o;
  for (const Columna& c : t.columnas)
    if (c.fecha) o << QStringLiteral("(%1.%2 LIKE %3) IS 1").arg(alias, c.citada, kMedianoche);
  return QLatin1Char('(') + o.join(QStringLiteral(" OR ")) + QLatin1Char(')');
}

// Row `s` is another row with the key row `r` would hold once its midnights are bare days.
QString gemela(const Tabla& t, const std::vector<int>& clave) {
  QStringList y{QStringLiteral("s.rowid <> r.rowid")};
  for (int i : clave) {
    const Columna& c = t.columnas[size_t(i)];
    y << QStringLiteral("s.%1 = %2").arg(c.citada, normal(c, QStringLiteral("r")));
  }
  return y.join(QStringLiteral(" AND "));
}

// Rows `s` and `r` hold the same values, midnights taken as bare days, texts exactly.
QString identicas(const Tabla& t) {
  QStringList y;
  for (const Columna& c : t.columnas)
    y << QStringLiteral("%1 IS %2 COLLATE BINARY").arg(normal(c, QStringLiteral("s")), normal(c, QStringLiteral("r")));
  return y.join(QStringLiteral(" AND "));
}

bool ejecutar(QSqlQuery& q, const QString& sql, QSqlError& error, int* filas = nullptr) {
  if (!q.exec(sql)) {
    error = q.lastError();
    return false;
  }
  if (filas) *filas = q.numRowsAffected();
  q.finish();
  return true;
}

std::vector<Tabla> tablasConFechas(const QSqlDatabase& db, const Dialecto& d) {
  std::vector<Tabla> r;
  QStringList nombres, sqls;
  {
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'")))
      return r;
    while (q.next()) {
      nombres << q.value(0).toString();
      sqls << q.value(1).toString();
    }
  }
  for (qsizetype k = 0; k < nombres.size(); ++k) {
    Tabla t;
    t.nombre = nombres[k];
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT name, upper(type) FROM pragma_table_info(?) ORDER BY cid"));
    q.addBindValue(t.nombre);
    if (!q.exec()) continue;
    bool conFechas = false;
    while (q.next()) {
      Columna c;
      c.nombre = q.value(0).toString();
      const QString tipo = q.value(1).toString();
      c.fecha = tipo.contains(QLatin1String("DATE")) || tipo.contains(QLatin1String("TIME"));
      conFechas = conFechas || c.fecha;
      t.columnas.push_back(c);
    }
    if (!conFechas) continue;
    t.citada = d.citar(t.nombre);
    for (Columna& c : t.columnas) c.citada = d.citar(c.nombre);
    t.conRowid = !sqls[k].contains(QLatin1String("WITHOUT ROWID"), Qt::CaseInsensitive);
    QStringList indices;
    q.prepare(QStringLiteral("SELECT name FROM pragma_index_list(?) WHERE \"unique\" = 1"));
    q.addBindValue(t.nombre);
    if (q.exec())
      while (q.next()) indices << q.value(0).toString();
    for (const QString& indice : indices) {
      q.prepare(QStringLiteral("SELECT cid FROM pragma_index_info(?) ORDER BY seqno"));
      q.addBindValue(indice);
      if (!q.exec()) continue;
      std::vector<int> clave;
      bool conFecha = false, entera = true;
      while (q.next()) {
        const int cid = q.value(0).toInt();
        // An expression (cid -2) or the rowid (-1): not a key this rewrite can follow.
        if (cid < 0 || cid >= int(t.columnas.size())) {
          entera = false;
        } else {
          conFecha = conFecha || t.columnas[size_t(cid)].fecha;
          clave.push_back(cid);
        }
      }
      if (!entera || !conFecha) continue;
      t.claves.push_back(clave);
      for (int i : clave)
        if (std::find(t.nombran.begin(), t.nombran.end(), i) == t.nombran.end()) t.nombran.push_back(i);
    }
    std::sort(t.nombran.begin(), t.nombran.end());
    r.push_back(std::move(t));
  }
  return r;
}

// How the rows still in the old form are named: their key, and the dates kept.
QStringList filasNombradas(const QSqlDatabase& db, const Tabla& t, const QString& condicion) {
  std::vector<int> columnas = t.nombran;
  for (int i = 0; i < int(t.columnas.size()); ++i)
    if (t.columnas[size_t(i)].fecha && std::find(columnas.begin(), columnas.end(), i) == columnas.end())
      columnas.push_back(i);
  QStringList sel;
  for (int i : columnas) sel << QStringLiteral("r.") + t.columnas[size_t(i)].citada;
  QSqlQuery q(db);
  QStringList r;
  if (!q.exec(QStringLiteral("SELECT %1 FROM %2 r WHERE %3 ORDER BY r.rowid LIMIT %4")
                  .arg(sel.join(QStringLiteral(", ")), t.citada, condicion)
                  .arg(kFilasNombradas)))
    return r;
  while (q.next()) {
    QStringList f;
    for (int k = 0; k < int(columnas.size()); ++k) {
      const QVariant v = q.value(k);
      f << t.columnas[size_t(columnas[size_t(k)])].nombre + QLatin1Char(' ') +
               (v.isNull() ? QStringLiteral("nulo") : v.toString());
    }
    r << f.join(QStringLiteral(", "));
  }
  return r;
}

int contar(const QSqlDatabase& db, const QString& sql) {
  QSqlQuery q(db);
  return q.exec(sql) && q.next() ? q.value(0).toInt() : 0;
}

// The rewrite of one table inside the file's transaction; false when a statement failed (`error`
// says why). The warnings go to `avisos`.
bool reescribir(const QSqlDatabase& db, const Tabla& t, const QString& base, QStringList& avisos, QSqlError& error) {
  QSqlQuery q(db);
  int quitadas = 0;
  for (;;) {
    // Rewritten where the bare day repeats no key; again while a pass frees another's key.
    for (int cambiadas = 1; cambiadas > 0;) {
      cambiadas = 0;
      for (const Columna& c : t.columnas) {
        if (!c.fecha) continue;
        int n = 0;
        const QString sql = QStringLiteral("UPDATE OR IGNORE %1 SET %2 = substr(%2, 1, 10) WHERE %2 LIKE %3");
        if (!ejecutar(q, sql.arg(t.citada, c.citada, kMedianoche), error, &n)) return false;
        cambiadas += std::max(0, n);
      }
    }
    const QString viejas = QStringLiteral("SELECT COUNT(*) FROM %1 r WHERE %2").arg(t.citada, enFormaVieja(t, QStringLiteral("r")));
    if (!t.conRowid || t.claves.empty() || contar(db, viejas) == 0) break;
    // A row left in the old form that only repeats its twin: it goes, and the twin stays (of two
    // such old rows, the first). Then the rest is rewritten again.
    QStringList repetidas;
    for (const std::vector<int>& clave : t.claves)
      repetidas << QStringLiteral("SELECT r.rowid FROM %1 r JOIN %1 s ON %2 WHERE %3 AND %4 AND (NOT %5 OR s.rowid < r.rowid)")
                       .arg(t.citada, gemela(t, clave), enFormaVieja(t, QStringLiteral("r")), identicas(t),
                            enFormaVieja(t, QStringLiteral("s")));
    int n = 0;
    const QString borrar = QStringLiteral("DELETE FROM %1 WHERE rowid IN (%2)");
    if (!ejecutar(q, borrar.arg(t.citada, repetidas.join(QStringLiteral(" UNION "))), error, &n)) return false;
    if (n <= 0) break;
    quitadas += n;
  }
  if (quitadas > 0)
    avisos << QStringLiteral("La base de datos «%1»: en la tabla «%2» ").arg(base, t.nombre) +
                  Contar(quitadas,
                         QStringLiteral("se ha quitado %n fila que repetía otra con la fecha a medianoche escrita como "
                                        "«aaaa-mm-dd 00:00:00»; la otra, con los mismos datos, la tiene como «aaaa-mm-dd» y se "
                                        "conserva."),
                         QStringLiteral("se han quitado %n filas que repetían otras con la fecha a medianoche escrita como "
                                        "«aaaa-mm-dd 00:00:00»; las otras, con los mismos datos, la tienen como «aaaa-mm-dd» y "
                                        "se conservan."));
  const QString vieja = enFormaVieja(t, QStringLiteral("r"));
  QStringList conGemela;
  for (const std::vector<int>& clave : t.claves)
    conGemela << QStringLiteral("EXISTS (SELECT 1 FROM %1 s WHERE %2)").arg(t.citada, gemela(t, clave));
  const QString hayGemela =
      conGemela.isEmpty() ? QStringLiteral("0") : QLatin1Char('(') + conGemela.join(QStringLiteral(" OR ")) + QLatin1Char(')');
  const auto lista = [&](const QString& condicion, int n) {
    QStringList filas = filasNombradas(db, t, condicion);
    QString r = filas.join(QStringLiteral("; "));
    if (n > filas.size()) r += QStringLiteral(" y %1 más").arg(n - filas.size());
    return r;
  };
  const QString conClave = QStringLiteral("%1 AND %2").arg(vieja, hayGemela);
  if (const int n = contar(db, QStringLiteral("SELECT COUNT(*) FROM %1 r WHERE %2").arg(t.citada, conClave)); n > 0)
    avisos << QStringLiteral("La base de datos «%1»: en la tabla «%2» %3 la fecha a medianoche escrita como «aaaa-mm-dd "
                             "00:00:00», porque con el día solo repetiría%4 la clave de otra fila que tiene datos distintos; "
                             "no se ha borrado ninguna. Una búsqueda por ese día encuentra solo la otra: revise cuál debe "
                             "quedar. %5: %6.")
                  .arg(base, t.nombre, Contar(n, QStringLiteral("%n fila conserva"), QStringLiteral("%n filas conservan")),
                       Contar(n, QString(), QStringLiteral("n")), Contar(n, QStringLiteral("Fila"), QStringLiteral("Filas")),
                       lista(conClave, n));
  const QString sinClave = QStringLiteral("%1 AND NOT %2").arg(vieja, hayGemela);
  if (const int n = contar(db, QStringLiteral("SELECT COUNT(*) FROM %1 r WHERE %2").arg(t.citada, sinClave)); n > 0)
    avisos << QStringLiteral("La base de datos «%1»: en la tabla «%2» %3 la fecha a medianoche escrita como «aaaa-mm-dd "
                             "00:00:00», porque la tabla no admite el cambio. %4: %5.")
                  .arg(base, t.nombre, Contar(n, QStringLiteral("%n fila conserva"), QStringLiteral("%n filas conservan")),
                       Contar(n, QStringLiteral("Fila"), QStringLiteral("Filas")), lista(sinClave, n));
  return true;
}
// "a, b y c".
QString enumerar(const QStringList& partes) {
  if (partes.size() < 2) return partes.join(QString());
  return partes.mid(0, partes.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" y ") + partes.last();
}

// Why the file could not be brought to the one form, said after "porque".
QString motivo(const QSqlDatabase& db, const QSqlError& error) {
  switch (ErrorBD::desde(Motor::SQLite, error).categoria()) {
    case CategoriaError::SoloLectura:
      return QStringLiteral("el fichero es de solo lectura");
    case CategoriaError::TiempoAgotado:
    case CategoriaError::Bloqueo: {
      QSqlQuery q(db);
      const int segundos = q.exec(QStringLiteral("PRAGMA busy_timeout")) && q.next() ? q.value(0).toInt() / 1000 : 0;
      return segundos > 0 ? QStringLiteral("otro programa la estaba modificando y no la ha dejado libre en ") +
                                Contar(segundos, QStringLiteral("%n segundo"), QStringLiteral("%n segundos"))
                          : QStringLiteral("otro programa la estaba modificando");
    }
    default:
      return QStringLiteral("no se ha podido escribir en ella (%1)").arg(error.text());
  }
}

// The file stays as it was: said when it holds midnights of the old form, or when it cannot be read
// to know. Read without waiting, so a writer that keeps it does not hold the opening any longer.
QString avisoSinCambiar(const QSqlDatabase& db, const std::vector<Tabla>& tablas, const QString& base, const QSqlError& error) {
  QSqlQuery q(db);
  int espera = 0;
  if (q.exec(QStringLiteral("PRAGMA busy_timeout")) && q.next()) espera = q.value(0).toInt();
  const QString porque = motivo(db, error);
  q.exec(QStringLiteral("PRAGMA busy_timeout = 0"));
  QStringList donde;
  bool leido = true;
  for (const Tabla& t : tablas) {
    QSqlQuery c(db);
    if (!c.exec(QStringLiteral("SELECT COUNT(*) FROM %1 r WHERE %2").arg(t.citada, enFormaVieja(t, QStringLiteral("r")))) ||
        !c.next()) {
      leido = false;
      break;
    }
    if (const int n = c.value(0).toInt(); n > 0)
      donde << QStringLiteral("en la tabla «%1» (%2)").arg(t.nombre, Contar(n, QStringLiteral("%n fila"), QStringLiteral("%n filas")));
  }
  q.exec(QStringLiteral("PRAGMA busy_timeout = %1").arg(espera));
  if (leido && donde.isEmpty()) return {};
  const QString forma = QStringLiteral("fechas a medianoche escritas como «aaaa-mm-dd 00:00:00»");
  const QString dondeEscribe = QStringLiteral(", donde este programa escribe «aaaa-mm-dd»");
  return QStringLiteral("La base de datos «%1» no se ha podido poner al día porque %2, y se usa tal como está: %3. Mientras "
                        "sigan así, una lista ordenada por fecha pone esas filas detrás de las del mismo día escrito como "
                        "«aaaa-mm-dd», y junto a cada una puede escribirse otra con la misma clave y el día como "
                        "«aaaa-mm-dd». Se intentará de nuevo la próxima vez que se abra.")
      .arg(base, porque, leido ? QStringLiteral("hay ") + forma + QLatin1Char(' ') + enumerar(donde) + dondeEscribe
                               : QStringLiteral("puede haber ") + forma + dondeEscribe);
}

}  // namespace

void unaFormaPorFechaSQLite(const QSqlDatabase& db, const Dialecto& d) {
  {
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("PRAGMA user_version")) || !q.next() || q.value(0).toLongLong() != 0) return;
  }
  // Every name is quoted before the transaction begins: one that cannot be throws with nothing written.
  const std::vector<Tabla> tablas = tablasConFechas(db, d);
  const QString base = db.databaseName();
  QSqlDatabase bd = db;
  QSqlError error;
  QStringList avisos;
  bool bien = bd.transaction();
  if (!bien) error = bd.lastError();
  for (const Tabla& t : tablas) {
    if (!bien) break;
    bien = reescribir(db, t, base, avisos, error);
  }
  if (bien) {
    QSqlQuery q(db);
    bien = ejecutar(q, QStringLiteral("PRAGMA user_version = 1"), error);
  }
  if (bien && !bd.commit()) {
    error = bd.lastError();
    bien = false;
  }
  if (!bien) {
    bd.rollback();
    // Left as it was, and tried again at its next opening.
    {
      QMutexLocker l(&gMutexAvisos);
      if (gSinCambiar.contains(base)) return;
    }
    const QString aviso = avisoSinCambiar(db, tablas, base, error);
    QMutexLocker l(&gMutexAvisos);
    if (aviso.isEmpty() || gSinCambiar.contains(base)) return;
    gSinCambiar.insert(base);
    gAvisos << aviso;
    return;
  }
  QMutexLocker l(&gMutexAvisos);
  gAvisos << avisos;
}

QStringList AvisosFechasSQLite() {
  QMutexLocker l(&gMutexAvisos);
  QStringList r;
  r.swap(gAvisos);
  return r;
}
