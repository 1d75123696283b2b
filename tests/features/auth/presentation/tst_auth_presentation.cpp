/*
 * Checks the sign-in and registration form rules, the view model that submits those forms, and the
 * welcome page's finish step. The rule tests are plain table lookups with no network. The other
 * auth tests run a chain from view model through a fresh bloc to one shared auth service, whose
 * HTTP client talks to a local test server. A submit call answers at once with a map whose "sent"
 * entry tells whether a request went out; the outcome comes later as a signal, which settle()
 * waits for. Server, service and client are put back to a fresh state before each test.
 */
#include "features/auth/presentation/auth_form_rules.h"
#include "features/auth/presentation/auth_view_model.h"
#include "features/auth/presentation/welcome_view_model.h"

#include "core/api/api_client.h"
#include "core/storage/in_memory_key_value_store.h"

#include "features/activities/data/log_capture.h"
#include "support/cloud_test_server.h"
#include "support/stream_recorder.h"
#include "support/wait.h"

#include <QCoroTimer>
#include <QMetaProperty>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <stdexcept>

using namespace quelta;
using namespace Qt::StringLiterals;
using test::CloudTestServer;

namespace {

const QString kEmail = u"ada@example.org"_s;
// The outer spaces make the exact password differ from a trimmed one.
const QString kPassword = u" open sesame "_s;

// Whether any readable property of the object (and of its children) holds the text.
bool holds(const QObject& object, const QString& text) {
  // The meta-object includes inherited properties, so counting from 0 covers the base classes too.
  // Only declared properties are visible here; a plain C++ member is not seen.
  const QMetaObject* meta = object.metaObject();
  for (int i = 0; i < meta->propertyCount(); ++i) {
    const QVariant value = meta->property(i).read(&object);
    if (value.canConvert<QString>() && value.toString().contains(text))
      return true;
    // A map does not convert to a string as a whole, so its members are looked at one by one. This
    // goes one level deep: a map inside the map gives an empty string.
    if (value.typeId() == QMetaType::QVariantMap)
      for (const QVariant& member : value.toMap())
        if (member.toString().contains(text))
          return true;
  }
  // The search goes down the whole object tree, so text kept by a child's child is found as well.
  for (const QObject* child : object.children())
    if (holds(*child, text))
      return true;
  return false;
}

}  // namespace

// Lets the struct travel through a QVariant, which the "errors" column of registrationRules_data
// and its QFETCH need. The macro has to stand outside every namespace.
Q_DECLARE_METATYPE(quelta::RegisterFormErrors)

class TestAuthPresentation : public QObject {
  Q_OBJECT

 private:
  // One server serves the whole run; init() resets it, so request counts and scripted delays do
  // not leak from one test to the next.
  std::unique_ptr<CloudTestServer> server_;
  std::shared_ptr<AuthService> auth_;
  std::unique_ptr<ApiClient> api_;

  // Each model gets a bloc of its own, but they all share auth_. A second model in the same test
  // therefore sees the session and stored flags the first one left.
  std::unique_ptr<AuthViewModel> makeModel() {
    return std::make_unique<AuthViewModel>(std::make_unique<AuthBloc>(auth_));
  }

  // Waits for the request's outcome; true on success.
  static bool settle(AuthViewModel& model) {
    // The spies start counting here, so call this straight after the submit, before the event loop
    // has run. An outcome delivered earlier would be missed and a success would read as false.
    QSignalSpy succeeded(&model, &AuthViewModel::succeeded);
    QSignalSpy failed(&model, &AuthViewModel::failed);
    // The wait runs the event loop and ends as soon as loading() turns false. A timeout aborts the
    // program, because returning false would look like an ordinary failed request.
    if (!QTest::qWaitFor([&] { return !model.loading(); }, 10000))
      qFatal("the request never ended");
    return succeeded.count() == 1;
  }

