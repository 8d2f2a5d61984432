// "Recibir Web" against a web server whose sessions default to READ COMMITTED, as some sites set
// it: whatever the web office does between the import's locking count of the rows it copied and its
// delete of them (a copy of a read row arrives, a read row changes, a row not read becomes a copy of
// a read one), the import deletes only rows it read, and a row it did not read waits whole for the
// next run. Every session the program opens there works at the level that reasoning assumes, when
// it opens and when a lost session is opened again.
#include "aplicacion_prueba.h"
#include "common/db/nombres_tablas.h"
#include "entorno_importacion.h"
#include "import/importaciones.h"
#include "servidor_propio.h"

#include <QElapsedTimer>
#include <QTest>
#include <QThread>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

namespace n = nombres;

namespace {
QVariantMap incidencia(int cliente) {
  return {{QStringLiteral("NumeroCliente"), cliente},
          {QStringLiteral("Descripcion"), QStringLiteral("Sin luz")},
          {QStringLiteral("FechaRegistro"), fecha(2024, 6, 1)},
          {QStringLiteral("HoraRegistro"), hora(10, cliente)}};
}

// Progress that also runs a callback on each row.
struct ProgresoConAccion : ProgresoGrabado {
  std::function<void(qint64)> alAvanzar;
  void avance(qint64 actual, const QString& l) override {
    ProgresoGrabado::avance(actual, l);
    if (alAvanzar) alAvanzar(actual);
  }
};

// The first delete of the rows the import copied, as the relay sees it: it follows the count.
const QString kBorrado = QStringLiteral("^DELETE FROM `Incidencias` WHERE");
// What only a broken run waits for.
constexpr qint64 kEsperaMaxima = 300000;

// Another session of the web office, at the server's own isolation level as the web office's
// sessions are, runs `sentencia` while the import's first delete is held by a relay between the
// import and the server: after the import's count, before its delete. Once that statement has
// ended, or waits for a lock, the delete goes on. The relay and the session live on threads of
// their own: the import holds the test's thread until its delete is answered, and a connection
// belongs to the thread that opened it.
class EntreCuentaYBorrado {
 public:
  EntreCuentaYBorrado(const ParametrosConexion& web, const QString& socketServidor, const QString& sentencia)
      : web_(web), socket_(socketServidor), sentencia_(sentencia) {
    vigia_ = std::thread([this] { vigilar(); });
    std::unique_lock l(m_);
    cambio_.wait(l, [&] { return relevoListo_; });
  }
  ~EntreCuentaYBorrado() {
    terminar();
    {
      std::lock_guard g(m_);
      fin_ = true;
    }
    vigia_.join();
  }
  EntreCuentaYBorrado(const EntreCuentaYBorrado&) = delete;
  EntreCuentaYBorrado& operator=(const EntreCuentaYBorrado&) = delete;

  // The web database through the relay.
  ParametrosConexion porRelevo() {
    std::lock_guard g(m_);
    return porRelevo_;
  }
  // Once the import has returned: waits until the other session's statement has ended.
  void terminar() {
    std::unique_lock l(m_);
    importTerminada_ = true;
    cambio_.wait(l, [&] { return vigilado_; });
  }

  // Read after terminar().
  qint64 filas = 0;            // the rows the other session's statement found
  bool esperoCerrojo = false;  // it was waiting for a lock when the delete went on
  QString error;

