#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>

namespace quelta {

namespace detail {
// The gate's state, shared with every waiter so a waiter never outlives what it waits on.
class ScopeGateState : public QObject {
  Q_OBJECT
 public:
  bool isOpen = false;
 Q_SIGNALS:
  void opened();
};
}  // namespace detail

// Holds cloud cycles back at start-up until the workspace reconcile has settled, so the first cycle does
// not run against a provisional local workspace id. It opens once and stays open.
class WorkspaceScopeGate {
 public:
  static constexpr std::chrono::milliseconds kWaitLimit{100'000};

  explicit WorkspaceScopeGate(std::chrono::milliseconds waitLimit = kWaitLimit);
  // Destroying the gate releases its waiters, as opening it does.
  ~WorkspaceScopeGate();
  WorkspaceScopeGate(const WorkspaceScopeGate&) = delete;
  WorkspaceScopeGate& operator=(const WorkspaceScopeGate&) = delete;

  bool isOpen() const { return state_->isOpen; }
  void open();
  // At once when open; otherwise when the gate opens or after the wait limit, whichever comes first. After
  // the limit a warning names the active workspace and the gate stays closed, so the next cycle waits again.
  QCoro::Task<void> waitUntilOpen(std::function<QString()> activeWorkspaceId);

 private:
  std::shared_ptr<detail::ScopeGateState> state_;
  std::chrono::milliseconds waitLimit_;
};

}  // namespace quelta
