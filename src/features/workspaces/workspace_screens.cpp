/*
 * Feeds the workspace switcher and the members panel from one WorkspacesCubit and turns their
 * actions into calls on it. The switcher copies each state of the stream into its three row lists,
 * whereas the members panel fetches on load() and again after an invitation, a revocation or a
 * removal. Actions start coroutines whose tasks are dropped, so failures end in a log entry, a
 * signal or a field and never reach the caller. The account guard is tested before an action uses
 * the cubit, and each model's own guard tells a resumed coroutine whether the model still exists.
 */
#include "features/workspaces/workspace_screens.h"

#include "core/api/http_types.h"
#include "core/logging/logger.h"

#include <QColor>
#include <QPointer>
#include <QQmlEngine>

namespace quelta {
namespace {

const Logger& log() {
  // A function-local static is built on the first call, so it does not depend on the
  // initialisation order of other globals.
  static const Logger logger(QStringLiteral("Workspaces"));
  return logger;
}

QVariant colorOf(const std::optional<qint64>& argb) {
  // The cast keeps the low 32 bits and fromRgba keeps the alpha: 4281558681 is 0xFF336699, an
  // opaque (51, 102, 153). The same value without its top byte would be fully transparent.
  return argb ? QVariant::fromValue(QColor::fromRgba(static_cast<QRgb>(*argb))) : QVariant();
}

// The trimmed text of a dialog's answer; empty for none.
QString trimmedAnswer(const QVariant& answer) {
  // A null or undefined answer from QML ends as the same empty string as a blank one, so callers
  // need only one isEmpty() test.
  return answer.isValid() && !answer.isNull() ? answer.toString().trimmed() : QString();
}

}  // namespace

QVariant WorkspaceRowList::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rows_.size())
    return {};
  const WorkspaceListRow& row = rows_.at(index.row());
  switch (role) {
    case IdRole:
      return row.id;
    case LabelRole:
      return row.label;
    case ColorRole:
      return row.color;
    case ActiveRole:
      return row.active;
    case MemberCountRole:
      return row.memberCount;
    case DetailRole:
      return row.detail;
    default:
      return {};
  }
}

QHash<int, QByteArray> WorkspaceRowList::roleNames() const {
  // QML delegates bind to these names as strings, so renaming one breaks them without a compile
  // error. A new role needs an entry here and a case in data().
  return {{IdRole, "rowId"},         {LabelRole, "rowLabel"},         {ColorRole, "rowTint"},
          {ActiveRole, "rowActive"}, {MemberCountRole, "rowMembers"}, {DetailRole, "rowDetail"}};
}

void WorkspaceRowList::apply(const QList<WorkspaceListRow>& rows) {
  // The key is the workspace or invitation id, which says which row is which even when its label
  // or other fields have changed.
  applyRows(rows, [](const WorkspaceListRow& row) { return row.id; });
}

WorkspaceSwitcherModel::WorkspaceSwitcherModel(WorkspacesCubit& cubit, LifetimeGuard accountAlive,
                                               bool russian, QObject* parent)
    : QObject(parent),
      cubit_(cubit),
      accountAlive_(std::move(accountAlive)),
      russian_(russian),
      visible_(new WorkspaceRowList(this)),
      archived_(new WorkspaceRowList(this)),
      invitations_(new WorkspaceRowList(this)) {
  // With the account gone the cubit must not be touched: the model is still made, but its lists
  // stay empty and it never subscribes.
  if (!usable())
    return;
  // Fills the lists from the state already held, so the first view need not wait for the stream's
  // next event.
  apply(cubit_.state());
  QPointer<WorkspaceSwitcherModel> self(this);
  subscription_ = cubit_.stream().listen([self](const WorkspacesState& state) {
    // Both tests are needed: the model may be deleted before a state arrives, and the account may
    // end while the model lives on.
    if (self && self->usable())
      self->apply(state);
  });
}

