/*
 * Drives the workspace switcher and the members panel with real input over two accounts on a local
 * test server. initTestCase() builds the shared data once: a team with two members, an archived
 * workspace, an invitation waiting for the first account and one still open to a third address.
 * The tests then share one window, cubit and set of screens, so each closes what it opened before
 * the next begins. Clicks and keys go to the window, while results are read from the items found
 * by name or from the cubit's state.
 */
#include "features/workspaces/workspace_screens.h"

#include "core/workspaces/workspace_test_support.h"
#include "shared/theme/theme_controller.h"
#include "support/themed_view.h"

#include <QtQml/qqmlextensionplugin.h>
#include <QQuickItem>
#include <QTest>

Q_IMPORT_QML_PLUGIN(Quelta_WorkspacesPlugin)

using namespace quelta;
using namespace quelta::testing;
using test::CloudTestServer;
using namespace Qt::StringLiterals;

namespace {
// Finds an item by object name among the visual descendants (delegates and popups have no object parent
// to search through).
QQuickItem* findItem(QQuickItem* from, const QString& name) {
  // Accepting null lets lookups be chained: searching inside a row that was not found gives null
  // again.
  if (!from)
    return nullptr;
  if (from->objectName() == name)
    return from;
  // Depth first, so with repeated names the first match in child order wins.
  for (QQuickItem* child : from->childItems())
    if (QQuickItem* found = findItem(child, name))
      return found;
  return nullptr;
}
}  // namespace

// The switcher as a sheet and as a panel, and the members panel, over a real account of the local cloud
// service: real clicks and keys, and pictures in light and dark for a person to look at.
class TestWorkspaceGallery : public QObject {
  Q_OBJECT

  QQuickItem* root() { return window_.view().rootObject(); }
  // Popups hang from the window's overlay, inside its content item.
  QQuickItem* find(const QString& name) { return findItem(window_.view().contentItem(), name); }
  // Clicks the centre unless a point in item coordinates is given; a negative x stands for "no
  // point". A null item fails the test, but the check returns from this helper alone and the
  // caller carries on.
  void click(QQuickItem* item, QPointF at = {-1, -1}) {
    QVERIFY(item);
    const QPointF point = at.x() < 0 ? QPointF(item->width() / 2, item->height() / 2) : at;
    QTest::mouseClick(&window_.view(), Qt::LeftButton, {}, item->mapToScene(point).toPoint());
  }
  // An invalid QVariant means no argument, so the QML method without parameters is called.
  void call(const char* method, const QVariant& argument = {}) {
    if (argument.isValid())
      QMetaObject::invokeMethod(root(), method, Q_ARG(QVariant, argument));
    else
      QMetaObject::invokeMethod(root(), method);
  }
  // Sends one key click per character to whichever item has focus. Text has to stay within
  // Latin-1, since other characters turn into a null character.
  void type(const QString& text) {
    for (const QChar c : text)
      QTest::keyClick(&window_.view(), c.toLatin1());
  }
  // One Escape closes one layer, and the pause gives it time to go. With two layers open, call it
  // twice.
  void closeShown() {
    QTest::keyClick(&window_.view(), Qt::Key_Escape);
    QTest::qWait(300);
  }

 private Q_SLOTS:
  void initTestCase() {
    server_ = std::make_unique<CloudTestServer>();
    owner_ = std::make_unique<Device>(u"gallery-a"_s, *server_);
    owner_->signUp(u"ada@example.org"_s);
    friend_ = std::make_unique<Device>(u"gallery-b"_s, *server_);
    friend_->signUp(u"bob@example.org"_s);
    cubit_ = std::make_unique<WorkspacesCubit>(*owner_->repository);
    // The account arrives asynchronously, and the workspaces below are created for it.
    QTRY_VERIFY(cubit_->state().hasAccount);
    team_ = test::wait(cubit_->create(u"Design team"_s)).id;
    old_ = test::wait(cubit_->create(u"Old project"_s)).id;
    test::wait(cubit_->setArchived(old_, true));
    test::wait(cubit_->invite(team_, u"bob@example.org"_s));
    // Bob accepts, so the team has two members; Bob invites Ada to one of his.
    WorkspacesCubit bob(*friend_->repository);
    QTRY_COMPARE(bob.state().pendingInvites.size(), 1);
    QVERIFY(test::wait(bob.acceptInvite(bob.state().pendingInvites.front().id)));
    const QString garden = test::wait(bob.create(u"Community garden"_s)).id;
    test::wait(bob.invite(garden, u"ada@example.org"_s));
    // This invitation is never accepted, so the team keeps an open one beside its two members.
    test::wait(cubit_->invite(team_, u"carol@example.org"_s));
    // Bob's changes were made through his own cubit, so this one has to fetch them before his
    // invitation can appear.
    test::wait(cubit_->refresh());
    QTRY_COMPARE(cubit_->state().pendingInvites.size(), 1);
    // Other workspaces were created after the team, so the active one is set explicitly to give
    // the pictures a known start.
    test::wait(cubit_->switchTo(team_));
    QTRY_COMPARE(cubit_->state().activeId, team_);
    screens_ = std::make_unique<WorkspaceScreens>(*cubit_, account_.guard());

    const QString failure = window_.show(QStringLiteral(WORKSPACE_GALLERY_QML));
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    // The root item exists only once the window has loaded. QML receives a plain pointer here, and
    // screens_ remains the owner.
    root()->setProperty("screens", QVariant::fromValue<QObject*>(screens_.get()));
  }

