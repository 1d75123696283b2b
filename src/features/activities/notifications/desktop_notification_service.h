#pragma once

#include "core/async/lifetime.h"
#include "core/async/stream.h"
#include "core/logging/logger.h"
#include "core/services/notification_service.h"
#include "core/services/notifications/local_notifications.h"
#include "core/settings/settings_repository.h"
#include "features/activities/data/activities_repository.h"
#include "features/activities/notifications/notification_plan.h"

#include <QObject>
#include <QTimer>

#include <chrono>
#include <memory>
#include <optional>

namespace quelta {

// Keeps the pending reminders in step with the active workspace's activities: every change of the
// activities or their exceptions (folded by a debounce) runs a reconcile that plans the reminders, keeps
// the soonest and makes the pending set equal to them. At most one reconcile runs at a time; changes that
// arrive during a run lead to exactly one more.
class DesktopNotificationService final : public QObject, public NotificationService {
  Q_OBJECT

 public:
  static constexpr int kMaxPending = 64;
  static constexpr std::chrono::milliseconds kDebounce{600};

  DesktopNotificationService(std::shared_ptr<ActivitiesRepository> activities,
                             std::shared_ptr<SettingsRepository> settings, LocalNotifications& notifications,
                             const Clock& clock, std::chrono::milliseconds debounce = kDebounce);
  ~DesktopNotificationService() override;

  // Starts watching and runs the first reconcile.
  QCoro::Task<void> init();
  QCoro::Task<void> reconcile(bool rescheduleAll = false) override;
  void updateExceptions(const QList<ActivityException>& exceptions);
  // The application came to the foreground: plan again from fresh reads (once init() has run: until
  // then the first plan is still to come and reads afresh anyway).
  void resumed();
  void dispose();

  // Developer tools.
  QStringList getPendingNotifications() const;
  void scheduleTestNotification();
  void showImmediateNotification();

  int runsStarted() const { return runsStarted_; }
  const QString& languageCode() const { return languageCode_; }

 Q_SIGNALS:
  void runFinished();

 private:
  QCoro::Task<void> singleFlight(bool rescheduleAll);
  QCoro::Task<void> runReconcile(bool rescheduleAll);
  void scheduleReconcile();
  void watch();
  void applyPlan(const QList<Activity>& activities, bool rescheduleAll);

  std::shared_ptr<ActivitiesRepository> activities_;
  std::shared_ptr<SettingsRepository> settings_;
  LocalNotifications& notifications_;
  const Clock& clock_;
  ActivityExceptionIndex index_;
  bool disposed_ = false;
  bool initialised_ = false;
  std::optional<StreamSubscription> activitiesWatch_;
  std::optional<StreamSubscription> exceptionsWatch_;
  QString languageCode_ = QStringLiteral("en");
  std::optional<QList<Activity>> cachedActivities_;
  std::optional<QList<ActivityException>> cachedExceptions_;
  QTimer debounce_;
  bool running_ = false;
  bool rerunRequested_ = false;
  bool pendingRescheduleAll_ = false;
  int runsStarted_ = 0;
  Logger log_{QStringLiteral("NotificationService")};
  Lifetime lifetime_;
};

}  // namespace quelta