WorkspaceSwitcherModel::~WorkspaceSwitcherModel() {
  // The destructor cannot await the cancellation, so the task is dropped; the QPointer in the
  // listener covers a state delivered after the model is gone.
  QCoro::Task<void> cancelling = subscription_.cancel();
}

// Shares its name with Qt's own tr(), which takes const char*. The u"" literals select this
// overload, so no translation catalogue is consulted.
QString WorkspaceSwitcherModel::tr(const char16_t* english, const char16_t* russian) const {
  return QString::fromUtf16(russian_ ? russian : english);
}

void WorkspaceSwitcherModel::apply(const WorkspacesState& state) {
  // Menus, lookups and hasAccount() read this copy, so it is replaced before any list changes and
  // before a handler of changed() can ask.
  state_ = state;
  const auto rowsOf = [&](const QList<Workspace>& workspaces) {
    QList<WorkspaceListRow> rows;
    for (const Workspace& w : workspaces)
      rows.append({w.id, workspace_rules::rowLabel(w, russian_), colorOf(w.color), w.id == state.activeId,
                   int(w.memberCount), QString()});
    return rows;
  };
  visible_->apply(rowsOf(state.visible()));
  archived_->apply(rowsOf(state.archived()));
  QList<WorkspaceListRow> invites;
  // Invitations reuse the workspace row: never active, a member count of 1, and the inviter in the
  // detail text, which is empty when the inviter's name is absent.
  for (const WorkspaceInvite& invite : state.pendingInvites)
    invites.append(
        {invite.id, invite.workspaceName, colorOf(invite.workspaceColor), false, 1,
         invite.inviterName ? tr(u"Invited by ", u"Пригласил(а) ") + *invite.inviterName : QString()});
  invitations_->apply(invites);
  // Must come last: archivedCount() and archivedHeader() are computed from the archived list's row
  // count, so an earlier signal would make bindings read the old number.
  Q_EMIT changed();
}

// Returns a copy taken from the last applied state, not from the cubit, so lookups keep working
// after the account is gone and the result outlives the next state.
std::optional<Workspace> WorkspaceSwitcherModel::find(const QString& workspaceId) const {
  for (const Workspace& w : state_.workspaces)
    if (w.id == workspaceId)
      return w;
  return std::nullopt;
}

QVariantList WorkspaceSwitcherModel::menuFor(const QString& workspaceId) const {
  QVariantList entries;
  const std::optional<Workspace> w = find(workspaceId);
  if (!w)
    return entries;
  // The menu is worked out on each call from the last state, so a menu that is already open does
  // not follow later changes. An unknown id gives an empty menu.
  for (const WorkspaceMenuItem& item : workspace_rules::menuItems(*w, state_.hasAccount, russian_))
    entries.append(QVariantMap{{QStringLiteral("value"), item.value},
                               {QStringLiteral("label"), item.label},
                               {QStringLiteral("destructive"), item.danger}});
  return entries;
}

// Gives the stored name, unlike the row label, which shows a personal workspace under a fixed
// text.
QVariantMap WorkspaceSwitcherModel::workspace(const QString& workspaceId) const {
  const std::optional<Workspace> w = find(workspaceId);
  if (!w)
    return {};
  return {{QStringLiteral("id"), w->id},
          {QStringLiteral("name"), w->name},
          {QStringLiteral("owner"), w->role == WorkspaceRole::owner}};
}

QString WorkspaceSwitcherModel::nameOf(const QString& workspaceId) const {
  const std::optional<Workspace> w = find(workspaceId);
  return w ? w->name : QString();
}

