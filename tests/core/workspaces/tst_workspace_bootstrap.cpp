/*
 * Checks how a device gets its first workspace and how that workspace is later settled with the
 * service. A local run makes sure a personal workspace exists and is active; on a signed-in device
 * it is provisional, and its id is kept under a mark in the database. Reconciling then fetches the
 * service's list, posts owned workspaces missing there, and either confirms the provisional one,
 * folds it into the service's personal workspace or leaves it for a later try. Tests therefore
 * call runLocal() first, then reconcile and compare rows, tags, active id, mark and request
 * counts.
 */
#include "workspace_test_support.h"

#include "core/workspaces/workspace_bootstrap.h"

#include <QTest>

using namespace quelta;
using namespace quelta::testing;
using test::CloudTestServer;

namespace {

const QString kList = CloudTestServer::api(QStringLiteral("/workspaces"));
const QString kMark = QString::fromLatin1(WorkspaceBootstrap::kProvisionalKey);

// The initialiser goes by position, so a change in the order of Workspace's fields has to be
// followed here.
Workspace local(const QString& id, WorkspaceRole role, std::optional<QString> ownerId) {
  return Workspace{
      id, id,           std::nullopt, std::nullopt, std::move(ownerId),          role,        false, 1,
      0,  std::nullopt, std::nullopt, false,        DateTime::local(2024, 1, 1), std::nullopt};
}

// One start of the program on a device, with a clock that moves only when a test advances it and a
// count of the flushes asked for.
struct Booted {
  Device& device;
  std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>(DateTime::local(2024, 6, 1, 12));
  int flushes = 0;
  // Declared last so that it is destroyed first, while the counter its callback writes to still
  // exists.
  std::unique_ptr<WorkspaceBootstrap> bootstrap;

  explicit Booted(Device& d) : device(d) {
    bootstrap = std::make_unique<WorkspaceBootstrap>(
        d.t.db->workspacesDao(), *d.repository, *d.active, d.auth, *d.t.db,
        [this]() -> QCoro::Task<void> {
          ++flushes;
          co_return;
        },
        clock);
  }
  // Reads the database rather than the bootstrap, and is empty when no workspace is provisional.
  std::optional<QString> mark() { return *await(device.t.db->getMeta(kMark)); }
};

}  // namespace

