#include "common/fichas/mascaras_ficha.h"

#include "common/fichas/declaracion_ficha.h"
#include "common/ui/tecla_decimal.h"
#include "common/varios.h"

namespace fichas {

QString TextoMascara(const CampoFicha& campo, const QVariant& valor) {
  if (valor.isNull()) return {};
  bool numero = false;
  const double d = valor.toDouble(&numero);
  if (!numero) return valor.toString();
  if (d == 0 && !campo.ceroVisible) return {};
  return TextoNumeroMascara(d, campo.mascara);
}

QString TextoAlSalir(const CampoFicha& campo, const QString& texto) {
  if (campo.mascara.isEmpty() || texto.isEmpty()) return texto;
  const std::optional<double> d = LeerNumeroCaja(texto);
  return d ? TextoNumeroMascara(*d, campo.mascara) : texto;
}

}  // namespace fichas
