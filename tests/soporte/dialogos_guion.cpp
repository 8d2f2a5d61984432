#include "dialogos_guion.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

void DialogosGuion::abierta() {
  if (!QCoreApplication::instance()) return;
  // A modal box runs an event loop of its own until it is answered: what was queued before it
  // opened runs, and so does what that queues in turn.
  QEventLoop bucle;
  for (int vuelta = 0; vuelta < 3; ++vuelta) {
    QTimer::singleShot(0, &bucle, &QEventLoop::quit);
    bucle.exec();
  }
}

void DialogosGuion::mensaje(const QString& texto, const QString& titulo, Icono icono) {
  registro.append({Registro::Mensaje, texto, titulo, icono});
  abierta();
}

bool DialogosGuion::respuesta(bool siPorDefecto) {
  abierta();
  if (respuestas_.isEmpty()) {
    ++preguntasSinGuion;
    return false;
  }
  return respuestas_.dequeue().value_or(siPorDefecto);
}

bool DialogosGuion::preguntaSiNo(const QString& texto, const QString& titulo, Icono icono) {
  registro.append({Registro::Pregunta, texto, titulo, icono});
  return respuesta(true);
}

bool DialogosGuion::preguntaAceptarCancelar(const QString& texto, const QString& titulo, Icono icono) {
  registro.append({Registro::Pregunta, texto, titulo, icono, Registro::AceptarCancelar});
  return respuesta(true);
}

bool DialogosGuion::preguntaDestructiva(const QString& texto, const QString& titulo, Icono icono, Botones botones) {
  registro.append({Registro::Pregunta, texto, titulo, icono,
                   botones == Botones::SiNo ? Registro::SiNo : Registro::AceptarCancelar, false});
  return respuesta(false);
}

std::optional<QString> DialogosGuion::entrada(const QString& texto, const QString& titulo, const QString&) {
  registro.append({Registro::Entrada, texto, titulo, Icono::Ninguno});
  abierta();
  if (entradas_.isEmpty()) {
    ++preguntasSinGuion;
    return std::nullopt;
  }
  return entradas_.dequeue();
}

QStringList DialogosGuion::mensajes() const {
  QStringList r;
  for (const auto& x : registro)
    if (x.tipo == Registro::Mensaje) r << x.texto;
  return r;
}

QStringList DialogosGuion::preguntas() const {
  QStringList r;
  for (const auto& x : registro)
    if (x.tipo == Registro::Pregunta) r << x.texto;
  return r;
}

QStringList DialogosGuion::todo() const {
  QStringList r;
  for (const auto& x : registro) r << x.texto;
  return r;
}