// Runs against the local cloud service, the session's real keyring and real database files.
class TestWorkspaceBootstrap : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<CloudTestServer> server_;
  int accounts_ = 0;

  std::unique_ptr<Device> signedIn() {
    auto device = std::make_unique<Device>(QStringLiteral("boot"), *server_);
    // The number is not reset between tests, so each sign-up uses a new address.
    device->signUp(QStringLiteral("boot%1@example.org").arg(++accounts_));
    return device;
  }
  // Counts by method, because new workspaces are posted to the same path.
  int listCalls() { return server_->count(QStringLiteral("GET"), kList); }

 private Q_SLOTS:
  void initTestCase() { server_ = std::make_unique<CloudTestServer>(); }
  void init() { server_->reset(); }

  void aGuestGetsALocalPersonalWorkspace() {
    Device guest(QStringLiteral("guest"), *server_);
    // The guest starts in a broken state: the active id names no workspace and a tag belongs to
    // none. The local run has to repair both.
    QVERIFY(await(guest.active->setActive(QStringLiteral("vanished"))));
    guest.putTag(QString(), QStringLiteral("orphan"));
    Booted b(guest);
    test::wait(b.bootstrap->runLocal());
    const QList<Workspace> all = *await(guest.t.db->workspacesDao().getAll());
    QCOMPARE(all.size(), 1);
    QCOMPARE(all.front().name, QStringLiteral("Personal"));
    QVERIFY(all.front().isPersonal);
    QVERIFY(!all.front().ownerId);
    QCOMPARE(b.mark(), all.front().id);
    QCOMPARE(guest.active->currentId(), all.front().id);
    QCOMPARE(guest.tagsIn(all.front().id), 1);
    QVERIFY(test::wait(b.bootstrap->provisionalWorkspaceIds()).isEmpty());
    // A guest has nothing to confirm, so this must not reach the service at all.
    test::wait(b.bootstrap->reconcileIfUnconfirmed());
    QCOMPARE(listCalls(), 0);

    // A second start keeps what is there.
    test::wait(b.bootstrap->runLocal());
    QCOMPARE(*await(guest.t.db->workspacesDao().getAll()), all);
  }

  void reconcileFoldsTheProvisionalWorkspace_data() {
    QTest::addColumn<QString>("servicePersonal");  // "own", "none" or "ours"
    QTest::newRow("service has a personal workspace") << "own";
    QTest::newRow("service lists none") << "none";
    QTest::newRow("service lists ours as its personal one") << "ours";
  }
  void reconcileFoldsTheProvisionalWorkspace() {
    QFETCH(QString, servicePersonal);
    auto device = signedIn();
    Booted b(*device);
    test::wait(b.bootstrap->runLocal());
    const QString provisional = device->active->currentId();
    QCOMPARE(test::wait(b.bootstrap->provisionalWorkspaceIds()), QSet<QString>{provisional});
    QVERIFY(test::wait(b.bootstrap->activeIdIsProvisional()));
    device->putTag(provisional, QStringLiteral("mine"));
    const QString userId = *test::wait(device->auth->getUserId());
    // Owned but unknown to the service, so reconciling has to post it.
    QVERIFY(await(
        device->t.db->workspacesDao().put(local(QStringLiteral("notes"), WorkspaceRole::owner, userId))));
    // Lost membership of someone else's workspace: never posted back.
    QVERIFY(await(device->t.db->workspacesDao().put(
        local(QStringLiteral("theirs"), WorkspaceRole::member, QStringLiteral("x")))));
    // The canned list is good for one request, which the reconcile's own fetch uses up. The post
    // and the later fetch reach the real service.
    if (servicePersonal == QLatin1String("none"))
      server_->answer(kList, 200, 1, nlohmann::json{{"workspaces", nlohmann::json::array()}});
    if (servicePersonal == QLatin1String("ours")) {
      const nlohmann::json ours{
          {"id", provisional.toStdString()}, {"name", "Personal"}, {"isPersonal", true}};
      server_->answer(kList, 200, 1, nlohmann::json{{"workspaces", {ours}}});
    }

    test::wait(b.bootstrap->reconcileWithServer());

    // The single post is for "notes"; the provisional workspace is not posted in any of the three
    // cases.
    QCOMPARE(server_->count(QStringLiteral("POST"), kList), 1);
    const auto listed = *test::wait(device->repository->fetchServerWorkspaces());
    QStringList listedIds;
    QString serverPersonal;
    for (const Workspace& w : listed) {
      listedIds.append(w.id);
      if (w.isPersonal)
        serverPersonal = w.id;
    }
    QVERIFY(listedIds.contains(QStringLiteral("notes")));
    QVERIFY(!listedIds.contains(QStringLiteral("theirs")));
    // The ids agree, so nothing moves: the workspace is merely confirmed, which clears the mark
    // and flushes once.
    if (servicePersonal == QLatin1String("ours")) {
      QVERIFY(device->row(provisional));
      QCOMPARE(device->tagsIn(provisional), 1);
      QCOMPARE(device->active->currentId(), provisional);
      QVERIFY(!b.mark());
      QCOMPARE(b.flushes, 1);
    } else if (servicePersonal == QLatin1String("own")) {
      // The tag moves to the service's personal workspace, which becomes active, and the
      // provisional row goes.
      QVERIFY(!device->row(provisional));
      QCOMPARE(device->tagsIn(serverPersonal), 1);
      QCOMPARE(device->active->currentId(), serverPersonal);
      QVERIFY(!b.mark());
      QCOMPARE(b.flushes, 1);
      QVERIFY(test::wait(b.bootstrap->provisionalWorkspaceIds()).isEmpty());
    } else {
      // With no personal workspace listed there is nothing to fold into, so the workspace stays
      // provisional and no flush is made.
      QVERIFY(device->row(provisional));
      QCOMPARE(device->tagsIn(provisional), 1);
      QCOMPARE(b.mark(), provisional);
      QCOMPARE(b.flushes, 0);
    }
  }

  void retriesAreSingleAndThrottled() {
    auto device = signedIn();
    Booted b(*device);
    test::wait(b.bootstrap->runLocal());
    // Two failures: the joined reconciles use up the first and the first retry the second, so the
    // third call succeeds.
    server_->answer(kList, 503, 2);

    // Two reconciles at once make one call.
    auto first = b.bootstrap->reconcileWithServer();
    auto second = b.bootstrap->reconcileWithServer();
    test::wait(std::move(first));
    test::wait(std::move(second));
    QCOMPARE(listCalls(), 1);

    // Goes through although a reconcile has just failed, since only retries made by this method
    // are throttled. After it, 59 s is too soon and 61 s is enough.
    test::wait(b.bootstrap->reconcileIfUnconfirmed());
    QCOMPARE(listCalls(), 2);
    b.clock->advance(Microseconds(59'000'000));
    test::wait(b.bootstrap->reconcileIfUnconfirmed());
    QCOMPARE(listCalls(), 2);
    b.clock->advance(Microseconds(2'000'000));
    test::wait(b.bootstrap->reconcileIfUnconfirmed());
    QCOMPARE(listCalls(), 3);
    QVERIFY(b.bootstrap->confirmed());
    QVERIFY(!b.mark());

    // Time no longer matters once the workspace is confirmed: two minutes later there is still no
    // fourth call.
    b.clock->advance(Microseconds(120'000'000));
    test::wait(b.bootstrap->reconcileIfUnconfirmed());
    QCOMPARE(listCalls(), 3);
  }

  void aReconcileOutlivingItsOwnerStops() {
    auto device = signedIn();
    auto b = std::make_unique<Booted>(*device);
    test::wait(b->bootstrap->runLocal());
    const QString provisional = device->active->currentId();
    // The answer takes 300 ms and the bootstrap is destroyed after about 50, so the reconcile
    // resumes without its owner. The 600 ms wait lets that happen before the checks, which expect
    // the mark and the row untouched.
    server_->delay(kList, 300);
    QCoro::Task<void> running = b->bootstrap->reconcileWithServer();
    QTest::qWait(50);
    b->bootstrap.reset();
    QTest::qWait(600);
    QCOMPARE(*await(device->t.db->getMeta(kMark)), provisional);
    QVERIFY(device->row(provisional));
  }
};

QTEST_GUILESS_MAIN(TestWorkspaceBootstrap)
#include "tst_workspace_bootstrap.moc"
