/*
 * Turns changes of activities and exceptions into calls on the notification backend. The watches
 * fill the caches and restart the debounce timer; the timer and the public calls meet in
 * singleFlight, which lets one runReconcile through at a time. That run gathers settings,
 * activities and exceptions, from the caches where they are filled, and applyPlan then brings the
 * pending set in line by comparing ids. Since runs suspend at reads, each checks after an await
 * whether the service still exists before it touches a member.
 */
#include "features/activities/notifications/desktop_notification_service.h"

#include "core/settings/language_codes.h"

#include <QCoroSignal>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace quelta {

namespace {

// The reminders speak the interface's language, decided by the same rule; texts and ids use "ru" or "en".
QString languageOf(const Settings& settings) {
  return LanguageCodes::isRussian(settings.language) ? u"ru"_s : u"en"_s;
}

// Gives "Starts at 09:05", hour and minute padded to two digits, with the description on a second
// line when there is one.
QString bodyFor(const Activity& activity, const DateTime& start, const QString& language) {
  const QString time =
      u"%1:%2"_s.arg(start.hour(), 2, 10, QChar(u'0')).arg(start.minute(), 2, 10, QChar(u'0'));
  const QString when = (language == u"ru"_s ? u"Начало в "_s : u"Starts at "_s) + time;
  return activity.description.isEmpty() ? when : when + u'\n' + activity.description;
}

}  // namespace

// The notification backend and the clock are held by reference, so both must outlive the service.
DesktopNotificationService::DesktopNotificationService(std::shared_ptr<ActivitiesRepository> activities,
                                                       std::shared_ptr<SettingsRepository> settings,
                                                       LocalNotifications& notifications, const Clock& clock,
                                                       std::chrono::milliseconds debounce)
    : activities_(std::move(activities)),
      settings_(std::move(settings)),
      notifications_(notifications),
      clock_(clock) {
  // Starting a running timer restarts it, so a burst of changes leads to one run, a full interval
  // after the last of them.
  debounce_.setSingleShot(true);
  debounce_.setInterval(debounce);
  // Goes past reconcile(), which would drop the lists the watches have just cached.
  connect(&debounce_, &QTimer::timeout, this, [this] { singleFlight(false); });
}

DesktopNotificationService::~DesktopNotificationService() {
  dispose();
  // Callers waiting for the run under way are released; the run itself stops at its next await.
  if (running_)
    Q_EMIT runFinished();
}

QCoro::Task<void> DesktopNotificationService::init() {
  const LifetimeGuard guard = lifetime_.guard();
  // Lets a disposed service start again; watch() then subscribes anew because dispose() emptied
  // both subscriptions.
  disposed_ = false;
  initialised_ = true;
  // Watching begins before the first read, so a change that arrives during that read still
  // schedules another run.
  watch();
  auto first = reconcile();
  co_await first;
  if (!guard)
    co_return;
}

void DesktopNotificationService::watch() {
  // An existing subscription is kept, so a repeated init() does not listen twice.
  if (!activitiesWatch_) {
    activitiesWatch_ = activities_->watchActivities().listen(
        [this](const QList<Activity>& list) {
          cachedActivities_ = list;
          scheduleReconcile();
        },
        [this](const StreamError& error) {
          // After an error the cached list may be out of date; without it the next run reads from
          // the repository.
          cachedActivities_.reset();
          log_.warning(u"Activities watch failed in NotificationService"_s, describeException(error));
        });
  }
  if (!exceptionsWatch_) {
    exceptionsWatch_ = activities_->watchExceptions().listen(
        [this](const QList<ActivityException>& list) {
          cachedExceptions_ = list;
          scheduleReconcile();
        },
        [this](const StreamError& error) {
          cachedExceptions_.reset();
          log_.warning(u"Exceptions watch failed in NotificationService"_s, describeException(error));
        });
  }
}

