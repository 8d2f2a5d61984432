/*
 * Describes the two news windows as data and converts links between their stored and displayed
 * form. Editor and viewer share one field list and one focus chain, with the web flag choosing
 * column names; each declaration is then completed separately and handed out as a constant.
 * FrmNoticias picks one of them and calls the link functions when it shows or saves a company
 * record.
 */
#include "requests/sugerencias_noticias/fichas_noticias.h"

#include "common/db/dialecto.h"
#include "common/db/nombres_tablas.h"
#include "requests/comun/campos_ficha.h"

#include <QRegularExpression>

namespace {
namespace n = nombres;
const QString kHttp = QStringLiteral("http://");

using campos_ficha::campo;

// The printed list: the session company's news.
QString seleccionInforme(const Dialecto& d, int empresa) {
  // The company is an int placed straight into the text, so it needs no quoting.
  return QStringLiteral("SELECT id, Titular, Fecha, Enlace, Publicada, Texto FROM %1 WHERE Empresa = %2")
      .arg(d.citar(n::WebiNoticias))
      .arg(empresa);
}

std::vector<CampoFicha> campos(bool web) {
  // Code and headline are never locked: a code typed in browse mode jumps, a headline is search text.
  CampoFicha codigo = campo("TxtCodNoticia", web ? "id" : "id", TipoCampo::Numero);
  codigo.soloDigitos = true;
  codigo.editable = false;
  CampoFicha titular = campo("TxtNomNoticia", web ? "titular" : "Titular", TipoCampo::Texto, 45);
  titular.editable = false;
  CampoFicha fecha = campo("TxtFecha", web ? "fecha" : "Fecha", TipoCampo::Fecha, 10);
  fecha.selector = QStringLiteral("DTPicker1(0)");
  fecha.nuloSiVacio = true;
  fecha.defecto = CampoFicha::Defecto::Hoy;
  // The viewer's date is never typed over: a stored text that is no date must not hold the focus.
  if (web) fecha.comprobarAlSalir = false;
  // The web table has no link and no show flag: those boxes stay empty and are never written.
  CampoFicha enlace = campo("TxtEnlace", web ? "" : "Enlace", TipoCampo::Texto, 38);
  CampoFicha mostrar = campo("ComboMostrar", web ? "" : "Publicada", TipoCampo::SiNo);
  CampoFicha texto = campo("TxtObs", web ? "texto" : "Texto", TipoCampo::Memo);
  return {codigo, titular, fecha, enlace, mostrar, texto};
}

// Each link names a box, the one that follows it and the key filter. The chain stops at
// ComboMostrar because FrmNoticias gives that combo its own Enter rule, leading to TxtObs.
std::vector<EslabonFicha> cadena() {
  using F = EslabonFicha::Filtro;
  return {{QStringLiteral("TxtCodNoticia"), QStringLiteral("TxtNomNoticia"), false, F::SoloNumeros},
          {QStringLiteral("TxtNomNoticia"), QStringLiteral("TxtFecha"), true, F::Ninguno},
          {QStringLiteral("TxtFecha"), QStringLiteral("TxtEnlace"), false, F::Fecha},
          {QStringLiteral("TxtEnlace"), QStringLiteral("ComboMostrar"), false, F::Ninguno}};
}

DeclaracionFicha editor() {
  DeclaracionFicha d;
  d.ventana = QStringLiteral("FrmWINoticias");
  d.titulo = QStringLiteral("Noticias");
  d.tabla = n::WebiNoticias;
  // FrmNoticias numbers news per company, so an id identifies a row only together with this
  // column.
  d.columnaEmpresa = QStringLiteral("Empresa");
  // FrmNoticias::SaltarACodigo relies on this order: it counts the lower ids and goes to the next
  // position. With ids 2, 5 and 9, code 5 has one id below it and is row 2.
  d.orden = {QStringLiteral("id")};
  d.clave = {QStringLiteral("id")};
  d.campos = campos(false);
  d.requeridos = {{QStringLiteral("TxtCodNoticia"), QString::fromUtf8("Debe introducir un Código de Noticia")}};
  // Codes compare as numbers ("007" is 7) and the row never counts as its own duplicate.
  d.sondeo = {{QStringLiteral("id"), QStringLiteral("TxtCodNoticia"), ComparacionSondeo::Numero}};
  d.mensajeDuplicado = QStringLiteral("Los datos ya existen");
  d.focoSondeo = QStringLiteral("TxtCodNoticia");
  d.cadena = cadena();
  d.focoAlta = QStringLiteral("TxtCodNoticia");
  d.focoEdicion = QStringLiteral("TxtCodNoticia");
  d.focoGrabado = QStringLiteral("cmdAltas");
  d.preguntaBorrar = QString::fromUtf8("¿Desea eliminar el Registro seleccionado?");
  d.mensajeFinLista = QStringLiteral("No hay mas noticias");
  // The search buttons are not listed because FrmNoticias disables them in edit mode.
  d.habilitarEnEdicion = {QStringLiteral("DTPicker1(0)")};
  d.informe = {QStringLiteral("WiNoticias"), QStringLiteral("TmpWiNoticias"), seleccionInforme};
  d.ayudaImprimir = QStringLiteral("Imprimir Noticias");
  return d;
}

// No company column is set, and FrmNoticias likewise leaves Empresa out of its queries for the web
// table.
DeclaracionFicha visor() {
  DeclaracionFicha d;
  d.ventana = QStringLiteral("FrmNoticiasWeb");
  d.titulo = QStringLiteral("Avisos de Clientes");
  d.base = BaseFicha::Web;
  d.tabla = n::noticias;
  d.orden = {QStringLiteral("id")};
  d.clave = {QStringLiteral("id")};
  d.campos = campos(true);
  d.cadena = cadena();
  d.mensajeFinLista = QStringLiteral("No hay mas noticias");
  d.soloLectura = true;
  return d;
}
}  // namespace

// Built on the first call and kept until the program ends, so the returned reference stays valid.
const DeclaracionFicha& declaracionNoticias() {
  static const DeclaracionFicha d = editor();
  return d;
}

const DeclaracionFicha& declaracionNoticiasWeb() {
  static const DeclaracionFicha d = visor();
  return d;
}

QString noticias::EnlaceGuardado(const QString& tecleado) {
  const QString t = tecleado.trimmed();
  if (t.isEmpty()) return {};
  static const QRegularExpression esquema(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*://"));
  return esquema.match(t).hasMatch() ? t : kHttp + t;
}

QString noticias::EnlaceMostrado(const QString& guardado) {
  return guardado.startsWith(kHttp) ? guardado.mid(kHttp.size()) : guardado;
}
