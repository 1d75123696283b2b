#pragma once

#include "core/time/calendar_date.h"
#include "core/time/clock.h"
#include "core/time/date_time.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

namespace quelta {

// One reminder as handed to the platform: its texts and, as the payload, the activity id.
struct PendingReminder {
  int id = 0;
  QString title;
  QString body;
  QString payload;
  DateTime fireAt;

  bool operator==(const PendingReminder&) const = default;
};

// Where a reminder becomes visible: the desktop's notification server. A tap on a shown reminder is
// reported with its payload.
class DesktopNotifier {
 public:
  virtual ~DesktopNotifier() = default;
  virtual void notify(const PendingReminder& reminder) = 0;
  std::function<void(const QString& payload)> onTapped;
};

// The local notification facility: pending reminders by integer id, each shown through the notifier when
// it falls due. The desktop keeps no scheduled notifications of its own, so the set lives here and only
// fires while the application runs; a reminder whose moment passed while the app was closed is dropped by
// the next plan, not shown late.
class LocalNotifications : public QObject {
  Q_OBJECT

 public:
  LocalNotifications(DesktopNotifier& notifier, const Clock& clock);

  // Replaces a pending reminder of the same id.
  void schedule(const PendingReminder& reminder);
  void show(const PendingReminder& reminder);
  void cancel(int id);
  QList<PendingReminder> pending() const;

 private:
  void arm();
  void fireDue();

  DesktopNotifier& notifier_;
  const Clock& clock_;
  QHash<int, PendingReminder> pending_;
  QTimer timer_;
};

}  // namespace quelta
