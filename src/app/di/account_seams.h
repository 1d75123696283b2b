#pragma once

#include <QCoroTask>
#include <QString>

namespace quelta {

class SyncCoordinator;

// What the account scope asks of the cloud sync coordinator. Without one the start-up step "sync" does
// nothing.
class SyncCoordinatorHandle {
 public:
  virtual ~SyncCoordinatorHandle() = default;
  virtual QCoro::Task<void> init() = 0;
  virtual QCoro::Task<void> dispose() = 0;
  // Lets the first cloud sync run; idempotent.
  virtual void markWorkspaceScopeReady() = 0;
  virtual void forgetSyncWatermark(const QString& workspaceId) = 0;
  // The coordinator itself, for the views that show and start syncs; none behind a stand-in.
  virtual SyncCoordinator* coordinator() { return nullptr; }
};

// What the account scope asks of the desktop window service: the window stays open across account
// switches, each account's service attaching to it in turn. dispose() must leave no placement save
// pending: the account's database closes right after it.
class DesktopWindowHandle {
 public:
  virtual ~DesktopWindowHandle() = default;
  virtual QCoro::Task<void> init() = 0;
  virtual QCoro::Task<void> reattach() = 0;
  virtual QCoro::Task<void> dispose() = 0;
};

}  // namespace quelta
