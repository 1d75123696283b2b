#pragma once

#include "core/settings/settings_repository.h"
#include "shared/theme/theme_settings_source.h"

#include <memory>

namespace quelta {

// The theme's fields kept in the settings record, read and written through the settings repository.
class SettingsThemeSource final : public ThemeSettingsSource {
 public:
  explicit SettingsThemeSource(std::shared_ptr<SettingsRepository> repository)
      : repository_(std::move(repository)) {}

  QCoro::Task<Result<ThemeSettings>> readTheme() override;
  QCoro::Task<Result<void>> writeField(ThemeField field) override;

 private:
  std::shared_ptr<SettingsRepository> repository_;
};

}  // namespace quelta
