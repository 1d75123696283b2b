/*
 * Builds whole sync devices inside one test process, so that a test can edit rows on one and
 * compare what another holds. A Device wires the database, account, REST, socket and attachment
 * classes to a local server, while FakeLan, QuietReports and an injected online check stand for
 * the surroundings a test must control. The usual path is signIn(), markWorkspaceScopeReady() on
 * the coordinator, a put helper, settle() so that the write reaches the queue, then syncNow() and
 * a comparison of rows().
 */
#pragma once

#include "core/api/api_client.h"
#include "core/api/auth_service.h"
#include "core/attachments/attachment_api.h"
#include "core/attachments/attachment_store.h"
#include "core/attachments/attachment_uploader.h"
#include "core/database/active_workspace.h"
#include "core/database/activities_dao.h"
#include "core/database/app_database.h"
#include "core/database/knowledge_dao.h"
#include "core/database/tags_dao.h"
#include "core/storage/in_memory_key_value_store.h"
#include "core/sync/cloud/sync_coordinator.h"
#include "core/sync/web_socket_service.h"
#include "support/cloud_test_server.h"
#include "support/ticking_clock.h"
#include "support/wait.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>

namespace quelta::test {

// LAN sync as the coordinator sees it, with counts.
class FakeLan final : public sync::LanSyncControl {
 public:
  // Counts the call even when the start is set to fail, so a test can tell an attempt from a LAN
  // that runs. startSucceeds is read at this moment; changing it later leaves running as it is.
  QCoro::Task<void> start(QString deviceId, QString deviceName, SyncMode mode) override {
    ++starts;
    startedAs = {deviceId, deviceName};
    startedMode = mode;
    running = startSucceeds;
    co_return;
  }
  QCoro::Task<void> stop() override {
    ++stops;
    running = false;
    co_return;
  }
  QCoro::Task<void> prewarmIdentity() override {
    ++prewarms;
    co_return;
  }
  bool isRunning() const override { return running; }
  void onLocalChangeQueued() override { ++changesQueued; }
  // The request is counted whether or not LAN runs, and the answer tells the coordinator which it
  // was; in LAN mode a false makes refreshNow() give skipped.
  bool syncNow() override {
    ++syncRequests;
    return running;
  }

  bool startSucceeds = true;
  bool running = false;
  int starts = 0;
  int stops = 0;
  int prewarms = 0;
  int changesQueued = 0;
  int syncRequests = 0;
  std::pair<QString, QString> startedAs;
  SyncMode startedMode = SyncMode::cloud;
};

class QuietReports final : public ConnectivityReports {
 public:
  void listen(Listener) override {}
  void stop() override {}
};

// A clock that can be moved on by the test.
class JumpingClock final : public Clock {
 public:
  DateTime now() const override { return system_.now().add(offset_); }
  // Jumps add up: two of one minute put now() two minutes ahead of the system clock, which keeps
  // running underneath.
  void jump(Microseconds by) { offset_ += by; }

