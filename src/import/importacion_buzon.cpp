#include "import/importacion_buzon.h"
#include "common/varios.h"

#include "common/contexto.h"
#include "common/db/conexion.h"
#include "common/db/lectura_mysql.h"
#include "common/db/punto_guardado.h"
#include "common/db/sentencia_masiva_mysql.h"
#include "common/dialogos.h"
#include "common/fallo_conexion_web.h"
#include "common/ui/progreso.h"
#include "import/tanda_importacion.h"

#include <QCryptographicHash>
#include <QSet>
#include <QSqlError>
#include <QSqlRecord>
#include <QTime>
#include <algorithm>
#include <deque>
#include <optional>

// ---------------------------------------------------------------------------------------------
bool FilaBuzon::tiene(const QString& columna) const { return !buscarColumna(*columnas_, columna).isEmpty(); }

QVariant FilaBuzon::valor(const QString& columna) const {
  // Mostly spelt as the inbox spells it: an exact comparison first, which is far cheaper. No two
  // columns of a table differ only in case, so the column found is the same.
  for (int i = 0; i < columnas_->size(); ++i)
    if (columnas_->at(i) == columna) return valor(i);
  for (int i = 0; i < columnas_->size(); ++i)
    if (columnas_->at(i).compare(columna, Qt::CaseInsensitive) == 0) return valor(i);
  return {};
}

QVariant FilaBuzon::valor(int i) const { return valores_->at(i); }

// ---------------------------------------------------------------------------------------------
namespace {
// Rows named in one message; the rest are counted.
constexpr int filasNombradas = 10;

// A description as a sentence: ends in a full stop (or the mark it has).
QString frase(QString t) {
  t = t.trimmed();
  if (!t.isEmpty() && !t.endsWith(QLatin1Char('.')) && !t.endsWith(QLatin1Char('?')) && !t.endsWith(QLatin1Char('!')) &&
      !t.endsWith(QStringLiteral("…")))
    t += QLatin1Char('.');
  return t;
}
}  // namespace

void ErroresImportacion::anotar(const QString& descripcion, const QString& fila, const QString& remedio) {
  auto it = std::find_if(errores_.begin(), errores_.end(), [&](const Error& e) { return e.descripcion == descripcion; });
  if (it == errores_.end()) it = errores_.insert(errores_.end(), Error{descripcion, 0, {}, remedio});
  ++it->veces;
  if (!fila.isEmpty() && it->filas.size() < filasNombradas) it->filas << fila;
}

QString ErroresImportacion::mensaje(const QString& descripcion, int veces, const QStringList& filas, const QString& estado,
                                    const QString& remedio) {
  QString m = descripcion.trimmed();
  if (veces > 1) {
    if (m.endsWith(QLatin1Char('.')) && !m.endsWith(QStringLiteral("..."))) m.chop(1);
    m += remedio.isEmpty() ? Contar(veces, QStringLiteral(" (%n vez)"), QStringLiteral(" (%n veces)"))
                           : Contar(veces, QStringLiteral(" (%n fila)"), QStringLiteral(" (%n filas)"));
  }
  m = frase(m);
  if (!remedio.isEmpty()) m += QLatin1Char(' ') + frase(remedio);
  if (!filas.isEmpty()) {
    m += (filas.size() == 1 ? QStringLiteral("\nFila: ") : QStringLiteral("\nFilas: ")) + filas.join(QStringLiteral("; "));
    if (veces > filas.size()) m += QStringLiteral("; y %1 más").arg(veces - filas.size());
    m += QLatin1Char('.');
  }
  return m + QLatin1Char('\n') + estado;
}

void ErroresImportacion::mostrar(const ResultadoImportacion& r) {
  if (errores_.empty()) return;
  const QString estado = estadoImportacion(r);
  for (const Error& e : errores_) ctx_.dialogos().mensaje(mensaje(e.descripcion, e.veces, e.filas, estado, e.remedio));
  errores_.clear();
}

void ResultadoImportacion::sumar(const ResultadoImportacion& p) {
  leidas += p.leidas;
  copiadas += p.copiadas;
  descartadas += p.descartadas;
  rechazadas += p.rechazadas;
  borradasWeb += p.borradasWeb;
  interrumpida = interrumpida || p.interrumpida;
  tiempoAgotado = tiempoAgotado || p.tiempoAgotado;
  sinBorrarWeb = sinBorrarWeb || p.sinBorrarWeb;
  copiaIncierta = copiaIncierta || p.copiaIncierta;
  borradoIncierto = borradoIncierto || p.borradoIncierto;
  enEspera.insert(enEspera.end(), p.enEspera.begin(), p.enEspera.end());
  partes.push_back(p);
}

namespace {
// "1 fila traspasada", "3 filas traspasadas": a count of rows and words that agree with it.
QString filas(qint64 n, const QString& singular, const QString& plural) {
  return Contar(n, QStringLiteral("%n fila ") + singular, QStringLiteral("%n filas ") + plural);
}

// Rows that were to leave the web after the commit: whether they did.
QString fueraDeLaWeb(const ResultadoImportacion& r, qint64 n) {
  if (r.borradoIncierto)
    return Contar(n, QStringLiteral("; no se sabe si se ha borrado de la Web: compruébelo antes de repetir la recepción"),
                QStringLiteral("; no se sabe si se han borrado de la Web: compruébelo antes de repetir la recepción"));
  if (r.sinBorrarWeb)
    return Contar(n, QStringLiteral(", que no se ha podido borrar de la Web: sigue también en ella"),
                QStringLiteral(", que no se han podido borrar de la Web: siguen también en ella"));
  return Contar(n, QStringLiteral(" y borrada de la Web"),
                QStringLiteral(" y borradas de la Web"));
}
}  // namespace

