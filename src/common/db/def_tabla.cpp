#include "common/db/def_tabla.h"

const DefColumna* DefTabla::columna(const QString& nombreColumna) const {
  for (const auto& c : columnas)
    if (c.nombre.compare(nombreColumna, Qt::CaseInsensitive) == 0) return &c;
  return nullptr;
}

QStringList DefTabla::nombresColumnas() const {
  QStringList r;
  r.reserve(int(columnas.size()));
  for (const auto& c : columnas) r << c.nombre;
  return r;
}

namespace col {
static DefColumna hacer(const QString& n, TipoColumna t, int l, int e, bool nulo) {
  DefColumna c;
  c.nombre = n;
  c.tipo = t;
  c.longitud = l;
  c.escala = e;
  c.nulo = nulo;
  return c;
}
DefColumna entero(const QString& n, bool nulo) { return hacer(n, TipoColumna::Int, 0, 0, nulo); }
DefColumna enteroCorto(const QString& n, bool nulo) { return hacer(n, TipoColumna::SmallInt, 0, 0, nulo); }
DefColumna enteroLargo(const QString& n, bool nulo) { return hacer(n, TipoColumna::BigInt, 0, 0, nulo); }
DefColumna real(const QString& n, bool nulo) { return hacer(n, TipoColumna::Float, 0, 0, nulo); }
DefColumna doble(const QString& n, bool nulo) { return hacer(n, TipoColumna::Double, 0, 0, nulo); }
DefColumna decimal(const QString& n, int p, int e, bool nulo) { return hacer(n, TipoColumna::Decimal, p, e, nulo); }
DefColumna texto(const QString& n, int l, bool nulo) { return hacer(n, TipoColumna::Varchar, l, 0, nulo); }
DefColumna ntexto(const QString& n, int l, bool nulo) { return hacer(n, TipoColumna::NVarchar, l, 0, nulo); }
DefColumna fijo(const QString& n, int l, bool nulo) { return hacer(n, TipoColumna::Char, l, 0, nulo); }
DefColumna memo(const QString& n, bool nulo) { return hacer(n, TipoColumna::Text, 0, 0, nulo); }
DefColumna fecha(const QString& n, bool nulo) { return hacer(n, TipoColumna::DateTime, 0, 0, nulo); }
DefColumna bit(const QString& n, bool nulo) { return hacer(n, TipoColumna::Bit, 0, 0, nulo); }
DefColumna autonum(const QString& n) {
  DefColumna c = hacer(n, TipoColumna::Int, 0, 0, false);
  c.autoincremento = true;
  return c;
}
}  // namespace col