 private:
  SystemClock system_;
  Microseconds offset_{0};
};

// Every synchronised row of a database in its wire form, "kind:id json", sorted: two devices that
// converged give the same list.
inline QStringList wireRows(AppDatabase& db) {
  const DataTransformer wire;
  QStringList out;
  // Copied into a named list before the loop: iterating over *wait(...) directly could leave the
  // loop on the contents of a destroyed temporary.
  const QList<TagModel> tags = *wait(db.tagsDao().getAll());
  for (const TagModel& tag : tags)
    out.append(QStringLiteral("tag:") + tag.id + u' ' + QString::fromStdString(wire.tagToJson(tag).dump()));
  const QList<ActivityModel> activities = *wait(db.activitiesDao().getAllActivities());
  for (const ActivityModel& activity : activities)
    out.append(QStringLiteral("activity:") + activity.id + u' ' +
               QString::fromStdString(wire.activityToJson(activity).dump()));
  const QList<KnowledgeItemModel> pages = *wait(db.knowledgeDao().getAll());
  for (const KnowledgeItemModel& page : pages)
    out.append(QStringLiteral("knowledge:") + page.id + u' ' +
               QString::fromStdString(wire.knowledgeToJson(page).dump()));
  const QList<ActivityExceptionModel> exceptions = *wait(db.activitiesDao().getAllExceptions());
  for (const ActivityExceptionModel& exception : exceptions)
    out.append(QStringLiteral("activity_exception:") + exception.id + u' ' +
               QString::fromStdString(wire.activityExceptionToJson(exception).dump()));
  // Sorting takes the database's own row order out of the comparison. Activities come before tags,
  // so the first entry is a tag only when no other kind is stored.
  out.sort();
  return out;
}

// One device of an account: its own database file, secure store (in memory), REST client, realtime
// channel, attachment store and uploader, and a sync coordinator, all against one local cloud service.
struct Device {
  // Declared first so that it is destroyed last, after the database file inside it has been
  // closed.
  QTemporaryDir dir;
  std::unique_ptr<AppDatabase> db;
  std::unique_ptr<ActiveWorkspace> active;
  std::shared_ptr<InMemoryKeyValueStore> secure = std::make_shared<InMemoryKeyValueStore>();
  std::shared_ptr<AuthService> auth;
  std::unique_ptr<ApiClient> api;
  std::shared_ptr<WebSocketService> socket;
  std::shared_ptr<JumpingClock> uploaderClock = std::make_shared<JumpingClock>();
  std::shared_ptr<AttachmentStore> attachments;
  std::shared_ptr<AttachmentUploader> uploader;
  std::shared_ptr<ServerWriteRegistry> registry;
  FakeLan lan;
  std::unique_ptr<SyncCoordinator> sync;
  QStringList errors;
  bool online = true;

  Device(const QString& origin, ApiClient::Timeouts timeouts = {}) {
    db = std::make_unique<AppDatabase>(QStringLiteral("device"), dir.path());
    active = std::make_unique<ActiveWorkspace>(*db);
    auth = std::make_shared<AuthService>(secure);
    api = std::make_unique<ApiClient>(auth, CloudOrigin::parse(origin), timeouts);
    // AuthService and ApiClient need each other: the client is built on auth, so auth can be given
    // its HTTP client only afterwards.
    auth->attachHttpClient(api->client());
    WebSocketTimings timings;
    timings.reconnectBase = std::chrono::milliseconds(50);
    socket = std::make_shared<WebSocketService>(auth, CloudOrigin::parse(origin).webSocketUrl(), timings);
    attachments = std::make_shared<AttachmentStore>(*db);
    uploader = std::make_shared<AttachmentUploader>(
        *db, attachments, std::make_shared<AttachmentApi>(api->client()), uploaderClock);
    registry = std::make_shared<ServerWriteRegistry>(std::make_shared<SystemClock>());
    makeCoordinator();
  }
  // The coordinator goes first because it works on the objects released after it, and the database
  // last because other members were built on it. The body matters for errors too: it is declared
  // after sync, so plain member destruction would remove it while the coordinator's callback could
  // still append to it.
  ~Device() {
    sync.reset();
    uploader.reset();
    attachments.reset();
    socket.reset();
    api.reset();
    auth.reset();
    active.reset();
    db.reset();
  }

  void makeCoordinator(std::chrono::milliseconds autoSyncDelay = std::chrono::milliseconds(50),
                       std::chrono::milliseconds queueBuffer = std::chrono::milliseconds(30)) {
    // The old coordinator must be gone before the new one is built on the same database, socket
    // and LAN; assigning alone would construct the second while the first still lives.
    sync.reset();
    SyncCoordinatorOptions options;
    options.connectivity = std::make_unique<QuietReports>();
    // Reads the flag at each check, so a test can go offline between two cycles without rebuilding
    // the coordinator.
    options.onlineCheck = [this]() -> QCoro::Task<bool> { co_return online; };
    options.clock = std::make_shared<TickingClock>(DateTime::utc(2026, 1, 1));
    options.autoSyncDelay = autoSyncDelay;
    options.lanStartDelay = std::chrono::milliseconds(50);
    options.queueBufferDelay = queueBuffer;
    options.scopeGateLimit = std::chrono::milliseconds(2000);
    sync = std::make_unique<SyncCoordinator>(*active, uploader, auth, *db, api->client(), &lan, secure,
                                             socket, registry, std::move(options));
    sync->onSyncError = [this](const QString& message) { errors.append(message); };
  }

