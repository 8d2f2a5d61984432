#include "common/ui/caja_fecha.h"

#include "common/dialogos.h"
#include "common/ui/cadena_intro.h"
#include "common/ui/accesible/calendario_accesible.h"
#include "common/ui/filtro_teclas.h"
#include "common/ui/guarda_salida.h"
#include "common/ui/limite_tecleo.h"

#include <QAccessible>
#include <QCalendarWidget>
#include <QCoreApplication>
#include <QDateEdit>
#include <QEvent>
#include <QFont>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTimer>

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
        PrepararCalendarioAccesible(c);
        calendario_ = c->window();
        calendario_->installEventFilter(this);
        // A day is taken by Return or a click on it; any other close (Escape, a click elsewhere)
        // leaves the box and the picker as they were.
        connect(c, &QCalendarWidget::activated, this, [this] { elegido_ = true; });
        connect(c, &QCalendarWidget::clicked, this, [this] { elegido_ = true; });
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
      if (ev->type() == QEvent::Show && !abierto_) {
        abierto_ = true;
        elegido_ = false;
        fechaAlAbrir_ = picker_->date();
        // Named as it opens, not as it was made: the form may name the box later.
        QAccessibleInterface* suya = QAccessible::queryAccessibleInterface(caja_);
        NombrarCalendario(picker_->calendarWidget(), suya ? suya->text(QAccessible::Name) : caja_->accessibleName());
      }
      // The calendar closes before it tells a chosen day: what it was is known once it has told.
      if (ev->type() == QEvent::Hide && abierto_) QTimer::singleShot(0, this, [this] { cerrado(); });
    }
    return QObject::eventFilter(o, ev);
  }

 private:
  // Enter does the box's action; every other key is the key filter's (Tab, Delete and the
  // editing keys reach the box).
  bool tecla(QKeyEvent* k) {
    const Qt::KeyboardModifiers mod = k->modifiers() & ~Qt::KeypadModifier;
    if ((k->key() == Qt::Key_F4 && mod == Qt::NoModifier) || (k->key() == Qt::Key_Down && mod == Qt::AltModifier)) {
      abrirCalendario();
      return true;
    }
    if (k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter) return false;
    if (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return true;
    intro();
    return true;
  }

  // F4 and Alt+Down open the calendar as a click on the picker's button does (a Windows date
  // picker's keys; QDateEdit opens it from its button only).
  void abrirCalendario() {
    if (!picker_ || !picker_->isEnabled() || !calendario_ || calendario_->isVisible()) return;
    QStyleOptionComboBox opcion;
    opcion.initFrom(picker_);
    opcion.editable = true;
    opcion.subControls = QStyle::SC_All;
    const QPoint boton =
        picker_->style()->subControlRect(QStyle::CC_ComboBox, &opcion, QStyle::SC_ComboBoxArrow, picker_).center();
    QMouseEvent pulsar(QEvent::MouseButtonPress, boton, picker_->mapToGlobal(boton), Qt::LeftButton, Qt::LeftButton,
                       Qt::NoModifier);
    QCoreApplication::sendEvent(picker_, &pulsar);
  }

  // CopiarFechaPicker, for a chosen day only: no check runs now. Otherwise the picker gets back the
  // day it had (its calendar gave it each day passed over).
  void cerrado() {
    abierto_ = false;
    if (elegido_) caja_->setText(TextoFecha(picker_->date()));
    else picker_->setDate(fechaAlAbrir_);
    elegido_ = false;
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
  bool elegido_ = false;
  QDate fechaAlAbrir_;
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
