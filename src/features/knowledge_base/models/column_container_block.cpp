/*
 * Saves, loads, clones and builds blocks laid out side by side. The container handles its list of
 * columns and each column handles its own blocks, so nested blocks are reached by recursion
 * through EditorBlock. The streaming and tree writers have to agree on member names and on the
 * fallback ratio.
 */
#include "features/knowledge_base/models/column_container_block.h"

#include "features/knowledge_base/models/json_read.h"

namespace quelta {

void LayoutColumn::write(JsonWriter& out) const {
  out.raw(u"{\"id\":").string(id);
  // JSON has no notation for NaN or infinity, so such a ratio is written as 1.0, the same value
  // fromJson takes when the member is absent.
  out.raw(u",\"widthRatio\":").number(finiteOr(widthRatio, 1.0));
  out.raw(u",\"blocks\":");
  EditorBlock::writeBlockList(out, blocks);
  out.raw(u"}");
}

Json LayoutColumn::toJson() const {
  Json object = Json::object();
  object["id"] = toStdString(id);
  object["widthRatio"] = finiteOr(widthRatio, 1.0);
  object["blocks"] = EditorBlock::listToJson(blocks);
  return object;
}

std::shared_ptr<const LayoutColumn> LayoutColumn::fromJson(const Json& object) {
  JsonRead::requireObject(object, "column");
  // A missing id becomes a null string, which the constructor replaces with a fresh id.
  const QString id = JsonRead::optString(object, "id").value_or(QString());
  const double ratio = JsonRead::number(object, "widthRatio", 1.0);
  const Json* blocks = JsonRead::optArray(object, "blocks");
  return std::make_shared<const LayoutColumn>(blocks ? EditorBlock::listFromJson(*blocks) : BlockList{},
                                              ratio, id);
}

std::shared_ptr<const ColumnContainerBlock> ColumnContainerBlock::fromTwoBlocks(const BlockPtr& first,
                                                                                const BlockPtr& second) {
  // The block pointers themselves go into the columns, so both blocks keep their ids; only the
  // columns and the container are new.
  return std::make_shared<const ColumnContainerBlock>(
      ColumnList{std::make_shared<const LayoutColumn>(BlockList{first}),
                 std::make_shared<const LayoutColumn>(BlockList{second})});
}

void ColumnContainerBlock::write(JsonWriter& out) const {
  out.raw(u"{\"type\":\"column_container\",\"id\":").string(id);
  out.raw(u",\"columns\":[");
  bool first = true;
  for (const ColumnPtr& column : columns) {
    if (!first) {
      out.raw(u",");
    }
    first = false;
    column->write(out);
  }
  out.raw(u"]}");
}

Json ColumnContainerBlock::toJson() const {
  Json object = Json::object();
  object["type"] = "column_container";
  object["id"] = toStdString(id);
  Json array = Json::array();
  for (const ColumnPtr& column : columns) {
    array.push_back(column->toJson());
  }
  object["columns"] = std::move(array);
  return object;
}

BlockPtr ColumnContainerBlock::cloneWithFreshIds() const {
  ColumnList clones;
  clones.reserve(columns.size());
  for (const ColumnPtr& column : columns) {
    BlockList blocks;
    blocks.reserve(column->blocks.size());
    for (const BlockPtr& block : column->blocks) {
      // Each block clones itself, so a container nested in a column gets fresh ids all the way
      // down.
      blocks.append(block->cloneWithFreshIds());
    }
    // The column id is left out to get a fresh one, while the width ratio is carried over to keep
    // the layout.
    clones.append(std::make_shared<const LayoutColumn>(std::move(blocks), column->widthRatio));
  }
  return std::make_shared<const ColumnContainerBlock>(std::move(clones));
}

std::shared_ptr<const ColumnContainerBlock> ColumnContainerBlock::fromJson(const Json& object,
                                                                           const QString& id) {
  ColumnList columns;
  // An absent member gives a container with no columns.
  if (const Json* array = JsonRead::optArray(object, "columns")) {
    for (const Json& element : *array) {
      columns.append(LayoutColumn::fromJson(element));
    }
  }
  return std::make_shared<const ColumnContainerBlock>(std::move(columns), id);
}

}  // namespace quelta
