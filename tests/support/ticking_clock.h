#pragma once

#include "core/time/clock.h"

#include <atomic>

namespace quelta::test {

// A clock that moves on by one step at every reading, so no two stamps are ever equal by accident.
// Each component under test gets its own: a clock shared between them would hide skew between them.
class TickingClock final : public Clock {
 public:
  explicit TickingClock(DateTime start, Microseconds step = std::chrono::milliseconds(1))
      : micros_(start.microsecondsSinceEpoch()), step_(step.count()), utc_(start.isUtc()) {}

  DateTime now() const override {
    return DateTime::fromMicrosecondsSinceEpoch(micros_.fetch_add(step_), utc_);
  }

 private:
  mutable std::atomic<qint64> micros_;
  qint64 step_;
  bool utc_;
};

}  // namespace quelta::test
