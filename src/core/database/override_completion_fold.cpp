/*
 * Moves completions from exception overrides into their series. run lists the exceptions, then
 * sends each id to the worker as a transaction of its own, where foldOne reads both rows afresh,
 * adds the day to the series and clears the override. Only the id and a time cross over, so the
 * listed copies are never written back.
 */
#include "core/database/override_completion_fold.h"

#include "core/database/activities_dao.h"
#include "core/database/app_database.h"
#include "core/domain/activity_enums.h"

using namespace Qt::StringLiterals;

namespace quelta {
namespace {

constexpr qint64 kCompleted = enumPosition(ActivityStatus::completed);

// One exception and its series, read and written in one transaction on the worker, so a write of the
// same rows by the user cannot fall between the read and the write and be lost.
void foldOne(DbContext& context, const QString& exceptionId, const DateTime& now) {
  const auto exception = ActivitiesDao::getExceptionWithWorkspace(context, exceptionId);
  // Changed since it was listed: nothing left to fold.
  if (!exception || exception->model.isDeleted || exception->model.overrideStatus != kCompleted)
    return;
  const ActivityExceptionModel& stored = exception->model;
  const auto series = ActivitiesDao::getActivityWithWorkspace(context, stored.seriesId);
  if (!series)
    return;
  // A deleted series gets no new day, but the override is still cleared.
  if (!series->model.isDeleted) {
    Activity activity = series->model.toEntity();
    const CalendarDate day(stored.originalDate);
    if (!activity.completedDates.contains(day)) {
      activity.completedDates.append(day);
      activity.lastCompletedOn = day;
      activity.updatedAt = editTime(now, series->model.updatedAt);
      ActivitiesDao::putActivity(context, ActivityModel::fromEntity(activity));
    }
  }
  // Cleared in the same transaction as the series write, so a failure here also takes back the
  // added day.
  ActivityExceptionModel cleared = stored;
  cleared.overrideStatus = std::nullopt;
  cleared.updatedAt = editTime(now, stored.updatedAt);
  ActivitiesDao::putException(context, cleared);
}

}  // namespace

const Clock& OverrideCompletionFold::systemClock() {
  static const SystemClock clock;
  return clock;
}

QCoro::Task<Result<void>> OverrideCompletionFold::run() {
  const LifetimeGuard alive = database_.guard();
  // Past the first co_await the body uses these locals and no members, so it does not need the
  // fold object to outlive the wait.
  AppDatabase& database = database_;
  const Clock& clock = clock_;
  auto listing = database.activitiesDao().getExceptionsWithStatusOverride(kCompleted);
  auto listed = co_await listing;
  // Checked before anything else after each wait, as the database may be gone by then.
  if (!alive)
    co_return fail(DatabaseFailure(u"The database was closed during the completion fold"_s));
  if (!listed)
    co_return std::unexpected(listed.error());
  const QList<ActivityExceptionModel> exceptions = std::move(*listed);
  for (const ActivityExceptionModel& exception : exceptions) {
    const QString id = exception.id;
    const DateTime now = clock.now().toLocal();
    auto fold = database.transaction([id, now](DbContext& context) { foldOne(context, id, now); });
    auto done = co_await fold;
    if (!alive)
      co_return fail(DatabaseFailure(u"The database was closed during the completion fold"_s));
    if (!done)
      co_return done;
  }
  co_return Result<void>();
}

}  // namespace quelta
