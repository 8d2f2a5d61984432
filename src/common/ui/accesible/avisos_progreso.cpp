#include "common/ui/accesible/avisos_progreso.h"

#include "common/ui/accesible/foco_accesible.h"
#include "common/ui/accesible/lector_en_marcha.h"

#include <QElapsedTimer>

#include <algorithm>
#include <limits>

namespace {
// "A few seconds": the shortest time between two notices, whatever the reader's pace.
constexpr qint64 msEntreAvisos = 3000;
// What Orca takes to say a notice with espeak-ng at its usual rate: the role it names with it
// ("notificación") and the pauses, then the text. A little slow rather than behind.
constexpr qint64 msPorAviso = 1200;
constexpr qint64 msPorCaracter = 70;
// The longest a box waits for the reader (a notice under way and the last one).
constexpr qint64 msMaximaEspera = 6000;

AvisosProgreso* enCurso = nullptr;

qint64 relojReal() {
  static const QElapsedTimer reloj = [] {
    QElapsedTimer r;
    r.start();
    return r;
  }();
  return reloj.elapsed();
}
}  // namespace

AvisosProgreso::AvisosProgreso(Reloj reloj, Decir decir, Lector lector)
    : reloj_(reloj ? std::move(reloj) : Reloj(relojReal)),
      decir_(decir ? std::move(decir) : Decir(DecirAlLector)),
      lector_(lector ? std::move(lector) : Lector(LectorEnMarcha)),
      intento_(std::numeric_limits<qint64>::min() / 2) {}

AvisosProgreso::~AvisosProgreso() {
  if (enCurso == this) enCurso = nullptr;
}

void AvisosProgreso::usarReloj(Reloj reloj) { reloj_ = reloj ? std::move(reloj) : Reloj(relojReal); }

QString AvisosProgreso::texto(const Estado& e) {
  return e.porcentaje < 0 ? e.fase : QStringLiteral("%1, %2 %").arg(e.fase).arg(e.porcentaje);
}

// The reader is asked of only when it would hold a notice back: the work asks this at every row.
bool AvisosProgreso::puede(qint64 ahora) const {
  return ahora >= intento_ + msEntreAvisos && (ahora >= callaEn_ || !lector_());
}

void AvisosProgreso::contar(qint64 ahora, const QString& t) {
  intento_ = ahora;
  if (!decir_(t)) return;
  dicho_ = estado_;
  // Without a reader there is nothing to pace, whoever else hears the notice.
  if (!lector_()) return;
  callaEn_ = std::max(ahora, callaEn_) + msPorAviso + msPorCaracter * t.size();
}

void AvisosProgreso::fase(const QString& titulo, bool conPorcentaje) {
  enCurso = this;
  estado_ = {titulo, conPorcentaje ? 0 : -1};
  if (const qint64 ahora = reloj_(); puede(ahora)) contar(ahora, titulo);
}

void AvisosProgreso::avance(int porcentaje) {
  if (estado_.porcentaje < 0) return;
  estado_.porcentaje = porcentaje;
  if (estado_ == dicho_) return;
  if (const qint64 ahora = reloj_(); puede(ahora)) contar(ahora, texto(estado_));
}

void AvisosProgreso::fin() {
  if (estado_.fase.isEmpty() || estado_ == dicho_) return;
  contar(reloj_(), texto(estado_));
}

qint64 AvisosProgreso::msPorDecir() const {
  const qint64 falta = callaEn_ - reloj_();
  return falta > 0 && lector_() ? falta : 0;
}

qint64 AvisosProgreso::antesDeCaja() {
  if (!enCurso) return 0;
  enCurso->fin();
  return std::min(enCurso->msPorDecir(), msMaximaEspera);
}

void AvisosProgreso::nuevoTrabajo() { enCurso = nullptr; }
