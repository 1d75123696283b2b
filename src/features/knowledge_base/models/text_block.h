/*
 * Defines a block made of one string with inline formats laid over it. fromJson and
 * cloneWithFreshIds hand it out as a shared const object, so a change means building another
 * block.
 */
#pragma once

#include "features/knowledge_base/models/editor_block.h"
#include "features/knowledge_base/models/text_mark.h"

namespace quelta {

// Paragraphs, headings, list items, check items and quotes.
class TextBlock final : public EditorBlock {
 public:
  static constexpr BlockKind kKind = BlockKind::text;

  explicit TextBlock(QString text, TextBlockType type = TextBlockType::paragraph, bool checked = false,
                     TextMarks marks = {}, QString id = {})
      : EditorBlock(std::move(id)),
        text(std::move(text)),
        type(type),
        checked(checked),
        marks(std::move(marks)) {}

  QString text;
  TextBlockType type = TextBlockType::paragraph;
  bool checked = false;  // only meaningful for checkbox
  // Offsets into text; the constructor takes them unchecked, whereas fromJson clamps them to the
  // text's length.
  TextMarks marks;

  BlockKind kind() const override { return kKind; }
  Json toJson() const override;
  void write(JsonWriter& out) const override;
  BlockPtr cloneWithFreshIds() const override;
  static std::shared_ptr<const TextBlock> fromJson(const Json& object, const QString& id);
};

}  // namespace quelta
