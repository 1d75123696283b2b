/*
 * Keeps the workspaces in the local database and exchanges them with the service over HTTP.
 * Creating, renaming, archiving, switching and deleting change the local state first and then send
 * the change, and a failed request is only logged. Leaving a workspace and accepting an invite ask
 * the service first, so a refusal changes nothing here. Refreshing stores the service's list and
 * drops memberships missing from it, guarded by a counter of joins. Coroutines that use members
 * after a wait hold a lifetime guard, and requests run on their own reference to the client.
 */
#include "core/workspaces/workspace_repository.h"

#include "core/database/active_workspace.h"
#include "core/database/app_database.h"
#include "core/database/dao_support.h"
#include "core/database/workspaces_dao.h"
#include "core/domain/id_generator.h"

#include <stdexcept>

namespace quelta {
namespace {

// A local step that failed: the caller sees the database's message.
template <typename T>
T must(Result<T> result) {
  if (!result)
    throw std::runtime_error(result.error().toString().toStdString());
  // A void result ends here: success carries no value.
  if constexpr (!std::is_void_v<T>)
    return std::move(*result);
}

// Works on the connection of the job it is called in, so a read and this write can form one step.
void upsertRow(DbContext& context, const Workspace& workspace) {
  const WorkspacesCompanion values = WorkspacesDao::toCompanion(workspace);
  WorkspacesTable::insert(context.connection(), values.columnValues(), values.presentMask());
}

std::optional<Workspace> selectRow(DbContext& context, const QString& id) {
  const auto rows =
      WorkspacesTable::select(context.connection(), whereColumnIs<Workspaces>(&WorkspaceRow::id), {id});
  if (rows.empty())
    return std::nullopt;
  return WorkspacesDao::toModel(rows.front());
}

// Rethrows to learn the type: an HTTP error gives its own text, anything else the general
// description.
QString describe(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const HttpError& httpError) {
    return httpError.text();
  } catch (...) {
    return describeException(error);
  }
}

// Data that is not an object, a missing key and a value that is not an array all give an empty
// list, so {"members": null} reads as no members.
template <typename T, typename Read>
QList<T> listOf(const nlohmann::json& data, const char* key, Read read) {
  QList<T> out;
  const auto it = data.is_object() ? data.find(key) : data.end();
  if (it == data.end() || !it->is_array())
    return out;
  for (const auto& entry : *it)
    out.append(read(entry));
  return out;
}

// Returns a reference into `data`, or to a shared null when the key is missing, so `data` must
// outlive its use; callers keep the response in a local for that.
const nlohmann::json& member(const nlohmann::json& data, const char* key) {
  static const nlohmann::json none;
  if (!data.is_object())
    return none;
  const auto it = data.find(key);
  return it == data.end() ? none : *it;
}

}  // namespace

WorkspaceRepository::WorkspaceRepository(WorkspacesDao& dao, std::shared_ptr<HttpClient> client,
                                         ActiveWorkspace& active, std::shared_ptr<AuthService> auth,
                                         AppDatabase& database, PurgeCallback purge,
                                         std::shared_ptr<const Clock> clock)
    : dao_(dao),
      client_(std::move(client)),
      active_(active),
      auth_(std::move(auth)),
      database_(database),
      purge_(std::move(purge)),
      clock_(std::move(clock)) {}

QCoro::Task<bool> WorkspaceRepository::hasAccount() {
  // The copy keeps the service alive until its task ends, even if the repository goes first.
  const std::shared_ptr<AuthService> auth = auth_;
  auto asking = auth->hasAccount();
  co_return co_await asking;
}

QCoro::Task<std::optional<QString>> WorkspaceRepository::currentUserId() {
  const std::shared_ptr<AuthService> auth = auth_;
  auto reading = auth->getUserId();
  co_return co_await reading;
}

Stream<QList<Workspace>> WorkspaceRepository::watchWorkspaces() {
  return dao_.watchAll();
}

Stream<QString> WorkspaceRepository::watchActiveId() {
  return active_.watchId();
}

// The id goes through pathSegment, but the tail is appended as it stands, so a caller that puts an
// id into the tail must encode it first. The tail "/members" gives "/workspaces/<id>/members".
QString WorkspaceRepository::workspacePath(const QString& workspaceId, const QString& tail) const {
  return QStringLiteral("/workspaces/") + workspace_wire::pathSegment(workspaceId) + tail;
}

