/*
 * Checks how AuthService changes the stored session, by running its calls against a local test
 * server and comparing the store's known keys before and after. It covers signing in and out,
 * renewing the access token, the device id, the guest flag and the end of the service in the
 * middle of a call. Requests travel through an ApiClient attached to the service, so results
 * depend on both, and on the scripted answers of the server. Tests start from an emptied store and
 * find the service's view of it through its getters, through a second service over the same store,
 * or by reading the keys directly.
 */
#include "core/api/api_client.h"
#include "core/api/auth_service.h"
#include "core/storage/secure_key_value_store.h"

#include "features/activities/data/log_capture.h"
#include "support/cloud_test_server.h"
#include "support/wait.h"

#include <QCoreApplication>
#include <QTest>

using namespace quelta;
using test::CloudTestServer;

namespace {

const QString kEmail = QStringLiteral("grace@example.org");
const QString kPassword = QStringLiteral("hopper-1906");
const QString kRefreshPath = CloudTestServer::api(QStringLiteral("/auth/refresh"));

// A key without a value is left out instead of entered as empty, so comparing the whole hash also
// catches keys that should be gone. Keys outside KeyValueKeys::all() are not seen. The store is
// held by reference and has to outlive the task; stored() waits for it at once.
QCoro::Task<QHash<QString, QString>> everything(KeyValueStore& store) {
  QHash<QString, QString> values;
  for (const QString& key : KeyValueKeys::all()) {
    auto reading = store.read(key);
    if (const auto value = co_await reading)
      values.insert(key, *value);
  }
  co_return values;
}

}  // namespace

