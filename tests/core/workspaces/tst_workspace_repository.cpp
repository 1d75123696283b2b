/*
 * Checks that the workspace repository keeps the local database, the active workspace and the
 * service in step. Most changes are written locally first and then mirrored, and a failed mirror
 * is only logged; leaving a workspace is the exception and asks the service first. Each test signs
 * in one or two devices against a shared local service, acts through the repository, then compares
 * the local row with what onServer() finds. A refresh works the other way: it brings in the
 * service's list and removes memberships that are no longer in it.
 */
#include "workspace_test_support.h"

#include "../../features/activities/data/log_capture.h"

#include <QTest>

using namespace quelta;
using namespace quelta::testing;
using test::CloudTestServer;

namespace {

QString api(const QString& path) {
  return CloudTestServer::api(path);
}

// Has the owner role but no owner id. The initialiser goes by position, so it must follow the
// order of Workspace's fields.
Workspace ownedBy(const Device& device, const QString& id) {
  Q_UNUSED(device);
  return Workspace{
      id, id, std::nullopt, std::nullopt, std::nullopt, WorkspaceRole::owner,        false,
      1,  0,  std::nullopt, std::nullopt, false,        DateTime::local(2024, 1, 1), std::nullopt};
}

}  // namespace

// Runs against the local cloud service, the session's real keyring and real database files.
class TestWorkspaceRepository : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<CloudTestServer> server_;
  // Numbers the accounts across all tests. Right after a sign-in it still holds that account's
  // number, which tests use to rebuild the address.
  int accounts_ = 0;

  QString nextEmail() { return QStringLiteral("user%1@example.org").arg(++accounts_); }
  std::unique_ptr<Device> signedIn(const QString& name) {
    auto device = std::make_unique<Device>(name, *server_);
    device->signUp(nextEmail());
    return device;
  }
  // Asks the service and not the local database. The device must be signed in: a guest gets no
  // list, and the loop reads the list without checking for that.
  std::optional<Workspace> onServer(Device& device, const QString& id) {
    const std::optional<QList<Workspace>> listed = test::wait(device.repository->fetchServerWorkspaces());
    for (const Workspace& w : *listed)
      if (w.id == id)
        return w;
    return std::nullopt;
  }

 private Q_SLOTS:
  void initTestCase() { server_ = std::make_unique<CloudTestServer>(); }
  // All tests share one server, so canned answers and recorded requests must not carry over.
  void init() { server_->reset(); }

  void colorsAndDefaultsReadFromTheWire_data() {
    QTest::addColumn<QString>("text");
    // No colour has the value -1, since the valid ones run from 0 to 0xFFFFFFFF.
    QTest::addColumn<qint64>("argb");  // -1: none
    // Six digits carry no alpha and are made opaque, so 3366CC becomes FF3366CC; eight digits are
    // taken as they are, alpha first.
    QTest::newRow("six digits") << "#3366CC" << qint64(0xFF3366CC);
    QTest::newRow("no hash, lower case") << "3366cc" << qint64(0xFF3366CC);
    QTest::newRow("alpha kept") << "#803366CC" << qint64(0x803366CC);
    QTest::newRow("empty") << "" << qint64(-1);
    QTest::newRow("not hexadecimal") << "#33zz66" << qint64(-1);
    QTest::newRow("too long") << "#1803366CC" << qint64(-1);
    // Read as a plain number this would be 0x0F2196F3, an almost transparent colour, so the length
    // has to be checked as well as the digits.
    QTest::newRow("seven digits") << "#F2196F3" << qint64(-1);
    QTest::newRow("five digits") << "2196F" << qint64(-1);
    QTest::newRow("one digit") << "0" << qint64(-1);
    QTest::newRow("only the hash") << "#" << qint64(-1);
    // Alpha zero is a valid colour and must not be mistaken for none.
    QTest::newRow("eight, no hash") << "00ffffff" << qint64(0x00FFFFFF);
  }
  void colorsAndDefaultsReadFromTheWire() {
    QFETCH(QString, text);
    QFETCH(qint64, argb);
    const DateTime now = DateTime::local(2024, 6, 1, 12);
    // Odd fields fall back one by one instead of failing the whole workspace: 3.9 members are cut
    // to 3, the missing sort order is 0 and the unreadable date becomes now.
    const Workspace w = workspace_wire::workspaceFromJson(
        {{"id", "w"}, {"color", text.toStdString()}, {"memberCount", 3.9}, {"createdAt", "soon"}}, now);
    QCOMPARE(w.color, argb < 0 ? std::nullopt : std::optional<qint64>(argb));
    QCOMPARE(w.memberCount, 3);
    QCOMPARE(w.sortOrder, 0);
    QCOMPARE(w.createdAt, now);
    // A missing member count reads as 1, not 0.
    QCOMPARE(workspace_wire::workspaceFromJson({{"id", "w"}}, now).memberCount, 1);
    // Both numbers lie far outside qint64, where a plain conversion from double is undefined in
    // C++, so they are clamped to its limits.
    const Workspace huge =
        workspace_wire::workspaceFromJson({{"id", "w"}, {"memberCount", 1e300}, {"sortOrder", -1e300}}, now);
    QCOMPARE(huge.memberCount, std::numeric_limits<qint64>::max());
    QCOMPARE(huge.sortOrder, std::numeric_limits<qint64>::min());
    QCOMPARE(workspace_wire::colorToWire(0xFF3366CC), QStringLiteral("#ff3366cc"));
    // Written with eight digits whatever the value, so a zero alpha is padded to 00 and not
    // dropped. A six-digit text would be read back as opaque.
    QCOMPARE(workspace_wire::colorToWire(0x3366CC), QStringLiteral("#003366cc"));
    // The id has no fallback: without it there is no workspace to speak of, so reading throws.
    QVERIFY_THROWS_EXCEPTION(workspace_wire::WireFormatError,
                             workspace_wire::workspaceFromJson({{"name", "no id"}}, now));
  }

  // A workspace read with a colour of the wrong length goes back to the service with no colour, not with
  // a transparent one made of its digits.
  void unreadableColoursAreNotPushedBack() {
    auto a = signedIn(QStringLiteral("a"));
    const DateTime now = DateTime::local(2024, 6, 1, 12);
    Workspace odd =
        workspace_wire::workspaceFromJson({{"id", "odd"}, {"name", "Odd"}, {"color", "#F2196F3"}}, now);
    Workspace fine =
        workspace_wire::workspaceFromJson({{"id", "fine"}, {"name", "Fine"}, {"color", "#3366CC"}}, now);
    test::wait(a->repository->pushExistingWorkspace(odd));
    test::wait(a->repository->pushExistingWorkspace(fine));
    QCOMPARE(onServer(*a, QStringLiteral("odd")).value().color, std::nullopt);
    // Shows that a readable colour does get through, so the missing one above is not just a field
    // left out of the push. It goes out as #ff3366cc and reads back as the same number.
    QCOMPARE(onServer(*a, QStringLiteral("fine")).value().color, std::optional<qint64>(0xFF3366CC));
  }

  void localChangesAreMirroredToTheService() {
    auto a = signedIn(QStringLiteral("a"));
    // A new account already has its personal workspace on the service; this first refresh brings
    // it to the device.
    const auto personal = test::wait(a->repository->refreshFromServer());
    QCOMPARE(personal.size(), 1);
    QVERIFY(personal.front().isPersonal);
    test::wait(a->repository->switchTo(personal.front().id));

    const Workspace made = test::wait(a->repository->create(QStringLiteral("Garden")));
    QCOMPARE(made.role, WorkspaceRole::owner);
    // Compares the whole row, so create() must return exactly what it stored.
    QCOMPARE(a->row(made.id), made);
    QCOMPARE(onServer(*a, made.id)->name, QStringLiteral("Garden"));

    test::wait(a->repository->rename(made.id, QStringLiteral("Allotment")));
    QCOMPARE(a->row(made.id)->name, QStringLiteral("Allotment"));
    QCOMPARE(onServer(*a, made.id)->name, QStringLiteral("Allotment"));

    test::wait(a->repository->switchTo(made.id));
    QCOMPARE(a->active->currentId(), made.id);
    // Switching stamps the time of opening on both sides, not only the active id.
    QVERIFY(a->row(made.id)->lastOpenedAt);
    QVERIFY(onServer(*a, made.id)->lastOpenedAt);

    // Archiving the active workspace moves to the personal one; restoring sends null.
    test::wait(a->repository->setArchived(made.id, true));
    QCOMPARE(a->active->currentId(), personal.front().id);
    QVERIFY(a->row(made.id)->archivedAt);
    QVERIFY(onServer(*a, made.id)->archivedAt);
    test::wait(a->repository->setArchived(made.id, false));
    QVERIFY(!a->row(made.id)->archivedAt);
    QVERIFY(!onServer(*a, made.id)->archivedAt);

    // Made active again so that deleting it also has to move to the personal workspace.
    test::wait(a->repository->switchTo(made.id));
    a->putTag(made.id, QStringLiteral("t1"));
    test::wait(a->repository->deleteWorkspace(made.id));
    QCOMPARE(a->active->currentId(), personal.front().id);
    QVERIFY(!a->row(made.id));
    QCOMPARE(a->tagsIn(made.id), 0);
    // Holds the id once: neither archiving nor restoring purged anything.
    QCOMPARE(a->purged, QStringList{made.id});
    QVERIFY(!onServer(*a, made.id));
  }

  void mirrorFailuresKeepTheLocalChange() {
    auto a = signedIn(QStringLiteral("a"));
    LogCapture logs;
    // Used up by the post that create() sends; the fetch in onServer() goes to the same path and
    // needs a real answer.
    server_->answer(api(QStringLiteral("/workspaces")), 503);
    const Workspace made = test::wait(a->repository->create(QStringLiteral("Offline")));
    QCOMPARE(logs.count(QStringLiteral("Create workspace not pushed (kept locally)")), 1);
    QCOMPARE(a->row(made.id)->name, QStringLiteral("Offline"));
    // The failed push is not repeated by itself, so the service does not know the workspace when
    // the rename is tried.
    QVERIFY(!onServer(*a, made.id));

    server_->answer(api(QStringLiteral("/workspaces/") + made.id), 500);
    test::wait(a->repository->rename(made.id, QStringLiteral("Renamed")));
    QCOMPARE(logs.count(QStringLiteral("Workspace patch not pushed")), 1);
    QCOMPARE(a->row(made.id)->name, QStringLiteral("Renamed"));

    // Signed out: nothing is asked of the service and the fetch gives no answer at all.
    Device guest(QStringLiteral("guest"), *server_);
    // Counted once both devices are set up, so the check at the end covers only the guest's own
    // calls.
    const int before = server_->requests().size();
    QVERIFY(!test::wait(guest.repository->fetchServerWorkspaces()));
    const Workspace local = test::wait(guest.repository->create(QStringLiteral("Mine")));
    QVERIFY(!local.ownerId);
    QCOMPARE(guest.row(local.id), local);
    // Gets 1 because a workspace is already there: new ones go after those that exist.
    QCOMPARE(test::wait(guest.repository->create(QStringLiteral("Second"))).sortOrder, 1);
    QCOMPARE(server_->requests().size(), before);
  }

  void twoAccountsShareAWorkspace() {
    auto a = signedIn(QStringLiteral("a"));
    auto b = signedIn(QStringLiteral("b"));
    // The counter still holds b's number as b signed in last. Another sign-in before this line
    // would give the wrong address.
    const QString bEmail = QStringLiteral("user%1@example.org").arg(accounts_);
    const auto bPersonal = test::wait(b->repository->refreshFromServer());
    test::wait(b->repository->switchTo(bPersonal.front().id));
    const Workspace shared = test::wait(a->repository->create(QStringLiteral("Shared")));

    // The same address is invited three times, and the invitation is declined, then revoked, then
    // accepted. The first two must leave nothing behind that stands in the way of the next.
    const SentInvite first = test::wait(a->repository->invite(shared.id, bEmail));
    QCOMPARE(first.email, bEmail);
    // The invitation returned to the sender equals the one the service lists.
    QCOMPARE(test::wait(a->repository->fetchSentInvites(shared.id)), QList<SentInvite>{first});
    auto mine = test::wait(b->repository->fetchMyInvites());
    QCOMPARE(mine.size(), 1);
    QCOMPARE(mine.front().workspaceName, QStringLiteral("Shared"));
    test::wait(b->repository->declineInvite(mine.front().id));
    QVERIFY(test::wait(b->repository->fetchMyInvites()).isEmpty());

    const SentInvite revoked = test::wait(a->repository->invite(shared.id, bEmail));
    test::wait(a->repository->revokeInvite(shared.id, revoked.id));
    QVERIFY(test::wait(b->repository->fetchMyInvites()).isEmpty());

    test::wait(a->repository->invite(shared.id, bEmail));
    // Fetched anew, because the id read earlier belongs to the invitation that was declined.
    mine = test::wait(b->repository->fetchMyInvites());
    const Workspace joined = test::wait(b->repository->acceptInvite(mine.front().id));
    QCOMPARE(joined.id, shared.id);
    QCOMPARE(joined.role, WorkspaceRole::member);
    // Accepting also stores the workspace locally and makes it active, with no separate refresh or
    // switch.
    QCOMPARE(b->active->currentId(), shared.id);
    QCOMPARE(b->row(shared.id)->role, WorkspaceRole::member);
    const auto members = test::wait(a->repository->fetchMembers(shared.id));
    QCOMPARE(members.size(), 2);
    // Relies on the owner being listed first and the member who joined second.
    QCOMPARE(members[1].email, bEmail);
    QCOMPARE(members[1].role, WorkspaceRole::member);
    QVERIFY(test::wait(a->repository->fetchSentInvites(shared.id)).isEmpty());

    // The owner removes the member: at b's next refresh the workspace, its rows and its cursor go, the
    // personal workspace becomes active, and nothing is sent back.
    b->putTag(shared.id, QStringLiteral("b-tag"));
    test::wait(a->repository->removeMember(shared.id, members[1].userId));
    test::wait(b->repository->refreshFromServer());
    QVERIFY(!b->row(shared.id));
    QCOMPARE(b->tagsIn(shared.id), 0);
    QCOMPARE(b->purged, QStringList{shared.id});
    QCOMPARE(b->active->currentId(), bPersonal.front().id);
    // Only b's copy went: the workspace lives on for its owner.
    QVERIFY(onServer(*a, shared.id));

    // A local owner workspace the service does not list is kept.
    QVERIFY(await(b->t.db->workspacesDao().put(ownedBy(*b, QStringLiteral("local-only")))));
    test::wait(b->repository->refreshFromServer());
    QVERIFY(b->row(QStringLiteral("local-only")));
  }

  // A refresh whose list left the service before an invitation was accepted must not take the joined
  // workspace for a lost membership and switch away from it.
  void aJoinDuringARefreshIsKept() {
    auto a = signedIn(QStringLiteral("a"));
    auto b = signedIn(QStringLiteral("b"));
    const QString bEmail = QStringLiteral("user%1@example.org").arg(accounts_);
    const auto bPersonal = test::wait(b->repository->refreshFromServer());
    test::wait(b->repository->switchTo(bPersonal.front().id));
    const Workspace shared = test::wait(a->repository->create(QStringLiteral("Shared")));
    test::wait(a->repository->invite(shared.id, bEmail));
    const QString inviteId = test::wait(b->repository->fetchMyInvites()).front().id;

    const QString listPath = api(QStringLiteral("/workspaces"));
    // Keeps the answer back for 1.5 s, long enough for the invitation to be accepted while an
    // outdated list is on its way.
    server_->hold(listPath, 1500);
    QCoro::Task<QList<Workspace>> refreshing = b->repository->refreshFromServer();
    // Waits until the service has the list request. Accepting earlier could put the join before
    // the list, and the outdated case would not arise.
    QTRY_VERIFY(server_->requests().last().path == listPath);
    test::wait(b->repository->acceptInvite(inviteId));
    // Only now is the old list, which lacks the shared workspace, applied to a database that has
    // it.
    test::wait(std::move(refreshing));
    QVERIFY(b->row(shared.id));
    QCOMPARE(b->active->currentId(), shared.id);
    // Rules out that the workspace was removed and then added again, which the two checks above
    // would not notice.
    QVERIFY(b->purged.isEmpty());
  }

  void leavingAsksTheServiceFirst() {
    auto a = signedIn(QStringLiteral("a"));
    auto b = signedIn(QStringLiteral("b"));
    const QString bEmail = QStringLiteral("user%1@example.org").arg(accounts_);
    const Workspace shared = test::wait(a->repository->create(QStringLiteral("Shared")));
    test::wait(a->repository->invite(shared.id, bEmail));
    test::wait(b->repository->acceptInvite(test::wait(b->repository->fetchMyInvites()).front().id));
    b->putTag(shared.id, QStringLiteral("kept"));

    const QString leavePath = api(QStringLiteral("/workspaces/%1/leave").arg(shared.id));
    server_->answer(leavePath, 500);
    // The error reaches the caller, unlike a failed rename. Removing the rows first would lose
    // them while the account is still a member.
    QVERIFY_THROWS_EXCEPTION(HttpError, test::wait(b->repository->leave(shared.id)));
    QVERIFY(b->row(shared.id));
    QCOMPARE(b->tagsIn(shared.id), 1);

    // The canned failure is used up, so this attempt reaches the real service and only then are
    // the local rows removed.
    test::wait(b->repository->leave(shared.id));
    QVERIFY(!b->row(shared.id));
    QCOMPARE(b->tagsIn(shared.id), 0);
    // The one member left is the owner.
    QCOMPARE(test::wait(a->repository->fetchMembers(shared.id)).size(), 1);
  }

  void idsStayOneSegment_data() {
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("seenPath");  // empty: refused before sending
    // The slashes are sent as %2F, so the dots between them stay ordinary characters inside one
    // segment and cannot climb to another path.
    QTest::newRow("slash and dots") << "a/../invites"
                                    << api(QStringLiteral("/workspaces/a%2F..%2Finvites/members"));
    QTest::newRow("query") << "x?y=1" << api(QStringLiteral("/workspaces/x%3Fy%3D1/members"));
    // Encoding cannot help here: dots are not escaped, and a segment of just two dots means the
    // parent, which would turn /workspaces/../members into /members. An empty id would leave no
    // segment at all. Both are refused.
    QTest::newRow("dot dot") << ".." << QString();
    QTest::newRow("empty") << "" << QString();
  }
  void idsStayOneSegment() {
    QFETCH(QString, id);
    QFETCH(QString, seenPath);
    auto a = signedIn(QStringLiteral("a"));
    const int before = server_->requests().size();
    if (seenPath.isEmpty()) {
      QVERIFY_THROWS_EXCEPTION(std::invalid_argument, test::wait(a->repository->fetchMembers(id)));
      // The refusal comes before anything is sent.
      QCOMPARE(server_->requests().size(), before);
      return;
    }
    try {
      test::wait(a->repository->fetchMembers(id));
      QFAIL("an unknown workspace was answered");
    } catch (const HttpError& error) {
      // The service looked for a workspace with that odd id and found none, so the id arrived as
      // one segment.
      QCOMPARE(error.status(), 404);
    }
    // Compared in encoded form, as the decoded path would not show whether a slash came from the
    // id.
    QCOMPARE(server_->requests().last().path, seenPath);
  }
};

QTEST_GUILESS_MAIN(TestWorkspaceRepository)
#include "tst_workspace_repository.moc"
