#pragma once

#include "features/knowledge_base/models/editor_document.h"

#include <QList>

#include <optional>

namespace quelta {

// The editor's undo and redo stacks of whole-page snapshots. Whether a snapshot is the top is a question
// of identity (the same snapshot object), never of equal content.
class EditorHistory {
 public:
  static constexpr qsizetype kLimit = 50;

  // The document as opened, without checks.
  void seed(const EditorDocument& document) { undo_.append(document); }
  // Adds the snapshot unless it already is the top; the oldest goes beyond the limit; redo is cleared.
  void push(const EditorDocument& document);
  void clearRedo() { redo_.clear(); }

  // The document to show after one step back from `current`, or none when there is no step.
  std::optional<EditorDocument> undo(const EditorDocument& current);
  // The next document forward, put on the undo stack as it is (the rest of redo stays), or none.
  std::optional<EditorDocument> redo();

  bool topIs(const EditorDocument& document) const {
    return !undo_.isEmpty() && undo_.last().isSameAs(document);
  }
  const QList<EditorDocument>& undoStack() const { return undo_; }
  const QList<EditorDocument>& redoStack() const { return redo_; }

 private:
  QList<EditorDocument> undo_;
  QList<EditorDocument> redo_;
};

}  // namespace quelta
