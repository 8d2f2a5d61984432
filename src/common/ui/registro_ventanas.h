#pragma once
#include "common/ui/aspecto_ventana.h"
#include "common/ui/accesible/foco_accesible.h"
#include "common/ui/accesible/interfaz_accesible.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <map>

class QWidget;
class Contexto;

// Task windows by name, as the menus and choosers name them. Each feature folder adds its own.
class RegistroVentanas {
 public:
  using Fabrica = std::function<QWidget*(Contexto&)>;
  void registrar(const QString& nombre, Fabrica fabrica) { fabricas_[nombre] = std::move(fabrica); }
  bool contiene(const QString& nombre) const { return fabricas_.count(nombre) > 0; }
  // nullptr when no window of that name is built. Every window gets the shared look.
  QWidget* crear(const QString& nombre, Contexto& ctx) const {
    auto it = fabricas_.find(nombre);
    if (it == fabricas_.end()) return nullptr;
    // Before it is built: a window's parts may tell a focus that is not there as they are made.
    InstalarFocoAccesible();
    InstalarInterfacesAccesibles();
    QWidget* w = it->second(ctx);
    PrepararAspecto(w);
    return w;
  }
  QStringList nombres() const {
    QStringList r;
    for (const auto& [n, f] : fabricas_) r << n;
    return r;
  }

 private:
  std::map<QString, Fabrica> fabricas_;
};