void WorkspaceSwitcherModel::switchTo(const QString& workspaceId) {
  if (!usable())
    return;
  // The lambda captures nothing on purpose: the closure is a temporary that dies at the end of
  // this statement, while parameters are kept in the coroutine's frame across suspensions. The id
  // is taken by value for the same reason.
  [](WorkspaceSwitcherModel* self, QString id) -> QCoro::Task<void> {
    // Taken before the first await; afterwards it is the only way to know whether self may still
    // be dereferenced.
    const LifetimeGuard alive = self->lifetime_.guard();
    try {
      auto switching = self->cubit_.switchTo(id);
      co_await switching;
    } catch (...) {
      log().error(QStringLiteral("Failed to switch workspace"), describeException(std::current_exception()));
    }
    // Reached after a failure too, since the catch only logs: the sheet is asked to close whether
    // or not the switch worked.
    if (alive)
      Q_EMIT self->closeRequested();
  }(this, workspaceId);
}

void WorkspaceSwitcherModel::create(const QVariant& answer) {
  const QString name = trimmedAnswer(answer);
  if (name.isEmpty() || !usable())
    return;
  [](WorkspaceSwitcherModel* self, QString wanted) -> QCoro::Task<void> {
    const LifetimeGuard alive = self->lifetime_.guard();
    // The cubit reference and the account guard are brought into the frame because the sheet may
    // close while the creation runs. The new workspace is then still switched to, without reading
    // self.
    WorkspacesCubit& cubit = self->cubit_;
    const LifetimeGuard account = self->accountAlive_;
    try {
      auto creating = cubit.create(wanted);
      const Workspace created = co_await creating;
      // The account may have ended during the await. The cubit must not be used then, so the
      // created workspace is not switched to.
      if (!account)
        co_return;
      auto switching = cubit.switchTo(created.id);
      co_await switching;
    } catch (...) {
      log().error(QStringLiteral("Failed to create workspace"), describeException(std::current_exception()));
      // Unlike switchTo(), a failure leaves the sheet open. This also covers a switch that fails
      // after the workspace was created.
      co_return;
    }
    if (alive)
      Q_EMIT self->closeRequested();
  }(this, name);
}

void WorkspaceSwitcherModel::rename(const QString& workspaceId, const QVariant& answer) {
  const QString name = trimmedAnswer(answer);
  if (name.isEmpty() || !usable())
    return;
  // Receives the cubit instead of the model, so closing the sheet does not matter to the running
  // rename and no model guard is needed. The rows are not edited here; they change when the stream
  // delivers a new state.
  [](WorkspacesCubit& cubit, QString id, QString wanted) -> QCoro::Task<void> {
    try {
      auto renaming = cubit.rename(id, wanted);
      co_await renaming;
    } catch (...) {
      log().error(QStringLiteral("Failed to rename workspace"), describeException(std::current_exception()));
    }
  }(cubit_, workspaceId, name);
}

void WorkspaceSwitcherModel::setArchived(const QString& workspaceId, bool archived) {
  if (!usable())
    return;
  // Serves both the archive and the unarchive entries; the flag is the wanted state, not a toggle.
  [](WorkspacesCubit& cubit, QString id, bool archive) -> QCoro::Task<void> {
    try {
      auto archiving = cubit.setArchived(id, archive);
      co_await archiving;
    } catch (...) {
      log().error(QStringLiteral("Failed to archive workspace"), describeException(std::current_exception()));
    }
  }(cubit_, workspaceId, archived);
}

void WorkspaceSwitcherModel::leave(const QString& workspaceId) {
  if (!usable())
    return;
  [](WorkspaceSwitcherModel* self, QString id) -> QCoro::Task<void> {
    const LifetimeGuard alive = self->lifetime_.guard();
    try {
      auto leaving = self->cubit_.leave(id);
      co_await leaving;
    } catch (...) {
      // The server refused or could not be reached: the workspace stays, and the user is told.
      log().error(QStringLiteral("Failed to leave workspace"), describeException(std::current_exception()));
      // Only the toast needs the model, so the guard is tested here and the log entry is written
      // either way. Success emits nothing from this method.
      if (alive)
        Q_EMIT self->errorToast(self->tr(u"Error", u"Ошибка"));
    }
  }(this, workspaceId);
}

