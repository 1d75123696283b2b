/*
 * Keeps at most one node focused per manager: nodes pass requests to it, compare themselves with
 * its primary pointer and withdraw when destroyed, so the manager must outlive them.
 */
#include "features/knowledge_base/editor/editor_focus.h"

namespace quelta {

EditorFocusNode::EditorFocusNode(EditorFocusManager& manager, QString label, bool insideBlockList)
    : manager_(manager), label_(std::move(label)), insideBlockList_(insideBlockList) {}

EditorFocusNode::~EditorFocusNode() {
  manager_.forget(this);
}

bool EditorFocusNode::hasFocus() const {
  return manager_.primary() == this;
}

void EditorFocusNode::requestFocus() {
  manager_.focus(this);
}

void EditorFocusManager::focus(EditorFocusNode* node) {
  if (primary_ == node) {
    return;
  }
  // Set before the callbacks, so that hasFocus() already answers for the new node inside them.
  primary_ = node;
  if (onPrimaryChanged) {
    onPrimaryChanged(node);
  }
  if (node != nullptr && node->onFocusGained) {
    // A copy: the callback may replace itself.
    const auto gained = node->onFocusGained;
    gained();
  }
}

}  // namespace quelta
