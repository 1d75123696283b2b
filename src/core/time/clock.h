#pragma once

#include "core/time/date_time.h"

#include <optional>

namespace quelta {

// The one way code reads the current time, so tests can fix it.
class Clock {
 public:
  virtual ~Clock() = default;
  // The current instant as a local value.
  virtual DateTime now() const = 0;
};

class SystemClock final : public Clock {
 public:
  DateTime now() const override;
};

// A clock that only moves when told to.
class ManualClock final : public Clock {
 public:
  explicit ManualClock(DateTime start) : now_(start) {}
  DateTime now() const override { return now_; }
  void set(DateTime value) { now_ = value; }
  void advance(Microseconds by) { now_ = now_.add(by); }

 private:
  DateTime now_;
};

// The update time of a local edit of a row stored with `stored`: `now`, but always past where a merge of
// the stored row is stamped (`mergeTime`), so that a row synced from a device whose clock runs ahead never
// makes the edit lose, and neither does a merge of that row made meanwhile elsewhere. When the clock is
// behind, the edit steps to the even microsecond after the merge's odd one. Every local write takes its time
// from here; a merge of two rows takes its time from mergeTime.
DateTime editTime(const DateTime& now, const std::optional<DateTime>& stored);

// The update time of a merge a device makes of two rows: the first odd microsecond after the later of them,
// whatever this device's clock reads. A merge is no person's edit: an edit made meanwhile on another device
// must stay the later one, and two devices merging the same two rows must write them under the same time.
// It is still later than both, since other devices hold each side's content under that side's time. `now`
// stands in only when neither row has a time.
DateTime mergeTime(const DateTime& now, const std::optional<DateTime>& a, const std::optional<DateTime>& b);

}  // namespace quelta
