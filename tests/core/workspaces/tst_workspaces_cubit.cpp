/*
 * Checks how WorkspacesCubit turns repository data and server answers into state. Two devices sign
 * up with one test server, the first invites the second, and the cubit under test is built over
 * the second device's repository. The tests then either poll the cubit's state, since refreshes
 * finish on the event loop, or count the invite requests that reached the server. Delays and
 * prepared answers must therefore be set before the cubit call they are meant to affect.
 */
#include "workspace_test_support.h"

#include "core/workspaces/workspaces_cubit.h"

#include <QTest>

using namespace quelta;
using namespace quelta::testing;
using test::CloudTestServer;

namespace {

// The id also fills the second field. An archived row reuses createdAt as its archive time, so the
// flag alone decides which list the row belongs to.
Workspace local(const QString& id, qint64 sortOrder, DateTime createdAt, bool archived = false) {
  return Workspace{id,
                   id,
                   std::nullopt,
                   std::nullopt,
                   std::nullopt,
                   WorkspaceRole::owner,
                   false,
                   1,
                   sortOrder,
                   std::nullopt,
                   archived ? std::optional(createdAt) : std::nullopt,
                   false,
                   createdAt,
                   std::nullopt};
}

// Keeps the list's order, so comparing the result checks sorting as well as membership.
QStringList ids(const QList<Workspace>& list) {
  QStringList out;
  for (const Workspace& w : list)
    out.append(w.id);
  return out;
}

}  // namespace

