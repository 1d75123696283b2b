#pragma once

#include "core/time/wall_clock.h"

#include <QCoroTask>

#include <optional>

class QQuickItem;

namespace quelta {

// The plain time-of-day dialog the activities list rows open. It changes nothing itself: the caller
// applies the picked time.
class ActivityDateTimePickers {
 public:
  // Opens the dialog over the context item's window at `initial`; completes with the picked time, or none
  // when the dialog is cancelled, dismissed or cannot be shown (no context, the context gone).
  static QCoro::Task<std::optional<TimeOfDay>> selectTime(QQuickItem* context, TimeOfDay initial);
};

}  // namespace quelta
