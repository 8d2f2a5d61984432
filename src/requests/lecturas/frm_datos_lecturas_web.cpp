#include "requests/lecturas/frm_datos_lecturas_web.h"

#include "common/contexto.h"
#include "common/control_errores.h"
#include "common/db/conexion.h"
#include "common/db/nombres_tablas.h"
#include "common/ui/valor_numerico.h"
#include "requests/lecturas/fichas_lecturas.h"
#include "ui_frm_datos_lecturas_web.h"

#include <QPlainTextEdit>

namespace {
QString comoTexto(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }

// The customer boxes and the published column each shows; "SubNombre" has none and stays empty.
const std::pair<const char*, const char*> kCliente[] = {
    {"TxtNombreSum", "TitularNombre"},         {"TxtCiudadSum", "SuministroCiudad"},
    {"TxtNumeroSum", "SuministroNumero"},      {"TxtCalleSum", "SuministroCalle"},
    {"TxtExtension1Sum", "SuministroExtension"}, {"TxtExtension2Sum", "SuministroExtension2"},
    {"TxtCPSum", "SuministroCP"},              {"TxtTfn1Sum", "SuministroTelefono1"},
    {"TxtTfn2Sum", "SuministroTelefono2"},     {"TxtFaxSum", "SuministroFax"},
    {"TxtEMailsum", "SuministroEmail"},        {"TxtUsuario", "Usuario"},
    {"TxtPasWord", "Password"},                {"TxtDNICli", "DNI"}};
}  // namespace

FrmDatosLecturasWeb::FrmDatosLecturasWeb(Contexto& ctx, QWidget* padre)
    : VentanaFicha(ctx, declaracionLecturasWeb(), padre), ui_(std::make_unique<Ui::FormularioLecturasWeb>()) {
  ui_->setupUi(this);
  setObjectName(d_.ventana);
  setWindowTitle(d_.titulo);
  preparar();
  // The remarks take the user's hand (up to their typing limit) but nothing is stored; the next
  // reading overwrites them.
  ui_->TxtObs->setReadOnly(false);
}

FrmDatosLecturasWeb::~FrmDatosLecturasWeb() = default;

void FrmDatosLecturasWeb::alMostrar(const FilaFicha& fila) {
  ControlErrores ce(ctx_.dialogos());
  ce.paso([&] {
    ui_->TxtExtensionSum->clear();
    const QVariant cliente = fila.valor(QStringLiteral("NumeroCliente"));
    bool ok = false;
    const qlonglong codigo = cliente.toLongLong(&ok);
    QStringList columnas;
    for (const auto& [caja, columna] : kCliente) columnas << QLatin1String(columna);
    QVector<QVariant> valores(int(std::size(kCliente)));
    if (!cliente.isNull() && ok) {
      Conexion& c = ctx_.web();
      // The first published row of the customer (one per company may exist).
      Consulta q = c.consulta(QStringLiteral("SELECT %1 FROM %2 WHERE CodigoCliente = ?")
                                  .arg(columnas.join(QLatin1Char(',')), c.citar(nombres::DatosRegistrados)),
                              {codigo});
      if (q.siguiente())
        for (int i = 0; i < valores.size(); ++i) valores[i] = q.valor(i);
    }
    for (int i = 0; i < valores.size(); ++i) ponerTexto(QLatin1String(kCliente[i].first), comoTexto(valores[i]));
  });
  // The readings as plain numbers; 0 and Null show empty.
  for (int i = 0; i < cajasLectura().size(); ++i) {
    ce.paso([&] {
      const QVariant v = fila.valor(columnasLectura().at(i));
      const double x = v.toDouble();
      ponerTexto(cajasLectura().at(i), v.isNull() || x == 0 ? QString() : TextoDecimalSimple(x));
    });
  }
}