QString estadoImportacion(const ResultadoImportacion& r) {
  if (!r.partes.empty()) {
    QStringList lineas;
    for (const ResultadoImportacion& p : r.partes) lineas << estadoImportacion(p);
    return lineas.join(QLatin1Char('\n'));
  }
  const QString nombre = r.nombre + QStringLiteral(": ");
  // Nothing was taken off the web: either nothing was committed, or it is not known whether it was.
  if (r.copiaIncierta)
    return nombre +
           Contar(r.copiadas, QStringLiteral("no se sabe si la fila traspasada ha llegado a la empresa"),
                  QStringLiteral("no se sabe si las %n filas traspasadas han llegado a la empresa")) +
           QStringLiteral(": compruébelo antes de repetir la recepción; todas sus filas siguen en la Web.");
  if (r.interrumpida) return nombre + QStringLiteral("no se ha traspasado nada a la empresa; todas sus filas siguen en la Web.");
  if (r.leidas == 0) return nombre + QStringLiteral("ninguna fila que traspasar.");
  QStringList hecho;
  if (r.copiadas > 0)
    hecho << filas(r.copiadas, QStringLiteral("traspasada a la empresa"), QStringLiteral("traspasadas a la empresa")) +
                 fueraDeLaWeb(r, r.copiadas);
  if (r.descartadas > 0) {
    QString d = filas(r.descartadas, QStringLiteral("que no era para la empresa (o que ya tenía)"),
                      QStringLiteral("que no eran para la empresa (o que ya tenía)"));
    if (r.borradoIncierto || r.sinBorrarWeb) d += QStringLiteral(" sin traspasar") + fueraDeLaWeb(r, r.descartadas);
    else d += Contar(r.descartadas, QStringLiteral(" borrada de la Web sin traspasar"), QStringLiteral(" borradas de la Web sin traspasar"));
    hecho << d;
  }
  if (hecho.isEmpty()) hecho << QStringLiteral("ninguna fila traspasada a la empresa");
  QString t = nombre + hecho.join(QStringLiteral("; ")) + QLatin1Char('.');
  if (r.rechazadas == 0) return t + QStringLiteral(" Ninguna de las filas leídas sigue en la Web sin traspasar.");
  t += Contar(r.rechazadas, QStringLiteral("\nSigue en la Web, sin traspasar, %n fila:"),
              QStringLiteral("\nSiguen en la Web, sin traspasar, %n filas:"));
  for (const ResultadoImportacion::Espera& e : r.enEspera) {
    t += QStringLiteral("\n- ") + e.motivo + QStringLiteral(": ") + e.nombradas.join(QStringLiteral("; "));
    if (e.filas > e.nombradas.size()) t += QStringLiteral("; y %1 más").arg(e.filas - e.nombradas.size());
    t += QLatin1Char('.');
  }
  return t;
}

QString describirFila(const FilaBuzon& fila, qint64 ordinal) {
  QStringList partes;
  for (const char* c : {"CodigoCliente", "NumeroCliente"})
    if (const QVariant v = fila.valor(QLatin1String(c)); !v.isNull()) {
      partes << QStringLiteral("cliente %1").arg(v.toString());
      break;
    }
  if (const QVariant v = fila.valor(QStringLiteral("CIF")); !v.isNull()) partes << QStringLiteral("CIF %1").arg(v.toString());
  const QDateTime dia = leerFechaHora(fila.valor(QStringLiteral("FechaRegistro")));
  const QDateTime hora = leerFechaHora(fila.valor(QStringLiteral("HoraRegistro")));
  if (dia.isValid()) {
    QString r = QStringLiteral("registrada el ") + dia.date().toString(QStringLiteral("dd/MM/yyyy"));
    const QTime t = hora.isValid() ? hora.time() : dia.time();
    if (hora.isValid() || t != QTime(0, 0)) r += QStringLiteral(" a las ") + t.toString(QStringLiteral("HH:mm"));
    partes << r;
  }
  if (partes.isEmpty()) return QStringLiteral("la n.º %1 de las leídas").arg(ordinal);
  return partes.join(QStringLiteral(", "));
}

QString textoRechazo(const ErrorBD& e, const QString& tablaEmpresa, const QStringList& secretos) {
  // Our own refusals are Spanish and name what they must.
  if (!e.esDelServidor()) return e.descripcion();
  const QString tabla = tablaEmpresa.isEmpty() ? QStringLiteral("de la empresa") : QStringLiteral("«%1» de la empresa").arg(tablaEmpresa);
  QString motivo;
  if (e.categoria() == CategoriaError::ValorRechazado) {
    const QString t = e.descripcion().toLower();
    QString porque = QStringLiteral("no admite su valor");
    if (t.contains(QLatin1String("null"))) porque = QStringLiteral("no admite que quede vacía");
    else if (t.contains(QLatin1String("too long")) || t.contains(QLatin1String("truncat")))
      porque = QStringLiteral("no admite un valor tan largo");
    motivo = e.columna().isEmpty() ? QStringLiteral("La tabla %1 no admite un valor de la fila").arg(tabla)
                                   : QStringLiteral("La columna «%1» de la tabla %2 %3").arg(e.columna(), tabla, porque);
  } else if (esFilaRechazada(e.categoria())) {
    motivo = QStringLiteral("La tabla %1 rechaza la fila: ya tiene una con la misma clave o la fila incumple una de sus reglas")
                 .arg(tabla);
  } else {
    motivo = QStringLiteral("La tabla %1 no admite la fila").arg(tabla);
  }
  return frase(motivo) + QStringLiteral(" Detalle del servidor: ") + frase(ocultarValores(textoSinValores(e.descripcion()), secretos));
}