 private:
  bool importTerminada() {
    std::lock_guard g(m_);
    return importTerminada_;
  }
  void vigilar() {
    prueba::Intermediario relevo(socket_);
    try {
      if (!relevo.listo()) throw std::runtime_error("el intermediario no arranca");
      relevo.pausar(kBorrado);
      {
        std::lock_guard g(m_);
        porRelevo_ = relevo.por(web_);
        relevoListo_ = true;
      }
      cambio_.notify_all();
      Conexion mirar(web_);
      mirar.abrir();
      QElapsedTimer reloj;
      reloj.start();
      while (relevo.pausadas().isEmpty()) {
        if (importTerminada()) throw std::runtime_error("la importación terminó sin borrar en la Web");
        if (reloj.elapsed() > kEsperaMaxima) throw std::runtime_error("el borrado no llega");
      }
      std::thread otra([this] { sesion(); });
      try {
        reloj.restart();
        for (;;) {
          qint64 id = 0;
          {
            std::lock_guard g(m_);
            if (otraTerminada_) break;
            id = idOtra_;
          }
          if (id && mirar.valor(QStringLiteral("SELECT COUNT(*) FROM information_schema.INNODB_TRX "
                                               "WHERE trx_mysql_thread_id = ? AND trx_state = 'LOCK WAIT'"),
                                {id})
                            .toInt() > 0) {
            esperoCerrojo = true;
            break;
          }
          if (reloj.elapsed() > kEsperaMaxima) throw std::runtime_error("la otra sesión ni termina ni espera");
          QThread::msleep(10);
        }
        relevo.soltar();
      } catch (...) {
        relevo.soltar();
        otra.join();
        throw;
      }
      otra.join();
    } catch (const std::exception& e) {
      std::lock_guard g(m_);
      if (error.isEmpty()) error = QString::fromUtf8(e.what());
    }
    {
      std::lock_guard g(m_);
      relevoListo_ = vigilado_ = true;
    }
    cambio_.notify_all();
    // The import's connection goes through the relay until the test lets it go; what the relay
    // says is read meanwhile, so that it never waits to say it.
    for (;;) {
      {
        std::lock_guard g(m_);
        if (fin_) break;
      }
      relevo.conexiones();
    }
  }
  void sesion() {
    try {
      Conexion c(web_);
      c.abrir();
      c.ejecutar(QStringLiteral("SET SESSION tx_isolation = @@GLOBAL.tx_isolation"));
      c.ejecutar(QStringLiteral("SET SESSION innodb_lock_wait_timeout = %1").arg(kEsperaMaxima / 1000));
      const qint64 id = c.valor(QStringLiteral("SELECT CONNECTION_ID()")).toLongLong();
      {
        std::lock_guard g(m_);
        idOtra_ = id;
      }
      filas = c.ejecutar(sentencia_);
    } catch (const std::exception& e) {
      std::lock_guard g(m_);
      error = QStringLiteral("la otra sesión: ") + QString::fromUtf8(e.what());
    }
    std::lock_guard g(m_);
    otraTerminada_ = true;
  }

  const ParametrosConexion web_;
  const QString socket_, sentencia_;
  std::mutex m_;
  std::condition_variable cambio_;
  ParametrosConexion porRelevo_;
  bool relevoListo_ = false, importTerminada_ = false, vigilado_ = false, otraTerminada_ = false, fin_ = false;
  qint64 idOtra_ = 0;
  std::thread vigia_;
};

const QString kColumnas = QStringLiteral("NumeroCliente, Descripcion");
}  // namespace

