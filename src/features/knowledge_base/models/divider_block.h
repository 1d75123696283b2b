/*
 * Defines a block with no content beyond the base class's id; kKind gives its kind without needing
 * an instance.
 */
#pragma once

#include "features/knowledge_base/models/editor_block.h"

namespace quelta {

class DividerBlock final : public EditorBlock {
 public:
  static constexpr BlockKind kKind = BlockKind::divider;

  explicit DividerBlock(QString id = {}) : EditorBlock(std::move(id)) {}

  BlockKind kind() const override { return kKind; }
  Json toJson() const override;
  void write(JsonWriter& out) const override;
  BlockPtr cloneWithFreshIds() const override;
};

}  // namespace quelta
