#include "export/general/fase_facturas.h"

#include "common/contexto.h"
#include "common/control_errores.h"
#include "common/db/nombres_tablas.h"
#include "common/tablas/facturas_imprimir.h"
#include "common/ui/progreso.h"
#include "common/varios.h"
#include "common/web/formas_campo.h"
#include "export/general/copia_factura_web.h"
#include "export/general/exportacion_general.h"
#include "export/general/facturas_varios.h"
#include "export/comun/fase_web.h"
#include "export/general/filtro_facturas.h"
#include "export/comun/fuente_empresa.h"
#include "export/general/seleccion_impresion.h"

#include <QSqlError>
#include <QSqlRecord>
#include <optional>

namespace {
const QString tRecibo = QStringLiteral("ReciboGrafico");
const QString tPeaje = QStringLiteral("FacturaPeaje");
const QString tLineas = QStringLiteral("FacturaPeajeLineas");

QStringList serie(const char* prefijo, const char* sufijo = "") {
  QStringList r;
  for (int p = 1; p <= 6; ++p) r << QString::fromUtf8(prefijo) + QString::number(p) + QString::fromUtf8(sufijo);
  return r;
}

// Invoice source: columns of ReciboGrafico, then of FacturaPeaje.
namespace fuente {
enum {
  Empresa, CodAbonado, Poliza, NumFactura, Fecha, Periodo, AnoLectura, BimLectura, BaseImponible, ImporteIva,
  TipoPeriodo, TipoCliente, NombreTarifa, PotenciaFacturar, Importe, talqreac,
  CuotaIE, TotConsumo, TotConsumoReac = TotConsumo + 6, ImporteEner = TotConsumoReac + 6, ImporteReac = ImporteEner + 6,
  ImporteMax = ImporteReac + 6, ImporteDtoPot = ImporteMax + 6, ImporteDtoEner = ImporteDtoPot + 6,
  ImportePot = ImporteDtoEner + 6, Fin = ImportePot + 6
};
const QStringList recibo{QStringLiteral("Empresa"), QStringLiteral("CodAbonado"), QStringLiteral("Poliza"),
                         QStringLiteral("NumFactura"), QStringLiteral("Fecha"), QStringLiteral("Periodo"),
                         QStringLiteral("AñoLectura"), QStringLiteral("BimLectura"), QStringLiteral("BaseImponible"),
                         QStringLiteral("ImporteIva"), QStringLiteral("TipoPeriodo"), QStringLiteral("TipoCliente"),
                         QStringLiteral("NombreTarifa"), QStringLiteral("PotenciaFacturar"), QStringLiteral("Importe"),
                         QStringLiteral("talqreac")};
QStringList peaje() {
  QStringList r{QStringLiteral("CuotaIE")};
  for (const char* s : {"TotConsumoP", "TotConsumoReacP", "ImporteEnerP", "ImporteReacP", "ImporteMaxP", "ImporteDtoPotP",
                        "ImporteDtoEnerP", "ImportePotP"})
    r << serie(s);
  return r;
}
}  // namespace fuente

// FacturasPDF, in the order its columns are filled.
namespace resumen {
enum {
  NumeroCliente, NumeroPoliza, NumeroFactura, FechaFactura, PeriodoTexto, NumeroPeriodo, AnioPeriodo, ImporteBase,
  ImporteIva, ImporteFactura, Periodo, TipoFactura, Tarifa, Potencia, ConsumoActiva, ConsumoReactiva = ConsumoActiva + 6,
  ImporteActiva = ConsumoReactiva + 6, ImporteReactiva, ImporteMaximetro, ImporteDescuentos, ImporteCargos,
  ImporteTerminoPotencia, ImporteImpuesto, ImporteAlquilerEquipos
};
QStringList columnas() {
  QStringList r{QStringLiteral("NumeroCliente"), QStringLiteral("NumeroPoliza"), QStringLiteral("NumeroFactura"),
                QStringLiteral("FechaFactura"), QStringLiteral("PeriodoTexto"), QStringLiteral("NumeroPeriodo"),
                QStringLiteral("AnioPeriodo"), QStringLiteral("ImporteBase"), QStringLiteral("ImporteIva"),
                QStringLiteral("ImporteFactura"), QStringLiteral("Periodo"), QStringLiteral("TipoFactura"),
                QStringLiteral("Tarifa"), QStringLiteral("Potencia")};
  r << serie("ConsumoP", "Activa") << serie("ConsumoP", "ReActiva");
  r << QStringLiteral("ImporteActiva") << QStringLiteral("ImporteReactiva") << QStringLiteral("ImporteMaximetro")
    << QStringLiteral("ImporteDescuentos") << QStringLiteral("ImporteCargos") << QStringLiteral("ImporteTerminoPotencia")
    << QStringLiteral("ImporteImpuesto") << QStringLiteral("ImporteAlquilerEquipos");
  return r;
}
}  // namespace resumen

double suma(const FuenteEmpresa& f, int desde, int n = 6) {
  double s = 0;
  for (int i = desde; i < desde + n; ++i) s += f[i].toDouble();  // Null counts 0
  return s;
}

void redondeado(FilaWeb& fila, int c, const QVariant& v) {
  if (v.isNull()) return;
  double d = v.toDouble();
  fila.poner(c, RedondearImporte(d, 2));
}

// `deRango`: the export of changes writes the tariff name as it is (Null included) and the billed
// power rounded to 2 decimals; the general export writes both only when not Null, as they are.
void mapearResumen(const FuenteEmpresa& f, double cargos, bool deRango, FilaWeb& fila) {
  using namespace resumen;
  namespace s = fuente;
  fila.vaciar();
  forma::siNoNulo(fila, NumeroCliente, f[s::CodAbonado]);
  forma::siNoNulo(fila, NumeroPoliza, f[s::Poliza]);
  forma::siNoNulo(fila, NumeroFactura, f[s::NumFactura]);
  if (!f[s::Fecha].isNull()) fila.poner(FechaFactura, forma::fechaHora(f[s::Fecha]));
  forma::siNoNulo(fila, PeriodoTexto, f[s::Periodo]);
  forma::siNoNulo(fila, NumeroPeriodo, f[s::BimLectura]);
  forma::siNoNulo(fila, AnioPeriodo, f[s::AnoLectura]);
  redondeado(fila, ImporteBase, f[s::BaseImponible]);
  redondeado(fila, ImporteIva, f[s::ImporteIva]);
  redondeado(fila, ImporteFactura, f[s::Importe]);
  forma::siNoNulo(fila, Periodo, f[s::TipoPeriodo]);
  forma::siNoNulo(fila, TipoFactura, f[s::TipoCliente]);
  if (deRango) {
    forma::comoEsta(fila, Tarifa, f[s::NombreTarifa]);
    redondeado(fila, Potencia, f[s::PotenciaFacturar]);
  } else {
    forma::siNoNulo(fila, Tarifa, f[s::NombreTarifa]);
    forma::siNoNulo(fila, Potencia, f[s::PotenciaFacturar]);
  }
  for (int p = 0; p < 6; ++p) {
    forma::valorOFijo(fila, ConsumoActiva + p, f[s::TotConsumo + p], 0);
    forma::valorOFijo(fila, ConsumoReactiva + p, f[s::TotConsumoReac + p], 0);
  }
  fila.poner(ImporteActiva, suma(f, s::ImporteEner));
  fila.poner(ImporteReactiva, suma(f, s::ImporteReac));
  fila.poner(ImporteMaximetro, suma(f, s::ImporteMax));
  fila.poner(ImporteDescuentos, suma(f, s::ImporteDtoPot, 12));
  fila.poner(ImporteCargos, cargos);
  fila.poner(ImporteTerminoPotencia, suma(f, s::ImportePot));
  forma::valorOFijo(fila, ImporteImpuesto, f[s::CuotaIE], 0);
  forma::valorOFijo(fila, ImporteAlquilerEquipos, f[s::talqreac], 0);
}

ClaveFactura claveDe(const QVariant& empresa, const QVariant& anio, const QVariant& mes, const QVariant& cliente,
                     const QVariant& numero) {
  return {empresa.toLongLong(), anio.toLongLong(), mes.toLongLong(), cliente.toLongLong(), numero.toLongLong()};
}

// Where a source's invoice key columns are: the company, then the source's own names for year,
// period, customer and number; `pos` gives a column's position by name.
struct PosicionesClave {
  template <typename Pos>
  PosicionesClave(Pos pos, const char* anio, const char* mes, const char* cliente, const char* numero)
      : k{pos("Empresa"), pos(anio), pos(mes), pos(cliente), pos(numero)} {}
  // The key of the row whose values `valor(posición)` gives.
  template <typename Valor>
  ClaveFactura de(Valor valor) const {
    return claveDe(valor(k[0]), valor(k[1]), valor(k[2]), valor(k[3]), valor(k[4]));
  }
  int k[5];
};

// The print rows, one per invoice (the first row the selection gives for it), read ahead. Their
// 720 columns make reading them the longest chain of the phase, so the customers are shared out
// among a few readers, each on a thread and a connection of its own (`lectoresImpresion`, by the
// remainder of the customer's code), and the invoice asked for is taken from the one it falls to:
// each reader comes in invoice order, and the invoices are asked for in that order.
constexpr int lectoresImpresion = 2;

class FuenteImpresion {
 public:
  FuenteImpresion(Conexion& e, const QString& condicion, const QVariantList& valores, const QString& orden)
      : columnas_(seleccion_impresion::columnas()) {
    std::vector<size_t> fechas;
    const auto& defs = tablas::facturas_imprimir::definicion().columnas;
    for (size_t i = 0; i < defs.size(); ++i)
      if (defs[i].tipo == TipoColumna::DateTime || defs[i].tipo == TipoColumna::Date) fechas.push_back(i);
    // Dates are made on the reading thread, like the rest of the row.
    auto preparar = [fechas](std::vector<QVariant>& fila) {
      for (size_t i : fechas)
        if (!fila[i].isNull()) fila[i] = forma::fechaHora(fila[i]);
    };
    // Every customer's code, whatever its sign or even none, falls to exactly one reader.
    const QString parte = QStringLiteral(" AND COALESCE(ABS(%1.%2 % %3), 0) = ?")
                              .arg(e.citar(tRecibo), e.citar(QStringLiteral("CodAbonado")))
                              .arg(lectoresImpresion);
    const QString sql = seleccion_impresion::sql(e, QLatin1Char('(') + condicion + QLatin1Char(')') + parte, orden);
    std::vector<FuenteEmpresa::Pedido> pedidos;
    for (int i = 0; i < lectoresImpresion; ++i) pedidos.push_back({sql, valores + QVariantList{i}});
    // The readers' queries run side by side. Each print value is read once where it is, into the web
    // batch: the reader's own rows serve.
    for (auto& f : FuenteEmpresa::adelantadas(e, pedidos, columnas_, preparar, {}, 0, FuenteEmpresa::Lectura::AdelantadaEnFilas)) {
      Lector& l = lectores_.emplace_back();
      l.fuente = std::move(f);
      avanzar(l);
    }
  }
  // The invoice's print row, every column in the selection's order; null when the selection has
  // none for it. Valid until the next call.
  const QVariant* de(const ClaveFactura& k) {
    for (Lector& l : lectores_) {
      while (l.hay && l.clave < k) avanzar(l);
      if (l.hay && l.clave == k) return l.fuente->fila();
    }
    return nullptr;
  }

