/*
 * Tracks the active workspace id in memory, in the database object and in the stored metadata.
 * load brings the stored id back, setActive changes all three and then tells the watchers, and
 * watchId combines the id at hand with the change stream. The coroutines copy the shared pointer
 * to the state, so it lasts through their awaits.
 */
#include "core/database/active_workspace.h"

#include "core/async/stream_operators.h"
#include "core/database/app_database.h"

using namespace Qt::StringLiterals;

namespace quelta {
namespace {

const QString kActiveWorkspaceKey = u"active_workspace_id"_s;

}  // namespace

ActiveWorkspace::ActiveWorkspace(AppDatabase& database)
    : database_(database), state_(std::make_shared<State>()) {}

ActiveWorkspace::~ActiveWorkspace() = default;

QCoro::Task<Result<void>> ActiveWorkspace::load() {
  const std::shared_ptr<State> state = state_;
  // The scope that owns the database may end while the read waits on its worker.
  const LifetimeGuard alive = database_.guard();
  AppDatabase& database = database_;
  auto read = database.getMeta(kActiveWorkspaceKey);
  const Result<std::optional<QString>> stored = co_await read;
  if (!alive)
    co_return fail(DatabaseFailure(u"The database was closed while the active workspace loaded"_s));
  if (!stored)
    co_return fail(stored.error());
  state->currentId = stored->value_or(QString());
  database.setCurrentWorkspaceId(state->currentId);
  co_return Result<void>();
}

QCoro::Task<Result<void>> ActiveWorkspace::setActive(QString id) {
  const std::shared_ptr<State> state = state_;
  // Setting the same id again neither writes nor notifies.
  if (id == state->currentId)
    co_return Result<void>();
  // Both copies change before the write is awaited, so work started meanwhile already uses the new
  // workspace.
  state->currentId = id;
  database_.setCurrentWorkspaceId(id);
  auto write = database_.setMeta(kActiveWorkspaceKey, id);
  const Result<void> stored = co_await write;
  if (!stored)
    co_return stored;
  state->changes.add(id);
  co_return Result<void>();
}

Stream<QString> ActiveWorkspace::watchId() const {
  // Held weakly, so that a stream kept for long does not keep the state alive.
  std::weak_ptr<State> weak = state_;
  return startWith(state_->changes.stream(), [weak] {
    const auto state = weak.lock();
    return state ? state->currentId : QString();
  });
}

QCoro::Task<void> ActiveWorkspace::dispose() {
  state_->changes.close();
  co_return;
}

}  // namespace quelta
