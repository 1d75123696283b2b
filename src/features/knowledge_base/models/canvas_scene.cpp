/*
 * Translates a canvas scene, its nodes and its edges to and from JSON. Most absent members read as
 * defaults, and the same defaults replace numbers that are not finite on writing. Nodes of an
 * unrecognized kind keep their raw object and are written back with only the changed members
 * patched, so their other content survives a load and save.
 */
#include "features/knowledge_base/models/canvas_scene.h"

#include "features/knowledge_base/models/json_read.h"

#include <array>
#include <string_view>

using namespace Qt::StringLiterals;

namespace quelta {

namespace {

// An entry's position is the enum's value: nameAt indexes by it and enumMember casts it back, so
// these tables must keep the order of their enums. The names are stored in pages; a changed one
// would make older content read as the fallback.
constexpr std::array<std::u16string_view, 4> kShapeNames{u"rectangle", u"ellipse", u"diamond", u"sticky"};
constexpr std::array<std::u16string_view, 5> kAnchorNames{u"auto", u"top", u"right", u"bottom", u"left"};
constexpr std::array<std::u16string_view, 3> kArrowNames{u"none", u"end", u"both"};

template <size_t N>
QString nameAt(const std::array<std::u16string_view, N>& names, size_t index) {
  return QString::fromUtf16(names[index].data(), static_cast<qsizetype>(names[index].size()));
}

// The enum value named by the member when it is a string naming one; `fallback` for anything else.
template <typename E, size_t N>
E enumMember(const Json& object, const char* key, const std::array<std::u16string_view, N>& names,
             E fallback) {
  const auto name = JsonRead::stringIfString(object, key);
  if (name) {
    for (size_t i = 0; i < N; ++i) {
      if (*name == QStringView(names[i])) {
        return static_cast<E>(i);
      }
    }
  }
  return fallback;
}

std::string idText(const QString& id) {
  return toStdString(id);
}

}  // namespace

QString shapeKindName(ShapeKind kind) {
  return nameAt(kShapeNames, static_cast<size_t>(kind));
}
QString edgeAnchorName(EdgeAnchor anchor) {
  return nameAt(kAnchorNames, static_cast<size_t>(anchor));
}
QString edgeArrowName(EdgeArrow arrow) {
  return nameAt(kArrowNames, static_cast<size_t>(arrow));
}

// An empty label, a false `dashed` and a missing color are left out, and fromJson gives the same
// values back for absent members.
Json CanvasEdge::toJson() const {
  Json object = Json::object();
  object["id"] = idText(id);
  object["from"] = toStdString(from);
  object["to"] = toStdString(to);
  object["fromAnchor"] = toStdString(edgeAnchorName(fromAnchor));
  object["toAnchor"] = toStdString(edgeAnchorName(toAnchor));
  if (!label.isEmpty()) {
    object["label"] = toStdString(label);
  }
  if (dashed) {
    object["dashed"] = true;
  }
  object["arrow"] = toStdString(edgeArrowName(arrow));
  if (colorValue) {
    object["color"] = *colorValue;
  }
  return object;
}

// Whether `from` and `to` name nodes of the scene is not checked here. Unknown anchor names read
// as `auto_`, an unknown arrow as `end`.
CanvasEdge CanvasEdge::fromJson(const Json& object) {
  JsonRead::requireObject(object, "edges");
  const auto id = JsonRead::optString(object, "id");
  return CanvasEdge(JsonRead::string(object, "from"), JsonRead::string(object, "to"), id ? *id : QString(),
                    enumMember(object, "fromAnchor", kAnchorNames, EdgeAnchor::auto_),
                    enumMember(object, "toAnchor", kAnchorNames, EdgeAnchor::auto_),
                    JsonRead::string(object, "label"), JsonRead::boolean(object, "dashed", false),
                    enumMember(object, "arrow", kArrowNames, EdgeArrow::end),
                    JsonRead::optInteger(object, "color"));
}

namespace {

// Starts from the object as it was read and changes only what differs, so members that mean
// nothing to this code are kept.
Json unknownNodeToJson(const UnknownNode& node) {
  Json object = node.raw;
  // A node stored without an id got one when it was read; edges drawn here name that id, so it must be
  // the one the node reads back with.
  if (!JsonRead::optString(object, "id")) {
    object["id"] = idText(node.id);
  }
  // Writes a number only when the object would read back as something else. A node stored without
  // "w" stays so at width 320 and gains the member when resized to 400. The fallbacks must equal
  // those in nodeFromJson, or an absent member would count as a change or hide one.
  const auto follow = [&object](const char* key, double now, double fallback) {
    if (JsonRead::number(object, key, fallback) != now) {
      object[key] = finiteOr(now, fallback);
    }
  };
  follow("x", node.x, 0.0);
  follow("y", node.y, 0.0);
  follow("w", node.w, 320.0);
  follow("h", node.h, 120.0);
  if (JsonRead::integer(object, "z", 0) != node.z) {
    object["z"] = node.z;
  }
  // Having no color is a state of its own, so a cleared color must be erased; otherwise the old
  // one would come back on the next read.
  if (JsonRead::optInteger(object, "color") != node.colorValue) {
    if (node.colorValue) {
      object["color"] = *node.colorValue;
    } else {
      object.erase("color");
    }
  }
  return object;
}

}  // namespace

// Unknown nodes leave first, since their members live in the raw object. The other kinds share the
// base members and then add their own under a "kind" that nodeFromJson must recognize.
Json CanvasScene::nodeToJson(const CanvasNode& node) {
  if (const auto* unknown = std::get_if<UnknownNode>(&node)) {
    return unknownNodeToJson(*unknown);
  }
  const CanvasNodeBase& base = nodeBase(node);
  Json object = Json::object();
  object["id"] = idText(base.id);
  object["x"] = finiteOr(base.x, 0.0);
  object["y"] = finiteOr(base.y, 0.0);
  object["w"] = finiteOr(base.w, 320.0);
  object["h"] = finiteOr(base.h, 120.0);
  object["z"] = base.z;
  if (base.colorValue) {
    object["color"] = *base.colorValue;
  }
  if (const auto* block = std::get_if<BlockNode>(&node)) {
    object["kind"] = "block";
    object["block"] = block->block->toJson();
  } else if (const auto* shape = std::get_if<ShapeNode>(&node)) {
    object["kind"] = "shape";
    object["shape"] = toStdString(shapeKindName(shape->shape));
    object["text"] = toStdString(shape->text);
    if (shape->fillColorValue) {
      object["fill"] = *shape->fillColorValue;
    }
  } else if (const auto* ink = std::get_if<InkNode>(&node)) {
    object["kind"] = "ink";
    object["strokeWidth"] = finiteOr(ink->strokeWidth, 3.0);
    // Points are stored flat, x before y: (1, 2) and (3, 4) become [1, 2, 3, 4].
    Json points = Json::array();
    for (const QPointF& point : ink->points) {
      points.push_back(finiteOr(point.x(), 0.0));
      points.push_back(finiteOr(point.y(), 0.0));
    }
    object["points"] = std::move(points);
  }
  return object;
}

// The shared members are read before the kind is looked at, so a node of an unknown kind also has
// a place, size and z to work with.
CanvasNode CanvasScene::nodeFromJson(const Json& object) {
  JsonRead::requireObject(object, "nodes");
  const auto readId = JsonRead::optString(object, "id");
  const QString id = readId ? *readId : QString();
  const double x = JsonRead::number(object, "x", 0.0);
  const double y = JsonRead::number(object, "y", 0.0);
  const double w = JsonRead::number(object, "w", 320.0);
  const double h = JsonRead::number(object, "h", 120.0);
  const qint64 z = JsonRead::integer(object, "z", 0);
  const auto color = JsonRead::optInteger(object, "color");
  const auto kind = JsonRead::optString(object, "kind");
  // An absent kind matches none of the three names and ends as an UnknownNode, like an unfamiliar
  // one.
  if (kind == u"block") {
    const Json* block = JsonRead::optObject(object, "block");
    // A card cannot stand without its block and there is no default for one, so this raises an
    // error.
    if (block == nullptr) {
      throw ShapeError(u"a block node lacks \"block\""_s);
    }
    return BlockNode(EditorBlock::fromJson(*block), x, y, w, h, id, z, color);
  }
  if (kind == u"shape") {
    return ShapeNode(enumMember(object, "shape", kShapeNames, ShapeKind::rectangle), x, y, w, h, id, z, color,
                     JsonRead::string(object, "text"), JsonRead::optInteger(object, "fill"));
  }
  if (kind == u"ink") {
    const double strokeWidth = JsonRead::number(object, "strokeWidth", 3.0);
    QList<QPointF> points;
    // Takes the numbers in pairs: five give two points, an empty or absent array none.
    if (const Json* flat = JsonRead::optArray(object, "points")) {
      // An unpaired last element is ignored.
      for (size_t i = 0; i + 1 < flat->size(); i += 2) {
        points.append(
            QPointF(JsonRead::toDouble((*flat)[i], "points"), JsonRead::toDouble((*flat)[i + 1], "points")));
      }
    }
    return InkNode(std::move(points), x, y, w, h, id, z, color, strokeWidth);
  }
  return UnknownNode(object, x, y, w, h, id, z, color);
}

Json CanvasScene::toJson() const {
  Json object = Json::object();
  object["zoom"] = finiteOr(zoom, 1.0);
  object["offset"] = Json::array({finiteOr(offset.x(), 0.0), finiteOr(offset.y(), 0.0)});
  Json nodeArray = Json::array();
  // The array keeps the order of `nodes`; z is stored separately and does not sort it.
  for (const CanvasNode& node : nodes) {
    nodeArray.push_back(nodeToJson(node));
  }
  object["nodes"] = std::move(nodeArray);
  Json edgeArray = Json::array();
  for (const CanvasEdge& edge : edges) {
    edgeArray.push_back(edge.toJson());
  }
  object["edges"] = std::move(edgeArray);
  return object;
}

CanvasScene CanvasScene::fromJson(const Json& object) {
  CanvasScene scene;
  if (const Json* offset = JsonRead::optArray(object, "offset")) {
    // A shorter array leaves the offset at its default, and elements after the second are ignored.
    if (offset->size() >= 2) {
      scene.offset =
          QPointF(JsonRead::toDouble((*offset)[0], "offset"), JsonRead::toDouble((*offset)[1], "offset"));
    }
  }
  scene.zoom = JsonRead::number(object, "zoom", 1.0);
  if (const Json* nodes = JsonRead::optArray(object, "nodes")) {
    // A ShapeError from one element ends the whole read, so no partly filled scene is returned.
    for (const Json& element : *nodes) {
      scene.nodes.append(nodeFromJson(element));
    }
  }
  if (const Json* edges = JsonRead::optArray(object, "edges")) {
    for (const Json& element : *edges) {
      scene.edges.append(CanvasEdge::fromJson(element));
    }
  }
  return scene;
}

}  // namespace quelta
