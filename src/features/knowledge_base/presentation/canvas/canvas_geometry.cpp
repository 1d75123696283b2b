/*
 * Works out where things lie on the canvas and what is drawn for them: conversion between view and
 * surface coordinates, hit tests, new nodes, edge lines with dashes and arrow heads, the dot grid
 * and the short preview of a block. Stored scene values pass through CanvasCamera::fromScene,
 * which replaces unusable ones before the other camera functions divide or multiply by them. Apart
 * from CanvasEchoes, which remembers hashes of sent content, the functions depend on their
 * arguments alone. Pointers that nodeById and edgeLines give out point into the scene passed in,
 * so that scene must outlive them and stay unchanged.
 */
#include "features/knowledge_base/presentation/canvas/canvas_geometry.h"

#include "features/knowledge_base/models/callout_block.h"
#include "features/knowledge_base/models/code_block.h"
#include "features/knowledge_base/models/column_container_block.h"
#include "features/knowledge_base/models/database_block.h"
#include "features/knowledge_base/models/image_block.h"
#include "features/knowledge_base/models/page_ref_block.h"
#include "features/knowledge_base/models/table_block.h"
#include "features/knowledge_base/models/text_block.h"
#include "features/knowledge_base/models/toggle_block.h"

#include <QByteArray>
#include <QHash>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace quelta {

CanvasCamera CanvasCamera::fromScene(const CanvasScene& scene) {
  CanvasCamera camera;
  // A zoom that is zero, negative or not finite becomes 1, not the minimum; only usable values are
  // clamped.
  camera.zoom =
      std::isfinite(scene.zoom) && scene.zoom > 0 ? std::clamp(scene.zoom, kMinZoom, kMaxZoom) : 1.0;
  const QPointF offset = scene.offset;
  // The translation is the negated offset and is not scaled by the zoom: offset (100, 50) gives
  // (-100, -50). Each axis falls back to 0 by itself.
  camera.translation =
      QPointF(std::isfinite(offset.x()) ? -offset.x() : 0.0, std::isfinite(offset.y()) ? -offset.y() : 0.0);
  return camera;
}

QPointF CanvasCamera::toSurface(QPointF view) const {
  if (!(zoom != 0.0) || !std::isfinite(zoom)) {
    return view;
  }
  return (view - translation) / zoom;
}

QRectF CanvasCamera::toView(const QRectF& surface) const {
  return QRectF(toView(surface.topLeft()), surface.size() * zoom);
}

// Keeps the surface point under viewPoint in place. From zoom 1 and translation (0, 0), factor 2
// about (100, 100) gives translation (-100, -100) if the limits allow zoom 2. The translation uses
// the clamped zoom, so the picture does not slide once a limit is reached.
CanvasCamera CanvasCamera::zoomedAbout(QPointF viewPoint, double factor) const {
  const QPointF surface = toSurface(viewPoint);
  const double next = std::clamp(zoom * factor, kMinZoom, kMaxZoom);
  return {next, viewPoint - surface * next};
}

// Qt reports 120 for one notch of a common wheel, which gives 1.2. The power makes steps multiply:
// two half notches of 60 equal one full notch, and -120 exactly reverses 120 in proportion.
double wheelZoomFactor(double angleDeltaY) {
  return std::pow(1.2, angleDeltaY / 120.0);
}

std::optional<QString> nodeAt(const CanvasScene& scene, QPointF p) {
  const CanvasNodeBase* best = nullptr;
  for (const CanvasNode& node : scene.nodes) {
    const CanvasNodeBase& b = nodeBase(node);
    // The right and bottom borders are outside, so of two nodes that share a border only one is
    // hit there.
    const bool inside = p.x() >= b.x && p.x() < b.x + b.w && p.y() >= b.y && p.y() < b.y + b.h;
    // With equal z the later node in the list wins.
    if (inside && (best == nullptr || b.z >= best->z)) {
      best = &b;
    }
  }
  return best ? std::optional<QString>(best->id) : std::nullopt;
}

