/*
 * Creates the personal workspace on the device when there is none, and later matches the local
 * workspaces with the service's list. The local start stores the workspace, leaves a mark with its
 * id in the database's meta values and gives it the rows that have no workspace. Reconciling
 * merges it into the service's personal workspace, removes the mark and sets the confirmed flag,
 * after which the provisional checks answer without asking again. Callers of a reconcile share one
 * flight, and each coroutine checks after a wait that its owner still lives before it touches
 * members.
 */
#include "core/workspaces/workspace_bootstrap.h"

#include "core/async/shared_flight.h"
#include "core/database/active_workspace.h"
#include "core/database/app_database.h"
#include "core/database/dao_support.h"
#include "core/database/workspaces_dao.h"
#include "core/domain/id_generator.h"
#include "core/workspaces/workspace_repository.h"

#include <coroutine>
#include <stdexcept>
#include <vector>

namespace quelta {
namespace {

// Turns a failed result into an exception, so a failing database step ends the whole coroutine at
// that point. A void result has nothing to move out.
template <typename T>
T must(Result<T> result) {
  if (!result)
    throw std::runtime_error(result.error().toString().toStdString());
  if constexpr (!std::is_void_v<T>)
    return std::move(*result);
}

QString provisionalKey() {
  return QString::fromLatin1(WorkspaceBootstrap::kProvisionalKey);
}

}  // namespace

struct WorkspaceBootstrap::Flight : SharedFlight {};

WorkspaceBootstrap::WorkspaceBootstrap(WorkspacesDao& dao, WorkspaceRepository& repository,
                                       ActiveWorkspace& active, std::shared_ptr<AuthService> auth,
                                       AppDatabase& database, LanFlush lanFlush,
                                       std::shared_ptr<const Clock> clock)
    : dao_(dao),
      repository_(repository),
      active_(active),
      auth_(std::move(auth)),
      database_(database),
      lanFlush_(std::move(lanFlush)),
      clock_(std::move(clock)) {}

WorkspaceBootstrap::~WorkspaceBootstrap() = default;

// Ends with a personal workspace stored, an active id that names a stored row, and orphan rows
// assigned. A second run finds the personal row and creates nothing.
QCoro::Task<void> WorkspaceBootstrap::runLocal() {
  const LifetimeGuard alive = lifetime_.guard();
  // A reference of its own keeps the service alive while its task is suspended, even if this
  // object goes.
  const std::shared_ptr<AuthService> auth = auth_;
  auto reading = dao_.getAll();
  QList<Workspace> local = must(co_await reading);
  if (!alive)
    co_return;
  std::optional<Workspace> personal;
  for (const Workspace& w : local) {
    if (w.isPersonal) {
      personal = w;
      break;
    }
  }
  if (!personal) {
    auto readingUser = auth->getUserId();
    const std::optional<QString> userId = co_await readingUser;
    if (!alive)
      co_return;
    const DateTime now = clock_->now();
    personal = Workspace{randomUuidV4(),
                         QStringLiteral("Personal"),
                         std::nullopt,
                         std::nullopt,
                         userId,
                         WorkspaceRole::owner,
                         true,
                         1,
                         0,
                         std::nullopt,
                         std::nullopt,
                         false,
                         now,
                         now};
    auto storing = dao_.put(*personal);
    must(co_await storing);
    if (!alive)
      co_return;
    // Marked only after the row is stored, so a failed put leaves no mark for a workspace that
    // does not exist.
    auto marking = database_.setMeta(provisionalKey(), personal->id);
    must(co_await marking);
    if (!alive)
      co_return;
    local.append(*personal);
  }
  const QString activeId = active_.currentId();
  const bool activeExists =
      !activeId.isEmpty() &&
      std::any_of(local.cbegin(), local.cend(), [&](const Workspace& w) { return w.id == activeId; });
  // An empty active id, or one whose row is gone, falls back to the personal workspace.
  if (activeExists) {
    database_.setCurrentWorkspaceId(activeId);
  } else {
    auto activating = active_.setActive(personal->id);
    must(co_await activating);
    if (!alive)
      co_return;
  }
  auto adopting = database_.assignOrphanRowsToWorkspace(personal->id);
  must(co_await adopting);
}

// Empty when confirmed, without an account or without a mark; otherwise the one marked id. The
// first two answers are remembered in flags, so later calls read neither the account nor the
// database.
QCoro::Task<QSet<QString>> WorkspaceBootstrap::provisionalWorkspaceIds() {
  if (confirmed_ || noAccount_)
    co_return QSet<QString>();
  const LifetimeGuard alive = lifetime_.guard();
  const std::shared_ptr<AuthService> auth = auth_;
  auto asking = auth->hasAccount();
  const bool signedIn = co_await asking;
  // Raises instead of returning an empty set, which a caller would take to mean that nothing is
  // provisional.
  if (!alive)
    throw OwnerGone();
  if (!signedIn) {
    noAccount_ = true;
    co_return QSet<QString>();
  }
  auto reading = database_.getMeta(provisionalKey());
  const std::optional<QString> id = must(co_await reading);
  if (!alive)
    throw OwnerGone();
  if (!id) {
    confirmed_ = true;
    co_return QSet<QString>();
  }
  co_return QSet<QString>{*id};
}

QCoro::Task<bool> WorkspaceBootstrap::activeIdIsProvisional() {
  const LifetimeGuard alive = lifetime_.guard();
  auto reading = provisionalWorkspaceIds();
  const QSet<QString> ids = co_await reading;
  if (!alive)
    throw OwnerGone();
  co_return ids.contains(active_.currentId());
}

QCoro::Task<void> WorkspaceBootstrap::reconcileWithServer() {
  std::shared_ptr<Flight> flight = flight_;
  if (!flight) {
    flight = std::make_shared<Flight>();
    // Set before the flight starts: if it ran to its end without suspending, it could not clear a
    // member that was assigned afterwards.
    flight_ = flight;
    QCoro::Task<void> running = runFlight(flight);  // runs on by itself; every caller awaits `flight`
  }
  SharedFlight::Awaiter finished{flight};
  co_await finished;
  // Each waiter gets the same error, since the flight keeps it.
  if (flight->error)
    std::rethrow_exception(flight->error);
}

// Nobody awaits this task, so an exception is stored in the flight for the waiters instead of
// leaving the coroutine.
QCoro::Task<void> WorkspaceBootstrap::runFlight(std::shared_ptr<Flight> flight) {
  const LifetimeGuard alive = lifetime_.guard();
  try {
    auto reconciling = reconcile();
    co_await reconciling;
  } catch (...) {
    flight->error = std::current_exception();
  }
  // Cleared before the waiters wake, so one that calls again at once starts a new flight and does
  // not join the finished one.
  if (alive && flight_ == flight)
    flight_.reset();
  // Reached even when the owner is gone, or the waiters would hang; the parameter keeps the flight
  // alive until here.
  flight->finish();
}

// Without an account or a list from the service it ends before any change, so an offline attempt
// leaves the mark in place.
QCoro::Task<void> WorkspaceBootstrap::reconcile() {
  const LifetimeGuard alive = lifetime_.guard();
  const std::shared_ptr<AuthService> auth = auth_;
  auto asking = auth->hasAccount();
  const bool signedIn = co_await asking;
  if (!alive || !signedIn)
    co_return;
  auto fetching = repository_.fetchServerWorkspaces();
  const std::optional<QList<Workspace>> serverList = co_await fetching;
  if (!alive || !serverList)
    co_return;

  QSet<QString> serverIds;
  std::optional<Workspace> serverPersonal;
  for (const Workspace& w : *serverList) {
    serverIds.insert(w.id);
    if (w.isPersonal && !serverPersonal)
      serverPersonal = w;
  }
  // Stored before the merge, so the service's personal workspace has its row here before other
  // rows are moved to it.
  auto storing = dao_.putAll(*serverList);
  must(co_await storing);
  if (!alive)
    co_return;

  auto reading = dao_.getAll();
  const QList<Workspace> local = must(co_await reading);
  if (!alive)
    co_return;
  std::optional<Workspace> candidate;
  for (const Workspace& w : local) {
    if (w.isPersonal && !serverIds.contains(w.id)) {
      candidate = w;
      break;
    }
  }

  if (serverPersonal && candidate && serverPersonal->id != candidate->id) {
    // With local personal P and the service's S, the active id goes from P to S first, so it never
    // names the row deleted below.
    if (active_.currentId() == candidate->id) {
      auto activating = active_.setActive(serverPersonal->id);
      must(co_await activating);
      if (!alive)
        co_return;
    }
    // Moving the rows and deleting the old workspace share one transaction: a failure leaves both
    // as they were.
    auto merging = database_.transaction([from = candidate->id, to = serverPersonal->id](DbContext& context) {
      AppDatabase::moveWorkspaceRows(context, from, to);
      WorkspacesTable::deleteWhere(context.connection(), whereColumnIs<Workspaces>(&WorkspaceRow::id),
                                   {from});
    });
    must(co_await merging);
    if (!alive)
      co_return;
    database_.notifyWorkspaceScopedTablesChanged();
  }

  // Read before the mark is deleted, because the flush at the end depends on it.
  auto readingMark = database_.getMeta(provisionalKey());
  const bool wasMarked = must(co_await readingMark).has_value();
  if (!alive)
    co_return;
  // A list without a personal workspace confirms nothing; the mark stays for a later attempt.
  if (serverPersonal) {
    auto unmarking = database_.deleteMeta(provisionalKey());
    must(co_await unmarking);
    if (!alive)
      co_return;
    confirmed_ = true;
  }

  // Only what this account owns goes back: a member workspace the service no longer lists was lost, and
  // posting it would recreate someone else's workspace under this account.
  auto readingUser = auth->getUserId();
  const std::optional<QString> userId = co_await readingUser;
  if (!alive)
    co_return;
  // Read again because the merge may have deleted a workspace that is still in the earlier list.
  auto readingAgain = dao_.getAll();
  const QList<Workspace> now = must(co_await readingAgain);
  if (!alive)
    co_return;
  for (const Workspace& w : now) {
    // An owner row without an owner id, as one made before sign-in can be, counts as this
    // account's.
    const bool owned = w.role == WorkspaceRole::owner && (!w.ownerId || w.ownerId == userId);
    if (w.isPersonal || serverIds.contains(w.id) || !owned)
      continue;
    auto pushing = repository_.pushExistingWorkspace(w);
    co_await pushing;
    if (!alive)
      co_return;
  }

  // Runs only in the attempt that found the mark and removed it; a later one reads no mark and
  // skips it.
  if (confirmed_ && wasMarked && lanFlush_) {
    try {
      auto flushing = lanFlush_();
      co_await flushing;
    } catch (...) {
      // A failed flush is logged and does not undo or fail the reconcile.
      if (alive)
        log_.error(QStringLiteral("Post-confirm LAN flush failed"),
                   describeException(std::current_exception()));
    }
  }
}

QCoro::Task<void> WorkspaceBootstrap::reconcileIfUnconfirmed() {
  if (confirmed_ || noAccount_)
    co_return;
  const DateTime now = clock_->now();
  // After an attempt at 10:00:00.000, a call at 10:00:59.999 returns and one at 10:01:00.000 goes
  // on.
  if (lastRetry_ && lastRetry_->millisecondsSinceEpoch() + kRetryGapMs > now.millisecondsSinceEpoch())
    co_return;
  const LifetimeGuard alive = lifetime_.guard();
  const std::shared_ptr<AuthService> auth = auth_;
  try {
    auto asking = auth->hasAccount();
    const bool signedIn = co_await asking;
    if (!alive)
      co_return;
    if (!signedIn) {
      noAccount_ = true;
      co_return;
    }
    auto reading = database_.getMeta(provisionalKey());
    const bool marked = must(co_await reading).has_value();
    if (!alive)
      co_return;
    if (!marked) {
      confirmed_ = true;
      co_return;
    }
    // Another caller's flight may settle the matter; only if it ends unconfirmed does an attempt
    // of our own follow.
    if (const std::shared_ptr<Flight> running = flight_) {
      SharedFlight::Awaiter finished{running};
      co_await finished;
      if (!alive || confirmed_)
        co_return;
    }
    // Noted before the attempt, so a failed one also starts the one-minute gap.
    lastRetry_ = clock_->now();
    auto reconciling = reconcileWithServer();
    co_await reconciling;
  } catch (...) {
    if (alive)
      log_.error(QStringLiteral("Workspace reconcile retry failed"),
                 describeException(std::current_exception()));
  }
}

}  // namespace quelta
