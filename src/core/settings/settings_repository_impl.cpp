/*
 * Serves the settings record from the DAO, converting between stored model and entity and
 * supplying the clock's time. Both write paths stamp the update time themselves, overriding what
 * the caller passed, and a DAO error comes back as a CacheFailure whose message begins with the
 * failed operation.
 */
#include "core/settings/settings_repository_impl.h"

#include "core/database/settings_dao.h"
#include "core/services/mapped_stream.h"

using namespace Qt::StringLiterals;

namespace quelta {

SettingsRepositoryImpl::SettingsRepositoryImpl(SettingsDao& dao, std::shared_ptr<const Clock> clock)
    : dao_(dao), clock_(std::move(clock)) {}

QCoro::Task<Result<Settings>> SettingsRepositoryImpl::getSettings() {
  // The defaults are built before each read but matter only when the database has no record.
  auto read = dao_.getOrPut(SettingsModel::fromEntity(Settings::defaults(clock_->now())));
  const Result<SettingsModel> stored = co_await read;
  if (!stored)
    co_return fail(CacheFailure(u"Failed to get settings: "_s + stored.error().message));
  co_return stored->toEntity();
}

QCoro::Task<Result<Settings>> SettingsRepositoryImpl::updateSettings(Settings settings) {
  Settings stamped = settings.copyWith({.updatedAt = clock_->now()});
  auto write = dao_.put(SettingsModel::fromEntity(stamped));
  const Result<void> written = co_await write;
  if (!written)
    co_return fail(CacheFailure(u"Failed to update settings: "_s + written.error().message));
  co_return stamped;
}

QCoro::Task<Result<Settings>> SettingsRepositoryImpl::changeSettings(Settings::Changes changes) {
  // Read once, so a record created here has equal creation and update times.
  const DateTime now = clock_->now();
  changes.updatedAt = now;
  // Merging inside the DAO's update, from the row it passes in, is what keeps a change made
  // elsewhere; reading first and writing afterwards could overwrite it.
  auto write = dao_.update([changes, now](const std::optional<SettingsModel>& stored) {
    const Settings current = stored ? stored->toEntity() : Settings::defaults(now);
    return SettingsModel::fromEntity(current.copyWith(changes));
  });
  const Result<SettingsModel> written = co_await write;
  if (!written)
    co_return fail(CacheFailure(u"Failed to update settings: "_s + written.error().message));
  co_return written->toEntity();
}

Stream<Settings> SettingsRepositoryImpl::watchSettings() {
  std::shared_ptr<const Clock> clock = clock_;
  // Captures the clock rather than `this`, so the conversion does not depend on the repository
  // still existing.
  return mapStream(dao_.watch(), [clock](const std::optional<SettingsModel>& row) {
    return row ? row->toEntity() : Settings::defaults(clock->now());
  });
}

}  // namespace quelta