// CanvasController::scene() returns a copy, so a caller must keep that copy alive while it uses
// the pointer.
const CanvasNode* nodeById(const CanvasScene& scene, const QString& id) {
  for (const CanvasNode& node : scene.nodes) {
    if (nodeBase(node).id == id) {
      return &node;
    }
  }
  return nullptr;
}

// Turns the stroke into a box at its top left corner with points relative to it, so moving the
// node needs no change to the points. The stroke (10, 20), (30, 20) gives a node at (10, 20) of 20
// by 1 with points (0, 0) and (20, 0); the minimum of 1 keeps a straight line from having a side
// of zero.
std::optional<InkNode> inkFromStroke(const QList<QPointF>& points) {
  if (points.size() < 2) {
    return std::nullopt;
  }
  double minX = points.first().x();
  double minY = points.first().y();
  double maxX = minX;
  double maxY = minY;
  for (const QPointF& p : points) {
    minX = std::min(minX, p.x());
    minY = std::min(minY, p.y());
    maxX = std::max(maxX, p.x());
    maxY = std::max(maxY, p.y());
  }
  QList<QPointF> relative;
  relative.reserve(points.size());
  for (const QPointF& p : points) {
    relative.append(p - QPointF(minX, minY));
  }
  return InkNode(std::move(relative), minX, minY, std::max(maxX - minX, 1.0), std::max(maxY - minY, 1.0));
}

// Each side stops at kMinResize by itself, so a drag far past one edge still resizes the other
// side.
QSizeF resizedBy(QSizeF size, QPointF delta) {
  return QSizeF(std::max(kMinResize, size.width() + delta.x()),
                std::max(kMinResize, size.height() + delta.y()));
}

// Half of the size is taken from the centre to get the corner: 200 and 70 for 400 by 140. The z is
// set later by CanvasController::addNode.
BlockNode newTextCard(QPointF center) {
  return BlockNode(std::make_shared<const TextBlock>(QString()), center.x() - 200, center.y() - 70, 400, 140);
}

ShapeNode newShape(ShapeKind kind, QPointF center) {
  return ShapeNode(kind, center.x() - 90, center.y() - 60, 180, 120);
}

QPointF borderPoint(const QRectF& rect, QPointF target) {
  const QPointF c = rect.center();
  const QPointF d = target - c;
  if (d.x() == 0.0 && d.y() == 0.0) {
    return c;
  }
  const double w = rect.width() / 2;
  const double h = rect.height() / 2;
  // Comparing the products tells whether the ray meets a vertical or a horizontal side first. For
  // a 100 by 50 rectangle centred on (0, 0) and target (200, 50), 200 * 25 exceeds 50 * 50, so t
  // is 50 / 200 and the point is (50, 12.5). A target inside gives t above 1 and still lands on
  // the border.
  const double t = std::abs(d.x()) * h >= std::abs(d.y()) * w ? w / std::abs(d.x()) : h / std::abs(d.y());
  return c + d * t;
}

QList<QLineF> dashSegments(QPointF a, QPointF b) {
  QList<QLineF> dashes;
  const double length = QLineF(a, b).length();
  // Without a length there is no direction to divide out.
  if (length == 0.0) {
    return dashes;
  }
  const QPointF u = (b - a) / length;
  for (double s = 0; s < length;) {
    // Dashes are 7 long with gaps of 5, the last cut at the end: length 15 gives 0 to 7 and 12 to
    // 15.
    const double e = std::min(s + 7.0, length);
    dashes.append(QLineF(a + u * s, a + u * e));
    s = e + 5.0;
  }
  return dashes;
}

