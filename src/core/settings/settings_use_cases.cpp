#include "core/settings/settings_use_cases.h"

namespace quelta {

QCoro::Task<Result<Settings>> GetSettings::call(NoParams) {
  std::shared_ptr<SettingsRepository> repository = repository_;
  auto read = repository->getSettings();
  co_return co_await read;
}

QCoro::Task<Result<Settings>> UpdateSettings::call(Settings settings) {
  std::shared_ptr<SettingsRepository> repository = repository_;
  auto write = repository->updateSettings(std::move(settings));
  co_return co_await write;
}

}  // namespace quelta