// Runs against the local cloud service, the session's real keyring and real database files.
class TestWorkspacesCubit : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<CloudTestServer> server_;
  // Keeps growing over the whole run and is not reset between tests, so no two devices share an
  // email or a keyring name.
  int accounts_ = 0;

  std::pair<std::unique_ptr<Device>, QString> signedIn() {
    const QString email = QStringLiteral("cubit%1@example.org").arg(++accounts_);
    auto device = std::make_unique<Device>(QStringLiteral("cubit%1").arg(accounts_), *server_);
    device->signUp(email);
    return {std::move(device), email};
  }
  // b gets an invite to a workspace of a; gives that workspace's id.
  QString invite(Device& a, const QString& bEmail) {
    // Both calls are waited for, so the invite has been sent before a cubit is built that should
    // find it.
    const Workspace shared = test::wait(a.repository->create(QStringLiteral("Shared")));
    test::wait(a.repository->invite(shared.id, bEmail));
    return shared.id;
  }

 private Q_SLOTS:
  void initTestCase() { server_ = std::make_unique<CloudTestServer>(); }
  // Qt Test calls this before each test function and again for each data row, while the server
  // object itself is created once.
  void init() { server_->reset(); }

  void mirrorsTheListTheActiveIdTheAccountAndTheInvites() {
    auto [a, aEmail] = signedIn();
    auto [b, bEmail] = signedIn();
    Q_UNUSED(aEmail);
    const QString shared = invite(*a, bEmail);
    const DateTime older = DateTime::local(2024, 1, 1);
    const DateTime newer = DateTime::local(2024, 2, 1);
    // Both live rows have sort order 5 and the newer one is written first, so the order expected
    // below can come only from the creation time, not from insertion. The archived row has the
    // lower order 1 and would stand before them if it were not filtered out.
    QVERIFY(await(b->t.db->workspacesDao().putAll({local(QStringLiteral("new"), 5, newer),
                                                   local(QStringLiteral("old"), 5, older),
                                                   local(QStringLiteral("gone"), 1, older, true)})));
    QVERIFY(await(b->active->setActive(QStringLiteral("old"))));

    WorkspacesCubit cubit(*b->repository);
    // Account and invites arrive asynchronously, so both are polled. The plain comparisons below
    // rely on this wait having covered the refresh too.
    QTRY_VERIFY(cubit.state().hasAccount && cubit.state().pendingInvites.size() == 1);
    QCOMPARE(cubit.state().activeId, QStringLiteral("old"));
    QCOMPARE(cubit.state().active()->id, QStringLiteral("old"));
    QCOMPARE(cubit.state().pendingInvites.front().workspaceId, shared);
    // The service's personal workspace arrived through the refresh.
    const QStringList visible = ids(cubit.state().visible());
    // Three rows are the personal workspace, whose id the test does not know, then old and new;
    // mid(1) steps over the first. The shared workspace is not counted because its invite is still
    // pending.
    QCOMPARE(visible.size(), 3);
    QCOMPARE(visible.mid(1), (QStringList{QStringLiteral("old"), QStringLiteral("new")}));
    QCOMPARE(ids(cubit.state().archived()), QStringList{QStringLiteral("gone")});

    test::wait(cubit.switchTo(QStringLiteral("new")));
    QTRY_COMPARE(cubit.state().activeId, QStringLiteral("new"));
  }

  void invitesAreReloadedWhateverTheAnswer() {
    auto [a, aEmail] = signedIn();
    auto [b, bEmail] = signedIn();
    Q_UNUSED(aEmail);
    const QString shared = invite(*a, bEmail);
    WorkspacesCubit cubit(*b->repository);
    QTRY_COMPARE(cubit.state().pendingInvites.size(), 1);
    const QString inviteId = cubit.state().pendingInvites.front().id;
    const QString acceptPath = CloudTestServer::api(QStringLiteral("/invites/%1/accept").arg(inviteId));

    // Only the first accept gets this 500; the second one on the same path succeeds.
    server_->answer(acceptPath, 500);
    // The baseline is taken after the first load, so later differences come from the answers
    // alone. If it is 1, the failed accept makes it 2, the successful accept 3 and the decline 4.
    const int fetches =
        server_->count(QStringLiteral("GET"), CloudTestServer::api(QStringLiteral("/invites")));
    QVERIFY(!test::wait(cubit.acceptInvite(inviteId)));
    QCOMPARE(server_->count(QStringLiteral("GET"), CloudTestServer::api(QStringLiteral("/invites"))),
             fetches + 1);
    QCOMPARE(cubit.state().pendingInvites.size(), 1);

    QVERIFY(test::wait(cubit.acceptInvite(inviteId)));
    QVERIFY(cubit.state().pendingInvites.isEmpty());
    // The active id and the row it names are awaited separately, because active() is an optional
    // and is dereferenced right after.
    QTRY_COMPARE(cubit.state().activeId, shared);
    QTRY_VERIFY(cubit.state().active().has_value());
    QCOMPARE(cubit.state().active()->role, WorkspaceRole::member);

    // A refused decline is ignored and still reloads.
    test::wait(cubit.declineInvite(QStringLiteral("unknown")));
    QCOMPARE(server_->count(QStringLiteral("GET"), CloudTestServer::api(QStringLiteral("/invites"))),
             fetches + 3);
  }

  void aRefreshOutlivingTheHolderStops_data() {
    // Closing leaves an object whose state can still be read, destroying leaves none; a late
    // answer must be harmless to both.
    QTest::addColumn<bool>("destroy");
    QTest::newRow("closed") << false;
    QTest::newRow("destroyed") << true;
  }
  void aRefreshOutlivingTheHolderStops() {
    QFETCH(bool, destroy);
    auto [a, aEmail] = signedIn();
    auto [b, bEmail] = signedIn();
    Q_UNUSED(aEmail);
    invite(*a, bEmail);
    // Set after the invite, so nothing sent for it is slowed, and before the cubit exists, so its
    // first refresh is held for 300 ms.
    server_->delay(CloudTestServer::api(QStringLiteral("/workspaces")), 300);
    auto cubit = std::make_unique<WorkspacesCubit>(*b->repository);
    // The account shows while the workspace answer is still held back, which puts the close or
    // reset below in the middle of the refresh.
    QTRY_VERIFY(cubit->state().hasAccount);
    if (destroy)
      cubit.reset();
    else
      cubit->close();
    // Twice the delay, so the held answer has time to arrive and a wrongly continued refresh would
    // show up as an invite request.
    QTest::qWait(600);
    if (!destroy)
      QVERIFY(cubit->state().pendingInvites.isEmpty());
    QCOMPARE(server_->count(QStringLiteral("GET"), CloudTestServer::api(QStringLiteral("/invites"))), 0);
  }
};

// A QCoreApplication without a GUI supplies the event loop that the polling needs. The moc include
// follows because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestWorkspacesCubit)
#include "tst_workspaces_cubit.moc"
