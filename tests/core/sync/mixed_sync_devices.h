#pragma once

#include "cloud/cloud_sync_device.h"
#include "features/activities/data/activities_repository_impl.h"
#include "features/activities/domain/activity_completion.h"
#include "lan/lan_device.h"

#include <QTest>

#include <memory>
#include <optional>

namespace quelta::test {

// Edit times in the order the test gives them.
inline DateTime editAt(int step) {
  return DateTime::utc(2026, 2, 1, 12).add(std::chrono::seconds(step));
}

// LAN sync over the database of a cloud device, which makes that device a hybrid one: its own keys,
// trusted devices and applier, its LAN service on loopback, the cloud device's attachment store.
struct LanSide {
  QString id;
  std::shared_ptr<InMemoryKeyValueStore> store = std::make_shared<InMemoryKeyValueStore>();
  std::shared_ptr<const DataTransformer> transformer =
      std::make_shared<DataTransformer>(std::make_shared<TickingClock>(DateTime::utc(2025, 2, 1)));
  ServerDataApplier applier;
  LanIdentityService identity{*store};
  TrustedDevicesStore trusted{*store, QStringLiteral("user-1")};
  ListedPeers discovery;
  TestConnectivity connectivity;
  int peersChanged = 0;
  std::unique_ptr<LanSyncService> service;

  // `clockStart`: where the applier's clock starts.
  LanSide(QString deviceId, AppDatabase& db, AttachmentStore& attachments,
          DateTime clockStart = DateTime::utc(2025, 1, 1))
      : id(std::move(deviceId)),
        applier(
            db, transformer,
            std::make_shared<ServerWriteRegistry>(std::make_shared<TickingClock>(DateTime::utc(2025, 3, 1))),
            std::make_shared<TickingClock>(clockStart)) {
    service = std::make_unique<LanSyncService>(
        LanSyncService::Dependencies{
            &discovery, &connectivity, db, transformer, applier, identity, trusted, attachments, *store, {}},
        quickOptions());
    service->onPeersChanged = [this] { ++peersChanged; };
  }
  ~LanSide() { service.reset(); }

  DiscoveredPeer asPeer() const {
    return DiscoveredPeer{QStringLiteral("Desk ") + id, id, QStringLiteral("127.0.0.1"), service->port()};
  }
};

// Pairs two running LAN services (a LanSide or a LanDevice) the way two users do.
template <typename First, typename Second>
bool pairUp(First& a, Second& b) {
  a.discovery.announce(b.asPeer());
  b.discovery.announce(a.asPeer());
  return confirmPairingOf(a, b);
}

// What a user does on one device, through its database and its activities repository, each edit at the
// time the test names (the device's own clock is set to it).
struct Hands {
  AppDatabase& db;
  std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>(editAt(0));
  ActivitiesRepositoryImpl activities;

  Hands(AppDatabase& database, ActiveWorkspace& workspace)
      : db(database), activities(database, workspace, clock) {}

  void putTag(const QString& id, const QString& name, int step, bool deleted = false) {
    TagModel tag;
    tag.id = id;
    tag.createdAt = editAt(0);
    if (const std::optional<TagModel> stored = *wait(db.tagsDao().getById(id)))
      tag = *stored;
    tag.name = name;
    tag.updatedAt = editAt(step);
    tag.isDeleted = deleted;
    QVERIFY(wait(db.tagsDao().put(tag)));
  }
  // A new activity made with `recurring` is a daily habit.
  void putActivity(const QString& id, const QString& title, int step, bool deleted = false,
                   bool recurring = false) {
    ActivityModel activity;
    activity.id = id;
    activity.createdAt = editAt(0);
    activity.periodicity = recurring ? enumPosition(ActivityPeriodicity::daily) : 0;
    if (const std::optional<ActivityModel> stored = *wait(db.activitiesDao().getActivity(id)))
      activity = *stored;
    activity.title = title;
    activity.updatedAt = editAt(step);
    activity.isDeleted = deleted;
    QVERIFY(wait(db.activitiesDao().putActivity(activity)));
  }
  void putPage(const QString& id, const QString& title, int step, bool deleted = false) {
    KnowledgeItemModel page;
    page.id = id;
    page.createdAt = editAt(0);
    if (const std::optional<KnowledgeItemModel> stored = *wait(db.knowledgeDao().getById(id)))
      page = *stored;
    page.title = title;
    page.updatedAt = editAt(step);
    page.isDeleted = deleted;
    QVERIFY(wait(db.knowledgeDao().put(page)));
  }
  // "Only this" occurrence of series "s" with its own title.
  void saveException(const QString& id, const QString& title, int step) {
    ActivityException exception;
    exception.id = id;
    exception.seriesId = QStringLiteral("s");
    exception.originalDate = DateTime::local(2026, 3, 2, 9);
    exception.overrideTitle = title;
    exception.createdAt = editAt(0);
    clock->set(editAt(step));
    QVERIFY(wait(activities.saveException(exception)));
  }
  void clearException(const QString& id, int step) {
    clock->set(editAt(step));
    QVERIFY(wait(activities.deleteException(id)));
  }
  // Completes the habit's occurrence on `day` as the user does (the day becomes its last completed one).
  void complete(const QString& id, const CalendarDate& day, int step) {
    clock->set(editAt(step));
    const Result<Activity> current = wait(activities.getActivityById(id));
    QVERIFY(current);
    const DateTime at = DateTime::local(day.year(), day.month(), day.day(), 9);
    QVERIFY(wait(activities.updateActivity(toggleActivityCompletion({}, true, at, *current, clock->now()))));
  }

  std::optional<TagModel> tag(const QString& id) { return *wait(db.tagsDao().getById(id)); }
  std::optional<ActivityModel> activity(const QString& id) {
    return *wait(db.activitiesDao().getActivity(id));
  }
  std::optional<KnowledgeItemModel> page(const QString& id) { return *wait(db.knowledgeDao().getById(id)); }
  std::optional<ActivityExceptionModel> exception(const QString& id) {
    return *wait(db.activitiesDao().getException(id));
  }
};

}  // namespace quelta::test