// The tip is b and the two back corners lie 11 away, 0.5 radians to each side of the line. For a
// line from (0, 0) to (100, 0) they are near (90.3, 5.3) and (90.3, -5.3).
std::array<QPointF, 3> arrowHead(QPointF a, QPointF b) {
  const double theta = std::atan2(b.y() - a.y(), b.x() - a.x());
  return {b, b - 11.0 * QPointF(std::cos(theta - 0.5), std::sin(theta - 0.5)),
          b - 11.0 * QPointF(std::cos(theta + 0.5), std::sin(theta + 0.5))};
}

QList<EdgeLine> edgeLines(const CanvasScene& scene) {
  QHash<QString, QRectF> rects;
  rects.reserve(scene.nodes.size());
  for (const CanvasNode& node : scene.nodes) {
    rects.insert(nodeBase(node).id, nodeBase(node).rect());
  }
  QList<EdgeLine> lines;
  for (const CanvasEdge& edge : scene.edges) {
    const auto from = rects.constFind(edge.from);
    const auto to = rects.constFind(edge.to);
    // An edge whose node is not in the scene is not drawn.
    if (from == rects.cend() || to == rects.cend()) {
      continue;
    }
    // Each end aims at the centre of the other node, so the line stops at both borders.
    lines.append({borderPoint(*from, to->center()), borderPoint(*to, from->center()), &edge});
  }
  return lines;
}

GridDots gridDots(const CanvasCamera& camera) {
  GridDots grid;
  grid.spacing = 32.0 * camera.zoom;
  grid.radius = std::clamp(1.2 * camera.zoom, 0.8, 2.0);
  if (!grid.visible()) {
    return grid;
  }
  // Brings the first dot to zero or less than one spacing before the edge, so the grid covers the
  // view from its start. With spacing 32, a translation of 40 gives -24 and one of -40 gives -8.
  const auto start = [&](double t) {
    double m = std::fmod(t, grid.spacing);
    if (m < 0) {
      m += grid.spacing;
    }
    return m > 0 ? m - grid.spacing : m;
  };
  grid.origin = QPointF(start(camera.translation.x()), start(camera.translation.y()));
  return grid;
}

void CanvasEchoes::sent(const QString& content) {
  pending_.append(qHash(content));
  if (pending_.size() > 64) {
    pending_.removeFirst();
  }
}

bool CanvasEchoes::isEcho(const QString& content) {
  const qsizetype at = pending_.indexOf(qHash(content));
  if (at < 0) {
    return false;
  }
  // Everything sent before the match is forgotten too: after sending A, B and C, the return of B
  // leaves only C expected, and a later A counts as foreign content.
  pending_.remove(0, at + 1);
  return true;
}

