#pragma once

#include "core/async/stream.h"
#include "core/error/failure.h"
#include "core/settings/settings.h"

#include <QCoroTask>

namespace quelta {

// The single settings record of the account's database. Never throws.
class SettingsRepository {
 public:
  virtual ~SettingsRepository() = default;
  // The stored record; a database without one gets the defaults stored and returned.
  virtual QCoro::Task<Result<Settings>> getSettings() = 0;
  // Replaces the whole row (the last writer wins) and gives the record as stored, with its update time.
  virtual QCoro::Task<Result<Settings>> updateSettings(Settings settings) = 0;
  // Applies `changes` to the stored record (to the defaults while there is none) in one step, so a
  // change made elsewhere meanwhile is kept; gives the record as stored, with its update time.
  virtual QCoro::Task<Result<Settings>> changeSettings(Settings::Changes changes) = 0;
  // One record per state of the row; while there is none, fresh defaults that are not stored.
  virtual Stream<Settings> watchSettings() = 0;
};

}  // namespace quelta
