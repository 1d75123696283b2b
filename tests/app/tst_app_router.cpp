/*
 * Checks how AppRouter turns a path into a page: matching the path, deciding on a redirect, and
 * carrying out a whole navigation. The router learns about the visitor only through probes, small
 * coroutines the tests replace with fixed, failing, flipping or slow ones. Tables cover the static
 * matching and the single redirect step; the other tests navigate a real router and look at its
 * location, arguments and count of navigations. The tests with slow probes rely on a QCoro task
 * running at once up to its first suspension.
 */
#include "app/router/app_router.h"
#include "app/router/route_arguments.h"
#include "support/wait.h"

#include <QCoroTimer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace quelta;
using namespace Qt::StringLiterals;

namespace {

// Returns a function, not a task, so each read of the probe gets a fresh coroutine. The value is
// read from the closure before the call returns, because the coroutine does not suspend.
std::function<QCoro::Task<bool>()> answer(bool value) {
  return [value]() -> QCoro::Task<bool> { co_return value; };
}

// guest, signed in (not guest), welcome pending
struct Visitor {
  // The rows fill these by position: {true, false, true} is signed in, not a guest, welcome
  // pending.
  bool signedIn = false;
  bool guest = false;
  bool welcome = false;
};

RouteProbes probesFor(Visitor v) {
  return RouteProbes{answer(v.signedIn), answer(v.guest), answer(v.welcome), {}};
}

}  // namespace

// Lets a Visitor travel in a test data column. The macro specializes a Qt template, so it has to
// stand outside the anonymous namespace.
Q_DECLARE_METATYPE(Visitor)

