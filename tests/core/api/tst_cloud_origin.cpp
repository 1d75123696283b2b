/*
 * Checks how a configured cloud address becomes a REST base and a WebSocket URL, and how unusable
 * addresses are turned down. Tables feed text to CloudOrigin::parse: an accepted text must yield
 * both URLs on the same host and port, a refused one an explanation and invalid URLs. The last
 * test goes through CloudOrigin::configured, which reads an environment variable, so it sets and
 * clears that variable around the call.
 */
#include "core/api/cloud_origin.h"

#include <QTest>

using namespace quelta;

class TestCloudOrigin : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // The scheme decides the socket's: https gives wss, http gives ws. The REST base gets /api/v1,
  // while the socket path /ws sits directly at the root, not below it.
  void acceptedOrigins_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("restBase");
    QTest::addColumn<QString>("webSocket");
    QTest::newRow("https") << "https://cloud.example.org"
                           << "https://cloud.example.org/api/v1"
                           << "wss://cloud.example.org/ws";
    // Blanks around the text and a lone closing slash are tolerated, but port 8443 has to survive
    // in both URLs.
    QTest::newRow("https with port and slash") << " https://cloud.example.org:8443/ "
                                               << "https://cloud.example.org:8443/api/v1"
                                               << "wss://cloud.example.org:8443/ws";
    QTest::newRow("http on 127.0.0.1") << "http://127.0.0.1:5000"
                                       << "http://127.0.0.1:5000/api/v1"
                                       << "ws://127.0.0.1:5000/ws";
    QTest::newRow("http anywhere in 127/8") << "http://127.45.0.9"
                                            << "http://127.45.0.9/api/v1"
                                            << "ws://127.45.0.9/ws";
    QTest::newRow("http on ::1") << "http://[::1]:7000"
                                 << "http://[::1]:7000/api/v1"
                                 << "ws://[::1]:7000/ws";
    QTest::newRow("http on localhost") << "HTTP://LocalHost:9"
                                       << "http://localhost:9/api/v1"
                                       << "ws://localhost:9/ws";
  }
  void acceptedOrigins() {
    QFETCH(QString, text);
    QFETCH(QString, restBase);
    QFETCH(QString, webSocket);
    const CloudOrigin origin = CloudOrigin::parse(text);
    QVERIFY2(origin.isAvailable(), qPrintable(origin.problem()));
    QCOMPARE(origin.problem(), QString());
    QCOMPARE(origin.restBase().toString(), restBase);
    QCOMPARE(origin.webSocketUrl().toString(), webSocket);
  }

  void refusedOrigins_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("because");
    QTest::newRow("empty") << ""
                           << "no cloud service is configured";
    QTest::newRow("blank") << "   "
                           << "no cloud service is configured";
    QTest::newRow("http elsewhere") << "http://cloud.example.org"
                                    << "plain http is allowed only for loopback";
    QTest::newRow("http on a private address") << "http://10.0.0.5"
                                               << "plain http is allowed only for loopback";
    // A prefix match on localhost would let this outside host through; the whole host name has to
    // match.
    QTest::newRow("http on a name that starts like localhost") << "http://localhost.example.org"
                                                               << "plain http is allowed only for loopback";
    QTest::newRow("http on a mapped outside address") << "http://[::ffff:8.8.8.8]"
                                                      << "plain http is allowed only for loopback";
    QTest::newRow("wss as the origin") << "wss://cloud.example.org"
                                       << "only https is allowed";
    QTest::newRow("ftp") << "ftp://127.0.0.1"
                         << "only https is allowed";
    // Without a scheme the text is a relative path in URL terms, so there is no host to connect
    // to.
    QTest::newRow("no scheme") << "cloud.example.org"
                               << "not an address with a host";
    QTest::newRow("with a path") << "https://cloud.example.org/api"
                                 << "scheme, host and port only";
    QTest::newRow("with a query") << "https://cloud.example.org/?k=v"
                                  << "scheme, host and port only";
    QTest::newRow("with user info") << "https://me:pw@cloud.example.org"
                                    << "scheme, host and port only";
  }
  void refusedOrigins() {
    QFETCH(QString, text);
    QFETCH(QString, because);
    const CloudOrigin origin = CloudOrigin::parse(text);
    QVERIFY(!origin.isAvailable());
    QVERIFY2(origin.problem().contains(because), qPrintable(origin.problem()));
    QVERIFY(!origin.restBase().isValid());
    QVERIFY(!origin.webSocketUrl().isValid());
    // A refusal may be shown and logged: it never repeats a password of the address.
    QVERIFY(!origin.problem().contains(QStringLiteral("pw")));
  }

  void environmentOverridesTheBuildSetting_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("available");
    QTest::newRow("a loopback server") << "http://127.0.0.1:4321" << true;
    // An empty value counts as a choice: it must give no origin instead of falling back to the
    // build setting.
    QTest::newRow("set but empty: no cloud") << "" << false;
  }
  void environmentOverridesTheBuildSetting() {
    QFETCH(QString, value);
    QFETCH(bool, available);
    qputenv("QUELTA_CLOUD_ORIGIN", value.toUtf8());
    const CloudOrigin origin = CloudOrigin::configured();
    // Cleared before the first check, since a failing QCOMPARE returns at once and would leave the
    // variable set for the next row and the rest of the process.
    qunsetenv("QUELTA_CLOUD_ORIGIN");
    QCOMPARE(origin.isAvailable(), available);
    if (available)
      QCOMPARE(origin.restBase().toString(), value + QStringLiteral("/api/v1"));
  }
};

QTEST_GUILESS_MAIN(TestCloudOrigin)
#include "tst_cloud_origin.moc"
