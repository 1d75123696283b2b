#include "core/services/notifications/dbus_desktop_notifier.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QVariantMap>

using namespace quelta;
using namespace Qt::StringLiterals;

// A notification server of its own, answering the calls a desktop's server answers.
class TestNotificationServer : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

 public:
  QStringList received;  // "app|summary|body|actions"

 public Q_SLOTS:
  // Qt D-Bus derives the exported call signature from these parameter types and their order, so
  // the unused ones have to stay for a caller's message to match.
  uint Notify(const QString& appName, uint replacesId, const QString& icon, const QString& summary,
              const QString& body, const QStringList& actions, const QVariantMap& hints, int timeout) {
    Q_UNUSED(replacesId);
    Q_UNUSED(icon);
    Q_UNUSED(hints);
    Q_UNUSED(timeout);
    received << appName + u'|' + summary + u'|' + body + u'|' + actions.join(u',');
    // The new entry is already in the list, so the first reminder gets 101 and the second 102, the
    // ids the signals in the test refer to.
    return uint(100 + received.size());
  }

 Q_SIGNALS:
  void ActionInvoked(uint id, const QString& actionKey);
  void NotificationClosed(uint id, uint reason);
};

class TestDBusDesktopNotifier : public QObject {
  Q_OBJECT

  QProcess daemon_;
  QString address_;

 private Q_SLOTS:
  // A bus of this test alone, so no desktop's own server answers.
  void initTestCase() {
    // With --nofork the daemon stays this process's own child, so terminate() reaches it; the
    // address it prints on standard output is the first line read below.
    daemon_.start(u"dbus-daemon"_s, {u"--session"_s, u"--nofork"_s, u"--print-address=1"_s});
    QVERIFY(daemon_.waitForStarted());
    QVERIFY(daemon_.waitForReadyRead(5000));
    address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
    QVERIFY(!address_.isEmpty());
  }
  void cleanupTestCase() {
    QDBusConnection::disconnectFromBus(u"server"_s);
    QDBusConnection::disconnectFromBus(u"client"_s);
    daemon_.terminate();
    daemon_.waitForFinished();
  }

  void showsRemindersAndReportsTaps() {
    QDBusConnection serverBus = QDBusConnection::connectToBus(address_, u"server"_s);
    QDBusConnection clientBus = QDBusConnection::connectToBus(address_, u"client"_s);
    QVERIFY(serverBus.isConnected() && clientBus.isConnected());
    TestNotificationServer server;
    // The object is exported before the service name is claimed, so whoever finds the name also
    // finds something that answers.
    QVERIFY(serverBus.registerObject(u"/org/freedesktop/Notifications"_s, &server,
                                     QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals));
    QVERIFY(serverBus.registerService(u"org.freedesktop.Notifications"_s));

    DBusDesktopNotifier notifier(clientBus);
    QStringList taps;
    notifier.onTapped = [&taps](const QString& payload) { taps << payload; };
    QSignalSpy shown(&notifier, &DBusDesktopNotifier::shown);
    notifier.notify({5, u"Stretch"_s, u"Starts at 09:00"_s, u"a1"_s, DateTime::local(2025, 1, 1)});
    notifier.notify({6, u"Read"_s, u"Starts at 10:00"_s, u"a2"_s, DateTime::local(2025, 1, 1)});
    // The ids reach the notifier only in the server's replies, so both reminders must be shown
    // before a signal can be matched to them.
    QTRY_COMPARE(shown.size(), 2);
    QCOMPARE(server.received, (QStringList{u"Quelta|Stretch|Starts at 09:00|default,Open"_s,
                                           u"Quelta|Read|Starts at 10:00|default,Open"_s}));

    // Only the default action of a reminder this notifier showed counts as a tap.
    Q_EMIT server.ActionInvoked(102, u"default"_s);
    Q_EMIT server.ActionInvoked(101, u"other"_s);
    Q_EMIT server.ActionInvoked(999, u"default"_s);
    // Closing 101 ends its reminder, so the default action that follows for the same id must not
    // add "a1".
    Q_EMIT server.NotificationClosed(101, 2);
    Q_EMIT server.ActionInvoked(101, u"default"_s);
    QTRY_COMPARE(taps, QStringList{u"a2"_s});
    // The wait above ends as soon as "a2" arrives, and that came from the first signal sent. This
    // pause gives the later four time to produce a wrong extra tap.
    QTest::qWait(50);
    QCOMPARE(taps, QStringList{u"a2"_s});
  }

  void absentServerIsLoggedNotFatal() {
    QDBusConnection clientBus = QDBusConnection::connectToBus(address_, u"lonely"_s);
    clientBus.unregisterService(u"org.freedesktop.Notifications"_s);
    // Closing the connection gives up the service name it owned, so the next call finds nobody to
    // answer.
    QDBusConnection::disconnectFromBus(u"server"_s);
    DBusDesktopNotifier notifier(clientBus);
    QSignalSpy shown(&notifier, &DBusDesktopNotifier::shown);
    notifier.notify({5, u"T"_s, u"B"_s, u"a"_s, DateTime::local(2025, 1, 1)});
    // There is no event to wait for when nothing is shown, so the test allows a fixed time before
    // it counts.
    QTest::qWait(200);
    QCOMPARE(shown.size(), 0);
  }
};

QTEST_GUILESS_MAIN(TestDBusDesktopNotifier)
#include "tst_dbus_desktop_notifier.moc"
