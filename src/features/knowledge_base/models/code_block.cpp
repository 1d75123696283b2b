/*
 * Turns a code block into JSON, as streamed text or as a tree, and reads it back. Both writers use
 * the member names that fromJson looks up, so a rename has to be made in all three.
 */
#include "features/knowledge_base/models/code_block.h"

#include "features/knowledge_base/models/json_read.h"

namespace quelta {

void CodeBlock::write(JsonWriter& out) const {
  out.raw(u"{\"type\":\"code\",\"id\":").string(id);
  out.raw(u",\"code\":").string(code);
  out.raw(u",\"language\":").string(language);
  out.raw(u"}");
}

Json CodeBlock::toJson() const {
  Json object = Json::object();
  object["type"] = "code";
  object["id"] = toStdString(id);
  object["code"] = toStdString(code);
  object["language"] = toStdString(language);
  return object;
}

// No id is passed, so the base class gets a null one and assigns a fresh id.
BlockPtr CodeBlock::cloneWithFreshIds() const {
  return std::make_shared<const CodeBlock>(code, language);
}

std::shared_ptr<const CodeBlock> CodeBlock::fromJson(const Json& object, const QString& id) {
  return std::make_shared<const CodeBlock>(JsonRead::string(object, "code"),
                                           JsonRead::string(object, "language"), id);
}

}  // namespace quelta
