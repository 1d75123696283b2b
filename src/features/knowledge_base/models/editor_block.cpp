/*
 * Turns stored JSON into blocks and lists of blocks back into JSON. Both fromJson overloads pass
 * through readBlock, which settles the id, picks the concrete class by the "type" member and
 * otherwise hands the whole object to an UnknownBlock. Lists are written either as text through
 * each block's write or as a tree through its toJson, so a block class has to keep the two in
 * step. Name tables translate the text block and callout enums in both directions.
 */
#include "features/knowledge_base/models/editor_block.h"

#include "features/knowledge_base/models/callout_block.h"
#include "features/knowledge_base/models/code_block.h"
#include "features/knowledge_base/models/column_container_block.h"
#include "features/knowledge_base/models/database_block.h"
#include "features/knowledge_base/models/divider_block.h"
#include "features/knowledge_base/models/image_block.h"
#include "features/knowledge_base/models/json_read.h"
#include "features/knowledge_base/models/page_ref_block.h"
#include "features/knowledge_base/models/table_block.h"
#include "features/knowledge_base/models/text_block.h"
#include "features/knowledge_base/models/toggle_block.h"
#include "features/knowledge_base/models/unknown_block.h"

#include <QUuid>

#include <array>
#include <string_view>

using namespace Qt::StringLiterals;

namespace quelta {

namespace {

// Positions are cast to and from enum values, so each table has to follow the order of its enum:
// "quote" at position 7 stands for the value 7.
constexpr std::array<std::u16string_view, 8> kTextBlockTypeNames{u"paragraph", u"heading1",   u"heading2",
                                                                 u"heading3",  u"bulletList", u"numberedList",
                                                                 u"checkbox",  u"quote"};
constexpr std::array<std::u16string_view, 4> kCalloutVariantNames{u"info", u"warning", u"success", u"error"};

template <size_t N>
QString nameAt(const std::array<std::u16string_view, N>& names, size_t index) {
  // The names are static, so the string can use them in place.
  return QString::fromRawData(reinterpret_cast<const QChar*>(names[index].data()),
                              static_cast<qsizetype>(names[index].size()));
}

// The match is exact, including case. An unknown name gives none instead of a default, which
// leaves the fallback to the caller. QAnyStringView lets UTF-8 and UTF-16 names be compared
// without converting them first.
template <typename E, size_t N>
std::optional<E> valueNamed(const std::array<std::u16string_view, N>& names, QAnyStringView name) {
  for (size_t i = 0; i < N; ++i) {
    if (QAnyStringView::equal(name, QStringView(names[i]))) {
      return static_cast<E>(i);
    }
  }
  return std::nullopt;
}

}  // namespace

QString textBlockTypeName(TextBlockType type) {
  return nameAt(kTextBlockTypeNames, static_cast<size_t>(type));
}
std::optional<TextBlockType> textBlockTypeFromName(QAnyStringView name) {
  return valueNamed<TextBlockType>(kTextBlockTypeNames, name);
}
QString calloutVariantName(CalloutVariant variant) {
  return nameAt(kCalloutVariantNames, static_cast<size_t>(variant));
}
std::optional<CalloutVariant> calloutVariantFromName(QAnyStringView name) {
  return valueNamed<CalloutVariant>(kCalloutVariantNames, name);
}

// A random UUID in its 36-character form, hyphens included.
QString freshId() {
  return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

namespace {

// The block of a known kind, or none when the kind is unknown (or not given).
BlockPtr knownBlockFromJson(const Json& object, const std::optional<std::string_view>& type,
                            const std::optional<QString>& readId, const QString& id) {
  if (type) {
    const std::string_view t = *type;
    if (t == "text") {
      return TextBlock::fromJson(object, id);
    }
    if (t == "callout") {
      return CalloutBlock::fromJson(object, id);
    }
    if (t == "code") {
      return CodeBlock::fromJson(object, id);
    }
    if (t == "table") {
      return TableBlock::fromJson(object, id);
    }
    if (t == "divider") {
      // There is no content to read, so the id is all that the block needs.
      return std::make_shared<const DividerBlock>(id);
    }
    if (t == "image") {
      return ImageBlock::fromJson(object, id);
    }
    if (t == "database") {
      // The database gets the id as it was read, possibly none, and not the settled one that the
      // other kinds receive; an id made up in readBlock does not reach it.
      return DatabaseBlock::fromJson(object, readId);
    }
    if (t == "page_ref") {
      return PageRefBlock::fromJson(object, id);
    }
    if (t == "toggle") {
      return ToggleBlock::fromJson(object, id);
    }
    if (t == "column_container") {
      return ColumnContainerBlock::fromJson(object, id);
    }
    // Kinds of earlier versions that no longer exist: the place stays, the content goes.
    if (t == "timeline" || t == "gallery" || t == "kanban") {
      return std::make_shared<const TextBlock>(QString(), TextBlockType::paragraph, false, TextMarks{}, id);
    }
  }
  return nullptr;
}

// `object` is a const or a movable tree: a block of an unknown kind copies or takes it whole.
template <typename J>
BlockPtr readBlock(J&& object) {
  JsonRead::requireObject(object, "block");
  const auto type = JsonRead::optStringView(object, "type");
  const auto readId = JsonRead::optString(object, "id");
  // The new id is not put back into the object, so reading the same object without an id twice
  // gives two different ids.
  const QString id = readId ? *readId : freshId();
  if (BlockPtr known = knownBlockFromJson(object, type, readId, id)) {
    return known;
  }
  // The object is given up only here, after the known kinds have had their chance to read it. The
  // view in type may point into it, so it must not be used after this step.
  return std::make_shared<const UnknownBlock>(std::forward<J>(object), id);
}

}  // namespace

BlockPtr EditorBlock::fromJson(const Json& object) {
  return readBlock(object);
}

// A named rvalue reference is itself an lvalue, so without std::move readBlock would copy an
// unknown block's tree instead of taking it.
BlockPtr EditorBlock::fromJson(Json&& object) {
  return readBlock(std::move(object));
}

BlockList EditorBlock::listFromJson(const Json& array) {
  BlockList blocks;
  blocks.reserve(static_cast<qsizetype>(array.size()));
  // Elements are read as const, so the given array stays intact. Nothing is caught here: an
  // exception from one element abandons the whole list.
  for (const Json& element : array) {
    blocks.append(fromJson(element));
  }
  return blocks;
}

void EditorBlock::writeBlockList(JsonWriter& out, const BlockList& blocks) {
  out.raw(u"[");
  bool first = true;
  // The pointers are used unchecked, so the list must not contain null. The comma goes before
  // every block but the first: no blocks give [], two give [a,b].
  for (const BlockPtr& block : blocks) {
    if (!first) {
      out.raw(u",");
    }
    first = false;
    block->write(out);
  }
  out.raw(u"]");
}

Json EditorBlock::listToJson(const BlockList& blocks) {
  // Starting from an explicit array makes an empty list come out as [] and not as null.
  Json array = Json::array();
  for (const BlockPtr& block : blocks) {
    array.push_back(block->toJson());
  }
  return array;
}

}  // namespace quelta
