#include "features/knowledge_base/editor/editor_history.h"

namespace quelta {

void EditorHistory::push(const EditorDocument& document) {
  if (topIs(document)) {
    return;
  }
  undo_.append(document);
  if (undo_.size() > kLimit) {
    undo_.removeFirst();
  }
  redo_.clear();
}

std::optional<EditorDocument> EditorHistory::undo(const EditorDocument& current) {
  if (undo_.isEmpty()) {
    return std::nullopt;
  }
  if (topIs(current)) {
    if (undo_.size() < 2) {
      return std::nullopt;
    }
    undo_.removeLast();
  }
  // Typing not yet pushed is not the top: it goes to redo and the top comes back.
  redo_.append(current);
  return undo_.last();
}

std::optional<EditorDocument> EditorHistory::redo() {
  if (redo_.isEmpty()) {
    return std::nullopt;
  }
  EditorDocument next = redo_.takeLast();
  undo_.append(next);
  // A redo of typing that was undone before its push adds one step beyond those taken back.
  if (undo_.size() > kLimit) {
    undo_.removeFirst();
  }
  return next;
}

}  // namespace quelta
