/*
 * Calls the injected store function when the welcome page asks to finish and announces completion
 * at most once, even when several presses overlap.
 */
#include "features/auth/presentation/welcome_view_model.h"

#include "core/logging/logger.h"

#include <QPointer>

namespace quelta {

WelcomeViewModel::WelcomeViewModel(MarkCompleted markCompleted, QObject* parent)
    : QObject(parent), markCompleted_(std::move(markCompleted)) {}

void WelcomeViewModel::finish() {
  // The task is not awaited; run gets a guarded pointer and its own copy of the callable, so
  // neither depends on this object outliving the store.
  QCoro::Task<void> finishing = run(QPointer<WelcomeViewModel>(this), markCompleted_);
}

QCoro::Task<void> WelcomeViewModel::run(QPointer<WelcomeViewModel> self, MarkCompleted markCompleted) {
  static const Logger log(QStringLiteral("WelcomePage"));
  try {
    auto marking = markCompleted();
    co_await marking;
  } catch (...) {
    // The flag stays pending, so the page stays and "Continue" can be pressed again.
    log.error(QStringLiteral("Failed to complete the welcome"), describeException(std::current_exception()));
    co_return;
  }
  if (!self || self->finished_)
    co_return;
  self->finished_ = true;
  Q_EMIT self->finished();
}

}  // namespace quelta

#include "moc_welcome_view_model.cpp"