// Runs against the session's real keyring and the local cloud service.
class TestAuthService : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<CloudTestServer> server_;
  // One store serves the whole run. The process id in its name keeps two runs at the same time
  // from clearing each other's entries.
  std::shared_ptr<SecureKeyValueStore> store_ = std::make_shared<SecureKeyValueStore>(
      QStringLiteral("QueltaAuthTest-%1").arg(QCoreApplication::applicationPid()));
  std::shared_ptr<AuthService> auth_;
  std::unique_ptr<ApiClient> api_;

  QHash<QString, QString> stored() { return test::wait(everything(*store_)); }
  // Writes past the service, to set up keys that its own calls would not leave in that state.
  void put(const QString& key, const QString& value) { test::wait(store_->write(key, value)); }
  // Creates the account on the server and also leaves its session in the store; tests that need
  // only the account clear the session afterwards.
  void registerAccount() { test::wait(auth_->registerAccount(kEmail, QStringLiteral("Grace"), kPassword)); }
  int refreshes() { return server_->count(QStringLiteral("POST"), kRefreshPath); }

 private Q_SLOTS:
  void initTestCase() { server_ = std::make_unique<CloudTestServer>(); }
  // init() clears the store only before a test, so what the last one wrote would otherwise stay in
  // the keyring.
  void cleanupTestCase() { test::wait(store_->deleteAll()); }

  // The store is emptied before the service is made, so the service cannot pick up anything from
  // the test before. The client needs the service to be built and is attached to it afterwards.
  void init() {
    server_->reset();
    test::wait(store_->deleteAll());
    auth_ = std::make_shared<AuthService>(store_);
    api_ = std::make_unique<ApiClient>(auth_, CloudOrigin::parse(server_->origin()));
    auth_->attachHttpClient(api_->client());
  }
  // The client is released first, as it was built on the service.
  void cleanup() {
    api_.reset();
    auth_.reset();
  }

  void signingInReplacesTheSessionAndKeepsTheInstallationKeys_data() {
    QTest::addColumn<bool>("isLogin");
    QTest::addColumn<bool>("withLanKeys");
    QTest::newRow("login") << true << false;
    QTest::newRow("login with LAN keys") << true << true;
    QTest::newRow("registration with LAN keys") << false << true;
  }
  void signingInReplacesTheSessionAndKeepsTheInstallationKeys() {
    QFETCH(bool, isLogin);
    QFETCH(bool, withLanKeys);
    // A login needs an existing account, but registering also signs in. Clearing the session
    // leaves just the account on the server.
    if (isLogin) {
      registerAccount();
      test::wait(auth_->clearSession());
    }
    // Fixes the id before the sign-in, so that the comparison shows it was kept and not made anew.
    const QString deviceId = test::wait(auth_->getDeviceId());
    // Guest mode and sync mode belong to the time before the account. They are missing from the
    // expected keys, so a sign-in that left them would fail.
    put(KeyValueKeys::guestMode, QStringLiteral("true"));
    put(KeyValueKeys::syncMode, QStringLiteral("lan"));
    if (withLanKeys) {
      put(KeyValueKeys::lanStaticKeySeed, QStringLiteral("seed"));
      put(KeyValueKeys::lanTrustedDevices, QStringLiteral("[]"));
    }

    const nlohmann::json answer =
        isLogin ? test::wait(auth_->login(kEmail, kPassword))
                : test::wait(auth_->registerAccount(kEmail, QStringLiteral("G"), kPassword));
    const QString userId = QString::fromStdString(answer["user"]["id"].get<std::string>());
    // Built from the server's own answer, whose token member is stored as the access token. The
    // comparison is exact: one key too many fails as much as one too few.
    QHash<QString, QString> expected{
        {KeyValueKeys::accessToken, QString::fromStdString(answer["token"].get<std::string>())},
        {KeyValueKeys::refreshToken, QString::fromStdString(answer["refreshToken"].get<std::string>())},
        {KeyValueKeys::userId, userId},
        {KeyValueKeys::deviceId, deviceId},
    };
    // Only the rows that put LAN keys expect them, so a sign-in that created some would be
    // noticed.
    if (withLanKeys) {
      expected.insert(KeyValueKeys::lanStaticKeySeed, QStringLiteral("seed"));
      expected.insert(KeyValueKeys::lanTrustedDevices, QStringLiteral("[]"));
    }
    QCOMPARE(stored(), expected);
    QCOMPARE(test::wait(auth_->getUserId()), std::optional(userId));
    QCOMPARE(test::wait(auth_->getDeviceId()), deviceId);
    QVERIFY(!test::wait(auth_->isGuestMode()));
  }

  void failedSignInsLeaveTheStoredSession_data() {
    QTest::addColumn<bool>("isLogin");
    QTest::addColumn<int>("scripted");  // 0: the server's own answer
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("logged");
    // A login counts only with 200 and a registration only with 201, so each row answers with a
    // success status that belongs to something else.
    QTest::newRow("login answered 201") << true << 201 << "Login failed"
                                        << "Login error";
    QTest::newRow("login answered 204") << true << 204 << "Login failed"
                                        << "Login error";
    QTest::newRow("registration answered 200") << false << 200 << "Registration failed"
                                               << "Registration error";
    QTest::newRow("wrong password") << true << 0
                                    << "HttpError [401] POST /auth/login: Invalid email or password"
                                    << "Login error";
    QTest::newRow("email taken") << false << 0 << "HttpError [409] POST /auth/register: User already exists"
                                 << "Registration error";
  }
  void failedSignInsLeaveTheStoredSession() {
    QFETCH(bool, isLogin);
    QFETCH(int, scripted);
    QFETCH(QString, error);
    QFETCH(QString, logged);
    registerAccount();
    // Taken with a valid session in the store, which a failed attempt to sign in must not touch.
    const QHash<QString, QString> before = stored();
    if (scripted) {
      const QString path = isLogin ? QStringLiteral("/auth/login") : QStringLiteral("/auth/register");
      // The body is a complete sign-in answer, so nothing but the status can make the call fail.
      server_->answer(CloudTestServer::api(path), scripted, 1,
                      nlohmann::json{{"token", "t"}, {"refreshToken", "r"}, {"user", {{"id", "u"}}}});
    }
    testing::LogCapture logs;
    try {
      // The wrong password matters only where nothing is scripted; likewise the registration fails
      // by itself because the email was taken a few lines above.
      if (isLogin)
        test::wait(auth_->login(kEmail, QStringLiteral("not-the-password")));
      else
        test::wait(auth_->registerAccount(kEmail, QStringLiteral("Again"), kPassword));
      QFAIL("the sign-in succeeded");
    } catch (const std::exception& e) {
      // The rows fail in different ways, so the error is caught by its common base and its whole
      // text compared.
      QCOMPARE(QString::fromUtf8(e.what()), error);
    }
    QCOMPARE(logs.count(QStringLiteral("[AuthService] ") + logged), 1);
    // At least once and not exactly once, because the client logs an HttpError as well.
    QVERIFY(logs.count(QStringLiteral("Error: ") + error) >= 1);
    QCOMPARE(stored(), before);
  }

  void theDeviceIdIsMadeOnceAndOutlivesSessions() {
    // Both tasks run as soon as they are called, so the second asks while the first may still be
    // reading or writing. If each made an id of its own, the two results would differ.
    auto first = auth_->getDeviceId();
    auto second = auth_->getDeviceId();  // asked together: still one id
    const QString id = test::wait(std::move(first));
    QCOMPARE(test::wait(std::move(second)), id);
    QVERIFY(!QUuid::fromString(id).isNull());
    // A random UUID, version 4, carries no data about the machine or the time.
    QCOMPARE(QUuid::fromString(id).version(), QUuid::Random);
    QCOMPARE(stored().value(KeyValueKeys::deviceId), id);

    // Goes through both ways of ending a session, logout and clearSession, with a login in
    // between.
    registerAccount();
    test::wait(auth_->logout());
    test::wait(auth_->login(kEmail, kPassword));
    test::wait(auth_->clearSession());
    QCOMPARE(test::wait(auth_->getDeviceId()), id);
    // A new service over the same store (the next start) finds the same id.
    QCOMPARE(test::wait(AuthService(store_).getDeviceId()), id);
  }

  void logoutAlwaysEndsTheLocalSession_data() {
    QTest::addColumn<bool>("signedIn");
    QTest::addColumn<int>("failure");
    QTest::addColumn<int>("calls");
    QTest::newRow("no refresh token: no call") << false << 0 << 0;
    QTest::newRow("accepted") << true << 0 << 1;
    QTest::newRow("refused") << true << 500 << 1;
  }
  void logoutAlwaysEndsTheLocalSession() {
    QFETCH(bool, signedIn);
    QFETCH(int, failure);
    QFETCH(int, calls);
    if (signedIn)
      registerAccount();
    // Read before the logout, which removes it; the check at the end needs the old value.
    const std::optional<QString> refreshToken = test::wait(auth_->getRefreshToken());
    put(KeyValueKeys::guestMode, QStringLiteral("true"));
    const QString logoutPath = CloudTestServer::api(QStringLiteral("/auth/logout"));
    // A refusal by the server is logged, but must not keep the local keys alive.
    if (failure)
      server_->answer(logoutPath, failure);
    testing::LogCapture logs;
    test::wait(auth_->logout());
    QCOMPARE(server_->count(QStringLiteral("POST"), logoutPath), calls);
    QCOMPARE(logs.count(QStringLiteral("[AuthService] Logout error")), failure ? 1 : 0);
    // Only the device id outlives the session (and exists only once a call was made).
    QCOMPARE(stored().keys(), signedIn ? QList<QString>{KeyValueKeys::deviceId} : QList<QString>{});
    // A guest flag alone would make this true, so it also shows that the flag set above is gone.
    QVERIFY(!test::wait(auth_->isAuthenticated()));
    // Only an accepted logout reaches the server's own handling; after the scripted 500 the token
    // there may still be good.
    if (signedIn && !failure) {
      // The service forgot the refresh token too.
      auto calling = api_->client()->post(QStringLiteral("/auth/refresh"),
                                          {{"refreshToken", refreshToken->toStdString()}});
      try {
        test::wait(std::move(calling));
        QFAIL("a revoked refresh token was accepted");
      } catch (const HttpError& e) {
        QCOMPARE(e.status(), std::optional(401));
      }
    }
  }

  void profile_data() {
    QTest::addColumn<bool>("signedIn");
    QTest::addColumn<bool>("attached");
    QTest::newRow("signed in") << true << true;
    QTest::newRow("not signed in") << false << true;
    QTest::newRow("no client") << false << false;
  }
  void profile() {
    QFETCH(bool, signedIn);
    QFETCH(bool, attached);
    if (signedIn)
      registerAccount();
    // Shares the store but has no client attached, so its calls fail before anything is sent.
    AuthService detached(store_);
    AuthService& auth = attached ? *auth_ : detached;
    testing::LogCapture logs;
    // A failure gives an empty result and one log line, not an exception. Without a session that
    // is the server's refusal, without a client the missing client.
    const std::optional<nlohmann::json> user = test::wait(auth.getProfile());
    QCOMPARE(user.has_value(), signedIn);
    if (user)
      QCOMPARE(CloudTestServer::text((*user)["email"]), kEmail);
    QCOMPARE(logs.count(QStringLiteral("[AuthService] Failed to get profile")), signedIn ? 0 : 1);
    if (!attached)
      QCOMPARE(logs.count(QStringLiteral("HTTP client is not initialised")), 1);
  }

  void signInWithoutAClientFails() {
    AuthService detached(store_);
    // Unlike getProfile(), login() passes the same failure on to its caller as an AuthException.
    try {
      test::wait(detached.login(kEmail, kPassword));
      QFAIL("signed in without a client");
    } catch (const AuthException& e) {
      QCOMPARE(e.message(), QStringLiteral("HTTP client is not initialised"));
    }
    QVERIFY(server_->requests().isEmpty());
  }

  void accountAndGuestFlags_data() {
    QTest::addColumn<bool>("signedIn");
    QTest::addColumn<bool>("guest");
    QTest::addColumn<bool>("authenticated");
    QTest::addColumn<bool>("guestMode");
    QTest::newRow("nobody") << false << false << false << false;
    QTest::newRow("guest") << false << true << true << true;
    QTest::newRow("signed in") << true << false << true << false;
    // An account outweighs the flag: authenticated is true with either of them, guest mode only
    // with the flag and no account.
    QTest::newRow("signed in with a guest flag") << true << true << true << false;
  }
  void accountAndGuestFlags() {
    QFETCH(bool, signedIn);
    QFETCH(bool, guest);
    QFETCH(bool, authenticated);
    QFETCH(bool, guestMode);
    if (signedIn)
      registerAccount();
    if (guest)
      test::wait(auth_->setGuestMode());
    // Another service over the same store has to read the answers from the keys, as it would after
    // a restart.
    AuthService fresh(store_);  // nothing cached
    QCOMPARE(test::wait(fresh.hasAccount()), signedIn);
    QCOMPARE(test::wait(fresh.isAuthenticated()), authenticated);
    QCOMPARE(test::wait(fresh.isGuestMode()), guestMode);
  }

  void renewalsRunOneAtATime() {
    registerAccount();
    const QString refreshToken = stored().value(KeyValueKeys::refreshToken);
    // Holds the first renewal open long enough for the second call to find it running and share
    // its result.
    server_->delay(kRefreshPath, 200);
    auto first = auth_->refreshAccessToken();
    auto second = auth_->refreshAccessToken();
    const std::optional<QString> token = test::wait(std::move(first));
    QVERIFY(token);
    QCOMPARE(test::wait(std::move(second)), token);
    QCOMPARE(refreshes(), 1);
    QCOMPARE(stored().value(KeyValueKeys::accessToken), *token);
    // The renewal changes the access token only; the refresh token stays as the registration
    // stored it.
    QCOMPARE(stored().value(KeyValueKeys::refreshToken), refreshToken);
    // The next request after the renewal is a renewal of its own.
    QVERIFY(test::wait(auth_->refreshAccessToken()));
    // Sharing ends with the renewal that was shared. If a finished result were handed out again,
    // the count would stay at 1 and the caller could get an outdated token.
    QCOMPARE(refreshes(), 2);
  }

  void renewalsThatGiveNoToken_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("withRefreshToken");
    QTest::addColumn<QString>("logged");
    // The answer scripted below holds a refresh token but no access token. The empty last column
    // means that no particular log line is required.
    QTest::newRow("200 without a token") << 200 << true << "";
    QTest::newRow("500") << 500 << true << "[AuthService] Failed to refresh token";
    QTest::newRow("no refresh token") << 0 << false << "[AuthService] No refresh token available";
  }
  void renewalsThatGiveNoToken() {
    QFETCH(int, status);
    QFETCH(bool, withRefreshToken);
    QFETCH(QString, logged);
    if (withRefreshToken)
      registerAccount();
    const QHash<QString, QString> before = stored();
    // Status 0 scripts nothing; that row has no refresh token to send.
    if (status)
      server_->answer(kRefreshPath, status, 1, nlohmann::json{{"refreshToken", "other"}});
    testing::LogCapture logs;
    QCOMPARE(test::wait(auth_->refreshAccessToken()), std::nullopt);
    // Nothing may be stored from an incomplete answer, so the refresh token "other" must not
    // replace the real one.
    QCOMPARE(stored(), before);
    if (!logged.isEmpty())
      QCOMPARE(logs.count(logged), 1);
  }

  void aRefusedRefreshTokenRaisesSessionExpired() {
    registerAccount();
    server_->answer(kRefreshPath, 401);
    testing::LogCapture logs;
    // A 401 means the refresh token itself is refused, which callers must tell from a passing
    // failure: a 500 gives an empty result instead and leaves the session usable.
    QVERIFY_THROWS_EXCEPTION(SessionExpiredException, test::wait(auth_->refreshAccessToken()));
    QCOMPARE(logs.count(QStringLiteral("[AuthService] Refresh token rejected by server; session expired")),
             1);
  }

  void aRenewalOutlivedByItsSessionStoresNothing() {
    registerAccount();
    // Long enough for the sign-out to end first on a busy machine.
    server_->delay(kRefreshPath, 3000);
    auto renewing = auth_->refreshAccessToken();
    // Signing out before the request has arrived would test a different case, so the test first
    // waits for it.
    QTRY_COMPARE(refreshes(), 1);
    test::wait(auth_->logout());
    // The server's answer comes after the session has ended. The renewal must notice that and drop
    // the token; storing it would bring back part of a session the user has left.
    QCOMPARE(test::wait(std::move(renewing)), std::nullopt);
    QVERIFY(!stored().contains(KeyValueKeys::accessToken));
    QVERIFY(!test::wait(auth_->hasAccount()));
  }

  void destroyingTheServiceMidCallEndsTheCall_data() {
    QTest::addColumn<QString>("path");
    QTest::newRow("login") << "/auth/login";
    QTest::newRow("renewal") << "/auth/refresh";
    QTest::newRow("profile") << "/auth/profile";
    QTest::newRow("logout") << "/auth/logout";
  }
  void destroyingTheServiceMidCallEndsTheCall() {
    QFETCH(QString, path);
    registerAccount();
    server_->delay(CloudTestServer::api(path), 300);
    // The service and the path are parameters, not captures: parameters are copied into the
    // coroutine's frame, while captures would die with this temporary lambda at the first
    // suspension. The coroutine starts at once and runs up to the call's first wait.
    QCoro::Task<void> call = [](AuthService* auth, QString which) -> QCoro::Task<void> {
      if (which == u"/auth/login") {
        auto running = auth->login(kEmail, kPassword);
        co_await running;
      } else if (which == u"/auth/refresh") {
        auto running = auth->refreshAccessToken();
        co_await running;
      } else if (which == u"/auth/profile") {
        auto running = auth->getProfile();
        co_await running;
      } else {
        auto running = auth->logout();
        co_await running;
      }
    }(auth_.get(), path);
    // The profile is read with GET, the other three are POST. Once the request is counted, the
    // call is known to be suspended in the service.
    QTRY_COMPARE(server_->count(path == u"/auth/profile" ? QStringLiteral("GET") : QStringLiteral("POST"),
                                CloudTestServer::api(path)),
                 1);
    // The account scope ends: the REST client and the service go together.
    api_.reset();
    auth_.reset();
    // Profile and logout otherwise turn failures into a log line and return normally. Here they
    // too must throw, because code after the await would go on with a service that no longer
    // exists.
    QVERIFY_THROWS_EXCEPTION(OwnerGone, test::wait(std::move(call)));
  }
};

// Runs with a QCoreApplication, whose event loop drives both the store and the network calls.
QTEST_GUILESS_MAIN(TestAuthService)
#include "tst_auth_service.moc"
