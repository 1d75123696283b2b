#pragma once

#include "features/knowledge_base/presentation/knowledge_base_page/graph_model.h"
#include "shared/widgets/pinch_zoom.h"

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QPicture>
#include <QQuickPaintedItem>
#include <QStaticText>
#include <QTimer>
#include <QVariantList>

#include <optional>

namespace quelta {

// The page graph drawn in viewport coordinates through the camera: the nodes settle by the cooling
// simulation, one step per frame, and each step only repaints. Items are records
// { id, title, parentId, isFavorite }; a tap or long press on a node hands back the current record.
class KnowledgeGraphCanvas : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QVariantList items READ items WRITE setItems NOTIFY itemsChanged)
  Q_PROPERTY(QColor backgroundColor MEMBER backgroundColor_ NOTIFY colorsChanged)
  Q_PROPERTY(QColor gridColor MEMBER gridColor_ NOTIFY colorsChanged)
  // Parent pages' labels are white on a dark background; on a light one white would not show, so they
  // take the parent disc colour there.
  Q_PROPERTY(bool darkBackground MEMBER darkBackground_ NOTIFY colorsChanged)
  Q_PROPERTY(int nodeCount READ nodeCount NOTIFY itemsChanged)
  Q_PROPERTY(bool settled READ settled NOTIFY simulationChanged)
  Q_PROPERTY(int ticks READ ticks NOTIFY simulationChanged)
  Q_PROPERTY(double zoomScale READ zoomScale NOTIFY cameraChanged)

 public:
  explicit KnowledgeGraphCanvas(QQuickItem* parent = nullptr);

  QVariantList items() const { return items_; }
  void setItems(const QVariantList& items);
  int nodeCount() const { return int(graph_.nodes.size()); }
  bool settled() const { return simulation_.settled(); }
  int ticks() const { return simulation_.ticks(); }
  double zoomScale() const { return camera_.scale(); }

  void paint(QPainter* painter) override;

  Q_INVOKABLE void zoomIn();
  Q_INVOKABLE void zoomOut();
  Q_INVOKABLE void resetView();
  // Wheel and pinch: a zoom about a view point within the same limits.
  Q_INVOKABLE void zoomAt(QPointF viewPoint, double factor);
  // A pinch: the zoom follows the gesture's scale since its start, about the fingers' centre.
  Q_INVOKABLE void pinchStart();
  Q_INVOKABLE void pinchMove(QPointF viewPoint, double gestureScale);
  Q_INVOKABLE void panBy(QPointF delta);
  Q_INVOKABLE void tapAt(QPointF viewPoint);
  Q_INVOKABLE void longPressAt(QPointF viewPoint);
  // Where node `index` is drawn, in view coordinates.
  Q_INVOKABLE QPointF nodeViewPoint(int index) const;
  Q_INVOKABLE QPointF surfaceCenterInView() const;

 Q_SIGNALS:
  void itemsChanged();
  void colorsChanged();
  void simulationChanged();
  void cameraChanged();
  void opened(const QVariantMap& item);
  void favoriteToggled(const QVariantMap& item);

 protected:
  void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
  void componentComplete() override;

 private:
  void rebuild();
  void onTick();
  void hit(QPointF viewPoint, double tolerance, bool longPress);
  const QPicture& cachedGrid(const QColor& color);

  QVariantList items_;
  QList<KnowledgeItem> pages_;
  Graph graph_;
  QList<std::optional<QStaticText>> labels_;
  GraphSimulation simulation_;
  GraphCamera camera_;
  PinchZoom pinch_{GraphCamera::kMinScale, GraphCamera::kMaxScale};
  QTimer ticker_;
  QColor backgroundColor_ = Qt::white;
  QColor gridColor_ = Qt::lightGray;
  bool darkBackground_ = false;
  std::optional<QPicture> grid_;
  QColor recordedGridColor_;
};

}  // namespace quelta
