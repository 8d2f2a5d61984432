/*
 * Runs steps that may throw, turns each exception into text for the clerk and decides whether it
 * is shown now, counted for a summary or kept quiet. paso() catches what a step throws and hands
 * it to informar(), which counts it and then files it in noEnviados_ or agrupados_, drops it, or
 * opens a box through Dialogos. Work running beside the main one collects its errors in an
 * aparte() copy, and anadir() merges that copy back. mostrarResumen() shows the groups and empties
 * both lists, so textoNoEnviado() has to be read before it.
 */
#include "common/control_errores.h"
#include "common/varios.h"

#include "common/dialogos.h"

#include <algorithm>

ControlErrores::ControlErrores(Dialogos& dialogos, Variante variante, QList<CategoriaError> omitidas)
    : dialogos_(dialogos), variante_(variante), omitidas_(std::move(omitidas)) {}

QString ControlErrores::descripcion(const std::exception& e) {
  if (auto* bd = dynamic_cast<const ErrorBD*>(&e)) return bd->mensaje();
  return QString::fromUtf8(e.what());
}

bool ControlErrores::resultadoIncierto(const std::exception& e) {
  auto* bd = dynamic_cast<const ErrorBD*>(&e);
  return bd && bd->resultadoIncierto();
}

QString ComoFrase(const QString& texto) {
  QString t = texto;
  while (!t.isEmpty() && t.back().isSpace()) t.chop(1);
  if (t.isEmpty()) return t;
  static const QString finales = QStringLiteral(".!?\u2026");
  if (!finales.contains(t.back())) t += QLatin1Char('.');
  return t;
}

QString TextoGrabacionFallida(const std::exception& e, const QString& fallo, const QString& hecho, const QString& comprobar) {
  QStringList partes;
  if (ControlErrores::resultadoIncierto(e)) partes << QStringLiteral("No se sabe si %1").arg(hecho);
  else partes << fallo;
  partes << ControlErrores::descripcion(e);
  if (ControlErrores::resultadoIncierto(e)) partes << comprobar;
  QStringList frases;
  // Empty pieces drop out here, so an error with no text of its own leaves no blank line.
  for (const QString& p : partes)
    if (const QString f = ComoFrase(p); !f.isEmpty()) frases << f;
  return frases.join(QLatin1Char('\n'));
}

QString ControlErrores::numero(const std::exception& e) {
  if (auto* bd = dynamic_cast<const ErrorBD*>(&e)) return bd->codigoNativo();
  return {};
}

// Handlers are tried in order: with std::exception first, an omitted category would never be
// recognised. Anything thrown that does not derive from std::exception passes through to the
// caller.
bool ControlErrores::paso(const std::function<void()>& f) {
  try {
    f();
    return true;
  } catch (const ErrorBD& e) {
    // An omitted category never reaches informar(), so fallos() does not count it either.
    if (omitidas_.contains(e.categoria())) return true;
    informar(e);
  } catch (const std::exception& e) {
    informar(e);
  }
  return false;
}

namespace {
constexpr int kFilasNombradas = 10;
}

// With 13 rows the first ten are named and otrasFilas ends at 3, which resumen() writes as "y 3
// más". A row told twice is listed twice.
void ControlErrores::Agrupado::anadirFila(const QString& fila) {
  if (fila.isEmpty()) return;
  if (filas.size() < kFilasNombradas) filas << fila;
  else ++otrasFilas;
}

