/*
 * Gives a number one text through its box's mask, both when a column is shown and when the box is
 * left.
 */
#include "common/fichas/mascaras_ficha.h"

#include "common/fichas/declaracion_ficha.h"
#include "common/ui/tecla_decimal.h"
#include "common/varios.h"

namespace fichas {

QString TextoNumeroColumna(const QVariant& valor, const QString& mascara, bool ceroVacio) {
  if (valor.isNull()) return {};
  bool numero = false;
  const double d = valor.toDouble(&numero);
  if (!numero) return valor.toString();
  if (d == 0 && ceroVacio) return {};
  return TextoNumeroMascara(d, mascara);
}

QString TextoMascara(const CampoFicha& campo, const QVariant& valor) {
  return TextoNumeroColumna(valor, campo.mascara, !campo.ceroVisible);
}

QString TextoAlSalir(const CampoFicha& campo, const QString& texto) {
  if (campo.mascara.isEmpty() || texto.isEmpty()) return texto;
  const std::optional<double> d = LeerNumeroCaja(texto);
  return d ? TextoNumeroMascara(*d, campo.mascara) : texto;
}

}  // namespace fichas
