/*
 * Turns pointer, toolbar and text input into edits of a canvas scene, and the scene into list rows
 * that the view can follow. Edits go to the controller; its onChanged callback copies the scene
 * back into scene_, brings the rows in line and signals the change, so gesture methods read scene_
 * but do not write to it. Camera, tool, selection, the edge being drawn and the live stroke are
 * held here, outside the controller. Edits do nothing until open has created the controller. Drags
 * and resizes must be closed by their end call, and pans and pinches reach the scene only through
 * persistCamera.
 */
#include "features/knowledge_base/presentation/canvas_editor_model.h"

#include "core/logging/logger.h"
#include "features/knowledge_base/editor/block_text_editing_controller.h"
#include "features/knowledge_base/models/block_serializer.h"
#include "features/knowledge_base/models/canvas_mode.h"
#include "features/knowledge_base/models/text_block.h"

#include <QSet>

using namespace Qt::StringLiterals;

namespace quelta {

namespace {

const Logger& logger() {
  static const Logger instance(u"CanvasEditor"_s);
  return instance;
}

// A colour fills at most 32 unsigned bits inside the qint64, so -1 cannot collide with one: opaque
// white, 0xFFFFFFFF, is 4294967295 here.
QVariant colorValue(const std::optional<qint64>& value) {
  return value ? QVariant(*value) : QVariant(-1);
}

// Decides whether a row has to be announced as changed. The variant index is compared first, which
// lets the std::get calls on b below rely on both nodes having the same kind. Blocks are compared
// by pointer: an edit must put in a new block object to be noticed, and an equal block in another
// object merely costs one more refresh.
bool sameNode(const CanvasNode& a, const CanvasNode& b) {
  const CanvasNodeBase& x = nodeBase(a);
  const CanvasNodeBase& y = nodeBase(b);
  if (a.index() != b.index() || x.id != y.id || x.x != y.x || x.y != y.y || x.w != y.w || x.h != y.h ||
      x.z != y.z || x.colorValue != y.colorValue) {
    return false;
  }
  if (const auto* block = std::get_if<BlockNode>(&a)) {
    return block->block == std::get<BlockNode>(b).block;
  }
  if (const auto* shape = std::get_if<ShapeNode>(&a)) {
    const auto& other = std::get<ShapeNode>(b);
    return shape->shape == other.shape && shape->text == other.text &&
           shape->fillColorValue == other.fillColorValue;
  }
  if (const auto* unknown = std::get_if<UnknownNode>(&a)) {
    return unknown->raw == std::get<UnknownNode>(b).raw;
  }
  const auto& ink = std::get<InkNode>(a);
  const auto& other = std::get<InkNode>(b);
  return ink.strokeWidth == other.strokeWidth && ink.points == other.points;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Rows

int CanvasNodeModel::rowCount(const QModelIndex& parent) const {
  // The list is flat: only the invisible root has rows, so a valid parent reports none.
  return parent.isValid() ? 0 : int(nodes_.size());
}

// The four pointers sort out what the row is; at most one of block, shape and ink is set, and text
// only for a block that holds a TextBlock. Roles that do not fit the kind give a neutral value (an
// empty string, -1, 0 or an invalid variant), so a delegate may bind to all of them.
QVariant CanvasNodeModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= nodes_.size()) {
    return {};
  }
  const CanvasNode& node = nodes_.at(index.row());
  const CanvasNodeBase& base = nodeBase(node);
  const auto* block = std::get_if<BlockNode>(&node);
  const auto* shape = std::get_if<ShapeNode>(&node);
  const auto* ink = std::get_if<InkNode>(&node);
  const auto* text = block ? blockAs<TextBlock>(block->block) : nullptr;
  switch (role) {
    case NodeIdRole:
      return base.id;
    case KindRole:
      return block ? u"block"_s : shape ? u"shape"_s : ink ? u"ink"_s : u"unknown"_s;
    case SurfaceXRole:
      return base.x;
    case SurfaceYRole:
      return base.y;
    case SurfaceWidthRole:
      return base.w;
    case SurfaceHeightRole:
      return base.h;
    case StackRole:
      return double(base.z);
    case IsTextCardRole:
      return text != nullptr;
    case TextRole:
      return text ? text->text : shape ? shape->text : QString();
    case TextTypeRole:
      return text ? textBlockTypeName(text->type) : QString();
    case PreviewIconRole:
      // The block pointer can be null, hence the check before it is dereferenced; text cards show
      // their text and get no preview.
      return block && block->block && !text ? blockPreview(*block->block, russian_).icon : QString();
    case PreviewTextRole:
      return block && block->block && !text ? blockPreview(*block->block, russian_).text : QString();
    case ShapeKindRole:
      return shape ? shapeKindName(shape->shape) : QString();
    case ColorRole:
      return colorValue(base.colorValue);
    case FillColorRole:
      return shape ? colorValue(shape->fillColorValue) : QVariant(-1);
    // Wrapped as QList<QPointF>, the same type CanvasNodePaintItem::setPoints unwraps.
    case InkPointsRole:
      return ink ? QVariant::fromValue(ink->points) : QVariant();
    case StrokeWidthRole:
      return ink ? ink->strokeWidth : 0.0;
    default:
      return {};
  }
}

QHash<int, QByteArray> CanvasNodeModel::roleNames() const {
  return {{NodeIdRole, "nodeId"},
          {KindRole, "kind"},
          {SurfaceXRole, "surfaceX"},
          {SurfaceYRole, "surfaceY"},
          {SurfaceWidthRole, "surfaceWidth"},
          {SurfaceHeightRole, "surfaceHeight"},
          {StackRole, "stack"},
          {IsTextCardRole, "isTextCard"},
          {TextRole, "nodeText"},
          {TextTypeRole, "textType"},
          {PreviewIconRole, "previewIcon"},
          {PreviewTextRole, "previewText"},
          {ShapeKindRole, "shapeKind"},
          {ColorRole, "colorValue"},
          {FillColorRole, "fillColorValue"},
          {InkPointsRole, "inkPoints"},
          {StrokeWidthRole, "strokeWidth"}};
}

int CanvasNodeModel::indexOfNode(const QString& id) const {
  for (qsizetype i = 0; i < nodes_.size(); ++i) {
    if (nodeBase(nodes_.at(i)).id == id) {
      return int(i);
    }
  }
  return -1;
}

// Brings the rows to the given list in steps, so that delegates of surviving nodes are kept rather
// than rebuilt by a reset. Rows whose id is gone are removed first, then each position is filled
// by insert, move or update. From A B C to C A D: B goes, leaving A C; C moves to 0, giving C A; A
// already fits; D is inserted at 2.
void CanvasNodeModel::setNodes(const QList<CanvasNode>& next, bool russian) {
  // The preview text depends on the language but not on the node, so sameNode would not notice the
  // switch and it is announced here.
  if (russian != russian_) {
    russian_ = russian;
    if (!nodes_.isEmpty()) {
      Q_EMIT dataChanged(index(0), index(int(nodes_.size()) - 1), {PreviewTextRole});
    }
  }
  QSet<QString> wanted;
  for (const CanvasNode& node : next) {
    wanted.insert(nodeBase(node).id);
  }
  // Runs from the back, so a removal does not shift the rows still to be checked.
  for (int i = int(nodes_.size()) - 1; i >= 0; --i) {
    if (!wanted.contains(nodeBase(nodes_.at(i)).id)) {
      beginRemoveRows({}, i, i);
      nodes_.removeAt(i);
      endRemoveRows();
    }
  }
  for (int i = 0; i < next.size(); ++i) {
    const QString& id = nodeBase(next.at(i)).id;
    int at = -1;
    // Rows before i already match the new list, so the search starts at i and a found row can only
    // move up.
    for (int j = i; j < nodes_.size(); ++j) {
      if (nodeBase(nodes_.at(j)).id == id) {
        at = j;
        break;
      }
    }
    if (at < 0) {
      beginInsertRows({}, i, i);
      nodes_.insert(i, next.at(i));
      endInsertRows();
      continue;
    }
    if (at != i) {
      // at is greater than i here, so i is the row to insert before, just as beginMoveRows counts
      // it; a move downwards would need one more.
      beginMoveRows({}, at, at, {}, i);
      nodes_.move(at, i);
      endMoveRows();
    }
    if (!sameNode(nodes_.at(i), next.at(i))) {
      nodes_[i] = next.at(i);
      Q_EMIT dataChanged(index(i), index(i));
    }
  }
}

// ---------------------------------------------------------------------------------------------------
// Editor

CanvasEditorModel::CanvasEditorModel(QObject* parent) : QObject(parent) {}

// scene_ is declared after controller_ and therefore destroyed before it; without this a late
// onChanged would write into a dead member.
CanvasEditorModel::~CanvasEditorModel() {
  if (controller_) {
    controller_->onChanged = nullptr;
  }
}

// Builds the controller from the content, converting a page that is not yet in canvas mode.
// onChanged is set only after construction, so the first scene is fetched by calling
// onControllerChanged directly. The camera is read from the scene here alone: undo or content from
// elsewhere leaves the view where it is.
void CanvasEditorModel::open(const QString& content) {
  if (controller_) {
    return;
  }
  auto parsed = BlockSerializer::deserialize(content);
  if (!parsed) {
    logger().warning(u"Page content cannot be read; the canvas opens empty: "_s + parsed.error().message());
    parsed = BlockSerializer::deserialize(QString());
  }
  EditorDocument document =
      parsed->mode() == EditorMode::canvas ? *std::move(parsed) : CanvasMode::enterCanvas(*parsed);
  opened_ = content;
  controller_ = std::make_unique<CanvasController>(std::move(document), [this](const QString& text) {
    // Recorded before the signal: a directly connected slot may pass the text back to
    // receiveContent before emit returns, and it must already count as an echo.
    echoes_.sent(text);
    Q_EMIT contentOut(text);
  });
  controller_->onChanged = [this] { onControllerChanged(); };
  camera_ = CanvasCamera::fromScene(controller_->scene());
  onControllerChanged();
  Q_EMIT cameraChanged();
}

// isEcho also forgets the hand-outs up to the match, so it should see each incoming content once.
// opened_ changes only after a successful parse.
void CanvasEditorModel::receiveContent(const QString& content) {
  if (!controller_ || echoes_.isEcho(content) || content == opened_) {
    return;
  }
  auto parsed = BlockSerializer::deserialize(content);
  if (!parsed) {
    // The canvas keeps what it shows rather than overwrite the page with an empty scene.
    logger().warning(u"Page content from elsewhere cannot be read; the canvas keeps its scene: "_s +
                     parsed.error().message());
    return;
  }
  opened_ = content;
  controller_->adoptDocument(*parsed);
}

// The rows are updated before sceneChanged goes out, so its listeners find rows, counts and scene
// in agreement.
void CanvasEditorModel::onControllerChanged() {
  scene_ = controller_->scene();
  nodes_.setNodes(scene_.nodes, russian_);
  Q_EMIT sceneChanged();
}

void CanvasEditorModel::setViewportSize(double width, double height) {
  viewport_ = QSizeF(width, height);
}

// With a view of 800 x 600, zoom 2 and no translation, the view centre (400, 300) is the surface
// point (200, 150).
QPointF CanvasEditorModel::viewCenterInScene() const {
  return camera_.toSurface(QPointF(viewport_.width() / 2, viewport_.height() / 2));
}

// An empty id clears the selection. The id is not checked against the scene.
void CanvasEditorModel::select(const QString& id) {
  const std::optional<QString> next = id.isEmpty() ? std::nullopt : std::optional<QString>(id);
  if (next != selected_) {
    selected_ = next;
    Q_EMIT selectionChanged();
  }
}

void CanvasEditorModel::toggleTool() {
  pen_ = !pen_;
  Q_EMIT toolChanged();
}

void CanvasEditorModel::addTextCard() {
  if (controller_) {
    controller_->addNode(newTextCard(viewCenterInScene()));
  }
}

void CanvasEditorModel::addShape(const QString& kind) {
  if (!controller_) {
    return;
  }
  // Any name other than these two makes a rectangle.
  const ShapeKind shape = kind == u"ellipse"_s  ? ShapeKind::ellipse
                          : kind == u"sticky"_s ? ShapeKind::sticky
                                                : ShapeKind::rectangle;
  controller_->addNode(newShape(shape, viewCenterInScene()));
}

void CanvasEditorModel::deleteSelected() {
  if (!controller_ || !selected_) {
    return;
  }
  // The id is read from selected_, so the selection may be cleared only afterwards.
  controller_->removeNode(*selected_);
  select({});
}

void CanvasEditorModel::undo() {
  if (controller_) {
    controller_->undo();
  }
}

void CanvasEditorModel::redo() {
  if (controller_) {
    controller_->redo();
  }
}

// Changes the view alone and stays silent when nothing moved, for example when zooming in at the
// upper limit. Storing is left to persistCamera, so continuous gestures do not store each step.
void CanvasEditorModel::setCamera(const CanvasCamera& camera) {
  if (camera == camera_) {
    return;
  }
  camera_ = camera;
  Q_EMIT cameraChanged();
}

void CanvasEditorModel::zoomIn() {
  zoomAt(viewport_.width() / 2, viewport_.height() / 2, 1.2);
}

// The inverse of zoomIn's factor, so in and out cancel (1 to 1.2 to 1) unless a zoom limit cut one
// of them short.
void CanvasEditorModel::zoomOut() {
  zoomAt(viewport_.width() / 2, viewport_.height() / 2, 1 / 1.2);
}

// Stores at once, because button clicks and wheel steps have no end call that could do it.
void CanvasEditorModel::zoomAt(double viewX, double viewY, double factor) {
  setCamera(camera_.zoomedAbout(QPointF(viewX, viewY), factor));
  persistCamera();
}

void CanvasEditorModel::wheelAt(double viewX, double viewY, double angleDeltaY) {
  if (!pen_) {
    zoomAt(viewX, viewY, wheelZoomFactor(angleDeltaY));
  }
}

void CanvasEditorModel::pinchStart() {
  pinch_.begin(camera_.zoom);
}

// The gesture reports its scale since the start, while zoomedAbout wants a factor on the current
// zoom; pinch_ converts one to the other from the zoom noted in pinchStart.
void CanvasEditorModel::pinchMove(double viewX, double viewY, double gestureScale) {
  if (!pen_) {
    setCamera(camera_.zoomedAbout(QPointF(viewX, viewY), pinch_.factor(camera_.zoom, gestureScale)));
  }
}

void CanvasEditorModel::resetView() {
  setCamera(CanvasCamera{});
  persistCamera();
}

void CanvasEditorModel::panBy(double dx, double dy) {
  if (!pen_) {
    setCamera(camera_.pannedBy(QPointF(dx, dy)));
  }
}

// The scene keeps the offset, the negated translation: a translation of (30, -10) is stored as
// (-30, 10).
void CanvasEditorModel::persistCamera() {
  if (controller_) {
    controller_->setCamera(camera_.offset(), camera_.zoom);
  }
}

// The node is raised before the interaction begins, so the interaction itself spans just the moves
// up to nodeDragEnd.
void CanvasEditorModel::nodeDragStart(const QString& id) {
  if (!controller_) {
    return;
  }
  select(id);
  controller_->bringToFront(id);
  controller_->beginInteraction();
}

// The delta is added to the node's current position, so it must be the movement since the previous
// call, not since the press. Dividing by the zoom keeps the node under the pointer: at zoom 2, 10
// view pixels are 5 surface units.
void CanvasEditorModel::nodeDragMove(const QString& id, double dx, double dy) {
  const CanvasNode* node = controller_ ? nodeById(scene_, id) : nullptr;
  if (node == nullptr) {
    return;
  }
  const CanvasNodeBase& base = nodeBase(*node);
  controller_->setGeometry(id, base.x + dx / camera_.zoom, base.y + dy / camera_.zoom);
}

void CanvasEditorModel::nodeDragEnd() {
  if (controller_) {
    controller_->endInteraction();
  }
}

void CanvasEditorModel::resizeStart() {
  if (controller_) {
    controller_->beginInteraction();
  }
}

// The top left corner stays put and the delta is added to the current size, again as the movement
// since the previous call: at zoom 0.5, 20 view pixels add 40 units.
void CanvasEditorModel::resizeMove(const QString& id, double dx, double dy) {
  const CanvasNode* node = controller_ ? nodeById(scene_, id) : nullptr;
  if (node == nullptr) {
    return;
  }
  const CanvasNodeBase& base = nodeBase(*node);
  const QSizeF size = resizedBy(QSizeF(base.w, base.h), QPointF(dx, dy) / camera_.zoom);
  controller_->setGeometry(id, base.x, base.y, size.width(), size.height());
}

void CanvasEditorModel::resizeEnd() {
  nodeDragEnd();
}

void CanvasEditorModel::connectStart(const QString& id, double viewX, double viewY) {
  const CanvasNode* node = nodeById(scene_, id);
  if (node == nullptr) {
    return;
  }
  connectSource_ = id;
  connectStart_ = nodeBase(*node).center();
  // Starting the end at the node's centre would leave it off the pointer by the handle's distance,
  // and the edge would go to whatever lies there instead of the node the user drops it on.
  connectEnd_ = camera_.toSurface(QPointF(viewX, viewY));
  Q_EMIT overlayChanged();
}

void CanvasEditorModel::connectMove(double dx, double dy) {
  if (connectEnd_) {
    *connectEnd_ += QPointF(dx, dy) / camera_.zoom;
    Q_EMIT overlayChanged();
  }
}

// The topmost node under the end point becomes the target. A drop on empty surface or on the
// source itself adds no edge, but the gesture's state is cleared in every case so that the preview
// disappears.
void CanvasEditorModel::connectEnd() {
  if (controller_ && connectSource_ && connectEnd_) {
    const std::optional<QString> target = nodeAt(scene_, *connectEnd_);
    if (target && *target != *connectSource_) {
      controller_->addEdge(CanvasEdge(*connectSource_, *target));
    }
  }
  connectSource_.reset();
  connectStart_.reset();
  connectEnd_.reset();
  Q_EMIT overlayChanged();
}

// Points are kept in surface coordinates, so the stroke stays in place on the surface if the
// camera changes while drawing.
void CanvasEditorModel::inkStart(double viewX, double viewY) {
  liveInk_ = QList<QPointF>{camera_.toSurface(QPointF(viewX, viewY))};
  Q_EMIT overlayChanged();
}

void CanvasEditorModel::inkMove(double viewX, double viewY) {
  if (liveInk_) {
    liveInk_->append(camera_.toSurface(QPointF(viewX, viewY)));
    Q_EMIT overlayChanged();
  }
}

void CanvasEditorModel::inkEnd() {
  if (!liveInk_) {
    return;
  }
  // The live stroke is taken away before the node is added, so the two are not drawn on top of
  // each other. A stroke of a single point yields no node.
  const QList<QPointF> points = *std::exchange(liveInk_, std::nullopt);
  Q_EMIT overlayChanged();
  if (std::optional<InkNode> ink = inkFromStroke(points); ink && controller_) {
    controller_->addNode(std::move(*ink));
  }
}

// The check against scene_ drops unchanged text before the controller is involved; the callback
// then repeats it on the node the controller passes in and returns that node as it is if there is
// nothing to edit.
void CanvasEditorModel::setCardText(const QString& id, const QString& text) {
  const CanvasNode* node = controller_ ? nodeById(scene_, id) : nullptr;
  const auto* card = node ? std::get_if<BlockNode>(node) : nullptr;
  const auto* current = card ? blockAs<TextBlock>(card->block) : nullptr;
  if (current == nullptr || current->text == text) {
    return;
  }
  controller_->updateNode(id, [&](const CanvasNode& before) -> CanvasNode {
    const auto* old = std::get_if<BlockNode>(&before);
    const auto* block = old ? blockAs<TextBlock>(old->block) : nullptr;
    if (block == nullptr || block->text == text) {
      return before;
    }
    // The marks move with the text, as in the block editor, so they still cover their words when the
    // page goes back to its block list.
    auto edited = std::make_shared<TextBlock>(*block);
    edited->marks = remapMarks(block->marks, block->text, text);
    edited->text = text;
    // The old block is left untouched because scene_ and the rows share it; editing it in place
    // would also change their copy, and sameNode would see no difference.
    BlockNode copy = *old;
    copy.block = std::move(edited);
    return copy;
  });
}

void CanvasEditorModel::setShapeText(const QString& id, const QString& text) {
  const CanvasNode* node = controller_ ? nodeById(scene_, id) : nullptr;
  const auto* current = node ? std::get_if<ShapeNode>(node) : nullptr;
  if (current == nullptr || current->text == text) {
    return;
  }
  controller_->updateNode(id, [&](const CanvasNode& before) -> CanvasNode {
    const auto* shape = std::get_if<ShapeNode>(&before);
    if (shape == nullptr || shape->text == text) {
      return before;
    }
    // A shape holds its text by value, so copying the node is enough here.
    ShapeNode copy = *shape;
    copy.text = text;
    return copy;
  });
}

}  // namespace quelta

#include "moc_canvas_editor_model.cpp"
