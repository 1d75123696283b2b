#pragma once

#include <QCoroTask>

#include <functional>
#include <memory>

namespace quelta {

// The local reminders. reconcile drops the cached activities and exceptions and plans every reminder
// again from the repositories, reading the settings language for the texts first. A call while a run is
// under way starts one more run after it; failures are logged ("Failed to reconcile notifications") and
// never reach the caller.
class NotificationService {
 public:
  virtual ~NotificationService() = default;
  virtual QCoro::Task<void> reconcile(bool rescheduleAll = false) = 0;
};

// Stands in until reminders are planned on the device: there is nothing to reconcile.
class NoOpNotificationService final : public NotificationService {
 public:
  QCoro::Task<void> reconcile(bool rescheduleAll = false) override;
};

// How a caller reaches the service at the moment of use, so an account switch that wires a new one is
// followed; may give none.
using NotificationServiceLookup = std::function<std::shared_ptr<NotificationService>()>;

}  // namespace quelta
