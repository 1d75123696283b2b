/*
 * Reads an image block from its JSON object and writes it either as a tree or directly as text.
 * The two writers must keep the same members, order and choice of image source, or the stored form
 * would depend on which one ran.
 */
#include "features/knowledge_base/models/image_block.h"

#include "features/knowledge_base/models/json_read.h"

namespace quelta {

std::shared_ptr<const ImageBlock> ImageBlock::migratedTo(const QString& hash) const {
  return std::make_shared<const ImageBlock>(hash, QString(), width, id);
}

void ImageBlock::write(JsonWriter& out) const {
  out.raw(u"{\"type\":\"image\",\"id\":").string(id);
  if (!attachmentId.isEmpty()) {
    out.raw(u",\"attachmentId\":").string(attachmentId);
  } else if (!data.isEmpty()) {
    out.raw(u",\"data\":").string(data);
  }
  // JSON cannot express NaN or infinity, hence the fallback.
  out.raw(u",\"width\":").number(finiteOr(width, 1.0));
  out.raw(u"}");
}

Json ImageBlock::toJson() const {
  Json object = Json::object();
  object["type"] = "image";
  object["id"] = toStdString(id);
  if (!attachmentId.isEmpty()) {
    object["attachmentId"] = toStdString(attachmentId);
  } else if (!data.isEmpty()) {
    object["data"] = toStdString(data);
  }
  object["width"] = finiteOr(width, 1.0);
  return object;
}

BlockPtr ImageBlock::cloneWithFreshIds() const {
  // With no id argument the base constructor receives a null one and draws a fresh id.
  return std::make_shared<const ImageBlock>(attachmentId, data, width);
}

// An absent or null width reads as 1.0, while one of the wrong type raises ShapeError.
std::shared_ptr<const ImageBlock> ImageBlock::fromJson(const Json& object, const QString& id) {
  return std::make_shared<const ImageBlock>(JsonRead::string(object, "attachmentId"),
                                            JsonRead::string(object, "data"),
                                            JsonRead::number(object, "width", 1.0), id);
}

}  // namespace quelta