class TestAppRouter : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // An empty name means that no route matches.
  void pathsMatchTheirNames_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("id");
    QTest::newRow("main") << u"/"_s << u"main"_s << QString();
    // The fixed word has to win over the id pattern, or "new" would open as an activity.
    QTest::newRow("new activity is not an id") << u"/activities/new"_s << u"new-activity"_s << QString();
    QTest::newRow("activity") << u"/activities/6f1c"_s << u"activity-detail"_s << u"6f1c"_s;
    QTest::newRow("tag") << u"/tags/t-1"_s << u"tag-detail"_s << u"t-1"_s;
    QTest::newRow("new page") << u"/knowledge/new"_s << u"new-knowledge"_s << QString();
    QTest::newRow("page by creation time")
        << u"/knowledge/1718000000000"_s << u"knowledge-editor"_s << u"1718000000000"_s;
    // The path is split before its segments are decoded, so an escaped slash stays inside the id,
    // while the plain one in "/tags/a/b" makes an extra segment that matches nothing.
    QTest::newRow("encoded id") << u"/tags/a%2Fb"_s << u"tag-detail"_s << u"a/b"_s;
    QTest::newRow("query dropped") << u"/settings?tab=2"_s << u"settings"_s << QString();
    QTest::newRow("trailing slash") << u"/statistics/"_s << u"statistics"_s << QString();
    QTest::newRow("welcome") << u"/welcome"_s << u"welcome"_s << QString();
    QTest::newRow("login") << u"/login"_s << u"login"_s << QString();
    QTest::newRow("register") << u"/register"_s << u"register"_s << QString();
    QTest::newRow("sync settings") << u"/sync-settings"_s << u"sync-settings"_s << QString();
    QTest::newRow("unknown") << u"/nowhere"_s << QString() << QString();
    QTest::newRow("empty id") << u"/tags/"_s << QString() << QString();
    QTest::newRow("extra segment") << u"/tags/a/b"_s << QString() << QString();
  }
  void pathsMatchTheirNames() {
    QFETCH(QString, path);
    QFETCH(QString, name);
    QFETCH(QString, id);
    const std::optional<RouteMatch> matched = AppRouter::match(path);
    QCOMPARE(matched ? matched->name : QString(), name);
    if (matched)
      QCOMPARE(matched->params.value(u"id"_s).toString(), id);
  }

  // Each row is one redirect step, not the place where a navigation ends.
  void redirects_data() {
    QTest::addColumn<Visitor>("visitor");
    QTest::addColumn<QString>("location");
    QTest::addColumn<QString>("target");  // empty: stays
    const Visitor none{};
    const Visitor guest{false, true, false};
    const Visitor user{true, false, false};
    const Visitor newUser{true, false, true};
    const Visitor newGuest{false, true, true};
    QTest::newRow("nobody, main") << none << u"/"_s << u"/login"_s;
    QTest::newRow("nobody, settings") << none << u"/settings"_s << u"/login"_s;
    QTest::newRow("nobody never sees the welcome") << none << u"/welcome"_s << u"/login"_s;
    QTest::newRow("nobody, login") << none << u"/login"_s << QString();
    QTest::newRow("nobody, register") << none << u"/register"_s << QString();
    QTest::newRow("nobody, sync settings") << none << u"/sync-settings"_s << QString();
    // A guest has no account yet, so the sign-in pages stay open to them; a signed-in user is sent
    // home from the same pages.
    QTest::newRow("guest may sign in") << guest << u"/login"_s << QString();
    QTest::newRow("guest may register") << guest << u"/register"_s << QString();
    QTest::newRow("guest, main") << guest << u"/"_s << QString();
    QTest::newRow("user, login") << user << u"/login"_s << u"/"_s;
    QTest::newRow("user, register") << user << u"/register"_s << u"/"_s;
    QTest::newRow("user, tag") << user << u"/tags/x"_s << QString();
    QTest::newRow("user, welcome done") << user << u"/welcome"_s << u"/"_s;
    QTest::newRow("new user, main") << newUser << u"/"_s << u"/welcome"_s;
    // The pending welcome does not count on the sign-in pages; it takes effect in the next step,
    // when "/" is checked.
    QTest::newRow("new user, login goes home first") << newUser << u"/login"_s << u"/"_s;
    QTest::newRow("new user, welcome") << newUser << u"/welcome"_s << QString();
    QTest::newRow("new guest, settings") << newGuest << u"/settings"_s << u"/welcome"_s;
  }
  void redirects() {
    QFETCH(Visitor, visitor);
    QFETCH(QString, location);
    QFETCH(QString, target);
    const RouteProbes p = probesFor(visitor);
    const std::optional<QString> redirect =
        test::wait(AppRouter::redirectFor(p.isAuthenticated, p.isGuestMode, location, p.needsWelcome));
    // No redirect and an empty target compare equal, which is how the rows say that the visitor
    // stays.
    QCOMPARE(redirect.value_or(QString()), target);
  }

  // Redirects are followed to the end: a signed-in user with a pending welcome asking for "/login" ends
  // on "/welcome" by way of "/".
  void navigationFollowsRedirectsToTheEnd_data() {
    QTest::addColumn<Visitor>("visitor");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("location");
    QTest::newRow("new user from login") << Visitor{true, false, true} << u"/login"_s << u"/welcome"_s;
    QTest::newRow("nobody from a tag") << Visitor{} << u"/tags/x"_s << u"/login"_s;
    QTest::newRow("user to a page") << Visitor{true, false, false} << u"/knowledge/17"_s
                                    << u"/knowledge/17"_s;
  }
  void navigationFollowsRedirectsToTheEnd() {
    QFETCH(Visitor, visitor);
    QFETCH(QString, path);
    QFETCH(QString, location);
    AppRouter router(probesFor(visitor));
    // Ending on a redirect's target still counts as success: the call returns true for "/tags/x"
    // although the router lands on "/login".
    QVERIFY(test::wait(router.navigate(path)));
    QCOMPARE(router.location(), location);
    QCOMPARE(router.routeName(), AppRouter::match(location)->name);
  }

  // A redirect rule that never settles (the welcome flag flips on every read) ends after the limit,
  // without navigating.
  void aRedirectLoopStopsAtTheLimit() {
    // Even reads say the welcome is pending, odd ones that it is done. Read 0 sends "/settings" to
    // "/welcome", read 1 sends that to "/", read 2 sends it back to "/welcome", and so on.
    auto reads = std::make_shared<int>(0);
    RouteProbes probes{
        answer(true), answer(false), [reads]() -> QCoro::Task<bool> { co_return (*reads)++ % 2 == 0; }, {}};
    AppRouter router(probes);
    QSignalSpy failed(&router, &AppRouter::navigationFailed);
    QVERIFY(!test::wait(router.navigate(u"/settings"_s)));
    QCOMPARE(failed.count(), 1);
    // The flag is read once per check: once for the path asked for and once more for each step up
    // to the limit.
    QCOMPARE(*reads, AppRouter::kRedirectLimit + 1);
    QCOMPARE(router.navigations(), 0);
  }

  // A probe that fails (the keyring locked, the preferences unreadable) fails the navigation aloud and
  // leaves the place as it was.
  void aFailingProbeFailsTheNavigation() {
    // Shared with the probe, so the test can break it after the router has been given its probes.
    auto unreadable = std::make_shared<bool>(false);
    RouteProbes probes = probesFor(Visitor{true, false, false});
    probes.needsWelcome = [unreadable]() -> QCoro::Task<bool> {
      if (*unreadable)
        throw std::runtime_error("preferences unreadable");
      co_return false;
    };
    AppRouter router(probes);
    // A first navigation that succeeds gives the failed one a known place and count to leave
    // unchanged.
    QVERIFY(test::wait(router.navigate(u"/settings"_s)));
    *unreadable = true;
    QSignalSpy failed(&router, &AppRouter::navigationFailed);
    // go() hands back nothing to wait on, so the failure is awaited through the signal.
    router.go(u"/statistics"_s);
    QTRY_COMPARE(failed.count(), 1);
    QCOMPARE(router.location(), u"/settings"_s);
    QCOMPARE(router.navigations(), 1);
  }

  void aNewerNavigationWins() {
    RouteProbes probes = probesFor(Visitor{true, false, false});
    // The first navigation waits in its authentication probe; the second passes it.
    auto first = std::make_shared<bool>(true);
    probes.isAuthenticated = [first]() -> QCoro::Task<bool> {
      // The flag is cleared before the wait begins; otherwise the second navigation would sleep as
      // well.
      if (std::exchange(*first, false)) {
        co_await QCoro::sleepFor(std::chrono::milliseconds(50));
      }
      co_return true;
    };
    AppRouter router(probes);
    // This one is already asleep in its probe when the next line starts the newer navigation,
    // which finishes first.
    QCoro::Task<bool> slow = router.navigate(u"/settings"_s);
    QVERIFY(test::wait(router.navigate(u"/statistics"_s)));
    // The older navigation wakes to find itself overtaken: it reports false and leaves the newer
    // location and the count alone.
    QVERIFY(!test::wait(std::move(slow)));
    QCOMPARE(router.location(), u"/statistics"_s);
    QCOMPARE(router.navigations(), 1);
  }

  void aDisposedRouterStopsAtItsNextAwait() {
    RouteProbes probes = probesFor(Visitor{true, false, false});
    // The probe captures nothing, so it can resume after the router and any closure it held are
    // gone.
    probes.isAuthenticated = []() -> QCoro::Task<bool> {
      co_await QCoro::sleepFor(std::chrono::milliseconds(10));
      co_return true;
    };
    auto router = std::make_unique<AppRouter>(probes);
    // The task belongs to the test, not to the router, so it can still be awaited after the router
    // is destroyed and then gives false.
    QCoro::Task<bool> pending = router->navigate(u"/settings"_s);
    router.reset();
    QVERIFY(!test::wait(std::move(pending)));
  }

  // Arguments made for another route, or of another type, count as no arguments: the date is then
  // null. A text that looks like a date is not parsed.
  void routesReadOnlyTheirOwnArguments_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QVariant>("extra");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QDateTime>("expected");
    const QDateTime day(QDate(2026, 3, 9), QTime(10, 0));
    QTest::newRow("new activity with its due date")
        << u"/activities/new"_s << AppRouter::newActivityArgs(day) << u"initialDueDate"_s << day;
    QTest::newRow("new activity with statistics arguments")
        << u"/activities/new"_s << AppRouter::statisticsArgs(day) << u"initialDueDate"_s << QDateTime();
    QTest::newRow("new activity with a text")
        << u"/activities/new"_s << QVariant(u"2026-03-09"_s) << u"initialDueDate"_s << QDateTime();
    QTest::newRow("statistics with its day")
        << u"/statistics"_s << AppRouter::statisticsArgs(day) << u"initialDay"_s << day;
    QTest::newRow("statistics without arguments")
        << u"/statistics"_s << QVariant() << u"initialDay"_s << QDateTime();
    QTest::newRow("statistics with new activity arguments")
        << u"/statistics"_s << AppRouter::newActivityArgs(day) << u"initialDay"_s << QDateTime();
  }
  void routesReadOnlyTheirOwnArguments() {
    QFETCH(QString, path);
    QFETCH(QVariant, extra);
    QFETCH(QString, key);
    QFETCH(QDateTime, expected);
    // A signed-in visitor with no welcome pending is not redirected, so the arguments reach the
    // page under test.
    AppRouter router(probesFor(Visitor{true, false, false}));
    QVERIFY(test::wait(router.navigate(path, extra)));
    // A missing key would also read as a null date below, so its presence is checked separately.
    QVERIFY(router.pageArgs().contains(key));
    QCOMPARE(router.pageArgs().value(key).toDateTime(), expected);
  }
};

QTEST_GUILESS_MAIN(TestAppRouter)
#include "tst_app_router.moc"
