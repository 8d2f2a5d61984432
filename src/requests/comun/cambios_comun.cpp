/*
 * Decides what happens to a stored change request and converts its values to the text the boxes
 * show. A request row carries several section flags, so finishing one section must not lose the
 * others: RetirarSeccion reads the flags again and either resets one or deletes the row.
 * SolicitudVigente and MotivoSinHoja first compare the shown row with the stored one through
 * comprobarMostrada, and only then test the flags of the shown row.
 */
#include "requests/comun/cambios_comun.h"

#include "common/db/conexion.h"
#include "common/db/nombres_tablas.h"
#include "common/fichas/controlador_ficha.h"
#include "common/ui/filtro_teclas.h"
#include "requests/certificados/fichas_solicitudes.h"

#include <QComboBox>
#include <QLineEdit>

namespace cambios {

const QStringList& ColumnasSecciones() {
  static const QStringList c{QStringLiteral("CambioTitular"),       QStringLiteral("CambioFactura"),
                             QStringLiteral("CambioEnvio"),         QStringLiteral("CambioPagador"),
                             QStringLiteral("CambioDomiciliacion"), QStringLiteral("CambioRepresentante"),
                             QStringLiteral("CambioSeccionBanco"),  QStringLiteral("CambioSeccionDatosTecnicos")};
  return c;
}

bool Pendiente(const QVariant& flag) { return !flag.isNull() && flag.toString().toUpper() == QLatin1String("SI"); }

bool OtraSeccionPendiente(const FilaFicha& fila, const QString& propia) {
  for (const QString& c : ColumnasSecciones()) {
    if (c.compare(propia, Qt::CaseInsensitive) == 0) continue;
    if (Pendiente(fila.valor(c))) return true;
  }
  return false;
}

bool RetirarSeccion(Conexion& c, int empresa, const QVariant& cliente, const QString& propia) {
  const QString tabla = c.citar(nombres::WEBIDatosRegistrados);
  QStringList columnas;
  for (const QString& s : ColumnasSecciones()) columnas << c.citar(s);
  Consulta q = c.consulta(QStringLiteral("SELECT %1 FROM %2 WHERE Empresa = ? AND CodigoCliente = ?")
                              .arg(columnas.join(QLatin1Char(',')), tabla),
                          {empresa, cliente});
  if (!q.siguiente()) return false;
  FilaFicha fila;
  // Values are read by position, so the SELECT list and this loop must both follow the order of
  // ColumnasSecciones.
  for (int i = 0; i < ColumnasSecciones().size(); ++i) fila.poner(ColumnasSecciones().at(i), q.valor(i));
  // With only CambioTitular and CambioEnvio at "SI", retiring CambioEnvio sets it to "No" and
  // keeps the row; retiring CambioTitular afterwards finds nothing else waiting and deletes the
  // row.
  if (OtraSeccionPendiente(fila, propia))
    c.ejecutar(QStringLiteral("UPDATE %1 SET %2 = ? WHERE Empresa = ? AND CodigoCliente = ?").arg(tabla, c.citar(propia)),
               {QStringLiteral("No"), empresa, cliente});
  else
    c.ejecutar(QStringLiteral("DELETE FROM %1 WHERE Empresa = ? AND CodigoCliente = ?").arg(tabla), {empresa, cliente});
  return true;
}

namespace {
// Throws FilaCambiada unless the company's request of the customer is still stored as shown.
void comprobarMostrada(Conexion& c, int empresa, const FilaFicha& solicitud) {
  fichas::ComprobarSinCambios(c, nombres::WEBIDatosRegistrados, QStringLiteral("Empresa = ? AND CodigoCliente = ?"),
                              {empresa, solicitud.valor(QStringLiteral("CodigoCliente"))}, solicitud);
}
}  // namespace

bool SolicitudVigente(Conexion& c, int empresa, const FilaFicha& solicitud, const QString& seccion) {
  try {
    comprobarMostrada(c, empresa, solicitud);
  } catch (const FilaCambiada& e) {
    // A deleted request is an ordinary outcome and gives false; a changed one is thrown on to the
    // caller.
    if (e.borrada()) return false;
    throw;
  }
  return Pendiente(solicitud.valor(seccion));
}

QString MotivoSinHoja(Conexion& c, int empresa, const FilaFicha& solicitud, const QStringList& secciones) {
  const QString leer = QStringLiteral("No se puede leer la solicitud: no se imprime la ficha");
  // An empty row has no customer number to compare by, so it is answered before the database is
  // asked.
  if (solicitud.vacia()) return leer;
  try {
    comprobarMostrada(c, empresa, solicitud);
  } catch (const FilaCambiada& e) {
    if (e.borrada()) return leer;
    return QStringLiteral("La solicitud ha cambiado desde que se mostró: no se imprime la ficha");
  }
  for (const QString& s : secciones)
    if (Pendiente(solicitud.valor(s))) return {};
  return QStringLiteral("La solicitud ya no está pendiente: no se imprime la ficha");
}

QString MayusculaInicial(const QString& texto) {
  QString r = texto.toLower();
  bool inicio = true;
  for (QChar& ch : r) {
    // Digits count as part of a word and every other sign ends it: "o'donnell 3B" becomes
    // "O'Donnell 3b".
    if (ch.isLetterOrNumber()) {
      if (inicio) ch = ch.toUpper();
      inicio = false;
    } else {
      inicio = true;
    }
  }
  return r;
}

QString TextoColumna(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }

QString TextoCodigo(Conexion& c, int empresa, const QString& tabla, const char* columna, const char* columnaEmpresa,
                    const char* clave, const QVariant& codigo) {
  if (codigo.isNull()) return {};
  // Table and column names cannot be bound, so they are quoted into the text, while company and
  // code go as bound values.
  return TextoColumna(c.valor(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? AND %4 = ?")
                                  .arg(c.citar(QLatin1String(columna)), c.citar(tabla), c.citar(QLatin1String(columnaEmpresa)),
                                       c.citar(QLatin1String(clave))),
                              {empresa, codigo}));
}

CiudadCalle CiudadYCalle(Conexion& c, int empresa, const QVariant& ciudad, const QVariant& domicilio) {
  CiudadCalle r;
  // The street is looked up within its town, so without a town it stays empty too, even when its
  // code is given.
  if (ciudad.isNull()) return r;
  r.ciudad = TextoColumna(NombrePoblacion(c, empresa, ciudad.toLongLong()));
  if (!domicilio.isNull()) r.calle = TextoColumna(NombreCalle(c, empresa, ciudad.toLongLong(), domicilio.toLongLong()));
  return r;
}

std::array<QString, 4> PartirCuentaPorPosicion(const QString& cuenta) {
  std::array<QString, 4> p;
  if (cuenta.size() < 4) return p;
  p[0] = cuenta.left(4);
  if (cuenta.size() >= 8) p[1] = cuenta.mid(4, 4);
  // The account 12345678901234567890 gives 1234, 5678, 90 and 1234567890. With exactly 10
  // characters the last part is empty, and anything past the twentieth is dropped.
  if (cuenta.size() >= 10) {
    p[2] = cuenta.mid(8, 2);
    p[3] = cuenta.mid(10, 10);
  }
  return p;
}

void PonerTextoCombo(QComboBox* combo, const QString& texto) {
  if (combo->isEditable()) {
    combo->setEditText(texto);
    return;
  }
  if (texto.isEmpty()) {
    combo->setCurrentIndex(-1);
    return;
  }
  // The match is case-sensitive, so "SI" is added beside an existing "Si"; an added item stays in
  // the list afterwards.
  int i = combo->findText(texto, Qt::MatchExactly | Qt::MatchCaseSensitive);
  if (i < 0) {
    combo->addItem(texto);
    i = combo->count() - 1;
  }
  combo->setCurrentIndex(i);
}

void PonerTexto(QLineEdit* caja, const QString& texto) {
  caja->setText(texto);
  // setText leaves the caret at the end, which would scroll a long text and hide its beginning.
  caja->setCursorPosition(0);
}

void PrepararCajaPotencia(QLineEdit* caja) {
  FiltroTeclas decimal;
  decimal.control = caja->objectName();
  decimal.tipo = TipoFiltro::DigitosYSeparador;
  decimal.unSoloSeparador = false;
  AplicarFiltroTeclas(caja, decimal);
}

void DireccionPublicada::mostrar(const Consulta& q) const {
  // The query must already stand on a row and all eleven boxes must be set, as no pointer is
  // tested. limpiar empties the same eleven, so a new box belongs in both lists.
  const std::pair<QLineEdit*, const char*> cajas[] = {
      {nombre, "TitularNombre"},     {ciudad, "SuministroCiudad"},         {numero, "SuministroNumero"},
      {calle, "SuministroCalle"},    {extension1, "SuministroExtension"},  {extension2, "SuministroExtension2"},
      {cp, "SuministroCP"},          {tfn1, "SuministroTelefono1"},        {tfn2, "SuministroTelefono2"},
      {fax, "SuministroFax"},        {email, "SuministroEmail"}};
  for (const auto& [caja, columna] : cajas) PonerTexto(caja, TextoColumna(q.valor(QLatin1String(columna))));
}

void DireccionPublicada::limpiar() const {
  for (QLineEdit* l : {nombre, ciudad, numero, calle, extension1, extension2, cp, tfn1, tfn2, fax, email}) l->clear();
}

}  // namespace cambios
