#pragma once

#include "core/time/date_time.h"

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

}  // namespace quelta
