/*
 * Holds the small decisions of the settings screen as plain functions: texts and icons, the groups
 * of the menu, and the conversions between stored values and what the controls show. They keep no
 * state and work from their arguments alone, so they can be called in any order. An input they do
 * not recognise gets a fallback instead of an error. The index functions come in pairs, and both
 * sides of a pair must change together.
 */
#include "features/settings/presentation/settings_rules.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace quelta {

namespace SettingsDestinationX {

// The data case leaves the switch for the last return, which also gives an answer for a value
// outside the enum. With no default label, a compiler that checks enum switches can point out a
// destination that was added but not handled.
QString title(SettingsDestination destination, bool russian) {
  switch (destination) {
    case SettingsDestination::account:
      return russian ? u"Аккаунт"_s : u"Account"_s;
    case SettingsDestination::appearance:
      return russian ? u"Оформление"_s : u"Appearance"_s;
    case SettingsDestination::language:
      return russian ? u"Язык и текст"_s : u"Language & text"_s;
    case SettingsDestination::views:
      return russian ? u"Виды"_s : u"Views"_s;
    case SettingsDestination::data:
      break;
  }
  return russian ? u"Данные"_s : u"Data"_s;
}

QString description(SettingsDestination destination, bool russian) {
  switch (destination) {
    case SettingsDestination::account:
      return russian ? u"Профиль и синхронизация устройств"_s : u"Profile and device sync"_s;
    case SettingsDestination::appearance:
      return russian ? u"Тема, фон записей и масштаб интерфейса"_s
                     : u"Theme, entry background and interface scale"_s;
    case SettingsDestination::language:
      return russian ? u"Язык приложения, формат времени и проверка орфографии"_s
                     : u"App language, clock format and spell check"_s;
    case SettingsDestination::views:
      return russian ? u"С какого вида открывается каждый раздел"_s : u"Which view each section opens on"_s;
    case SettingsDestination::data:
      break;
  }
  return russian ? u"Резервные копии, сброс и инструменты разработчика"_s
                 : u"Backup, reset and developer tools"_s;
}

QString icon(SettingsDestination destination) {
  switch (destination) {
    case SettingsDestination::account:
      return u"person_outline"_s;
    case SettingsDestination::appearance:
      return u"palette"_s;
    case SettingsDestination::language:
      return u"translate"_s;
    case SettingsDestination::views:
      return u"grid_view"_s;
    case SettingsDestination::data:
      break;
  }
  return u"storage"_s;
}

}  // namespace SettingsDestinationX

// The first group has no heading. A new destination must be added to a group here as well as to
// the switches above.
QList<SettingsDestinationGroup> settingsMenu(bool russian) {
  return {
      {{SettingsDestination::account}, std::nullopt},
      {{SettingsDestination::appearance, SettingsDestination::language, SettingsDestination::views},
       russian ? u"Предпочтения"_s : u"Preferences"_s},
      {{SettingsDestination::data}, russian ? u"Дополнительно"_s : u"Advanced"_s},
  };
}

namespace LanguagePickerRules {

QStringList offeredLanguages() {
  return {u"en"_s, u"ru"_s};
}

// Matches by prefix, so a code with a region such as "ru_RU" still reads as the language. An
// unknown code is shown as it is.
QString labelFor(const QString& code) {
  if (code.startsWith(u"ru"_s))
    return u"Русский"_s;
  if (code.startsWith(u"en"_s))
    return u"English"_s;
  return code;
}

// Compares the whole code, unlike labelFor(): "ru_RU" gets the globe.
QString flagFor(const QString& code) {
  if (code == u"ru"_s)
    return u"🇷🇺"_s;
  if (code == u"en"_s)
    return u"🇬🇧"_s;
  return u"🌐"_s;
}

// A stored "en_US" selects "en". Neither offered code is a prefix of the other, so at most one of
// them is selected.
bool isSelected(const QString& storedLanguage, const QString& code) {
  return storedLanguage.startsWith(code);
}

}  // namespace LanguagePickerRules

int timeFormatIndex(TimeFormat format) {
  switch (format) {
    case TimeFormat::system:
      return 0;
    case TimeFormat::h24:
      return 1;
    case TimeFormat::h12:
      break;
  }
  return 2;
}

