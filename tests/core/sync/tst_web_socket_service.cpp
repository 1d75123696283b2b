/*
 * Tests WebSocketService against a test server and its socket hub: connecting with a token,
 * handling notices, bounding what is read and queued, renewing a refused token, noticing silence
 * or a wake, and retrying. Most tests sign in, build a service through makeService, connect, and
 * then provoke the hub or the server. Results are read from the callbacks' counts in Received,
 * from the hub's state and from the captured log. Since messages are handled later than they are
 * pushed, several tests push a marker update last and wait for it before they compare.
 */
#include "core/api/api_client.h"
#include "core/api/auth_service.h"
#include "core/storage/secure_key_value_store.h"
#include "core/sync/web_socket_service.h"
#include "core/text/json_input.h"

#include "features/activities/data/log_capture.h"
#include "support/cloud_test_server.h"
#include "support/peak_memory.h"
#include "support/socket_hub_control.h"
#include "support/wait.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>

using namespace quelta;
using namespace std::chrono_literals;
using test::CloudTestServer;
using test::SocketHubControl;

namespace {

// Used both to make the renewal fail and to count its requests, so the two cannot drift apart.
const QString kRefreshPath = CloudTestServer::api(QStringLiteral("/auth/refresh"));

// The system time plus an offset the test moves forward, as a sleeping device sees it on waking.
class JumpingClock final : public Clock {
 public:
  DateTime now() const override { return system_.now().add(offset_); }
  void jump(Microseconds by) { offset_ += by; }

 private:
  SystemClock system_;
  Microseconds offset_{0};
};

// Pings far apart, so tests that are not about them see none.
WebSocketTimings quiet() {
  WebSocketTimings timings;
  timings.openTimeout = 5s;
  timings.pingInterval = 60s;
  // Three times the ping interval, so a ping tick that comes on time is not taken for a wake.
  timings.wakeGap = 180s;
  timings.livenessWait = 30s;
  // The default first wait is 2 s, as the delay table below shows; 20 ms lets a test with a
  // reconnect finish well within the five seconds that the QTRY macros allow.
  timings.reconnectBase = 20ms;
  return timings;
}

struct Received {
  int connected = 0;
  int syncRequired = 0;
  // In order of arrival, so a marker pushed last is the last entry. The second value is empty when
  // the notice named no workspace.
  QList<std::pair<nlohmann::json, std::optional<QString>>> updates;
};

}  // namespace

