#pragma once

#include "core/domain/activity.h"
#include "core/domain/activity_enums.h"
#include "core/domain/id_generator.h"
#include "core/time/clock.h"
#include "core/time/date_time.h"

#include <QCoroTask>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace quelta {

class ActivitiesBloc;

// How a view changes an activity's time: a plain activity is updated, an occurrence moved to another day
// becomes a detached copy, an occurrence changed on its own day asks whether the change is for this
// occurrence or for the series. Writes are events to the activities state holder; its state is read
// afresh at every step. Each host view holds one; after a completed change the host's `onRescheduled`
// runs once.
class ActivityRescheduleMixin {
 public:
  struct Host {
    // Whether the view is still on screen; nothing more is sent once it is not.
    std::function<bool()> isShown;
    // The "Change time?" question; none when it was closed without an answer.
    std::function<QCoro::Task<std::optional<ActivitySeriesEditChoice>>()> showRecurringTimeDialog;
    std::function<void()> onRescheduled;
  };

  ActivityRescheduleMixin(ActivitiesBloc& bloc, Host host,
                          std::shared_ptr<const Clock> clock = std::make_shared<SystemClock>(),
                          IdGenerator newId = randomUuidV4);
  ActivityRescheduleMixin(const ActivityRescheduleMixin&) = delete;
  ActivityRescheduleMixin& operator=(const ActivityRescheduleMixin&) = delete;

  // `day` is the calendar day on which the view showed the activity; times are local date-times. Safe to
  // destroy the mixin while the question is open: the rest of the change is then dropped.
  QCoro::Task<> changeActivityTime(Activity activity, DateTime newStart, std::optional<DateTime> newEnd,
                                   DateTime day);
  void updateRecurringOccurrenceTime(const Activity& activity, const DateTime& day, const DateTime& newStart,
                                     const std::optional<DateTime>& newEnd);
  // Sends the plan's hiding rows and the detached copy together, or nothing when the view is gone: the
  // rows alone would hide the occurrence everywhere.
  void moveThisRecurringOccurrence(const Activity& activity, const DateTime& oldDay, const DateTime& newStart,
                                   const std::optional<DateTime>& newEnd, const DateTime& targetDay);
  // The series takes the new times; the exception rows of days before `day` stay.
  void applyTimeChangesToSeries(const Activity& activity, const DateTime& newStart,
                                const std::optional<DateTime>& newEnd, const DateTime& day);
  void shiftActivityChildren(const QString& parentId, Microseconds delta,
                             const QSet<QString>& excludeIds = {});

  // The offset of the new start from the occurrence's own start on `day` (zero without a due time).
  static Microseconds deltaFor(const Activity& activity, const DateTime& newStart, const DateTime& day);

 private:
  bool shown() const { return !host_.isShown || host_.isShown(); }
  void rescheduled() const {
    if (host_.onRescheduled)
      host_.onRescheduled();
  }

  ActivitiesBloc& bloc_;
  Host host_;
  std::shared_ptr<const Clock> clock_;
  IdGenerator newId_;
  // Lives as long as the mixin; a change waiting on the question holds it weakly.
  std::shared_ptr<const int> alive_ = std::make_shared<const int>(0);
};

}  // namespace quelta
