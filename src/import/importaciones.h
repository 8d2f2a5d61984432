#pragma once
#include "import/importacion_buzon.h"

#include <vector>

class Contexto;
class Progreso;
struct DefTabla;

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
// the web; errors are shown grouped when it ends, followed by its own text.
ResultadoImportacion ImportarAltas(Contexto& ctx, Progreso& progreso);
void ImportarSolicitudSuministro();  // supply requests stay on the web: nothing to do
ResultadoImportacion ImportarCambios(Contexto& ctx, Progreso& progreso);
ResultadoImportacion ImportarLecturas(Contexto& ctx, Progreso& progreso);
ResultadoImportacion ImportarIncidencias(Contexto& ctx, Progreso& progreso);
ResultadoImportacion ImportarSolicitudes(Contexto& ctx, Progreso& progreso);
ResultadoImportacion ImportarContrasenas(Contexto& ctx, Progreso& progreso, bool soloCambios);
ResultadoImportacion ImportarContrasenasMultipuntos(Contexto& ctx, Progreso& progreso);

// The chosen imports in the fixed order; one result per import that ran.
std::vector<ResultadoImportacion> EjecutarImportaciones(Contexto& ctx, const OpcionesImportacion& o, Progreso& progreso);

// The closing message: "Datos Traspasados" after a clean run, else each failed import with its counts.
QString MensajeFinalImportacion(const std::vector<ResultadoImportacion>& resultados);

// Writes inbox rows into one company table by column name through one prepared insert. A web column
// the company table lacks costs the row when it holds a value (the row stays on the web).
class CopiaColumnas {
 public:
  struct Par {
    QString buzon;
    QString empresa;
  };
  // `pares`: inbox column → company column; `fijas`: company columns whose values the import gives
  // (they win over web columns of the same name).
  CopiaColumnas(Conexion& empresa, const QString& tabla, const DefTabla& layout, const QString& buzon,
                const QStringList& columnasBuzon, const std::vector<Par>& pares, const QStringList& fijas);
  ~CopiaColumnas();
  void insertar(const FilaBuzon& fila, const QVariantList& fijos) { insertar(valores(fila), fijos); }
  // The row's values for the company columns, in their order; throws when a value has no column.
  QVariantList valores(const FilaBuzon& fila) const;
  void insertar(const QVariantList& valores, const QVariantList& fijos);
  const QStringList& destino() const { return destino_; }
  // A digest of values of the company columns that reads the same from either database (dates to
  // the second, numbers to six significant digits).
  QByteArray huella(const QVariantList& valores) const;
  // Every inbox column to the company column of the same name.
  static std::vector<Par> porNombre(const QStringList& columnasBuzon);

 private:
  QString tabla_;
  QString buzon_;
  QStringList destino_;
  std::vector<int> indices_;
  std::vector<bool> fecha_;
  std::vector<std::pair<int, QString>> ausentes_;
  std::unique_ptr<class Sentencia> sentencia_;
};
