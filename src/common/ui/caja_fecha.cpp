#include "common/ui/caja_fecha.h"

#include "common/dialogos.h"
#include "common/ui/guarda_salida.h"
#include "common/ui/limite_tecleo.h"
#include "common/varios.h"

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
  // TeclaFecha: true when the key is swallowed.
  bool tecla(QKeyEvent* k) {
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
      intro();
      return true;
    }
    const QString t = k->text();
    if (t.isEmpty() || t == QLatin1String("/")) return false;
    return SoloNumeros(t.at(0).unicode()) == 0;
  }

  void intro() {
    switch (def_.intro) {
      case CajaFecha::Intro::SiguienteCaja:
        if (auto* w = ventana_->findChild<QLineEdit*>(def_.destino)) {
          w->setFocus(Qt::OtherFocusReason);
          if (def_.seleccionar) w->setSelection(0, int(w->text().size()));
        }
        break;
      case CajaFecha::Intro::Boton:
        if (auto* w = ventana_->findChild<QWidget*>(def_.destino)) w->setFocus(Qt::OtherFocusReason);
        break;
      case CajaFecha::Intro::Comprobar:
        comprobar();
        break;
    }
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
    LimitarTecleo(caja, 10);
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
