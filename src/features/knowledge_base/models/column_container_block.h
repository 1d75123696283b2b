#pragma once

#include "features/knowledge_base/models/editor_block.h"

namespace quelta {

// One column of a column container; not a block itself.
struct LayoutColumn {
  explicit LayoutColumn(BlockList blocks = {}, double widthRatio = 1.0, QString columnId = {})
      : id(columnId.isNull() ? freshId() : std::move(columnId)),
        blocks(std::move(blocks)),
        widthRatio(widthRatio) {}

  QString id;
  BlockList blocks;
  double widthRatio = 1.0;  // relative to the other columns

  Json toJson() const;
  void write(JsonWriter& out) const;
  static std::shared_ptr<const LayoutColumn> fromJson(const Json& object);
};

using ColumnPtr = std::shared_ptr<const LayoutColumn>;
using ColumnList = QList<ColumnPtr>;

// Blocks side by side.
class ColumnContainerBlock final : public EditorBlock {
 public:
  static constexpr BlockKind kKind = BlockKind::columnContainer;

  explicit ColumnContainerBlock(ColumnList columns, QString id = {})
      : EditorBlock(std::move(id)), columns(std::move(columns)) {}

  // Two new columns of ratio 1.0, `first` on the left.
  static std::shared_ptr<const ColumnContainerBlock> fromTwoBlocks(const BlockPtr& first,
                                                                   const BlockPtr& second);

  ColumnList columns;

  BlockKind kind() const override { return kKind; }
  Json toJson() const override;
  void write(JsonWriter& out) const override;
  BlockPtr cloneWithFreshIds() const override;
  static std::shared_ptr<const ColumnContainerBlock> fromJson(const Json& object, const QString& id);
};

}  // namespace quelta
