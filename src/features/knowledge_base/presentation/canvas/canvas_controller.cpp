/*
 * Holds one canvas document and passes each change through copy, edit and apply: a method takes a
 * copy of the scene, alters it and hands it to apply, which swaps it into the document, notifies
 * and sends the text out. The last entry of the undo stack stands for the state that undo or redo
 * came to, so a step needs at least two entries. Calls to beginInteraction and endInteraction must
 * pair up, since the depth they share decides whether apply records and sends at once or leaves
 * both to the outermost end.
 */
#include "features/knowledge_base/presentation/canvas/canvas_controller.h"

#include "features/knowledge_base/models/block_serializer.h"
#include "features/knowledge_base/models/canvas_mode.h"

#include <algorithm>

namespace quelta {

namespace {

// Starts from 0, so an empty scene or one with only negative z gives 0 and the next node placed on
// top gets 1.
qint64 topZ(const QList<CanvasNode>& nodes) {
  qint64 top = 0;
  for (const CanvasNode& node : nodes) {
    top = std::max(top, nodeBase(node).z);
  }
  return top;
}

}  // namespace

CanvasNode withGeometry(const CanvasNode& node, std::optional<double> x, std::optional<double> y,
                        std::optional<double> width, std::optional<double> height, std::optional<qint64> z) {
  CanvasNode copy = node;
  CanvasNodeBase& base = nodeBase(copy);
  base.x = x.value_or(base.x);
  base.y = y.value_or(base.y);
  base.w = width.value_or(base.w);
  base.h = height.value_or(base.h);
  base.z = z.value_or(base.z);
  return copy;
}

CanvasController::CanvasController(EditorDocument document, ContentOut onContentChanged)
    : onContentChanged_(std::move(onContentChanged)), document_(std::move(document)) {
  // Serialises the member because the parameter has already been moved from. This first snapshot
  // is the state the earliest undo returns to.
  undoStack_.append(BlockSerializer::serialize(document_));
}

CanvasScene CanvasController::scene() const {
  return document_.canvas().value_or(CanvasScene{});
}

// Any z the caller set is overwritten: with nodes at 3 and 7 the new one gets 8.
void CanvasController::addNode(CanvasNode node) {
  CanvasScene next = scene();
  nodeBase(node).z = topZ(next.nodes) + 1;
  next.nodes.append(std::move(node));
  apply(std::move(next), true);
}

void CanvasController::bringToFront(const QString& id) {
  CanvasScene next = scene();
  const qint64 z = topZ(next.nodes) + 1;
  for (CanvasNode& node : next.nodes) {
    if (nodeBase(node).id == id) {
      nodeBase(node).z = z;
    }
  }
  apply(std::move(next), true);
}

// The result of change replaces the whole node, id included. Edges refer to nodes by id, so change
// must keep it for them to stay attached.
void CanvasController::updateNode(const QString& id, const NodeChange& change) {
  CanvasScene next = scene();
  for (CanvasNode& node : next.nodes) {
    if (nodeBase(node).id == id) {
      node = change(node);
    }
  }
  apply(std::move(next), true);
}

void CanvasController::removeNode(const QString& id) {
  CanvasScene next = scene();
  next.nodes.removeIf([&](const CanvasNode& node) { return nodeBase(node).id == id; });
  // Edges touching the node go in the same apply, so one undo brings back the node together with
  // its edges.
  next.edges.removeIf([&](const CanvasEdge& edge) { return edge.from == id || edge.to == id; });
  apply(std::move(next), true);
}

void CanvasController::addEdge(CanvasEdge edge) {
  CanvasScene next = scene();
  // Only the same direction counts as a repeat: with A to B present, B to A is still accepted.
  if (edge.from == edge.to || std::any_of(next.edges.begin(), next.edges.end(), [&](const CanvasEdge& e) {
        return e.from == edge.from && e.to == edge.to;
      })) {
    return;
  }
  next.edges.append(std::move(edge));
  apply(std::move(next), true);
}

void CanvasController::setGeometry(const QString& id, double x, double y, std::optional<double> width,
                                   std::optional<double> height) {
  CanvasScene next = scene();
  for (CanvasNode& node : next.nodes) {
    if (nodeBase(node).id == id) {
      node = withGeometry(node, x, y, width, height);
    }
  }
  apply(std::move(next), false);
}

void CanvasController::setCamera(QPointF offset, double zoom) {
  CanvasScene next = scene();
  if (next.zoom == zoom && next.offset == offset) {
    return;
  }
  next.zoom = zoom;
  next.offset = offset;
  apply(std::move(next), false);
}

void CanvasController::beginInteraction() {
  // Only the outermost begin takes the snapshot of the state before the drag; nested ones just
  // raise the depth.
  if (interactionDepth_ == 0) {
    pushUndo();
  }
  ++interactionDepth_;
}

void CanvasController::endInteraction() {
  if (interactionDepth_ > 0) {
    --interactionDepth_;
  }
  if (interactionDepth_ == 0) {
    // Together with the snapshot from beginInteraction this makes the whole drag one undo step. If
    // nothing changed, pushUndo drops the duplicate.
    pushUndo();
    sendOut(BlockSerializer::serialize(document_));
  }
}

void CanvasController::undo() {
  if (undoStack_.size() <= 1) {
    return;
  }
  // The last entry is the current state, so it moves to the redo stack and the one beneath it is
  // restored.
  redoStack_.append(undoStack_.takeLast());
  restore(undoStack_.last());
}

void CanvasController::redo() {
  if (redoStack_.isEmpty()) {
    return;
  }
  const QString snapshot = redoStack_.takeLast();
  undoStack_.append(snapshot);
  restore(snapshot);
}

void CanvasController::adoptDocument(const EditorDocument& document) {
  EditorDocument next = document.mode() == EditorMode::canvas ? document : CanvasMode::enterCanvas(document);
  // The view stays where the user put it; the camera of the other device is not taken.
  CanvasScene adopted = next.canvas().value_or(CanvasScene{});
  const CanvasScene current = scene();
  adopted.zoom = current.zoom;
  adopted.offset = current.offset;
  document_ = next.copyWith(std::nullopt, std::move(adopted));
  // Inside an interaction the snapshot is left to endInteraction. Nothing is sent out here, as the
  // content came from outside.
  if (interactionDepth_ == 0) {
    pushUndo();
  }
  notify();
}

void CanvasController::apply(CanvasScene scene, bool recorded) {
  const bool open = interactionDepth_ > 0;
  if (recorded && !open) {
    // Geometry and camera changes made since the last snapshot were not recorded; this saves them
    // before the new edit, so undoing the edit does not lose them. Without such changes the push
    // is a duplicate and is dropped.
    pushUndo();
  }
  document_ = document_.copyWith(std::nullopt, std::move(scene));
  notify();
  if (!open) {
    if (recorded) {
      pushUndo();
    }
    sendOut(BlockSerializer::serialize(document_));
  }
}

void CanvasController::pushUndo() {
  QString text = BlockSerializer::serialize(document_);
  // Returning here also keeps the redo stack, which only a really new state clears.
  if (!undoStack_.isEmpty() && undoStack_.last() == text) {
    return;
  }
  undoStack_.append(std::move(text));
  if (undoStack_.size() > kHistoryLimit) {
    undoStack_.removeFirst();
  }
  redoStack_.clear();
}

void CanvasController::restore(const QString& snapshot) {
  // Snapshots are this controller's own serialisations, so they always read back.
  if (auto parsed = BlockSerializer::deserialize(snapshot)) {
    document_ = std::move(*parsed);
  }
  notify();
  sendOut(snapshot);
}

void CanvasController::sendOut(const QString& text) {
  if (onContentChanged_) {
    onContentChanged_(text);
  }
}

void CanvasController::notify() {
  if (onChanged) {
    onChanged();
  }
}

}  // namespace quelta
