/*
 * Makes ApiClient calls, with an AuthService over an in-memory store behind them, against local
 * test servers and checks what each side saw. A test typically signs in, scripts how the server
 * treats a path (a status, a delay, a dropped connection), makes the call, then compares the
 * error, the stored keys, the log lines and the recorded requests. Much of it turns on the renewal
 * path: a 401 leads to a POST to /auth/refresh and one repeat of the request with the new token,
 * except on the exempt /auth paths. The client must be attached to the service before the service
 * can sign in.
 */
#include "core/api/api_client.h"
#include "core/api/auth_service.h"
#include "core/storage/in_memory_key_value_store.h"

#include "features/activities/data/log_capture.h"
#include "support/cloud_test_server.h"
#include "support/peak_memory.h"
#include "support/scripted_http_server.h"
#include "support/wait.h"

#include <QTest>

using namespace quelta;
using test::CloudTestServer;
using Kind = HttpError::Kind;

// Lets the enum be a column type for addColumn and QFETCH; the macro specialises a Qt template, so
// it has to stand outside every namespace and before the first use.
Q_DECLARE_METATYPE(HttpError::Kind)

namespace {

// The path as the client takes it; CloudTestServer::api() turns it into the path the server
// records, so scripts and counts need that form and log lines this one.
const QString kProfile = QStringLiteral("/auth/profile");
// logsHoldNoSecrets searches the log for this text, so it must stay something no ordinary log line
// would contain.
const QString kPassword = QStringLiteral("correct horse battery");

// The error a call ended with; fails the test when it succeeded.
template <typename T>
std::optional<HttpError> failureOf(QCoro::Task<T> task) {
  // Only an HttpError is turned into a result; an exception of another type passes through to the
  // test.
  try {
    test::wait(std::move(task));
  } catch (const HttpError& error) {
    return error;
  }
  // A call that succeeded gives an empty optional, so callers check the result with QVERIFY before
  // they read from it.
  return std::nullopt;
}

}  // namespace