 private Q_SLOTS:
  void initTestCase() { server_ = std::make_unique<CloudTestServer>(); }

  void init() {
    // Service and client refer to each other, so they are linked in two steps: the client is built
    // with the service, then its HTTP client is attached to the service. No request may be made
    // before the last step.
    server_->reset();
    auth_ = std::make_shared<AuthService>(std::make_shared<InMemoryKeyValueStore>());
    api_ = std::make_unique<ApiClient>(auth_, CloudOrigin::parse(server_->origin()));
    auth_->attachHttpClient(api_->client());
  }
  void cleanup() {
    // The client was built on the service, so it is released first.
    api_.reset();
    auth_.reset();
  }

  void loginRules_data() {
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("emailError");
    QTest::addColumn<QString>("passwordError");
    QTest::newRow("both empty") << ""
                                << ""
                                << "Enter email"
                                << "Enter password";
    // Three spaces do not count as empty: the text fails for want of an at sign, not with "Enter
    // email".
    QTest::newRow("spaces-only email") << "   "
                                       << "x"
                                       << "Enter a valid email"
                                       << "";
    // A lone "@" passes, so the form asks for no text on either side of the sign.
    QTest::newRow("the at sign alone") << "@"
                                       << "x"
                                       << ""
                                       << "";
    QTest::newRow("no at sign") << "ada.example.org"
                                << "x"
                                << "Enter a valid email"
                                << "";
    // Passwords are not trimmed before the empty check, so two spaces are accepted.
    QTest::newRow("spaces-only password") << "a@b"
                                          << "  "
                                          << ""
                                          << "";
  }
  void loginRules() {
    QFETCH(QString, email);
    QFETCH(QString, password);
    QFETCH(QString, emailError);
    QFETCH(QString, passwordError);
    QCOMPARE(AuthFormRules::validateLogin(email, password, false),
             (LoginFormErrors{emailError, passwordError}));
  }