// None means the list is unknown, for want of an account or after a failed request. Callers must
// keep that apart from an empty list, which says the account has no workspaces.
QCoro::Task<std::optional<QList<Workspace>>> WorkspaceRepository::fetchServerWorkspaces() {
  const LifetimeGuard alive = lifetime_.guard();
  const std::shared_ptr<HttpClient> client = client_;
  auto asking = hasAccount();
  const bool signedIn = co_await asking;
  if (!alive)
    throw OwnerGone();
  if (!signedIn)
    co_return std::nullopt;
  std::exception_ptr failure;
  try {
    auto call = client->get(QStringLiteral("/workspaces"));
    const ApiResponse response = co_await call;
    // Checked before the clock is read, which belongs to the repository.
    if (!alive)
      throw OwnerGone();
    const DateTime now = clock_->now();
    co_return listOf<Workspace>(response.data, "workspaces", [&](const nlohmann::json& entry) {
      return workspace_wire::workspaceFromJson(entry, now);
    });
  } catch (const OwnerGone&) {
    // Passed on without a log entry, since the logger went with the repository.
    throw;
  } catch (...) {
    failure = std::current_exception();
  }
  log_.warning(QStringLiteral("Failed to fetch workspaces from server"), describe(failure));
  co_return std::nullopt;
}

// Gives the stored workspaces in every case; with no list from the service they are returned as
// they were.
QCoro::Task<QList<Workspace>> WorkspaceRepository::refreshFromServer() {
  const LifetimeGuard alive = lifetime_.guard();
  // If this is 3 and an invite is accepted during the fetch, the counter reads 4 below and no
  // membership is dropped this time.
  const quint64 joinsBefore = joins_;
  auto fetching = fetchServerWorkspaces();
  const std::optional<QList<Workspace>> serverList = co_await fetching;
  if (!alive)
    throw OwnerGone();
  if (serverList) {
    auto storing = dao_.putAll(*serverList);
    must(co_await storing);
    if (!alive)
      throw OwnerGone();
    // A list fetched before a join lacks the joined workspace; the next refresh reconciles instead.
    if (joins_ != joinsBefore) {
      auto reading = dao_.getAll();
      co_return must(co_await reading);
    }
    auto dropping = dropLostMemberships(*serverList);
    co_await dropping;
    if (!alive)
      throw OwnerGone();
  }
  auto reading = dao_.getAll();
  co_return must(co_await reading);
}

// Drops only rows with the member role. An owned workspace missing from the list may simply not
// have been pushed yet, so it stays. The list is taken by value because the coroutine uses it
// after suspending.
QCoro::Task<void> WorkspaceRepository::dropLostMemberships(QList<Workspace> serverList) {
  const LifetimeGuard alive = lifetime_.guard();
  QSet<QString> serverIds;
  for (const Workspace& w : serverList)
    serverIds.insert(w.id);
  auto reading = dao_.getAll();
  const QList<Workspace> local = must(co_await reading);
  if (!alive)
    co_return;
  for (const Workspace& w : local) {
    if (w.role != WorkspaceRole::member || serverIds.contains(w.id))
      continue;
    // Switches away while the row still exists, so the active id does not point to a removed
    // workspace.
    auto leaving = leaveIfActive(w.id);
    co_await leaving;
    if (!alive)
      co_return;
    auto removing = removeLocally(w.id);
    co_await removing;
    if (!alive)
      co_return;
  }
}

// Does nothing unless the workspace is the active one. Otherwise it switches to the first other
// personal workspace, and if there is none the active id stays as it is.
QCoro::Task<void> WorkspaceRepository::leaveIfActive(QString workspaceId) {
  if (active_.currentId() != workspaceId)
    co_return;
  const LifetimeGuard alive = lifetime_.guard();
  auto reading = dao_.getAll();
  const QList<Workspace> local = must(co_await reading);
  if (!alive)
    co_return;
  for (const Workspace& w : local) {
    if (w.isPersonal && w.id != workspaceId) {
      auto switching = switchTo(w.id);
      co_await switching;
      co_return;
    }
  }
}

// Deletes the workspace's own row, then the rows that belong to it, then tells the purge callback.
// A failing database step raises and the later ones do not run.
QCoro::Task<void> WorkspaceRepository::removeLocally(QString workspaceId) {
  const LifetimeGuard alive = lifetime_.guard();
  auto deleting = dao_.deleteById(workspaceId);
  must(co_await deleting);
  if (!alive)
    co_return;
  auto purging = database_.purgeWorkspaceRows(workspaceId);
  must(co_await purging);
  if (!alive)
    co_return;
  // The callback is optional, and calling an empty std::function would raise.
  if (purge_)
    purge_(workspaceId);
}

