#include "features/settings/settings_theme_source.h"

namespace quelta {

QCoro::Task<Result<ThemeSettings>> SettingsThemeSource::readTheme() {
  std::shared_ptr<SettingsRepository> repository = repository_;
  auto read = repository->getSettings();
  const Result<Settings> settings = co_await read;
  if (!settings)
    co_return fail(settings.error());
  co_return ThemeSettings{settings->themeMode, settings->darkVariant, settings->knowledgeEditorBackground};
}

QCoro::Task<Result<void>> SettingsThemeSource::writeField(ThemeField field) {
  std::shared_ptr<SettingsRepository> repository = repository_;
  Settings::Changes changes;
  if (const auto* mode = std::get_if<AppThemeMode>(&field))
    changes.themeMode = toSettingsString(*mode);
  else if (const auto* variant = std::get_if<DarkVariant>(&field))
    changes.darkVariant = *variant;
  else
    changes.knowledgeEditorBackground = std::get<KnowledgeEditorBackground>(field);
  // Only this field, changed in one step on the stored record: a change made elsewhere meanwhile, or by a
  // setter called just before, is neither lost nor written back over.
  auto write = repository->changeSettings(changes);
  const Result<Settings> stored = co_await write;
  if (!stored)
    co_return fail(stored.error());
  co_return Result<void>();
}

}  // namespace quelta
