/*
 * Runs both older reading windows, over the company's table or the web inbox, as the descriptor
 * says. The customer's name follows the code: it is looked up when a row is shown and when the
 * code box is left while editing, or arrives with the code from the search list. On saving,
 * comprobarValores turns the reading boxes into numbers for the base class. The web flag also
 * decides which database and customer table serve the name, the search and the printout.
 */
#include "requests/lecturas/frm_lecturas_clientes.h"

#include "common/contexto.h"
#include "common/control_errores.h"
#include "common/db/conexion.h"
#include "common/db/nombres_tablas.h"
#include "common/fichas/fechas_ficha.h"
#include "common/informes/informe.h"
#include "common/ui/filtro_teclas.h"
#include "common/ui/lista_busqueda.h"
#include "common/ui/guarda_salida.h"
#include "requests/datos_modificados/fichas_datos_modificados.h"
#include "requests/lecturas/fichas_lecturas_clientes.h"
#include "requests/certificados/fichas_solicitudes.h"
#include "ui_frm_lecturas_clientes.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QTableView>
#include <QTime>

namespace dm = datos_modificados;

namespace {
// A twip is 1/1440 inch, so at 96 dots per inch 15 of them make a pixel: 3600 gives 240 and 2040
// gives 136.
constexpr int px(int twips) { return twips / 15; }
// Each search button shifts the list by one pixel: button 2 opens it at (242, 136).
QPoint lugarLista(int indice) { return {px(3600) + indice, px(2040)}; }
}  // namespace

FrmLecturasClientes::FrmLecturasClientes(Contexto& ctx, const DescriptorLecturas& descriptor, QWidget* padre)
    : VentanaFicha(ctx, *descriptor.declaracion, padre), desc_(descriptor),
      ui_(std::make_unique<Ui::FormularioLecturasClientes>()) {
  ui_->setupUi(this);
  setObjectName(d_.ventana);
  setWindowTitle(d_.titulo);
  ui_->lblTitulo->setText(QLatin1String(descriptor.titulo));
  if (descriptor.web) {
    // As designed the web window is a viewer: its edit commands run from buttons kept hidden.
    for (QAbstractButton* b : {ui_->cmdAltas, ui_->cmdEditar, ui_->cmdBorrar, ui_->CmdGrabar, ui_->cmdCancelar_0,
                               ui_->cmdImprimir, ui_->cmdAyudaGeneral, ui_->cmdAyudaCampos})
      b->setVisible(false);
    // The web declaration carries no report, so the button gets its own handler here.
    connect(ui_->cmdImprimir, &QAbstractButton::clicked, this, [this] { ImprimirWeb(); });
  }
  // Created before preparar(), since alCambiarModo uses lista_ without a check and would fail if
  // the mode changed before the list existed.
  lista_ = new ListaBusqueda(ui_->TdbgridBuscar, ctx.dialogos());
  // The name comes from the picked row. Setting the code alone would not look it up, because
  // mostrarNombre depends on the code box losing the focus.
  connect(lista_, &ListaBusqueda::elegido, this, [this](const QString&, const QVariant& codigo, const QVariant& nombre) {
    ControlErrores ce(ctx_.dialogos());
    ce.paso([&] { ui_->TxtCodCli->setText(codigo.isNull() ? QString() : codigo.toString()); });
    ce.paso([&] { ui_->TxtNomCli->setText(nombre.isNull() ? QString() : nombre.toString()); });
    ce.paso([&] { enfocar(QStringLiteral("TxtFecha"), true); });
  });
  connect(ui_->CmdBuscar_0, &QAbstractButton::clicked, this, [this] { Buscar(0); });
  connect(ui_->CmdBuscar_1, &QAbstractButton::clicked, this, [this] { Buscar(1); });
  connect(ui_->CmdBuscar_2, &QAbstractButton::clicked, this, [this] { Buscar(2); });
  for (auto* b : {ui_->CmdBuscar_0, ui_->CmdBuscar_1, ui_->CmdBuscar_2})
    b->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
  ui_->TxtCodCli->installEventFilter(this);
  ui_->TxtHoraR->installEventFilter(this);
  preparar();
  QList<FiltroTeclas> filtros;
  // The filter judges single keys; whether the whole text is a number is decided by
  // comprobarValores on saving.
  for (const lecturas::Lectura& l : lecturas::kLecturas) {
    FiltroTeclas f;
    f.control = QLatin1String(l.control);
    f.tipo = TipoFiltro::DigitosYSeparador;
    filtros << f;
  }
  AplicarFiltrosTeclas(this, filtros);
  // The web window opens with the focus on its exit button.
  if (descriptor.web) ui_->cmdSalir->setFocus(Qt::OtherFocusReason);
}

