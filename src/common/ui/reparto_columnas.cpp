#include "common/ui/reparto_columnas.h"

#include <QAbstractItemModel>
#include <QEvent>
#include <QHash>
#include <QHeaderView>
#include <QPointer>
#include <QTableView>
#include <QTimer>
#include <algorithm>
#include <vector>

namespace {
// `cantidad` split in proportion to `pesos`, in whole pixels that add up to `cantidad`.
std::vector<int> proporcional(int cantidad, const std::vector<qint64>& pesos) {
  qint64 total = 0;
  for (qint64 p : pesos) total += p;
  std::vector<int> partes(pesos.size(), 0);
  if (pesos.empty() || total <= 0) return partes;
  qint64 acumulado = 0;
  int dado = 0;
  for (size_t k = 0; k < pesos.size(); ++k) {
    acumulado += pesos[k];
    const int hasta = int(cantidad * acumulado / total);
    partes[k] = hasta - dado;
    dado = hasta;
  }
  return partes;
}

constexpr char kNombre[] = "RepartoColumnas";

class RepartoColumnas : public QObject {
 public:
  explicit RepartoColumnas(QTableView* vista) : QObject(vista), vista_(vista), viewport_(vista->viewport()) {
    setObjectName(QLatin1String(kNombre));
    QHeaderView* h = vista->horizontalHeader();
    h->setStretchLastSection(false);
    viewport_->installEventFilter(this);
    // A width set by the window or dragged by the clerk is the column's least from then on.
    connect(h, &QHeaderView::sectionResized, this, [this](int i, int, int nuevo) {
      if (!aplicando_ && nuevo > 0 && !vista_->horizontalHeader()->isSectionHidden(i)) base_.insert(i, nuevo);
    });
    // Columns that go lose their least widths; those that stay keep theirs (not the shares they
    // were given), also over a model set again.
    connect(h, &QHeaderView::sectionCountChanged, this, [this](int, int nuevo) {
      if (nuevo > 0) base_.removeIf([nuevo](QHash<int, int>::iterator it) { return it.key() >= nuevo; });
      necesario_.clear();
      pedir();
    });
    vigilarModelo();
    pedir();
  }

  // While the view is destroyed (QWidget's destructor, the table's own already run) its viewport still
  // gets events, as the window closes and deactivates: the view is touched only for a resize or a
  // repaint, which it does not get then.
  bool eventFilter(QObject* o, QEvent* e) override {
    if (o == viewport_) {
      if (e->type() == QEvent::Resize) repartir();
      // A view tells no one of a new model; it repaints with it.
      else if (e->type() == QEvent::Paint && vista_->model() != modelo_) {
        vigilarModelo();
        pedir();
      }
    }
    return QObject::eventFilter(o, e);
  }

 private:
  void vigilarModelo() {
    if (modelo_) disconnect(modelo_, nullptr, this, nullptr);
    modelo_ = vista_->model();
    necesario_.clear();
    if (!modelo_) return;
    connect(modelo_, &QAbstractItemModel::modelReset, this, [this] {
      necesario_.clear();
      pedir();
    });
    connect(modelo_, &QAbstractItemModel::layoutChanged, this, [this] { pedir(); });
    connect(modelo_, &QAbstractItemModel::rowsInserted, this, [this] { pedir(); });
  }

  // Rows come one by one or a chunk at a time: the grid is shared once they are all in.
  void pedir() {
    if (pendiente_) return;
    pendiente_ = true;
    QTimer::singleShot(0, this, [this] {
      pendiente_ = false;
      repartir();
    });
  }

  void repartir() {
    QHeaderView* h = vista_->horizontalHeader();
    if (!vista_->model() || h->count() == 0) return;
    std::vector<int> columnas, anchos;
    std::vector<qint64> faltas, necesarios;
    int suma = 0;
    for (int v = 0; v < h->count(); ++v) {
      const int i = h->logicalIndex(v);
      if (h->isSectionHidden(i)) continue;
      if (!base_.contains(i)) base_.insert(i, h->sectionSize(i));
      const int base = base_.value(i);
      // What its values (the rows read so far) and its heading need; it never shrinks while the
      // same rows are shown, so scrolling through a long list does not make the columns jump.
      // (QTableView hides its measure; QAbstractItemView's is the same one.)
      const int contenido = static_cast<QAbstractItemView*>(vista_)->sizeHintForColumn(i);
      const int necesita = std::max({base, contenido, h->sectionSizeHint(i), necesario_.value(i)});
      necesario_.insert(i, necesita);
      columnas.push_back(i);
      anchos.push_back(base);
      faltas.push_back(necesita - base);
      necesarios.push_back(necesita);
      suma += base;
    }
    const int sobra = vista_->viewport()->width() - suma;
    if (sobra > 0) {
      qint64 falta = 0;
      for (qint64 f : faltas) falta += f;
      if (falta >= sobra) {
        const std::vector<int> partes = proporcional(sobra, faltas);
        for (size_t k = 0; k < anchos.size(); ++k) anchos[k] += partes[k];
      } else {
        const std::vector<int> partes = proporcional(sobra - int(falta), necesarios);
        for (size_t k = 0; k < anchos.size(); ++k) anchos[k] = int(necesarios[k]) + partes[k];
      }
    }
    aplicando_ = true;
    for (size_t k = 0; k < columnas.size(); ++k)
      if (h->sectionSize(columnas[k]) != anchos[k]) h->resizeSection(columnas[k], anchos[k]);
    aplicando_ = false;
  }

  QTableView* vista_;
  QObject* viewport_;  // compared only: never called through
  QPointer<QAbstractItemModel> modelo_;
  QHash<int, int> base_;        // by logical column: the least width
  QHash<int, int> necesario_;   // by logical column: what its values need
  bool aplicando_ = false;
  bool pendiente_ = false;
};
}  // namespace

void RepartirColumnas(QTableView* rejilla) {
  if (rejilla && !rejilla->findChild<QObject*>(QLatin1String(kNombre), Qt::FindDirectChildrenOnly))
    new RepartoColumnas(rejilla);
}
