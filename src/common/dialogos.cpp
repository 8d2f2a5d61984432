/*
 * Fallback behaviour for answerers that do not override these questions: destructive ones go to
 * the ordinary questions, and the two choosers run modal Qt dialogs, a cancel giving nullopt.
 */
#include "common/dialogos.h"

#include <QApplication>
#include <QFileDialog>
#include <QPrintDialog>
#include <QPrinter>

QString tituloAplicacion() { return QStringLiteral("ConsolaWeb"); }

bool Dialogos::preguntaDestructiva(const QString& texto, const QString& titulo, Icono icono, Botones botones) {
  // An answerer that overrides neither question with OK and Cancel still ends in preguntaSiNo.
  return botones == Botones::SiNo ? preguntaSiNo(texto, titulo, icono) : preguntaAceptarCancelar(texto, titulo, icono);
}

std::optional<QString> Dialogos::elegirImpresora() {
  QPrinter impresora;
  QPrintDialog dialogo(&impresora);
  if (dialogo.exec() != QDialog::Accepted) return std::nullopt;
  // The dialog works on `impresora` itself, so the accepted choice is read from there.
  return impresora.printerName();
}

std::optional<QString> Dialogos::guardarComo(const QString& titulo, const QString& carpeta, const QString& filtro,
                                             const QString& extension) {
  // Over the window it is asked from (the report preview).
  QFileDialog dialogo(QApplication::activeWindow(), titulo, carpeta, filtro);
  dialogo.setAcceptMode(QFileDialog::AcceptSave);
  dialogo.setDefaultSuffix(extension);
  if (dialogo.exec() != QDialog::Accepted || dialogo.selectedFiles().isEmpty()) return std::nullopt;
  return dialogo.selectedFiles().first();
}
