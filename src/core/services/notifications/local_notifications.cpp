/*
 * Keeps one single-shot timer aimed at the soonest pending reminder. Changes to the set go through
 * arm, which restarts the timer; when it ends, fireDue takes out what is due, hands it to the
 * notifier and arms again.
 */
#include "core/services/notifications/local_notifications.h"

#include <algorithm>
#include <limits>

namespace quelta {

LocalNotifications::LocalNotifications(DesktopNotifier& notifier, const Clock& clock)
    : notifier_(notifier), clock_(clock) {
  timer_.setSingleShot(true);
  timer_.setTimerType(Qt::PreciseTimer);
  connect(&timer_, &QTimer::timeout, this, &LocalNotifications::fireDue);
}

void LocalNotifications::schedule(const PendingReminder& reminder) {
  pending_.insert(reminder.id, reminder);
  arm();
}

void LocalNotifications::show(const PendingReminder& reminder) {
  notifier_.notify(reminder);
}

void LocalNotifications::cancel(int id) {
  if (pending_.remove(id) > 0)
    arm();
}

QList<PendingReminder> LocalNotifications::pending() const {
  QList<PendingReminder> out = pending_.values();
  std::ranges::sort(out, [](const auto& a, const auto& b) { return a.fireAt.isBefore(b.fireAt); });
  return out;
}

void LocalNotifications::arm() {
  timer_.stop();
  if (pending_.isEmpty())
    return;
  const auto soonest = std::ranges::min_element(
      pending_, [](const auto& a, const auto& b) { return a.fireAt.isBefore(b.fireAt); });
  // Microseconds cut down to whole milliseconds: 1500 becomes 1, so the timer can end slightly
  // early; fireDue then finds nothing due and arms again. An overdue reminder gives a negative
  // wait, raised to 0 below.
  const qint64 waitMs = soonest->fireAt.difference(clock_.now()).count() / 1000;
  // A timer waits at most about 24 days; a later reminder re-arms when that one ends.
  timer_.start(int(std::clamp<qint64>(waitMs, 0, std::numeric_limits<int>::max())));
}

void LocalNotifications::fireDue() {
  const DateTime now = clock_.now();
  QList<PendingReminder> due;
  for (auto it = pending_.begin(); it != pending_.end();) {
    if (!it->fireAt.isAfter(now)) {
      due.append(*it);
      it = pending_.erase(it);
    } else {
      ++it;
    }
  }
  // Due reminders have left the set before the first notify, so a notifier that schedules or
  // cancels cannot disturb the loop above.
  std::ranges::sort(due, [](const auto& a, const auto& b) { return a.fireAt.isBefore(b.fireAt); });
  for (const PendingReminder& reminder : due)
    notifier_.notify(reminder);
  arm();
}

}  // namespace quelta

#include "moc_local_notifications.cpp"
