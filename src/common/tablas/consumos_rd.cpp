#include "common/tablas/consumos_rd.h"

#include "common/db/nombres_tablas.h"

namespace tablas::consumos_rd {

namespace {
const char* const palabras[meses] = {"Enero", "Febrero", "Marzo",      "Abril",   "Mayo",      "Junio",
                                     "Julio", "Agosto",  "Septiembre", "Octubre", "Noviembre", "Diciembre"};
}

QString mes(int m) { return m >= 1 && m <= meses ? QString::fromLatin1(palabras[m - 1]) : QString(); }

QString columna(int m, int periodo, bool anterior) {
  return mes(m) + QLatin1Char('P') + QString::number(periodo) + (anterior ? QStringLiteral("N") : QString());
}

QStringList columnasAnio(bool anterior) {
  QStringList r;
  for (int m = 1; m <= meses; ++m)
    for (int p = 1; p <= periodos; ++p) r << columna(m, p, anterior);
  return r;
}

QStringList columnas() {
  QStringList r{QStringLiteral("CodigoCliente"), QStringLiteral("Usuario"), QStringLiteral("Password"),
                QStringLiteral("AnioActual"), QStringLiteral("AnioAnterior")};
  return r + columnasAnio(false) + columnasAnio(true);
}

DefTabla definicion() {
  using namespace col;
  DefTabla t{nombres::ConsumosRD,
             {entero(QStringLiteral("CodigoCliente"), false), texto(QStringLiteral("Usuario"), 15),
              texto(QStringLiteral("Password"), 15), entero(QStringLiteral("AnioActual")),
              entero(QStringLiteral("AnioAnterior"))},
             {QStringLiteral("CodigoCliente")}};
  for (bool anterior : {false, true})
    for (const QString& c : columnasAnio(anterior)) t.columnas.push_back(doble(c));
  return t;
}

}  // namespace tablas::consumos_rd
