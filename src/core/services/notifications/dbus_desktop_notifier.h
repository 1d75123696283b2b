#pragma once

#include "core/logging/logger.h"
#include "core/services/notifications/local_notifications.h"

#include <QDBusConnection>
#include <QHash>
#include <QObject>

namespace quelta {

// Shows reminders through the desktop notification server ("org.freedesktop.Notifications") on a
// session bus. Each reminder offers the default action, so clicking it reports the payload as a tap.
class DBusDesktopNotifier final : public QObject, public DesktopNotifier {
  Q_OBJECT

 public:
  static constexpr auto kService = "org.freedesktop.Notifications";
  static constexpr auto kPath = "/org/freedesktop/Notifications";
  static constexpr auto kInterface = "org.freedesktop.Notifications";

  explicit DBusDesktopNotifier(QDBusConnection bus = QDBusConnection::sessionBus());

  void notify(const PendingReminder& reminder) override;

 Q_SIGNALS:
  // The server's id for a shown reminder, once it has answered.
  void shown(uint serverId);

 private Q_SLOTS:
  void onActionInvoked(uint serverId, const QString& actionKey);
  void onClosed(uint serverId, uint reason);

 private:
  QDBusConnection bus_;
  QHash<uint, QString> payloads_;
  Logger log_{QStringLiteral("NotificationService")};
};

}  // namespace quelta
