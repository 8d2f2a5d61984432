#pragma once
#include "import/importacion_buzon.h"

#include <vector>

class Contexto;
class Progreso;
struct DefTabla;
class TandaImportacion;

// What "Recibir Web" was asked to bring, in the run's fixed order.
struct OpcionesImportacion {
  bool altas = false;
  bool solicitudSuministro = false;
  bool cambios = false;
  bool lecturas = false;
  bool incidencias = false;
  bool solicitudes = false;
  bool contrasenas = false;
  bool multipuntos = false;
  // Password source: the customers' own changes (true) or every published login (false).
  bool soloCambiosContrasenas = true;
  static OpcionesImportacion todas();
};

// Each import: copies its web inbox into the company interface table and takes the rows copied off
// the web; errors are shown grouped when it ends, each followed by what the company and the web now
// hold (estadoImportacion). Within a run (`tanda`) the web delete may still be running when it
// returns: the run's results are complete.
ResultadoImportacion ImportarAltas(Contexto& ctx, Progreso& progreso, TandaImportacion* tanda = nullptr);
void ImportarSolicitudSuministro();  // supply requests stay on the web: nothing to do
ResultadoImportacion ImportarCambios(Contexto& ctx, Progreso& progreso, TandaImportacion* tanda = nullptr);
ResultadoImportacion ImportarLecturas(Contexto& ctx, Progreso& progreso, TandaImportacion* tanda = nullptr);
ResultadoImportacion ImportarIncidencias(Contexto& ctx, Progreso& progreso, TandaImportacion* tanda = nullptr);
ResultadoImportacion ImportarSolicitudes(Contexto& ctx, Progreso& progreso, TandaImportacion* tanda = nullptr);
ResultadoImportacion ImportarContrasenas(Contexto& ctx, Progreso& progreso, bool soloCambios, TandaImportacion* tanda = nullptr);
ResultadoImportacion ImportarContrasenasMultipuntos(Contexto& ctx, Progreso& progreso, TandaImportacion* tanda = nullptr);

// The chosen imports in the fixed order; one result per import that ran.
std::vector<ResultadoImportacion> EjecutarImportaciones(Contexto& ctx, const OpcionesImportacion& o, Progreso& progreso);

// The closing message: "Datos Traspasados" after a clean run, else each failed import with its counts.
QString MensajeFinalImportacion(const std::vector<ResultadoImportacion>& resultados);

// Rows for one company table kept until written together: multi-row inserts of as many rows as the
// engine's parameter limit allows (the rest in statements of 2^k rows, each prepared once).
class InsercionPorLotes {
 public:
  InsercionPorLotes(Conexion& conexion, const QString& tabla, const QStringList& columnas);
  ~InsercionPorLotes();
  void anotar(const QVariantList& fila);
  void anotar(QVariantList&& valores, const QVariantList& fijos);
  // A row whose values `llenar` appends to the batch's own (it must not throw), then `fijos`.
  template <class Llenar>
  void anotarCon(Llenar&& llenar, const QVariantList& fijos) {
    llenar(valores_);
    valores_ << fijos;
    ++filas_;
  }
  int filas() const { return filas_; }
  // Writes the rows kept and forgets them; they are forgotten too when it throws.
  void escribir();
  // The same in two steps: on MariaDB and SQLite enviar() leaves the rows on their way (on the
  // connection's own thread) and comprobar() waits for them and throws their failure (elsewhere
  // enviar() writes them).
  void enviar();
  void comprobar();
  void descartar();

 private:
  std::shared_ptr<class Sentencia> sentencia(int filas);
  Conexion& conexion_;
  QString tabla_;
  QStringList columnas_;
  int maximo_ = 1;
  // MariaDB: one single-row insert run over arrays of values (one round trip a batch, no parsing).
  std::unique_ptr<class SentenciaMasivaMySQL> masiva_;
  QVariantList valores_;
  int filas_ = 0;
  // Shared with the writes still on the connection's thread.
  std::vector<std::pair<int, std::shared_ptr<class Sentencia>>> sentencias_;
};

// Writes inbox rows into one company table by column name through one prepared insert. A web column
// the company table lacks, or a mapped column the inbox lacks, is left out of the insert; the import
// copies no row that holds a value there, nor any row while the inbox lacks a mapped column
// (sinDestino(), Definicion::leidas): such rows wait on the web.
class CopiaColumnas {
 public:
  struct Par {
    QString buzon;
    QString empresa;
  };
  // `pares`: inbox column → company column; `fijas`: company columns whose values the import gives
  // (they win over web columns of the same name).
  CopiaColumnas(Conexion& empresa, const QString& tabla, const DefTabla& layout, const QStringList& columnasBuzon,
                const std::vector<Par>& pares, const QStringList& fijas);
  ~CopiaColumnas();
  void insertar(const FilaBuzon& fila, const QVariantList& fijos) { insertar(valores(fila), fijos); }
  // The row's values for the company columns, in their order.
  QVariantList valores(const FilaBuzon& fila) const;
  void insertar(const QVariantList& valores, const QVariantList& fijos);
  // The same row kept for the batch (see InsercionPorLotes).
  void anotar(QVariantList&& valores, const QVariantList& fijos) { lote_->anotar(std::move(valores), fijos); }
  // The row's values straight into the batch, without a list of their own.
  void anotar(const FilaBuzon& fila, const QVariantList& fijos);
  void escribir() { lote_->escribir(); }
  void enviar() { lote_->enviar(); }
  void comprobar() { lote_->comprobar(); }
  void descartar() { lote_->descartar(); }
  const QStringList& destino() const { return destino_; }
  // The inbox columns whose values the company table has no column for.
  const QStringList& sinDestino() const { return sinDestino_; }
  // The inbox columns of a map (`pares`).
  static QStringList deBuzon(const std::vector<Par>& pares);
  // A digest of values of the company columns that reads the same from either database (dates to
  // the second, numbers to six significant digits).
  QByteArray huella(const QVariantList& valores) const;
  // Every inbox column to the company column of the same name.
  static std::vector<Par> porNombre(const QStringList& columnasBuzon);

 private:
  void llenar(const FilaBuzon& fila, QVariantList& valores) const;
  QStringList destino_;
  std::vector<int> indices_;
  std::vector<bool> fecha_;
  QStringList sinDestino_;
  std::unique_ptr<class Sentencia> sentencia_;
  std::unique_ptr<InsercionPorLotes> lote_;
};