bool esFalloServidor(const ErrorBD& e) {
  // The SQLite driver reports a refused value as a connection error ("Unable to fetch row").
  const QString texto = e.descripcion().toLower();
  if (texto.contains(QLatin1String("constraint failed")) || texto.contains(QLatin1String("datatype mismatch")))
    return false;
  switch (e.categoria()) {
    case CategoriaError::TiempoAgotado: case CategoriaError::Conexion: case CategoriaError::RecordsetCerrado:
    case CategoriaError::TablaNoExiste:
      return true;
    default: break;
  }
  // Full disk or table, out of memory: nothing of the import can be trusted to commit.
  const QString c = e.codigoNativo().trimmed();
  for (const char* x : {"1021", "1114", "1030", "1037", "1038", "1041", "1180", "1213", "1792"})
    if (c == QLatin1String(x)) return true;
  const QString t = e.descripcion().toLower();
  return t.contains(QLatin1String("disk")) || t.contains(QLatin1String("database or disk is full")) ||
         t.contains(QLatin1String("out of memory"));
}

QString buscarColumna(const QStringList& columnas, const QString& nombre) {
  for (const QString& c : columnas)
    if (c.compare(nombre, Qt::CaseInsensitive) == 0) return c;
  return {};
}

QDateTime fechaHoraFija(const QDate& d, const QTime& t) { return QDateTime(d, t, Qt::UTC); }

QDateTime leerFechaHora(const QVariant& v) {
  if (v.isNull() || !v.isValid()) return {};
  switch (v.typeId()) {
    case QMetaType::QDateTime: {
      const QDateTime f = v.toDateTime();
      if (!f.isValid()) return {};
      return f.timeSpec() == Qt::UTC ? f : fechaHoraFija(f.date(), f.time());  // UTC: as the import reads MariaDB's
    }
    case QMetaType::QDate: return v.toDate().isValid() ? fechaHoraFija(v.toDate(), QTime(0, 0)) : QDateTime();
    case QMetaType::QTime: return v.toTime().isValid() ? fechaHoraFija(QDate(1900, 1, 1), v.toTime()) : QDateTime();
    case QMetaType::QString: case QMetaType::QByteArray: break;
    default: return {};  // a number (zero) is no date
  }
  const QString s = v.toString().trimmed();
  if (s.isEmpty()) return {};
  for (const char* f : {"HH:mm:ss", "HH:mm", "H:mm:ss", "H:mm"}) {
    const QTime t = QTime::fromString(s, QString::fromLatin1(f));
    if (t.isValid()) return fechaHoraFija(QDate(1900, 1, 1), t);
  }
  const QDate d = QDate::fromString(s.left(10), Qt::ISODate);
  if (!d.isValid() || s.size() < 10) return {};
  if (s.size() == 10) return fechaHoraFija(d, QTime(0, 0));
  // "yyyy-MM-dd HH:mm[:ss]" (or with a "T"); what follows the seconds does not count.
  if (s.size() < 16 || (s.at(10) != QLatin1Char(' ') && s.at(10) != QLatin1Char('T'))) return {};
  QTime t = QTime::fromString(s.mid(11, 8), QStringLiteral("HH:mm:ss"));
  if (!t.isValid()) t = QTime::fromString(s.mid(11, 5), QStringLiteral("HH:mm"));
  return t.isValid() ? fechaHoraFija(d, t) : QDateTime();
}

QVariant valorFecha(const QVariant& v) {
  if (v.isNull()) return v;
  const QDateTime f = leerFechaHora(v);
  // A text that is no date goes as it came: the company takes it as it is or refuses the row.
  if (!f.isValid()) return v.typeId() == QMetaType::QString ? v : QVariant(QMetaType(QMetaType::QDateTime));
  return f;
}

// ---------------------------------------------------------------------------------------------
ImportacionBuzon::ImportacionBuzon(Contexto& ctx, Progreso& progreso, ErroresImportacion& errores, TandaImportacion* tanda)
    : ctx_(ctx), progreso_(progreso), errores_(errores), tanda_(tanda) {}

void ImportacionBuzon::esperarBorrados() {
  if (tanda_) tanda_->recoger();
}

// The row's values as the server writes them, NULL apart from every text: on MariaDB the MD5 of
// each value's bytes as a quoted literal (NULL a bare word), on SQLite each value as an SQL literal,
// in hexadecimal (the program keeps its MD5). Computed by the server both when read and when
// deleted, so nothing the client converts can make a row copied look different.
QString ImportacionBuzon::expresionIdentidad(Conexion& web, const QStringList& columnas, const QString& prefijo) {
  QStringList partes;
  if (web.motor() == Motor::SQLite) {
    for (const QString& c : columnas) partes << QStringLiteral("quote(%1%2)").arg(prefijo, web.citar(c));
    return QStringLiteral("hex(") + partes.join(QStringLiteral("||','||")) + QLatin1Char(')');
  }
  // A quoted literal has its quotes escaped inside, so the list of them reads back one way only;
  // one function a value costs the server less than a length and a separator.
  for (const QString& c : columnas) partes << QStringLiteral("QUOTE(CAST(%1%2 AS BINARY))").arg(prefijo, web.citar(c));
  return QStringLiteral("MD5(CONCAT_WS(',',") + partes.join(QLatin1Char(',')) + QStringLiteral("))");
}