void ControlErrores::informar(const std::exception& e, const QString& fila) {
  // Counted before any return below, so fallos() includes errors that open no box.
  ++fallos_;
  // Tested before the variant, so these steps are recorded even under Silencio and whether or not
  // errors are being grouped.
  if (auto* bd = dynamic_cast<const ErrorBD*>(&e); bd && bd->silencioYaDicho()) {
    auto igual = std::find_if(noEnviados_.begin(), noEnviados_.end(), [&](const auto& n) { return n.first == bd->baseNombrada(); });
    if (igual == noEnviados_.end()) noEnviados_.emplace_back(bd->baseNombrada(), 1);
    else ++igual->second;
    return;
  }
  if (variante_ == Variante::Silencio) return;
  const QString texto = descripcion(e);
  if (agrupar_) {
    // Two errors are the same when their texts match; numbers and categories are not compared.
    auto igual = std::find_if(agrupados_.begin(), agrupados_.end(), [&](const Agrupado& a) { return a.texto == texto; });
    // insert() may move the vector's storage, so the iterator is taken from its result.
    if (igual == agrupados_.end()) igual = agrupados_.insert(agrupados_.end(), Agrupado{texto, 0, {}, 0});
    ++igual->veces;
    igual->anadirFila(fila);
    return;
  }
  // Both values go in one arg() call: a "%2" inside the error's text is then left alone instead of
  // being replaced by the row.
  dialogos_.mensaje(fila.isEmpty() ? texto : QStringLiteral("%1 (%2)").arg(texto, fila));
  // An error that carries no number (not from a database) has no second box.
  if (variante_ == Variante::DescripcionYNumero) {
    const QString n = numero(e);
    if (!n.isEmpty()) dialogos_.mensaje(n);
  }
}

QString ControlErrores::textoNoEnviado() const {
  QStringList r;
  for (const auto& [base, pasos] : noEnviados_)
    r << QStringLiteral("Como %1 no respondía, no se le ha pedido nada más: %2.")
             .arg(base.isEmpty() ? QStringLiteral("la base de datos") : base,
                  Contar(pasos, QStringLiteral("%n paso no se ha hecho"), QStringLiteral("%n pasos no se han hecho")));
  return r.join(QLatin1Char('\n'));
}

// The copy starts with no failures and no groups but uses the same Dialogos, which must outlive
// both.
ControlErrores ControlErrores::aparte() const {
  ControlErrores c(dialogos_, variante_, omitidas_);
  c.agrupar(true);
  return c;
}

void ControlErrores::anadir(const ControlErrores& aparte) {
  fallos_ += aparte.fallos_;
  for (const auto& [base, pasos] : aparte.noEnviados_) {
    auto igual = std::find_if(noEnviados_.begin(), noEnviados_.end(), [&](const auto& n) { return n.first == base; });
    if (igual == noEnviados_.end()) noEnviados_.emplace_back(base, pasos);
    else igual->second += pasos;
  }
  for (const Agrupado& a : aparte.agrupados_) {
    auto igual = std::find_if(agrupados_.begin(), agrupados_.end(), [&](const Agrupado& b) { return b.texto == a.texto; });
    if (igual == agrupados_.end()) {
      agrupados_.push_back(a);
      continue;
    }
    igual->veces += a.veces;
    // With 8 rows named here and 5 named plus 2 uncounted by name there, two more are named, three
    // overflow into otrasFilas through anadirFila(), and the next line adds the other 2: ten names
    // and "y 5 más".
    for (const QString& f : a.filas) igual->anadirFila(f);
    igual->otrasFilas += a.otrasFilas;
  }
}

QStringList ControlErrores::resumen() const {
  QStringList r;
  for (const Agrupado& a : agrupados_) {
    QString filas = a.filas.join(QStringLiteral(", "));
    if (a.otrasFilas > 0) filas += QStringLiteral(" y %1 más").arg(a.otrasFilas);
    if (a.veces == 1) r << (filas.isEmpty() ? a.texto : QStringLiteral("%1 (%2)").arg(a.texto, filas));
    else {
      const QString veces = Contar(a.veces, QStringLiteral("%n vez"), QStringLiteral("%n veces"));
      r << (filas.isEmpty() ? QStringLiteral("%1 (%2)").arg(a.texto, veces) : QStringLiteral("%1 (%2: %3)").arg(a.texto, veces, filas));
    }
  }
  // In the box that tells the silence, not in one of its own.
  if (const QString n = textoNoEnviado(); !n.isEmpty() && !r.isEmpty()) r.back() += QLatin1Char('\n') + n;
  return r;
}

void ControlErrores::mostrarResumen(const QString& titulo) {
  for (const QString& linea : resumen()) dialogos_.mensaje(linea, titulo);
  agrupados_.clear();
  noEnviados_.clear();
}
