/*
 * Sends each reminder to the notification server as an asynchronous D-Bus call and turns the
 * server's later signals back into taps. The reply to a call carries the server's own id, under
 * which the payload is kept; a click looks it up by that id, and the closing signal drops it.
 */
#include "core/services/notifications/dbus_desktop_notifier.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

using namespace Qt::StringLiterals;

namespace quelta {

DBusDesktopNotifier::DBusDesktopNotifier(QDBusConnection bus) : bus_(std::move(bus)) {
  bus_.connect(QString::fromLatin1(kService), QString::fromLatin1(kPath), QString::fromLatin1(kInterface),
               u"ActionInvoked"_s, this, SLOT(onActionInvoked(uint, QString)));
  bus_.connect(QString::fromLatin1(kService), QString::fromLatin1(kPath), QString::fromLatin1(kInterface),
               u"NotificationClosed"_s, this, SLOT(onClosed(uint, uint)));
}

void DBusDesktopNotifier::notify(const PendingReminder& reminder) {
  QDBusMessage call =
      QDBusMessage::createMethodCall(QString::fromLatin1(kService), QString::fromLatin1(kPath),
                                     QString::fromLatin1(kInterface), u"Notify"_s);
  // Zero as the second argument asks for a new notification instead of replacing one, and -1
  // leaves the expiry to the server. The casts matter because D-Bus arguments carry their type.
  call << u"Quelta"_s << uint(0) << QString() << reminder.title << reminder.body
       << QStringList{u"default"_s, u"Open"_s} << QVariantMap() << int(-1);
  auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
  // The payload is copied into the handler because `reminder` is only a reference and the reply
  // comes after notify has returned.
  connect(watcher, &QDBusPendingCallWatcher::finished, this,
          [this, payload = reminder.payload](QDBusPendingCallWatcher* self) {
            self->deleteLater();
            const QDBusPendingReply<uint> reply = *self;
            if (reply.isError()) {
              log_.warning(u"The desktop notification server refused a reminder"_s, reply.error().message());
              return;
            }
            payloads_.insert(reply.value(), payload);
            Q_EMIT shown(reply.value());
          });
}

void DBusDesktopNotifier::onActionInvoked(uint serverId, const QString& actionKey) {
  // The signal may concern another program's notification, whose id is not in the map.
  const auto it = payloads_.constFind(serverId);
  if (it == payloads_.cend() || actionKey != u"default"_s)
    return;
  if (onTapped)
    onTapped(*it);
}

void DBusDesktopNotifier::onClosed(uint serverId, uint) {
  payloads_.remove(serverId);
}

}  // namespace quelta

#include "moc_dbus_desktop_notifier.cpp"