namespace {
QByteArray clave(Motor motor, const QVariant& v) {
  if (motor == Motor::SQLite) return QCryptographicHash::hash(v.toString().toLatin1(), QCryptographicHash::Md5);
  return v.toString().toLatin1();
}

// Null and the empty text lose nothing where they cannot go.
bool tieneValor(const QVariant& v) {
  if (v.isNull()) return false;
  if (v.typeId() == QMetaType::QString) return !v.toString().isEmpty();
  if (v.typeId() == QMetaType::QByteArray) return !v.toByteArray().isEmpty();
  return true;
}

}  // namespace

void ImportacionBuzon::ejecutar(const Definicion& def, ResultadoImportacion& r, std::vector<Copiadas>* aplazar) {
  Conexion& web = ctx_.web();
  Conexion& empresa = ctx_.empresa();
  const bool sqlite = web.motor() == Motor::SQLite;
  std::vector<Leida> copiadas;
  const qint64 copiadasAlEmpezar = r.copiadas;
  // Rows not for the company: apart, since a batch replayed takes back what it had noted.
  std::vector<Leida> descartadas;
  QStringList columnas;
  try {
    // The columns the import reads by name that the inbox lacks (renamed or dropped on the web).
    const QStringList deLaWeb = web.columnas(def.buzon);
    QStringList faltan;
    for (const QString& c : def.soloColumnas + def.leidas)
      if (buscarColumna(deLaWeb, c).isEmpty() && buscarColumna(faltan, c).isEmpty()) faltan << c;
    if (def.soloColumnas.isEmpty()) {
      columnas = deLaWeb;
    } else {
      for (const QString& c : def.soloColumnas)
        if (const QString x = buscarColumna(deLaWeb, c); !x.isEmpty()) columnas << x;
    }
    const QString tabla = web.citar(def.buzon);
    const qint64 total = web.valor(QStringLiteral("SELECT COUNT(*) FROM ") + tabla).toLongLong();
    progreso_.fase(def.titulo, total);

    QStringList lista;
    for (const QString& c : columnas) lista << QStringLiteral("t.") + web.citar(c);
    QString sql = QStringLiteral("SELECT ");
    int primera = 0;
    if (def.borrarWeb) {
      sql += expresionIdentidad(web, columnas, QStringLiteral("t.")) + QStringLiteral(" AS cw_id, ");
      primera = 1;
      if (sqlite) {
        sql += QStringLiteral("t.rowid AS cw_fila, ");
        primera = 2;
      }
    }
    sql += lista.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + tabla + QStringLiteral(" t");
    QStringList orden;
    for (const QString& o : def.orden) {
      const QString c = buscarColumna(columnas, o);
      if (!c.isEmpty()) orden << QStringLiteral("t.") + web.citar(c);
    }
    if (!orden.isEmpty()) sql += QStringLiteral(" ORDER BY ") + orden.join(QStringLiteral(", "));

    Transaccion transaccion(empresa);
    {
      // Before the read: on MariaDB the inbox's rows then come as the server sends them, and
      // nothing else may use the web connection until the last one is read.
      if (def.preparar) def.preparar(columnas);
      // Inbox columns whose values the company table has no column for (added on the web).
      std::vector<int> sinDestino;
      if (def.sinDestino)
        for (const QString& c : def.sinDestino())
          if (const qsizetype i = columnas.indexOf(buscarColumna(columnas, c)); i >= 0) sinDestino.push_back(int(i));
      // The import reads a date-time's fields only (leerFechaHora), and so do the company's writes.
      const std::unique_ptr<LecturaMysql> enCurso = LecturaMysql::abrir(web, sql, true);
      std::optional<Consulta> consulta;
      if (!enCurso) consulta.emplace(web.consulta(sql));
      auto siguiente = [&] { return enCurso ? enCurso->siguiente() : consulta->siguiente(); };
      auto valor = [&](int i) { return enCurso ? enCurso->valor(i) : consulta->valor(i); };
      // Rows go in batches under one savepoint; a batch in which a row is refused is undone and
      // replayed row by row, each row under its own savepoint, so only the refused rows stay out.
      const bool porLotes = bool(def.anotar) && bool(def.escribir);
      constexpr size_t filasPorLote = 200;
      std::vector<Pendiente> lote;
      QSet<QByteArray> clavesLote;
      std::unique_ptr<PuntoGuardado> puntoLote;
      qint64 copiadasAlAbrir = 0;
      size_t leidasAlAbrir = 0;
      auto anotar = [&](DestinoFila destino, const Leida& l) {
        if (destino == DestinoFila::Copiada) ++r.copiadas;
        if (def.borrarWeb) copiadas.push_back(l);
      };
      // A row the company cannot take whole is not copied and waits on the web; so do the later rows
      // of its item, which would replace it. Each cause is named once, with its rows (each known by
      // its place in the read when the message cannot name it otherwise) and what mends it.
      QSet<QByteArray> enEspera;
      auto esperar = [&](const Pendiente& p, const QString& motivo) {
        ++r.rechazadas;
        if (!p.clave.isEmpty()) enEspera.insert(p.clave);
        auto it = std::find_if(r.enEspera.begin(), r.enEspera.end(),
                               [&](const ResultadoImportacion::Espera& x) { return x.motivo == motivo; });
        if (it == r.enEspera.end()) it = r.enEspera.insert(r.enEspera.end(), {motivo, 0, {}});
        if (++it->filas <= filasNombradas) it->nombradas << describirFila(FilaBuzon(p.valores, columnas), p.ordinal);
      };
      auto lista = [](const QStringList& nombres) {
        QStringList citados;
        for (const QString& c : nombres) citados << QStringLiteral("«%1»").arg(c);
        return (citados.size() == 1 ? QStringLiteral("la columna ") : QStringLiteral("las columnas ")) +
               citados.join(QStringLiteral(", "));
      };
      auto nombrar = [&](const Pendiente& p, const QString& motivo, const QString& remedio) {
        errores_.anotar(motivo, describirFila(FilaBuzon(p.valores, columnas), p.ordinal), remedio);
      };
      // Whether a row read goes on to be copied: one not for the company leaves the web uncopied
      // (after the columns the import reads are known to be there), one with a value the company
      // has nowhere to keep waits.
      auto paraCopiar = [&](const Pendiente& p) {
        if (!faltan.isEmpty()) {
          for (const QString& c : faltan)
            nombrar(p,
                    QStringLiteral("La tabla «%1» de la Web no tiene la columna «%2»: sus filas no se han traspasado y siguen "
                                   "enteras en la Web")
                        .arg(def.buzon, c),
                    QStringLiteral("Se traspasarán en la próxima recepción cuando la tabla de la Web vuelva a tener esa columna"));
          esperar(p, QStringLiteral("por faltar %1 en la tabla «%2» de la Web").arg(lista(faltan), def.buzon));
          return false;
        }
        if (def.descartada && def.descartada(FilaBuzon(p.valores, columnas))) {
          if (def.borrarWeb) descartadas.push_back(p.leida);
          return false;
        }
        QStringList sinSitio;
        for (int i : sinDestino)
          if (tieneValor(p.valores.at(i))) {
            sinSitio << columnas.at(i);
            nombrar(p,
                    QStringLiteral("La tabla «%1» de la empresa no tiene la columna «%2» de la tabla «%3» de la Web: las filas con "
                                   "un valor en ella no se han traspasado y siguen enteras en la Web")
                        .arg(def.destino, columnas.at(i), def.buzon),
                    QStringLiteral("Se traspasarán en la próxima recepción cuando la tabla de la empresa tenga esa columna"));
          }
        if (!sinSitio.isEmpty())
          esperar(p, QStringLiteral("por un valor en %1, que la tabla «%2» de la empresa no tiene").arg(lista(sinSitio), def.destino));
        return sinSitio.isEmpty();
      };
      auto detras = [&](const Pendiente& p) {
        if (p.clave.isEmpty() || !enEspera.contains(p.clave)) return false;
        nombrar(p,
                QStringLiteral("Sigue en la Web sin traspasar una fila anterior a la que estas sustituirían: las posteriores "
                               "esperan enteras detrás de ella"),
                QStringLiteral("Se traspasarán después de ella, en su orden, para que en la empresa quede la más reciente"));
        esperar(p, QStringLiteral("por seguir en la Web una anterior a la que sustituirían"));
        return true;
      };
      auto rechazar = [&](const ErrorBD& e, const Pendiente& p) {
        if (esFalloServidor(e)) throw e;
        QStringList secretos;
        for (int i = 0; i < columnas.size(); ++i)
          if (esColumnaSecreta(columnas.at(i)) && !p.valores.at(i).isNull()) secretos << p.valores.at(i).toString();
        nombrar(p, textoRechazo(e, def.destino, secretos),
                QStringLiteral("Las filas rechazadas no se han traspasado y siguen enteras en la Web: se traspasarán en la "
                               "próxima recepción cuando se corrijan allí o la empresa pueda admitirlas"));
        esperar(p, QStringLiteral("por valores que la tabla «%1» de la empresa no admite").arg(def.destino));
      };
      auto abrirLote = [&] {
        lote.clear();
        clavesLote.clear();
        copiadasAlAbrir = r.copiadas;
        leidasAlAbrir = copiadas.size();
        if (!porLotes) puntoLote = std::make_unique<PuntoGuardado>(empresa, QStringLiteral("cw_lote_buzon"));
      };
      // Undoes a batch back to its savepoint and copies its rows again one by one.
      auto repetir = [&](std::vector<Pendiente>& filas, std::unique_ptr<PuntoGuardado>& punto, qint64 copiadasAntes,
                         size_t leidasAntes) {
        if (punto) punto->deshacer();
        punto.reset();
        if (def.descartar) def.descartar();
        r.copiadas = copiadasAntes;
        copiadas.resize(leidasAntes);
        if (def.restaurar) def.restaurar(r.copiadas);
        for (const Pendiente& p : filas) {
          if (detras(p)) continue;
          const FilaBuzon fila(p.valores, columnas);
          try {
            PuntoGuardado punto(empresa, QStringLiteral("cw_fila_buzon"));
            const DestinoFila destino = def.copiar(fila);
            punto.liberar();
            anotar(destino, p.leida);
          } catch (const ErrorBD& e) {
            rechazar(e, p);
          }
        }
        filas.clear();
      };
      auto filaAFila = [&] { repetir(lote, puntoLote, copiadasAlAbrir, leidasAlAbrir); };
      // A batch whose last writes may still be on their way (`comprobar`): its rows and savepoint
      // are kept until its outcome is known, while the next batch is read.
      struct EnVuelo {
        std::vector<Pendiente> lote;
        std::unique_ptr<PuntoGuardado> punto;
        qint64 copiadasAlAbrir = 0;
        size_t leidasAlAbrir = 0;
      };
      std::optional<EnVuelo> enVuelo;
      // Rows whose item the batch being gathered already has: they wait for the next batch, in the
      // order read, so the earlier row is written first and the later one replaces it.
      std::deque<Pendiente> aplazadas;
      QSet<QByteArray> clavesAplazadas;
      auto claveDe = [](const Pendiente& p) { return p.clave; };
      std::function<void(Pendiente&&)> enLote;
      auto resolverEnVuelo = [&] {
        if (!enVuelo) return;
        EnVuelo v = std::move(*enVuelo);
        enVuelo.reset();
        try {
          def.comprobar();
          v.punto->liberar();
          return;
        } catch (const ErrorBD& e) {
          if (esFalloServidor(e)) throw;
        }
        // The batch being gathered is not written yet: forgotten with the refused one, and gathered
        // again once that one is replayed (a numbering goes on from the replay).
        std::vector<Pendiente> actual = std::move(lote);
        repetir(v.lote, v.punto, v.copiadasAlAbrir, v.leidasAlAbrir);
        abrirLote();
        for (Pendiente& p : actual) enLote(std::move(p));
      };
      auto cerrarLote = [&] {
        resolverEnVuelo();
        if (porLotes && !lote.empty()) {
          puntoLote = std::make_unique<PuntoGuardado>(empresa, QStringLiteral("cw_lote_buzon"));
          try {
            def.escribir();
          } catch (const ErrorBD& e) {
            if (esFalloServidor(e)) throw;
            filaAFila();
          }
          if (puntoLote && def.comprobar) {
            enVuelo = EnVuelo{std::move(lote), std::move(puntoLote), copiadasAlAbrir, leidasAlAbrir};
            lote.clear();
            return;
          }
        }
        if (puntoLote) puntoLote->liberar();
        puntoLote.reset();
        lote.clear();
      };
      // Into the batch; `k` is its item, which the batch does not have yet.
      auto meter = [&](Pendiente&& p, const QByteArray& k) {
        if (detras(p)) return;
        try {
          const DestinoFila destino = def.anotar(FilaBuzon(p.valores, columnas));
          if (!k.isEmpty()) clavesLote.insert(k);
          anotar(destino, p.leida);
          lote.push_back(std::move(p));
        } catch (const ErrorBD& e) {
          rechazar(e, p);
        }
      };
      // A row read after every row waiting: waits too when the batch or a waiting row has its item.
      auto leida = [&](Pendiente&& p) {
        const QByteArray k = claveDe(p);
        if (!k.isEmpty() && (clavesLote.contains(k) || clavesAplazadas.contains(k))) {
          clavesAplazadas.insert(k);
          aplazadas.push_back(std::move(p));
          return;
        }
        meter(std::move(p), k);
      };
      // Rows of a batch gathered again (see resolverEnVuelo): read before every row waiting.
      enLote = [&](Pendiente&& p) {
        const QByteArray k = claveDe(p);
        meter(std::move(p), k);
      };
      // The batch is written and the next one begins with the rows that wait, as far as they fit.
      auto siguienteLote = [&] {
        cerrarLote();
        abrirLote();
        std::deque<Pendiente> antes;
        antes.swap(aplazadas);
        clavesAplazadas.clear();
        while (!antes.empty()) {
          if (lote.size() >= filasPorLote) {
            // The rest waits again, behind those of them that wait already.
            for (Pendiente& p : antes) {
              clavesAplazadas.insert(claveDe(p));
              aplazadas.push_back(std::move(p));
            }
            break;
          }
          leida(std::move(antes.front()));
          antes.pop_front();
        }
      };
      qint64 n = 0;
      abrirLote();
      while (siguiente()) {
        ++r.leidas;
        Pendiente p;
        p.ordinal = r.leidas;
        p.valores.reserve(columnas.size());
        for (int i = 0; i < columnas.size(); ++i) p.valores << valor(primera + i);
        if (def.borrarWeb) p.leida = {sqlite ? valor(1).toLongLong() : 0, clave(web.motor(), valor(0))};
        // Asked once, just before the batch asks for the row (see CopiarReemplazando).
        if (def.claveLote) p.clave = def.claveLote(FilaBuzon(p.valores, columnas));
        if (!paraCopiar(p)) {
          // Waits on the web, or leaves it uncopied.
        } else if (porLotes) {
          leida(std::move(p));
        } else if (!detras(p)) {
          lote.push_back(std::move(p));
          try {
            anotar(def.copiar(FilaBuzon(lote.back().valores, columnas)), lote.back().leida);
          } catch (const ErrorBD& e) {
            if (esFalloServidor(e)) throw;
            filaAFila();
            abrirLote();
          }
        }
        if (porLotes) {
          // Rows waiting are held no further than a batch's worth.
          while (lote.size() >= filasPorLote || aplazadas.size() >= filasPorLote) siguienteLote();
        } else if (lote.size() >= filasPorLote) {
          cerrarLote();
          abrirLote();
        }
        progreso_.avance(++n);
      }
      while (!aplazadas.empty()) siguienteLote();
      cerrarLote();
      resolverEnVuelo();
    }
    // Nothing is committed once the run's lock on the web office is gone (with the web session
    // that held it, or from under this import's own connection).
    web.comprobarSesion();
    transaccion.confirmar();
  } catch (const std::exception& e) {
    r.interrumpida = true;
    // A commit whose answer was lost or late may have been done: its rows are not said uncopied.
    if (const auto* bd = dynamic_cast<const ErrorBD*>(&e); bd && bd->resultadoIncierto()) r.copiaIncierta = true;
    else r.copiadas = 0;
    anotarFallo(e, r);
    return;
  }
  // The rows copied leave the web whatever became of the others: a later run never copies them again.
  copiadas.insert(copiadas.end(), descartadas.begin(), descartadas.end());
  if (def.borrarWeb) r.descartadas += qint64(copiadas.size()) - (r.copiadas - copiadasAlEmpezar);
  if (!def.borrarWeb || copiadas.empty()) return;
  Copiadas c{def.buzon, columnas, std::move(copiadas)};
  if (aplazar) aplazar->push_back(std::move(c));
  else borrar(std::move(c), r);
}

