#pragma once

#include "core/api/auth_service.h"
#include "core/api/http_client.h"
#include "core/async/lifetime.h"
#include "core/async/stream.h"
#include "core/domain/workspace.h"
#include "core/logging/logger.h"
#include "core/time/clock.h"
#include "core/workspaces/workspace_wire.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace quelta {

class ActiveWorkspace;
class AppDatabase;
class WorkspacesDao;

// The one place that talks to the cloud service about workspaces. The local table is the list the
// screens show: local changes are made first and mirrored to the service when an account is present,
// while leaving and accepting an invite ask the service first. Members and invites live only there.
//
// Every coroutine holds this repository's guard: one still running after an account switch stops at its
// next await without touching the repository or its collaborators.
class WorkspaceRepository {
 public:
  // Called after a workspace's rows are purged (deleted, left or lost), so its sync cursor is forgotten.
  using PurgeCallback = std::function<void(const QString& workspaceId)>;

  WorkspaceRepository(WorkspacesDao& dao, std::shared_ptr<HttpClient> client, ActiveWorkspace& active,
                      std::shared_ptr<AuthService> auth, AppDatabase& database, PurgeCallback purge,
                      std::shared_ptr<const Clock> clock = std::make_shared<SystemClock>());

  QCoro::Task<bool> hasAccount();
  QCoro::Task<std::optional<QString>> currentUserId();
  // Non-deleted workspaces by sort order, again after every change of the table.
  Stream<QList<Workspace>> watchWorkspaces();
  // The current active id first, then every change.
  Stream<QString> watchActiveId();

  // None when signed out or when the service gave no readable answer; an answer without workspaces is an
  // empty list.
  QCoro::Task<std::optional<QList<Workspace>>> fetchServerWorkspaces();
  // Stores the service's list, drops the member workspaces it no longer lists, gives the local list.
  QCoro::Task<QList<Workspace>> refreshFromServer();

  QCoro::Task<Workspace> create(QString name);
  QCoro::Task<void> switchTo(QString workspaceId);
  QCoro::Task<void> rename(QString workspaceId, QString name);
  QCoro::Task<void> setArchived(QString workspaceId, bool archived);
  QCoro::Task<void> deleteWorkspace(QString workspaceId);
  // Asks the service first: when it refuses, nothing changes here and its error reaches the caller.
  QCoro::Task<void> leave(QString workspaceId);
  QCoro::Task<void> pushExistingWorkspace(Workspace workspace);

  // These raise the service's errors to the caller.
  QCoro::Task<QList<WorkspaceMember>> fetchMembers(QString workspaceId);
  QCoro::Task<void> removeMember(QString workspaceId, QString userId);
  QCoro::Task<QList<SentInvite>> fetchSentInvites(QString workspaceId);
  QCoro::Task<SentInvite> invite(QString workspaceId, QString email);
  QCoro::Task<void> revokeInvite(QString workspaceId, QString inviteId);
  QCoro::Task<void> declineInvite(QString inviteId);
  QCoro::Task<Workspace> acceptInvite(QString inviteId);
  // Empty when signed out or on any failure (logged).
  QCoro::Task<QList<WorkspaceInvite>> fetchMyInvites();

 private:
  // Drops the local member workspaces missing from the service's list.
  QCoro::Task<void> dropLostMemberships(QList<Workspace> serverList);
  // Switches away from `workspaceId` to another personal workspace when it is the active one.
  QCoro::Task<void> leaveIfActive(QString workspaceId);
  // Deletes the row and every row of the workspace, then forgets its sync cursor.
  QCoro::Task<void> removeLocally(QString workspaceId);
  // Reads the row, changes it and stores it in one database job; nothing when there is no row.
  QCoro::Task<void> updateRow(QString workspaceId, std::function<Workspace(Workspace)> change);
  QCoro::Task<void> patch(QString workspaceId, nlohmann::ordered_json body);
  // Mirrors a change the local row already holds; for a guest it sends nothing, and a failure is logged with
  // `failureText` and swallowed, since the next reconcile carries the row again.
  QCoro::Task<void> mirror(std::function<QCoro::Task<ApiResponse>(HttpClient&)> send, QString failureText);
  QString workspacePath(const QString& workspaceId, const QString& tail = QString()) const;

  WorkspacesDao& dao_;
  std::shared_ptr<HttpClient> client_;
  ActiveWorkspace& active_;
  std::shared_ptr<AuthService> auth_;
  AppDatabase& database_;
  PurgeCallback purge_;
  std::shared_ptr<const Clock> clock_;
  Logger log_{QStringLiteral("WorkspaceRepository")};
  // Counts joins; a refresh whose list was fetched before a join must not drop the joined workspace as lost.
  quint64 joins_ = 0;
  Lifetime lifetime_;
};

}  // namespace quelta
