#pragma once
#include "common/contexto.h"
#include "common/db/conexion.h"
#include "common/dialogos.h"
#include "common/ui/fichas/ventana_ficha.h"
#include "dialogos_guion.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// What the benchmarks share: peak memory, the MariaDB server they talk to and the bulk load
// (LOAD DATA LOCAL INFILE through the mariadb client) their rates are set against.
namespace banco {

// Answers Yes to every question and prints every message after `etiqueta`.
class DialogosBanco : public Dialogos {
 public:
  explicit DialogosBanco(const char* etiqueta) : etiqueta_(etiqueta) {}
  void mensaje(const QString& t, const QString&, Icono) override;
  bool preguntaSiNo(const QString&, const QString&, Icono) override { return true; }
  std::optional<QString> entrada(const QString&, const QString&, const QString&) override { return std::nullopt; }

 private:
  const char* etiqueta_;
};

// A context whose company is a new SQLite file in a temporary folder, company code 1.
struct EmpresaSQLite {
  explicit EmpresaSQLite(const char* etiqueta);
  QTemporaryDir dir;
  DialogosBanco dialogos;
  Contexto ctx;
};

// Whether CONSOLAWEB_MYSQL_SOCKET is set; if not, says which script sets it.
bool hayServidor(const char* script);

// The words "[--web sqlite|mariadb|ambas] [clientes ...]" of a benchmark: the web's engines and the
// sizes (`tamanoPorDefecto` when none). Nothing, after the usage line `uso` on stderr, when the words
// are off or MariaDB is asked for without its server (`script` says how to start one).
struct MotoresYTamanos {
  std::vector<Motor> motores;
  std::vector<int> tamanos;
};
std::optional<MotoresYTamanos> motoresYTamanos(const QStringList& argumentos, const QString& webPorDefecto,
                                               int tamanoPorDefecto, const char* uso, const char* script);

// A field of /proc/self/status ("VmHWM:", "VmRSS:") in KB, or in MiB; -1 when it cannot be read.
long memoriaKB(const char* clave);
long memoriaMiB(const char* clave);
// Peak resident memory (Linux).
inline long picoKB() { return memoriaKB("VmHWM:"); }
inline long picoMiB() { return memoriaMiB("VmHWM:"); }
// Starts a new peak.
void reiniciarPico();

// What a record window's times are set against, read in the same run: one row of the company's
// rows (every column) in the list order, and that row again by its key.
struct LimiteFicha {
  qint64 ordenada = 0;  // ms
  qint64 porClave = 0;  // ms
};
LimiteFicha limiteFicha(Conexion& c, const QString& tabla, int empresa, const QStringList& orden, const QStringList& clave);
// A record window over the rows of company 1, timed: the first record on screen, the last, a new row
// saved in the middle of the list (customer 34000) and one at its end (customer 500000), each with its
// requery and find-back, beside the one-row reads of `limite`; peak memory above the same window over
// an empty list (company 2); and whether the targets were met: the first record within 300 ms, the
// last and each save within 300 ms and one keyed read more, a peak of at most 25 MiB.
struct FichaMedida {
  std::function<std::unique_ptr<VentanaFicha>()> abrir;
  std::function<void(VentanaFicha&, const char* cliente)> teclearNueva;  // after Altas
  QString cajaCliente;  // the box that shows the row's customer
  QString camino;      // its name in the table of figures ("Ventana de solicitudes, SQLite")
};
void medirFicha(Contexto& ctx, const DialogosGuion& dialogos, const FichaMedida& ficha, const LimiteFicha& limite);

// Peak memory from now on, above what the process holds now (the peak starts over).
class PicoDesde {
 public:
  PicoDesde();
  // MiB above the start, to a tenth.
  double MiB() const;

