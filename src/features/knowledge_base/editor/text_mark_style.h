#pragma once

#include "features/knowledge_base/models/text_mark.h"

#include <QList>
#include <QTextCharFormat>

namespace quelta {

// The look of a run of text that carries some marks, laid over the field's own style.
class TextMarkStyle {
 public:
  // Bold, italic and code change the font, link the colour; strikethrough, underline and link add
  // decorations, which then replace the style's own (so a mark inside a struck-through checked item
  // shows only its own lines).
  static QTextCharFormat apply(const QTextCharFormat& style, const QList<TextMarkType>& kinds);
};

}  // namespace quelta
