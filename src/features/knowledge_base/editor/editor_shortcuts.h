#pragma once

#include "features/knowledge_base/models/editor_block.h"

#include <Qt>

namespace quelta {

enum class EditorShortcut { none, undo, redo, openFind, pasteImage };

struct EditorShortcutDecision {
  EditorShortcut action = EditorShortcut::none;
  // Whether the key is consumed; an image paste leaves the key to the focused field's own text paste.
  bool handled = false;

  bool operator==(const EditorShortcutDecision&) const = default;
};

// Where the application's focus is, seen from the editor.
struct EditorShortcutFocus {
  bool history = false;  // the editor's own node, the page's node or a node in the block list
  bool find = false;     // history focus, the page title or a scope around the editor
};

// The application-wide key handler's decision for a key press or repeat (key-ups never count). Control
// and Meta count alike, except that find needs Control.
EditorShortcutDecision decideEditorShortcut(int key, Qt::KeyboardModifiers modifiers, bool pressOrRepeat,
                                            EditorShortcutFocus focus);

// The height of a block's first line, on which its drag handle and row chrome are centred.
double handleHeightFor(const BlockPtr& block);

}  // namespace quelta
