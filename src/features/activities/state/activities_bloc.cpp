/*
 * Turns events into use case calls and publishes the outcome as state. onEvent passes a watch
 * request to onWatch, whose subscription feeds data and errors back in as further events, which
 * become states in onUpdated and onWatchFailed. The remaining events are writes: a success emits
 * nothing here, and a failure goes to reportFailure, except for link writes. The holder can close
 * while a handler waits, so onWatch and the write handlers take a guard first and test it after an
 * await before they touch a member again.
 */
#include "features/activities/state/activities_bloc.h"

#include "core/async/stream_operators.h"
#include "core/logging/logger.h"

#include <QHash>

#include <utility>

namespace quelta {
namespace {

using Lists = std::pair<QList<Activity>, QList<ActivityException>>;

// Returns a reference into the state, good only until the next emit. The static list gives the
// other states something to refer to that outlives the call.
const QList<Activity>& loadedActivities(const ActivitiesState& state) {
  static const QList<Activity> none;
  const auto* loaded = std::get_if<ActivitiesLoaded>(&state);
  return loaded ? loaded->activities : none;
}

}  // namespace

ActivitiesBloc::ActivitiesBloc(UseCases useCases, std::shared_ptr<const Clock> clock)
    : Bloc(ActivitiesInitial{}), useCases_(std::move(useCases)), clock_(std::move(clock)) {}

ActivitiesBloc::~ActivitiesBloc() {
  ActivitiesBloc::close();
}

// The member is emptied before the cancel starts, so a second call finds nothing to cancel. The
// task is not awaited, which lets close stay an ordinary function.
void ActivitiesBloc::stopWatch() {
  if (auto previous = std::exchange(subscription_, nullptr))
    QCoro::Task<void> cancelling = previous->cancel();
}

void ActivitiesBloc::close() {
  stopWatch();
  Bloc::close();
}

// The event is taken by value: it lives in the coroutine's frame, so the pointers from get_if stay
// good across the awaits below.
QCoro::Task<void> ActivitiesBloc::onEvent(ActivitiesEvent event) {
  if (std::holds_alternative<WatchActivitiesEvent>(event)) {
    co_await onWatch();
  } else if (const auto* updated = std::get_if<ActivitiesUpdatedEvent>(&event)) {
    onUpdated(*updated);
  } else if (const auto* failed = std::get_if<ActivitiesWatchFailedEvent>(&event)) {
    onWatchFailed(failed->message);
  } else {
    // Writes hold the pending saves until they are stored, so quitting waits for them.
    const PendingSaves::Hold hold = pendingSaves_ ? pendingSaves_->hold() : PendingSaves::Hold();
    if (auto* batch = std::get_if<BatchUpdateActivitiesEvent>(&event)) {
      auto handling = onBatchUpdate(std::move(batch->activities));
      co_await handling;
    } else if (auto* links = std::get_if<SyncBidirectionalLinksEvent>(&event)) {
      auto handling = onSyncLinks(std::move(links->activityId), std::move(links->relatedIds));
      co_await handling;
    } else {
      auto handling = onWrite(std::move(event));
      co_await handling;
    }
  }
}

QCoro::Task<void> ActivitiesBloc::onWatch() {
  const LifetimeGuard alive = guard();
  // Taking the subscription out before waiting keeps another watch or a close from cancelling the
  // same one again.
  if (auto previous = std::exchange(subscription_, nullptr)) {
    co_await previous->cancel();
    if (!alive)
      co_return;
    // Another watch may have started while this one waited: only the latest stays.
    stopWatch();
  }
  // This replaces loaded data too. Until the first update arrives, reorder, batch and link events
  // are dropped, and a failure becomes ActivitiesError.
  emit(ActivitiesLoading{});
  Stream<Lists> combined =
      combineLatest2(useCases_.watchActivities->call({}), useCases_.watchActivityExceptions->call({}),
                     [](const QList<Activity>& activities, const QList<ActivityException>& exceptions) {
                       return Lists(activities, exceptions);
                     });
  // The callbacks only add events, so states are still emitted from the handlers. They capture
  // this, which is why close stops the watch before it closes the base.
  subscription_ = std::make_shared<StreamSubscription>(combined.listen(
      [this](const Lists& lists) {
        add(ActivitiesUpdatedEvent{lists.first, lists.second});
      },
      [this](const StreamError& error) { add(ActivitiesWatchFailedEvent{describeException(error)}); }));
}

void ActivitiesBloc::onUpdated(const ActivitiesUpdatedEvent& event) {
  const auto* loaded = std::get_if<ActivitiesLoaded>(&state());
  // An edit of an activity leaves the exception list as it was (the very same shared list): its index,
  // a function of that list alone, is kept instead of being built again over every row.
  ActivityExceptionIndex index = loaded && loaded->exceptions.rows().isSharedWith(event.exceptions)
                                     ? loaded->exceptions
                                     : ActivityExceptionIndex::of(event.exceptions);
  // copyWith builds the whole new state before emit replaces the one that loaded points into, so
  // loaded must not be read after the emit.
  if (loaded) {
    emit(loaded->copyWith({.activities = event.activities, .exceptions = index, .clearErrorMessage = true}));
    return;
  }
  emit(ActivitiesLoaded{event.activities, std::move(index), std::nullopt});
}

void ActivitiesBloc::onWatchFailed(const QString& message) {
  reportFailure(message);
}

void ActivitiesBloc::reportFailure(const QString& message) {
  if (const auto* loaded = std::get_if<ActivitiesLoaded>(&state())) {
    emit(loaded->copyWith({.errorMessage = message}));
    return;
  }
  emit(ActivitiesError{message});
}

QCoro::Task<void> ActivitiesBloc::onWrite(ActivitiesEvent event) {
  const LifetimeGuard alive = guard();
  Result<void> result;
  if (auto* add = std::get_if<AddActivityEvent>(&event)) {
    auto call = useCases_.addActivity->call({std::move(add->activity)});
    result = co_await call;
  } else if (auto* update = std::get_if<UpdateActivityEvent>(&event)) {
    auto call = useCases_.updateActivity->call({std::move(update->activity), std::move(update->exception)});
    result = co_await call;
  } else if (auto* remove = std::get_if<DeleteActivityEvent>(&event)) {
    auto call = useCases_.deleteActivity->call({std::move(remove->activityId)});
    result = co_await call;
  } else if (auto* save = std::get_if<SaveActivityExceptionEvent>(&event)) {
    auto call = useCases_.saveActivityException->call({std::move(save->exception)});
    result = co_await call;
  } else if (auto* drop = std::get_if<DeleteActivityExceptionEvent>(&event)) {
    auto call = useCases_.deleteActivityException->call({std::move(drop->exceptionId)});
    result = co_await call;
  } else if (auto* reorder = std::get_if<ReorderActivitiesEvent>(&event)) {
    // A reorder needs loaded data; in the other states it is dropped without a message.
    if (!std::holds_alternative<ActivitiesLoaded>(state()))
      co_return;
    auto call = useCases_.reorderActivities->call(std::move(reorder->activities));
    result = co_await call;
  }
  if (!alive)
    co_return;
  if (!result)
    reportFailure(result.error().message);
}

QCoro::Task<void> ActivitiesBloc::onBatchUpdate(QList<Activity> activities) {
  if (!std::holds_alternative<ActivitiesLoaded>(state()))
    co_return;
  const LifetimeGuard alive = guard();
  // The local shared pointer keeps the use case alive while a call is suspended, even if the
  // holder goes away meanwhile. Activities are written one after another, each waiting for the one
  // before.
  std::shared_ptr<UpdateActivity> update = useCases_.updateActivity;
  for (Activity& activity : activities) {
    auto call = update->call({std::move(activity), std::nullopt});
    const Result<void> result = co_await call;
    if (!alive)
      co_return;
    if (!result) {
      // Those before stay written; those after are not tried.
      reportFailure(result.error().message);
      co_return;
    }
  }
}

QCoro::Task<void> ActivitiesBloc::onSyncLinks(QString activityId, QStringList relatedIds) {
  const auto* loaded = std::get_if<ActivitiesLoaded>(&state());
  if (!loaded)
    co_return;
  // A copy of the activities, since the state may be replaced during the awaits below. The loop
  // does not update it: an id listed twice is written twice from the same copy, and the link still
  // appears once.
  QHash<QString, Activity> byId;
  for (const Activity& activity : loaded->activities)
    byId.insert(activity.id, activity);
  const LifetimeGuard alive = guard();
  std::shared_ptr<UpdateActivity> update = useCases_.updateActivity;
  std::shared_ptr<const Clock> clock = clock_;
  for (const QString& relatedId : relatedIds) {
    const auto it = byId.constFind(relatedId);
    // Unknown ids and links already present are skipped. For activity "a" with related ids "b" and
    // "c", where "b" already lists "a", only "c" is written, with "a" appended.
    if (it == byId.cend() || it->relatedActivityIds.contains(activityId))
      continue;
    Activity linked = *it;
    linked.relatedActivityIds.append(activityId);
    linked.updatedAt = clock->now();
    // Links are only added; a failure here shows nothing.
    auto call = update->call({std::move(linked), std::nullopt});
    const Result<void> ignored = co_await call;
    (void)ignored;
    if (!alive)
      co_return;
  }
}

ActivityCompletionWrites ActivitiesBloc::completionWritesFor(bool completed, const DateTime& day,
                                                             const Activity& activity) const {
  const auto* loaded = std::get_if<ActivitiesLoaded>(&state());
  return activityCompletionWrites(loadedActivities(state()), completed, day, activity,
                                  loaded ? loaded->exceptions : ActivityExceptionIndex::empty(),
                                  clock_->now());
}

// Sent as an ordinary update event, so onWrite handles it with the pending-saves hold and the
// failure report.
void ActivitiesBloc::applyCompletionWrites(const ActivityCompletionWrites& writes) {
  add(UpdateActivityEvent{writes.activity, writes.clearedException});
}

void ActivitiesBloc::undoCompletionWrites(const ActivityCompletionWrites& writes, const DateTime& day,
                                          const Activity& activity, bool restoreCompleted) {
  // Computed over the activities loaded now, not those present when the writes were made. The
  // exception row goes in the same event as the activity.
  Activity restored =
      toggleActivityCompletion(loadedActivities(state()), restoreCompleted, day, activity, clock_->now());
  add(UpdateActivityEvent{std::move(restored), restoredOverrideRow(writes)});
}

std::optional<ActivityException> ActivitiesBloc::restoredOverrideRow(
    const ActivityCompletionWrites& writes) const {
  const auto* loaded = std::get_if<ActivitiesLoaded>(&state());
  // Without a status to put back, or without loaded rows to find it in, the undo carries the
  // activity alone. The same happens when the row is no longer in the list.
  if (!writes.undoStatus || !loaded)
    return std::nullopt;
  for (const ActivityException& row : loaded->exceptions.rows()) {
    if (row.id == writes.undoStatus->exceptionId) {
      // Starts from the row as it is loaded now and changes only the status and the update time,
      // so its other fields keep their current values.
      ActivityException restored = row;
      restored.overrideStatus = writes.undoStatus->status;
      restored.updatedAt = clock_->now();
      return restored;
    }
  }
  return std::nullopt;
}

}  // namespace quelta
