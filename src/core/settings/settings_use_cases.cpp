/*
 * Forwards the read and write use cases to the repository through callHolding, passing the shared
 * pointer rather than a bare reference.
 */
#include "core/settings/settings_use_cases.h"

namespace quelta {

QCoro::Task<Result<Settings>> GetSettings::call(NoParams) {
  return callHolding(repository_, &SettingsRepository::getSettings);
}

QCoro::Task<Result<Settings>> UpdateSettings::call(Settings settings) {
  return callHolding(repository_, &SettingsRepository::updateSettings, std::move(settings));
}

}  // namespace quelta
