#pragma once

#include "features/knowledge_base/models/editor_block.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace quelta {

enum class SlashCategory { basic, media, callouts };

// One command of the slash menu and the ribbon. Exactly one effect: the page title, a text kind for the
// current block or a block to insert.
struct SlashCommand {
  QString icon;
  QString label;
  QString description;
  QStringList keywords;
  SlashCategory category = SlashCategory::basic;
  std::optional<TextBlockType> textBlockType;
  std::optional<InsertBlockType> insertBlockType;
  bool isPageTitle = false;

  bool operator==(const SlashCommand&) const = default;
};

QString slashCategoryTitle(SlashCategory category, bool russian);

// Every command in menu order; "Page title" first only when the page's title is hidden.
QList<SlashCommand> buildSlashCommands(bool russian, bool showPageTitle);

// The commands whose label or a keyword holds the trimmed, lower-cased query, in the given order; a blank
// query keeps the whole list.
QList<SlashCommand> filterSlashCommands(const QList<SlashCommand>& commands, const QString& query);

}  // namespace quelta
