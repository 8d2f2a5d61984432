#include "export/copia_factura_web.h"

#include "common/db/conexion.h"
#include "common/db/nombres_tablas.h"
#include "common/db/sentencia_masiva_mysql.h"

namespace {
const QStringList claveImpresion{QStringLiteral("AñoLectura"), QStringLiteral("BimLectura"),
                                 QStringLiteral("CodAbonadoGrafico"), QStringLiteral("NumFacturaGrafico")};
const QStringList claveLineas{QStringLiteral("Año"), QStringLiteral("Mes"), QStringLiteral("CodAbonado"),
                              QStringLiteral("NumFactura")};
}  // namespace

// Deletes the web rows of the keys gathered since the last batch with "DELETE … WHERE (Empresa, a, …)
// IN ((?, ?, …), …)": one statement for many keys, which the server reads as key ranges (a statement
// per key costs the wide print table's setup each time). A short group repeats its last key, so one
// prepared statement serves every group. On MariaDB the statement runs on the connection's own
// thread, in order with the batches.
class CopiaFacturaWeb::Borrado {
 public:
  Borrado(Conexion& web, const QString& tabla, const QStringList& columnasClave)
      : web_(web), porSentencia_(SentenciaMasivaMySQL::disponible(web) ? 500 : 100) {
    QStringList nombres{web.citar(QStringLiteral("Empresa"))}, marcas{QStringLiteral("?")};
    for (const QString& c : columnasClave) {
      nombres << web.citar(c);
      marcas << QStringLiteral("?");
    }
    const QString una = QLatin1Char('(') + marcas.join(QLatin1Char(',')) + QLatin1Char(')');
    QStringList todas;
    for (int i = 0; i < porSentencia_; ++i) todas << una;
    const QString sql = QStringLiteral("DELETE FROM %1 WHERE (%2) IN (%3)")
                            .arg(web.citar(tabla), nombres.join(QLatin1Char(',')), todas.join(QLatin1Char(',')));
    const int parametros = porSentencia_ * int(nombres.size());
    valores_.resize(size_t(parametros));
    if (SentenciaMasivaMySQL::disponible(web)) {
      masiva_ = std::make_unique<SentenciaMasivaMySQL>(web, sql, parametros, 1, SentenciaMasivaMySQL::SiFalla::Lanzar,
                                                       std::vector(size_t(parametros), SentenciaMasivaMySQL::Tipo::Entero));
      for (const QVariant& v : valores_) punteros_.push_back(&v);
    } else {
      sentencia_ = std::make_unique<Sentencia>(web, sql);
    }
  }
  void anadir(const ClaveFactura& k) { claves_.push_back(k); }
  // The keys' old rows go now, before anything queued after this.
  void borrar() {
    for (size_t i = 0; i < claves_.size(); i += size_t(porSentencia_)) {
      size_t v = 0;
      for (size_t j = i; j < i + size_t(porSentencia_); ++j) {
        const ClaveFactura& k = claves_[std::min(j, claves_.size() - 1)];
        for (qint64 x : {k.empresa, k.anio, k.mes, k.cliente, k.numero}) valores_[v++] = x;
      }
      if (masiva_) {
        masiva_->anadirFila(punteros_.data());
        masiva_->enviar(web_.enTransaccion());
      } else {
        sentencia_->ejecutar(QVariantList(valores_.begin(), valores_.end()));
      }
    }
    claves_.clear();
  }

 private:
  Conexion& web_;
  const int porSentencia_;
  std::vector<ClaveFactura> claves_;
  std::vector<QVariant> valores_;
  std::vector<const QVariant*> punteros_;
  std::unique_ptr<SentenciaMasivaMySQL> masiva_;
  std::unique_ptr<Sentencia> sentencia_;
};

CopiaFacturaWeb::CopiaFacturaWeb(Conexion& web, ControlErrores& errores, const QStringList& columnasImpresion,
                                 const QStringList& columnasLineas)
    : impresion_(web, nombres::FacturasImprimir, columnasImpresion, errores),
      borrarImpresion_(std::make_unique<Borrado>(web, nombres::FacturasImprimir, claveImpresion)) {
  impresion_.alEnviar([this] { borrarImpresion_->borrar(); });
  if (columnasLineas.isEmpty()) return;
  lineas_ = std::make_unique<CopiaTablaWeb>(web, nombres::FacturaPeajeLineas, columnasLineas, errores);
  borrarLineas_ = std::make_unique<Borrado>(web, nombres::FacturaPeajeLineas, claveLineas);
  lineas_->alEnviar([this] { borrarLineas_->borrar(); });
}

CopiaFacturaWeb::~CopiaFacturaWeb() = default;

// The key is noted before its rows are queued, so the batch that carries them deletes it first.
void CopiaFacturaWeb::impresion(const ClaveFactura& k, const QVariant* valores) {
  borrarImpresion_->anadir(k);
  impresion_.anadir(valores);
}

void CopiaFacturaWeb::lineas(const ClaveFactura& k, const std::vector<FilaWeb>& filas) {
  if (!lineas_) return;
  borrarLineas_->anadir(k);
  for (const FilaWeb& f : filas) lineas_->anadir(f);
}

void CopiaFacturaWeb::terminar() {
  impresion_.terminar();
  if (lineas_) lineas_->terminar();
}

qint64 CopiaFacturaWeb::escritas() const { return impresion_.escritas() + (lineas_ ? lineas_->escritas() : 0); }
qint64 CopiaFacturaWeb::fallidas() const { return impresion_.fallidas() + (lineas_ ? lineas_->fallidas() : 0); }
