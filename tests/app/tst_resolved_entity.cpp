/*
 * Follows a ResolvedEntity from Loading to Found, NotFound or Failed. The first cases look up
 * records that initTestCase() stored once in a real database, through the router or its resolver;
 * the later ones hand in small coroutines through setLoad() to force an exception, a late answer
 * or a load that outlives its entity. Answers arrive through the event loop, so the checks poll
 * with QTRY_COMPARE or wait. The cases only read the stored records, so they do not depend on each
 * other's order.
 */
#include "app/bootstrap/app_bootstrap.h"
#include "app/router/app_router.h"
#include "app/router/resolved_entity.h"
#include "app/router/route_entity_resolver.h"
#include "app_test_environment.h"
#include "core/api/auth_service.h"
#include "core/database/active_workspace.h"
#include "core/tags/tags_repository.h"
#include "features/activities/data/activities_repository.h"
#include "features/knowledge_base/data/knowledge_repository.h"
#include "support/wait.h"

#include <QCoroTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace quelta;
using namespace Qt::StringLiterals;

// Lets the status be a column type in the data table below; Qt needs it at global scope, ahead of
// its first use there.
Q_DECLARE_METATYPE(ResolvedEntity::Status)

// Paths that name a record by id, resolved through the account's repositories on a real database.
class TestResolvedEntity : public QObject {
  Q_OBJECT

  QTemporaryDir home_;
  // Declared after home_ and so destroyed before it, while the directory with the database still
  // exists.
  std::unique_ptr<AppBootstrap> bootstrap_;
  // Borrowed from bootstrap_ and set once its run has finished.
  AccountServices* services_ = nullptr;

 private Q_SLOTS:
  void initTestCase() {
    bootstrap_ = std::make_unique<AppBootstrap>(
        test::testEnvironment(home_.path(), std::make_shared<test::Journal>()));
    test::wait(bootstrap_->run());
    services_ = bootstrap_->services();
    const DateTime now = DateTime::utc(2026, 5, 4, 9, 30);
    Activity activity;
    activity.id = u"a-1"_s;
    activity.title = u"Water the plants"_s;
    activity.createdAt = now;
    QVERIFY(test::wait(services_->activitiesRepository()->addActivity(activity)));
    KnowledgeItem page;
    page.id = u"1718000000000"_s;
    page.title = u"Reading list"_s;
    page.createdAt = now;
    QVERIFY(test::wait(services_->knowledgeRepository()->addItem(page)));
    Tag home;
    home.id = u"t-home"_s;
    home.name = u"Home"_s;
    home.createdAt = now;
    QVERIFY(test::wait(services_->tagsRepository()->addTag(home)));
    // A tag of another workspace is not this workspace's to show.
    const QString active = services_->activeWorkspace().currentId();
    // The tag is stored while ws-other is active, which is what places it there. The former
    // workspace has to be active again before the cases run, or t-home would be the one not found.
    QVERIFY(test::wait(services_->activeWorkspace().setActive(u"ws-other"_s)));
    Tag other = home;
    other.id = u"t-other"_s;
    other.name = u"Elsewhere"_s;
    QVERIFY(test::wait(services_->tagsRepository()->addTag(other)));
    QVERIFY(test::wait(services_->activeWorkspace().setActive(active)));
    test::wait(services_->authService()->setGuestMode());
  }

  // Waits for the shutdown to finish while the event loop can still run it.
  void cleanupTestCase() { test::wait(bootstrap_->shutdown()); }