class TestWebSocketService : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<CloudTestServer> server_;
  std::unique_ptr<SocketHubControl> hub_;
  std::shared_ptr<SecureKeyValueStore> store_ = std::make_shared<SecureKeyValueStore>(
      QStringLiteral("QueltaSocketTest-%1").arg(QCoreApplication::applicationPid()));
  std::shared_ptr<AuthService> auth_;
  std::unique_ptr<ApiClient> api_;
  std::shared_ptr<JumpingClock> clock_;
  std::unique_ptr<WebSocketService> service_;
  // The service's callbacks write here through this. The member is declared after service_ and
  // would be destroyed before it, so cleanup has to reset the service first.
  Received received_;

  QUrl endpoint() const { return CloudOrigin::parse(server_->origin()).webSocketUrl(); }
  void signIn() {
    test::wait(auth_->registerAccount(QStringLiteral("ada@example.org"), QStringLiteral("Ada"),
                                      QStringLiteral("lovelace-1815")));
  }
  // Replaces any earlier service and ends it, so references to the old one must not be used
  // afterwards. The callbacks are set before the caller connects, so the first connected event is
  // counted. Another address can be given to aim at a server that is gone.
  WebSocketService& makeService(WebSocketTimings timings, std::optional<QUrl> at = std::nullopt,
                                WebSocketInboxLimits inboxLimits = {}) {
    service_ = std::make_unique<WebSocketService>(auth_, at.value_or(endpoint()), timings, clock_,
                                                  std::move(inboxLimits));
    service_->setOnConnected([this] { ++received_.connected; });
    service_->setOnSyncRequired([this] { ++received_.syncRequired; });
    service_->setOnDataUpdate([this](const nlohmann::json& data, std::optional<QString> workspaceId) {
      received_.updates.append({data, std::move(workspaceId)});
    });
    return *service_;
  }
  // Being connected is checked as soon as connect ends, while the hub's acceptance of the token is
  // waited for. A check that fails here returns from this helper only, and the calling test goes
  // on.
  void connectAndAuthenticate() {
    test::wait(service_->connect());
    QVERIFY(service_->isConnected());
    QTRY_COMPARE(hub_->state().authenticated, 1);
  }
  // Stays for a while, so that anything wrongly scheduled has had its chance to happen.
  static void settle(int ms = 300) { QTest::qWait(ms); }

 private Q_SLOTS:
  void initTestCase() {
    server_ = std::make_unique<CloudTestServer>();
    hub_ = std::make_unique<SocketHubControl>(server_->origin());
  }
  void cleanupTestCase() { test::wait(store_->deleteAll()); }

  void init() {
    server_->reset();
    hub_->reset();
    test::wait(store_->deleteAll());
    // Built after the store is emptied, so no account of an earlier row is left for it to find.
    // The HTTP client is attached last because ApiClient itself needs the auth service.
    auth_ = std::make_shared<AuthService>(store_);
    api_ = std::make_unique<ApiClient>(auth_, CloudOrigin::parse(server_->origin()));
    auth_->attachHttpClient(api_->client());
    clock_ = std::make_shared<JumpingClock>();
    received_ = {};
  }
  void cleanup() {
    // The service goes first: it uses the auth service, and its callbacks write to this object.
    service_.reset();
    api_.reset();
    auth_.reset();
  }

  void connectsOnlyWithATokenAndSendsItOnlyInTheFirstMessage() {
    testing::LogCapture log;
    WebSocketService& service = makeService(quiet());
    test::wait(service.connect());
    QCOMPARE(log.count(QStringLiteral("No access token, cannot connect to WebSocket")), 1);
    QVERIFY(!service.isConnected() && !service.isConnecting());
    // A missing token is not a connection error: no retry is planned, and a later connect has to
    // be asked for.
    QVERIFY(!service.pendingReconnect());
    QCOMPARE(hub_->state().open, 0);

    signIn();
    connectAndAuthenticate();
    QCOMPARE(received_.connected, 1);
    QCOMPARE(service.reconnectAttempts(), 0);
    const QString token = *test::wait(auth_->getAccessToken());
    QVERIFY(!endpoint().toString().contains(token));
    // The capture began before the first connect, so this covers the lines of the refused attempt
    // as well as those of the sign-in and the successful connect.
    for (const QString& line : log.lines())
      QVERIFY2(!line.contains(token), qPrintable(line));

    test::wait(service.connect());  // a second connect is refused, not a second channel
    QCOMPARE(log.count(QStringLiteral("Already connected or connecting")), 1);
    // Unlike connect, this replaces an open channel, so auths goes from 1 to 2; the ensureAlive
    // after it must leave that at 2. The single open channel at the end shows that the old one was
    // closed.
    test::wait(service.reconnectNow());  // reconnects on an open channel
    QTRY_COMPARE(hub_->state().auths, 2);
    test::wait(service.ensureAlive());  // only a ping on an open channel
    QTRY_COMPARE(hub_->state().pings, 1);
    settle();
    QCOMPARE(hub_->state().auths, 2);
    QCOMPARE(hub_->state().open, 1);
  }

  void noticesReachTheirCallbackUnlessThisDeviceSentThem_data() {
    QTest::addColumn<QString>("notice");
    QTest::addColumn<int>("syncs");
    QTest::addColumn<int>("updates");
    QTest::addColumn<QString>("workspaceId");  // of the update; "-" for none
    QTest::newRow("sync without device") << R"({"type":"sync_required"})" << 1 << 0 << QString();
    QTest::newRow("sync from another device")
        << R"({"type":"sync_required","deviceId":"elsewhere"})" << 1 << 0 << QString();
    // The table is built before a device id is at hand, so @own stands in for it and the test puts
    // in the real id just before the push.
    QTest::newRow("sync from this device")
        << R"({"type":"sync_required","deviceId":"@own"})" << 0 << 0 << QString();
    QTest::newRow("update with workspace")
        << R"({"type":"data_update","data":{"k":1},"workspaceId":"w1"})" << 0 << 1 << QStringLiteral("w1");
    QTest::newRow("update without workspace")
        << R"({"type":"data_update","deviceId":"elsewhere","data":{"k":1}})" << 0 << 1 << QStringLiteral("-");
    QTest::newRow("update from this device")
        << R"({"type":"data_update","deviceId":"@own","data":{"k":1}})" << 0 << 0 << QString();
    // The data member has to be an object; an array is dropped without a callback.
    QTest::newRow("update without an object")
        << R"({"type":"data_update","data":[1]})" << 0 << 0 << QString();
    QTest::newRow("unknown type") << R"({"type":"party"})" << 0 << 0 << QString();
    // The object around the member counts as one level.
    const auto nestedMember = [](int depth) {
      return QStringLiteral(R"({"type":"sync_required","deep":)") + QString(depth, u'[') +
             QString(depth, u']') + u'}';
    };
    // Here kMaxJsonNesting - 1 arrays and the outer object reach the limit exactly; the next row
    // has one array more and is refused. Both are otherwise valid sync notices, so the depth alone
    // decides.
    QTest::newRow("nested as deep as allowed") << nestedMember(kMaxJsonNesting - 1) << 1 << 0 << QString();
    QTest::newRow("nested deeper") << nestedMember(kMaxJsonNesting) << 0 << 0 << QString();
  }
  void noticesReachTheirCallbackUnlessThisDeviceSentThem() {
    QFETCH(QString, notice);
    QFETCH(int, syncs);
    QFETCH(int, updates);
    QFETCH(QString, workspaceId);
    signIn();
    makeService(quiet());
    connectAndAuthenticate();
    const QString deviceId = test::wait(auth_->getDeviceId());
    hub_->push(nlohmann::json::parse(notice.replace(QStringLiteral("@own"), deviceId).toStdString()));
    // Notices arrive in order: once the marker is in, the notice before it has been handled.
    hub_->push({{"type", "data_update"}, {"data", {{"marker", true}}}});
    // The list is checked first because last() must not be called on an empty list.
    QTRY_VERIFY(!received_.updates.isEmpty() && received_.updates.last().first.contains("marker"));
    // Takes the marker out again, so the size can be compared with the table's count directly.
    received_.updates.removeLast();
    QCOMPARE(received_.syncRequired, syncs);
    QCOMPARE(received_.updates.size(), updates);
    if (updates == 1) {
      // The inner parentheses keep the comma inside the braces from being read as a separator of
      // macro arguments.
      QVERIFY(received_.updates.first().first == (nlohmann::json{{"k", 1}}));
      QCOMPARE(received_.updates.first().second.value_or(QStringLiteral("-")), workspaceId);
    }
    // Holds for every row: a notice that is ignored or refused does not cost the channel.
    QVERIFY(service_->isConnected());
  }

  void aMessagePastItsBoundsOrOfNoUseIsNeverBuilt_data() {
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("binary");
    QTest::addColumn<bool>("pastTheBound");   // refused by the socket: the channel closes and reconnects
    QTest::addColumn<bool>("pastTheBudget");  // read, and refused before its value is built
    const qint64 past = 8 * 1024 * 1024;
    // The bound is 1048576 bytes by the log text checked below, so this is 1047552: the socket
    // lets the message through and the later checks have to deal with it.
    const qint64 within = WebSocketService::kMaxMessageBytes - 1024;
    QTest::newRow("update past the bound") << past << QStringLiteral("data_update") << false << true << false;
    QTest::newRow("binary past the bound") << past << QStringLiteral("data_update") << true << true << false;
    QTest::newRow("update within the bound, past its build budget")
        << within << QStringLiteral("data_update") << false << false << true;
    // Filler of the same size as in the row above, but its type has no use here, so it is skipped
    // without an error in the log.
    QTest::newRow("unknown type within the bound")
        << within << QStringLiteral("party") << false << false << false;
    QTest::newRow("binary within the bound")
        << within << QStringLiteral("data_update") << true << false << false;
  }
  void aMessagePastItsBoundsOrOfNoUseIsNeverBuilt() {
    QFETCH(qint64, bytes);
    QFETCH(QString, type);
    QFETCH(bool, binary);
    QFETCH(bool, pastTheBound);
    QFETCH(bool, pastTheBudget);
    signIn();
    testing::LogCapture log;
    makeService(quiet());
    connectAndAuthenticate();
    // The service makes the message, {"type", "data": {"tags": [{},{},…]}}, whose value would take
    // tens of times its size: none of it may be built or gathered whole here.
    const test::PeakMemory memory;
    hub_->pushFiller(bytes, type.toStdString(), binary);
    if (pastTheBound) {
      // The marker must wait for the new channel; pushed earlier, it could go to the one being
      // closed and be lost.
      QTRY_COMPARE(hub_->state().auths, 2);
      QCOMPARE(
          log.count(QStringLiteral("WebSocket message dropped: larger than 1048576 bytes; reconnecting")), 1);
    }
    hub_->push({{"type", "data_update"}, {"data", {{"marker", true}}}});
    QTRY_COMPARE(received_.updates.size(), 1);
    QVERIFY(received_.updates.first().first.contains("marker"));
    QVERIFY(service_->isConnected());
    // Only a message past the bound costs the channel. One past the build budget is logged as an
    // error and reading goes on over the same connection.
    QCOMPARE(hub_->state().auths, pastTheBound ? 2 : 1);
    QCOMPARE(log.count(QStringLiteral("Error handling WebSocket message")), pastTheBudget ? 1 : 0);
    QCOMPARE(log.count(QStringLiteral("The message is too large to read")), pastTheBudget ? 1 : 0);
    // The measure starts after the connect, so set-up is left out. A value of twenty times a 1 MiB
    // message would already take 20 MiB and fail the 16 MiB limit.
    QVERIFY2(memory.growth() < 16 * 1024 * 1024, qPrintable(QString::number(memory.growth())));
  }

  void aFloodPastTheInboxBoundIsDroppedWithItsChannel_data() {
    QTest::addColumn<int>("maxMessages");
    QTest::addColumn<int>("maxBytes");
    QTest::addColumn<int>("padding");  // characters in each notice
    QTest::addColumn<int>("count");
    // Only the count can be passed here: 3000 short notices against 16 places, while their bytes
    // together stay far below 8 MiB.
    QTest::newRow("past the count") << 16 << 8 * 1024 * 1024 << 0 << 3000;
    // Only the bytes can be passed here: 400 notices with 4096 characters of padding make over 1.6
    // million bytes against 65536, which fewer than 16 of them fill, while the count stays far
    // below 100000.
    QTest::newRow("past the bytes") << 100000 << 64 * 1024 << 4096 << 400;
  }
  void aFloodPastTheInboxBoundIsDroppedWithItsChannel() {
    QFETCH(int, maxMessages);
    QFETCH(int, maxBytes);
    QFETCH(int, padding);
    QFETCH(int, count);
    signIn();
    testing::LogCapture log;
    WebSocketInboxLimits limits;
    limits.maxMessages = maxMessages;
    limits.maxBytes = maxBytes;
    makeService(quiet(), std::nullopt, limits);
    connectAndAuthenticate();
    // A burst arrives far faster than it is read, one message at a time on the pool.
    hub_->push({{"type", "sync_required"}, {"padding", std::string(size_t(padding), 'x')}}, count);
    // A full inbox gives up the whole channel, not single notices, so a second authentication has
    // to follow before anything more is pushed.
    QTRY_COMPARE(hub_->state().auths, 2);
    QTRY_COMPARE(hub_->state().authenticated, 1);
    QVERIFY(log.count(QStringLiteral("WebSocket inbox full")) >= 1);
    QCOMPARE(received_.connected, 2);  // the reconnect's sync pulls what was dropped
    hub_->push({{"type", "data_update"}, {"data", {{"marker", true}}}});
    QTRY_COMPARE(received_.updates.size(), 1);
    // Fewer callbacks than notices sent proves that part of the burst was dropped and not just
    // read late; the marker has already come in over the new channel.
    QVERIFY(received_.syncRequired < count);
    QVERIFY(service_->isConnected());
  }

  void aReadThatFailsLeavesLaterMessagesRead() {
    signIn();
    testing::LogCapture log;
    WebSocketInboxLimits limits;
    limits.read = [](std::string_view utf8) -> RealtimeRead {
      // The quotes are part of the search, so only the notice with the fail member makes the
      // reader throw; the others go to the normal reader.
      if (utf8.find("\"fail\"") != std::string_view::npos)
        throw std::runtime_error("the reader failed");
      return readRealtimeMessage(utf8);
    };
    makeService(quiet(), std::nullopt, limits);
    connectAndAuthenticate();
    hub_->push({{"type", "sync_required"}, {"fail", true}});
    hub_->push({{"type", "sync_required"}});  // may queue behind the failing read
    QTRY_COMPARE(received_.syncRequired, 1);
    // Lets the inbox run empty, so the marker has to start reading afresh. This tells a reader
    // that has stopped for good from one that only finished its queue.
    settle();
    hub_->push({{"type", "data_update"}, {"data", {{"marker", true}}}});  // starts a new read
    QTRY_COMPARE(received_.updates.size(), 1);
    QCOMPARE(log.count(QStringLiteral("Error handling WebSocket message")), 1);
    // A failed read costs its own message and one log line, not the connection.
    QCOMPARE(hub_->state().auths, 1);
  }

  void aRefusedTokenIsRenewedOnceThenTheChannelStops_data() {
    QTest::addColumn<QString>("fault");
    QTest::addColumn<bool>("connected");
    QTest::addColumn<int>("auths");
    QTest::addColumn<int>("refreshes");
    // The first authentication is refused, one renewal brings a new token, and the second is
    // accepted: 2 auths and 1 refresh.
    QTest::newRow("expired token renewed") << QStringLiteral("expire") << true << 2 << 1;
    // The renewal works but the new token is refused too. The service stops there, with no second
    // refresh and no third authentication.
    QTest::newRow("refused again after renewal") << QStringLiteral("refuse twice") << false << 2 << 1;
    // With no new token there is nothing to authenticate with again, so auths stays at 1 in this
    // row and the next.
    QTest::newRow("renewal refused") << QStringLiteral("refresh 401") << false << 1 << 1;
    QTest::newRow("renewal failed") << QStringLiteral("refresh 500") << false << 1 << 1;
  }
  void aRefusedTokenIsRenewedOnceThenTheChannelStops() {
    QFETCH(QString, fault);
    QFETCH(bool, connected);
    QFETCH(int, auths);
    QFETCH(int, refreshes);
    signIn();
    if (fault == QLatin1String("refuse twice")) {
      // The token itself stays valid; the hub turns down two authentications, the first one and
      // the one after the renewal.
      hub_->refuse(2);
    } else {
      server_->expireAccessTokens();
      if (fault == QLatin1String("refresh 401"))
        server_->answer(kRefreshPath, 401);
      else if (fault == QLatin1String("refresh 500"))
        server_->answer(kRefreshPath, 500);
    }
    testing::LogCapture log;
    WebSocketService& service = makeService(quiet());
    test::wait(service.connect());
    QTRY_COMPARE(hub_->state().auths, auths);
    settle();
    // Compared again after the pause, since the wait above ends as soon as the expected number is
    // reached and would miss a further attempt.
    QCOMPARE(hub_->state().auths, auths);
    QCOMPARE(server_->count(QStringLiteral("POST"), kRefreshPath), refreshes);
    QCOMPARE(service.isConnected(), connected);
    QCOMPARE(hub_->state().authenticated, connected ? 1 : 0);
    // No row leaves a retry planned, not even the one where the renewal failed with a 500.
    QVERIFY(!service.pendingReconnect());
    QVERIFY(log.count(QStringLiteral("WebSocket authentication failed")) >= 1);
  }

  void silenceAfterAPingRestartsTheChannel_data() {
    QTest::addColumn<bool>("silent");
    QTest::newRow("pings answered") << false;
    QTest::newRow("pings unanswered") << true;
  }
  void silenceAfterAPingRestartsTheChannel() {
    QFETCH(bool, silent);
    signIn();
    WebSocketTimings timings = quiet();
    // An answered ping has a wait that a busy machine still meets; an unanswered one runs out soon.
    timings.pingInterval = silent ? 80ms : 300ms;
    // Shorter than the ping interval in both cases, 40 ms against 80 ms and 250 ms against 300 ms,
    // so the wait for one answer ends before the next ping is due.
    timings.livenessWait = silent ? 40ms : 250ms;
    // Set before the connect, so that already the first ping goes unanswered.
    hub_->silence(silent);
    testing::LogCapture log;
    makeService(timings);
    connectAndAuthenticate();
    if (silent) {
      QTRY_VERIFY(hub_->state().auths >= 2);
      QVERIFY(log.count(QStringLiteral("No pong within 15s — connection is dead, reconnecting")) >= 1);
    } else {
      QTRY_VERIFY(hub_->state().pings >= 4);  // each answered well within the wait
      QCOMPARE(hub_->state().auths, 1);
      QCOMPARE(log.count(QStringLiteral("No pong")), 0);
    }
  }

  void reconnectDelaysDoubleUpToTheCap_data() {
    QTest::addColumn<int>("attempt");
    QTest::addColumn<int>("seconds");
    // From attempt 1 on the delay is 2 s times two to the power of attempt - 1, so attempt 3 gives
    // 2 * 4 = 8 s. Attempt 0 counts as 1. From attempt 8 on it stays at 256 s, and attempt 40
    // shows that a large count does not overflow.
    const QList<std::pair<int, int>> table{{0, 2}, {1, 2}, {2, 4}, {3, 8}, {8, 256}, {9, 256}, {40, 256}};
    for (const auto& [attempt, seconds] : table)
      QTest::addRow("attempt %d", attempt) << attempt << seconds;
  }
  void reconnectDelaysDoubleUpToTheCap() {
    QFETCH(int, attempt);
    QFETCH(int, seconds);
    QCOMPARE(reconnectDelay(attempt, WebSocketTimings{}), std::chrono::milliseconds(seconds * 1000));
  }

  void anUnreachableServiceIsRetriedWithGrowingWaitsAndASuccessStartsOver() {
    signIn();
    WebSocketTimings timings = quiet();
    timings.reconnectBase = 4ms;
    // Caps the wait at 4 ms * 2^3 = 32 ms, so the doubling and the cap both show within six
    // attempts.
    timings.reconnectMaxExponent = 3;
    QUrl refused;
    {
      // Lives only for this block, which leaves a well-formed address with no server behind it.
      CloudTestServer gone;
      refused = CloudOrigin::parse(gone.origin()).webSocketUrl();
    }
    testing::LogCapture log;
    WebSocketService& unreachable = makeService(timings, refused);
    test::wait(unreachable.connect());
    QList<qint64> waits;
    QElapsedTimer elapsed;
    elapsed.start();
    while (waits.size() < 6 && elapsed.elapsed() < 10000) {
      // A wait is stored only when the attempt count has passed the number already stored. The
      // loop sees the same pending retry many times, and this keeps each attempt to one entry.
      if (const auto pending = unreachable.pendingReconnect();
          pending && unreachable.reconnectAttempts() > waits.size())
        waits.append(pending->count());
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    QCOMPARE(waits, (QList<qint64>{4, 8, 16, 32, 32, 32}));
    QVERIFY(log.count(QStringLiteral("WebSocket connection error")) >= 5);
    unreachable.disconnect();
    QCOMPARE(unreachable.reconnectAttempts(), 6);  // kept by a disconnect

    WebSocketService& service = makeService(timings);
    connectAndAuthenticate();
    hub_->closeAll();
    // The wait is only 4 ms, so the retry may be over before the first look at it; a second
    // authentication is then taken as proof that it happened.
    QTRY_VERIFY(service.pendingReconnect() || hub_->state().auths == 2);
    QTRY_COMPARE(hub_->state().authenticated, 1);
    QCOMPARE(hub_->state().auths, 2);
    QVERIFY(service.isConnected());
    // A successful connection clears the count, so the next failure would begin again at the
    // shortest wait.
    QCOMPARE(service.reconnectAttempts(), 0);
    QCOMPARE(received_.connected, 2);
  }

  void aLatePingTickCountsAsAWake() {
    signIn();
    WebSocketTimings timings = quiet();
    timings.pingInterval = 50ms;
    timings.wakeGap = 5s;
    makeService(timings);
    connectAndAuthenticate();
    // Two pings on time come first, which shows that ordinary ticks do not count as a wake.
    QTRY_VERIFY(hub_->state().pings >= 2);
    // 10 s is past the 5 s wakeGap, so the next tick looks late and the service reconnects. The
    // liveness wait of 30 s is too long to be the cause.
    clock_->jump(Microseconds(std::chrono::seconds(10)));
    QTRY_COMPARE(hub_->state().auths, 2);
    QTRY_COMPARE(hub_->state().authenticated, 1);
    QCOMPARE(received_.connected, 2);
  }

  void givingUpWhileConnectingLeavesNothingRunning_data() {
    QTest::addColumn<bool>("destroy");
    QTest::addColumn<int>("turns");  // event loop turns between the connect and the end
    // With no turns the end comes before the event loop runs again after connect returns; with
    // three it falls somewhere in the middle of opening.
    QTest::newRow("disconnect at once") << false << 0;
    QTest::newRow("disconnect while opening") << false << 3;
    QTest::newRow("destroy at once") << true << 0;
    QTest::newRow("destroy while opening") << true << 3;
  }
  void givingUpWhileConnectingLeavesNothingRunning() {
    QFETCH(bool, destroy);
    QFETCH(int, turns);
    signIn();
    WebSocketService& service = makeService(quiet());
    // Kept in a variable, so that its end can be checked even after the service that started it is
    // gone.
    auto connecting = service.connect();
    for (int i = 0; i < turns; ++i)
      QCoreApplication::processEvents();
    if (destroy) {
      service_.reset();
    } else {
      service.disconnect();
      QVERIFY(!service.isConnecting());
    }
    settle();
    // The pending connect must end by itself in both cases; a task left waiting would never become
    // ready.
    QVERIFY(connecting.isReady());
    QCOMPARE(received_.connected, 0);
    QCOMPARE(hub_->state().authenticated, 0);
    // After a destroy the reference no longer points to a live service, so its state is read only
    // in the disconnect rows.
    if (!destroy) {
      QVERIFY(!service.isConnected() && !service.isConnecting());
      QVERIFY(!service.pendingReconnect());
    }
  }
};

QTEST_GUILESS_MAIN(TestWebSocketService)
#include "tst_web_socket_service.moc"
