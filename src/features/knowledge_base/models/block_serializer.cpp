#include "features/knowledge_base/models/block_serializer.h"

#include "core/error/validators.h"
#include "features/knowledge_base/models/block_tree.h"
#include "features/knowledge_base/models/json_parse.h"
#include "features/knowledge_base/models/table_block.h"
#include "features/knowledge_base/models/text_block.h"

#include <QStringDecoder>

using namespace Qt::StringLiterals;

namespace quelta::BlockSerializer {

namespace {

BlockPtr emptyParagraph() {
  return std::make_shared<const TextBlock>(QString());
}

EditorDocument defaultDocument() {
  return EditorDocument(BlockList{emptyParagraph()});
}

// Standard Base64 with padding; anything else (stray characters, a length that is not a multiple of four,
// padding inside the text) is refused.
std::optional<QByteArray> decodePaddedBase64(QStringView text) {
  if (text.isEmpty() || text.size() % 4 != 0) {
    return std::nullopt;
  }
  const auto valueOf = [](char16_t c) -> int {
    if (c >= u'A' && c <= u'Z') {
      return c - u'A';
    }
    if (c >= u'a' && c <= u'z') {
      return c - u'a' + 26;
    }
    if (c >= u'0' && c <= u'9') {
      return c - u'0' + 52;
    }
    if (c == u'+') {
      return 62;
    }
    if (c == u'/') {
      return 63;
    }
    return -1;
  };
  qsizetype padding = 0;
  if (text.endsWith(u"==")) {
    padding = 2;
  } else if (text.endsWith(u'=')) {
    padding = 1;
  }
  QByteArray bytes;
  bytes.reserve(text.size() / 4 * 3);
  for (qsizetype i = 0; i < text.size(); i += 4) {
    quint32 group = 0;
    const bool last = i + 4 == text.size();
    for (qsizetype j = 0; j < 4; ++j) {
      const char16_t c = text[i + j].unicode();
      int value = valueOf(c);
      if (value < 0) {
        if (!(last && c == u'=' && j >= 4 - padding)) {
          return std::nullopt;
        }
        value = 0;
      }
      group = (group << 6) | static_cast<quint32>(value);
    }
    bytes.append(static_cast<char>((group >> 16) & 0xFF));
    if (!last || padding < 2) {
      bytes.append(static_cast<char>((group >> 8) & 0xFF));
    }
    if (!last || padding < 1) {
      bytes.append(static_cast<char>(group & 0xFF));
    }
  }
  return bytes;
}

bool isStrictUtf8(const QByteArray& bytes) {
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString text = decoder.decode(bytes);
  return !decoder.hasError();
}

// A table marker's payload as a table block; none when it does not decode as Base64, UTF-8 and JSON.
// A payload that is JSON but no table object is a shape error.
BlockPtr tableFromPayload(QStringView payload) {
  const auto bytes = decodePaddedBase64(payload);
  if (!bytes || !isStrictUtf8(*bytes)) {
    return nullptr;
  }
  Json value;
  switch (parseJson(std::string_view(bytes->constData(), static_cast<size_t>(bytes->size())), value)) {
    case JsonParseStatus::notJson:
      return nullptr;
    case JsonParseStatus::tooDeep:
      throw ShapeError(u"a legacy table is nested too deeply"_s);
    case JsonParseStatus::ok:
      break;
  }
  if (!value.is_object()) {
    throw ShapeError(u"a legacy table is not an object"_s);
  }
  return TableBlock::fromJson(value, freshId());
}

bool isPayloadChar(QChar c) {
  const char16_t u = c.unicode();
  return (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9') || u == u'+' ||
         u == u'/' || u == u'=';
}

EditorDocument legacyDocument(const QString& text) {
  static const QString kOpen = u"[[quelta_table:"_s;
  BlockList blocks;
  qsizetype textStart = 0;  // end of the previous marker
  qsizetype searchFrom = 0;
  while (true) {
    const qsizetype open = text.indexOf(kOpen, searchFrom);
    if (open < 0) {
      break;
    }
    qsizetype end = open + kOpen.size();
    while (end < text.size() && isPayloadChar(text[end])) {
      ++end;
    }
    const qsizetype payloadStart = open + kOpen.size();
    if (end == payloadStart || QStringView(text).mid(end, 2) != u"]]") {
      searchFrom = open + 1;
      continue;
    }
    if (open > textStart) {
      blocks.append(std::make_shared<const TextBlock>(text.mid(textStart, open - textStart)));
    }
    if (BlockPtr table = tableFromPayload(QStringView(text).mid(payloadStart, end - payloadStart))) {
      blocks.append(std::move(table));
    }
    textStart = end + 2;
    searchFrom = textStart;
  }
  if (textStart < text.size()) {
    blocks.append(std::make_shared<const TextBlock>(text.mid(textStart)));
  }
  if (blocks.isEmpty()) {
    blocks.append(std::make_shared<const TextBlock>(text));
  }
  return EditorDocument(std::move(blocks));
}

}  // namespace

Json documentToJson(const EditorDocument& document) {
  Json object = Json::object();
  object["version"] = document.version();
  if (document.mode() == EditorMode::canvas) {
    object["mode"] = "canvas";
  }
  if (!document.showTitle()) {
    object["showTitle"] = false;
  }
  object["blocks"] = EditorBlock::listToJson(document.blocks());
  if (document.canvas() && !document.canvas()->isEmpty()) {
    object["canvas"] = document.canvas()->toJson();
  }
  return object;
}

namespace {

void writeDocument(JsonWriter& writer, const EditorDocument& document) {
  writer.raw(u"{\"version\":").integer(document.version());
  if (document.mode() == EditorMode::canvas) {
    writer.raw(u",\"mode\":\"canvas\"");
  }
  if (!document.showTitle()) {
    writer.raw(u",\"showTitle\":false");
  }
  writer.raw(u",\"blocks\":");
  EditorBlock::writeBlockList(writer, document.blocks());
  if (document.canvas() && !document.canvas()->isEmpty()) {
    writer.raw(u",\"canvas\":").json(document.canvas()->toJson());
  }
  writer.raw(u"}");
}

}  // namespace

QString serialize(const EditorDocument& document) {
  // The same text as writeJson(documentToJson(document)), written block by block into one buffer sized
  // beforehand, so that a large page never exists as a whole JSON tree.
  JsonWriter counter;
  writeDocument(counter, document);
  QString out;
  out.reserve(counter.counted() + counter.counted() / 64 + 16);
  JsonWriter writer(out);
  writeDocument(writer, document);
  return out;
}

std::string serializeUtf8(const EditorDocument& document) {
  return toStdString(serialize(document));
}

namespace {

// With `owned` (the same value, ours to change) every block object is released as soon as it is read,
// so that a large page does not stay in memory twice.
EditorDocument readDocument(const Json& value, Json* owned) {
  if (!value.is_object()) {
    throw ShapeError(u"the document is not an object"_s);
  }
  const qint64 version = JsonRead::integer(value, "version", 1);
  const auto mode = JsonRead::optString(value, "mode");
  const bool showTitle = JsonRead::boolean(value, "showTitle", true);
  const Json* blocksArray = JsonRead::optArray(value, "blocks");
  if (blocksArray == nullptr) {
    throw ShapeError(u"the document lacks \"blocks\""_s);
  }
  Json* ownedBlocks = owned != nullptr ? &owned->at("blocks") : nullptr;
  BlockList blocks;
  blocks.reserve(static_cast<qsizetype>(blocksArray->size()));
  for (size_t i = 0; i < blocksArray->size(); ++i) {
    if (ownedBlocks != nullptr) {
      // An unknown block takes its tree rather than copying it. The rest of the tree is freed as a whole
      // once every block is read: giving up each block's part as soon as it is read interleaves many small
      // frees with the blocks' allocations and costs more than it saves.
      blocks.append(EditorBlock::fromJson(std::move((*ownedBlocks)[i])));
    } else {
      blocks.append(EditorBlock::fromJson((*blocksArray)[i]));
    }
  }
  if (blocks.isEmpty()) {
    blocks.append(emptyParagraph());
  }
  std::optional<CanvasScene> canvas;
  const auto canvasIt = value.find("canvas");
  if (canvasIt != value.end() && canvasIt->is_object()) {
    canvas = CanvasScene::fromJson(*canvasIt);
  }
  // Ids are made unique here, for the editor and its row list only: the stored text keeps its own until
  // the next edit writes the page.
  return BlockTree::withUniqueIds(EditorDocument(
      std::move(blocks), version, mode == u"canvas" ? EditorMode::canvas : EditorMode::document,
      std::move(canvas), showTitle));
}

}  // namespace

EditorDocument documentFromJson(const Json& value) {
  return readDocument(value, nullptr);
}

std::expected<EditorDocument, ShapeError> fromLegacyText(const QString& text) {
  try {
    return legacyDocument(text);
  } catch (const ShapeError& error) {
    return std::unexpected(error);
  }
}

std::expected<EditorDocument, ShapeError> deserialize(QStringView text) {
  if (text.isEmpty()) {
    return defaultDocument();
  }
  qsizetype start = 0;
  while (start < text.size() && isTrimmableSpace(text[start])) {
    ++start;
  }
  if (start == text.size() || text[start] != u'{') {
    return fromLegacyText(text.toString());
  }
  const QByteArray utf8 = text.mid(start).toUtf8();
  Json value;
  switch (parseJson(std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())), value)) {
    case JsonParseStatus::notJson:
      return fromLegacyText(text.toString());
    case JsonParseStatus::tooDeep:
      return std::unexpected(ShapeError(u"the document is nested too deeply"_s));
    case JsonParseStatus::ok:
      break;
  }
  try {
    return readDocument(value, &value);
  } catch (const ShapeError& error) {
    return std::unexpected(error);
  }
}

std::expected<QString, ShapeError> cloneEditorBody(const QString& text) {
  if (trimmedText(text).isEmpty()) {
    return QString();
  }
  const auto document = deserialize(text);
  if (!document) {
    return std::unexpected(document.error());
  }
  BlockList clones;
  clones.reserve(document->blocks().size());
  for (const BlockPtr& block : document->blocks()) {
    clones.append(block->cloneWithFreshIds());
  }
  return serialize(document->withBlocks(std::move(clones)));
}

}  // namespace quelta::BlockSerializer
