/*
 * Writes a text block as JSON in two ways, streamed through a JsonWriter or built as a Json
 * object, and reads one back from a parsed object. Both writers emit the same fields under the
 * same conditions, so a new field has to go into both of them and into fromJson. Optional fields
 * are left out when they carry nothing, and fromJson fills in defaults for them.
 */
#include "features/knowledge_base/models/text_block.h"

#include "features/knowledge_base/models/json_read.h"

#include <algorithm>

namespace quelta {

void TextBlock::write(JsonWriter& out) const {
  out.raw(u"{\"type\":\"text\",\"id\":").string(id);
  out.raw(u",\"text\":").string(text);
  out.raw(u",\"blockType\":").string(textBlockTypeName(type));
  // For other block types a true value is not kept: the field is left out and reads back as false.
  if (type == TextBlockType::checkbox) {
    out.raw(u",\"checked\":").boolean(checked);
  }
  if (!marks.isEmpty()) {
    out.raw(u",\"marks\":[");
    bool first = true;
    for (const TextMark& mark : marks) {
      if (!first) {
        out.raw(u",");
      }
      first = false;
      mark.write(out);
    }
    out.raw(u"]");
  }
  out.raw(u"}");
}

Json TextBlock::toJson() const {
  Json object = Json::object();
  object["type"] = "text";
  object["id"] = toStdString(id);
  object["text"] = toStdString(text);
  object["blockType"] = toStdString(textBlockTypeName(type));
  if (type == TextBlockType::checkbox) {
    object["checked"] = checked;
  }
  if (!marks.isEmpty()) {
    Json array = Json::array();
    for (const TextMark& mark : marks) {
      array.push_back(mark.toJson());
    }
    object["marks"] = std::move(array);
  }
  return object;
}

BlockPtr TextBlock::cloneWithFreshIds() const {
  // The id is left out, so the copy does not carry this block's id; everything else goes over.
  return std::make_shared<const TextBlock>(text, type, checked, marks);
}

std::shared_ptr<const TextBlock> TextBlock::fromJson(const Json& object, const QString& id) {
  const QString text = JsonRead::string(object, "text");
  const auto typeName = JsonRead::optStringView(object, "blockType");
  // A missing name and an unrecognised one both give a paragraph.
  const TextBlockType type =
      typeName ? textBlockTypeFromName(QUtf8StringView(*typeName)).value_or(TextBlockType::paragraph)
               : TextBlockType::paragraph;
  const bool checked = JsonRead::boolean(object, "checked", false);
  TextMarks marks;
  const auto marksIt = object.find("marks");
  if (marksIt != object.end() && marksIt->is_array()) {
    for (const Json& element : *marksIt) {
      if (!element.is_object()) {
        continue;
      }
      // A mark object without start or end throws out of here and ends the read of the whole
      // block, while an element that is not an object is skipped.
      TextMark mark = TextMark::fromJson(element);
      // Offsets come from other devices and older versions as any 64-bit number; the editor works only
      // with offsets inside the text.
      mark.start = std::clamp<qint64>(mark.start, 0, text.size());
      mark.end = std::clamp<qint64>(mark.end, 0, text.size());
      // In a text of 5 units, a mark 3..9 becomes 3..5 and is kept, while 7..9 collapses to 5..5
      // and is dropped.
      if (mark.start < mark.end) {
        marks.append(std::move(mark));
      }
    }
  }
  return std::make_shared<const TextBlock>(text, type, checked, std::move(marks), id);
}

}  // namespace quelta
