/*
 * Turns the bloc's state stream into one snapshot value with change signals, and sends the views'
 * edits back to the bloc as events. Each state, the first included, goes through apply, which
 * compares it with previous_ before storing it. Edits leave the snapshot alone; it changes only
 * when a state with different data arrives. Completions take a direct path: their writes are
 * worked out, applied and kept under a token, so that undoCompletion can reverse them.
 */
#include "features/activities/presentation/activities_feed.h"

#include "features/activities/presentation/list/activity_list_edits.h"
#include "features/activities/state/activities_bloc.h"

#include <QPointer>

namespace quelta {

namespace {

// Entries that hold no activity, or an invalid one, are dropped silently, so the result can be
// shorter than the input; the order is kept.
QList<Activity> activitiesOf(const QVariantList& values) {
  QList<Activity> out;
  out.reserve(values.size());
  for (const QVariant& value : values) {
    if (value.canConvert<ActivityValue>()) {
      const ActivityValue activity = value.value<ActivityValue>();
      if (activity.valid())
        out.append(activity.activity());
    }
  }
  return out;
}

// The conversion to local time comes first, so 22:30 UTC on 3 May counts as 4 May for a user at
// UTC+2.
DateTime dayOf(const QDateTime& day) {
  const QDate date = day.toLocalTime().date();
  return CalendarDate(date.year(), date.month(), date.day());
}

}  // namespace

ActivitiesFeed::ActivitiesFeed(ActivitiesBloc& bloc, QObject* parent)
    : QObject(parent), bloc_(bloc), previous_(ActivitiesInitial{}) {
  apply(bloc_.state());
  // Nothing else starts the holder's watch; from then on it follows the database and workspace switches.
  if (std::holds_alternative<ActivitiesInitial>(bloc_.state()))
    bloc_.add(WatchActivitiesEvent{});
  // The listener can outlive the feed, because the destructor starts the cancel without waiting
  // for it; the guarded pointer makes a late state a no-op.
  QPointer<ActivitiesFeed> self(this);
  subscription_ = bloc_.stream().listen([self](const ActivitiesState& state) {
    if (self)
      self->apply(state);
  });
}

ActivitiesFeed::~ActivitiesFeed() {
  QCoro::Task<void> cancelling = subscription_.cancel();
}

bool ActivitiesFeed::loaded() const {
  return std::holds_alternative<ActivitiesLoaded>(previous_);
}

void ActivitiesFeed::apply(const ActivitiesState& state) {
  const bool wasLoaded = loaded();
  // Both rules need the old state, so they run before previous_ is overwritten, as does the
  // loaded() call above.
  const std::optional<QString> toast = ActivitiesPageRules::errorToastFor(previous_, state);
  const bool same = ActivitiesPageRules::sameData(previous_, state);
  previous_ = state;
  if (!same) {
    // Stays empty for a state without data, so leaving the loaded state clears what the views
    // show.
    ActivitiesSnapshot next;
    if (const auto* data = std::get_if<ActivitiesLoaded>(&state)) {
      next.activities = data->activities;
      next.exceptions = data->exceptions;
    }
    // Snapshot values compare by revision alone, so each new one needs its own number; the first
    // is 1, distinct from the default snapshot's 0.
    next.revision = ++revision_;
    snapshot_ = ActivitiesSnapshotValue(std::move(next));
    Q_EMIT snapshotChanged();
  }
  // Sent after the snapshot is replaced, so a handler already reads the matching data.
  if (wasLoaded != loaded())
    Q_EMIT loadedChanged();
  if (toast)
    Q_EMIT errorToast(*toast);
}

void ActivitiesFeed::addActivity(const ActivityValue& activity) {
  if (activity.valid())
    bloc_.add(AddActivityEvent{activity.activity()});
}

void ActivitiesFeed::updateActivity(const ActivityValue& activity) {
  if (activity.valid())
    updateActivity(activity.activity(), std::nullopt);
}

void ActivitiesFeed::updateActivity(const Activity& activity, std::optional<ActivityException> exception) {
  bloc_.add(UpdateActivityEvent{activity, std::move(exception)});
}

void ActivitiesFeed::batchUpdate(const QVariantList& activities) {
  bloc_.add(BatchUpdateActivitiesEvent{activitiesOf(activities)});
}

void ActivitiesFeed::reorder(const QVariantList& activities) {
  bloc_.add(ReorderActivitiesEvent{activitiesOf(activities)});
}

void ActivitiesFeed::deleteActivity(const QString& id) {
  bloc_.add(DeleteActivityEvent{id});
}

void ActivitiesFeed::saveException(const ActivityException& exception) {
  bloc_.add(SaveActivityExceptionEvent{exception});
}

void ActivitiesFeed::deleteException(const QString& id) {
  bloc_.add(DeleteActivityExceptionEvent{id});
}

int ActivitiesFeed::setCompleted(const ActivityValue& activity, const QDateTime& day, bool completed) {
  if (!activity.valid())
    return 0;
  const DateTime at = dayOf(day);
  // The writes are worked out before they are applied, and the same set is kept for the undo.
  Completion completion{bloc_.completionWritesFor(completed, at, activity.activity()), at,
                        activity.activity(), completed};
  bloc_.applyCompletionWrites(completion.writes);
  // Tokens start at 1, which leaves 0 free to mean that nothing was done.
  const int token = nextToken_++;
  completions_.insert(token, std::move(completion));
  return token;
}

int ActivitiesFeed::completeOccurrence(const ActivityValue& activity, const QDateTime& day) {
  if (!activity.valid())
    return 0;
  const ActivitiesSnapshot& data = snapshot();
  // An undo of a completion that wrote nothing would reopen a day the user completed earlier.
  if (ActivityListEdits::isAlreadyCompleted(data.activities, data.exceptions, activity.activity(),
                                            dayOf(day)))
    return 0;
  return setCompleted(activity, day, true);
}

void ActivitiesFeed::undoCompletion(int token) {
  const auto found = completions_.constFind(token);
  if (found == completions_.constEnd())
    return;
  // Copied because erasing destroys the stored entry. With the entry gone, a second undo with the
  // same token does nothing.
  const Completion completion = found.value();
  completions_.erase(found);
  bloc_.undoCompletionWrites(completion.writes, completion.day, completion.activity, !completion.completed);
}

}  // namespace quelta

#include "moc_activities_feed.cpp"
