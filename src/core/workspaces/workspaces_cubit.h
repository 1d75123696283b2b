#pragma once

#include "core/async/stream.h"
#include "core/logging/logger.h"
#include "core/state/cubit.h"
#include "core/workspaces/workspace_repository.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <optional>

namespace quelta {

struct WorkspacesState {
  QList<Workspace> workspaces;
  QString activeId;
  QList<WorkspaceInvite> pendingInvites;
  bool hasAccount = false;

  bool operator==(const WorkspacesState&) const = default;

  std::optional<Workspace> active() const;
  // Not archived, by sort order and then by creation time.
  QList<Workspace> visible() const;
  // Archived, in the same order.
  QList<Workspace> archived() const;
};

// Behind the workspace switcher, the members sheet and the invite rows: mirrors the local list and the
// active id as they change, knows whether an account is present, keeps the invites addressed to the
// user, and hands every action to the repository. List and active-id changes arrive through the two
// watches, never through the actions.
class WorkspacesCubit final : public Cubit<WorkspacesState> {
 public:
  explicit WorkspacesCubit(WorkspaceRepository& repository);
  ~WorkspacesCubit() override;

  // Cancels both watches, then closes.
  void close() override;

  QCoro::Task<void> refresh();
  QCoro::Task<void> switchTo(QString workspaceId);
  QCoro::Task<Workspace> create(QString name);
  QCoro::Task<void> rename(QString workspaceId, QString name);
  QCoro::Task<void> setArchived(QString workspaceId, bool archived);
  QCoro::Task<void> deleteWorkspace(QString workspaceId);
  QCoro::Task<void> leave(QString workspaceId);
  QCoro::Task<QList<WorkspaceMember>> fetchMembers(QString workspaceId);
  QCoro::Task<void> removeMember(QString workspaceId, QString userId);
  QCoro::Task<QList<SentInvite>> fetchSentInvites(QString workspaceId);
  QCoro::Task<SentInvite> invite(QString workspaceId, QString email);
  QCoro::Task<void> revokeInvite(QString workspaceId, QString inviteId);
  // False on any failure; the pending invites are reloaded either way.
  QCoro::Task<bool> acceptInvite(QString inviteId);
  // Failures are ignored; the pending invites are reloaded either way.
  QCoro::Task<void> declineInvite(QString inviteId);
  QCoro::Task<std::optional<QString>> currentUserId();

 private:
  QCoro::Task<void> reloadInvites();
  QCoro::Task<void> refreshInBackground();

  WorkspaceRepository& repository_;
  StreamSubscription workspacesWatch_;
  StreamSubscription activeWatch_;
  Logger log_{QStringLiteral("WorkspacesCubit")};
};

}  // namespace quelta