class PruebaImportacionConcurrente : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() {
    REQUIERE_MARIADB();
    servidor_ = std::make_unique<prueba::ServidorPropio>();
    QVERIFY2(servidor_->error().isEmpty(), qPrintable(servidor_->error()));
    QVERIFY2(servidor_->arrancar(0, {QStringLiteral("--transaction-isolation=READ-COMMITTED")}), qPrintable(servidor_->error()));
    Conexion c(servidor_->porSocket(QString()));
    c.abrir();
    QCOMPARE(c.valor(QStringLiteral("SELECT @@GLOBAL.tx_isolation")).toString(), QStringLiteral("READ-COMMITTED"));
  }
  void cleanupTestCase() { servidor_.reset(); }

  // A session of the program's works at repeatable read whatever the server's default: as opened,
  // and as opened again after the server closed it (its idle time-out, or a restart).
  void sesionEnLecturaRepetible_data() {
    QTest::addColumn<int>("fin");  // how the server ends the session; -1: it does not
    QTest::newRow("al abrir") << -1;
    QTest::newRow("reabierta tras inactividad") << int(prueba::FinSesion::Inactividad);
    QTest::newRow("reabierta tras kill") << int(prueba::FinSesion::Kill);
  }
  void sesionEnLecturaRepetible() {
    QFETCH(int, fin);
    Conexion c(servidor_->porSocket(QString()));
    c.abrir();
    const quint64 antes = c.sesion();
    if (fin >= 0) prueba::terminarSesion(c, prueba::FinSesion(fin));
    QCOMPARE(c.valor(QStringLiteral("SELECT @@SESSION.tx_isolation")).toString(), QStringLiteral("REPEATABLE-READ"));
    if (fin >= 0) QVERIFY(c.sesion() != antes);
  }

  // Rows 5, 6 and 7 are read and copied; the web office's statement comes once the import has
  // counted them under lock, before it deletes them. The import deletes only rows it read, as it
  // read them; what the statement made stays on the web for the next run.
  void entreCuentaYBorrado_data() {
    QTest::addColumn<QStringList>("alLeer");  // another session's, once the import has read its rows
    QTest::addColumn<QString>("sentencia");   // the web office's, between count and delete
    QTest::addColumn<bool>("cambiaLeida");    // it changes a row the import read
    QTest::addColumn<QStringList>("quedan");  // the web's rows in the end, where it found a row
    QTest::newRow("llega una copia de una fila leída")
        << QStringList{} << QStringLiteral("INSERT INTO Incidencias SELECT * FROM Incidencias WHERE NumeroCliente = 5") << false
        << QStringList{QStringLiteral("5/Sin luz")};
    QTest::newRow("cambia una fila leída")
        << QStringList{} << QStringLiteral("UPDATE Incidencias SET Descripcion = 'Con luz' WHERE NumeroCliente = 6") << true
        << QStringList{QStringLiteral("6/Con luz")};
    QTest::newRow("una fila sin leer pasa a ser copia de una leída")
        << QStringList{QStringLiteral("INSERT INTO Incidencias SELECT * FROM Incidencias WHERE NumeroCliente = 5"),
                       QStringLiteral("UPDATE Incidencias SET NumeroCliente = 8 WHERE NumeroCliente = 5 LIMIT 1")}
        << QStringLiteral("UPDATE Incidencias SET NumeroCliente = 5 WHERE NumeroCliente = 8") << false
        << QStringList{QStringLiteral("5/Sin luz")};
  }
  void entreCuentaYBorrado() {
    QFETCH(QStringList, alLeer);
    QFETCH(QString, sentencia);
    QFETCH(bool, cambiaLeida);
    QFETCH(QStringList, quedan);
    EntornoImportacion e(QStringLiteral("entremedias"), servidor_->porSocket(QString()));
    for (int cliente : {5, 6, 7}) e.web(n::Incidencias, incidencia(cliente));
    const QStringList leidas = e.contenido(e.web(), n::Incidencias, kColumnas, kColumnas);
    EntreCuentaYBorrado otra(e.web().parametros(), servidor_->socket(), sentencia);
    QVERIFY2(otra.error.isEmpty(), qPrintable(otra.error));
    std::unique_ptr<Conexion> directa = std::exchange(e.ctx.ConexionWeb, std::make_unique<Conexion>(otra.porRelevo()));
    e.web().abrir();
    ProgresoConAccion p;
    p.alAvanzar = [&](qint64 fila) {
      if (fila == 3)
        for (const QString& sql : alLeer) directa->ejecutar(sql);
    };
    const ResultadoImportacion r = ImportarIncidencias(e.ctx, p);
    otra.terminar();
    e.ctx.ConexionWeb = std::move(directa);
    QVERIFY2(otra.error.isEmpty(), qPrintable(otra.error));
    const QString como = QStringLiteral("la otra sentencia halló %1 filas%2")
                             .arg(otra.filas)
                             .arg(otra.esperoCerrojo ? QStringLiteral(" tras esperar al cerrojo") : QString());
    QCOMPARE(r.copiadas, 3);
    QCOMPARE(e.contenido(e.empresa(), n::WEBIIncidencias, kColumnas, kColumnas), leidas);
    // A change that waited for the delete found nothing left to change.
    const QStringList enLaWeb = otra.filas > 0 ? quedan : QStringList{};
    QVERIFY2(e.contenido(e.web(), n::Incidencias, kColumnas, kColumnas) == enLaWeb, qPrintable(como));
    QVERIFY2(r.borradasWeb == 3 - (cambiaLeida ? otra.filas : 0), qPrintable(como));
    // The next run takes what stayed.
    ProgresoGrabado siguiente;
    const ResultadoImportacion s = ImportarIncidencias(e.ctx, siguiente);
    QVERIFY(s.limpia());
    QCOMPARE(s.copiadas, qint64(enLaWeb.size()));
    QCOMPARE(e.cuenta(e.web(), n::Incidencias), 0);
  }

 private:
  std::unique_ptr<prueba::ServidorPropio> servidor_;
};

PRUEBA_MAIN(PruebaImportacionConcurrente)
#include "prueba_importacion_concurrente.moc"
