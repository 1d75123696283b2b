#pragma once

#include "features/knowledge_base/models/editor_block.h"

namespace quelta {

// A block of a kind this version does not know, kept exactly as it was read so that content made by a
// later version survives a round trip.
class UnknownBlock final : public EditorBlock {
 public:
  static constexpr BlockKind kKind = BlockKind::unknown;

  explicit UnknownBlock(Json raw, QString id = {}) : EditorBlock(std::move(id)), raw(std::move(raw)) {}

  Json raw;

  BlockKind kind() const override { return kKind; }
  Json toJson() const override { return raw; }
  void write(JsonWriter& out) const override { out.json(raw); }
  BlockPtr cloneWithFreshIds() const override;
};

}  // namespace quelta
