/*
 * Runs the look-up boxes and the letters panel of a password window. A code gets its name in one
 * of two ways: leaving its box queues buscarNombre, or a search button opens the pop-up list and
 * the choice comes back through elegido. Both rely on kFilas, which ties each code box to its name
 * box and table. For letters, the panel's boxes become SQL conditions, the user's letter table is
 * filled with them and merged into a template, and the result is opened. Controls are found by
 * name and a missing one is skipped.
 */
#include "accounts/filtros_contrasenas.h"

#include "accounts/comunicaciones.h"
#include "common/cartas/combinacion.h"
#include "common/cartas/documentos.h"
#include "common/cartas/impresion.h"
#include "common/clientes_activos.h"
#include "common/contexto.h"
#include "common/db/conexion.h"
#include "common/db/nombres_tablas.h"
#include "common/dialogos.h"
#include "common/ui/cadena_intro.h"
#include "common/ui/filtro_teclas.h"
#include "common/ui/guarda_salida.h"
#include "common/ui/lista_busqueda.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QEvent>
#include <QFrame>
#include <QLineEdit>
#include <QTableView>

namespace {

enum class Fuente { Clientes, Grupos, Tarifas, Tipos, Ciudades };

struct FilaFiltro {
  const char* codigo;
  const char* nombre;
  Fuente fuente;
  int arriba, izquierda;  // twips, where the pop-up stands for the row's first button
  // The control that takes the focus after a choice in the pop-up; `seleccionar` also selects its
  // text, which works only on a line edit.
  const char* foco;
  bool seleccionar;
};

// Rows of the look-up buttons: buttons 3k, 3k+1 and 3k+2 serve row k.
const FilaFiltro kFilas[] = {
    {"TxtCodCli1", "TxtNomCli1", Fuente::Clientes, 2040, 1680, "TxtCodCli2", true},
    {"TxtCodCli2", "TxtNomCli2", Fuente::Clientes, 2400, 1680, "TxtFecha", true},
    {"TxtCodCli1C", "TxtNomCli1C", Fuente::Clientes, 3720, 3360, "TxtCodCli2C", true},
    {"TxtCodCli2C", "TxtNomCli2C", Fuente::Clientes, 4080, 3360, "TxtCiudadFecha", false},
    {"TxtCodGrupo", "TxtNomGrupo", Fuente::Grupos, 4560, 4080, "TxtCodTar", true},
    {"TxtCodTar", "TxtNomTar", Fuente::Tarifas, 4920, 4080, "TxtCodTipo", false},
    {"TxtCodTipo", "TxtNomTipo", Fuente::Tipos, 2160, 4080, "TxtCodCiudad", false},
    {"TxtCodCiudad", "TxtNomCiudad", Fuente::Ciudades, 2520, 4080, "TxtCiudadFecha", false},
};

struct Origen {
  QString tabla, codigo, nombre;
};

// Names come back unquoted, and callers must pass them through citar: "Texto-ciudad" would
// otherwise read as a subtraction.
Origen origen(Fuente f) {
  switch (f) {
    case Fuente::Clientes: return {nombres::Abonados, QStringLiteral("CodAbonado"), QStringLiteral("NombreAbonado")};
    case Fuente::Grupos: return {nombres::GruposFacturacion, QStringLiteral("Codigo"), QStringLiteral("Descripcion")};
    case Fuente::Tarifas: return {nombres::TarifasPeajes, QStringLiteral("Codigo"), QStringLiteral("Texto")};
    case Fuente::Tipos: return {nombres::TipoCliente, QStringLiteral("Codigo"), QStringLiteral("Descripcion")};
    case Fuente::Ciudades: return {nombres::CiudadesSuministros, QStringLiteral("Codigo"), QStringLiteral("Texto-ciudad")};
  }
  return {};
}

// elegido reads the number back out of this name, so the two must change together.
QString nombreBoton(int i) { return QStringLiteral("CmdBuscar(%1)").arg(i); }

}  // namespace

// The path is built from company and user, so printing again in the same session reuses it and one
// remembered path is enough.
FiltrosContrasenas::~FiltrosContrasenas() { cartas::eliminarDocumento(documento_); }