  void sheet_data() { test::addLightAndDarkRows(); }
  void sheet() {
    QFETCH(QString, name);
    QFETCH(ThemeController::Mode, mode);
    window_.setTheme(mode, ThemeController::Variant::Black);
    window_.view().resize(420, 760);
    call("openSheet");
    // Popups open over several frames, so items are polled for. The fixed pauses further down let
    // movement finish before a click or a picture.
    QTRY_VERIFY(find(u"workspaceSwitcherSheet"_s));
    QTRY_VERIFY(find(u"workspaceRow_"_s + team_));
    // The archive opens with a click on its header.
    QTRY_VERIFY(find(u"archivedHeader"_s) && find(u"archivedHeader"_s)->isVisible());
    QTest::qWait(300);
    click(find(u"archivedHeader"_s));
    QTRY_VERIFY(findItem(window_.view().contentItem(), u"archivedRow_"_s + old_));
    QTest::qWait(300);
    QVERIFY(test::saveScreenshot(window_.view().grabWindow(), QStringLiteral(SCREENSHOT_DIR),
                                 u"workspace-switcher-sheet-"_s + name));
    closeShown();
  }

  void panel_data() { test::addLightAndDarkRows(); }
  void panel() {
    QFETCH(QString, name);
    QFETCH(ThemeController::Mode, mode);
    window_.setTheme(mode, ThemeController::Variant::Black);
    window_.view().resize(1100, 720);
    call("openPanel");
    QTRY_VERIFY(find(u"workspaceSwitcherPanel"_s));
    QTRY_VERIFY(find(u"workspaceRow_"_s + team_));
    QTest::qWait(400);
    QVERIFY(test::saveScreenshot(window_.view().grabWindow(), QStringLiteral(SCREENSHOT_DIR),
                                 u"workspace-switcher-panel-"_s + name));
    // The row menu of the owned team opens at its button.
    QQuickItem* row = find(u"workspaceRow_"_s + team_);
    // Searched for inside the team's row, because the button name is not tied to one workspace.
    click(findItem(row, u"rowMenuButton"_s));
    QTest::qWait(400);
    QVERIFY(test::saveScreenshot(window_.view().grabWindow(), QStringLiteral(SCREENSHOT_DIR),
                                 u"workspace-row-menu-"_s + name));
    // The first call closes the row menu, the second the panel beneath it.
    closeShown();
    closeShown();
  }

  // Leaves "Travel" as the active workspace. The members test is not affected, since it names its
  // team by id.
  void createThroughTheNameDialog() {
    window_.view().resize(1100, 720);
    call("openPanel");
    QTRY_VERIFY(find(u"createRow"_s));
    click(find(u"createRow"_s));
    // Keys go to the focused item, so typing before the field has focus would lose characters.
    QTRY_VERIFY(find(u"workspaceNameField"_s) && find(u"workspaceNameField"_s)->hasActiveFocus());
    // The spaces around the name are typed on purpose: "  Travel  " has to end up as "Travel".
    type(u"  Travel  "_s);
    QTest::keyClick(&window_.view(), Qt::Key_Return);
    // active() is checked first because it can be null, and the condition is tried again until the
    // switch arrives.
    QTRY_VERIFY(cubit_->state().active() && cubit_->state().active()->name == u"Travel"_s);
    // The panel closed after the switch.
    QTRY_VERIFY(!find(u"workspaceSwitcherPanel"_s));
  }

  void members_data() { test::addLightAndDarkRows(); }
  void members() {
    QFETCH(QString, name);
    QFETCH(ThemeController::Mode, mode);
    window_.setTheme(mode, ThemeController::Variant::Black);
    window_.view().resize(1100, 720);
    call("openMembers", team_);
    QTRY_VERIFY(find(u"workspaceMembersPanel"_s));
    QTRY_VERIFY(find(u"membersList"_s) && find(u"membersList"_s)->isVisible());
    // A 400 from the service, typed and sent with Enter.
    QQuickItem* field = find(u"inviteField"_s);
    // The click gives the field the focus that the typed address needs.
    click(field);
    type(u"nobody"_s);
    QTest::keyClick(&window_.view(), Qt::Key_Return);
    QTRY_VERIFY(find(u"inviteError"_s)->isVisible());
    QCOMPARE(find(u"inviteError"_s)->property("text").toString(), u"Enter a valid email address"_s);
    // The rejected text stays in the field, so it can be corrected without typing it again.
    QCOMPARE(field->property("text").toString(), u"nobody"_s);
    QTest::qWait(300);
    QVERIFY(test::saveScreenshot(window_.view().grabWindow(), QStringLiteral(SCREENSHOT_DIR),
                                 u"workspace-members-panel-"_s + name));
    closeShown();
  }

  // Takes things down in the reverse order of use: the window's QML points to the screens, and the
  // screens refer to the cubit, which in turn uses the repository of owner_.
  void cleanupTestCase() {
    window_.close();
    screens_.reset();
    cubit_.reset();
  }

 private:
  // Declared before the devices because members are destroyed in reverse order, so the server
  // outlives both accounts that were built on it.
  std::unique_ptr<CloudTestServer> server_;
  std::unique_ptr<Device> owner_;
  std::unique_ptr<Device> friend_;
  std::unique_ptr<WorkspacesCubit> cubit_;
  Lifetime account_;
  std::unique_ptr<WorkspaceScreens> screens_;
  QString team_;
  QString old_;
  test::ThemedWindow window_;
};

QTEST_MAIN(TestWorkspaceGallery)
#include "tst_workspace_gallery.moc"
