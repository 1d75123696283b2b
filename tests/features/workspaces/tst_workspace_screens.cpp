/*
 * Checks the workspace screens at two levels. Table-driven tests call the pure rules for menus,
 * labels and removal rights directly. The later tests sign up devices on a shared test server, put
 * a cubit on each device's repository, and drive the members panel and the switcher built from
 * that cubit. An action travels from model to cubit to server, and the tests wait for the model or
 * cubit state to follow. The server is reset before every test, but the account counter keeps
 * counting, so the account names depend on the order in which tests sign in.
 */
#include "features/workspaces/workspace_rules.h"
#include "features/workspaces/workspace_screens.h"

#include "core/workspaces/workspace_test_support.h"

#include <QSignalSpy>
#include <QTest>

using namespace quelta;
using namespace quelta::testing;
using test::CloudTestServer;
using namespace Qt::StringLiterals;

namespace {

// Archived state is expressed by a set archivedAt; left unset, the workspace counts as active. The
// rows vary just personal, role and archived, so id and name stay fixed.
Workspace workspace(bool personal, WorkspaceRole role, bool archived) {
  Workspace w;
  w.id = u"w"_s;
  w.name = u"Team"_s;
  w.isPersonal = personal;
  w.role = role;
  if (archived)
    w.archivedAt = DateTime::utc(2026, 1, 1);
  return w;
}

// Keeps the order of the items, so comparing the result checks the menu's order as well as its
// content.
QStringList values(const QList<WorkspaceMenuItem>& items) {
  QStringList all;
  for (const WorkspaceMenuItem& item : items)
    all.append(item.value);
  return all;
}

// Folds the visible name and the remove control into one string, such as "screens2 [remove]", so a
// single comparison covers the row order, the "(you)" mark and who can be removed.
QStringList nameLines(WorkspaceMemberList& list) {
  QStringList all;
  for (const WorkspaceMemberRow& row : list.rows())
    all.append(row.nameLine + (row.removable ? u" [remove]"_s : QString()));
  return all;
}

}  // namespace

