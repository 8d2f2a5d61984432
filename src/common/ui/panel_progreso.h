#pragma once
#include "common/ui/progreso.h"

#include <QElapsedTimer>
#include <QFrame>

class QLabel;
class QProgressBar;

// The progress panel of long processes: a fixed "please wait" line (Label7), the phase caption
// (Label8), a bar sized to the source's row count (pBR) and the current-row line (LblInfor).
// Hidden until the first phase; repaints explicitly because the work runs inside a click handler.
class PanelProgreso : public QFrame, public Progreso {
  Q_OBJECT
 public:
  explicit PanelProgreso(QWidget* padre = nullptr);

  void fase(const QString& titulo, qint64 total) override;
  void avance(qint64 actual, const QString& lineaActual = {}) override;
  void terminar() override;
  void linea(const QString& texto) override;

  QLabel* etiquetaFase() const { return fase_; }
  QLabel* etiquetaLinea() const { return linea_; }
  QProgressBar* barra() const { return barra_; }

 private:
  void mostrar();
  QLabel* espera_;
  QLabel* fase_;
  QProgressBar* barra_;
  QLabel* linea_;
  QElapsedTimer reloj_;
};
