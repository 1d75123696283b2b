#pragma once

#include "core/settings/settings.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace quelta {

// The five places of the settings screen, in the order both frames list them.
enum class SettingsDestination { account, appearance, language, views, data };

namespace SettingsDestinationX {
QString title(SettingsDestination destination, bool russian);
QString description(SettingsDestination destination, bool russian);
// The icon's name in the bundled rounded/outlined icon font.
QString icon(SettingsDestination destination);
}  // namespace SettingsDestinationX

struct SettingsDestinationGroup {
  QList<SettingsDestination> entries;
  std::optional<QString> header;
  bool operator==(const SettingsDestinationGroup&) const = default;
};

// Account alone; then the preferences; then the advanced data destination.
QList<SettingsDestinationGroup> settingsMenu(bool russian);

// The interface languages of the picker and how a stored code reads.
namespace LanguagePickerRules {
QStringList offeredLanguages();
// "ru…" reads "Русский", "en…" reads "English", anything else as stored.
QString labelFor(const QString& code);
// Only the exact codes have a flag; anything else gets the globe.
QString flagFor(const QString& code);
bool isSelected(const QString& storedLanguage, const QString& code);
}  // namespace LanguagePickerRules

// Segment positions of the time format and knowledge view rows, and back.
int timeFormatIndex(TimeFormat format);
TimeFormat timeFormatForIndex(int index);
int knowledgeViewIndex(KnowledgeView view);
KnowledgeView knowledgeViewForIndex(int index);

// The item size label: the scale in whole percent, halves away from zero, then "%".
QString uiScaleLabel(double uiScale);

// "left" is left; any other stored text is bottom.
DesktopNavPlacement placementOf(const QString& stored);

// The resolved set with `code` removed when present, else appended.
QStringList toggleSpellLanguage(const QStringList& resolved, const QString& code);

// The order after a row dropped from `oldIndex` at `newIndex` (an index of the list before the move, the
// row counting itself). Indexes outside the list leave it as it is.
QStringList moveModeRow(const QStringList& order, int oldIndex, int newIndex);
QString modeLabel(const QString& id, bool russian);
QString modeIcon(const QString& id);

// Account rows.
QString avatarInitial(const std::optional<QString>& name);
QString userTitle(const std::optional<QString>& name, bool russian);
bool hasAccount(bool signedIn, bool guest);

// Which appearance rows show: theme and item size always; the dark style unless the light theme is on;
// the entry background with a dark black theme; the position from the medium size class on.
struct AppearanceRows {
  bool darkStyle = false;
  bool entryBackground = false;
  bool position = false;
  bool operator==(const AppearanceRows&) const = default;
};
AppearanceRows appearanceRows(const QString& themeMode, DarkVariant darkVariant, bool compactWindow);

}  // namespace quelta