// The window is the parent and deletes this object with itself. `ctx` is kept by reference and
// must outlive both.
FiltrosContrasenas::FiltrosContrasenas(QWidget* ventana, Contexto& ctx, bool multipuntos, const QDate& limite)
    : QObject(ventana), ventana_(ventana), ctx_(ctx), multipuntos_(multipuntos), limite_(limite) {
  QList<FiltroTeclas> filtros;
  for (const FilaFiltro& f : kFilas) {
    // Only code boxes are filtered; name boxes take free text, which feeds the searches by name.
    FiltroTeclas ft;
    ft.control = QString::fromLatin1(f.codigo);
    filtros << ft;
  }
  AplicarFiltrosTeclas(ventana, filtros);
  // Enter moves along the boxes; no chain leads into a name box.
  const std::pair<const char*, const char*> pasos[] = {
      {"TxtCodCli1", "TxtCodCli2"},
      {"TxtNomCli1", "TxtCodCli2"},
      {"TxtCodCli2", "TxtFecha"},
      {"TxtNomCli2", "TxtFecha"},
      {"TxtCodCli1C", "TxtCodCli2C"},
      {"TxtNomCli1C", "TxtCodCli2C"},
      {"TxtCodCli2C", "TxtCodGrupo"},
      {"TxtNomCli2C", "TxtCodGrupo"},
      {"TxtCodGrupo", "TxtCodTar"},
      {"TxtNomGrupo", "TxtCodTar"},
      {"TxtCodTar", "TxtCodTipo"},
      {"TxtNomTar", "TxtCodTipo"},
      {"TxtCodTipo", "TxtCodCiudad"},
      {"TxtNomTipo", "TxtCodCiudad"},
      {"TxtCodCiudad", "TxtCiudadFecha"},
      {"TxtNomCiudad", "TxtCiudadFecha"},
      {"TxtCiudadFecha", "CmdPrint"},
  };
  // This order is separate from `foco` in kFilas: Enter in TxtCodCli2C leads to TxtCodGrupo, while
  // a pop-up choice for that box leads to TxtCiudadFecha.
  QList<EslabonIntro> cadena;
  for (const auto& [de, a] : pasos) {
    EslabonIntro e;
    e.control = QString::fromLatin1(de);
    e.siguiente = QString::fromLatin1(a);
    cadena << e;
  }
  CadenaIntro(ventana, cadena);
  for (const FilaFiltro& f : kFilas)
    if (QLineEdit* c = caja(QString::fromLatin1(f.codigo))) c->installEventFilter(this);

  if (auto* rejilla = ventana->findChild<QTableView*>(QStringLiteral("TdbgridBuscar"))) {
    lista_ = new ListaBusqueda(rejilla, ctx.dialogos());
    connect(lista_, &ListaBusqueda::elegido, this, &FiltrosContrasenas::elegido);
  }
  // 24 is the 8 rows of kFilas times 3 searches. A new row needs this limit raised, and also those
  // in pulsarBuscar and elegido, which guard the index into kFilas.
  for (int i = 0; i < 24; ++i)
    if (auto* b = ventana->findChild<QAbstractButton*>(nombreBoton(i)))
      connect(b, &QAbstractButton::clicked, this, [this, i] { pulsarBuscar(i); });
  if (auto* b = ventana->findChild<QAbstractButton*>(QStringLiteral("CmdImprimirCartas")))
    connect(b, &QAbstractButton::clicked, this, &FiltrosContrasenas::mostrarPanel);
  if (auto* b = ventana->findChild<QAbstractButton*>(QStringLiteral("CmdPrint")))
    connect(b, &QAbstractButton::clicked, this, &FiltrosContrasenas::imprimirCartas);
  if (auto* b = ventana->findChild<QAbstractButton*>(QStringLiteral("CmdCancelPrint")))
    connect(b, &QAbstractButton::clicked, this, [this] {
      if (auto* p = ventana_->findChild<QWidget*>(QStringLiteral("PanelCartas"))) p->hide();
    });
}

QLineEdit* FiltrosContrasenas::caja(const QString& nombre) const { return ventana_->findChild<QLineEdit*>(nombre); }

