#pragma once

#include "features/knowledge_base/models/json_text.h"
#include "features/knowledge_base/models/json_writer.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <memory>
#include <optional>

namespace quelta {

enum class TextBlockType {
  paragraph,
  heading1,
  heading2,
  heading3,
  bulletList,
  numberedList,
  checkbox,
  quote
};
enum class CalloutVariant { info, warning, success, error };
enum class InsertBlockType {
  table,
  calloutInfo,
  calloutWarning,
  calloutSuccess,
  calloutError,
  code,
  divider,
  image,
  subPage,
  toggle,
  database,
  databaseTimeline,
  databaseGallery,
  databaseBoard,
};

// Enum names as stored; a name that matches no value gives none.
QString textBlockTypeName(TextBlockType type);
std::optional<TextBlockType> textBlockTypeFromName(QAnyStringView name);
QString calloutVariantName(CalloutVariant variant);
std::optional<CalloutVariant> calloutVariantFromName(QAnyStringView name);

enum class BlockKind {
  text,
  callout,
  code,
  table,
  divider,
  image,
  database,
  pageRef,
  toggle,
  columnContainer,
  unknown
};

class EditorBlock;
// Blocks are immutable and shared between document versions: an edit builds new blocks along the path
// to the change and keeps pointers to everything else.
using BlockPtr = std::shared_ptr<const EditorBlock>;
using BlockList = QList<BlockPtr>;

// A new random version-4 UUID in its 36-character text form.
QString freshId();

class EditorBlock {
 public:
  virtual ~EditorBlock() = default;

  QString id;

  virtual BlockKind kind() const = 0;
  // The block's object in the stored page format.
  virtual Json toJson() const = 0;
  // The same object's text, written straight into the page's text (kinds without their own writer
  // write their tree).
  virtual void write(JsonWriter& out) const { out.json(toJson()); }
  // A deep copy whose own id and the ids of everything nested in it are fresh.
  virtual BlockPtr cloneWithFreshIds() const = 0;

  // Reads one block object; raises ShapeError for valid JSON of the wrong shape.
  static BlockPtr fromJson(const Json& object);
  // The same, taking what the block keeps of the object (a block of an unknown kind keeps all of it)
  // instead of copying it; `object` is left in a valid but unspecified state.
  static BlockPtr fromJson(Json&& object);
  // An array whose every element must be a block object.
  static BlockList listFromJson(const Json& array);
  static Json listToJson(const BlockList& blocks);
  static void writeBlockList(JsonWriter& out, const BlockList& blocks);

 protected:
  // A null id (none given) is replaced by a fresh one; an empty id read from a document is kept.
  explicit EditorBlock(QString blockId) : id(blockId.isNull() ? freshId() : std::move(blockId)) {}
  EditorBlock(const EditorBlock&) = default;
  EditorBlock& operator=(const EditorBlock&) = default;
};

// The block as kind T, or nullptr when it is of another kind.
template <typename T>
const T* blockAs(const BlockPtr& block) {
  return block && block->kind() == T::kKind ? static_cast<const T*>(block.get()) : nullptr;
}
template <typename T>
std::shared_ptr<const T> blockPtrAs(const BlockPtr& block) {
  return block && block->kind() == T::kKind ? std::static_pointer_cast<const T>(block) : nullptr;
}

// A changed copy of an immutable record: `edited(*block, [](auto& b) { b.text = ...; })` keeps the id.
template <typename T, typename Edit>
std::shared_ptr<const T> edited(const T& source, Edit&& edit) {
  auto copy = std::make_shared<T>(source);
  std::forward<Edit>(edit)(*copy);
  return copy;
}

}  // namespace quelta