// The reverse of timeFormatIndex() for 0, 1 and 2. Other numbers, such as -1, give the 24-hour
// format.
TimeFormat timeFormatForIndex(int index) {
  if (index == 0)
    return TimeFormat::system;
  return index == 2 ? TimeFormat::h12 : TimeFormat::h24;
}

int knowledgeViewIndex(KnowledgeView view) {
  return view == KnowledgeView::list ? 1 : 0;
}

// Only 1 means the list; every other number gives the graph.
KnowledgeView knowledgeViewForIndex(int index) {
  return index == 1 ? KnowledgeView::list : KnowledgeView::graph;
}

// Rounding matters because 1.15 times 100 comes out just below 115 in a double; cutting off the
// fraction would show 114%.
QString uiScaleLabel(double uiScale) {
  // std::round takes halves away from zero.
  return QString::number(static_cast<long long>(std::round(uiScale * 100.0))) + u'%';
}

// Every stored text but "left", the empty one included, means the bottom.
DesktopNavPlacement placementOf(const QString& stored) {
  return stored == u"left"_s ? DesktopNavPlacement::left : DesktopNavPlacement::bottom;
}

// Removes each copy of a code that is there and otherwise adds it at the end. From "en", "ru",
// toggling "en" twice gives "ru", "en". Removing the last code gives an empty list, which
// SettingsHelper::setSpellCheckLanguages() has its own value for.
QStringList toggleSpellLanguage(const QStringList& resolved, const QString& code) {
  QStringList next = resolved;
  if (next.contains(code))
    next.removeAll(code);
  else
    next.append(code);
  return next;
}

// Here newIndex is a gap between rows, counted before the row is taken out, so it may equal the
// size to mean the end. Indexes out of range give the order back unchanged.
QStringList moveModeRow(const QStringList& order, int oldIndex, int newIndex) {
  if (oldIndex < 0 || oldIndex >= order.size() || newIndex < 0 || newIndex > order.size())
    return order;
  QStringList next = order;
  // Taking the row out shifts the later ones up by one. Moving 0 to gap 2 in a, b, c, d inserts at
  // 1 and gives b, a, c, d; moving 3 to gap 1 needs no shift and gives a, d, b, c.
  if (newIndex > oldIndex)
    newIndex -= 1;
  const QString id = next.takeAt(oldIndex);
  next.insert(newIndex, id);
  return next;
}

// An id that is not list, days or calendar reads as the timeline, and modeIcon() falls back the
// same way, so label and icon agree.
QString modeLabel(const QString& id, bool russian) {
  if (id == u"list"_s)
    return russian ? u"Список"_s : u"List"_s;
  if (id == u"days"_s)
    return russian ? u"Дни"_s : u"Days"_s;
  if (id == u"calendar"_s)
    return russian ? u"Календарь"_s : u"Calendar"_s;
  return russian ? u"Таймлайн"_s : u"Timeline"_s;
}

QString modeIcon(const QString& id) {
  if (id == u"list"_s)
    return u"view_list"_s;
  if (id == u"days"_s)
    return u"view_week"_s;
  if (id == u"calendar"_s)
    return u"calendar_month"_s;
  return u"timeline"_s;
}

QString avatarInitial(const std::optional<QString>& name) {
  if (!name || name->isEmpty())
    return u"?"_s;
  // A name that starts outside the basic plane keeps its whole first character.
  const qsizetype length = name->at(0).isHighSurrogate() && name->size() > 1 ? 2 : 1;
  return name->left(length).toUpper();
}

// A missing name and an empty one both get the general word.
QString userTitle(const std::optional<QString>& name, bool russian) {
  if (name && !name->isEmpty())
    return *name;
  return russian ? u"Пользователь"_s : u"User"_s;
}

// Both flags are needed because loadSignInState() can report signed in and guest together; that
// counts as no account.
bool hasAccount(bool signedIn, bool guest) {
  return signedIn && !guest;
}

AppearanceRows appearanceRows(const QString& themeMode, DarkVariant darkVariant, bool compactWindow) {
  // Anything but "light" counts, an empty text included. A light mode with the black variant in a
  // wide window gives false, false, true; "dark" with the black variant in a compact one gives
  // true, true, false.
  const bool notLight = themeMode != u"light"_s;
  return {notLight, notLight && darkVariant == DarkVariant::black, !compactWindow};
}

}  // namespace quelta
