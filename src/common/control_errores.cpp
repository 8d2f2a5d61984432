#include "common/control_errores.h"

#include "common/dialogos.h"

#include <algorithm>

ControlErrores::ControlErrores(Dialogos& dialogos, Variante variante, QList<CategoriaError> omitidas)
    : dialogos_(dialogos), variante_(variante), omitidas_(std::move(omitidas)) {}

QString ControlErrores::descripcion(const std::exception& e) {
  if (auto* bd = dynamic_cast<const ErrorBD*>(&e)) return bd->mensaje();
  return QString::fromUtf8(e.what());
}

QString ControlErrores::numero(const std::exception& e) {
  if (auto* bd = dynamic_cast<const ErrorBD*>(&e)) return bd->codigoNativo();
  return {};
}

bool ControlErrores::paso(const std::function<void()>& f) {
  try {
    f();
    return true;
  } catch (const ErrorBD& e) {
    if (omitidas_.contains(e.categoria())) return true;
    informar(e);
  } catch (const std::exception& e) {
    informar(e);
  }
  return false;
}

void ControlErrores::informar(const std::exception& e) {
  ++fallos_;
  const QString texto = descripcion(e);
  if (variante_ == Variante::Silencio) return;
  if (agrupar_) {
    for (auto& [t, n] : agrupados_)
      if (t == texto) {
        ++n;
        return;
      }
    agrupados_.emplace_back(texto, 1);
    return;
  }
  dialogos_.mensaje(texto);
  // An error that carries no number (not from a database) has no second box.
  if (variante_ == Variante::DescripcionYNumero) {
    const QString n = numero(e);
    if (!n.isEmpty()) dialogos_.mensaje(n);
  }
}

ControlErrores ControlErrores::aparte() const {
  ControlErrores c(dialogos_, variante_, omitidas_);
  c.agrupar(true);
  return c;
}

void ControlErrores::anadir(const ControlErrores& aparte) {
  fallos_ += aparte.fallos_;
  for (const auto& [texto, n] : aparte.agrupados_) {
    auto igual = std::find_if(agrupados_.begin(), agrupados_.end(), [&](const auto& a) { return a.first == texto; });
    if (igual != agrupados_.end()) igual->second += n;
    else agrupados_.emplace_back(texto, n);
  }
}

QStringList ControlErrores::resumen() const {
  QStringList r;
  for (const auto& [t, n] : agrupados_)
    r << (n == 1 ? t : QStringLiteral("%1 (%2 veces)").arg(t).arg(n));
  return r;
}

void ControlErrores::mostrarResumen(const QString& titulo) {
  for (const QString& linea : resumen()) dialogos_.mensaje(linea, titulo);
  agrupados_.clear();
}
