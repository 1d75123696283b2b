/*
 * Builds new blocks for the insert commands and reads text back out of existing ones. Creation is
 * one switch over the kind, with the database views sharing a helper that localizes their starting
 * names. The two readers differ in reach: the clipboard text descends into toggles and columns and
 * flattens them to lines, while the search for a first text takes a toggle's title alone but still
 * enters columns. That search is a mutual recursion between one block and a list of blocks.
 */
#include "features/knowledge_base/models/block_factory.h"

#include "core/error/validators.h"
#include "features/knowledge_base/models/callout_block.h"
#include "features/knowledge_base/models/code_block.h"
#include "features/knowledge_base/models/column_container_block.h"
#include "features/knowledge_base/models/database_block.h"
#include "features/knowledge_base/models/divider_block.h"
#include "features/knowledge_base/models/image_block.h"
#include "features/knowledge_base/models/page_ref_block.h"
#include "features/knowledge_base/models/table_block.h"
#include "features/knowledge_base/models/text_block.h"
#include "features/knowledge_base/models/toggle_block.h"

using namespace Qt::StringLiterals;

namespace quelta {

namespace {

// Empty parts are dropped before joining, so "a", "" and "b" give two lines with no blank one
// between.
QString joinNonEmpty(const QStringList& parts) {
  QStringList kept;
  for (const QString& part : parts) {
    if (!part.isEmpty()) {
      kept.append(part);
    }
  }
  return kept.join(u'\n');
}

// Only the timeline passes a date name, and only the board passes a status name with its three
// options; the other views start from the name alone.
BlockPtr database(const AppLocalizations& l10n, DbViewType view) {
  const QString name = localized(l10n, u"Name"_s, u"Название"_s);
  switch (view) {
    case DbViewType::timeline:
      return DatabaseBlock::empty(name, view, localized(l10n, u"Date"_s, u"Дата"_s));
    case DbViewType::board:
      return DatabaseBlock::empty(name, view, std::nullopt, localized(l10n, u"Status"_s, u"Статус"_s),
                                  l10n.isRussian()
                                      ? QStringList{u"К выполнению"_s, u"В процессе"_s, u"Готово"_s}
                                      : QStringList{u"To do"_s, u"In progress"_s, u"Done"_s});
    default:
      return DatabaseBlock::empty(name, view);
  }
}

// Declared ahead because it and offered() call each other for columns.
std::optional<QString> firstLineIn(const BlockList& blocks);

// The raw text one block can give, possibly blank; none for kinds such as tables and dividers.
// Trimming and skipping blank results is left to firstLineIn.
std::optional<QString> offered(const BlockPtr& block) {
  if (const auto* text = blockAs<TextBlock>(block)) {
    return text->text;
  }
  if (const auto* code = blockAs<CodeBlock>(block)) {
    return code->code;
  }
  if (const auto* toggle = blockAs<ToggleBlock>(block)) {
    return toggle->title;
  }
  if (const auto* callout = blockAs<CalloutBlock>(block)) {
    return callout->text;
  }
  if (const auto* container = blockAs<ColumnContainerBlock>(block)) {
    // Columns are tried in order, and one with only blank texts falls through to the next.
    for (const ColumnPtr& column : container->columns) {
      if (auto line = firstLineIn(column->blocks)) {
        return line;
      }
    }
  }
  return std::nullopt;
}

std::optional<QString> firstLineIn(const BlockList& blocks) {
  for (const BlockPtr& block : blocks) {
    if (const auto text = offered(block)) {
      const QStringView trimmed = trimmedText(*text);
      // A blank text does not end the search: after a toggle with a blank title the next block is
      // tried, not the toggle's children. The found text is returned whole, even if it holds line
      // breaks.
      if (!trimmed.isEmpty()) {
        return trimmed.toString();
      }
    }
  }
  return std::nullopt;
}

}  // namespace

BlockPtr createBlock(InsertBlockType type, const AppLocalizations& l10n) {
  switch (type) {
    case InsertBlockType::table:
      return TableBlock::empty();
    case InsertBlockType::calloutInfo:
      return std::make_shared<const CalloutBlock>(CalloutVariant::info);
    case InsertBlockType::calloutWarning:
      return std::make_shared<const CalloutBlock>(CalloutVariant::warning);
    case InsertBlockType::calloutSuccess:
      return std::make_shared<const CalloutBlock>(CalloutVariant::success);
    case InsertBlockType::calloutError:
      return std::make_shared<const CalloutBlock>(CalloutVariant::error);
    case InsertBlockType::code:
      return std::make_shared<const CodeBlock>();
    case InsertBlockType::divider:
      return std::make_shared<const DividerBlock>();
    case InsertBlockType::image:
      return std::make_shared<const ImageBlock>(QString(), QString(), 1.0);
    case InsertBlockType::subPage:
      return std::make_shared<const PageRefBlock>(QString());
    case InsertBlockType::toggle:
      return ToggleBlock::empty();
    case InsertBlockType::database:
      return database(l10n, DbViewType::table);
    case InsertBlockType::databaseTimeline:
      return database(l10n, DbViewType::timeline);
    case InsertBlockType::databaseGallery:
      return database(l10n, DbViewType::gallery);
    case InsertBlockType::databaseBoard:
      return database(l10n, DbViewType::board);
  }
  // A kind with no case above becomes an empty text block.
  return std::make_shared<const TextBlock>(QString());
}

QString plainTextForBlock(const BlockPtr& block, bool keepRules) {
  if (const auto* text = blockAs<TextBlock>(block)) {
    // The list, checkbox and quote markers come from the block's type and are not part of its
    // text, so they are added here.
    switch (text->type) {
      case TextBlockType::bulletList:
        return u"• "_s + text->text;
      case TextBlockType::numberedList:
        return u"- "_s + text->text;
      case TextBlockType::checkbox:
        return (text->checked ? u"☑ "_s : u"☐ "_s) + text->text;
      case TextBlockType::quote:
        return u"> "_s + text->text;
      default:
        return text->text;
    }
  }
  if (const auto* code = blockAs<CodeBlock>(block)) {
    return code->code;
  }
  if (const auto* callout = blockAs<CalloutBlock>(block)) {
    return callout->text;
  }
  if (const auto* pageRef = blockAs<PageRefBlock>(block)) {
    return pageRef->cachedTitle;
  }
  if (const auto* table = blockAs<TableBlock>(block)) {
    QStringList rows;
    // Cells are parted by tabs and rows by LF. Empty cells are kept, so the later cells of a row
    // stay in their columns.
    for (const QStringList& row : table->cells) {
      rows.append(row.join(u'\t'));
    }
    return rows.join(u'\n');
  }
  if (blockAs<DividerBlock>(block) != nullptr) {
    // Inside a toggle or column the empty result is then dropped by joinNonEmpty, leaving no gap.
    return keepRules ? u"———"_s : QString();
  }
  if (const auto* toggle = blockAs<ToggleBlock>(block)) {
    // The title comes first, then the children at any depth; nesting adds no indent.
    QStringList parts{toggle->title};
    for (const BlockPtr& child : toggle->children) {
      parts.append(plainTextForBlock(child, keepRules));
    }
    return joinNonEmpty(parts);
  }
  if (const auto* container = blockAs<ColumnContainerBlock>(block)) {
    QStringList parts;
    for (const ColumnPtr& column : container->columns) {
      for (const BlockPtr& child : column->blocks) {
        parts.append(plainTextForBlock(child, keepRules));
      }
    }
    return joinNonEmpty(parts);
  }
  if (const auto* db = blockAs<DatabaseBlock>(block)) {
    QStringList parts;
    for (const DbRowPtr& row : db->rows()) {
      parts.append(row->cachedTitle);
    }
    return joinNonEmpty(parts);
  }
  return {};
}

std::optional<QString> firstLineOfText(const BlockList& blocks) {
  return firstLineIn(blocks);
}

}  // namespace quelta