class TestWorkspaceScreens : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<CloudTestServer> server_;
  // Not reset in init(), so no two sign-ups in a run share an email or device name.
  int accounts_ = 0;

  // The caller owns the device and must keep it alive longer than any cubit built on its
  // repository, because the cubit is given a reference.
  std::pair<std::unique_ptr<Device>, QString> signedIn() {
    const QString email = u"screens%1@example.org"_s.arg(++accounts_);
    auto device = std::make_unique<Device>(u"screens%1"_s.arg(accounts_), *server_);
    device->signUp(email);
    return {std::move(device), email};
  }

 private Q_SLOTS:
  void initTestCase() { server_ = std::make_unique<CloudTestServer>(); }
  void init() { server_->reset(); }

  void rowMenu_data() {
    QTest::addColumn<bool>("personal");
    QTest::addColumn<bool>("owner");
    QTest::addColumn<bool>("archived");
    QTest::addColumn<bool>("hasAccount");
    QTest::addColumn<QStringList>("items");
    QTest::newRow("personal") << true << true << false << true << QStringList{u"rename"_s};
    QTest::newRow("personal, no account") << true << true << false << false << QStringList{u"rename"_s};
    QTest::newRow("owned shared") << false << true << false << true
                                  << QStringList{u"rename"_s, u"members"_s, u"archive"_s, u"delete"_s};
    QTest::newRow("member of shared")
        << false << false << false << true << QStringList{u"members"_s, u"archive"_s, u"leave"_s};
    // Members and leave need an account, rename and delete need the owner role, so a member who is
    // not signed in is left with archive alone.
    QTest::newRow("member, not signed in") << false << false << false << false << QStringList{u"archive"_s};
    QTest::newRow("owned, not signed in")
        << false << true << false << false << QStringList{u"rename"_s, u"archive"_s, u"delete"_s};
    // Archiving swaps archive for unarchive in the same position; the other items stay as they
    // are.
    QTest::newRow("owned archived") << false << true << true << true
                                    << QStringList{u"rename"_s, u"members"_s, u"unarchive"_s, u"delete"_s};
    QTest::newRow("member archived") << false << false << true << true
                                     << QStringList{u"members"_s, u"unarchive"_s, u"leave"_s};
  }
  void rowMenu() {
    QFETCH(bool, personal);
    QFETCH(bool, owner);
    QFETCH(bool, archived);
    QFETCH(bool, hasAccount);
    QFETCH(QStringList, items);
    const Workspace w = workspace(personal, owner ? WorkspaceRole::owner : WorkspaceRole::member, archived);
    const QList<WorkspaceMenuItem> menu = workspace_rules::menuItems(w, hasAccount, false);
    QCOMPARE(values(menu), items);
    for (const WorkspaceMenuItem& item : menu)
      QCOMPARE(item.danger, item.value == u"leave"_s || item.value == u"delete"_s);
  }

  void labelsAndTexts() {
    Workspace personal = workspace(true, WorkspaceRole::owner, false);
    personal.name = u"Renamed"_s;
    // The personal workspace shows a translated fixed label, so the name "Renamed" set above must
    // not appear.
    QCOMPARE(workspace_rules::rowLabel(personal, false), u"Personal"_s);
    QCOMPARE(workspace_rules::rowLabel(personal, true), u"Личное"_s);
    QCOMPARE(workspace_rules::archivedHeader(1, false), u"Archived (1)"_s);
    QCOMPARE(workspace_rules::inviteErrorText(400, false), u"Enter a valid email address"_s);
    QCOMPARE(workspace_rules::inviteErrorText(409, true), u"Этот пользователь уже участник"_s);
    QCOMPARE(workspace_rules::inviteErrorText(500, false), u"Couldn't send the invitation"_s);
    // No status at all gives the same general text as a status without a text of its own, such as
    // 500.
    QCOMPARE(workspace_rules::inviteErrorText(std::nullopt, false), u"Couldn't send the invitation"_s);
    // Without a name the member's line falls back to the email address.
    WorkspaceMember nameless{u"u2"_s,      std::nullopt,          u"b@example.org"_s,
                             std::nullopt, WorkspaceRole::member, {}};
    QCOMPARE(workspace_rules::memberNameLine(nameless, u"u2"_s, true), u"b@example.org (вы)"_s);
    QCOMPARE(workspace_rules::memberNameLine(nameless, std::nullopt, false), u"b@example.org"_s);
    QVERIFY(workspace_rules::canRemove(true, nameless, u"u1"_s));
    // Removal needs all three: the viewer is an owner, the member is someone else, and the member
    // is not an owner. Each refusal here breaks one of them.
    QVERIFY(!workspace_rules::canRemove(true, nameless, u"u2"_s));
    QVERIFY(!workspace_rules::canRemove(false, nameless, u"u1"_s));
    nameless.role = WorkspaceRole::owner;
    QVERIFY(!workspace_rules::canRemove(true, nameless, u"u1"_s));
  }

  // The owner invites (with the server's 400, 409 and 500 answers), revokes and removes; the member
  // accepts one invitation and declines another, and sees the list without owner controls.
  void ownerAndMemberAgainstTheService() {
    // This must stay the first test that signs in: the expected names screens1 and screens2 below
    // come from the counter starting at zero.
    auto [a, aEmail] = signedIn();
    auto [b, bEmail] = signedIn();
    WorkspacesCubit ownerCubit(*a->repository);
    QTRY_VERIFY(ownerCubit.state().hasAccount);
    const Workspace shared = test::wait(ownerCubit.create(u"Team"_s));
    const Workspace other = test::wait(ownerCubit.create(u"Other"_s));
    // Declared before the screens that take its guard, so it is destroyed after them.
    Lifetime account;
    WorkspaceScreens screens(ownerCubit, account.guard());

    // Made without a parent, so the unique_ptr is the sole owner; passing a QObject parent as well
    // would give the panel two owners.
    std::unique_ptr<WorkspaceMembersModel> members(screens.makeMembers(nullptr, shared.id, false));
    QVERIFY(members && members->isOwner());
    test::wait(members->loading());
    QVERIFY(members->loaded());
    QCOMPARE(nameLines(*members->members()), QStringList{u"screens1 (you)"_s});

    test::wait(members->inviting(u"not-an-address"_s));
    QCOMPARE(members->inviteError(), u"Enter a valid email address"_s);
    QVERIFY(!members->inviteBusy());
    const QString invitesPath = CloudTestServer::api(u"/workspaces/%1/invites"_s.arg(shared.id));
    // The forced 500 serves one request: the next invitation on the same path goes through without
    // anything being restored.
    server_->answer(invitesPath, 500);
    test::wait(members->inviting(bEmail));
    QCOMPARE(members->inviteError(), u"Couldn't send the invitation"_s);

    QSignalSpy invited(members.get(), &WorkspaceMembersModel::invited);
    // The spaces around the address must be trimmed, since the sent invitation is compared with
    // the bare email below.
    test::wait(members->inviting(u"  "_s + bEmail + u" "_s));
    QCOMPARE(invited.size(), 1);
    QVERIFY(members->inviteError().isEmpty());
    QTRY_COMPARE(members->sentInvites()->rowCount(), 1);
    QCOMPARE(members->sentInvites()->rows().front().email, bEmail);

    // b accepts the invitation to "Team"; a second one, to "Other", b declines.
    test::wait(ownerCubit.invite(other.id, bEmail));
    WorkspacesCubit memberCubit(*b->repository);
    QTRY_COMPARE(memberCubit.state().pendingInvites.size(), 2);
    WorkspaceScreens memberScreens(memberCubit, account.guard());
    std::unique_ptr<WorkspaceSwitcherModel> switcher(memberScreens.makeSwitcher(nullptr, false));
    QTRY_COMPARE(switcher->invitations()->rowCount(), 2);
    QString teamInvite, otherInvite;
    // The conditional picks which string is assigned, so the order in which the two invitations
    // arrive does not matter.
    for (const WorkspaceInvite& invite : memberCubit.state().pendingInvites)
      (invite.workspaceId == shared.id ? teamInvite : otherInvite) = invite.id;
    QSignalSpy closing(switcher.get(), &WorkspaceSwitcherModel::closeRequested);
    switcher->accept(teamInvite);
    QTRY_COMPARE(closing.size(), 1);
    QTRY_COMPARE(memberCubit.state().activeId, shared.id);
    switcher->decline(otherInvite);
    QTRY_COMPARE(switcher->invitations()->rowCount(), 0);
    QSignalSpy errors(switcher.get(), &WorkspaceSwitcherModel::errorToast);
    // The invitation was declined just above, so accepting it now must end in an error toast.
    switcher->accept(otherInvite);
    QTRY_COMPARE(errors.size(), 1);
    QCOMPARE(errors.front().front().toString(), u"This invitation is no longer valid"_s);
    const QVariantList menu = switcher->menuFor(shared.id);
    // Three items match the "member of shared" row of rowMenu: members, archive, leave.
    QCOMPARE(menu.size(), 3);
    QCOMPARE(menu.last().toMap().value(u"value"_s).toString(), u"leave"_s);

    // Now a member: invited again gives 409; the member's own panel has no owner controls.
    test::wait(members->inviting(bEmail));
    QCOMPARE(members->inviteError(), u"This person is already a member"_s);
    test::wait(members->loading());
    QCOMPARE(members->members()->rowCount(), 2);
    QCOMPARE(nameLines(*members->members()), (QStringList{u"screens1 (you)"_s, u"screens2 [remove]"_s}));
    std::unique_ptr<WorkspaceMembersModel> asMember(memberScreens.makeMembers(nullptr, shared.id, false));
    QVERIFY(asMember && !asMember->isOwner());
    // Counted before the member's load and compared after it: a panel without owner rights must
    // not request the sent invitations at all.
    const int sentFetches = server_->count(u"GET"_s, invitesPath);
    test::wait(asMember->loading());
    QCOMPARE(nameLines(*asMember->members()), (QStringList{u"screens1"_s, u"screens2 (you)"_s}));
    QCOMPARE(server_->count(u"GET"_s, invitesPath), sentFetches);

    // A refused leave tells the user and keeps the workspace.
    server_->answer(CloudTestServer::api(u"/workspaces/%1/leave"_s.arg(shared.id)), 500);
    switcher->leave(shared.id);
    QTRY_COMPARE(errors.size(), 2);
    QCOMPARE(errors.last().front().toString(), u"Error"_s);
    QVERIFY(b->row(shared.id).has_value());

    // The owner revokes a fresh invitation and removes the member.
    auto [c, cEmail] = signedIn();
    Q_UNUSED(c);
    test::wait(members->inviting(cEmail));
    // The count of 1 also shows that b's accepted invitation has left the list.
    QTRY_COMPARE(members->sentInvites()->rowCount(), 1);
    members->revoke(members->sentInvites()->rows().front().id);
    QTRY_COMPARE(members->sentInvites()->rowCount(), 0);
    // The owner's row comes first, as the name lines above showed, so the last row is the
    // removable member.
    QCOMPARE(members->removeTitle(members->members()->rows().last().id),
             u"Remove screens2 from this workspace?"_s);
    members->remove(members->members()->rows().last().id);
    QTRY_COMPARE(members->members()->rowCount(), 1);
  }

  // The panel may close while a load is under way; the load then stops without touching it.
  void aLoadOutlivingThePanelStops() {
    auto [a, aEmail] = signedIn();
    Q_UNUSED(aEmail);
    WorkspacesCubit cubit(*a->repository);
    QTRY_VERIFY(cubit.state().hasAccount);
    const Workspace shared = test::wait(cubit.create(u"Team"_s));
    Lifetime account;
    WorkspaceScreens screens(cubit, account.guard());
    auto* members = screens.makeMembers(nullptr, shared.id, false);
    // The reply is held for 300 ms and the panel is deleted after about 50, so the load is still
    // waiting then. The final 500 ms lets the late reply arrive. There is no check at the end: the
    // test passes if nothing touches the deleted panel.
    server_->delay(CloudTestServer::api(u"/workspaces/%1/members"_s.arg(shared.id)), 300);
    members->load();
    QTest::qWait(50);
    delete members;
    QTest::qWait(500);
  }
};

// A core application without a GUI is enough, as only models are tested and no window is shown.
QTEST_GUILESS_MAIN(TestWorkspaceScreens)
#include "tst_workspace_screens.moc"