// Gives no value both for an empty box and for text outside 0 to 2147483647, the largest signed
// 32-bit number: "12" gives 12, "2147483648" nothing. A caller that must tell the two apart has to
// look at the text itself, as buscarNombre does.
std::optional<qint64> FiltrosContrasenas::codigo(QLineEdit* caja) {
  if (!caja) return std::nullopt;
  const QString t = caja->text().trimmed();
  if (t.isEmpty()) return std::nullopt;
  bool ok = false;
  const qint64 v = t.toLongLong(&ok);
  // A box takes digits only; what is not a number of ours is no code.
  if (!ok || v < 0 || v > 2147483647) return std::nullopt;
  return v;
}

// Only watches: the event goes on to the box as usual. The queued call carries the box's name
// rather than its pointer, and Qt drops it if this object is destroyed first.
bool FiltrosContrasenas::eventFilter(QObject* o, QEvent* e) {
  if (SalidaDeCaja(e)) {
    const QString nombre = o->objectName();
    // After the focus has moved on, so a box put back in focus is seen as such.
    QMetaObject::invokeMethod(this, [this, nombre] { buscarNombre(nombre); }, Qt::QueuedConnection);
  }
  return QObject::eventFilter(o, e);
}

// An empty box clears the name, a code that is found fills it in, and an unknown one clears both
// boxes. A number out of range skips the query and ends as unknown. When the query fails, the
// message is shown and both boxes keep their text.
void FiltrosContrasenas::buscarNombre(const QString& nombreCaja) {
  const FilaFiltro* fila = nullptr;
  for (const FilaFiltro& f : kFilas)
    if (nombreCaja == QLatin1String(f.codigo)) fila = &f;
  QLineEdit* cod = caja(nombreCaja);
  if (!fila || !cod) return;
  QLineEdit* nom = caja(QString::fromLatin1(fila->nombre));
  if (cod->text().isEmpty()) {
    if (nom) nom->clear();
    return;
  }
  const std::optional<qint64> valor = codigo(cod);
  QVariant nombre;
  bool hallado = false;
  if (valor) {
    try {
      Conexion& c = ctx_.empresa();
      const Origen o = origen(fila->fuente);
      QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE Empresa=? AND %3=?")
                        .arg(c.citar(o.nombre), c.citar(o.tabla), c.citar(o.codigo));
      QVariantList valores{ctx_.codigoEmpresa(), *valor};
      // A customer who is not active at the limit date counts as unknown. The date is bound last
      // because its condition is the last one added.
      if (fila->fuente == Fuente::Clientes) {
        sql += QStringLiteral(" AND ") + clientes_activos::condicionLimite(c, o.tabla);
        valores << limite_;
      }
      Consulta q = c.consulta(sql, valores);
      hallado = q.siguiente();
      if (hallado) nombre = q.valor(0);
    } catch (const std::exception& e) {
      const GuardaSalida guarda;
      ctx_.dialogos().mensaje(QString::fromUtf8(e.what()));
      return;
    }
  }
  if (hallado) {
    if (nom) nom->setText(nombre.isNull() ? QString() : nombre.toString());
    return;
  }
  cod->clear();
  if (nom) nom->clear();
  // The box is already empty here, so leaving it again takes the empty branch above and the user
  // is not held in it.
  if (fila->fuente == Fuente::Clientes || fila->fuente == Fuente::Ciudades) cod->setFocus();
}