// Reads, changes and writes the row in one database job, so the change applies to the row as it is
// then and not to an older copy. A missing row is left missing. `change` runs inside that job and
// should capture by value.
QCoro::Task<void> WorkspaceRepository::updateRow(QString workspaceId,
                                                 std::function<Workspace(Workspace)> change) {
  auto job = database_.run([workspaceId, change = std::move(change)](DbContext& context) {
    if (const std::optional<Workspace> row = selectRow(context, workspaceId))
      upsertRow(context, change(*row));
  });
  must(co_await job);
}

// The workspace is stored first and returned even if the service cannot be reached. Only a local
// failure before the push, or the repository going away, raises.
QCoro::Task<Workspace> WorkspaceRepository::create(QString name) {
  const LifetimeGuard alive = lifetime_.guard();
  const std::shared_ptr<HttpClient> client = client_;
  auto readingUser = currentUserId();
  const std::optional<QString> userId = co_await readingUser;
  if (!alive)
    throw OwnerGone();
  const DateTime now = clock_->now();
  Workspace local{
      randomUuidV4(), name,         std::nullopt, std::nullopt, userId, WorkspaceRole::owner, false, 1, 0,
      std::nullopt,   std::nullopt, false,        now,          now};
  // The count and the insert share one job, so two creations never get the same place.
  auto inserting = database_.run([local](DbContext& context) {
    Workspace placed = local;
    const QString live = WorkspacesTable::quoted(&WorkspaceRow::isDeleted) + QStringLiteral(" = 0");
    // Places count from 0, so with three workspaces not marked deleted the new one gets 3, after
    // the others.
    placed.sortOrder = qint64(WorkspacesTable::select(context.connection(), live).size());
    upsertRow(context, placed);
    return placed;
  });
  // Takes the placed copy back, so the caller sees the sort order that was stored.
  local = must(co_await inserting);
  if (!alive)
    throw OwnerGone();
  auto asking = hasAccount();
  const bool signedIn = co_await asking;
  if (!alive)
    throw OwnerGone();
  if (!signedIn)
    co_return local;
  std::exception_ptr failure;
  try {
    // The local id goes along, so the service is told which workspace this is and does not have to
    // name it.
    auto call = client->post(QStringLiteral("/workspaces"),
                             {{"id", local.id.toStdString()}, {"name", local.name.toStdString()}});
    const ApiResponse response = co_await call;
    if (!alive)
      throw OwnerGone();
    const Workspace remote = workspace_wire::workspaceFromJson(member(response.data, "workspace"), now);
    // The service's version is stored and returned in place of the local one. No member is used
    // after this wait, so no further check is needed.
    auto storing = dao_.put(remote);
    must(co_await storing);
    co_return remote;
  } catch (const OwnerGone&) {
    throw;
  } catch (...) {
    failure = std::current_exception();
  }
  // The failure ends here: the caller gets the local workspace as a normal result.
  if (alive)
    log_.warning(QStringLiteral("Create workspace not pushed (kept locally)"), describe(failure));
  co_return local;
}

// Sends a change that was already made locally. Without an account nothing is sent, and a failed
// request is logged with `failureText` and not raised, so the local change stands. `send` is a
// parameter by value and lives in the coroutine, which keeps the path and body it captured alive
// until the request ends.
QCoro::Task<void> WorkspaceRepository::mirror(std::function<QCoro::Task<ApiResponse>(HttpClient&)> send,
                                              QString failureText) {
  const LifetimeGuard alive = lifetime_.guard();
  const std::shared_ptr<HttpClient> client = client_;
  auto asking = hasAccount();
  const bool signedIn = co_await asking;
  if (!alive || !signedIn)
    co_return;
  std::exception_ptr failure;
  try {
    auto call = send(*client);
    co_await call;
    co_return;
  } catch (...) {
    failure = std::current_exception();
  }
  // The logger is a member, so it is used only while the repository lives.
  if (alive)
    log_.warning(failureText, describe(failure));
}

// The path is built up front and captured as text, so the request needs nothing from the
// repository.
QCoro::Task<void> WorkspaceRepository::patch(QString workspaceId, nlohmann::ordered_json body) {
  auto mirroring = mirror([path = workspacePath(workspaceId),
                           body = std::move(body)](HttpClient& client) { return client.patch(path, body); },
                          QStringLiteral("Workspace patch not pushed"));
  co_await mirroring;
}

