#pragma once

#include "features/knowledge_base/models/canvas_scene.h"
#include "features/knowledge_base/models/editor_block.h"

#include <QLineF>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <array>
#include <optional>

namespace quelta {

// The canvas's camera: a uniform scale and a translation from surface to view coordinates, so a surface
// point p shows at zoom * p + translation. The scene stores it as zoom and offset = -translation.
struct CanvasCamera {
  static constexpr double kMinZoom = 0.2;
  static constexpr double kMaxZoom = 4.0;

  double zoom = 1.0;
  QPointF translation;

  // The stored camera as the view takes it: a zoom that is not a number, not above 0 or outside the
  // zoom range is brought into it, an offset that is not a number counts as zero.
  static CanvasCamera fromScene(const CanvasScene& scene);
  QPointF offset() const { return -translation; }

  QPointF toView(QPointF surface) const { return surface * zoom + translation; }
  // The view point in surface coordinates; unchanged when the camera cannot be inverted.
  QPointF toSurface(QPointF view) const;
  QRectF toView(const QRectF& surface) const;

  // The zoom times factor, kept within the range, about a fixed view point (the view's centre for the
  // zoom buttons, the pointer for the wheel).
  CanvasCamera zoomedAbout(QPointF viewPoint, double factor) const;
  CanvasCamera pannedBy(QPointF viewDelta) const { return {zoom, translation + viewDelta}; }

  bool operator==(const CanvasCamera&) const = default;
};

// The wheel's zoom factor: 1.2 per notch of 120, smoothly for finer wheels and touch pads.
double wheelZoomFactor(double angleDeltaY);

// Among the nodes whose box holds the point (left and top edges in, right and bottom out), the one with
// the greatest z, the later one in the list on a tie (it is drawn above). Nodes are found wherever they
// lie, also at negative positions.
std::optional<QString> nodeAt(const CanvasScene& scene, QPointF surfacePoint);
const CanvasNode* nodeById(const CanvasScene& scene, const QString& id);

// A pen stroke as an ink node: points relative to the smallest x and y, a box at least 1 x 1, stroke
// width 3; none for fewer than two points.
std::optional<InkNode> inkFromStroke(const QList<QPointF>& points);

constexpr double kMinResize = 48.0;
QSizeF resizedBy(QSizeF size, QPointF delta);

// New nodes, centred on a surface point.
BlockNode newTextCard(QPointF center);
ShapeNode newShape(ShapeKind kind, QPointF center);

// Edges: where the line from the rectangle's centre towards the target leaves the rectangle; the centre
// itself when the target is the centre.
QPointF borderPoint(const QRectF& rect, QPointF target);
// The dashes (7 long, gaps of 5) of a dashed line; none for a line of length 0.
QList<QLineF> dashSegments(QPointF a, QPointF b);
// The tip and two back corners of an arrow head at b pointing from a.
std::array<QPointF, 3> arrowHead(QPointF a, QPointF b);

// One edge ready to draw in surface coordinates; none when an end node is missing.
struct EdgeLine {
  QPointF start;
  QPointF end;
  const CanvasEdge* edge = nullptr;
};
QList<EdgeLine> edgeLines(const CanvasScene& scene);

// The dot grid in view coordinates: spacing 32 * zoom (nothing below 8), dots of 1.2 * zoom within
// 0.8 .. 2, starting at or left of / above the view's edge.
struct GridDots {
  double spacing = 0;
  double radius = 0;
  QPointF origin;
  bool visible() const { return spacing >= 8.0; }
};
GridDots gridDots(const CanvasCamera& camera);

// The canvas's own hand-outs come back from the page's state holder later, possibly after newer ones
// went out: none of them may replace the scene, or a quick second change would be undone by the echo
// of the first. Remembers the hand-outs not yet echoed (by hash, at most 64).
class CanvasEchoes {
 public:
  void sent(const QString& content);
  // Whether the content is one of the hand-outs; the echoes up to it are then forgotten.
  bool isEcho(const QString& content);

 private:
  QList<size_t> pending_;
};

// A card of a block that is not a text block: its icon and meta text.
struct BlockPreview {
  QString icon;
  QString text;
};
BlockPreview blockPreview(const EditorBlock& block, bool russian);
// The kilobytes of Base64 data, rounded to the nearest; 0 for data that is not Base64.
qint64 base64Kilobytes(const QString& data);

}  // namespace quelta