// The button number gives the row and the kind of search: 7 is row 2 (7 / 3), search 1 (7 % 3).
// Search 0 lists everything by code, 1 the names containing the text, 2 the names from the text
// onwards. With an empty name box, 1 and 2 both list everything by name.
void FiltrosContrasenas::pulsarBuscar(int i) {
  if (!lista_ || i < 0 || i >= 24) return;
  const FilaFiltro& f = kFilas[i / 3];
  const int busqueda = i % 3;
  Conexion& c = ctx_.empresa();
  const Origen o = origen(f.fuente);
  QLineEdit* nom = caja(QString::fromLatin1(f.nombre));
  const QString texto = nom ? nom->text().trimmed() : QString();
  QString sql = QStringLiteral("SELECT %1, %2 FROM %3 WHERE Empresa=?").arg(c.citar(o.codigo), c.citar(o.nombre), c.citar(o.tabla));
  QVariantList valores{ctx_.codigoEmpresa()};
  if (f.fuente == Fuente::Clientes) {
    sql += QStringLiteral(" AND ") + clientes_activos::condicionLimite(c, o.tabla);
    valores << limite_;
  }
  QString orden = c.citar(o.nombre);
  if (busqueda == 0) {
    orden = c.citar(o.codigo);
  } else if (!texto.isEmpty()) {
    // The text is a value: its quotes stay quotes; % and _ keep their wildcard meaning.
    sql += busqueda == 1 ? QStringLiteral(" AND %1 LIKE ?").arg(c.citar(o.nombre))
                         : QStringLiteral(" AND %1 >= ?").arg(c.citar(o.nombre));
    valores << (busqueda == 1 ? QStringLiteral("%") + texto + QStringLiteral("%") : texto);
  }
  sql += QStringLiteral(" ORDER BY ") + orden;
  // At 96 dots per inch a pixel is 15 twips. Button 7 gives (3360 + 10) / 15 = 224 across and 3720
  // / 15 = 248 down.
  const QPoint lugar((f.izquierda + busqueda * 10) / 15, f.arriba / 15);
  lista_->alternar(nombreBoton(i), lugar, c, sql, valores);
}

// "CmdBuscar(7)" is cut to "7)" and then to "7". The pair comes from a query with the same company
// and date limits as buscarNombre, so it is written without looking it up again.
void FiltrosContrasenas::elegido(const QString& boton, const QVariant& cod, const QVariant& nombre) {
  const int i = boton.section(QLatin1Char('('), 1).section(QLatin1Char(')'), 0, 0).toInt();
  if (i < 0 || i >= 24) return;
  const FilaFiltro& f = kFilas[i / 3];
  if (QLineEdit* c = caja(QString::fromLatin1(f.codigo))) c->setText(cod.toString());
  if (QLineEdit* n = caja(QString::fromLatin1(f.nombre))) n->setText(nombre.isNull() ? QString() : nombre.toString());
  if (QWidget* destino = ventana_->findChild<QWidget*>(QString::fromLatin1(f.foco))) {
    destino->setFocus();
    if (auto* l = qobject_cast<QLineEdit*>(destino); l && f.seleccionar) l->selectAll();
  }
}

// A window without the ChkFactu box counts as unchecked, which selects the variant by the holder's
// tax number.
VarianteCartas FiltrosContrasenas::variante() const {
  auto* factu = ventana_->findChild<QCheckBox*>(QStringLiteral("ChkFactu"));
  const bool f = factu && factu->isChecked();
  if (multipuntos_) return f ? VarianteCartas::MultipuntosFacturacion : VarianteCartas::Multipuntos;
  return f ? VarianteCartas::ContrasenasFacturacion : VarianteCartas::Contrasenas;
}

// Conditions and values grow in step, one value for each question mark and in the same order. With
// 100 in TxtCodCli1C and 3 in TxtCodTar the text is " AND {a}.CodAbonado>=? AND {a}.TarifaPeaje=?"
// and the values are 100 and 3. The text opens with AND, so it has to follow an existing
// condition, and {a} must be replaced before the query runs.
SeleccionCartas FiltrosContrasenas::seleccionCartas() const {
  SeleccionCartas s;
  s.fechaLimite = limite_;
  const std::pair<const char*, const char*> condiciones[] = {
      {"TxtCodCli1C", " AND {a}.CodAbonado>=?"},      {"TxtCodCli2C", " AND {a}.CodAbonado<=?"},
      {"TxtCodGrupo", " AND {a}.GrupoFacturacion=?"}, {"TxtCodTar", " AND {a}.TarifaPeaje=?"},
      {"TxtCodTipo", " AND {a}.TipoCli=?"},           {"TxtCodCiudad", " AND {a}.Ciudad=?"}};
  for (const auto& [nombre, cond] : condiciones)
    if (const auto v = codigo(caja(QString::fromLatin1(nombre)))) {
      s.condiciones += QString::fromLatin1(cond);
      s.valores << *v;
    }
  auto* noMulti = ventana_->findChild<QCheckBox*>(QStringLiteral("ChkNoMulti"));
  // Leaves out customers whose tax number already has a multi-point password, comparing the same
  // tax column as the chosen variant. It binds no value, so the list of values stays in step. A
  // customer with a null tax number matches no password and is kept.
  if (!multipuntos_ && noMulti && noMulti->isChecked()) {
    const bool factu = variante() == VarianteCartas::ContrasenasFacturacion;
    s.condiciones += QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM %1 mx WHERE mx.Empresa={a}.Empresa AND mx.Cif={a}.%2)")
                         .arg(ctx_.empresa().citar(nombres::ContrasenasMultipuntos),
                              factu ? QStringLiteral("DNIFactu") : QStringLiteral("Nif"));
  }
  return s;
}

