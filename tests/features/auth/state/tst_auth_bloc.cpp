/*
 * Drives the auth bloc directly, without a view model, and checks the states it emits, the message
 * keys it picks and the texts those keys give. Every test starts with one registered account and
 * no session, over a local server that can be told to answer with a status, delay or drop the
 * connection. Requests go in through add(); the states come back on a stream that a recorder must
 * listen to before the request is added. Keys and texts are checked apart: the bloc yields a key,
 * and the failure turns it into English or Russian.
 */
#include "features/auth/state/auth_bloc.h"

#include "core/api/api_client.h"
#include "core/storage/in_memory_key_value_store.h"

#include "features/activities/data/log_capture.h"
#include "support/cloud_test_server.h"
#include "support/stream_recorder.h"
#include "support/wait.h"

#include <QTest>

using namespace quelta;
using test::CloudTestServer;

namespace {

const QString kEmail = QStringLiteral("linus@example.org");
const QString kPassword = QStringLiteral("penguin-42");

// Waits until the holder has left AuthLoading.
void settle(const AuthBloc& bloc) {
  // The wait ends at once if the state is not AuthLoading, so it relies on add() having entered
  // that state before returning. A timeout marks the test as failed but leaves only this helper;
  // the caller goes on.
  QTRY_VERIFY_WITH_TIMEOUT(!std::holds_alternative<AuthLoading>(bloc.state()), 10000);
}

}  // namespace

