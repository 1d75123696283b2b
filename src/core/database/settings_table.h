/*
 * Describes the settings table once for the typed layer. SettingsRow holds a row in memory, and
 * SettingsTable ties its members to columns, with a converter or a default where one is needed.
 * Table and Companion are instantiated from that description, and the settings DAO selects and
 * inserts through them.
 */
#pragma once

#include "core/database/column_converters.h"
#include "core/database/table.h"
#include "core/time/date_time.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <string_view>
#include <tuple>

namespace quelta {

// The single settings row of an account (id "app_settings"). The text columns accept any text; the
// settings record decides how it reads them back.
struct SettingsRow {
  QString id;
  QString language;
  QString themeMode;
  QString darkVariant;
  QString knowledgeEditorBackground;
  // This and proofreadingEnabled start with the same values as their column defaults. The text
  // members start empty although their columns default to words such as 'en', so a
  // default-constructed row is not the row that the column defaults would give.
  double uiScale = 1.0;
  QString desktopNavPlacement;
  QString desktopLeftNavStyle;
  QStringList activityModeOrder;
  QString knowledgeDefaultView;
  QString timeFormat;
  QString syncMode;
  bool proofreadingEnabled = true;
  QStringList spellCheckLanguages;
  std::optional<QString> deviceName;
  DateTime createdAt;
  std::optional<DateTime> updatedAt;

  // Compares every member, the two times included, so rows that differ only in updatedAt are
  // unequal.
  bool operator==(const SettingsRow&) const = default;
};

struct SettingsTable {
  using Row = SettingsRow;
  using R = SettingsRow;
  static constexpr std::string_view sqlName = "settings";
  // The id, activityModeOrder and createdAt have neither a default nor an optional member, so a
  // writer has to supply them. Only deviceName and updatedAt are optional and can be none.
  // Defaults are given in stored form, before any converter: the empty language list is the text
  // "[]", not a list.
  static constexpr auto columns = std::make_tuple(
      column<&R::id>("id", "id"), column<&R::language>("language", "language", defaultText("en")),
      column<&R::themeMode>("themeMode", "theme_mode", defaultText("system")),
      column<&R::darkVariant>("darkVariant", "dark_variant", defaultText("black")),
      column<&R::knowledgeEditorBackground>("knowledgeEditorBackground", "knowledge_editor_background",
                                            defaultText("gray")),
      column<&R::uiScale>("uiScale", "ui_scale", defaultReal("1.0")),
      column<&R::desktopNavPlacement>("desktopNavPlacement", "desktop_nav_placement", defaultText("bottom")),
      column<&R::desktopLeftNavStyle>("desktopLeftNavStyle", "desktop_left_nav_style", defaultText("wide")),
      column<&R::activityModeOrder, StringListConverter>("activityModeOrder", "activity_mode_order"),
      column<&R::knowledgeDefaultView>("knowledgeDefaultView", "knowledge_default_view", defaultText("list")),
      column<&R::timeFormat>("timeFormat", "time_format", defaultText("h24")),
      column<&R::syncMode>("syncMode", "sync_mode", defaultText("cloud")),
      column<&R::proofreadingEnabled>("proofreadingEnabled", "proofreading_enabled", defaultBool(true)),
      column<&R::spellCheckLanguages, StringListConverter>("spellCheckLanguages", "spell_check_languages",
                                                           defaultText("[]")),
      column<&R::deviceName>("deviceName", "device_name"),
      column<&R::createdAt, IsoDateTimeConverter>("createdAt", "created_at"),
      column<&R::updatedAt, IsoDateTimeConverter>("updatedAt", "updated_at"));
  static constexpr std::array<std::string_view, 1> primaryKey = {"id"};
};

using SettingsTableTable = Table<SettingsTable>;
using SettingsTableCompanion = Companion<SettingsTable>;

}  // namespace quelta