void ImportacionBuzon::borrar(Copiadas&& copiadas, ResultadoImportacion& r) {
  if (copiadas.filas.empty()) return;
  if (tanda_ && tanda_->enParalelo()) {
    // The delete goes on the run's own web connection while the next inbox is read and written;
    // its outcome is taken into this result before the run reports it.
    struct Borrado {
      Copiadas c;
      qint64 borradas = 0;
    };
    auto b = std::make_shared<Borrado>(Borrado{std::move(copiadas)});
    Contexto& ctx = ctx_;
    ErroresImportacion& errores = errores_;
    tanda_->encolar([b](Conexion& c) { b->borradas = borrarCopiadas(c, b->c.buzon, b->c.columnas, b->c.filas); },
                    [b, &ctx, &errores, &r](bool hecho, std::exception_ptr fallo) {
                      // Not run (an earlier delete failed there): in line, on the program's connection.
                      if (!hecho) {
                        try {
                          b->borradas = borrarCopiadas(ctx.web(), b->c.buzon, b->c.columnas, b->c.filas);
                        } catch (...) {
                          fallo = std::current_exception();
                        }
                      }
                      if (fallo) {
                        r.sinBorrarWeb = true;
                        try {
                          std::rethrow_exception(fallo);
                        } catch (const ErrorBD& e) {
                          r.borradoIncierto = r.borradoIncierto || e.resultadoIncierto();
                          anotarFallo(ctx, errores, e, r);
                        } catch (const std::exception& e) {
                          anotarFallo(ctx, errores, e, r);
                        } catch (...) {
                          errores.anotar(QStringLiteral("Error desconocido al borrar de la Web"));
                        }
                      } else {
                        r.borradasWeb += b->borradas;
                      }
                    });
    return;
  }
  try {
    r.borradasWeb += borrarCopiadas(ctx_.web(), copiadas.buzon, copiadas.columnas, copiadas.filas);
  } catch (const std::exception& e) {
    r.sinBorrarWeb = true;
    if (const auto* bd = dynamic_cast<const ErrorBD*>(&e); bd && bd->resultadoIncierto()) r.borradoIncierto = true;
    anotarFallo(e, r);
  }
}