  void resolvesThroughTheRouter_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("id");
    QTest::addColumn<ResolvedEntity::Status>("status");
    QTest::addColumn<QString>("title");
    QTest::newRow("activity") << u"activity"_s << u"a-1"_s << ResolvedEntity::Status::Found
                              << u"Water the plants"_s;
    QTest::newRow("page") << u"knowledge"_s << u"1718000000000"_s << ResolvedEntity::Status::Found
                          << u"Reading list"_s;
    QTest::newRow("tag") << u"tag"_s << u"t-home"_s << ResolvedEntity::Status::Found << u"Home"_s;
    QTest::newRow("missing activity")
        << u"activity"_s << u"a-404"_s << ResolvedEntity::Status::NotFound << QString();
    // This record does exist in the database, yet it has to look the same as a missing one:
    // NotFound with an empty title.
    QTest::newRow("tag of another workspace")
        << u"tag"_s << u"t-other"_s << ResolvedEntity::Status::NotFound << QString();
  }
  void resolvesThroughTheRouter() {
    QFETCH(QString, kind);
    QFETCH(QString, id);
    QFETCH(ResolvedEntity::Status, status);
    QFETCH(QString, title);
    ResolvedEntity entity;
    entity.setKind(kind);
    entity.setEntityId(id);
    entity.setRouter(services_->router());
    // Checked before the event loop runs again: setting the router starts the load, and its answer
    // may not show until later.
    QCOMPARE(entity.status(), ResolvedEntity::Status::Loading);
    QTRY_COMPARE(entity.status(), status);
    QCOMPARE(entity.title(), title);
  }

  // A store failure ends on the error page; Retry once the store works shows the record.
  void aFailureEndsOnTheErrorPageAndRetryRecovers() {
    // Shared by the test and the load's closure, so clearing the flag below changes what the next
    // load does.
    auto failing = std::make_shared<bool>(true);
    auto resolver = services_->routeEntityResolver();
    ResolvedEntity entity;
    entity.setKind(u"activity"_s);
    entity.setEntityId(u"a-1"_s);
    entity.setLoad([failing, resolver](QString, QString id) -> QCoro::Task<Result<QString>> {
      if (*failing)
        co_return fail(DatabaseFailure(u"disk I/O error"_s));
      auto reading = resolver->getActivity(id);
      Result<Activity> found = co_await reading;
      if (!found)
        co_return fail(found.error());
      co_return found->title;
    });
    QTRY_COMPARE(entity.status(), ResolvedEntity::Status::Failed);
    *failing = false;
    // Kind, id and load stay as they were; retry() alone has to start the load again.
    entity.retry();
    QTRY_COMPARE(entity.status(), ResolvedEntity::Status::Found);
    QCOMPARE(entity.title(), u"Water the plants"_s);
  }

  void aLoadThatThrowsEndsOnTheErrorPage() {
    ResolvedEntity entity;
    entity.setKind(u"tag"_s);
    entity.setEntityId(u"t-home"_s);
    // The co_return after the throw is never reached, but it makes the lambda a coroutine. The
    // exception is therefore held in the task and comes out where the task is awaited, not from
    // the call itself.
    entity.setLoad([](QString, QString) -> QCoro::Task<Result<QString>> {
      throw std::runtime_error("the resolver is gone");
      co_return QString();
    });
    QTRY_COMPARE(entity.status(), ResolvedEntity::Status::Failed);
  }

  // The page stays while its path moves to another record: the later record is shown even when the
  // earlier answer arrives last.
  void anotherIdLoadsAgainAndALateAnswerIsDropped() {
    ResolvedEntity entity;
    entity.setKind(u"activity"_s);
    // The id is taken by value, so the coroutine keeps its own copy across the sleep. "slow"
    // answers after 80 ms, any other id after 5 ms.
    entity.setLoad([](QString, QString id) -> QCoro::Task<Result<QString>> {
      co_await QCoro::sleepFor(std::chrono::milliseconds(id == u"slow"_s ? 80 : 5));
      co_return u"title of "_s + id;
    });
    entity.setEntityId(u"slow"_s);
    // Moves on while the first load still sleeps, so the answer for "fast" comes about 75 ms
    // before the one for "slow".
    entity.setEntityId(u"fast"_s);
    QTRY_COMPARE(entity.status(), ResolvedEntity::Status::Found);
    // 120 ms is longer than the slow load's 80 ms, so its answer has arrived by the time the title
    // is checked; without this wait the check would pass too early.
    QTest::qWait(120);
    QCOMPARE(entity.title(), u"title of fast"_s);
  }

  // Nothing is compared here: the case passes if the load can resume after its entity is destroyed
  // without a crash.
  void theEntityGoesWhileItsLoadWaits() {
    auto entity = std::make_unique<ResolvedEntity>();
    entity->setKind(u"activity"_s);
    entity->setLoad([](QString, QString) -> QCoro::Task<Result<QString>> {
      co_await QCoro::sleepFor(std::chrono::milliseconds(20));
      co_return u"late"_s;
    });
    entity->setEntityId(u"a-1"_s);
    entity.reset();
    // Keeps the event loop running past the load's 20 ms, so that it really resumes within this
    // case.
    QTest::qWait(50);
  }
};

// Runs with a QCoreApplication and no GUI, which is enough for the timers and the polling used
// here.
QTEST_GUILESS_MAIN(TestResolvedEntity)
#include "tst_resolved_entity.moc"