FrmLecturasClientes::~FrmLecturasClientes() = default;

void FrmLecturasClientes::mostrarNombre() {
  ControlErrores ce(ctx_.dialogos());
  ce.paso([&] {
    // An empty code clears the name without asking the database.
    if (ui_->TxtCodCli->text().isEmpty()) {
      ui_->TxtNomCli->clear();
      return;
    }
    // The published records are searched by customer alone, the company's by company and customer,
    // since a customer number may repeat between companies.
    if (desc_.web)
      MostrarTitularCliente(ctx_.web(), nombres::DatosRegistrados, std::nullopt, ui_->TxtCodCli->text(), ui_->TxtNomCli);
    else
      MostrarTitularCliente(ctx_.empresa(), nombres::WEBIDatosRegistrados, ctx_.codigoEmpresa(), ui_->TxtCodCli->text(),
                            ui_->TxtNomCli);
  });
}

void FrmLecturasClientes::alMostrar(const FilaFicha& fila) {
  // mostrarNombre reads the code box and not the row, so the box must already show this row's
  // customer when the hook runs.
  if (fila.valor(QStringLiteral("NumeroCliente")).isNull()) ui_->TxtNomCli->clear();
  else mostrarNombre();
  ui_->TxtLDomes->clear();
}

// An open list is closed whichever way the mode changes, so no pick made for the old mode reaches
// the boxes in the new one.
void FrmLecturasClientes::alCambiarModo(bool) { lista_->ocultar(); }

// Fills v by column name with the numbers read from the boxes. The first text that is no number
// ends the check with a message, the focus on its box and false; values entered before it stay in
// v.
bool FrmLecturasClientes::comprobarValores(QVariantMap& v) {
  for (const lecturas::Lectura& l : lecturas::kLecturas) {
    // A reading the save keeps has its stored value already (the base put it there).
    if (conservada(QLatin1String(l.columna))) continue;
    const QString t = texto(QLatin1String(l.control));
    // An empty or blank box is stored as 0, not as null, and the mask shows that 0 as empty again.
    if (t.trimmed().isEmpty()) {
      v.insert(QLatin1String(l.columna), 0);
      continue;
    }
    const auto x = dm::LeerImporte(t);
    // Tests for a missing result, not for zero: a typed 0 is a valid reading and passes.
    if (!x) {
      mensaje(QString::fromUtf8("El número no es correcto"));
      enfocar(QLatin1String(l.control), true);
      return false;
    }
    v.insert(QLatin1String(l.columna), *x);
  }
  return true;
}

bool FrmLecturasClientes::eventFilter(QObject* o, QEvent* ev) {
  if (o == ui_->TxtCodCli && ev->type() == QEvent::FocusOut) {
    // Only while editing: when browsing, alMostrar has already set the name. The event still goes
    // on to the base class, so the box loses the focus normally.
    if (SalidaDeCaja(ev) && enEdicion()) mostrarNombre();
  }
  if (o == ui_->TxtHoraR && ev->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(ev);
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
      // Only a button on screen and enabled takes the focus.
      if (ui_->CmdGrabar->isEnabled() && ui_->CmdGrabar->isVisible()) ui_->CmdGrabar->setFocus(Qt::OtherFocusReason);
      // Enter is swallowed even when the save button cannot take the focus, as in the web window,
      // where it is hidden.
      return true;
    }
  }
  return VentanaFicha::eventFilter(o, ev);
}

