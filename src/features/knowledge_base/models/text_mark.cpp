/*
 * Converts inline marks to and from JSON, and mark types to and from their stored names. Both name
 * functions work from one table, so what the writers store is what the reader recognises.
 */
#include "features/knowledge_base/models/text_mark.h"

#include "features/knowledge_base/models/json_read.h"

#include <array>
#include <string_view>

using namespace Qt::StringLiterals;

namespace quelta {

namespace {
// Indexed by the enum's numeric value, so the names must stand in the order of TextMarkType, and a
// new type needs its name at the same position.
constexpr std::array<std::u16string_view, 6> kMarkTypeNames{u"bold",      u"italic", u"strikethrough",
                                                            u"underline", u"code",   u"link"};
}

QString textMarkTypeName(TextMarkType type) {
  const auto name = kMarkTypeNames[static_cast<size_t>(type)];
  // fromRawData does not copy the characters; the string may point at them because the literals
  // live as long as the program.
  return QString::fromRawData(reinterpret_cast<const QChar*>(name.data()),
                              static_cast<qsizetype>(name.size()));
}

std::optional<TextMarkType> textMarkTypeFromName(QAnyStringView name) {
  for (size_t i = 0; i < kMarkTypeNames.size(); ++i) {
    if (QAnyStringView::equal(name, QStringView(kMarkTypeNames[i]))) {
      return static_cast<TextMarkType>(i);
    }
  }
  return std::nullopt;
}

Json TextMark::toJson() const {
  Json object = Json::object();
  object["start"] = start;
  object["end"] = end;
  object["type"] = toStdString(textMarkTypeName(type));
  if (href) {
    object["href"] = toStdString(*href);
  }
  return object;
}

void TextMark::write(JsonWriter& out) const {
  out.raw(u"{\"start\":").integer(start);
  out.raw(u",\"end\":").integer(end);
  out.raw(u",\"type\":").string(textMarkTypeName(type));
  // An href that is present but empty is still written, so it stays distinct from an absent one.
  if (href) {
    out.raw(u",\"href\":").string(*href);
  }
  out.raw(u"}");
}

TextMark TextMark::fromJson(const Json& object) {
  const auto start = JsonRead::optInteger(object, "start");
  const auto end = JsonRead::optInteger(object, "end");
  if (!start || !end) {
    throw ShapeError(u"a mark lacks \"start\" or \"end\""_s);
  }
  const auto typeName = JsonRead::stringViewIfString(object, "type");
  TextMark mark;
  mark.start = *start;
  mark.end = *end;
  // An absent or unrecognised type becomes bold, so the mark keeps its range but not its stored
  // type.
  mark.type = typeName ? textMarkTypeFromName(QUtf8StringView(*typeName)).value_or(TextMarkType::bold)
                       : TextMarkType::bold;
  mark.href = JsonRead::optString(object, "href");
  return mark;
}

}  // namespace quelta
