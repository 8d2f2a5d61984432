#pragma once
#include "common/ui/accesible/avisos_progreso.h"
#include "common/ui/progreso.h"

#include <QElapsedTimer>
#include <QFrame>
#include <QPoint>
#include <QStringList>
#include <memory>

class QLabel;
class QProgressBar;
namespace Ui {
class PanelProgreso;
}

// The progress panel of long processes: a fixed "please wait" line (Label7), the phase caption
// (Label8), a bar sized to the source's row count (pBR) and the current-row line (LblInfor).
// Hidden until the first phase. The work runs inside a click handler, so the panel repaints itself
// and lets the other pending paint events through (DejarPintar) a few times a second. A phase
// caption longer than the panel widens it (within its window), the current-row line is shortened
// with "…" when it does not fit, and the panel stands clear of the window's option captions and buttons.
// A screen reader is told each phase's caption as it starts and then, every few seconds at most,
// the phase and its percentage as they stand (AvisosProgreso), and the state at which the work
// stops; nothing of each row's change of the bar and the current-row line: Orca says a bar's value
// at most once every ten seconds, and fell minutes behind on an event per row.
class PanelProgreso : public QFrame, public Progreso {
  Q_OBJECT
 public:
  explicit PanelProgreso(QWidget* padre = nullptr);
  ~PanelProgreso() override;

  void fase(const QString& titulo, qint64 total) override;
  void avance(qint64 actual, const QString& lineaActual = {}) override;
  void terminar() override;
  void linea(const QString& texto) override;

  // The clock the reader's notices are paced by (tests give one of their own).
  void usarReloj(AvisosProgreso::Reloj reloj);

  // The phases (by caption) whose start, when their source has rows, moves the panel to `lugar`;
  // the others show it where it last was.
  void colocarEnFases(QPoint lugar, const QStringList& fases);

  QLabel* etiquetaFase() const;
  QLabel* etiquetaLinea() const;
  QProgressBar* barra() const;

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  void mostrar();
  void ajustarAncho(const QString& titulo);
  void ponerLinea(const QString& texto);  // keeps the whole line and shows what fits
  void apartarDeOpciones();
  std::unique_ptr<Ui::PanelProgreso> ui_;
  QElapsedTimer reloj_;
  QPoint lugarTrabajo_;
  QStringList fasesQueColocan_;
  QString linea_;  // the current-row line, whole
  AvisosProgreso avisos_;
  bool conPorcentaje_ = false;  // the phase's bar has a whole
};
