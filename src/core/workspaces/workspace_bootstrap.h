#pragma once

#include "core/api/auth_service.h"
#include "core/async/lifetime.h"
#include "core/logging/logger.h"
#include "core/time/clock.h"

#include <QCoroTask>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace quelta {

class ActiveWorkspace;
class AppDatabase;
class WorkspaceRepository;
class WorkspacesDao;

// Makes sure a personal workspace exists before any data is written (guests and offline starts too),
// marks one made on this device as provisional, and later folds it into the service's personal workspace
// (rows, active id and all) once the service is reached. Only workspaces this account owns are pushed
// back: a member workspace missing from the service's list is someone else's and was lost, not new.
class WorkspaceBootstrap {
 public:
  static constexpr auto kProvisionalKey = "provisional_personal_workspace";
  static constexpr qint64 kRetryGapMs = 60 * 1000;

  // Called once the provisional workspace was confirmed, so LAN peers get the rows withheld until then.
  using LanFlush = std::function<QCoro::Task<void>()>;

  WorkspaceBootstrap(WorkspacesDao& dao, WorkspaceRepository& repository, ActiveWorkspace& active,
                     std::shared_ptr<AuthService> auth, AppDatabase& database, LanFlush lanFlush = {},
                     std::shared_ptr<const Clock> clock = std::make_shared<SystemClock>());
  ~WorkspaceBootstrap();

  QCoro::Task<void> runLocal();
  QCoro::Task<QSet<QString>> provisionalWorkspaceIds();
  QCoro::Task<bool> activeIdIsProvisional();
  // Single flight: a call while one runs waits for that one.
  QCoro::Task<void> reconcileWithServer();
  // At most one attempt a minute, and none once confirmed or without an account; never raises.
  QCoro::Task<void> reconcileIfUnconfirmed();

  bool confirmed() const { return confirmed_; }

 private:
  struct Flight;
  QCoro::Task<void> runFlight(std::shared_ptr<Flight> flight);
  QCoro::Task<void> reconcile();

  WorkspacesDao& dao_;
  WorkspaceRepository& repository_;
  ActiveWorkspace& active_;
  std::shared_ptr<AuthService> auth_;
  AppDatabase& database_;
  LanFlush lanFlush_;
  std::shared_ptr<const Clock> clock_;
  bool confirmed_ = false;
  bool noAccount_ = false;
  std::optional<DateTime> lastRetry_;
  std::shared_ptr<Flight> flight_;
  Logger log_{QStringLiteral("WorkspaceBootstrap")};
  Lifetime lifetime_;
};

}  // namespace quelta
