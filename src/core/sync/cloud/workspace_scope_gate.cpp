/*
 * Lets coroutines wait for a single opening, signalled through a state object they share with the
 * gate. waitUntilOpen() hands that state to waitOn(), which resumes on opened() or at the limit;
 * the destructor goes through open() too.
 */
#include "core/sync/cloud/workspace_scope_gate.h"

#include "core/logging/logger.h"

#include <QCoroSignal>

using namespace Qt::StringLiterals;

namespace quelta {
namespace {

QCoro::Task<void> waitOn(std::shared_ptr<detail::ScopeGateState> state, std::chrono::milliseconds limit,
                         std::function<QString()> activeWorkspaceId) {
  // The state is held here, so it outlives this wait even when the gate goes first.
  auto signal = qCoro(state.get(), &detail::ScopeGateState::opened, limit);
  const auto opened = co_await signal;
  // An empty result means the limit ran out, yet the gate may have opened by then, so the flag
  // decides.
  if (opened || state->isOpen)
    co_return;
  static const Logger logger(u"WorkspaceScopeGate"_s);
  logger.warning(u"Workspace reconcile has not settled in "_s +
                 QString::number(double(limit.count()) / 1000.0) + u"s; syncing against \""_s +
                 (activeWorkspaceId ? activeWorkspaceId() : QString()) + u"\" anyway"_s);
}

}  // namespace

WorkspaceScopeGate::WorkspaceScopeGate(std::chrono::milliseconds waitLimit)
    : state_(std::make_shared<detail::ScopeGateState>()), waitLimit_(waitLimit) {}

WorkspaceScopeGate::~WorkspaceScopeGate() {
  open();
}

void WorkspaceScopeGate::open() {
  if (state_->isOpen)
    return;
  // Set before the signal, so that whatever the signal resumes already finds the gate open.
  state_->isOpen = true;
  Q_EMIT state_->opened();
}

QCoro::Task<void> WorkspaceScopeGate::waitUntilOpen(std::function<QString()> activeWorkspaceId) {
  // opened() is emitted only once, so a wait begun afterwards would run to the limit.
  if (state_->isOpen)
    return []() -> QCoro::Task<void> { co_return; }();
  return waitOn(state_, waitLimit_, std::move(activeWorkspaceId));
}

}  // namespace quelta

#include "moc_workspace_scope_gate.cpp"
