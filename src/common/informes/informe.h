#pragma once
// The report layer: a report is a template (one per report name, "<name>.informe", JSON) in the
// reports folder, with fields bound to the columns of its work view and to named formulas. A print
// drops and creates a work view named per report, company and user, renders it to the preview
// window, the printer or a PDF as pages (`paginas_informe`: a list painted row by row, a sheet
// through a rich-text document), or to an ODT document, and drops the view again, also when the
// render fails.
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <vector>

class Contexto;
class Conexion;
class QTextDocument;
class QWidget;

namespace informes {

struct CampoInforme {
  QString columna;   // view column; empty when the field is a formula
  QString formula;   // formula name
  QString cabecera;
  QString formato;   // "texto", "numero", "fecha" (dd/mm/yyyy), "hora" (hh:mm)
  QString mascara;   // "numero": the mask its window shows it through ("###,##0.000"); empty for
                     // codes and counts, which print in the general form (TextoNumeroMascara)
  int ancho = 10;    // relative width
  bool ceroVacio = false;  // "numero": 0 prints empty, where it stands for none (as the window's box shows it)
};

// A cell of a sheet's block: one field, or several printed one after the other with a blank between.
using CeldaFicha = std::vector<CampoInforme>;

// A line of a sheet's block: its caption and a cell under each of the block's columns.
struct FilaFicha {
  QString cabecera;
  std::vector<CeldaFicha> celdas;
};

// Part of a sheet laid out as a table: values side by side under the column headings (the
// contract's beside the requested ones, a meter per column).
struct BloqueFicha {
  QString titulo;
  QStringList columnas;
  std::vector<FilaFicha> filas;
};

// A report template as data.
struct PlantillaInforme {
  QString nombre;
  QString titulo;                    // fixed title
  QHash<QString, QString> titulos;   // title chosen by the formula "Titulo"
  QString disposicion = QStringLiteral("lista");  // "lista" (one line per row) or "ficha" (one row per block)
  std::vector<CampoInforme> campos;  // a list's columns; a sheet's caption and value lines
  std::vector<BloqueFicha> bloques;  // a sheet's tables, after its value lines
  QStringList orden;                 // sort fields (view columns)
  QString agrupar;                   // view column that starts a group
  QStringList cabecera;              // header lines; "{Formula}" stands for a formula's value
};

// Reads "<nombre>.informe" from the reports folder, or the copy built into the program. Throws
// std::runtime_error with a Spanish message when there is none or it cannot be read.
PlantillaInforme cargarPlantilla(const QString& carpeta, const QString& nombre);

enum class Destino { Vista, Impresora, Pdf, Odt };

struct PeticionInforme {
  QString informe;                   // template name
  QString vista;                     // base name of the work view
  QString seleccion;                 // the view's SELECT
  QHash<QString, QString> formulas;  // values, never SQL: a quote prints as a quote
  Destino destino = Destino::Vista;
  QString fichero;                   // Pdf and Odt
  QStringList orden;                 // sort fields chosen at print time; empty: the template's
};

// Per report, company and user, so two users printing at once never share a view.
QString nombreVista(const QString& base, int empresa, int usuario);

// The whole print. A failed create stops it; the view is dropped after a failed render too.
// Throws what failed.
void imprimir(Contexto& ctx, const PeticionInforme& p, QWidget* padre = nullptr);

// Renders the rows of a query on the connection into one rich-text document (sheets, and the ODT).
void componer(QTextDocument& doc, Conexion& c, const QString& sql, const PlantillaInforme& plantilla,
              const QHash<QString, QString>& formulas, const QVariantList& valores = {});

// A print of the rows of one query with bound values on any connection, without a work view (a
// sheet of one row of the web office). Throws what failed.
void imprimirConsulta(Contexto& ctx, const QString& informe, Conexion& c, const QString& sql,
                      const QVariantList& valores, const QHash<QString, QString>& formulas, QWidget* padre = nullptr);

// Destination used instead of the preview window (tests and the capture script): Pdf or Odt into
// the given folder, one file per report named after it.
void forzarDestino(Destino destino, const QString& carpeta);

}  // namespace informes