// Activates the workspace first; if that fails it raises, and neither the row nor the service gets
// a new opening time.
QCoro::Task<void> WorkspaceRepository::switchTo(QString workspaceId) {
  const LifetimeGuard alive = lifetime_.guard();
  auto activating = active_.setActive(workspaceId);
  must(co_await activating);
  if (!alive)
    co_return;
  // One reading of the clock serves both the row and the request, so the two hold the same time.
  const DateTime now = clock_->now();
  auto updating = updateRow(workspaceId, [now](Workspace w) {
    w.lastOpenedAt = now;
    return w;
  });
  co_await updating;
  if (!alive)
    co_return;
  auto patching = patch(workspaceId, {{"lastOpenedAt", now.toIso8601String().toStdString()}});
  co_await patching;
}

// The row gets the new name and a new update time, but only the name is sent.
QCoro::Task<void> WorkspaceRepository::rename(QString workspaceId, QString name) {
  const LifetimeGuard alive = lifetime_.guard();
  const DateTime now = clock_->now();
  auto updating = updateRow(workspaceId, [name, now](Workspace w) {
    w.name = name;
    w.updatedAt = now;
    return w;
  });
  co_await updating;
  if (!alive)
    co_return;
  auto patching = patch(workspaceId, {{"name", name.toStdString()}});
  co_await patching;
}

QCoro::Task<void> WorkspaceRepository::setArchived(QString workspaceId, bool archived) {
  const LifetimeGuard alive = lifetime_.guard();
  // An archived workspace must not stay active while another personal one can take over. Taking it
  // out of the archive does not switch back to it.
  if (archived) {
    auto leaving = leaveIfActive(workspaceId);
    co_await leaving;
    if (!alive)
      co_return;
  }
  const std::optional<DateTime> archivedAt = archived ? std::optional(clock_->now()) : std::nullopt;
  auto updating = updateRow(workspaceId, [archivedAt](Workspace w) {
    w.archivedAt = archivedAt;
    return w;
  });
  co_await updating;
  if (!alive)
    co_return;
  // Restoring sends an explicit null: a body without the key could not say that the time is to be
  // cleared.
  nlohmann::ordered_json body{
      {"archivedAt", archivedAt ? nlohmann::ordered_json(archivedAt->toIso8601String().toStdString())
                                : nlohmann::ordered_json(nullptr)}};
  auto patching = patch(workspaceId, std::move(body));
  co_await patching;
}

// Deletes here first and tells the service last, so it also works offline; a failed request does
// not bring the workspace back.
QCoro::Task<void> WorkspaceRepository::deleteWorkspace(QString workspaceId) {
  const LifetimeGuard alive = lifetime_.guard();
  auto leaving = leaveIfActive(workspaceId);
  co_await leaving;
  if (!alive)
    co_return;
  auto removing = removeLocally(workspaceId);
  co_await removing;
  if (!alive)
    co_return;
  auto mirroring =
      mirror([path = workspacePath(workspaceId)](HttpClient& client) { return client.remove(path); },
             QStringLiteral("Delete workspace not pushed"));
  co_await mirroring;
}

// The service comes first here, unlike in deleteWorkspace. If the request fails, the error reaches
// the caller and the workspace stays active and stored.
QCoro::Task<void> WorkspaceRepository::leave(QString workspaceId) {
  const LifetimeGuard alive = lifetime_.guard();
  const std::shared_ptr<HttpClient> client = client_;
  auto call = client->post(workspacePath(workspaceId, QStringLiteral("/leave")), nlohmann::ordered_json());
  co_await call;
  if (!alive)
    co_return;
  // Switches before removing, as the switch looks for another personal workspace and the removal
  // takes the rows away.
  auto leaving = leaveIfActive(workspaceId);
  co_await leaving;
  if (!alive)
    co_return;
  auto removing = removeLocally(workspaceId);
  co_await removing;
}

// Colour and icon are added only when set, so the body holds no empty entries for them. Failures
// are logged by mirror, so a caller that pushes several can go on to the next.
QCoro::Task<void> WorkspaceRepository::pushExistingWorkspace(Workspace workspace) {
  nlohmann::ordered_json body{{"id", workspace.id.toStdString()}, {"name", workspace.name.toStdString()}};
  if (workspace.color)
    body["color"] = workspace_wire::colorToWire(*workspace.color).toStdString();
  if (workspace.iconName)
    body["iconName"] = workspace.iconName->toStdString();
  auto mirroring =
      mirror([body = std::move(body)](
                 HttpClient& client) { return client.post(QStringLiteral("/workspaces"), body); },
             QStringLiteral("Failed to push local workspace to server"));
  co_await mirroring;
}

