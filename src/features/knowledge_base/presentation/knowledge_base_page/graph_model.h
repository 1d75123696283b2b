#pragma once

#include "core/domain/knowledge_item.h"

#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QString>

namespace quelta {

// The page graph's drawing surface: a square whose centre is where new nodes start and gravity pulls.
inline constexpr double kGraphSurfaceSize = 5000;
inline constexpr double kGraphCenter = 2500;
inline constexpr quint32 kGraphParentColor = 0xFF7C5CFF;
inline constexpr quint32 kGraphLeafColor = 0xFF64D2FF;
inline constexpr double kGraphStartTemperature = 230;

// One page of the graph.
struct GraphNode {
  QString label;  // the title when the graph was built
  quint32 color = kGraphLeafColor;
  bool isParent = false;
  double x = kGraphCenter;
  double y = kGraphCenter;
  double vx = 0;
  double vy = 0;
  KnowledgeItem item;

  double radius() const { return isParent ? 14 : 9; }
};

// A line from a parent page's node to its child's, by node index.
struct GraphEdge {
  int source = 0;
  int target = 0;
  bool operator==(const GraphEdge&) const = default;
};

struct Graph {
  QList<GraphNode> nodes;
  QList<GraphEdge> edges;
};

// The nodes of `items` in order, each at its position in `previous` (by page id) or, when new, on the
// golden-angle spiral around the centre; an edge from each page's parent when both are among `items`.
Graph buildGraph(const QList<KnowledgeItem>& items, const QList<GraphNode>& previous);

// One simulation step: repulsion over every pair, springs along the edges, gravity to the centre, then
// damped motion capped at `temperature`. True when no node moved.
bool stepPhysics(QList<GraphNode>& nodes, const QList<GraphEdge>& edges, double temperature);

// Whether the graph must be built again for `next`: another length, or another id or favourite flag at
// some index. Titles and parents alone do not count.
bool graphItemsDiffer(const QList<KnowledgeItem>& current, const QList<KnowledgeItem>& next);

// The first node, in node order, whose centre lies within its radius plus `tolerance` of the surface
// point; -1 for none.
int hitTestNode(const QList<GraphNode>& nodes, QPointF surfacePoint, double tolerance);

// The cooling run: one step per frame until the layout settles or the temperature drops below 0.4.
class GraphSimulation {
 public:
  // Runs one step; false once the simulation has stopped (the tick that stops it included).
  bool tick(Graph& graph);
  void restart();
  bool settled() const { return settled_; }
  double temperature() const { return temperature_; }
  int ticks() const { return ticks_; }

 private:
  double temperature_ = kGraphStartTemperature;
  bool settled_ = false;
  int ticks_ = 0;
};

// The pan-and-zoom camera: view = surface x scale + offset.
class GraphCamera {
 public:
  static constexpr double kMinScale = 0.05;
  static constexpr double kMaxScale = 6;
  static constexpr double kStartScale = 0.8;

  // The surface centre in the middle of the viewport at 80 %, once; later calls do nothing.
  void initialize(QSizeF viewport);
  // Keeps the surface point in the middle of the viewport when the viewport changes size.
  void resize(QSizeF viewport);
  // Scales by `factor` within the limits about the viewport centre; false when nothing changed.
  bool zoom(QSizeF viewport, double factor);
  // The same about any view point (wheel and pinch).
  bool zoomAt(QPointF viewPoint, double factor);
  void pan(QPointF delta);
  void reset(QSizeF viewport);

  QPointF toSurface(QPointF view) const;
  QPointF toView(QPointF surface) const;
  double scale() const { return scale_; }
  QPointF offset() const { return {dx_, dy_}; }
  bool ready() const { return ready_; }

 private:
  double scale_ = 1;
  double dx_ = 0;
  double dy_ = 0;
  bool ready_ = false;
  QSizeF lastViewport_;
};

}  // namespace quelta
