/*
 * Moves the single settings row between the database and the settings model. The asynchronous
 * methods hand a job to the database, and inside it the static get and the local write work
 * directly on that job's connection. Reads pass through toModel and writes through toCompanion, so
 * the two conversions have to stay mirror images of each other. Because getOrPut and update read
 * and write within one job, they call those helpers rather than the asynchronous get and put.
 */
#include "core/database/settings_dao.h"

#include "core/database/app_database.h"
#include "core/database/dao_support.h"

namespace quelta {

SettingsModel SettingsDao::toModel(const SettingsRow& r) {
  SettingsModel m;
  m.id = r.id;
  m.language = r.language;
  m.themeMode = r.themeMode;
  m.darkVariant = r.darkVariant;
  m.knowledgeEditorBackground = r.knowledgeEditorBackground;
  m.uiScale = r.uiScale;
  m.desktopNavPlacement = r.desktopNavPlacement;
  m.desktopLeftNavStyle = r.desktopLeftNavStyle;
  m.activityModeOrder = r.activityModeOrder;
  m.knowledgeDefaultView = r.knowledgeDefaultView;
  m.timeFormat = r.timeFormat;
  m.syncMode = r.syncMode;
  m.proofreadingEnabled = r.proofreadingEnabled;
  m.spellCheckLanguages = r.spellCheckLanguages;
  m.deviceName = r.deviceName;
  m.createdAt = r.createdAt;
  m.updatedAt = r.updatedAt;
  return m;
}

// Starts from a default row and marks every column as present. A field left out here would
// therefore be written as the row's default, replacing the stored value instead of leaving it
// alone.
SettingsTableCompanion SettingsDao::toCompanion(const SettingsModel& m) {
  SettingsRow r;
  r.id = m.id;
  r.language = m.language;
  r.themeMode = m.themeMode;
  r.darkVariant = m.darkVariant;
  r.knowledgeEditorBackground = m.knowledgeEditorBackground;
  r.uiScale = m.uiScale;
  r.desktopNavPlacement = m.desktopNavPlacement;
  r.desktopLeftNavStyle = m.desktopLeftNavStyle;
  r.activityModeOrder = m.activityModeOrder;
  r.knowledgeDefaultView = m.knowledgeDefaultView;
  r.timeFormat = m.timeFormat;
  r.syncMode = m.syncMode;
  r.proofreadingEnabled = m.proofreadingEnabled;
  r.spellCheckLanguages = m.spellCheckLanguages;
  r.deviceName = m.deviceName;
  r.createdAt = m.createdAt;
  r.updatedAt = m.updatedAt;
  return SettingsTableCompanion::allOf(r);
}

std::optional<SettingsModel> SettingsDao::get(SqlConnection& connection) {
  const auto rows = SettingsTableTable::select(connection, whereColumnIs<SettingsTable>(&SettingsRow::id),
                                               {QString::fromUtf16(kRowId)});
  // The id is the table's whole primary key, so at most one row can match and the front one is the
  // answer.
  if (rows.empty())
    return std::nullopt;
  return toModel(rows.front());
}

QCoro::Task<Result<std::optional<SettingsModel>>> SettingsDao::get() {
  return database_.run([](DbContext& context) { return get(context.connection()); });
}

Stream<std::optional<SettingsModel>> SettingsDao::watch() {
  return database_.watch<std::optional<SettingsModel>>(
      {SettingsTableTable::sqlName()}, [](SqlConnection& connection) { return get(connection); });
}

namespace {

// The row is stored under the model's own id, while get looks only under kRowId. A model must
// carry that id to be found again.
void write(SqlConnection& connection, const SettingsModel& model) {
  const SettingsTableCompanion values = SettingsDao::toCompanion(model);
  SettingsTableTable::insert(connection, values.columnValues(), values.presentMask());
}

}  // namespace

QCoro::Task<Result<void>> SettingsDao::put(SettingsModel model) {
  return database_.run([model](DbContext& context) { write(context.connection(), model); });
}

QCoro::Task<Result<SettingsModel>> SettingsDao::getOrPut(SettingsModel defaults) {
  return database_.run([defaults](DbContext& context) {
    // A stored row is returned as it is, and the defaults are then not written at all.
    if (std::optional<SettingsModel> stored = get(context.connection()))
      return *stored;
    write(context.connection(), defaults);
    return defaults;
  });
}

QCoro::Task<Result<SettingsModel>> SettingsDao::update(
    std::function<SettingsModel(const std::optional<SettingsModel>&)> edit) {
  // The edit runs inside the database job, so it should be quick and must not wait for another job
  // of the same database. It receives none while the row is absent and must still return a
  // complete model.
  return database_.run([edit = std::move(edit)](DbContext& context) {
    SettingsModel next = edit(get(context.connection()));
    write(context.connection(), next);
    return next;
  });
}

}  // namespace quelta
