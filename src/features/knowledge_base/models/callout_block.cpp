/*
 * Converts a callout to and from its stored JSON object, either streamed as text or built as a
 * value.
 */
#include "features/knowledge_base/models/callout_block.h"

#include "features/knowledge_base/models/json_read.h"

namespace quelta {

// Writes the same four members as toJson; a member added to one belongs in the other and in
// fromJson.
void CalloutBlock::write(JsonWriter& out) const {
  out.raw(u"{\"type\":\"callout\",\"id\":").string(id);
  out.raw(u",\"variant\":").string(calloutVariantName(variant));
  out.raw(u",\"text\":").string(text);
  out.raw(u"}");
}

Json CalloutBlock::toJson() const {
  Json object = Json::object();
  object["type"] = "callout";
  object["id"] = toStdString(id);
  object["variant"] = toStdString(calloutVariantName(variant));
  object["text"] = toStdString(text);
  return object;
}

BlockPtr CalloutBlock::cloneWithFreshIds() const {
  return std::make_shared<const CalloutBlock>(variant, text);
}

std::shared_ptr<const CalloutBlock> CalloutBlock::fromJson(const Json& object, const QString& id) {
  // An absent or unknown variant reads as `info` instead of failing the document.
  const auto name = JsonRead::stringViewIfString(object, "variant");
  const CalloutVariant variant =
      name ? calloutVariantFromName(QUtf8StringView(*name)).value_or(CalloutVariant::info)
           : CalloutVariant::info;
  return std::make_shared<const CalloutBlock>(variant, JsonRead::string(object, "text"), id);
}

}  // namespace quelta
