#include "common/ui/caja_fecha.h"

#include "common/dialogos.h"
#include "common/ui/cadena_intro.h"
#include "common/ui/filtro_teclas.h"
#include "common/ui/guarda_salida.h"
#include "common/ui/limite_tecleo.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <QEvent>
#include <QFont>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>

QDate LeerFecha(const QString& texto, const QDate& hoyDado) {
  static const QRegularExpression forma(QStringLiteral("^(\\d{1,2})/(\\d{1,2})(?:/(\\d{2}|\\d{4}))?$"));
  const QRegularExpressionMatch m = forma.match(texto.trimmed());
  if (!m.hasMatch()) return {};
  const QDate hoy = hoyDado.isValid() ? hoyDado : QDate::currentDate();
  const int dia = m.captured(1).toInt();
  const int mes = m.captured(2).toInt();
  int anio = hoy.year();
  if (m.hasCaptured(3)) {
    anio = m.captured(3).toInt();
    if (m.captured(3).size() == 2) anio += anio < 30 ? 2000 : 1900;
  }
  const QDate d(anio, mes, dia);
  return d.isValid() ? d : QDate();
}

QString TextoFecha(const QDate& fecha) { return fecha.toString(QStringLiteral("dd/MM/yyyy")); }

namespace {
const char* const nombreFiltro = "CajaFechaFiltro";

// Watches one box (keys, leaving it) and its picker's calendar (closing it).
class FiltroCajaFecha : public QObject {
 public:
  FiltroCajaFecha(QWidget* ventana, QLineEdit* caja, QDateEdit* picker, Dialogos& dialogos, CajaFecha def)
      : QObject(caja), ventana_(ventana), caja_(caja), picker_(picker), dialogos_(dialogos), def_(std::move(def)) {
    setObjectName(QLatin1String(nombreFiltro));
    caja_->installEventFilter(this);
    if (picker_) {
      if (QCalendarWidget* c = picker_->calendarWidget()) {
        calendario_ = c->window();
        calendario_->installEventFilter(this);
      }
    }
  }

  // ValidarFecha: true when the text is empty or a date.
  bool comprobar() {
    const QString t = caja_->text();
    if (t.isEmpty()) return true;
    const QDate d = LeerFecha(t);
    if (d.isValid()) {
      caja_->setText(TextoFecha(d));
      if (def_.escribePicker && picker_) picker_->setDate(d);
      return true;
    }
    const GuardaSalida guarda;
    dialogos_.mensaje(def_.mensaje);
    caja_->setFocus(Qt::OtherFocusReason);
    caja_->selectAll();
    return false;
  }

  const CajaFecha& definicion() const { return def_; }

  bool eventFilter(QObject* o, QEvent* ev) override {
    if (o == caja_) {
      if (ev->type() == QEvent::KeyPress) return tecla(static_cast<QKeyEvent*>(ev));
      if (SalidaDeCaja(ev)) salir();
    } else if (o == calendario_) {
      if (ev->type() == QEvent::Show) abierto_ = true;
      if (ev->type() == QEvent::Hide && abierto_) {
        abierto_ = false;
        // CopiarFechaPicker: no check runs now.
        caja_->setText(TextoFecha(picker_->date()));
      }
    }
    return QObject::eventFilter(o, ev);
  }

 private:
  // Enter does the box's action; every other key is the key filter's (Tab, Delete and the
  // editing keys reach the box).
  bool tecla(QKeyEvent* k) {
    if (k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter) return false;
    if (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return true;
    intro();
    return true;
  }

  // The focus goes on (the leave check follows it); where it cannot go, or the box checks in
  // place, the check runs now.
  void intro() {
    QWidget* destino = def_.intro == CajaFecha::Intro::Comprobar ? nullptr : ventana_->findChild<QWidget*>(def_.destino);
    if (destino && !destino->isVisible()) MostrarPestanaDe(destino);
    if (destino && destino->isVisible() && destino->isEnabled()) {
      destino->setFocus(Qt::OtherFocusReason);
      auto* l = qobject_cast<QLineEdit*>(destino);
      if (l && def_.intro == CajaFecha::Intro::SiguienteCaja && def_.seleccionar) l->setSelection(0, int(l->text().size()));
    }
    if (caja_->hasFocus()) comprobar();
  }

  // Leaving the box for another control of the window checks it once the focus has settled.
  void salir() {
    ComprobarTrasSalir(this, [this] { comprobar(); });
  }

  QWidget* ventana_;
  QLineEdit* caja_;
  QDateEdit* picker_;
  QWidget* calendario_ = nullptr;
  Dialogos& dialogos_;
  CajaFecha def_;
  bool abierto_ = false;
};
}  // namespace

void AplicarCajasFecha(QWidget* ventana, Dialogos& dialogos, const QList<CajaFecha>& cajas) {
  QFont letra(QStringLiteral("Arial"));
  letra.setPointSizeF(8.25);
  letra.setBold(true);
  for (const CajaFecha& def : cajas) {
    auto* caja = ventana->findChild<QLineEdit*>(def.caja);
    if (!caja) continue;
    auto* picker = ventana->findChild<QDateEdit*>(def.picker);
    caja->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    if (def.longitud > 0) LimitarTecleo(caja, def.longitud);
    if (def.soloFecha) {
      FiltroTeclas f;
      f.control = def.caja;
      f.tipo = TipoFiltro::DigitosYSeparador;
      f.separador = QLatin1Char('/');
      f.separadores = QStringLiteral("/");
      f.unSoloSeparador = false;
      AplicarFiltroTeclas(caja, f);
    }
    caja->setToolTip(QStringLiteral("Fecha formato dd/mm/aaaa"));
    caja->setFont(letra);
    if (picker) {
      picker->setCalendarPopup(true);
      picker->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
      picker->setDate(QDate::currentDate());
      picker->setFocusPolicy(Qt::NoFocus);
      caja->raise();  // only the picker's button shows, at the right end of the box
    }
    new FiltroCajaFecha(ventana, caja, picker, dialogos, def);
  }
}

bool ComprobarCajaFecha(QWidget* ventana, const QString& caja) {
  auto* c = ventana->findChild<QLineEdit*>(caja);
  if (!c) return false;
  auto* f = c->findChild<QObject*>(QLatin1String(nombreFiltro), Qt::FindDirectChildrenOnly);
  return f ? static_cast<FiltroCajaFecha*>(f)->comprobar() : LeerFecha(c->text()).isValid() || c->text().isEmpty();
}

const CajaFecha* DefinicionCajaFecha(const QWidget* caja) {
  auto* f = caja ? caja->findChild<QObject*>(QLatin1String(nombreFiltro), Qt::FindDirectChildrenOnly) : nullptr;
  return f ? &static_cast<FiltroCajaFecha*>(f)->definicion() : nullptr;
}
