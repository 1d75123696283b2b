/*
 * Turns activities, pages and tags into pairs of lower-cased texts and returns the positions of
 * those that contain the query. Each find() overload picks the fields that count for its type and
 * hands them to scan(), which does the matching and keeps one cache per type. For pages the second
 * text first goes through pageSearchText(), which walks the blocks and the canvas and gathers
 * their words. A search writes to the cache without a lock, so one finder must not be used from
 * two threads at once.
 */
#include "features/search/search_finder.h"

#include "features/knowledge_base/models/block_serializer.h"
#include "features/knowledge_base/models/callout_block.h"
#include "features/knowledge_base/models/code_block.h"
#include "features/knowledge_base/models/column_container_block.h"
#include "features/knowledge_base/models/database_block.h"
#include "features/knowledge_base/models/json_text.h"
#include "features/knowledge_base/models/page_ref_block.h"
#include "features/knowledge_base/models/table_block.h"
#include "features/knowledge_base/models/text_block.h"
#include "features/knowledge_base/models/toggle_block.h"

#include <QStringView>

using namespace Qt::StringLiterals;

namespace quelta {

namespace {

// Puts each text on a line of its own, so a query without a line break cannot match across two
// blocks. Empty texts leave no blank line: "a", "" and "b" give two lines.
void appendText(QString& out, const QString& text) {
  if (text.isEmpty())
    return;
  if (!out.isEmpty())
    out.append(u'\n');
  out.append(text);
}

// Declared ahead because collectBlock() and collectBlocks() call each other for nested blocks.
void collectBlocks(QString& out, const BlockList& blocks);

// Adds the texts of one block and of the blocks inside it, in document order. A kind with no
// branch here adds nothing.
void collectBlock(QString& out, const BlockPtr& block) {
  if (const auto* text = blockAs<TextBlock>(block)) {
    appendText(out, text->text);
  } else if (const auto* code = blockAs<CodeBlock>(block)) {
    appendText(out, code->code);
  } else if (const auto* callout = blockAs<CalloutBlock>(block)) {
    appendText(out, callout->text);
  } else if (const auto* pageRef = blockAs<PageRefBlock>(block)) {
    // Only the title held in the reference is read; the page it points to is not opened.
    appendText(out, pageRef->cachedTitle);
  } else if (const auto* table = blockAs<TableBlock>(block)) {
    for (const QStringList& row : table->cells) {
      for (const QString& cell : row)
        appendText(out, cell);
    }
  } else if (const auto* toggle = blockAs<ToggleBlock>(block)) {
    appendText(out, toggle->title);
    collectBlocks(out, toggle->children);
  } else if (const auto* container = blockAs<ColumnContainerBlock>(block)) {
    for (const ColumnPtr& column : container->columns)
      collectBlocks(out, column->blocks);
  } else if (const auto* db = blockAs<DatabaseBlock>(block)) {
    appendText(out, db->title());
    // The text columns are picked once, so each row looks up only those cells. With three columns
    // of which two are text, a row adds its title and at most two cells.
    QStringList textColumns;
    for (const DbColumnPtr& column : db->columns()) {
      if (column->type == DbPropertyType::text)
        textColumns.append(column->id);
    }
    for (const DbRowPtr& row : db->rows()) {
      appendText(out, row->cachedTitle);
      for (const QString& columnId : textColumns) {
        // A row may have no value for the column, or one that is not a string; both are ruled out
        // before the string is taken.
        if (const DbValue* value = row->valueOf(columnId); value != nullptr && value->is_string())
          appendText(out, toQString(value->get<std::string>()));
      }
    }
  }
}

void collectBlocks(QString& out, const BlockList& blocks) {
  for (const BlockPtr& block : blocks)
    collectBlock(out, block);
}

// Decides by the first character that is not a space. Spaces followed by a brace count as JSON;
// "[x]", an empty text and one of spaces only do not.
bool looksLikeJson(const QString& content) {
  for (const QChar c : content) {
    if (!c.isSpace())
      return c == u'{';
  }
  return false;
}

}  // namespace

QString SearchRules::pageSearchText(const QString& content) {
  if (!looksLikeJson(content))
    return content;
  const auto document = BlockSerializer::deserialize(content);
  // Content that opens with a brace but gives no document adds no text, so such a page can be
  // found by its title only.
  if (!document)
    return {};
  QString out;
  collectBlocks(out, document->blocks());
  if (const auto& canvas = document->canvas()) {
    for (const CanvasNode& node : canvas->nodes) {
      if (const auto* card = std::get_if<BlockNode>(&node))
        collectBlock(out, card->block);
      else if (const auto* shape = std::get_if<ShapeNode>(&node))
        appendText(out, shape->text);
    }
    for (const CanvasEdge& edge : canvas->edges)
      appendText(out, edge.label);
  }
  return out;
}

namespace {

// The same text, without a copy, when it is the one that was lower-cased before.
bool sameText(const QString& stored, const QString& current) {
  // Equal addresses and sizes mean shared data, settled without reading a character. The full
  // comparison runs only when they differ.
  return (stored.constData() == current.constData() && stored.size() == current.size()) || stored == current;
}

}  // namespace

template <typename Item, typename Fields>
QList<qsizetype> SearchFinder::scan(const QList<Item>& items, const QString& query, Cache<Item>& cache,
                                    Fields fields, bool secondIsPage) {
  QList<qsizetype> found;
  // An empty query returns before the cache is touched, so it lower-cases nothing.
  if (query.isEmpty()) {
    for (qsizetype i = 0; i < items.size() && i < SearchRules::kEmptyQueryLimit; ++i)
      found.append(i);
    return found;
  }
  const QString needle = query.toLower();
  const auto matches = [&](const Texts& texts) {
    return QStringView(texts.lowerFirst).contains(needle) || QStringView(texts.lowerSecond).contains(needle);
  };
  // The same list as last time: its texts are ready in its order.
  if (cache.list.constData() == items.constData() && cache.aligned.size() == items.size()) {
    // The cache holds its own copy of the list, so under Qt's implicit sharing a change to the
    // caller's list moves that list to new memory. An equal address therefore means unchanged
    // items.
    for (qsizetype i = 0; i < cache.aligned.size() && found.size() < SearchRules::kMatchLimit; ++i) {
      if (matches(cache.aligned[i]))
        found.append(i);
    }
    return found;
  }
  // A new list: reuse the texts of items whose id, update time and texts stayed, make the others.
  QList<Texts> aligned;
  aligned.reserve(items.size());
  QHash<QString, Texts> byId;
  byId.reserve(items.size());
  for (qsizetype i = 0; i < items.size(); ++i) {
    const auto [id, updatedAt, first, second] = fields(items[i]);
    Texts texts = cache.byId.value(id);
    // An id not seen before gives an entry with null texts and no time. Qt counts null equal to
    // empty, so without the null test a new item with empty texts and no time would pass for a
    // cached one.
    if (texts.updatedAt != updatedAt || !sameText(texts.first, first) || !sameText(texts.second, second) ||
        (texts.first.isNull() && texts.second.isNull())) {
      texts.updatedAt = updatedAt;
      texts.lowerFirst = first.toLower();
      texts.lowerSecond = (secondIsPage ? SearchRules::pageSearchText(second) : second).toLower();
    }
    // Keep the current copies, so the next comparison is by identity.
    texts.first = first;
    texts.second = second;
    // The limit stops only the collecting of positions. The loop runs on so that items after the
    // 30th match get their texts too: the quick path above needs one aligned entry per item.
    if (found.size() < SearchRules::kMatchLimit && matches(texts))
      found.append(i);
    // The map takes its copy before the next line moves the texts away.
    byId.insert(id, texts);
    aligned.append(std::move(texts));
  }
  // Replacing the whole map drops the texts of items that have left the list.
  cache.byId = std::move(byId);
  cache.aligned = std::move(aligned);
  cache.list = items;
  return found;
}

namespace {

// The order of the members matters: scan() unpacks them by position.
struct Fields {
  QString id;
  std::optional<DateTime> updatedAt;
  QString first;
  QString second;
};

}  // namespace

QList<qsizetype> SearchFinder::find(const QList<Activity>& items, const QString& query) {
  return scan(
      items, query, activities_,
      [](const Activity& a) {
        return Fields{a.id, a.updatedAt, a.title, a.description};
      },
      false);
}

QList<qsizetype> SearchFinder::find(const QList<KnowledgeItem>& items, const QString& query) {
  return scan(
      items, query, pages_,
      [](const KnowledgeItem& p) {
        return Fields{p.id, p.updatedAt, p.title, p.content};
      },
      true);
}

QList<qsizetype> SearchFinder::find(const QList<Tag>& items, const QString& query) {
  return scan(
      items, query, tags_,
      [](const Tag& t) {
        // A tag has one text, so the second stays null and cannot contain a query that is not
        // empty.
        return Fields{t.id, t.updatedAt, t.name, QString()};
      },
      false);
}

}  // namespace quelta
