#include "dialogos_guion.h"

void DialogosGuion::mensaje(const QString& texto, const QString& titulo, Icono icono) {
  registro.append({Registro::Mensaje, texto, titulo, icono});
}

bool DialogosGuion::preguntaSiNo(const QString& texto, const QString& titulo, Icono icono) {
  registro.append({Registro::Pregunta, texto, titulo, icono});
  if (respuestas_.isEmpty()) {
    ++preguntasSinGuion;
    return false;
  }
  return respuestas_.dequeue();
}

bool DialogosGuion::preguntaAceptarCancelar(const QString& texto, const QString& titulo, Icono icono) {
  const bool r = preguntaSiNo(texto, titulo, icono);
  registro.last().botones = Registro::AceptarCancelar;
  return r;
}

std::optional<QString> DialogosGuion::entrada(const QString& texto, const QString& titulo, const QString&) {
  registro.append({Registro::Entrada, texto, titulo, Icono::Ninguno});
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