// The server lives for the whole run; store, service and client are made anew for each test and
// each data row.
class TestApiClient : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<CloudTestServer> server_;
  std::shared_ptr<InMemoryKeyValueStore> store_;
  std::shared_ptr<AuthService> auth_;
  std::unique_ptr<ApiClient> api_;

  // May be called again within a test to change the origin or the time-outs. The service and its
  // stored session stay the same, so the new client has to be attached at once: the one the
  // service knew is destroyed by the assignment.
  void build(const CloudOrigin& origin, ApiClient::Timeouts timeouts = {}) {
    api_ = std::make_unique<ApiClient>(auth_, origin, timeouts);
    auth_->attachHttpClient(api_->client());
  }
  HttpClient& client() { return *api_->client(); }
  // Registers instead of logging in, so no account has to exist first. It costs one recorded
  // request, which exact counts of server_->requests() have to include.
  void signIn() {
    test::wait(auth_->registerAccount(QStringLiteral("ada@example.org"), QStringLiteral("Ada"), kPassword));
  }
  // Counts what reached the server, whatever the answer was. A request counts on arrival, before a
  // delayed answer goes out, which lets tests wait for a call to be under way.
  int refreshes() {
    return server_->count(QStringLiteral("POST"), CloudTestServer::api(QStringLiteral("/auth/refresh")));
  }
  int profiles() { return server_->count(QStringLiteral("GET"), CloudTestServer::api(kProfile)); }

 private Q_SLOTS:
  void initTestCase() { server_ = std::make_unique<CloudTestServer>(); }

  // Qt Test runs this before each data row as well, so the exact request counts in the tests start
  // from zero and no token is left over from the row before.
  void init() {
    server_->reset();
    store_ = std::make_shared<InMemoryKeyValueStore>();
    auth_ = std::make_shared<AuthService>(store_);
    build(CloudOrigin::parse(server_->origin()));
  }

  // The client goes before the service it was built on. A test may already have destroyed the
  // client itself; resetting an empty pointer does nothing.
  void cleanup() {
    api_.reset();
    auth_.reset();
  }

  // The first call is made with an empty store. Its 401 must come straight back, as there is no
  // refresh token to renew with: the three requests counted below leave no room for a POST to
  // /auth/refresh.
  void everyRequestCarriesTheDeviceIdAndABearerOnlyWithAToken() {
    const auto anonymous = failureOf(client().get(kProfile));
    QVERIFY(anonymous);
    QCOMPARE(anonymous->status(), std::optional(401));
    signIn();
    const ApiResponse profile = test::wait(client().get(kProfile));
    QCOMPARE(profile.status, 200);
    QCOMPARE(CloudTestServer::text(profile.data["user"]["email"]), QStringLiteral("ada@example.org"));

    // Asked for only after the calls, so it has to be the id they already carried and not a new
    // one.
    const QByteArray deviceId = test::wait(auth_->getDeviceId()).toUtf8();
    const QList<CloudTestServer::Seen> seen = server_->requests();
    QCOMPARE(seen.size(), 3);  // anonymous profile, register, signed-in profile
    QCOMPARE(seen[0].authorization, QByteArray());
    QCOMPARE(seen[1].authorization, QByteArray());
    QCOMPARE(seen[2].authorization, "Bearer " + store_->values.value(KeyValueKeys::accessToken).toUtf8());
    for (const auto& request : seen)
      QCOMPARE(request.deviceId, deviceId);
    // Without this check, an id that was empty everywhere would pass the comparisons above.
    QVERIFY(!deviceId.isEmpty());
  }

  void statusesOutsideTwoHundredsFailWithTheServersMessage_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("status");
    // A 401 is tried on /auth/login because on the profile path it would start a renewal instead
    // of ending the call.
    QTest::newRow("401 on an exempt path") << "/auth/login" << 401;
    QTest::newRow("302 is not followed") << kProfile << 302;
    QTest::newRow("412") << kProfile << 412;
    QTest::newRow("413") << kProfile << 413;
    QTest::newRow("429") << kProfile << 429;
    QTest::newRow("500") << kProfile << 500;
    QTest::newRow("503") << kProfile << 503;
  }
  void statusesOutsideTwoHundredsFailWithTheServersMessage() {
    QFETCH(QString, path);
    QFETCH(int, status);
    // With a session in the store a renewal would be possible, so the zero refreshes at the end
    // show that these statuses do not ask for one.
    signIn();
    server_->answer(CloudTestServer::api(path), status);
    testing::LogCapture logs;
    ApiRequest request;
    request.method = path == kProfile ? "GET" : "POST";
    request.path = path;
    if (path != kProfile)
      request.body = nlohmann::ordered_json::object();
    const auto error = failureOf(client().send(request));
    QVERIFY(error);
    QCOMPARE(error->kind(), Kind::status);
    QCOMPARE(error->status(), std::optional(status));
    QCOMPARE(error->message(), QStringLiteral("Scripted failure"));
    QCOMPARE(CloudTestServer::text(error->response()->data["message"]), QStringLiteral("Scripted failure"));
    QCOMPARE(error->request().pathOnly(), path);
    // The failure is logged exactly once, with the bare path, and the error text follows in a line
    // of its own count.
    QCOMPARE(logs.count(QStringLiteral("[ApiClient] ERROR[%1] => %2").arg(status).arg(path)), 1);
    QCOMPARE(logs.count(QStringLiteral("Error: HttpError [%1]").arg(status)), 1);
    QCOMPARE(refreshes(), 0);
  }

  void concurrentUnauthorisedRequestsShareOneRenewal() {
    signIn();
    const QString stale = store_->values.value(KeyValueKeys::accessToken);
    server_->expireAccessTokens();
    // A QCoro task starts running when it is called, not when it is awaited, so the three requests
    // are under way together before the first wait. Awaiting each call inside the first loop would
    // test three calls in a row.
    std::vector<QCoro::Task<ApiResponse>> calls;
    for (int i = 0; i < 3; ++i)
      calls.push_back(client().get(kProfile));
    for (auto& call : calls)
      QCOMPARE(test::wait(std::move(call)).status, 200);

    QCOMPARE(refreshes(), 1);
    QCOMPARE(profiles(), 6);  // each once with the stale token, once repeated
    const QString renewed = store_->values.value(KeyValueKeys::accessToken);
    QVERIFY(renewed != stale);
    // Only the three repeats may carry the new token. The refresh request must not, or this count
    // would be 4.
    int repeatsWithTheNewToken = 0;
    for (const auto& seen : server_->requests())
      repeatsWithTheNewToken += seen.authorization == "Bearer " + renewed.toUtf8() ? 1 : 0;
    QCOMPARE(repeatsWithTheNewToken, 3);
  }

  void aRequestRefusedAfterAnotherRenewalIsRepeatedWithoutAnother() {
    signIn();
    server_->expireAccessTokens();
    // The first request waits at the server while a second one gets its 401 and renews the token.
    server_->delay(CloudTestServer::api(kProfile), 1500);
    auto slow = client().get(kProfile);
    // Waits until the slow request has reached the server, so that the delay falls on it and not
    // on the second call.
    QTRY_COMPARE(profiles(), 1);
    QCOMPARE(test::wait(client().get(kProfile)).status, 200);
    QCOMPARE(refreshes(), 1);
    QCOMPARE(test::wait(std::move(slow)).status, 200);
    // When the slow call gets its 401, the store already holds a newer token than the one it sent,
    // so it is repeated with that one and the number of renewals stays at 1.
    QCOMPARE(refreshes(), 1);
    // Two refused requests and two repeats.
    QCOMPARE(profiles(), 4);
  }

  void exemptPathsGetNoRenewal_data() {
    QTest::addColumn<QString>("path");
    QTest::newRow("login") << "/auth/login";
    QTest::newRow("register") << "/auth/register";
    QTest::newRow("refresh") << "/auth/refresh";
    QTest::newRow("logout") << "/auth/logout";
    // The exemption has to be decided on the path without its query; matching the full text would
    // let this row start a renewal.
    QTest::newRow("with a query") << "/auth/login?from=settings";
  }
  void exemptPathsGetNoRenewal() {
    QFETCH(QString, path);
    // Puts a refresh token in the store, so a missing renewal can only come from the exemption.
    signIn();
    ApiRequest request;
    request.method = "POST";
    request.path = path;
    request.body = nlohmann::ordered_json::object();
    server_->answer(CloudTestServer::api(request.pathOnly()), 401);
    const auto error = failureOf(client().send(request));
    QVERIFY(error);
    QCOMPARE(error->status(), std::optional(401));
    QCOMPARE(server_->requests().size(), 2);  // the registration and this call, nothing more
  }

  void aRepeatThatFailsAgainIsNotRepeatedTwice_data() {
    QTest::addColumn<int>("repeatStatus");
    QTest::newRow("401 again") << 401;
    QTest::newRow("500") << 500;
  }
  void aRepeatThatFailsAgainIsNotRepeatedTwice() {
    QFETCH(int, repeatStatus);
    signIn();
    // The answers for one path are used up in order: the first request gets 401, the renewal
    // succeeds, and the repeat gets repeatStatus.
    server_->answer(CloudTestServer::api(kProfile), 401);
    server_->answer(CloudTestServer::api(kProfile), repeatStatus);
    testing::LogCapture logs;
    const auto error = failureOf(client().get(kProfile));
    QVERIFY(error);
    // The caller sees the first 401 even when the repeat ended with 500. The error also carries
    // the request as it was made, without the mark that stops a second repeat.
    QCOMPARE(error->status(), std::optional(401));
    QVERIFY(!error->request().extras.contains(QStringLiteral("auth_retried")));
    QCOMPARE(profiles(), 2);
    QCOMPARE(refreshes(), 1);
    QCOMPARE(logs.count(QStringLiteral("[ApiClient] Token refresh/retry failed")), 1);
  }

  void aRefusedRefreshTokenEndsTheSession() {
    signIn();
    // Written straight into the store, as a key that belongs to the installation and not to the
    // account.
    store_->values.insert(KeyValueKeys::lanStaticKeySeed, QStringLiteral("seed"));
    const QString deviceId = test::wait(auth_->getDeviceId());
    server_->expireAccessTokens();
    // It takes both steps to end a session: the expired access token brings the 401 that starts
    // the renewal, and the 401 on the renewal itself says that the refresh token is no longer
    // accepted.
    server_->answer(CloudTestServer::api(QStringLiteral("/auth/refresh")), 401);
    testing::LogCapture logs;
    const auto error = failureOf(client().get(kProfile));
    QVERIFY(error);
    QCOMPARE(error->status(), std::optional(401));
    QCOMPARE(logs.count(QStringLiteral("[ApiClient] Session expired, clearing local auth state")), 1);
    QVERIFY(!test::wait(auth_->hasAccount()));
    // The installation keeps its LAN seed and its device id; the account's keys are gone.
    QCOMPARE(store_->values,
             (QHash<QString, QString>{{KeyValueKeys::lanStaticKeySeed, QStringLiteral("seed")},
                                      {KeyValueKeys::deviceId, deviceId}}));
  }

  void stalledOrBrokenCallsFailAsNetworkErrors_data() {
    QTest::addColumn<bool>("drop");
    QTest::addColumn<Kind>("kind");
    QTest::newRow("no answer within the time-out") << false << Kind::timeout;
    QTest::newRow("connection dropped") << true << Kind::transport;
  }
  void stalledOrBrokenCallsFailAsNetworkErrors() {
    QFETCH(bool, drop);
    QFETCH(Kind, kind);
    const std::chrono::milliseconds short_{300};
    // Three limits of 300 ms and a deadline of 3000 ms for the whole call. The scripted delay is
    // 3000 ms too, so one of the short limits strikes long before the deadline. The registration
    // has to finish within the same limits.
    build(CloudOrigin::parse(server_->origin()), {short_, short_, short_, 10 * short_});
    signIn();
    if (drop)
      server_->drop(CloudTestServer::api(kProfile),
                    3);  // the network layer itself resends an idempotent GET once
    else
      server_->delay(CloudTestServer::api(kProfile), 3000);
    testing::LogCapture logs;
    const auto error = failureOf(client().get(kProfile));
    QVERIFY(error);
    QCOMPARE(error->kind(), kind);
    // No answer arrived, so there is no response to carry and the log shows null where a status
    // would stand.
    QVERIFY(!error->response());
    QVERIFY2(error->text().contains(QStringLiteral("network")), qPrintable(error->text()));
    QCOMPARE(logs.count(QStringLiteral("[ApiClient] ERROR[null] => /auth/profile")), 1);
  }

  // Answers that never stall, dripped a few bytes at a time, still end by the call's own deadline.
  void aTricklingAnswerEndsByTheCallsDeadline() {
    test::ScriptedHttpServer scripted;
    // 18 + 76 + 3 = 97 bytes, sent two at a time, make 49 pieces 50 ms apart. Each piece comes
    // well within the 1000 ms limits, so only the 600 ms deadline can end the call.
    const QByteArray body = "{\"user\":{\"email\":\"" + QByteArray(76, 'a') + "\"}}";
    scripted.answer({200, body, 2, std::chrono::milliseconds(50)});  // about 2.5 s in all
    const std::chrono::milliseconds stage{1000};
    build(CloudOrigin::parse(scripted.origin()), {stage, stage, stage, std::chrono::milliseconds(600)});
    const auto error = failureOf(client().get(kProfile));
    QVERIFY(error);
    QCOMPARE(error->kind(), Kind::timeout);
    // A stalled call has the same kind; the text with its 600 ms shows that the overall deadline
    // ended this one.
    QCOMPARE(error->message(), QStringLiteral("network time-out: not finished within 600 ms"));
    QVERIFY(!error->response());
  }

  // Whatever an answer holds, it is read with the nesting limit: neither the failure that carries it nor
  // a sign-in that keeps it copies a value nested a million deep. Text after the value is not JSON.
  void answersThatAreNotPlainJson_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("signingIn");
    // A depth of 1'000'000 gives 2'000'000 bytes of balanced, well-formed brackets, so only the
    // nesting can be the reason to refuse them.
    const auto nested = [](int depth) { return QByteArray(depth, '[') + QByteArray(depth, ']'); };
    QTest::newRow("a refusal nested a million deep") << 500 << nested(1'000'000) << false;
    QTest::newRow("a sign-in answer with a member nested a million deep")
        << 200
        << "{\"token\":\"t\",\"refreshToken\":\"r\",\"user\":{\"id\":\"u\"},\"deep\":" + nested(1'000'000) +
               "}"
        << true;
    // QByteArrayLiteral takes its length from the literal, so all 13 bytes survive. A conversion
    // from a plain C string would stop at the NUL and leave 11 bytes of valid JSON.
    QTest::newRow("text after a NUL byte") << 200 << QByteArrayLiteral("{\"user\":{}}\0{") << false;
  }
  void answersThatAreNotPlainJson() {
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(bool, signingIn);
    test::ScriptedHttpServer scripted;
    scripted.answer({status, body});
    build(CloudOrigin::parse(scripted.origin()));
    const auto error = signingIn ? failureOf(auth_->login(QStringLiteral("ada@example.org"), kPassword))
                                 : failureOf(client().get(kProfile));
    QVERIFY(error);
    // An answer that cannot be read counts as a status failure even when the status is 200. Its
    // value stays null, while the raw bytes are kept in full.
    QCOMPARE(error->kind(), Kind::status);
    QCOMPARE(error->status(), std::optional(status));
    QVERIFY(error->response()->data.is_null());
    QCOMPARE(error->response()->bytes.size(), body.size());
    QCOMPARE(error->message(),
             status == 200 ? QStringLiteral("the answer is not JSON") : QStringLiteral("refused"));
    // The sign-in row's answer names a token, a refresh token and a user; none of it may have
    // become a session.
    QVERIFY(!test::wait(auth_->hasAccount()));
    QCOMPARE(scripted.requests(), 1);
  }

  // An origin that misbehaves may answer with megabytes of a shape that would build thirty times its size:
  // the answer is refused before its value is built.
  void aWideAnswerIsRefusedBeforeItIsBuilt() {
    // 16 MiB of text. The bound on growth below is 8 times that, 128 MiB, whereas a built value of
    // thirty times the size would need about 480 MiB.
    constexpr qsizetype kBody = 16 * 1024 * 1024;
    test::ScriptedHttpServer scripted;
    scripted.answer({200, test::emptyObjects(kBody)});
    build(CloudOrigin::parse(scripted.origin()));
    const test::PeakMemory memory;
    const auto error = failureOf(client().get(kProfile));
    QVERIFY(error);
    QCOMPARE(error->kind(), Kind::status);
    QVERIFY2(error->message().startsWith(QStringLiteral("the answer is too large to read")),
             qPrintable(error->message()));
    QVERIFY(error->response()->data.is_null());
    // The answer's text is held a few times over on its way (the server's copy included), never its value.
    QVERIFY2(memory.growth() < 8 * kBody, qPrintable(QString::number(memory.growth())));
  }

  void withoutAUsableOriginNothingIsSent_data() {
    QTest::addColumn<QString>("origin");
    QTest::addColumn<QString>("because");
    QTest::newRow("empty") << ""
                           << "no cloud service is configured";
    // %1 stands for the test server's port, so a request sent in spite of the scheme would arrive
    // there and be counted.
    QTest::newRow("not http(s)") << "ws://127.0.0.1:%1"
                                 << "only https is allowed";
  }
  void withoutAUsableOriginNothingIsSent() {
    QFETCH(QString, origin);
    QFETCH(QString, because);
    // arg() prints a warning when the text has no place marker, hence the check for the empty
    // origin.
    build(CloudOrigin::parse(origin.contains(QLatin1Char('%')) ? origin.arg(server_->port()) : origin));
    try {
      signIn();
      QFAIL("signed in without a cloud");
    } catch (const HttpError& error) {
      // The refusal has to come through the service unchanged: kind notSent, with the reason in
      // its text.
      QCOMPARE(error.kind(), Kind::notSent);
      QVERIFY2(error.text().contains(because), qPrintable(error.text()));
    }
    const auto profile = failureOf(client().get(kProfile));
    QVERIFY(profile);
    QCOMPARE(profile->kind(), Kind::notSent);
    QVERIFY(server_->requests().isEmpty());
  }

  void httpsIsNotDowngraded() {
    // The test server speaks plain HTTP: a TLS handshake with it must fail, never fall back.
    build(CloudOrigin::parse(QStringLiteral("https://127.0.0.1:%1").arg(server_->port())));
    const auto error = failureOf(client().get(kProfile));
    QVERIFY(error);
    // The origin itself is accepted, so the failure is one of transport and not notSent.
    QCOMPARE(error->kind(), Kind::transport);
    QVERIFY(server_->requests().isEmpty());
  }

  void logsHoldNoSecrets() {
    // Started before the registration, so that the lines of the sign-in are searched too.
    testing::LogCapture logs;
    signIn();
    // Tokens are read while they are in the store; the logout at the end removes them.
    const QString firstAccess = store_->values.value(KeyValueKeys::accessToken);
    const QString refresh = store_->values.value(KeyValueKeys::refreshToken);
    server_->expireAccessTokens();
    // Scripted for one request only: the profile call fails on it, and the explicit renewal that
    // follows gets a real second token.
    server_->answer(CloudTestServer::api(QStringLiteral("/auth/refresh")), 500, 1,
                    nlohmann::json{{"message", "refresh failed"}});
    QVERIFY(failureOf(client().get(kProfile)));
    QVERIFY(test::wait(auth_->refreshAccessToken()));
    const QString secondAccess = store_->values.value(KeyValueKeys::accessToken);
    server_->answer(CloudTestServer::api(kProfile), 503);
    QVERIFY(failureOf(client().get(kProfile, QUrlQuery(QStringLiteral("signature=query-secret")))));
    QVERIFY(
        failureOf(auth_->login(QStringLiteral("ada@example.org"), QStringLiteral("wrong-password-secret"))));
    test::wait(auth_->logout());

    // Makes sure the failures were logged at all; an empty log would pass the search below without
    // proving anything.
    QVERIFY(logs.count(QStringLiteral("ERROR[")) >= 3);
    for (const QString& secret :
         {kPassword, QStringLiteral("wrong-password-secret"), firstAccess, secondAccess, refresh,
          QStringLiteral("Bearer"), QStringLiteral("query-secret")}) {
      QVERIFY(!secret.isEmpty());
      // On failure just the first six characters are printed, so that the test's own output does
      // not give the whole value.
      QVERIFY2(logs.count(secret) == 0, qPrintable(QStringLiteral("a log line holds ") + secret.left(6)));
    }
  }

  void destroyingTheClientMidCallEndsTheCall_data() {
    QTest::addColumn<bool>("duringRenewal");
    QTest::newRow("during the transfer") << false;
    QTest::newRow("during the renewal") << true;
  }
  void destroyingTheClientMidCallEndsTheCall() {
    QFETCH(bool, duringRenewal);
    signIn();
    const QString awaited = duringRenewal ? QStringLiteral("/auth/refresh") : kProfile;
    if (duringRenewal)
      server_->expireAccessTokens();
    server_->delay(CloudTestServer::api(awaited), 400);
    auto call = client().get(kProfile);
    // Waits until the request has arrived. With the answer still held back, the client is
    // destroyed while the call is suspended at the intended point, in the renewal row after the
    // first 401.
    QTRY_COMPARE(server_->count(duringRenewal ? QStringLiteral("POST") : QStringLiteral("GET"),
                                CloudTestServer::api(awaited)),
                 1);
    api_.reset();
    const auto error = failureOf(std::move(call));
    QVERIFY(error);
    // The pending call has to end with an error of its own; left suspended, it would keep the wait
    // above from returning.
    QCOMPARE(error->kind(), Kind::cancelled);
    // The service it used goes on working.
    QVERIFY(test::wait(auth_->hasAccount()));
  }
};

// A QCoreApplication is enough: the calls need an event loop but no display.
QTEST_GUILESS_MAIN(TestApiClient)
#include "tst_api_client.moc"