// The customer window starts the panel with the range of its main boxes; the multi-point window
// starts it empty. Names are copied along with codes because setting a text does not trigger
// buscarNombre, which waits for the user to leave a box.
void FiltrosContrasenas::mostrarPanel() {
  const QStringList pares[] = {{QStringLiteral("TxtCodCli1"), QStringLiteral("TxtCodCli1C")},
                               {QStringLiteral("TxtNomCli1"), QStringLiteral("TxtNomCli1C")},
                               {QStringLiteral("TxtCodCli2"), QStringLiteral("TxtCodCli2C")},
                               {QStringLiteral("TxtNomCli2"), QStringLiteral("TxtNomCli2C")}};
  for (const QStringList& p : pares)
    if (QLineEdit* destino = caja(p[1])) {
      QLineEdit* origen = multipuntos_ ? nullptr : caja(p[0]);
      destino->setText(origen ? origen->text() : QString());
    }
  if (QLineEdit* c = caja(QStringLiteral("TxtCiudadFecha"))) c->clear();
  if (auto* p = ventana_->findChild<QWidget*>(QStringLiteral("PanelCartas"))) {
    p->show();
    p->raise();
  }
  if (QLineEdit* c = caja(QStringLiteral("TxtCodCli1C"))) {
    c->setFocus();
    if (!multipuntos_) c->selectAll();
  }
}

// Returns true once the document is written, even if it could not be opened. The table is filled
// before the template is looked for, so an empty selection is reported first.
bool FiltrosContrasenas::imprimirCartas() {
  Dialogos& d = ctx_.dialogos();
  try {
    QLineEdit* fecha = caja(QStringLiteral("TxtCiudadFecha"));
    const int n = RellenarCartasWeb(ctx_, variante(), fecha ? fecha->text() : QString(), seleccionCartas());
    if (n == 0) {
      d.mensaje(QStringLiteral("No hay datos"));
      return false;
    }
    const QString plantilla = RutaPlantilla(ctx_, QStringLiteral("WebUsuarios.odt"));
    if (plantilla.isEmpty()) throw cartas::ErrorCartas(cartas::kNoExisteCarta);
    const QString destino = cartas::rutaDocumento(
        QStringLiteral("CartasUsuarios_%1_%2.odt").arg(ctx_.codigoEmpresa()).arg(ctx_.CodigoUsuarioActual));
    // Noted before the merge, so that a file left half-written by a failure is also removed by the
    // destructor.
    documento_ = destino;
    Conexion& c = ctx_.empresa();
    Consulta filas = c.consulta(consultaCombinacion(c, tablaCartasUsuario(ctx_)));
    cartas::combinar(plantilla, destino, filas);
    // Failing to open is not an error: the document stays on disk until this object goes, and the
    // message gives its path so it can be opened by hand.
    if (!cartas::abrirDocumento(destino))
      d.mensaje(QStringLiteral("No se puede abrir el documento %1").arg(QDir::toNativeSeparators(destino)));
    return true;
  } catch (const cartas::ErrorCartas& e) {
    d.mensaje(e.texto());
  } catch (const std::exception& e) {
    d.mensaje(QString::fromUtf8(e.what()));
  }
  return false;
}