void DesktopNotificationService::scheduleReconcile() {
  // Keeps a late change from restarting the timer that dispose() has stopped.
  if (!disposed_)
    debounce_.start();
}

QCoro::Task<void> DesktopNotificationService::reconcile(bool rescheduleAll) {
  // Empty caches make the run read the repository afresh, unless a watch delivers a new list
  // first.
  cachedActivities_.reset();
  cachedExceptions_.reset();
  return singleFlight(rescheduleAll);
}

void DesktopNotificationService::updateExceptions(const QList<ActivityException>& exceptions) {
  index_ = ActivityExceptionIndex::of(exceptions);
}

QCoro::Task<void> DesktopNotificationService::singleFlight(bool rescheduleAll) {
  const LifetimeGuard guard = lifetime_.guard();
  if (running_) {
    // The caller waits for the run under way; the changes it brings are picked up by one more run.
    rerunRequested_ = true;
    // One further run serves all the requests made meanwhile, so it reschedules everything if a
    // single one of them asked for that.
    pendingRescheduleAll_ = pendingRescheduleAll_ || rescheduleAll;
    co_await qCoro(this, &DesktopNotificationService::runFinished);
    co_return;
  }
  // Set before the first await; a call made while the run is suspended then joins it instead of
  // starting a second.
  running_ = true;
  ++runsStarted_;
  auto run = runReconcile(rescheduleAll);
  co_await run;
  if (!guard)
    co_return;
  // Cleared before the signal, otherwise a caller it wakes that asks for another reconcile would
  // wait on a run that is already over.
  running_ = false;
  Q_EMIT runFinished();
  if (rerunRequested_ && !disposed_) {
    // Both flags are cleared before the next run starts, so requests made during that run count
    // towards yet another. The task is not awaited: a QCoro task starts running at once.
    rerunRequested_ = false;
    singleFlight(std::exchange(pendingRescheduleAll_, false));
  }
}

QCoro::Task<void> DesktopNotificationService::runReconcile(bool rescheduleAll) {
  const LifetimeGuard guard = lifetime_.guard();
  auto readSettings = settings_->getSettings();
  const Result<Settings> settings = co_await readSettings;
  // A disposed service sends no more reads: the account's database is closing, and a read sent now
  // could be answered after the last turn of the event loop, leaving this run suspended for good.
  if (!guard || disposed_)
    co_return;
  // When the settings cannot be read, the language of the last successful read stays, or "en"
  // before there was one.
  if (settings)
    languageCode_ = languageOf(*settings);

  QList<Activity> activities;
  if (cachedActivities_) {
    activities = *cachedActivities_;
  } else {
    auto read = activities_->getActivities();
    const Result<QList<Activity>> fresh = co_await read;
    if (!guard || disposed_)
      co_return;
    if (fresh)
      activities = *fresh;
    else
      log_.warning(u"Failed to get activities for reconcile: "_s + fresh.error().message);
  }
  QList<ActivityException> exceptions;
  if (cachedExceptions_) {
    exceptions = *cachedExceptions_;
  } else {
    auto read = activities_->getExceptions();
    const Result<QList<ActivityException>> fresh = co_await read;
    if (!guard)
      co_return;
    if (fresh)
      exceptions = *fresh;
    else
      log_.warning(u"Failed to get exceptions for reconcile: "_s + fresh.error().message);
  }
  // Must come before applyPlan, which plans and words the reminders from `index_`.
  updateExceptions(exceptions);
  applyPlan(activities, rescheduleAll);
}

