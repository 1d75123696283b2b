/*
 * Holds a callout's text and variant, while the base class keeps its id.
 */
#pragma once

#include "features/knowledge_base/models/editor_block.h"

namespace quelta {

class CalloutBlock final : public EditorBlock {
 public:
  static constexpr BlockKind kKind = BlockKind::callout;

  explicit CalloutBlock(CalloutVariant variant, QString text = {}, QString id = {})
      : EditorBlock(std::move(id)), variant(variant), text(std::move(text)) {}

  CalloutVariant variant = CalloutVariant::info;
  QString text;

  BlockKind kind() const override { return kKind; }
  Json toJson() const override;
  void write(JsonWriter& out) const override;
  BlockPtr cloneWithFreshIds() const override;
  // The id comes from the caller; the object's own "id" is not read here, and an unknown variant
  // becomes `info`.
  static std::shared_ptr<const CalloutBlock> fromJson(const Json& object, const QString& id);
};

}  // namespace quelta
