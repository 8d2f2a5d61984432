#include "export/reemplazo_filas_web.h"

#include "common/control_errores.h"
#include "common/db/conexion.h"
#include "common/dialogos.h"
#include "export/fase_web.h"

namespace {
// The key-by-key retry reports nothing: the copy has already reported each refusal.
class DialogosMudos : public Dialogos {
 public:
  void mensaje(const QString&, const QString&, Icono) override {}
  bool preguntaSiNo(const QString&, const QString&, Icono) override { return false; }
  std::optional<QString> entrada(const QString&, const QString&, const QString&) override { return std::nullopt; }
};
DialogosMudos mudos;

QString sqlBorrar(Conexion& web, const QString& tabla, const QString& clave, int claves) {
  QStringList marcas;
  for (int i = 0; i < claves; ++i) marcas << QStringLiteral("?");
  return QStringLiteral("DELETE FROM %1 WHERE %2 IN (%3)")
      .arg(web.citar(tabla), web.citar(clave), marcas.join(QLatin1Char(',')));
}
}  // namespace

ReemplazoFilasWeb::ReemplazoFilasWeb(Conexion& web, const QString& tabla, const QString& columnaClave,
                                     const QStringList& columnas, ControlErrores& errores, int clavesPorGrupo)
    : web_(web), tabla_(tabla), porGrupo_(std::max(1, clavesPorGrupo)), copia_(web, tabla, columnas, errores),
      mudo_(std::make_unique<ControlErrores>(mudos, ControlErrores::Variante::Silencio)),
      fila_(std::make_unique<InsercionWebFila>(web, tabla, columnas, *mudo_)) {
  const QHash<QString, QVariant> d = valoresPorDefecto(web, tabla);
  for (const QString& c : columnas) defectos_.push_back(d.value(c.toLower()));
  borrarGrupo_ = std::make_unique<Sentencia>(web, sqlBorrar(web, tabla, columnaClave, porGrupo_));
  borrarClave_ = std::make_unique<Sentencia>(web, sqlBorrar(web, tabla, columnaClave, 1));
  claves_.reserve(size_t(porGrupo_));
  filas_.reserve(size_t(porGrupo_));
}

ReemplazoFilasWeb::~ReemplazoFilasWeb() = default;

void ReemplazoFilasWeb::reemplazar(qint64 clave, const FilaWeb& fila) {
  claves_.push_back(clave);
  filas_.push_back(fila);
  if (int(claves_.size()) >= porGrupo_) escribirGrupo();
}

void ReemplazoFilasWeb::terminar() {
  if (!claves_.empty()) escribirGrupo();
  copia_.terminar();
}

// A short group repeats its last key, so one prepared statement serves every group.
void ReemplazoFilasWeb::borrar(const std::vector<qint64>& claves) {
  QVariantList v;
  v.reserve(porGrupo_);
  for (int i = 0; i < porGrupo_; ++i) v << claves[std::min(size_t(i), claves.size() - 1)];
  borrarGrupo_->ejecutar(v);
}

void ReemplazoFilasWeb::escribirGrupo() {
  web_.ejecutar(QStringLiteral("SAVEPOINT reemplazo_grupo"));
  borrar(claves_);
  const qint64 antes = copia_.fallidas();
  for (const FilaWeb& f : filas_) copia_.anadir(f);
  copia_.terminar();
  if (copia_.fallidas() == antes) {
    web_.ejecutar(QStringLiteral("RELEASE SAVEPOINT reemplazo_grupo"));
    reemplazadas_.insert(reemplazadas_.end(), claves_.begin(), claves_.end());
  } else {
    web_.ejecutar(QStringLiteral("ROLLBACK TO SAVEPOINT reemplazo_grupo"));
    web_.ejecutar(QStringLiteral("RELEASE SAVEPOINT reemplazo_grupo"));
    claveAClave();
  }
  claves_.clear();
  filas_.clear();
}

void ReemplazoFilasWeb::claveAClave() {
  QVariantList valores;
  for (size_t i = 0; i < claves_.size(); ++i) {
    const FilaWeb& f = filas_[i];
    valores.clear();
    for (size_t c = 0; c < defectos_.size(); ++c) valores << (f.puesto(int(c)) ? f.valor(int(c)) : defectos_[c]);
    web_.ejecutar(QStringLiteral("SAVEPOINT reemplazo_clave"));
    borrarClave_->ejecutar({claves_[i]});
    if (fila_->escribir(valores)) {
      web_.ejecutar(QStringLiteral("RELEASE SAVEPOINT reemplazo_clave"));
      reemplazadas_.push_back(claves_[i]);
    } else {
      web_.ejecutar(QStringLiteral("ROLLBACK TO SAVEPOINT reemplazo_clave"));
      web_.ejecutar(QStringLiteral("RELEASE SAVEPOINT reemplazo_clave"));
      ++fallidas_;
    }
  }
}