qint64 ImportacionBuzon::borrarCopiadas(Conexion& web, const QString& buzon, const QStringList& columnas,
                                        const std::vector<Leida>& copiadas) {
  if (copiadas.empty()) return 0;
  const QString tabla = web.citar(buzon);
  {
    if (web.motor() == Motor::SQLite) {
      // The rowid finds the row; its values must still be those read.
      Transaccion t(web);
      const QString id = expresionIdentidad(web, columnas, tabla + QLatin1Char('.'));
      Sentencia leer(web, QStringLiteral("SELECT ") + id + QStringLiteral(" FROM ") + tabla + QStringLiteral(" WHERE rowid = ?"));
      Sentencia borrar(web, QStringLiteral("DELETE FROM ") + tabla + QStringLiteral(" WHERE rowid = ?"));
      qint64 borradas = 0;
      for (const Leida& l : copiadas) {
        Consulta c = leer.consultar({l.fila});
        if (c.siguiente() && clave(Motor::SQLite, c.valor(0)) == l.clave) borradas += borrar.ejecutar({l.fila});
      }
      t.confirmar();
      return borradas;
    }
    // MariaDB: the values read go to a temporary table, and one count and one delete join it, so the
    // inbox (which has no index) is scanned twice in all, not once per row.
    QHash<QByteArray, int> cuenta;
    for (const Leida& l : copiadas) ++cuenta[l.clave];
    // In memory the server writes and looks up the identities in a fraction of the time it takes
    // on disk. A row takes about 70 bytes there; a set that might not fit under the server's limit
    // for such tables goes to disk.
    const qint64 limite = web.valor(QStringLiteral("SELECT @@max_heap_table_size")).toLongLong();
    const bool enMemoria = qint64(cuenta.size()) * 128 <= limite;
    // Dropped and made again rather than emptied row by row; a temporary table's drop commits nothing,
    // so it goes before the delete's commit: once the delete is committed nothing is left to fail.
    web.ejecutar(QStringLiteral("DROP TEMPORARY TABLE IF EXISTS cw_copiadas"));
    web.ejecutar(QStringLiteral("CREATE TEMPORARY TABLE cw_copiadas (h BINARY(32) NOT NULL PRIMARY KEY, n INT NOT NULL)") +
                 (enMemoria ? QStringLiteral(" ENGINE=MEMORY") : QString()));
    if (SentenciaMasivaMySQL::disponible(web)) {
      // One prepared insert bound to arrays of values: a round trip per thousand values read.
      SentenciaMasivaMySQL insertar(web, QStringLiteral("INSERT INTO cw_copiadas (h, n) VALUES (?, ?)"), 2, 1000,
                                    SentenciaMasivaMySQL::SiFalla::Lanzar,
                                    {SentenciaMasivaMySQL::Tipo::Texto, SentenciaMasivaMySQL::Tipo::Entero});
      QVariant h, n;
      const QVariant* fila[2] = {&h, &n};
      for (auto it = cuenta.cbegin(); it != cuenta.cend(); ++it) {
        h = QString::fromLatin1(it.key());
        n = it.value();
        insertar.anadirFila(fila);
        if (insertar.filas() >= 1000) insertar.enviar(false);
      }
      insertar.enviar(false);
      web.completarPendiente();
      insertar.recoger();
    } else {
      const int porLote = 500;
      QStringList marcas;
      QVariantList valores;
      auto enviar = [&] {
        if (valores.isEmpty()) return;
        web.ejecutar(QStringLiteral("INSERT INTO cw_copiadas (h, n) VALUES ") + marcas.join(QLatin1Char(',')), valores);
        marcas.clear();
        valores.clear();
      };
      for (auto it = cuenta.cbegin(); it != cuenta.cend(); ++it) {
        marcas << QStringLiteral("(?,?)");
        valores << QString::fromLatin1(it.key()) << it.value();
        if (marcas.size() == porLote) enviar();
      }
      enviar();
    }
    const QString idT = expresionIdentidad(web, columnas, QStringLiteral("t."));
    const QString idTabla = expresionIdentidad(web, columnas, tabla + QLatin1Char('.'));
    // A delete of one table with the values' set as a subquery: each row's identity is computed
    // once to look it up, where a join computes it again to check the row it found.
    const QString borrarTodas = QStringLiteral("DELETE FROM ") + tabla + QStringLiteral(" WHERE ") + idTabla +
                                QStringLiteral(" IN (SELECT h FROM cw_copiadas)");
    qint64 borradas = 0;
    Transaccion t(web);
    // Each set of values goes no more often than it was read, judged set by set before anything is
    // deleted: a total alone would let a copy that came meanwhile stand in for a read row that was
    // changed meanwhile. Values the inbox now holds more often than they were read (the same
    // submission sent again): only as many rows as were read go. The rows scanned, and the gaps
    // between them (the session works at repeatable read: Conexion::abrirSesion), stay locked until
    // the commit, so nothing comes or changes between the count and the delete.
    std::vector<std::pair<QString, int>> exceso;
    {
      Consulta c = web.consulta(QStringLiteral("SELECT x.h, x.n FROM ") + tabla + QStringLiteral(" t JOIN cw_copiadas x ON x.h = ") +
                                idT + QStringLiteral(" GROUP BY x.h, x.n HAVING COUNT(*) > x.n FOR UPDATE"));
      while (c.siguiente()) exceso.emplace_back(c.valor(0).toString(), c.valor(1).toInt());
      c.comprobarFin();
    }
    for (const auto& [h, n] : exceso) {
      borradas += web.ejecutar(QStringLiteral("DELETE FROM ") + tabla + QStringLiteral(" WHERE ") + idTabla +
                                   QStringLiteral(" = ? LIMIT ") + QString::number(n),
                               {h});
      web.ejecutar(QStringLiteral("DELETE FROM cw_copiadas WHERE h = ?"), {h});
    }
    borradas += web.ejecutar(borrarTodas);
    web.ejecutar(QStringLiteral("DROP TEMPORARY TABLE cw_copiadas"));
    t.confirmar();
    return borradas;
  }
}

