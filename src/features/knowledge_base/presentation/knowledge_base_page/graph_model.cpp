/*
 * Lays out knowledge pages as a node graph and maps its surface to the view. buildGraph turns
 * pages into nodes and edges, carrying over the positions of nodes it is given.
 * GraphSimulation::tick then calls stepPhysics on that graph in place, with a temperature that
 * falls after each step and limits how far a node may move. Edges hold node indexes, so nodes and
 * edges must stay together from one buildGraph call. GraphCamera keeps its own scale and offset
 * and does not touch the graph.
 */
#include "features/knowledge_base/presentation/knowledge_base_page/graph_model.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <vector>

namespace quelta {

namespace {

constexpr double kGoldenAngle = 2.399963229728653;
constexpr double kMinDistanceSquared = 1156;  // 34 pixels
constexpr double kRepulsion = 11000;
constexpr double kSpringLength = 125;
constexpr double kSpringStrength = 0.038;
constexpr double kGravity = 0.012;
constexpr double kDamping = 0.84;
constexpr double kMovingSpeed = 0.5;
constexpr double kCooling = 0.978;
constexpr double kStopTemperature = 0.4;

}  // namespace

Graph buildGraph(const QList<KnowledgeItem>& items, const QList<GraphNode>& previous) {
  QHash<QString, QPointF> remembered;
  // Only positions are carried over, so every rebuilt node starts with zero velocity.
  for (const GraphNode& node : previous)
    remembered.insert(node.item.id, QPointF(node.x, node.y));
  // Parents are collected in a pass of their own because a child may come before its parent in the
  // list.
  QSet<QString> parentIds;
  for (const KnowledgeItem& item : items) {
    if (item.parentId && !item.parentId->isEmpty())
      parentIds.insert(*item.parentId);
  }
  Graph graph;
  graph.nodes.reserve(items.size());
  QHash<QString, int> byId;
  int seeds = 0;
  for (const KnowledgeItem& item : items) {
    GraphNode node;
    node.label = item.title;
    node.isParent = parentIds.contains(item.id);
    node.color = node.isParent ? kGraphParentColor : kGraphLeafColor;
    const auto kept = remembered.constFind(item.id);
    if (kept != remembered.cend()) {
      node.x = kept->x();
      node.y = kept->y();
    } else {
      // seeds counts only new nodes: the first lands exactly on the centre, the fifth (seeds = 4)
      // at radius 8 * 2 = 16. The spread matters because two nodes on one point have dx = dy = 0
      // and would never push each other apart.
      const double angle = seeds * kGoldenAngle;
      const double radius = 8 * std::sqrt(double(seeds));
      node.x = kGraphCenter + radius * std::cos(angle);
      node.y = kGraphCenter + radius * std::sin(angle);
      ++seeds;
    }
    node.item = item;
    // The size before the append is the index the node is about to get.
    byId.insert(item.id, int(graph.nodes.size()));
    graph.nodes.append(std::move(node));
  }
  for (const KnowledgeItem& item : items) {
    if (!item.parentId || item.parentId->isEmpty())
      continue;
    const auto parent = byId.constFind(*item.parentId);
    const auto child = byId.constFind(item.id);
    if (parent != byId.cend() && child != byId.cend())
      graph.edges.append({*parent, *child});
  }
  return graph;
}

bool stepPhysics(QList<GraphNode>& nodes, const QList<GraphEdge>& edges, double temperature) {
  const qsizetype n = nodes.size();
  // An empty graph counts as calm, so the first tick settles it.
  if (n == 0)
    return true;
  // The pair loop runs over plain arrays: a node carries its whole page, which would crowd the cache.
  thread_local std::vector<double> x, y, vx, vy;
  // The buffers outlive the call and resize keeps old values, so the loop below must overwrite
  // every index.
  x.resize(size_t(n));
  y.resize(size_t(n));
  vx.resize(size_t(n));
  vy.resize(size_t(n));
  for (qsizetype i = 0; i < n; ++i) {
    const GraphNode& node = nodes.at(i);
    x[size_t(i)] = node.x;
    y[size_t(i)] = node.y;
    vx[size_t(i)] = node.vx;
    vy[size_t(i)] = node.vy;
  }
  for (size_t i = 0; i < size_t(n); ++i) {
    for (size_t j = i + 1; j < size_t(n); ++j) {
      const double dx = x[i] - x[j];
      const double dy = y[i] - y[j];
      const double q = std::max(dx * dx + dy * dy, kMinDistanceSquared);
      // Dividing by the distance cubed leaves an inverse-square push once multiplied by dx and dy:
      // at distance 110 it is 11000 / 12100 = 0.91. Below 34 pixels q stays at 1156, so the push
      // shrinks with the distance instead of blowing up.
      const double f = kRepulsion / q / std::sqrt(q);
      vx[i] += dx * f;
      vy[i] += dy * f;
      vx[j] -= dx * f;
      vy[j] -= dy * f;
    }
  }
  for (const GraphEdge& edge : edges) {
    const auto s = size_t(edge.source);
    const auto t = size_t(edge.target);
    const double dx = x[t] - x[s];
    const double dy = y[t] - y[s];
    // The lower bound of 1 prevents a division by zero when both ends share a point.
    const double length = std::clamp(std::sqrt(dx * dx + dy * dy), 1.0, 10000.0);
    // Positive pulls the ends together, negative pushes them apart: at length 225 the pull is 100
    // * 0.038 = 3.8.
    const double f = (length - kSpringLength) * kSpringStrength / length;
    vx[s] += dx * f;
    vy[s] += dy * f;
    vx[t] -= dx * f;
    vy[t] -= dy * f;
  }
  bool moving = false;
  for (qsizetype i = 0; i < n; ++i) {
    const auto k = size_t(i);
    vx[k] = (vx[k] + (kGraphCenter - x[k]) * kGravity) * kDamping;
    vy[k] = (vy[k] + (kGraphCenter - y[k]) * kGravity) * kDamping;
    const double v = std::sqrt(vx[k] * vx[k] + vy[k] * vy[k]);
    // Both components shrink by the same ratio, so the cap changes the speed but not the
    // direction.
    if (v > temperature) {
      vx[k] *= temperature / v;
      vy[k] *= temperature / v;
    }
    GraphNode& node = nodes[i];
    node.vx = vx[k];
    node.vy = vy[k];
    node.x = x[k] + vx[k];
    node.y = y[k] + vy[k];
    // v was measured before the cap, so the smaller value is the real speed. Once the temperature
    // is 0.5 or less no node can count as moving; from 230 that ends a run by tick 277.
    if (std::min(v, temperature) > kMovingSpeed)
      moving = true;
  }
  return !moving;
}

bool graphItemsDiffer(const QList<KnowledgeItem>& current, const QList<KnowledgeItem>& next) {
  if (current.size() != next.size())
    return true;
  for (qsizetype i = 0; i < current.size(); ++i) {
    if (current[i].id != next[i].id || current[i].isFavorite != next[i].isFavorite)
      return true;
  }
  return false;
}

int hitTestNode(const QList<GraphNode>& nodes, QPointF surfacePoint, double tolerance) {
  for (qsizetype i = 0; i < nodes.size(); ++i) {
    const GraphNode& node = nodes[i];
    const double reach = node.radius() + tolerance;
    const double dx = node.x - surfacePoint.x();
    const double dy = node.y - surfacePoint.y();
    if (dx * dx + dy * dy <= reach * reach)
      return int(i);
  }
  return -1;
}

bool GraphSimulation::tick(Graph& graph) {
  if (settled_)
    return false;
  ++ticks_;
  const bool calm = stepPhysics(graph.nodes, graph.edges, temperature_);
  temperature_ *= kCooling;
  if (calm || temperature_ < kStopTemperature)
    settled_ = true;
  return !settled_;
}

// Resets the run only; the nodes keep their positions and velocities.
void GraphSimulation::restart() {
  temperature_ = kGraphStartTemperature;
  settled_ = false;
  ticks_ = 0;
}

void GraphCamera::initialize(QSizeF viewport) {
  if (ready_)
    return;
  scale_ = kStartScale;
  // Solves view = surface * scale + offset for the centre: a width of 1000 gives 500 - 2500 * 0.8
  // = -1500.
  dx_ = viewport.width() / 2 - kGraphCenter * kStartScale;
  dy_ = viewport.height() / 2 - kGraphCenter * kStartScale;
  ready_ = true;
  lastViewport_ = viewport;
}

void GraphCamera::resize(QSizeF viewport) {
  if (!ready_ || lastViewport_.isEmpty() || viewport == lastViewport_)
    return;
  dx_ += (viewport.width() - lastViewport_.width()) / 2;
  dy_ += (viewport.height() - lastViewport_.height()) / 2;
  lastViewport_ = viewport;
}

bool GraphCamera::zoom(QSizeF viewport, double factor) {
  return zoomAt(QPointF(viewport.width() / 2, viewport.height() / 2), factor);
}

bool GraphCamera::zoomAt(QPointF viewPoint, double factor) {
  // Limits the resulting scale, then turns it back into a factor: at scale 4 a factor of 2 is cut
  // to 6 / 4 = 1.5.
  const double f = std::clamp(factor * scale_, kMinScale, kMaxScale) / scale_;
  if (std::abs(f - 1) < 0.0001)
    return false;
  scale_ *= f;
  // Keeps the surface point under viewPoint where it is: with viewPoint 100, offset 20 and f = 2
  // the offset becomes 100 + 2 * (20 - 100) = -60.
  dx_ = viewPoint.x() + f * (dx_ - viewPoint.x());
  dy_ = viewPoint.y() + f * (dy_ - viewPoint.y());
  return true;
}

void GraphCamera::pan(QPointF delta) {
  dx_ += delta.x();
  dy_ += delta.y();
}

void GraphCamera::reset(QSizeF viewport) {
  // initialize returns at once while ready_ is set, so it has to be cleared first.
  ready_ = false;
  lastViewport_ = {};
  initialize(viewport);
}

QPointF GraphCamera::toSurface(QPointF view) const {
  return {(view.x() - dx_) / scale_, (view.y() - dy_) / scale_};
}

QPointF GraphCamera::toView(QPointF surface) const {
  return {surface.x() * scale_ + dx_, surface.y() * scale_ + dy_};
}

}  // namespace quelta
