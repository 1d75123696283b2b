/*
 * Holds source text and its language as one block, handed around as a pointer to const.
 */
#pragma once

#include "features/knowledge_base/models/editor_block.h"

namespace quelta {

class CodeBlock final : public EditorBlock {
 public:
  static constexpr BlockKind kKind = BlockKind::code;

  // A null id asks the base class for a fresh one, so pass the old id to keep a block's identity.
  explicit CodeBlock(QString code = {}, QString language = {}, QString id = {})
      : EditorBlock(std::move(id)), code(std::move(code)), language(std::move(language)) {}

  QString code;
  QString language;

  BlockKind kind() const override { return kKind; }
  Json toJson() const override;
  void write(JsonWriter& out) const override;
  BlockPtr cloneWithFreshIds() const override;
  static std::shared_ptr<const CodeBlock> fromJson(const Json& object, const QString& id);
};

}  // namespace quelta
