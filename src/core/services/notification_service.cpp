/*
 * Does nothing: the coroutine ignores its flag and finishes without suspending.
 */
#include "core/services/notification_service.h"

namespace quelta {

QCoro::Task<void> NoOpNotificationService::reconcile(bool) {
  co_return;
}

}  // namespace quelta
