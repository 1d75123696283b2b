#pragma once

#include "core/sync/sync_mode.h"
#include "core/time/date_time.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace quelta {

enum class DarkVariant { gray, black };
enum class KnowledgeEditorBackground { gray, matchTheme };
enum class KnowledgeView { list, graph };
enum class TimeFormat { system, h24, h12 };
enum class DesktopNavPlacement { left, bottom };
enum class DesktopLeftNavWidth { wide, narrow };

// Stored texts and their reading rules: each reader maps every unknown text to a fixed value, so a row
// written by a newer or older version still reads.
QString darkVariantToText(DarkVariant value);  // gray is stored as "dark"
DarkVariant darkVariantFromText(const QString& text);
QString knowledgeEditorBackgroundToText(KnowledgeEditorBackground value);
KnowledgeEditorBackground knowledgeEditorBackgroundFromText(const QString& text);
QString knowledgeViewToText(KnowledgeView value);
KnowledgeView knowledgeViewFromText(const QString& text);
QString timeFormatToText(TimeFormat value);
TimeFormat timeFormatFromText(const QString& text);
QString desktopNavPlacementToText(DesktopNavPlacement value);
DesktopNavPlacement desktopNavPlacementFromText(const QString& text);
QString desktopLeftNavWidthToText(DesktopLeftNavWidth value);
// "narrow" and the older "fullHeightCompact" and "floatingCompact" are narrow.
DesktopLeftNavWidth desktopLeftNavWidthFromText(const QString& text);

namespace DesktopNavPlacementX {
// "Left"/"Bottom", or "Слева"/"Снизу" under the Russian localisation.
QString localizedName(DesktopNavPlacement value, bool russian);
}  // namespace DesktopNavPlacementX

// The single settings record of an account (id "app_settings").
struct Settings {
  QString id = QStringLiteral("app_settings");
  QString language = QStringLiteral("en");
  QString themeMode = QStringLiteral("system");
  DarkVariant darkVariant = DarkVariant::black;
  KnowledgeEditorBackground knowledgeEditorBackground = KnowledgeEditorBackground::gray;
  double uiScale = 1.0;
  QString desktopNavPlacement = QStringLiteral("bottom");
  QString desktopLeftNavStyle = QStringLiteral("wide");
  TimeFormat timeFormat = TimeFormat::h24;
  QStringList activityModeOrder = defaultActivityModeOrder();
  KnowledgeView knowledgeDefaultView = KnowledgeView::list;
  SyncMode syncMode = SyncMode::cloud;  // stored only; the mode in force lives in secure storage
  bool proofreadingEnabled = true;
  QStringList spellCheckLanguages;    // empty: derived from the language; {"none"}: no spell checking
  std::optional<QString> deviceName;  // stored only
  DateTime createdAt;
  std::optional<DateTime> updatedAt;

  bool operator==(const Settings&) const = default;

  static QStringList defaultActivityModeOrder();
  // The record of defaults, made at `now`.
  static Settings defaults(DateTime now);

  // Every field but id, syncMode, deviceName and createdAt may be replaced; none can be set back to none.
  struct Changes {
    std::optional<QString> language = std::nullopt;
    std::optional<QString> themeMode = std::nullopt;
    std::optional<DarkVariant> darkVariant = std::nullopt;
    std::optional<KnowledgeEditorBackground> knowledgeEditorBackground = std::nullopt;
    std::optional<double> uiScale = std::nullopt;
    std::optional<QString> desktopNavPlacement = std::nullopt;
    std::optional<QString> desktopLeftNavStyle = std::nullopt;
    std::optional<TimeFormat> timeFormat = std::nullopt;
    std::optional<QStringList> activityModeOrder = std::nullopt;
    std::optional<KnowledgeView> knowledgeDefaultView = std::nullopt;
    std::optional<bool> proofreadingEnabled = std::nullopt;
    std::optional<QStringList> spellCheckLanguages = std::nullopt;
    std::optional<DateTime> updatedAt = std::nullopt;
  };
  Settings copyWith(const Changes& changes) const;
};

// The four view modes of the activities page, each once: known ids in the given order first (duplicates
// and unknown texts dropped, case-sensitive), then the missing ones in the default order.
QStringList sanitizeActivityModeOrder(const QStringList& order);

// The stored form of the settings row: the five enums as their texts.
struct SettingsModel {
  QString id;
  QString language;
  QString themeMode;
  QString darkVariant;
  QString knowledgeEditorBackground;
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

  bool operator==(const SettingsModel&) const = default;

  static SettingsModel fromEntity(const Settings& settings);
  // The mode order is passed through as stored; readers sanitise it.
  Settings toEntity() const;
};

}  // namespace quelta