void ImportacionBuzon::anotarFallo(const std::exception& e, ResultadoImportacion& r) {
  // In a run, the outcomes of the imports before this one come first.
  if (tanda_) tanda_->recoger();
  anotarFallo(ctx_, errores_, e, r);
}

void ImportacionBuzon::anotarFallo(Contexto& ctx, ErroresImportacion& errores, const std::exception& e, ResultadoImportacion& r) {
  const auto* bd = dynamic_cast<const ErrorBD*>(&e);
  if (bd && bd->tiempoAgotado()) r.tiempoAgotado = true;
  if (bd && bd->categoria() == CategoriaError::TiempoAgotado && !esDeLaEmpresa(ctx, *bd)) {
    FalloConexionWeb(ctx);
  } else if (!bd) {
    errores.anotar(QStringLiteral("La base de datos ha fallado. Detalle del servidor: %1").arg(QString::fromUtf8(e.what())));
  } else {
    // The server's text follows what failed, never stands alone.
    QString cual;
    if (ctx.ConexionWeb && bd->origen() == ctx.web().identidad()) cual = QStringLiteral("la base de datos de la Web");
    else if (ctx.ConexionEmpresa && bd->origen() == ctx.empresa().identidad())
      cual = QStringLiteral("la base de datos de la empresa");
    if (bd->tiempoAgotado()) ctx.FalloCarga = true;
    if (bd->tiempoAgotado() && esDeLaEmpresa(ctx, *bd)) errores.anotar(mensajeDeLaEmpresa(*bd));
    else errores.anotar(cual.isEmpty() ? bd->mensaje() : bd->mensajeEn(cual));
  }
}

QString mensajeDeLaEmpresa(const ErrorBD& e) {
  return QStringLiteral("Error en la base de datos de la empresa. ") + e.mensaje();
}

bool esDeLaEmpresa(Contexto& ctx, const ErrorBD& e) {
  if (e.origen().isEmpty() || !ctx.ConexionEmpresa || e.origen() != ctx.empresa().identidad()) return false;
  // The same database on both sides: as the web's, the rule of the web time-out.
  return !ctx.ConexionWeb || e.origen() != ctx.web().identidad();
}
