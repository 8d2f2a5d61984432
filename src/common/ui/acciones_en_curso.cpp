#include "common/ui/acciones_en_curso.h"

#include "common/ui/accesible/acciones_lector.h"
#include "common/ui/entrada_trabajo.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QThread>
#include <QWidget>
#include <QWindow>

#include <climits>
#include <vector>

namespace {
struct Manejador {
  QPointer<QObject> receptor;
  int nivel;
};
// Only the windows' thread's: Aplicacion::notify notes no other.
std::vector<Manejador> pila;

// Closes and deletions put off until the handlers inside what they ask to close have returned.
std::vector<QPointer<QWidget>> cierresAplazados;
std::vector<QPointer<QObject>> borradosAplazados;

// The loop level whose first handler made sure of the reader's door (GuardarAccionesLector).
int nivelConPuerta = -1;

int nivelActual() { return QThread::currentThread()->loopLevel(); }

// The window of the window system `o` shows in (its top-level's); none for an object of no window.
const QWindow* ventanaDe(const QObject* o) {
  for (int paso = 0; o && paso < 256; o = o->parent(), ++paso) {
    if (o->isWidgetType()) return static_cast<const QWidget*>(o)->window()->windowHandle();
    if (o->isWindowType()) {
      const auto* w = static_cast<const QWindow*>(o);
      while (w->parent()) w = w->parent();
      return w;
    }
  }
  return nullptr;
}

bool contiene(const QObject* contenedor, const QObject* o) {
  for (int paso = 0; o && paso < 256; o = o->parent(), ++paso)
    if (o == contenedor) return true;
  return false;
}

// A handler under way, begun below loop level `bajo` (any: INT_MAX), whose receiver is `o` or is
// inside it.
bool conManejadorDentro(const QObject* o, int bajo) {
  for (const Manejador& m : pila)
    if (m.nivel < bajo && m.receptor && contiene(o, m.receptor)) return true;
  return false;
}

void hacerAplazados() {
  for (auto i = borradosAplazados.begin(); i != borradosAplazados.end();) {
    if (*i && conManejadorDentro(*i, INT_MAX)) {
      ++i;
      continue;
    }
    // A deletion of its own, posted now: Qt runs it once the handlers under way here have returned.
    if (*i) QCoreApplication::postEvent(i->data(), new QDeferredDeleteEvent);
    i = borradosAplazados.erase(i);
  }
  for (auto i = cierresAplazados.begin(); i != cierresAplazados.end();) {
    if (*i && conManejadorDentro(*i, INT_MAX)) {
      ++i;
      continue;
    }
    if (QPointer<QWidget> w = *i)
      QMetaObject::invokeMethod(
          w, [w] {
            if (w) w->close();
          },
          Qt::QueuedConnection);
    i = cierresAplazados.erase(i);
  }
}
}  // namespace

ManejadorEnCurso::ManejadorEnCurso(QObject* receptor, int nivel) {
  // A loop run inside a handler: a screen reader's calls to its window are judged at the door.
  if (!pila.empty() && pila.back().nivel < nivel && nivelConPuerta != nivel) {
    nivelConPuerta = nivel;
    GuardarAccionesLector();
  }
  pila.push_back({receptor, nivel});
}

ManejadorEnCurso::~ManejadorEnCurso() {
  pila.pop_back();
  if (!borradosAplazados.empty() || !cierresAplazados.empty()) hacerAplazados();
  if (pila.empty()) {
    nivelConPuerta = -1;
    AccionTerminada();
  }
}

bool ManejadorEnCurso::desdeBucle(int nivel) { return pila.empty() || pila.back().nivel < nivel; }

bool VentanaConAccionDebajo(const QObject* o) {
  if (pila.empty() || pila.front().nivel >= nivelActual()) return false;
  const QWindow* ventana = ventanaDe(o);
  if (!ventana) return false;
  const int n = nivelActual();
  for (const Manejador& m : pila)
    if (m.nivel < n && m.receptor && ventanaDe(m.receptor) == ventana) return true;
  return false;
}

bool AplazadoPorAccion(QObject* receptor, QEvent* evento) {
  if (pila.empty()) return false;
  if (evento->type() == QEvent::DeferredDelete) {
    if (!conManejadorDentro(receptor, INT_MAX)) return false;
    borradosAplazados.emplace_back(receptor);
    return true;
  }
  if (evento->type() != QEvent::Close || !receptor->isWidgetType() || !conManejadorDentro(receptor, nivelActual()))
    return false;
  evento->ignore();
  if (evento->spontaneous()) RechazadoPorElTrabajo(Rechazo::Cierre);
  else cierresAplazados.emplace_back(static_cast<QWidget*>(receptor));
  return true;
}
