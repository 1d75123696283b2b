/*
 * Lets a view move activities in time by handing requests to a mixin that is built on first use
 * from the current feed's bloc. QML enters through reschedule, which converts its dates and starts
 * changeActivityTime as a detached coroutine; the other calls go straight to the mixin. The mixin
 * reaches back through host callbacks to ask about recurring activities and to announce a finished
 * change. A feed must be set first, since without one the requests do nothing.
 */
#include "features/activities/presentation/shared_views/activity_rescheduler.h"

#include "features/activities/detail_form/activity_detail_dialogs.h"
#include "features/activities/presentation/activities_feed.h"

#include <QQuickItem>

namespace quelta {

namespace {

DateTime localOf(const QDateTime& value) {
  return DateTime::fromMillisecondsSinceEpoch(value.toMSecsSinceEpoch());
}

// A free coroutine, so nothing it uses after the wait lives in the rescheduler.
QCoro::Task<std::optional<ActivitySeriesEditChoice>> askRecurringTime(QPointer<QQuickItem> context,
                                                                      QPointer<ActivityRescheduler> owner) {
  // The dialogs object sits in the coroutine frame, so it stays alive until the answer arrives.
  ActivityDetailDialogs dialogs(context.data());
  // The signal is connected before the dialog is asked for, so an opening during that call is
  // still reported.
  if (owner)
    QObject::connect(&dialogs, &ActivityDetailDialogs::dialogOpened, owner.data(),
                     &ActivityRescheduler::dialogOpened);
  auto asking = dialogs.showRecurringTimeDialog();
  co_return co_await asking;
}

}  // namespace

ActivityRescheduler::ActivityRescheduler(QObject* parent) : ActivityReschedulePort(parent) {}

ActivityRescheduler::~ActivityRescheduler() = default;

void ActivityRescheduler::setFeed(ActivitiesFeed* feed) {
  if (feed_ == feed)
    return;
  feed_ = feed;
  // The mixin holds the old feed's bloc, so it is dropped here and the next request builds one for
  // the new feed.
  mixin_.reset();
  Q_EMIT feedChanged();
}

QQuickItem* ActivityRescheduler::dialogContext() const {
  if (dialogContext_)
    return dialogContext_;
  // This gives null when the parent is not a QQuickItem.
  return qobject_cast<QQuickItem*>(parent());
}

void ActivityRescheduler::setDialogContext(QQuickItem* item) {
  if (dialogContext_ == item)
    return;
  dialogContext_ = item;
  Q_EMIT dialogContextChanged();
}

ActivityRescheduleMixin* ActivityRescheduler::mixin() {
  // The feed is tested before the cached mixin because the QPointer turns null when the feed is
  // destroyed, while mixin_ may still exist.
  if (!feed_)
    return nullptr;
  if (!mixin_) {
    // The callbacks capture a bare this, which relies on mixin_ being owned by this object.
    ActivityRescheduleMixin::Host host;
    // The rescheduler goes with its view; while it exists the view is shown, and its feed must be there.
    host.isShown = [this] { return !feed_.isNull(); };
    host.showRecurringTimeDialog = [this] {
      return askRecurringTime(QPointer<QQuickItem>(dialogContext()), QPointer<ActivityRescheduler>(this));
    };
    host.onRescheduled = [this] { Q_EMIT rescheduled(); };
    mixin_ = std::make_unique<ActivityRescheduleMixin>(feed_->bloc(), std::move(host));
  }
  return mixin_.get();
}

// The arguments are taken by value because the coroutine can outlive the caller's variables while
// it waits.
QCoro::Task<> ActivityRescheduler::changeActivityTime(Activity activity, DateTime newStart,
                                                      std::optional<DateTime> newEnd, DateTime day) {
  ActivityRescheduleMixin* target = mixin();
  if (!target)
    co_return;
  // The mixin drops the rest of the change itself when it goes with this object.
  auto changing = target->changeActivityTime(std::move(activity), newStart, newEnd, day);
  co_await changing;
}

void ActivityRescheduler::updateRecurringOccurrenceTime(const Activity& activity, const DateTime& day,
                                                        const DateTime& newStart,
                                                        const std::optional<DateTime>& newEnd) {
  if (ActivityRescheduleMixin* target = mixin())
    target->updateRecurringOccurrenceTime(activity, day, newStart, newEnd);
}

void ActivityRescheduler::moveThisRecurringOccurrence(const Activity& activity, const DateTime& oldDay,
                                                      const DateTime& newStart,
                                                      const std::optional<DateTime>& newEnd,
                                                      const DateTime& targetDay) {
  if (ActivityRescheduleMixin* target = mixin())
    target->moveThisRecurringOccurrence(activity, oldDay, newStart, newEnd, targetDay);
}

void ActivityRescheduler::shiftActivityChildren(const QString& parentId, Microseconds delta,
                                                const QSet<QString>& excludeIds) {
  if (ActivityRescheduleMixin* target = mixin())
    target->shiftActivityChildren(parentId, delta, excludeIds);
}

void ActivityRescheduler::reschedule(const ActivityValue& activity, const QDateTime& newStart,
                                     const QVariant& newEnd, const QDateTime& day) {
  if (!activity.valid())
    return;
  std::optional<DateTime> end;
  // An undefined value from QML fails this test and means no end; the isValid check also rejects
  // text that converts to no date.
  if (newEnd.canConvert<QDateTime>() && newEnd.toDateTime().isValid())
    end = localOf(newEnd.toDateTime());
  // Dropping the task does not cancel it: a QCoro coroutine starts at once and runs on after its
  // Task is destroyed.
  QCoro::Task<> detached = changeActivityTime(activity.activity(), localOf(newStart), end, localOf(day));
}

}  // namespace quelta

#include "moc_activity_rescheduler.cpp"