 private:
  struct Lector {
    std::unique_ptr<FuenteEmpresa> fuente;
    bool hay = false;
    ClaveFactura clave;
  };
  void avanzar(Lector& l) {
    l.hay = l.fuente->siguiente();
    if (l.hay) l.clave = posClave_.de([&](int i) -> const QVariant& { return (*l.fuente)[i]; });
  }
  QStringList columnas_;
  PosicionesClave posClave_{[&](const char* n) { return int(columnas_.indexOf(QString::fromUtf8(n))); }, "AñoLectura",
                            "bimLectura", "CodAbonadoGrafico", "NumFacturaGrafico"};
  std::vector<Lector> lectores_;
};

// The company lines of the selected invoices, in invoice order.
class FuenteLineas {
 public:
  FuenteLineas(Conexion& e, const QString& sql, const QVariantList& valores) : consulta_(e.consulta(sql, valores)), e_(e) {
    const QSqlRecord r = consulta_.qt().record();
    for (int i = 0; i < r.count(); ++i) {
      const QString n = r.fieldName(i);
      // Every company column is published but these two, named exactly so.
      if (n == QLatin1String("Iva") || n == QLatin1String("NoServicio")) continue;
      publicadas_ << n;
      posiciones_.push_back(i);
    }
    posClave_.emplace([&](const char* n) { return r.indexOf(QString::fromUtf8(n)); }, "Año", "Mes", "CodAbonado",
                      "NumFactura");
    kImporte_ = r.indexOf(QStringLiteral("Importe"));
    avanzar();
  }
  const QStringList& publicadas() const { return publicadas_; }
  // The invoice's lines and the total of their amounts; throws when the read fails part way.
  double de(const ClaveFactura& k, const FilaWeb& modelo, std::vector<FilaWeb>& filas) {
    filas.clear();
    double total = 0;
    while (hay_ && clave_ < k) avanzar();
    while (hay_ && clave_ == k) {
      FilaWeb f = modelo;
      for (int i = 0; i < int(posiciones_.size()); ++i) f.poner(i, consulta_.valor(posiciones_[size_t(i)]));
      if (kImporte_ >= 0) total += consulta_.valor(kImporte_).toDouble();
      filas.push_back(std::move(f));
      avanzar();
    }
    return total;
  }

