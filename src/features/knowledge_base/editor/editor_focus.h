#pragma once

#include <QString>

#include <functional>

namespace quelta {

class EditorFocusManager;

// A place that can hold the keyboard focus. The view mirrors the primary node into its items' active
// focus and reports focus taken by the user through EditorFocusManager::focus.
class EditorFocusNode {
 public:
  EditorFocusNode(EditorFocusManager& manager, QString label, bool insideBlockList = false);
  ~EditorFocusNode();
  EditorFocusNode(const EditorFocusNode&) = delete;
  EditorFocusNode& operator=(const EditorFocusNode&) = delete;

  const QString& label() const { return label_; }
  bool insideBlockList() const { return insideBlockList_; }
  bool hasFocus() const;
  void requestFocus();

  // Run whenever the node has gained focus.
  std::function<void()> onFocusGained;

 private:
  EditorFocusManager& manager_;
  QString label_;
  bool insideBlockList_;
};

class EditorFocusManager {
 public:
  EditorFocusNode* primary() const { return primary_; }
  // Focus moves to the node (none: out of the editor).
  void focus(EditorFocusNode* node);
  // Run after the primary node changed, before the node's own callback; the view mirrors it.
  std::function<void(EditorFocusNode*)> onPrimaryChanged;
  void forget(EditorFocusNode* node) {
    if (primary_ == node) {
      primary_ = nullptr;
    }
  }

 private:
  EditorFocusNode* primary_ = nullptr;
};

}  // namespace quelta