// Counts the decoded bytes, not the text, and rounds to the nearest: 1536 bytes give 2 and 500
// give 0. Text that is not valid base64 gives 0.
qint64 base64Kilobytes(const QString& data) {
  const QByteArray::FromBase64Result decoded =
      QByteArray::fromBase64Encoding(data.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
  if (!decoded || (data.isEmpty() == false && decoded.decoded.isEmpty())) {
    return 0;
  }
  return std::llround(double(decoded.decoded.size()) / 1024.0);
}

namespace {

QString pick(bool russian, const QString& english, const QString& ru) {
  return russian ? ru : english;
}

// Russian picks the noun form by the last digits: 1 and 21 take the first form, 2 to 4 and 22 the
// second, the others the third. The test on the last two digits puts 11 to 14 into the third form,
// also for 111 or 112.
QString russianRows(qsizetype n) {
  const qsizetype mod10 = n % 10;
  const qsizetype mod100 = n % 100;
  if (mod10 == 1 && mod100 != 11) {
    return u"строка"_s;
  }
  if (mod10 >= 2 && mod10 <= 4 && (mod100 < 12 || mod100 > 14)) {
    return u"строки"_s;
  }
  return u"строк"_s;
}

}  // namespace

// Gives an icon name and a line of text. The block's own title or text comes before the general
// label, and the casts rely on kind() matching the concrete class.
BlockPreview blockPreview(const EditorBlock& block, bool russian) {
  const auto n = [](qsizetype value) { return QString::number(value); };
  switch (block.kind()) {
    case BlockKind::toggle: {
      const auto& toggle = static_cast<const ToggleBlock&>(block);
      return {u"arrow_right"_s, toggle.title.isEmpty()
                                    ? pick(russian, u"Toggle list"_s, u"Список-переключатель"_s)
                                    : toggle.title};
    }
    case BlockKind::table: {
      const auto& table = static_cast<const TableBlock&>(block);
      return {u"table_chart"_s, pick(russian, u"Table "_s, u"Таблица "_s) + n(table.cells.size()) + u"×"_s +
                                    n(table.columnCount())};
    }
    case BlockKind::pageRef: {
      const auto& ref = static_cast<const PageRefBlock&>(block);
      return {u"description"_s, ref.cachedTitle.isEmpty()
                                    ? pick(russian, u"Sub-page"_s, u"Вложенная страница"_s)
                                    : ref.cachedTitle};
    }
    case BlockKind::image: {
      const auto& image = static_cast<const ImageBlock&>(block);
      // Only a legacy inline image carries its data in the block, so only there can a size be
      // shown.
      if (!image.isLegacyInline()) {
        return {u"image"_s, pick(russian, u"Image"_s, u"Изображение"_s)};
      }
      const QString kb = n(base64Kilobytes(image.data));
      return {u"image"_s, russian ? u"Изображение ("_s + kb + u" КБ)"_s : u"Image ("_s + kb + u" KB)"_s};
    }
    case BlockKind::database: {
      const qsizetype rows = static_cast<const DatabaseBlock&>(block).rows().size();
      if (russian) {
        return {u"grid_on"_s, u"База данных ("_s + n(rows) + u' ' + russianRows(rows) + u')'};
      }
      return {u"grid_on"_s, u"Database ("_s + n(rows) + (rows == 1 ? u" row)"_s : u" rows)"_s)};
    }
    case BlockKind::columnContainer: {
      const qsizetype columns = static_cast<const ColumnContainerBlock&>(block).columns.size();
      return {u"view_column"_s, pick(russian, u"Columns ("_s, u"Колонки ("_s) + n(columns) + u')'};
    }
    case BlockKind::code: {
      const auto& code = static_cast<const CodeBlock&>(block);
      if (code.language.isEmpty()) {
        return {u"code"_s, pick(russian, u"Code block"_s, u"Блок кода"_s)};
      }
      return {u"code"_s, pick(russian, u"Code ("_s, u"Код ("_s) + code.language + u')'};
    }
    case BlockKind::callout: {
      const auto& callout = static_cast<const CalloutBlock&>(block);
      if (!callout.text.isEmpty()) {
        return {u"info"_s, callout.text};
      }
      switch (callout.variant) {
        case CalloutVariant::warning:
          return {u"info"_s, pick(russian, u"Warning block"_s, u"Блок предупреждения"_s)};
        case CalloutVariant::success:
          return {u"info"_s, pick(russian, u"Success block"_s, u"Блок успеха"_s)};
        case CalloutVariant::error:
          return {u"info"_s, pick(russian, u"Error block"_s, u"Блок ошибки"_s)};
        case CalloutVariant::info:
          break;
      }
      return {u"info"_s, pick(russian, u"Info block"_s, u"Информационный блок"_s)};
    }
    case BlockKind::divider:
      return {u"horizontal_rule"_s, pick(russian, u"Divider"_s, u"Разделитель"_s)};
    case BlockKind::text:
      return {u"notes"_s, static_cast<const TextBlock&>(block).text};
    case BlockKind::unknown:
      // Leaves the switch for the fallback text below.
      break;
  }
  return {u"help"_s, pick(russian, u"Unsupported block — its content will be kept"_s,
                          u"Неподдерживаемый блок — содержимое будет сохранено"_s)};
}

}  // namespace quelta
