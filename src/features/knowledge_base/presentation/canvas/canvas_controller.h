#pragma once

#include "features/knowledge_base/models/canvas_scene.h"
#include "features/knowledge_base/models/editor_document.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace quelta {

// The scene of a page in canvas mode while its canvas is open. Every edit of nodes, edges or the camera
// goes through here: each replaces the document by a changed copy, tells the listener and hands the whole
// serialised document out. Undo and redo work on serialised snapshots, kept apart from the block editor's
// history. During a drag (an interaction) the document changes on every move but goes out once, at the end.
class CanvasController {
 public:
  using ContentOut = std::function<void(const QString& text)>;
  using NodeChange = std::function<CanvasNode(const CanvasNode&)>;

  static constexpr qsizetype kHistoryLimit = 50;

  // Nothing goes out here: a converted document reaches the page only with the first change.
  CanvasController(EditorDocument document, ContentOut onContentChanged);

  // Called after every change of the document (edits, undo, redo, adopted content).
  std::function<void()> onChanged;

  const EditorDocument& document() const { return document_; }
  // The document's scene; an empty one (zoom 1, offset zero) when the document has none.
  CanvasScene scene() const;
  bool canUndo() const { return undoStack_.size() > 1; }
  bool canRedo() const { return !redoStack_.isEmpty(); }
  qsizetype undoDepth() const { return undoStack_.size(); }
  bool interacting() const { return interactionDepth_ > 0; }

  // Recorded: each is one undo step (or part of the open interaction).
  void addNode(CanvasNode node);
  void bringToFront(const QString& id);
  void updateNode(const QString& id, const NodeChange& change);
  void removeNode(const QString& id);
  // Refused (nothing changes, nothing goes out) for a self edge or a repeat in the same direction.
  void addEdge(CanvasEdge edge);

  // Not recorded.
  void setGeometry(const QString& id, double x, double y, std::optional<double> width = std::nullopt,
                   std::optional<double> height = std::nullopt);
  void setCamera(QPointF offset, double zoom);

  void beginInteraction();
  void endInteraction();
  void undo();
  void redo();

  // Content the page got from elsewhere (another device) while the canvas is open replaces the document;
  // the history stays, with the new document as its latest step, and the camera stays where it is.
  void adoptDocument(const EditorDocument& document);

 private:
  void apply(CanvasScene scene, bool recorded);
  void pushUndo();
  void restore(const QString& snapshot);
  void sendOut(const QString& text);
  void notify();

  ContentOut onContentChanged_;
  EditorDocument document_;
  QStringList undoStack_;
  QStringList redoStack_;
  int interactionDepth_ = 0;
};

// A copy of the node of the same kind with the given values replaced.
CanvasNode withGeometry(const CanvasNode& node, std::optional<double> x, std::optional<double> y,
                        std::optional<double> width = std::nullopt,
                        std::optional<double> height = std::nullopt, std::optional<qint64> z = std::nullopt);

}  // namespace quelta