void WorkspaceSwitcherModel::deleteWorkspace(const QString& workspaceId) {
  if (!usable())
    return;
  [](WorkspacesCubit& cubit, QString id) -> QCoro::Task<void> {
    try {
      auto deleting = cubit.deleteWorkspace(id);
      co_await deleting;
    } catch (...) {
      log().error(QStringLiteral("Failed to delete workspace"), describeException(std::current_exception()));
    }
  }(cubit_, workspaceId);
}

void WorkspaceSwitcherModel::accept(const QString& inviteId) {
  if (!usable())
    return;
  [](WorkspaceSwitcherModel* self, QString id) -> QCoro::Task<void> {
    const LifetimeGuard alive = self->lifetime_.guard();
    // Starts false so that an exception and a plain false answer both end in the toast below, with
    // the panel left open.
    bool accepted = false;
    try {
      auto accepting = self->cubit_.acceptInvite(id);
      accepted = co_await accepting;
    } catch (...) {
      log().error(QStringLiteral("Failed to accept invitation"), describeException(std::current_exception()));
    }
    // Both outcomes emit a signal on self, so one test ahead of the branch covers them.
    if (!alive)
      co_return;
    if (accepted)
      Q_EMIT self->closeRequested();
    else
      Q_EMIT self->errorToast(
          self->tr(u"This invitation is no longer valid", u"Приглашение больше недействительно"));
  }(this, inviteId);
}

void WorkspaceSwitcherModel::decline(const QString& inviteId) {
  if (!usable())
    return;
  [](WorkspacesCubit& cubit, QString id) -> QCoro::Task<void> {
    try {
      auto declining = cubit.declineInvite(id);
      co_await declining;
    } catch (...) {
      log().error(QStringLiteral("Failed to decline invitation"),
                  describeException(std::current_exception()));
    }
  }(cubit_, inviteId);
}

QVariant WorkspaceMemberList::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rows_.size())
    return {};
  const WorkspaceMemberRow& row = rows_.at(index.row());
  switch (role) {
    case IdRole:
      return row.id;
    case NameLineRole:
      return row.nameLine;
    case AvatarNameRole:
      return row.avatarName;
    case EmailRole:
      return row.email;
    case RoleLabelRole:
      return row.roleLabel;
    case RemovableRole:
      return row.removable;
    default:
      return {};
  }
}

QHash<int, QByteArray> WorkspaceMemberList::roleNames() const {
  return {{IdRole, "rowId"},    {NameLineRole, "nameLine"},   {AvatarNameRole, "avatarName"},
          {EmailRole, "email"}, {RoleLabelRole, "roleLabel"}, {RemovableRole, "removable"}};
}

void WorkspaceMemberList::apply(const QList<WorkspaceMemberRow>& rows) {
  // Member rows are keyed by user id and sent invitations by invitation id; the two kinds live in
  // separate lists, so their ids never meet.
  applyRows(rows, [](const WorkspaceMemberRow& row) { return row.id; });
}

// Only stores its arguments: nothing is fetched until load() is called. The workspace is a copy,
// so the name and the ownership stay fixed for the panel's life, as their CONSTANT properties
// promise.
WorkspaceMembersModel::WorkspaceMembersModel(WorkspacesCubit& cubit, LifetimeGuard accountAlive,
                                             Workspace workspace, bool russian, QObject* parent)
    : QObject(parent),
      cubit_(cubit),
      accountAlive_(std::move(accountAlive)),
      workspace_(std::move(workspace)),
      russian_(russian),
      members_(new WorkspaceMemberList(this)),
      sentInvites_(new WorkspaceMemberList(this)) {}

WorkspaceMembersModel::~WorkspaceMembersModel() = default;

QString WorkspaceMembersModel::tr(const char16_t* english, const char16_t* russian) const {
  return QString::fromUtf16(russian_ ? russian : english);
}

