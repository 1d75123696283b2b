/*
 * Converts theme modes to stored text, back again and to display names, and implements the
 * in-memory settings source. Writing a mode goes through toSettingsString and the cubit reads it
 * through fromSettingsString, so both must use the same words.
 */
#include "shared/theme/theme_state.h"

#include "shared/theme/theme_settings_source.h"

using namespace Qt::StringLiterals;

namespace quelta {

QString toSettingsString(AppThemeMode mode) {
  switch (mode) {
    case AppThemeMode::system:
      return u"system"_s;
    case AppThemeMode::light:
      return u"light"_s;
    case AppThemeMode::dark:
      return u"dark"_s;
  }
  // Reached only by a value outside the enumerators, such as one cast from an integer; it matches
  // the fallback of fromSettingsString.
  return u"system"_s;
}

AppThemeMode fromSettingsString(const QString& text) {
  if (text == "light"_L1)
    return AppThemeMode::light;
  if (text == "dark"_L1)
    return AppThemeMode::dark;
  return AppThemeMode::system;
}

QString localizedName(AppThemeMode mode, bool russian) {
  switch (mode) {
    case AppThemeMode::system:
      return russian ? u"Системная"_s : u"System"_s;
    case AppThemeMode::light:
      return russian ? u"Светлая"_s : u"Light"_s;
    case AppThemeMode::dark:
      return russian ? u"Темная"_s : u"Dark"_s;
  }
  return {};
}

// The throw is checked before failReads, so it wins when both are set, and the exception surfaces
// where the task is awaited.
QCoro::Task<Result<ThemeSettings>> InMemoryThemeSettingsSource::readTheme() {
  if (throwOnRead)
    throw std::runtime_error("settings store unavailable");
  if (failReads)
    co_return fail(*failReads);
  // QCoro 0.8 moves from an lvalue co_returned as another type than the task's, so hand it a copy.
  co_return Result<ThemeSettings>(settings_);
}

// A write includes a read by contract, so failReads fails it too. Either failure returns before
// the counter and the settings are touched.
QCoro::Task<Result<void>> InMemoryThemeSettingsSource::writeField(ThemeField field) {
  if (failReads)
    co_return fail(*failReads);
  if (failWrites)
    co_return fail(*failWrites);
  ++writes_;
  // The variant holds exactly one type, so one of these branches runs and the other two settings
  // keep their values.
  if (const auto* mode = std::get_if<AppThemeMode>(&field))
    settings_.themeMode = toSettingsString(*mode);
  if (const auto* variant = std::get_if<DarkVariant>(&field))
    settings_.darkVariant = *variant;
  if (const auto* background = std::get_if<KnowledgeEditorBackground>(&field))
    settings_.knowledgeEditorBackground = *background;
  co_return Result<void>{};
}

}  // namespace quelta