class TestAuthBloc : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<CloudTestServer> server_;
  // Kept beside the service so that a test can make the store unavailable while the service is
  // using it.
  std::shared_ptr<InMemoryKeyValueStore> store_;
  std::shared_ptr<AuthService> auth_;
  std::unique_ptr<ApiClient> api_;

 private Q_SLOTS:
  void initTestCase() { server_ = std::make_unique<CloudTestServer>(); }

  void init() {
    server_->reset();
    store_ = std::make_shared<InMemoryKeyValueStore>();
    auth_ = std::make_shared<AuthService>(store_);
    api_ = std::make_unique<ApiClient>(auth_, CloudOrigin::parse(server_->origin()));
    auth_->attachHttpClient(api_->client());
    // With this account in place a login can succeed, and a registration with the same address
    // meets the server's own "taken" answer.
    test::wait(auth_->registerAccount(kEmail, QStringLiteral("Linus"), kPassword));
    test::wait(auth_->clearSession());
  }
  void cleanup() {
    api_.reset();
    auth_.reset();
  }

  void requestsEndInSuccessOrAKeyedFailure_data() {
    QTest::addColumn<QString>("request");      // login, register, guest
    QTest::addColumn<QString>("password");     // for login and registration
    QTest::addColumn<int>("scripted");         // 0: the server's own answer; -1: the connection drops
    QTest::addColumn<QString>("expectedKey");  // empty: success
    QTest::addColumn<QString>("logged");
    QTest::newRow("login") << "login" << kPassword << 0 << ""
                           << "";
    QTest::newRow("login, wrong password") << "login"
                                           << "wrong-one" << 0 << "wrongCredentials"
                                           << "Login failed";
    // The status picks the key here, not the kind of request: a 409 means an existing account even
    // on login.
    QTest::newRow("login answered 409") << "login" << kPassword << 409 << "accountAlreadyExists"
                                        << "Login failed";
    // The password is right, so the lost connection alone explains the failure.
    QTest::newRow("login, connection lost") << "login" << kPassword << -1 << "noInternetConnection"
                                            << "Login failed";
    QTest::newRow("login answered 500") << "login" << kPassword << 500 << "loginError"
                                        << "Login failed";
    QTest::newRow("registration, email taken") << "register" << kPassword << 0 << "accountAlreadyExists"
                                               << "Registration failed";
    // The same 401 gives wrongCredentials on login but authorizationError on registration.
    QTest::newRow("registration answered 401") << "register" << kPassword << 401 << "authorizationError"
                                               << "Registration failed";
    QTest::newRow("registration, connection lost") << "register" << kPassword << -1 << "noInternetConnection"
                                                   << "Registration failed";
    // A status without a key of its own falls back to the general key of the request:
    // registrationError here, loginError for a login.
    QTest::newRow("registration answered 500") << "register" << kPassword << 500 << "registrationError"
                                               << "Registration failed";
    QTest::newRow("guest") << "guest"
                           << "" << 0 << ""
                           << "";
    QTest::newRow("guest, store unavailable") << "guest"
                                              << "" << 0 << "guestModeError"
                                              << "Guest mode failed";
  }
  void requestsEndInSuccessOrAKeyedFailure() {
    QFETCH(QString, request);
    QFETCH(QString, password);
    QFETCH(int, scripted);
    QFETCH(QString, expectedKey);
    QFETCH(QString, logged);
    // A guest row gets the registration path too, but its scripted value is 0, so the path stays
    // unused.
    const QString path = CloudTestServer::api(request == u"login" ? QStringLiteral("/auth/login")
                                                                  : QStringLiteral("/auth/register"));
    // For example 409 makes the server answer with that status, -1 drops the connection, and 0
    // leaves the server alone.
    if (scripted > 0)
      server_->answer(path, scripted);
    else if (scripted < 0)
      server_->drop(path, 3);  // the network layer resends once on a dropped connection
    // Set only now, because the registration in init() needs a working store.
    if (request == u"guest" && !expectedKey.isEmpty())
      store_->unavailable = true;

    AuthBloc bloc(auth_);
    test::Recorder<AuthState> states;
    // Listening starts before the request, or the AuthLoading state could be missed.
    states.listen(bloc.stream());
    testing::LogCapture logs;
    if (request == u"login")
      bloc.add(LoginRequested{kEmail, password});
    else if (request == u"register")
      bloc.add(RegisterRequested{kEmail, password, QStringLiteral("Linus")});
    else
      bloc.add(GuestModeRequested{});
    settle(bloc);
    test::flush();

    const AuthState outcome =
        expectedKey.isEmpty() ? AuthState(AuthSuccess{}) : AuthState(AuthFailure{expectedKey});
    // Exactly two states are expected, so neither the state before the request nor a repeated one
    // may show up on the stream.
    QCOMPARE(states.values, (QList<AuthState>{AuthLoading{}, outcome}));
    // An empty text means that the row makes no claim about the log.
    if (!logged.isEmpty())
      QCOMPARE(logs.count(QStringLiteral("[AuthBloc] ") + logged), 1);
    // A success state alone is not enough: the service must really have stored guest mode, and
    // below, the account.
    if (request == u"guest" && expectedKey.isEmpty())
      QVERIFY(test::wait(auth_->isGuestMode()));
    if (request == u"login" && expectedKey.isEmpty())
      QVERIFY(test::wait(auth_->hasAccount()));
  }

  void eachFailedRequestShowsAgain() {
    AuthBloc bloc(auth_);
    test::Recorder<AuthState> states;
    states.listen(bloc.stream());
    for (int i = 0; i < 2; ++i) {
      bloc.add(LoginRequested{kEmail, QStringLiteral("wrong")});
      // Each request has to end before the next is added, so that the second is not sent while the
      // first is loading.
      settle(bloc);
    }
    test::flush();
    const AuthState failure = AuthFailure{QStringLiteral("wrongCredentials")};
    // Both failures are equal in value, yet the second must be emitted again; otherwise the page
    // would stay silent on a repeated mistake.
    QCOMPARE(states.values, (QList<AuthState>{AuthLoading{}, failure, AuthLoading{}, failure}));
  }

  void errorTextsGiveKeysByFirstMatch_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("isLogin");
    QTest::addColumn<QString>("key");
    QTest::newRow("401 and 409, login") << "HttpError [401] 409" << true << "wrongCredentials";
    // The 409 stands first in the text and still loses: the order of the rules decides, not the
    // position in the text.
    QTest::newRow("401 and 409, registration") << "HttpError [409] code 401" << false << "authorizationError";
    QTest::newRow("409 before network") << "409 network" << true << "accountAlreadyExists";
    QTest::newRow("SocketException") << "SocketException: refused" << false << "noInternetConnection";
    // The capital N keeps this text from matching the network rule, so it ends as the general
    // login error.
    QTest::newRow("case matters") << "Network down" << true << "loginError";
    QTest::newRow("anything else, registration") << "boom" << false << "registrationError";
  }
  void errorTextsGiveKeysByFirstMatch() {
    QFETCH(QString, text);
    QFETCH(bool, isLogin);
    QFETCH(QString, key);
    QCOMPARE(AuthBloc::messageKeyFor(text, isLogin), key);
  }

  void failureTextsFollowTheLocalisation_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("russian");
    QTest::newRow("guest") << "guestModeError"
                           << "Failed to enable guest mode"
                           << "Не удалось включить режим гостя";
    QTest::newRow("credentials") << "wrongCredentials"
                                 << "Wrong email or password"
                                 << "Неверный email или пароль";
    QTest::newRow("authorization") << "authorizationError"
                                   << "Authorization error"
                                   << "Ошибка авторизации";
    QTest::newRow("exists") << "accountAlreadyExists"
                            << "An account with this email already exists"
                            << "Пользователь с таким email уже существует";
    QTest::newRow("offline") << "noInternetConnection"
                             << "No internet connection"
                             << "Нет подключения к интернету";
    QTest::newRow("login") << "loginError"
                           << "Login error"
                           << "Ошибка входа";
    QTest::newRow("registration") << "registrationError"
                                  << "Registration error"
                                  << "Ошибка регистрации";
    // A key without a translation is shown as it is, in both languages.
    QTest::newRow("unknown key") << "somethingElse"
                                 << "somethingElse"
                                 << "somethingElse";
  }
  void failureTextsFollowTheLocalisation() {
    QFETCH(QString, key);
    QFETCH(QString, english);
    QFETCH(QString, russian);
    QCOMPARE(AuthFailure{key}.localizedMessage(appLocalizationsEn()), english);
    QCOMPARE(AuthFailure{key}.localizedMessage(appLocalizationsRu()), russian);
  }

  void closingDuringARequestEndsQuietly() {
    // The delay leaves time to destroy the bloc while the answer is still due.
    server_->delay(CloudTestServer::api(QStringLiteral("/auth/login")), 300);
    auto bloc = std::make_unique<AuthBloc>(auth_);
    bloc->add(LoginRequested{kEmail, kPassword});
    // Waits until the server has counted the request; closing earlier might test a request that
    // was never sent.
    QTRY_COMPARE(server_->count(QStringLiteral("POST"), CloudTestServer::api(QStringLiteral("/auth/login"))),
                 1);
    bloc.reset();
    // The sign-in itself still completes in the service; nothing touches the closed holder.
    QTRY_VERIFY_WITH_TIMEOUT(test::wait(auth_->hasAccount()), 5000);
  }
};

QTEST_GUILESS_MAIN(TestAuthBloc)
#include "tst_auth_bloc.moc"
