#pragma once

#include "core/error/failure.h"
#include "core/time/clock.h"

#include <QCoroTask>

namespace quelta {

class AppDatabase;

// Turns the completions that older versions stored as "completed" status overrides of occurrence
// exceptions into completed days of their series, and clears those overrides. What it has done shows in
// the rows themselves, so a later run finds nothing more to do, and a run cut short is finished by the
// next one.
class OverrideCompletionFold {
 public:
  explicit OverrideCompletionFold(AppDatabase& database, const Clock& clock = systemClock())
      : database_(database), clock_(clock) {}

  // The first failing read or write ends the run; what was folded before stays. The database may be
  // disposed while the run waits on it: the run then stops with a failure and touches it no more.
  QCoro::Task<Result<void>> run();

 private:
  static const Clock& systemClock();

  AppDatabase& database_;
  const Clock& clock_;
};

}  // namespace quelta
