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
  // Read afresh, so a change made elsewhere since the last read is not written back over.
  auto read = repository->getSettings();
  const Result<Settings> settings = co_await read;
  if (!settings)
    co_return fail(settings.error());
  Settings::Changes changes;
  if (const auto* mode = std::get_if<AppThemeMode>(&field))
    changes.themeMode = toSettingsString(*mode);
  else if (const auto* variant = std::get_if<DarkVariant>(&field))
    changes.darkVariant = *variant;
  else
    changes.knowledgeEditorBackground = std::get<KnowledgeEditorBackground>(field);
  auto write = repository->updateSettings(settings->copyWith(changes));
  const Result<Settings> stored = co_await write;
  if (!stored)
    co_return fail(stored.error());
  co_return Result<void>();
}

}  // namespace quelta
