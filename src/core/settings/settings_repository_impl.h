/*
 * Declares the settings repository that works on a DAO and takes its timestamps from a replaceable
 * clock.
 */
#pragma once

#include "core/settings/settings_repository.h"
#include "core/time/clock.h"

#include <memory>

namespace quelta {

class SettingsDao;

class SettingsRepositoryImpl final : public SettingsRepository {
 public:
  explicit SettingsRepositoryImpl(SettingsDao& dao,
                                  std::shared_ptr<const Clock> clock = std::make_shared<SystemClock>());

  QCoro::Task<Result<Settings>> getSettings() override;
  QCoro::Task<Result<Settings>> updateSettings(Settings settings) override;
  QCoro::Task<Result<Settings>> changeSettings(Settings::Changes changes) override;
  Stream<Settings> watchSettings() override;

 private:
  // Held by reference, not owned: the DAO must outlive the repository and its running tasks.
  SettingsDao& dao_;
  std::shared_ptr<const Clock> clock_;
};

}  // namespace quelta