 private:
  long inicioKB_;
};

// CPU seconds spent since construction: by this process, by its calling thread, and by the MariaDB
// server of CONSOLAWEB_MYSQL_SOCKET (its pid file beside the socket). On a busy machine wall times
// swing with the load; these show where the work went.
class CpuDesde {
 public:
  CpuDesde();
  struct Segundos {
    double proceso = 0, hilo = 0, servidor = 0;
  };
  Segundos segundos() const;
  // "CPU: proceso X s, este hilo Y s, servidor Z s", after `etiqueta`.
  void imprimir(const char* etiqueta) const;

 private:
  Segundos inicio_;
  static Segundos ahora();
};

// One row of the table scripts/bench-todo prints, as a line of its own in a fixed form: the path,
// the rows it wrote (or read), its seconds, the limit it is set against and that limit's rate
// measured in the same run (0: none), and its peak memory in MiB above its start. The rate and the
// ratio are worked out here, the same way for every benchmark.
// `rango`, when given, is the spread of the ratio over several rounds ("0.62–0.69").
void filaTabla(const QString& camino, qint64 filas, double segundos, const QString& limite, double tasaLimite,
               double picoMiB, const QString& rango = {});

// One round of a path measured beside its limit: the rows and seconds of the path, the limit's rate
// measured right after it, and the path's peak memory above its start.
struct Ronda {
  qint64 filas = 0;
  double segundos = 0;
  double tasaLimite = 0;
  double picoMiB = 0;
  double proporcion() const { return segundos > 0 && tasaLimite > 0 ? filas / segundos / tasaLimite : 0; }
};
// How many rounds a path with a limit is measured in: CONSOLAWEB_RONDAS, 1 when unset.
int rondas();
// Runs `ronda` rondas() times (each prepares what it needs, then times the path and its limit in
// turn), prints every round's ratio and writes the table's row of the round whose ratio is the
// median, with the highest peak of any round: the machine's pace moves the path and its limit
// alike within a round, and far more between runs than a single round can tell apart. Returns that
// median round.
Ronda filaTablaEnRondas(const QString& camino, const QString& limite, const std::function<Ronda(int)>& ronda);

// The private server of scripts/mariadb (user and password consolaweb), optionally on one database.
ParametrosConexion servidor(const QString& socket, const QString& base = {});
// Drops and creates the database (latin1).
void baseNueva(const QString& socket, const QString& base);
void borrarBase(const QString& socket, const QString& base);
// Waits (at most a minute) until the server has purged what earlier steps deleted and written out
// the pages they left in its buffer pool, so that a path and its limit each start with a server
// that is not still purging or flushing the other's rows; every timed MariaDB step is preceded by it.
void enCalma(const QString& socket);

// Writes the rows of `desde` (a quoted table, with a WHERE when wanted) to a file of the server.
void volcar(Conexion& c, const QString& desde, const QString& fichero);

// Runs `sentencias` in the mariadb client with LOCAL INFILE on, on the database of p; `segundos` is
// the time the session took for them, without the client's start and connection.
struct EjecucionCliente {
  double segundos = 0;
  int codigo = 0;
  QByteArray error;
};
EjecucionCliente clienteMariaDB(const ParametrosConexion& p, const QString& sentencias);

// The rows of each table (those `filtro` keeps) bulk-loaded by MariaDB itself into an empty copy
// named <tabla>Carga; the files go in the server's folder (that of its socket) and are removed
// afterwards. `previo` goes before the loads in the same client session. A failing client is
// printed, not thrown: the rows loaded say how far it went. The load alone is timed, once the
// server is calm (enCalma), and its CPU seconds printed.
struct Volcado {
  QString tabla;
  QString fichero;  // name within the server's folder
  QString filtro;   // WHERE clause, or empty
};
struct ResultadoCarga {
  qint64 filas = 0;
  double segundos = 0;
};
ResultadoCarga copiaPorCargaMasiva(Conexion& web, const ParametrosConexion& p, const QList<Volcado>& volcados,
                                   const QString& previo = {});

}  // namespace banco