// Members are read from the service each time and not stored. A failed request raises, so an empty
// list does not stand for an error here.
QCoro::Task<QList<WorkspaceMember>> WorkspaceRepository::fetchMembers(QString workspaceId) {
  const std::shared_ptr<HttpClient> client = client_;
  auto call = client->get(workspacePath(workspaceId, QStringLiteral("/members")));
  const ApiResponse response = co_await call;
  co_return listOf<WorkspaceMember>(response.data, "members", workspace_wire::memberFromJson);
}

QCoro::Task<void> WorkspaceRepository::removeMember(QString workspaceId, QString userId) {
  const std::shared_ptr<HttpClient> client = client_;
  // The user id is encoded separately because workspacePath leaves the tail untouched.
  auto call = client->remove(
      workspacePath(workspaceId, QStringLiteral("/members/") + workspace_wire::pathSegment(userId)));
  co_await call;
}

QCoro::Task<QList<SentInvite>> WorkspaceRepository::fetchSentInvites(QString workspaceId) {
  const std::shared_ptr<HttpClient> client = client_;
  auto call = client->get(workspacePath(workspaceId, QStringLiteral("/invites")));
  const ApiResponse response = co_await call;
  co_return listOf<SentInvite>(response.data, "invites", workspace_wire::sentInviteFromJson);
}

QCoro::Task<SentInvite> WorkspaceRepository::invite(QString workspaceId, QString email) {
  const std::shared_ptr<HttpClient> client = client_;
  auto call =
      client->post(workspacePath(workspaceId, QStringLiteral("/invites")), {{"email", email.toStdString()}});
  // Kept in a local because member returns a reference into it; a reply without "invite" hands the
  // parser a JSON null.
  const ApiResponse response = co_await call;
  co_return workspace_wire::sentInviteFromJson(member(response.data, "invite"));
}

QCoro::Task<void> WorkspaceRepository::revokeInvite(QString workspaceId, QString inviteId) {
  const std::shared_ptr<HttpClient> client = client_;
  auto call = client->remove(
      workspacePath(workspaceId, QStringLiteral("/invites/") + workspace_wire::pathSegment(inviteId)));
  co_await call;
}

// The path names the invite alone, since no workspace is known here, and nothing changes locally.
QCoro::Task<void> WorkspaceRepository::declineInvite(QString inviteId) {
  const std::shared_ptr<HttpClient> client = client_;
  auto call = client->post(
      QStringLiteral("/invites/") + workspace_wire::pathSegment(inviteId) + QStringLiteral("/decline"),
      nlohmann::ordered_json());
  co_await call;
}

// The join is made on the service first; only its reply supplies the workspace that is stored and
// opened here.
QCoro::Task<Workspace> WorkspaceRepository::acceptInvite(QString inviteId) {
  const LifetimeGuard alive = lifetime_.guard();
  const std::shared_ptr<HttpClient> client = client_;
  auto call = client->post(
      QStringLiteral("/invites/") + workspace_wire::pathSegment(inviteId) + QStringLiteral("/accept"),
      nlohmann::ordered_json());
  const ApiResponse response = co_await call;
  if (!alive)
    throw OwnerGone();
  const Workspace workspace =
      workspace_wire::workspaceFromJson(member(response.data, "workspace"), clock_->now());
  // Counted before the row is stored, so a refresh that fetched its list earlier notices the join
  // and does not drop the new membership.
  ++joins_;
  auto storing = dao_.put(workspace);
  must(co_await storing);
  if (!alive)
    throw OwnerGone();
  // Must follow the put: switchTo changes the stored row and would find none to stamp.
  auto switching = switchTo(workspace.id);
  co_await switching;
  co_return workspace;
}

// A failed request gives an empty list, the same answer as no account or no invites, so callers
// cannot tell them apart except by the log.
QCoro::Task<QList<WorkspaceInvite>> WorkspaceRepository::fetchMyInvites() {
  const LifetimeGuard alive = lifetime_.guard();
  const std::shared_ptr<HttpClient> client = client_;
  auto asking = hasAccount();
  const bool signedIn = co_await asking;
  if (!alive)
    throw OwnerGone();
  if (!signedIn)
    co_return QList<WorkspaceInvite>();
  std::exception_ptr failure;
  try {
    auto call = client->get(QStringLiteral("/invites"));
    const ApiResponse response = co_await call;
    // Reads only the response, so it needs no check that the repository still lives; the log entry
    // below does.
    co_return listOf<WorkspaceInvite>(response.data, "invites", workspace_wire::inviteFromJson);
  } catch (...) {
    failure = std::current_exception();
  }
  if (alive)
    log_.warning(QStringLiteral("Failed to fetch pending invites"), describe(failure));
  co_return QList<WorkspaceInvite>();
}

}  // namespace quelta
