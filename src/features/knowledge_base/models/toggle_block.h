/*
 * Defines a titled block that can be folded and owns a list of nested blocks.
 */
#pragma once

#include "features/knowledge_base/models/editor_block.h"

namespace quelta {

class ToggleBlock final : public EditorBlock {
 public:
  static constexpr BlockKind kKind = BlockKind::toggle;

  ToggleBlock(BlockList children, bool expanded, QString title = {}, QString id = {})
      : EditorBlock(std::move(id)),
        title(std::move(title)),
        expanded(expanded),
        children(std::move(children)) {}

  // Collapsed, untitled, without children.
  static std::shared_ptr<const ToggleBlock> empty();

  QString title;
  bool expanded = true;
  // The list holds pointers, so a plain copy of the toggle shares its children; cloneWithFreshIds
  // is the way to get separate ones.
  BlockList children;

  BlockKind kind() const override { return kKind; }
  Json toJson() const override;
  void write(JsonWriter& out) const override;
  BlockPtr cloneWithFreshIds() const override;
  static std::shared_ptr<const ToggleBlock> fromJson(const Json& object, const QString& id);
};

}  // namespace quelta