// Looks in the members of the last successful load; an id not found there leaves the name empty in
// the title. The plain display name is used, without the "(you)" of the row.
QString WorkspaceMembersModel::removeTitle(const QString& userId) const {
  QString name;
  for (const WorkspaceMember& member : memberList_)
    if (member.userId == userId)
      name = member.displayName();
  return russian_ ? QStringLiteral("Убрать ") + name + QStringLiteral(" из этого пространства?")
                  : QStringLiteral("Remove ") + name + QStringLiteral(" from this workspace?");
}

void WorkspaceMembersModel::load() {
  // The coroutine runs at once up to its first suspension, and dropping a QCoro task does not stop
  // it.
  QCoro::Task<void> running = loading();
}

QCoro::Task<void> WorkspaceMembersModel::loading() {
  if (!accountAlive_)
    co_return;
  const LifetimeGuard alive = lifetime_.guard();
  // Everything the requests need is copied into locals, because the panel may be deleted during
  // any await below and its members may not be read until the guard has been checked.
  WorkspacesCubit& cubit = cubit_;
  const LifetimeGuard account = accountAlive_;
  const QString id = workspace_.id;
  const bool owner = isOwner();
  // A retry takes the error away at once, while the rows and the loaded flag of an earlier success
  // stay in place.
  if (failed_) {
    failed_ = false;
    Q_EMIT changed();
  }
  // Results gather in locals and are published together after the last request, so a failure
  // halfway leaves the earlier lists as they were.
  QList<WorkspaceMember> members;
  QList<SentInvite> sent;
  std::optional<QString> me;
  try {
    auto fetching = cubit.fetchMembers(id);
    members = co_await fetching;
    // Only an owner asks for the sent invitations; for others the list ends up empty. The account
    // is tested again because the previous await may have outlasted it.
    if (owner && account) {
      auto fetchingSent = cubit.fetchSentInvites(id);
      sent = co_await fetchingSent;
    }
    // If this is skipped, the id stays empty and no row is marked as the current user.
    if (account) {
      auto asking = cubit.currentUserId();
      me = co_await asking;
    }
  } catch (...) {
    log().error(QStringLiteral("Failed to load members"), describeException(std::current_exception()));
    if (alive) {
      failed_ = true;
      Q_EMIT changed();
    }
    co_return;
  }
  if (!alive)
    co_return;
  // Kept beside the rows because removeTitle() needs the display name, which the name line may
  // extend with a suffix.
  memberList_ = members;
  QList<WorkspaceMemberRow> rows;
  for (const WorkspaceMember& member : members)
    rows.append({member.userId, workspace_rules::memberNameLine(member, me, russian_), member.displayName(),
                 member.email,
                 member.role == WorkspaceRole::owner ? tr(u"Owner", u"Владелец") : tr(u"Member", u"Участник"),
                 workspace_rules::canRemove(owner, member, me)});
  members_->apply(rows);
  QList<WorkspaceMemberRow> invites;
  for (const SentInvite& invite : sent)
    invites.append({invite.id, invite.email, invite.email, invite.email, QString(), false});
  sentInvites_->apply(invites);
  // Set by the first success and never cleared, so a later failure can show loaded and failed as
  // true together.
  loaded_ = true;
  Q_EMIT changed();
}

void WorkspaceMembersModel::invite(const QString& typed) {
  QCoro::Task<void> running = inviting(typed);
}