 private:
  void avanzar() {
    hay_ = consulta_.siguiente();
    if (!hay_) {
      consulta_.comprobarFin();
      return;
    }
    clave_ = posClave_->de([&](int i) { return consulta_.valor(i); });
  }
  Consulta consulta_;
  Conexion& e_;
  QStringList publicadas_;
  std::vector<int> posiciones_;
  std::optional<PosicionesClave> posClave_;
  int kImporte_ = -1;
  bool hay_ = false;
  ClaveFactura clave_;
};

QString lineaFactura(const QVariant& numero, const QVariant& fecha) {
  return QStringLiteral("Nº Factura: %1   Fecha: %2").arg(numero.toString(), aFecha(fecha).toString(QStringLiteral("dd/MM/yyyy")));
}
}  // namespace

void ExportarFacturasInformacion(EjecucionExportacion& x) {
  // A year that is not one stops both parts, before anything is read or written.
  filtro_facturas::RangoAnio periodo;
  try {
    periodo = filtro_facturas::periodoFacturas(x);
  } catch (const ErrorBD& e) {
    x.errores.informar(e);
    x.resultado.fasesNoCompletadas << QStringLiteral("Facturas Información");
    if (!x.porRango) x.resultado.fasesNoCompletadas << QStringLiteral("Facturas Varios");
    return;
  }
  ejecutarFase(x, QStringLiteral("Facturas Información"), [&](FaseWeb& fase) {
    Conexion& e = x.ctx.empresa();
    ControlErrores& errores = x.errores;
    const int empresa = x.ctx.codigoEmpresa();
    // The company side is opened first: an invoice source that cannot be read leaves the web as it was.
    const QString r = e.citar(tRecibo), p = e.citar(tPeaje);
    const CondicionFacturas cond = condicionFacturas(e, tRecibo, empresa, periodo, x.opciones.filtro);
    QStringList faltan;
    const QString seleccion = listaSeleccion(e, tRecibo, fuente::recibo, columnasTabla(e, tRecibo), &faltan) +
                              QStringLiteral(", ") +
                              listaSeleccion(e, tPeaje, fuente::peaje(), columnasTabla(e, tPeaje), &faltan);
    for (const QString& c : faltan)
      errores.informar(ErrorBD(CategoriaError::Otra, QStringLiteral("Falta la columna «%1» en las facturas de la empresa; "
                                                                    "no se ha exportado.").arg(c)));
    using filtro_facturas::NombresClave;
    const QString union_ =
        QStringLiteral("%1 LEFT JOIN %2 ON %3").arg(r, p, filtro_facturas::igualClave(e, r, NombresClave::Recibo, p, NombresClave::Peaje));
    const qint64 total =
        e.valor(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(r, cond.sql), cond.valores).toLongLong();
    QStringList columnasFuente = fuente::recibo;
    columnasFuente << fuente::peaje();
    FuenteEmpresa facturas(e, QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %4").arg(seleccion, union_, cond.sql, cond.orden),
                           cond.valores, columnasFuente);

    // The print rows and the lines are read alongside; either may fail on its own and then leaves
    // its web rows as they were.
    std::optional<FuenteImpresion> impresiones;
    errores.paso([&] { impresiones.emplace(e, cond.sql, cond.valores, cond.orden); });
    std::optional<FuenteLineas> lineas;
    errores.paso([&] {
      const QString l = e.citar(tLineas);
      lineas.emplace(e,
                     QStringLiteral("SELECT %1.* FROM %1 INNER JOIN %2 ON %3 WHERE %4 ORDER BY %5")
                         .arg(l, r, filtro_facturas::igualClave(e, r, NombresClave::Recibo, l, NombresClave::Peaje),
                              cond.sql, cond.orden),
                     cond.valores);
    });

    x.progreso.fase(x.porRango ? QStringLiteral("Facturas información (Tarvino)")
                               : QStringLiteral("Actualizando Facturas Información (Tarvino)"),
                    total);
    Conexion& web = fase.web();
    // A year is cleared and written again; a range of days replaces each invoice's summary by key
    // and leaves the rest of the table alone.
    if (x.porRango)
      fase.empezar();
    else
      fase.vaciar(QStringLiteral("FacturasPDF"),
                  QStringLiteral("%1 >= ? AND %1 < ?").arg(web.citar(QStringLiteral("FechaFactura"))),
                  {periodo.desde, periodo.hasta});
    CopiaTablaWeb resumenes(web, QStringLiteral("FacturasPDF"), resumen::columnas(), errores);
    if (x.porRango)
      resumenes.reemplazarPorClave({QStringLiteral("NumeroCliente"), QStringLiteral("NumeroPeriodo"),
                                    QStringLiteral("AnioPeriodo"), QStringLiteral("NumeroFactura")});
    CopiaFacturaWeb copia(web, errores, seleccion_impresion::columnas(), lineas ? lineas->publicadas() : QStringList());
    const FilaWeb modeloLinea = copia.nuevaLinea();
    std::vector<FilaWeb> filasLineas;
    copiarFilas(
        fase, resumenes, [&] { return facturas.siguiente(); },
        [&] { return lineaFactura(facturas[fuente::NumFactura], facturas[fuente::Fecha]); },
        [&](FilaWeb& fila) {
          const ClaveFactura k = claveDe(facturas[fuente::Empresa], facturas[fuente::AnoLectura],
                                         facturas[fuente::BimLectura], facturas[fuente::CodAbonado],
                                         facturas[fuente::NumFactura]);
          double cargos = 0;
          bool conLineas = false;
          if (lineas && !errores.paso([&] {
                cargos = lineas->de(k, modeloLinea, filasLineas);
                conLineas = true;
              })) {
            lineas.reset();  // the rest keep their web lines
            cargos = 0;
          }
          if (x.porRango) resumenes.clave({k.cliente, k.mes, k.anio, k.numero});
          mapearResumen(facturas, cargos, x.porRango, fila);
          if (impresiones) {
            const QVariant* impresion = nullptr;
            if (!errores.paso([&] { impresion = impresiones->de(k); })) impresiones.reset();
            else if (impresion) copia.impresion(k, impresion);
          }
          if (conLineas) copia.lineas(k, filasLineas);
          return true;
        });
    copia.terminar();
    fase.contar(copia.escritas(), copia.fallidas());
  });
  // The export of changes publishes its miscellaneous invoices after the certificates.
  if (!x.porRango) ExportarFacturasVariosGeneral(x);
}
