#pragma once

#include "features/knowledge_base/models/editor_block.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <optional>
#include <variant>

namespace quelta {

enum class ShapeKind { rectangle, ellipse, diamond, sticky };
enum class EdgeAnchor { auto_, top, right, bottom, left };
enum class EdgeArrow { none, end, both };

QString shapeKindName(ShapeKind kind);
QString edgeAnchorName(EdgeAnchor anchor);
QString edgeArrowName(EdgeArrow arrow);

// The fields every node of a canvas has.
struct CanvasNodeBase {
  QString id;  // fresh when none is given
  double x = 0.0;
  double y = 0.0;
  double w = 320.0;
  double h = 120.0;
  qint64 z = 0;                      // stacking order, higher in front
  std::optional<qint64> colorValue;  // 32-bit ARGB; none is the theme's default

  QRectF rect() const { return QRectF(x, y, w, h); }
  QPointF center() const { return QPointF(x + w / 2, y + h / 2); }

 protected:
  CanvasNodeBase(QString nodeId, double x, double y, double w, double h, qint64 z,
                 std::optional<qint64> colorValue)
      : id(nodeId.isNull() ? freshId() : std::move(nodeId)),
        x(x),
        y(y),
        w(w),
        h(h),
        z(z),
        colorValue(colorValue) {}
};

// A page block drawn as a card.
struct BlockNode : CanvasNodeBase {
  BlockNode(BlockPtr block, double x, double y, double w, double h, QString id = {}, qint64 z = 0,
            std::optional<qint64> colorValue = {})
      : CanvasNodeBase(std::move(id), x, y, w, h, z, colorValue), block(std::move(block)) {}
  BlockPtr block;
};

struct ShapeNode : CanvasNodeBase {
  ShapeNode(ShapeKind shape, double x, double y, double w, double h, QString id = {}, qint64 z = 0,
            std::optional<qint64> colorValue = {}, QString text = {},
            std::optional<qint64> fillColorValue = {})
      : CanvasNodeBase(std::move(id), x, y, w, h, z, colorValue),
        shape(shape),
        text(std::move(text)),
        fillColorValue(fillColorValue) {}
  ShapeKind shape = ShapeKind::rectangle;
  QString text;
  std::optional<qint64> fillColorValue;
};

// A freehand stroke; points are relative to the node's top-left corner, so moving or resizing the node
// changes its box and not its points.
struct InkNode : CanvasNodeBase {
  InkNode(QList<QPointF> points, double x, double y, double w, double h, QString id = {}, qint64 z = 0,
          std::optional<qint64> colorValue = {}, double strokeWidth = 3.0)
      : CanvasNodeBase(std::move(id), x, y, w, h, z, colorValue),
        points(std::move(points)),
        strokeWidth(strokeWidth) {}
  QList<QPointF> points;
  double strokeWidth = 3.0;
};

// A node of a kind this version does not know (a later version's, say), kept as it was read so that it
// survives a round trip; it is drawn as a plain box. Its box is read like any node's, and only a change
// of it made here (a move, a resize, the stacking or the colour) is written over the stored object.
struct UnknownNode : CanvasNodeBase {
  UnknownNode(Json raw, double x, double y, double w, double h, QString id = {}, qint64 z = 0,
              std::optional<qint64> colorValue = {})
      : CanvasNodeBase(std::move(id), x, y, w, h, z, colorValue), raw(std::move(raw)) {}
  Json raw;
};

using CanvasNode = std::variant<BlockNode, ShapeNode, InkNode, UnknownNode>;

inline const CanvasNodeBase& nodeBase(const CanvasNode& node) {
  return std::visit([](const auto& n) -> const CanvasNodeBase& { return n; }, node);
}
inline CanvasNodeBase& nodeBase(CanvasNode& node) {
  return std::visit([](auto& n) -> CanvasNodeBase& { return n; }, node);
}

struct CanvasEdge {
  explicit CanvasEdge(QString from, QString to, QString edgeId = {},
                      EdgeAnchor fromAnchor = EdgeAnchor::auto_, EdgeAnchor toAnchor = EdgeAnchor::auto_,
                      QString label = {}, bool dashed = false, EdgeArrow arrow = EdgeArrow::end,
                      std::optional<qint64> colorValue = {})
      : id(edgeId.isNull() ? freshId() : std::move(edgeId)),
        from(std::move(from)),
        to(std::move(to)),
        fromAnchor(fromAnchor),
        toAnchor(toAnchor),
        label(std::move(label)),
        dashed(dashed),
        arrow(arrow),
        colorValue(colorValue) {}

  QString id;
  QString from;  // node ids
  QString to;
  EdgeAnchor fromAnchor = EdgeAnchor::auto_;
  EdgeAnchor toAnchor = EdgeAnchor::auto_;
  QString label;
  bool dashed = false;
  EdgeArrow arrow = EdgeArrow::end;
  std::optional<qint64> colorValue;

  Json toJson() const;
  static CanvasEdge fromJson(const Json& object);
};

// The canvas of a page: cards, shapes, ink and the edges between them, seen through a camera. Records
// are copied and assigned to change them ("copy the struct and assign").
struct CanvasScene {
  QList<CanvasNode> nodes;
  QList<CanvasEdge> edges;
  double zoom = 1.0;
  QPointF offset;  // the camera's pan

  bool isEmpty() const { return nodes.isEmpty() && edges.isEmpty(); }

  Json toJson() const;
  // Raises ShapeError for valid JSON of the wrong shape.
  static CanvasScene fromJson(const Json& object);
  static Json nodeToJson(const CanvasNode& node);
  static CanvasNode nodeFromJson(const Json& object);
};

}  // namespace quelta