// Takes the text by value: the caller's reference may be gone once the coroutine has suspended.
QCoro::Task<void> WorkspaceMembersModel::inviting(QString typed) {
  const QString email = typed.trimmed();
  if (email.isEmpty() || inviteBusy_ || !accountAlive_)
    co_return;
  const LifetimeGuard alive = lifetime_.guard();
  // Set before the first await, so a second call made while the request is running returns at the
  // busy test above.
  inviteBusy_ = true;
  inviteError_.clear();
  Q_EMIT changed();
  bool sent = false;
  QString error;
  try {
    auto sending = cubit_.invite(workspace_.id, email);
    co_await sending;
    sent = true;
  } catch (const HttpError& failure) {
    error = workspace_rules::inviteErrorText(failure.status(), russian_);
  } catch (...) {
    log().error(QStringLiteral("Failed to send invitation"), describeException(std::current_exception()));
    error = workspace_rules::inviteErrorText(std::nullopt, russian_);
  }
  if (!alive)
    co_return;
  inviteBusy_ = false;
  inviteError_ = error;
  Q_EMIT changed();
  if (sent) {
    Q_EMIT invited();
    Q_EMIT successToast(tr(u"Invitation sent", u"Приглашение отправлено"));
    // Fetches the lists again so that, for an owner, the new invitation comes from the server's
    // answer instead of being added by hand.
    load();
  }
}

void WorkspaceMembersModel::revoke(const QString& inviteId) {
  QCoro::Task<void> running = revoking(inviteId);
}

QCoro::Task<void> WorkspaceMembersModel::revoking(QString inviteId) {
  if (!accountAlive_)
    co_return;
  const LifetimeGuard alive = lifetime_.guard();
  try {
    auto revokingInvite = cubit_.revokeInvite(workspace_.id, inviteId);
    co_await revokingInvite;
  } catch (...) {
    log().error(QStringLiteral("Failed to revoke invitation"), describeException(std::current_exception()));
    if (alive)
      Q_EMIT errorToast(tr(u"Error", u"Ошибка"));
  }
  // Reloads after a failure as well, so the list shows what the server now holds, for example when
  // the invitation had already gone.
  if (alive)
    load();
}

void WorkspaceMembersModel::remove(const QString& userId) {
  QCoro::Task<void> running = removing(userId);
}

QCoro::Task<void> WorkspaceMembersModel::removing(QString userId) {
  if (!accountAlive_)
    co_return;
  const LifetimeGuard alive = lifetime_.guard();
  try {
    auto removingMember = cubit_.removeMember(workspace_.id, userId);
    co_await removingMember;
  } catch (...) {
    log().error(QStringLiteral("Failed to remove member"), describeException(std::current_exception()));
    if (alive)
      Q_EMIT errorToast(tr(u"Error", u"Ошибка"));
  }
  // As with revoking, the rows are fetched again whatever the outcome; none is taken out locally.
  if (alive)
    load();
}

WorkspaceScreens::WorkspaceScreens(WorkspacesCubit& cubit, LifetimeGuard accountAlive, QObject* parent)
    : QObject(parent), cubit_(cubit), accountAlive_(std::move(accountAlive)) {}

WorkspaceSwitcherModel* WorkspaceScreens::makeSwitcher(QObject* owner, bool russian) {
  auto* model = new WorkspaceSwitcherModel(cubit_, accountAlive_, russian, owner);
  // Objects returned from an invokable may otherwise be claimed by the JavaScript garbage
  // collector. The parent, owner, decides when the model is deleted; with a null owner the caller
  // must delete it.
  QQmlEngine::setObjectOwnership(model, QQmlEngine::CppOwnership);
  // Started after the model exists, so the model is already subscribed when the refresh produces
  // new states. Until then it shows the state already held.
  if (accountAlive_)
    QCoro::Task<void> refreshing = cubit_.refresh();
  return model;
}

WorkspaceMembersModel* WorkspaceScreens::makeMembers(QObject* owner, const QString& workspaceId,
                                                     bool russian) {
  // Null therefore also means that the account is gone, not only that the id is unknown; callers
  // have to check for it.
  if (!accountAlive_)
    return nullptr;
  for (const Workspace& w : cubit_.state().workspaces) {
    if (w.id != workspaceId)
      continue;
    auto* model = new WorkspaceMembersModel(cubit_, accountAlive_, w, russian, owner);
    QQmlEngine::setObjectOwnership(model, QQmlEngine::CppOwnership);
    return model;
  }
  return nullptr;
}

}  // namespace quelta

#include "moc_workspace_screens.cpp"
