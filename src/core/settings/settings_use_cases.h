/*
 * Wraps the repository's read, write and watch operations as separate use case objects. Each
 * shares ownership of the repository, so it stays alive as long as one of them does.
 */
#pragma once

#include "core/settings/settings_repository.h"
#include "core/usecases/use_case.h"

#include <memory>

namespace quelta {

class GetSettings final : public UseCase<Settings, NoParams> {
 public:
  explicit GetSettings(std::shared_ptr<SettingsRepository> repository) : repository_(std::move(repository)) {}
  QCoro::Task<Result<Settings>> call(NoParams params = {}) override;

 private:
  std::shared_ptr<SettingsRepository> repository_;
};

// Takes a whole record and so replaces the full row; the repository's partial changeSettings is
// not reached from here.
class UpdateSettings final : public UseCase<Settings, Settings> {
 public:
  explicit UpdateSettings(std::shared_ptr<SettingsRepository> repository)
      : repository_(std::move(repository)) {}
  QCoro::Task<Result<Settings>> call(Settings settings) override;

 private:
  std::shared_ptr<SettingsRepository> repository_;
};

class WatchSettings final : public StreamUseCase<Settings, NoParams> {
 public:
  explicit WatchSettings(std::shared_ptr<SettingsRepository> repository)
      : repository_(std::move(repository)) {}
  // Not a coroutine: the stream is returned directly, with no Result around its values.
  Stream<Settings> call(NoParams = {}) override { return repository_->watchSettings(); }

 private:
  std::shared_ptr<SettingsRepository> repository_;
};

}  // namespace quelta