  void registrationRules_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("confirmation");
    QTest::addColumn<bool>("russian");
    QTest::addColumn<RegisterFormErrors>("errors");
    // Each field has its own error and all four show at once. An empty password gets "Enter
    // password", not the message about its length.
    QTest::newRow("all empty") << ""
                               << ""
                               << "" << false
                               << RegisterFormErrors{u"Enter name"_s, u"Enter email"_s, u"Enter password"_s,
                                                     u"Confirm password"_s};
    QTest::newRow("spaces-only name passes") << "  "
                                             << "12345678"
                                             << "12345678" << false << RegisterFormErrors{};
    // With the next row this pins the limit: 7 is refused, 8 is accepted.
    QTest::newRow("7 characters") << "Ada"
                                  << "1234567"
                                  << "1234567" << false
                                  << RegisterFormErrors{
                                         {}, {}, u"Password must be at least 8 characters"_s, {}};
    QTest::newRow("8 characters") << "Ada"
                                  << "12345678"
                                  << "12345678" << false << RegisterFormErrors{};
    // One emoji is two UTF-16 units: four of them make 8.
    QTest::newRow("8 UTF-16 units") << "Ada" << u"😀😀😀😀"_s << u"😀😀😀😀"_s << false << RegisterFormErrors{};
    // The comparison is exact: the password is long enough, and the ninth character of the
    // confirmation alone causes the error.
    QTest::newRow("trailing space in the confirmation")
        << "Ada"
        << "12345678"
        << "12345678 " << false << RegisterFormErrors{{}, {}, {}, u"Passwords do not match"_s};
    QTest::newRow("russian") << ""
                             << "1234567"
                             << "" << true
                             << RegisterFormErrors{u"Введите имя"_s, u"Введите email"_s,
                                                   u"Пароль должен быть минимум 8 символов"_s,
                                                   u"Подтвердите пароль"_s};
  }
  void registrationRules() {
    QFETCH(QString, name);
    QFETCH(QString, password);
    QFETCH(QString, confirmation);
    QFETCH(bool, russian);
    QFETCH(RegisterFormErrors, errors);
    // The table has no e-mail column. The address follows from the expected errors: a row that
    // expects an e-mail error gets an empty address, any other row a valid one.
    const QString email = errors.email.isEmpty() ? u"ada@example.org"_s : QString();
    QCOMPARE(AuthFormRules::validateRegistration(name, email, password, confirmation, russian), errors);
  }

  // The e-mail and the name go out trimmed, the password exactly as typed: signing in afterwards with the
  // bare address and the spaced password works. A name of spaces registers with an empty name.
  void registrationSendsTrimmedEmailAndNameAndTheExactPassword() {
    auto model = makeModel();
    const QVariantMap answer =
        model->submitRegistration(u"   "_s, u"  ada@example.org "_s, kPassword, kPassword);
    QVERIFY(answer.value(u"sent"_s).toBool());
    // Loading must already be true when the submit call returns, before any event is processed.
    QVERIFY(model->loading());
    QVERIFY(settle(*model));

    // Without this the profile read below could come from the registration's session instead of
    // the new sign-in.
    test::wait(auth_->clearSession());
    auto again = makeModel();
    QVERIFY(again->submitLogin(kEmail, kPassword).value(u"sent"_s).toBool());
    QVERIFY(settle(*again));
    const std::optional<nlohmann::json> profile = test::wait(auth_->getProfile());
    QVERIFY(profile.has_value());
    QCOMPARE(CloudTestServer::text((*profile)["email"]), kEmail);
    QCOMPARE(CloudTestServer::text((*profile)["name"]), QString());
  }

  void failuresGiveTheirTextsAndSendNothingWhenInvalid_data() {
    QTest::addColumn<bool>("registration");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("message");
    QTest::newRow("wrong password") << false << "not the one"
                                    << "Wrong email or password";
    QTest::newRow("existing e-mail") << true << "open sesame"
                                     << "An account with this email already exists";
  }
  void failuresGiveTheirTextsAndSendNothingWhenInvalid() {
    QFETCH(bool, registration);
    QFETCH(QString, password);
    QFETCH(QString, message);
    // Both rows need the account: one signs in to it with another password, the other tries to
    // register its address again.
    test::wait(auth_->registerAccount(kEmail, u"Ada"_s, kPassword));
    test::wait(auth_->clearSession());
    const QString path = CloudTestServer::api(registration ? u"/auth/register"_s : u"/auth/login"_s);
    // The setup's own registration may already be counted for this path, so the check at the end
    // compares with this number and not with zero.
    const int before = server_->count(u"POST"_s, path);

    auto model = makeModel();
    // An invalid form sends nothing.
    const QVariantMap refused = registration ? model->submitRegistration(u"Ada"_s, kEmail, password, u""_s)
                                             : model->submitLogin(u""_s, password);
    // The registration is refused for its empty confirmation, the login for its empty e-mail.
    QVERIFY(!refused.value(u"sent"_s).toBool());
    QVERIFY(!model->loading());

    // Connected before the submit, so the message can be read after settle(), whose own spies are
    // gone by then.
    QSignalSpy failed(model.get(), &AuthViewModel::failed);
    const QVariantMap sent = registration ? model->submitRegistration(u"Ada"_s, kEmail, password, password)
                                          : model->submitLogin(kEmail, password);
    QVERIFY(sent.value(u"sent"_s).toBool());
    QVERIFY(!settle(*model));
    QCOMPARE(failed.count(), 1);
    QCOMPARE(failed.first().first().toString(), message);
    // Exactly one more request: the valid form sent it and the refused one added nothing.
    QCOMPARE(server_->count(u"POST"_s, path), before + 1);
  }

  // While a request runs a second press sends nothing, however fast it comes.
  void aSecondPressWhileLoadingSendsNothing() {
    test::wait(auth_->registerAccount(kEmail, u"Ada"_s, kPassword));
    test::wait(auth_->clearSession());
    const QString path = CloudTestServer::api(u"/auth/login"_s);
    // Holds the first answer back for 400 ms, so the second press and the guest request both fall
    // within the loading time.
    server_->delay(path, 400);

    auto model = makeModel();
    QVERIFY(model->submitLogin(kEmail, kPassword).value(u"sent"_s).toBool());
    const QVariantMap second = model->submitLogin(kEmail, kPassword);
    QVERIFY(!second.value(u"sent"_s).toBool());
    // No "email" entry means the second press was not answered with form errors; it was dropped
    // because a request is running.
    QVERIFY(!second.contains(u"email"_s));
    // The guest button is blocked during loading too; the last check shows that guest mode was
    // never stored.
    model->continueAsGuest();
    QVERIFY(settle(*model));
    QCOMPARE(server_->count(u"POST"_s, path), 1);
    QVERIFY(!test::wait(auth_->isGuestMode()));
  }

  // Neither the log nor any object of ours keeps a password: not after a failed or a successful sign-in,
  // nor after a registration.
  void noPasswordIsLoggedOrKept() {
    const QString secret = u"Tr0ub4dor&3-horse"_s;
    testing::LogCapture logs;
    {
      auto model = makeModel();
      QVERIFY(model->submitRegistration(u"Ada"_s, kEmail, secret, secret).value(u"sent"_s).toBool());
      QVERIFY(settle(*model));
      QVERIFY(!holds(*model, secret));
    }
    test::wait(auth_->clearSession());
    // The wrong password contains the secret, so a leak of either attempt is found by the same
    // search.
    for (const QString& typed : {u"wrong-"_s + secret, secret}) {
      auto model = makeModel();
      QVERIFY(model->submitLogin(kEmail, typed).value(u"sent"_s).toBool());
      // The result is ignored on purpose: the first attempt fails and the second succeeds.
      settle(*model);
      QVERIFY(!holds(*model, secret));
    }
    test::flush();
    // The one failure line also proves that the capture works, so the zero below does not come
    // from an empty log.
    QVERIFY(logs.count(u"[AuthBloc] Login failed"_s) == 1);
    QCOMPARE(logs.count(secret), 0);
  }

  // "Continue" stores the flag on every press and reports the end once; a failed store reports nothing,
  // and a page gone during the store is not touched.
  void welcomeFinishesOnce() {
    int marks = 0;
    bool failing = false;
    auto mark = [&]() -> QCoro::Task<void> {
      // The pause makes the store end after finish() has returned, which lets two presses overlap
      // and lets the page go away in between.
      co_await QCoro::sleepFor(std::chrono::milliseconds(20));
      // Counted before the throw, so a failed store raises the number as well.
      ++marks;
      if (failing)
        throw std::runtime_error("preferences unavailable");
    };
    WelcomeViewModel model(mark);
    QSignalSpy finished(&model, &WelcomeViewModel::finished);
    model.finish();
    model.finish();
    QTRY_COMPARE(marks, 2);
    // The count rises just before the store returns, so the model may still have its follow-up to
    // run when the wait ends.
    test::flush();
    QCOMPARE(finished.count(), 1);

    failing = true;
    WelcomeViewModel failed(mark);
    QSignalSpy failedFinished(&failed, &WelcomeViewModel::finished);
    failed.finish();
    QTRY_COMPARE(marks, 3);
    test::flush();
    QCOMPARE(failedFinished.count(), 0);

    failing = false;
    auto gone = std::make_unique<WelcomeViewModel>(mark);
    gone->finish();
    // Destroyed while the store is still sleeping. The count must still reach 4, and the flush
    // then runs whatever would have reported to the model.
    gone.reset();
    QTRY_COMPARE(marks, 4);
    test::flush();
  }
};

QTEST_MAIN(TestAuthPresentation)
#include "tst_auth_presentation.moc"