void DesktopNotificationService::applyPlan(const QList<Activity>& activities, bool rescheduleAll) {
  QList<ScheduledNotification> plan =
      NotificationPlan::build(activities, index_, languageCode_, clock_.now());
  // Sorting puts the soonest first, so the cut below drops the latest: of 70 planned reminders the
  // last 6 wait for a later run. A stable sort keeps the plan's order among equal times, so the
  // same input is cut the same way.
  std::ranges::stable_sort(plan, [](const auto& a, const auto& b) { return a.fireAt.isBefore(b.fireAt); });
  if (plan.size() > kMaxPending)
    plan.resize(kMaxPending);
  // The pointers lead into `activities`, which outlives this call.
  QHash<QString, const Activity*> byId;
  for (const Activity& activity : activities)
    byId.insert(activity.id, &activity);
  QHash<int, PendingReminder> wanted;
  for (const ScheduledNotification& n : plan) {
    // Never null, since every planned entry carries the id of an activity from this same list.
    const Activity* activity = byId.value(n.activityId);
    const Activity shown = index_.applyExceptionTo(*activity, n.occurrenceDay);
    // Has a value, because the plan holds no entry without a due time. Only its hour and minute
    // are used, joined to the occurrence's day. The text names this start, not the firing time:
    // with a start at 09:00 and a lead of 15 minutes, the reminder fires at 08:45 and says 09:00.
    const auto due = index_.effectiveDueTimeFor(*activity, n.occurrenceDay);
    const DateTime start = DateTime::local(n.occurrenceDay.year(), n.occurrenceDay.month(),
                                           n.occurrenceDay.day(), due->hour(), due->minute());
    wanted.insert(n.id, {n.id, shown.title, bodyFor(shown, start, languageCode_), n.activityId, n.fireAt});
  }
  // Ids carry everything a reminder shows, so a kept id needs no new hand-over unless asked for.
  for (const PendingReminder& pending : notifications_.pending()) {
    // With 1 and 2 pending and 2 and 3 wanted, 1 is cancelled and 3 scheduled below; with
    // `rescheduleAll` both 1 and 2 go, and 2 and 3 are scheduled.
    if (!wanted.contains(pending.id) || rescheduleAll)
      notifications_.cancel(pending.id);
  }
  // Read again after the cancelling, so that a wanted reminder just cancelled is seen as missing
  // and handed over anew.
  const QList<PendingReminder> stillPending = notifications_.pending();
  for (const PendingReminder& reminder : std::as_const(wanted)) {
    if (!std::ranges::any_of(stillPending, [&](const auto& p) { return p.id == reminder.id; }))
      notifications_.schedule(reminder);
  }
}

void DesktopNotificationService::resumed() {
  // Passing true hands every wanted reminder over again, even those the backend still lists as
  // pending.
  if (initialised_)
    reconcile(true);
}

// May run twice, as the destructor calls it again: the second time the subscriptions are empty and
// nothing is cancelled. Pending reminders are left as they are.
void DesktopNotificationService::dispose() {
  disposed_ = true;
  debounce_.stop();
  cachedActivities_.reset();
  cachedExceptions_.reset();
  if (activitiesWatch_)
    activitiesWatch_->cancel();
  if (exceptionsWatch_)
    exceptionsWatch_->cancel();
  activitiesWatch_.reset();
  exceptionsWatch_.reset();
}

QStringList DesktopNotificationService::getPendingNotifications() const {
  QStringList out;
  // Title and time go into one arg() call, so a "%3" inside a title is not taken for a
  // placeholder.
  for (const PendingReminder& p : notifications_.pending())
    out << u"%1 %2 at %3"_s.arg(p.id).arg(p.title, p.fireAt.toIso8601String());
  return out;
}

void DesktopNotificationService::scheduleTestNotification() {
  // The text is worded for the moment it appears, ten seconds after this call.
  notifications_.schedule({0, u"Test reminder"_s, u"Scheduled ten seconds ago"_s, QString(),
                           clock_.now().add(std::chrono::seconds(10))});
}

void DesktopNotificationService::showImmediateNotification() {
  notifications_.show({0, u"Test reminder"_s, u"Shown at once"_s, QString(), clock_.now()});
}

}  // namespace quelta

#include "moc_desktop_notification_service.cpp"
