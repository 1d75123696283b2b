#pragma once

#include "core/async/stream.h"
#include "core/database/settings_table.h"
#include "core/error/failure.h"
#include "core/settings/settings.h"

#include <QCoroTask>

#include <functional>
#include <optional>

namespace quelta {

class AppDatabase;
class SqlConnection;

// The single settings row ("app_settings"). Writes are not announced on the write stream: settings are
// not synchronised; watchers are told by the typed layer.
class SettingsDao {
 public:
  static constexpr const char16_t* kRowId = u"app_settings";

  explicit SettingsDao(AppDatabase& database) : database_(database) {}

  QCoro::Task<Result<std::optional<SettingsModel>>> get();
  // Emits when listened to and after every write to the table; none while the row is absent.
  Stream<std::optional<SettingsModel>> watch();
  // Replaces the whole row (every column written, a none as NULL).
  QCoro::Task<Result<void>> put(SettingsModel model);
  // The row; while it is absent, `defaults` stored and given. One job: a write sent meanwhile is never
  // replaced by the defaults.
  QCoro::Task<Result<SettingsModel>> getOrPut(SettingsModel defaults);
  // Reads the row (none while it is absent) and writes what `edit` makes of it, in one job, so no other
  // write lands between the read and the write. Gives the row as written.
  QCoro::Task<Result<SettingsModel>> update(
      std::function<SettingsModel(const std::optional<SettingsModel>&)> edit);

  static std::optional<SettingsModel> get(SqlConnection& connection);
  static SettingsModel toModel(const SettingsRow& row);
  static SettingsTableCompanion toCompanion(const SettingsModel& model);

 private:
  AppDatabase& database_;
};

}  // namespace quelta
