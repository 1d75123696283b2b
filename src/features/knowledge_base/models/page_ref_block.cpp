/*
 * Copies, writes and reads a reference block. Blocks are handed out as shared pointers to const,
 * so a change of title makes a new block. write and toJson describe the same object by two routes
 * and must keep the same members in the same order.
 */
#include "features/knowledge_base/models/page_ref_block.h"

#include "features/knowledge_base/models/json_read.h"

namespace quelta {

// The id and pageId carry over, so the result stands for the same block with a newer title.
std::shared_ptr<const PageRefBlock> PageRefBlock::copyWith(const QString& title,
                                                           const std::optional<QString>& iconName) const {
  return std::make_shared<const PageRefBlock>(pageId, title, iconName ? iconName : cachedIconName, id);
}

void PageRefBlock::write(JsonWriter& out) const {
  out.raw(u"{\"type\":\"page_ref\",\"id\":").string(id);
  out.raw(u",\"pageId\":").string(pageId);
  out.raw(u",\"cachedTitle\":").string(cachedTitle);
  // A missing icon leaves the member out instead of writing null.
  if (cachedIconName) {
    out.raw(u",\"cachedIconName\":").string(*cachedIconName);
  }
  out.raw(u"}");
}

Json PageRefBlock::toJson() const {
  Json object = Json::object();
  object["type"] = "page_ref";
  object["id"] = toStdString(id);
  object["pageId"] = toStdString(pageId);
  object["cachedTitle"] = toStdString(cachedTitle);
  if (cachedIconName) {
    object["cachedIconName"] = toStdString(*cachedIconName);
  }
  return object;
}

// Leaves out the id, which the constructor takes as none given; the copy still refers to the same
// page.
BlockPtr PageRefBlock::cloneWithFreshIds() const {
  return std::make_shared<const PageRefBlock>(pageId, cachedTitle, cachedIconName);
}

// An absent pageId or title becomes an empty string, while one of another JSON type raises
// ShapeError.
std::shared_ptr<const PageRefBlock> PageRefBlock::fromJson(const Json& object, const QString& id) {
  return std::make_shared<const PageRefBlock>(JsonRead::string(object, "pageId"),
                                              JsonRead::string(object, "cachedTitle"),
                                              JsonRead::optString(object, "cachedIconName"), id);
}

}  // namespace quelta