  // Signs in (the first device registers the account) and makes the account's personal workspace active.
  void signIn(bool registering) {
    if (registering)
      wait(auth->registerAccount(QStringLiteral("ada@example.org"), QStringLiteral("Ada"),
                                 QStringLiteral("engine-1843")));
    else
      wait(auth->login(QStringLiteral("ada@example.org"), QStringLiteral("engine-1843")));
    const ApiResponse answer = wait(api->client()->get(QStringLiteral("/workspaces")));
    for (const auto& workspace : answer.data["workspaces"]) {
      if (workspace["isPersonal"] == true)
        QVERIFY(wait(active->setActive(CloudTestServer::text(workspace["id"]))));
    }
    QVERIFY(!active->currentId().isEmpty());
  }
  QString workspace() const { return active->currentId(); }

  SyncOutcome syncNow() { return wait(sync->syncAll()); }
  QSet<QString> pending() { return wait(sync->queue().pendingKeys()); }
  // Waits until the write events of every job so far have reached the queue's buffer.
  void settle() {
    // Jobs run in order on the database worker, so this empty one finishes after the writes queued
    // before it. Processing events then delivers their announcements, and the 60 ms outlast the
    // default 30 ms queue buffer while staying below the 80 ms that buffer and automatic sync
    // delay make together. A coordinator made with longer delays may still be buffering when this
    // returns.
    wait(db->run([](DbContext&) {}));
    QCoreApplication::processEvents();
    QTest::qWait(60);
  }

  void putTag(const QString& id, const QString& name, DateTime updatedAt) {
    TagModel tag;
    tag.id = id;
    tag.name = name;
    tag.createdAt = DateTime::utc(2026, 1, 1);
    tag.updatedAt = updatedAt;
    std::optional<TagModel> stored = *wait(db->tagsDao().getById(id));
    // Carrying the version over makes this an edit of the stored row: with version 1 stored, the
    // service accepts it as version 2. For a new id the version stays unset.
    if (stored) {
      tag.version = stored->version;
      tag.createdAt = stored->createdAt;
    }
    QVERIFY(wait(db->tagsDao().put(tag)));
  }
  void putActivity(const QString& id, const QString& title, DateTime updatedAt, bool deleted = false) {
    ActivityModel activity;
    activity.id = id;
    activity.title = title;
    activity.createdAt = DateTime::utc(2026, 1, 1);
    activity.updatedAt = updatedAt;
    // A deletion is an ordinary put with this flag set: the row stays in the table, which lets the
    // deletion reach other devices as a change.
    activity.isDeleted = deleted;
    std::optional<ActivityModel> stored = *wait(db->activitiesDao().getActivity(id));
    if (stored)
      activity.version = stored->version;
    QVERIFY(wait(db->activitiesDao().putActivity(activity)));
  }
  void putPage(const QString& id, const QString& content, DateTime updatedAt) {
    KnowledgeItemModel page;
    page.id = id;
    page.title = id;
    page.content = content;
    page.createdAt = DateTime::utc(2026, 1, 1);
    page.updatedAt = updatedAt;
    std::optional<KnowledgeItemModel> stored = *wait(db->knowledgeDao().getById(id));
    if (stored)
      page.version = stored->version;
    QVERIFY(wait(db->knowledgeDao().put(page)));
  }

  QStringList rows() { return wireRows(*db); }
};

}  // namespace quelta::test
