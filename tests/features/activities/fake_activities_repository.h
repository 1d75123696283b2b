/*
 * An in-memory activities repository for tests. Reads return the lists the test has preset, while
 * writes are logged first and then go through answer(), which waits if asked to and picks the
 * result. A write changes neither stored nor the streams, so a test that needs its effect to be
 * seen must set the list or feed the stream itself.
 */
#pragma once

#include "features/activities/data/activities_repository.h"

#include <QHash>
#include <QStringList>
#include <QTimer>

#include <QCoroTimer>

namespace quelta::testing {

// Records every write as "kind:id" and answers with the failure registered for that id, after the delay
// registered for it (to let handlers overlap). The watches are broadcast streams the test feeds.
class FakeActivitiesRepository final : public ActivitiesRepository {
 public:
  StreamController<QList<Activity>> activities{true};
  StreamController<QList<ActivityException>> exceptions{true};
  QStringList calls;
  QList<Activity> written;
  // Runs parallel to written: the same index belongs to the same call, with nullopt where no
  // exception was passed.
  QList<std::optional<ActivityException>> writtenExceptions;
  QList<ActivityException> savedExceptions;
  // Looked up by the id given to answer(). For updateActivityWithException that is the activity's
  // id, and for reorderActivities the fixed word reorder. The same keys apply to delaysMs.
  QHash<QString, Failure> failures;
  QHash<QString, int> delaysMs;

  // What the reads give, and how many there were.
  QList<Activity> stored;
  QList<ActivityException> storedExceptions;
  // Counts getActivities() only.
  int reads = 0;

  QCoro::Task<Result<QList<Activity>>> getActivities() override {
    ++reads;
    co_return QList<Activity>(stored);
  }
  QCoro::Task<Result<QList<ActivityException>>> getExceptions() override {
    co_return QList<ActivityException>(storedExceptions);
  }
  Stream<QList<Activity>> watchActivities() override { return activities.stream(); }
  Stream<QList<ActivityException>> watchExceptions() override { return exceptions.stream(); }
  QCoro::Task<Result<Activity>> getActivityById(QString id) override {
    co_return fail(NotFoundFailure(u"Activity not found"_qs + id.left(0)));
  }
  QCoro::Task<Result<void>> addActivity(Activity activity) override {
    // Logged before the first co_await, so calls shows the order in which writes began, even when
    // delays make them finish in another order.
    record(u"add:"_qs + activity.id, activity, std::nullopt);
    auto reply = answer(activity.id);
    co_return co_await reply;
  }
  QCoro::Task<Result<void>> updateActivity(Activity activity) override {
    record(u"update:"_qs + activity.id, activity, std::nullopt);
    auto reply = answer(activity.id);
    co_return co_await reply;
  }
  QCoro::Task<Result<void>> updateActivityWithException(Activity activity,
                                                        ActivityException exception) override {
    record(u"updateWith:"_qs + activity.id + u':' + exception.id, activity, exception);
    auto reply = answer(activity.id);
    co_return co_await reply;
  }
  QCoro::Task<Result<void>> deleteActivity(QString id) override {
    calls << u"delete:"_qs + id;
    auto reply = answer(id);
    co_return co_await reply;
  }
  QCoro::Task<Result<void>> reorderActivities(QList<Activity> list) override {
    QStringList ids;
    for (const Activity& a : list)
      ids << a.id;
    // Gives one entry with the ids in their new order, such as reorder:b,a. The activities are not
    // added to written.
    calls << u"reorder:"_qs + ids.join(u',');
    auto reply = answer(u"reorder"_qs);
    co_return co_await reply;
  }
  QCoro::Task<Result<void>> saveException(ActivityException exception) override {
    calls << u"saveException:"_qs + exception.id;
    savedExceptions << exception;
    auto reply = answer(exception.id);
    co_return co_await reply;
  }
  QCoro::Task<Result<void>> deleteException(QString id) override {
    calls << u"deleteException:"_qs + id;
    auto reply = answer(id);
    co_return co_await reply;
  }

 private:
  void record(const QString& call, const Activity& activity,
              const std::optional<ActivityException>& exception) {
    calls << call;
    written << activity;
    writtenExceptions << exception;
  }
  // Takes the id by value because it is used again after the wait, when a reference into the
  // caller could be dangling.
  QCoro::Task<Result<void>> answer(QString id) {
    // An id without a delay yields 0 and skips the wait, so the task finishes without needing the
    // event loop.
    if (const int delay = delaysMs.value(id)) {
      QTimer timer;
      timer.setSingleShot(true);
      timer.start(delay);
      co_await timer;
    }
    // Checked after the wait, so a failure registered while the write is pending still takes
    // effect.
    if (failures.contains(id))
      co_return fail(failures.value(id));
    co_return Result<void>();
  }
};

}  // namespace quelta::testing
