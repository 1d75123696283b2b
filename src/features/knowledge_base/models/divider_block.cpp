/*
 * Serialises a divider, which has only its id to store, as written text and as a tree, with the
 * same two members in both.
 */
#include "features/knowledge_base/models/divider_block.h"

namespace quelta {

void DividerBlock::write(JsonWriter& out) const {
  out.raw(u"{\"type\":\"divider\",\"id\":").string(id);
  out.raw(u"}");
}

Json DividerBlock::toJson() const {
  Json object = Json::object();
  object["type"] = "divider";
  object["id"] = toStdString(id);
  return object;
}

BlockPtr DividerBlock::cloneWithFreshIds() const {
  return std::make_shared<const DividerBlock>();
}

}  // namespace quelta
