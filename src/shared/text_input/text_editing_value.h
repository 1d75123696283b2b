#pragma once

#include <QString>

namespace quelta {

// What a text field holds: its text, the selection (base where it was started, extent where the caret
// is) and the range an input method is still composing. Offsets are UTF-16 code units; -1 means none.
struct TextEditingValue {
  QString text;
  int selectionBase = -1;
  int selectionExtent = -1;
  int composingStart = -1;
  int composingEnd = -1;

  bool operator==(const TextEditingValue&) const = default;

  bool selectionValid() const { return selectionBase >= 0 && selectionExtent >= 0; }
  bool selectionCollapsed() const { return selectionBase == selectionExtent; }
  int selectionStart() const { return qMin(selectionBase, selectionExtent); }
  int selectionEnd() const { return qMax(selectionBase, selectionExtent); }

  static TextEditingValue collapsedAt(QString text, int offset) {
    return {std::move(text), offset, offset, -1, -1};
  }
};

}  // namespace quelta
