/*
 * Answers two questions from the arguments alone, without state: which action a key press means
 * under the current focus, and how tall a block's first line is.
 */
#include "features/knowledge_base/editor/editor_shortcuts.h"

#include "features/knowledge_base/models/text_block.h"

namespace quelta {

EditorShortcutDecision decideEditorShortcut(int key, Qt::KeyboardModifiers modifiers, bool pressOrRepeat,
                                            EditorShortcutFocus focus) {
  const bool control = modifiers.testFlag(Qt::ControlModifier);
  if (!pressOrRepeat || !(control || modifiers.testFlag(Qt::MetaModifier))) {
    return {};
  }
  // Tested before the history check, because find focus can be set without history focus, as on
  // the page title.
  if (key == Qt::Key_F && control && focus.find) {
    return {EditorShortcut::openFind, true};
  }
  if (!focus.history) {
    return {};
  }
  switch (key) {
    case Qt::Key_Z:
      // Shift turns undo into redo: Control+Z undoes, while Control+Shift+Z redoes, the same as
      // Control+Y.
      return {modifiers.testFlag(Qt::ShiftModifier) ? EditorShortcut::redo : EditorShortcut::undo, true};
    case Qt::Key_Y:
      return {EditorShortcut::redo, true};
    case Qt::Key_V:
      return {EditorShortcut::pasteImage, false};
    default:
      return {};
  }
}

double handleHeightFor(const BlockPtr& block) {
  if (const auto* text = blockAs<TextBlock>(block)) {
    switch (text->type) {
      case TextBlockType::heading1:
        return 36;
      case TextBlockType::heading2:
        return 30;
      case TextBlockType::heading3:
        return 25.5;
      default:
        return 21;
    }
  }
  // Must come before kind() is called, which would dereference the null pointer.
  if (!block) {
    return 20;
  }
  switch (block->kind()) {
    case BlockKind::toggle:
      return 21;
    case BlockKind::divider:
      return 10.5;
    case BlockKind::database:
      return 30.8;
    default:
      return 20;
  }
}

}  // namespace quelta
