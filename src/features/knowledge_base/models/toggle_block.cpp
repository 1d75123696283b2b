/*
 * Writes, reads and clones a block that holds other blocks. Each of these works through the
 * children as well, so a toggle inside a toggle is handled by the same code one level down. The
 * streamed and the object form carry the same fields and must change together.
 */
#include "features/knowledge_base/models/toggle_block.h"

#include "features/knowledge_base/models/json_read.h"

namespace quelta {

std::shared_ptr<const ToggleBlock> ToggleBlock::empty() {
  return std::make_shared<const ToggleBlock>(BlockList{}, false);
}

void ToggleBlock::write(JsonWriter& out) const {
  out.raw(u"{\"type\":\"toggle\",\"id\":").string(id);
  out.raw(u",\"title\":").string(title);
  out.raw(u",\"expanded\":").boolean(expanded);
  out.raw(u",\"children\":");
  writeBlockList(out, children);
  out.raw(u"}");
}

Json ToggleBlock::toJson() const {
  Json object = Json::object();
  object["type"] = "toggle";
  object["id"] = toStdString(id);
  object["title"] = toStdString(title);
  object["expanded"] = expanded;
  object["children"] = listToJson(children);
  return object;
}

BlockPtr ToggleBlock::cloneWithFreshIds() const {
  BlockList clones;
  clones.reserve(children.size());
  for (const BlockPtr& child : children) {
    // Each child is cloned rather than shared, since a shared child would have the same id in both
    // toggles.
    clones.append(child->cloneWithFreshIds());
  }
  return std::make_shared<const ToggleBlock>(std::move(clones), expanded, title);
}

std::shared_ptr<const ToggleBlock> ToggleBlock::fromJson(const Json& object, const QString& id) {
  const QString title = JsonRead::string(object, "title");
  // A stored toggle without this field opens expanded, unlike one made by empty().
  const bool expanded = JsonRead::boolean(object, "expanded", true);
  const Json* children = JsonRead::optArray(object, "children");
  return std::make_shared<const ToggleBlock>(children ? listFromJson(*children) : BlockList{}, expanded,
                                             title, id);
}

}  // namespace quelta
