/*
 * Keeps the state behind the workspace screens by merging four sources: the list watch, the
 * active-id watch, the account check and the invite fetch. Each one copies the current state,
 * replaces its own field and emits the copy, so the others' fields survive. Construction
 * subscribes first and then starts a background refresh. Actions go straight to the repository,
 * and their effect on the list returns through the watches. A coroutine that uses this object
 * after an await checks its lifetime guard first, because closing does not wait for running work.
 */
#include "core/workspaces/workspaces_cubit.h"

#include <algorithm>

namespace quelta {
namespace {

QList<Workspace> sortedWhere(const QList<Workspace>& all, bool archived) {
  QList<Workspace> out;
  for (const Workspace& w : all) {
    // The flag picks one half: a workspace with an archive time belongs to the archived list, one
    // without to the visible list.
    if (w.archivedAt.has_value() == archived)
      out.append(w);
  }
  // Stable, so workspaces equal in both sort order and creation time keep the order they came in
  // and do not swap places between two emits.
  std::stable_sort(out.begin(), out.end(), [](const Workspace& a, const Workspace& b) {
    if (a.sortOrder != b.sortOrder)
      return a.sortOrder < b.sortOrder;
    return a.createdAt < b.createdAt;
  });
  return out;
}

}  // namespace

// Gives none while the id matches no listed workspace. That can happen briefly, since the list and
// the id arrive through separate watches.
std::optional<Workspace> WorkspacesState::active() const {
  for (const Workspace& w : workspaces) {
    if (w.id == activeId)
      return w;
  }
  return std::nullopt;
}

QList<Workspace> WorkspacesState::visible() const {
  return sortedWhere(workspaces, false);
}

QList<Workspace> WorkspacesState::archived() const {
  return sortedWhere(workspaces, true);
}

WorkspacesCubit::WorkspacesCubit(WorkspaceRepository& repository)
    : Cubit(WorkspacesState{}), repository_(repository) {
  // Both watches are cancelled before the holder goes, so the handlers never outlive it.
  workspacesWatch_ = repository_.watchWorkspaces().listen([this](const QList<Workspace>& list) {
    WorkspacesState next = state();
    next.workspaces = list;
    emit(std::move(next));
  });
  activeWatch_ = repository_.watchActiveId().listen([this](const QString& id) {
    WorkspacesState next = state();
    next.activeId = id;
    emit(std::move(next));
  });
  // The coroutine starts at the call and runs on after this unused task object is destroyed.
  // Nobody awaits it, so it has to catch its own errors.
  QCoro::Task<void> refreshing = refreshInBackground();
}

WorkspacesCubit::~WorkspacesCubit() {
  // Inside a destructor the call resolves to this class's close(), while the subscriptions are
  // still alive to be cancelled.
  close();
}

void WorkspacesCubit::close() {
  if (isClosed())
    return;
  // close() cannot await, so the two cancellations are started and their tasks dropped.
  QCoro::Task<void> listCancelled = workspacesWatch_.cancel();
  QCoro::Task<void> activeCancelled = activeWatch_.cancel();
  Cubit::close();
}

QCoro::Task<void> WorkspacesCubit::refreshInBackground() {
  const LifetimeGuard alive = guard();
  try {
    auto refreshing = refresh();
    co_await refreshing;
  } catch (...) {
    // The logger is a member, so it may be used only while the cubit is alive; a failure after
    // that ends silently.
    if (alive)
      log_.warning(QStringLiteral("Workspace refresh failed"), describeException(std::current_exception()));
  }
}

// Works in a fixed order: the account flag is shown before any waiting on the service, then comes
// the list, then the invites. An error from the first two steps reaches the caller and leaves the
// invites as they were.
QCoro::Task<void> WorkspacesCubit::refresh() {
  const LifetimeGuard alive = guard();
  auto asking = repository_.hasAccount();
  const bool signedIn = co_await asking;
  if (!alive)
    co_return;
  // The state is read after the await; a copy taken before it would undo whatever the watches
  // emitted meanwhile.
  WorkspacesState next = state();
  next.hasAccount = signedIn;
  emit(std::move(next));
  auto refreshing = repository_.refreshFromServer();
  // The returned list is ignored, since the list watch delivers the stored rows.
  co_await refreshing;
  if (!alive)
    co_return;
  auto reloading = reloadInvites();
  co_await reloading;
}

QCoro::Task<void> WorkspacesCubit::reloadInvites() {
  const LifetimeGuard alive = guard();
  auto fetching = repository_.fetchMyInvites();
  QList<WorkspaceInvite> invites = co_await fetching;
  if (!alive)
    co_return;
  WorkspacesState next = state();
  next.pendingInvites = std::move(invites);
  emit(std::move(next));
}

QCoro::Task<void> WorkspacesCubit::switchTo(QString workspaceId) {
  // Hands back the repository's task without awaiting it. Nothing here runs afterwards, so no
  // guard is needed, and errors reach the caller unchanged. The other forwarding actions work the
  // same way.
  return repository_.switchTo(std::move(workspaceId));
}

QCoro::Task<Workspace> WorkspacesCubit::create(QString name) {
  return repository_.create(std::move(name));
}

QCoro::Task<void> WorkspacesCubit::rename(QString workspaceId, QString name) {
  return repository_.rename(std::move(workspaceId), std::move(name));
}

QCoro::Task<void> WorkspacesCubit::setArchived(QString workspaceId, bool archived) {
  return repository_.setArchived(std::move(workspaceId), archived);
}

QCoro::Task<void> WorkspacesCubit::deleteWorkspace(QString workspaceId) {
  return repository_.deleteWorkspace(std::move(workspaceId));
}

QCoro::Task<void> WorkspacesCubit::leave(QString workspaceId) {
  return repository_.leave(std::move(workspaceId));
}

QCoro::Task<QList<WorkspaceMember>> WorkspacesCubit::fetchMembers(QString workspaceId) {
  return repository_.fetchMembers(std::move(workspaceId));
}

QCoro::Task<void> WorkspacesCubit::removeMember(QString workspaceId, QString userId) {
  return repository_.removeMember(std::move(workspaceId), std::move(userId));
}

QCoro::Task<QList<SentInvite>> WorkspacesCubit::fetchSentInvites(QString workspaceId) {
  return repository_.fetchSentInvites(std::move(workspaceId));
}

QCoro::Task<SentInvite> WorkspacesCubit::invite(QString workspaceId, QString email) {
  return repository_.invite(std::move(workspaceId), std::move(email));
}

QCoro::Task<void> WorkspacesCubit::revokeInvite(QString workspaceId, QString inviteId) {
  return repository_.revokeInvite(std::move(workspaceId), std::move(inviteId));
}

QCoro::Task<bool> WorkspacesCubit::acceptInvite(QString inviteId) {
  const LifetimeGuard alive = guard();
  bool accepted = false;
  try {
    auto accepting = repository_.acceptInvite(std::move(inviteId));
    co_await accepting;
    accepted = true;
  } catch (...) {
    accepted = false;
  }
  // The flag lives in the coroutine's own frame, so it can still be returned when the cubit is
  // gone; only the reload must be skipped.
  if (!alive)
    co_return accepted;
  // Placed after the handler because co_await is not allowed inside a catch block. A failed accept
  // reloads too, which removes an invite that no longer exists.
  auto reloading = reloadInvites();
  co_await reloading;
  co_return accepted;
}

QCoro::Task<void> WorkspacesCubit::declineInvite(QString inviteId) {
  const LifetimeGuard alive = guard();
  try {
    auto declining = repository_.declineInvite(std::move(inviteId));
    co_await declining;
  } catch (...) {
    // The row stays until the next reload shows whether the invite is still there.
  }
  if (!alive)
    co_return;
  auto reloading = reloadInvites();
  co_await reloading;
}

QCoro::Task<std::optional<QString>> WorkspacesCubit::currentUserId() {
  return repository_.currentUserId();
}

}  // namespace quelta