// Button 0 lists customers by code and ignores the name; 1 and 2 sort by name. With GAR typed,
// button 1 finds names containing it, such as EDGAR, and button 2 lists names from GAR onwards.
// With no name typed, both list every customer.
void FrmLecturasClientes::Buscar(int indice) {
  Conexion& c = desc_.web ? ctx_.web() : ctx_.empresa();
  const QString tabla = c.citar(desc_.web ? nombres::DatosRegistrados : nombres::WEBIDatosRegistrados);
  const QString nombre = ui_->TxtNomCli->text().trimmed();
  QStringList condiciones;
  QVariantList valores;
  // Conditions and values are added in pairs, so each ? meets its own value: the company first,
  // then the name.
  if (!desc_.web) {
    condiciones << QStringLiteral("Empresa = ?");
    valores << ctx_.codigoEmpresa();
  }
  if (indice > 0 && !nombre.isEmpty()) {
    condiciones << (indice == 1 ? QStringLiteral("TitularNombre LIKE ?") : QStringLiteral("TitularNombre >= ?"));
    valores << (indice == 1 ? QStringLiteral("%") + nombre + QStringLiteral("%") : nombre);
  }
  QString sql = QStringLiteral("SELECT CodigoCliente, TitularNombre FROM %1").arg(tabla);
  if (!condiciones.isEmpty()) sql += QStringLiteral(" WHERE ") + condiciones.join(QStringLiteral(" AND "));
  sql += indice == 0 ? QStringLiteral(" ORDER BY CodigoCliente") : QStringLiteral(" ORDER BY TitularNombre");
  lista_->alternar(QStringLiteral("CmdBuscar(%1)").arg(indice), lugarLista(indice), c, sql, valores);
}

void FrmLecturasClientes::ImprimirWeb() {
  if (controlador_->cuenta() == 0) return;
  ControlErrores ce(ctx_.dialogos());
  ce.paso([&] {
    Conexion& c = ctx_.web();
    // The name is fetched by a subquery with MIN, which yields one value per reading. A join would
    // repeat the reading for each published record of the customer.
    const QString l = c.citar(nombres::LecturaClientes);
    // Every reading, once each: the name of the first published record of the customer.
    const QString sql =
        QStringLiteral(
            "SELECT %1.NumeroCliente, (SELECT MIN(r.TitularNombre) FROM %2 r WHERE r.CodigoCliente = %1.NumeroCliente) AS Nombre, "
            "%1.FechaLectura, %1.NumeroContador, %1.P1Activa AS Punta, %1.P2Activa AS Llano, %1.P3Activa AS Valle, "
            "%1.P1Reactiva AS Reactiva, %1.P1Maximetro AS Maximetro1, %1.P2Maximetro AS Maximetro2, "
            "%1.P3Maximetro AS Maximetro3, %1.FechaRegistro, %1.HoraRegistro FROM %1 "
            "ORDER BY %1.NumeroCliente, %1.FechaLectura, %1.FechaRegistro, %1.HoraRegistro")
            .arg(l, c.citar(nombres::DatosRegistrados));
    QHash<QString, QString> formulas{{QStringLiteral("NombreEmpresa"), ctx_.NombreEmpresaActual},
                                     {QStringLiteral("hora"), QTime::currentTime().toString(QStringLiteral("HH:mm"))}};
    // The query runs directly on the web connection, sorted by its own ORDER BY; company name and
    // time reach the report as formulas.
    informes::imprimirConsulta(ctx_, QStringLiteral("WILecturasClientes"), c, sql, {}, formulas, this);
  });
}
