/*
 * Tests the table DAOs, the JSON payload of templates and the moving of rows between workspaces on
 * a temporary SQLite database. Data is written through a DAO and then checked through the DAO
 * itself, through raw SQL, or through recorders that listen to a watched query or to the write
 * notifier. DAO calls are awaited, and barrier is called before recorded values are read, because
 * deliveries arrive later than the write. The current workspace set on the database is shared
 * state that decides where new tags and templates are filed.
 */
#include "database_test_support.h"

#include "core/database/activity_template_model.h"
#include "core/database/activity_templates_dao.h"
#include "core/database/attachments_dao.h"
#include "core/database/settings_dao.h"
#include "core/database/sync_queue_dao.h"
#include "core/database/tags_dao.h"
#include "core/database/workspaces_dao.h"

#include <QTest>

using namespace quelta;
using namespace quelta::testing;
using namespace Qt::StringLiterals;

namespace {

// Fills the optional columns, so that a later put with an empty field can show that the column is
// cleared. updatedAt matters as well: the write event is expected to carry it as its time.
TagModel tag(const QString& id, const QString& name = u"n"_s) {
  TagModel m;
  m.id = id;
  m.name = name;
  // Larger than a signed 32-bit integer can hold, so a color narrowed to int would come back
  // negative.
  m.color = 0xFF112233;
  m.iconName = u"star"_s;
  m.sortOrder = 3;
  m.createdAt = DateTime::utc(2024, 1, 1);
  m.updatedAt = DateTime::utc(2024, 1, 2);
  return m;
}

SettingsModel settings(const QString& language) {
  SettingsModel m = SettingsModel::fromEntity(Settings::defaults(DateTime::utc(2024, 1, 1)));
  m.language = language;
  return m;
}

Workspace workspace(const QString& id, qint64 sortOrder) {
  Workspace w;
  w.id = id;
  w.name = u"W "_s + id;
  w.color = 0xFF00FF00;
  w.iconName = u"home"_s;
  w.ownerId = u"u1"_s;
  w.sortOrder = sortOrder;
  // A local time next to two UTC times, so reading a workspace back covers both forms.
  w.lastOpenedAt = DateTime::local(2024, 2, 1, 9, 30);
  w.createdAt = DateTime::utc(2024, 1, 1);
  w.updatedAt = DateTime::utc(2024, 1, 5);
  return w;
}

// Sets neither a thumb nor an upload state. The attachment test relies on this: a first put must
// end as localOnly, and a later one must keep the state already stored.
AttachmentsCompanion image(const QString& workspaceId, const QString& hash, const QByteArray& bytes) {
  return AttachmentsCompanion::insert(workspaceId, hash, u"image/png"_s, bytes.size(), 10, 20,
                                      DateTime::utc(2024, 1, 1), bytes);
}

QStringList workspaceIds(const QList<Workspace>& list) {
  QStringList out;
  for (const auto& w : list)
    out << w.id;
  return out;
}

// Moves many fields away from their defaults, so a key forgotten in writing or reading the payload
// shows up as a difference.
Activity blueprint() {
  Activity a;
  // The leading byte order mark, the outer spaces, the quotes and the ü must all survive; trimming
  // or careless escaping would alter the title.
  a.title = u"\uFEFF  Run \"fast\" ü "_s;
  a.type = ActivityType::habit;
  a.priority = ActivityPriority::high;
  a.periodicity = ActivityPeriodicity::weekly;
  a.dueTime = DateTime::local(2024, 3, 5, 7, 15);
  a.tagIds = {u"\uFEFFt1"_s};
  a.repeatDays = {1, 3, qint64(1) << 32};
  a.repeatEndDate = CalendarDate(2024, 6, 30);
  // 1 << 31 is one more than the largest signed 32-bit integer, and the count of 5,000,000,000
  // exceeds even the unsigned range. Both have to return exactly from the JSON text.
  a.repeatInterval = qint64(1) << 31;
  a.repeatCount = 5'000'000'000;
  a.monthlyPattern = MonthlyPattern::weekOfMonth;
  a.weekOfMonth = -1;
  a.pinnedToTimeline = true;
  a.showInList = false;
  a.colorValue = 0xFFFF0000;
  a.notificationMinutesBefore = -(qint64(1) << 40);
  return a;
}

}  // namespace

class TestTableDaos : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void settingsRowIsReplacedWholeAndWatched() {
    TempDatabase t;
    QCOMPARE(await(t.db->settingsDao().get()).value(), std::nullopt);
    Recorder<std::optional<SettingsModel>> watched;
    watched.listen(t.db->settingsDao().watch());
    // Lets the watcher deliver the state of the empty table before the first put; the check that
    // its first value is nullopt depends on this.
    t.barrier();
    SettingsModel first = settings(u"ru"_s);
    first.deviceName = u"desk"_s;
    first.updatedAt = DateTime::utc(2024, 2, 1);
    QVERIFY(await(t.db->settingsDao().put(first)));
    SettingsModel second = settings(u"de"_s);  // no device name, no update time
    QVERIFY(await(t.db->settingsDao().put(second)));
    t.barrier();
    QCOMPARE(t.value(u"SELECT COUNT(*) FROM settings"_s), SqlValue(qint64(1)));
    // Equality with second also proves that "desk" and the update time of the first put are gone.
    // An update that skipped empty fields would have kept them.
    QCOMPARE(await(t.db->settingsDao().get()).value(), std::optional<SettingsModel>(second));
    // Only the first and the last delivery are fixed. How many come in between is left open, as
    // two quick writes may be reported together.
    QCOMPARE(watched.values.first(), std::nullopt);
    QCOMPARE(watched.values.last(), std::optional<SettingsModel>(second));
    watched.cancel();
  }

  // The insert names three columns only, so the values read back are the defaults of the table
  // itself and not those of the Settings entity.
  void settingsDefaultsAndConstraints() {
    TempDatabase t;
    QVERIFY(t.exec(
        u"INSERT INTO settings (id, activity_mode_order, created_at) VALUES ('x', '[]', '2024-01-01T00:00:00.000')"_s));
    QCOMPARE(
        t.rows(
            u"SELECT language, theme_mode, dark_variant, knowledge_editor_background, ui_scale, "
            "desktop_nav_placement, desktop_left_nav_style, knowledge_default_view, time_format, sync_mode, "
            "proofreading_enabled, spell_check_languages, device_name, updated_at FROM settings"_s),
        (QList<QList<SqlValue>>{{u"en"_s, u"system"_s, u"black"_s, u"gray"_s, 1.0, u"bottom"_s, u"wide"_s,
                                 u"list"_s, u"h24"_s, u"cloud"_s, qint64(1), u"[]"_s, SqlValue{},
                                 SqlValue{}}}));
    // The table refuses a boolean other than 0 or 1, so a bad value is stopped even when it does
    // not come through a model.
    QVERIFY(!t.exec(u"UPDATE settings SET proofreading_enabled = 2"_s));
  }

  // The current workspace applies to new rows only. Tag a is created under w1 and rewritten while
  // w2 is current, yet it must stay in w1; otherwise editing a tag after switching would move it.
  void tagsStampNewRowsAnnounceAndKeepWorkspaces() {
    TempDatabase t;
    Recorder<DbWriteEvent> events;
    events.listen(t.db->writeNotifier().events());
    t.db->setCurrentWorkspaceId(u"w1"_s);
    QVERIFY(await(t.db->tagsDao().put(tag(u"a"_s))));
    t.db->setCurrentWorkspaceId(u"w2"_s);
    TagModel renamed = tag(u"a"_s, u"renamed"_s);
    renamed.color = std::nullopt;  // clears the column
    renamed.isDeleted = true;
    QVERIFY(await(t.db->tagsDao().put(renamed)));
    auto pair = await(t.db->tagsDao().getByIdWithWorkspace(u"a"_s)).value();
    QVERIFY(pair);
    QCOMPARE(pair->workspaceId, u"w1"_s);
    QCOMPARE(pair->model, renamed);

    // An explicit workspace argument does move existing rows: a leaves w1 for w3, and b is created
    // there.
    QVERIFY(await(t.db->tagsDao().putAll({tag(u"a"_s), tag(u"b"_s)}, u"w3"_s)));
    QVERIFY(await(t.db->tagsDao().putAll({})));
    t.barrier();
    QCOMPARE(t.rows(u"SELECT id, workspace_id FROM tags ORDER BY id"_s),
             (QList<QList<SqlValue>>{{u"a"_s, u"w3"_s}, {u"b"_s, u"w3"_s}}));
    // One event for each of the two single puts and one for each tag in putAll make 4; the empty
    // putAll adds none.
    QCOMPARE(events.values.size(), 4);
    QCOMPARE(events.values.first(), (DbWriteEvent{u"tag"_s, u"a"_s, DateTime::utc(2024, 1, 2)}));
    QCOMPARE(events.values.last().entityId, u"b"_s);

    // Watching starts only now, so its first delivery already holds both tags of w3.
    Recorder<QList<TagModel>> watched;
    watched.listen(t.db->tagsDao().watchInWorkspace(u"w3"_s));
    t.barrier();
    QCOMPARE(watched.values.last().size(), 2);
    QCOMPARE(await(t.db->tagsDao().getAllByWorkspace()).value().workspaceIds(), QStringList{u"w3"_s});
    // Clearing has to reach the watcher, or a list on screen would keep rows that are gone, but it
    // must not be announced as edits of single tags.
    QVERIFY(await(t.db->tagsDao().clearAll()));
    t.barrier();
    QVERIFY(watched.values.last().isEmpty());
    QCOMPARE(events.values.size(), 4);  // clearing announces nothing
    watched.cancel();
    events.cancel();

    // A bare insert takes the defaults.
    QVERIFY(
        t.exec(u"INSERT INTO tags (id, name, created_at) VALUES ('c', 'n', '2024-01-01T00:00:00.000Z')"_s));
    QCOMPARE(t.rows(u"SELECT workspace_id, is_deleted, color, sort_order, version FROM tags"_s),
             (QList<QList<SqlValue>>{{u""_s, qint64(0), SqlValue{}, SqlValue{}, SqlValue{}}}));
    QVERIFY(!t.exec(u"UPDATE tags SET is_deleted = 2"_s));
  }

  // The payload is compared as exact text: unset values are written as null instead of being left
  // out, and the key order is part of the format. Enums appear as positions, so type 1 is task and
  // priority 1 is medium.
  void blueprintPayloadHasTheFixedKeysInOrder() {
    Activity plain;
    QCOMPARE(
        ActivityTemplateModel::blueprintToText(plain),
        u"{\"title\":\"\",\"description\":\"\",\"type\":1,\"priority\":1,\"periodicity\":0,\"dueTime\":null,"
        "\"endTime\":null,\"iconName\":null,\"tagIds\":[],\"knowledgeItemIds\":[],\"relatedActivityIds\":[],"
        "\"repeatDays\":[],\"repeatEndDate\":null,\"repeatInterval\":1,\"repeatCount\":null,"
        "\"monthlyPattern\":null,\"weekOfMonth\":null,\"pinnedToTimeline\":false,\"showOnTimeline\":true,"
        "\"showInList\":true,\"showInCategories\":true,\"colorValue\":null,\"notificationMinutesBefore\":null}"_s);

    // A full blueprint comes back field by field; only what a blueprint never keeps differs.
    const DateTime now = DateTime::local(2025, 1, 1, 12);
    ActivityTemplate stored{
        u"id1"_s, u"Run"_s, 4, blueprint(), DateTime::utc(2024, 1, 1), DateTime::utc(2024, 1, 2)};
    // The model keeps the activity only as payload text, so the comparison below tests writing and
    // reading together.
    const ActivityTemplateModel model = ActivityTemplateModel::fromEntity(stored);
    QVERIFY(model.payload.contains(u"ü"_s));
    // The payload holds no creation time, and toEntity fills it with the time it is given. The
    // expected value is adjusted to match before comparing.
    stored.activity.createdAt = now;
    QCOMPARE(model.toEntity(now), stored);

    // Missing keys take the defaults of an activity, not zero: the interval is 1, and the three
    // show flags are true while pinning is false.
    const Activity empty = ActivityTemplateModel{u"x"_s, u"x"_s, 0, u"{}"_s, now, now}.toEntity(now).activity;
    QCOMPARE(empty.type, ActivityType::task);
    QCOMPARE(empty.priority, ActivityPriority::medium);
    QCOMPARE(empty.repeatInterval, qint64(1));
    QVERIFY(!empty.pinnedToTimeline && empty.showOnTimeline && empty.showInList && empty.showInCategories);

    // A time with "Z" keeps its clock reading as a local time.
    const Activity zoned =
        ActivityTemplateModel{u"x"_s, u"x"_s, 0, u"{\"dueTime\":\"2024-03-05T09:30:00.000Z\"}"_s, now, now}
            .toEntity(now)
            .activity;
    QCOMPARE(zoned.dueTime, std::optional<DateTime>(DateTime::local(2024, 3, 5, 9, 30)));
  }

  // The kind tells what went wrong. Format covers text that cannot be read as a JSON object or a
  // date, Range an enum position that does not exist, and Type a value of the wrong JSON type or a
  // number that is no 64-bit integer. Unlike a stored activity row, where type 3 is clamped, a
  // template with type 3 is rejected.
  void unreadablePayloads_data() {
    QTest::addColumn<QString>("payload");
    QTest::addColumn<int>("kind");
    QTest::newRow("not json") << u"{"_s << int(SqlError::Kind::Format);
    QTest::newRow("array") << u"[]"_s << int(SqlError::Kind::Format);
    QTest::newRow("type beyond the enum") << u"{\"type\":3}"_s << int(SqlError::Kind::Range);
    QTest::newRow("negative pattern") << u"{\"monthlyPattern\":-1}"_s << int(SqlError::Kind::Range);
    QTest::newRow("text for an integer") << u"{\"repeatInterval\":\"2\"}"_s << int(SqlError::Kind::Type);
    QTest::newRow("fraction") << u"{\"repeatCount\":1.5}"_s << int(SqlError::Kind::Type);
    QTest::newRow("number for a text") << u"{\"title\":1}"_s << int(SqlError::Kind::Type);
    QTest::newRow("number for a flag") << u"{\"showInList\":1}"_s << int(SqlError::Kind::Type);
    QTest::newRow("object for a list") << u"{\"tagIds\":{}}"_s << int(SqlError::Kind::Type);
    QTest::newRow("bad date") << u"{\"repeatEndDate\":\"soon\"}"_s << int(SqlError::Kind::Format);
    // Signed 64-bit microseconds reach about 292,000 years past 1970, so the year 300000 is
    // well-formed text that still cannot be stored.
    QTest::newRow("date beyond 64-bit microseconds")
        << u"{\"dueTime\":\"+300000-01-01T09:00:00.000\"}"_s << int(SqlError::Kind::Format);
    // This is 2^63, one more than the largest signed 64-bit value. Reading it as a double and
    // rounding would hide the overflow.
    QTest::newRow("integer beyond 64 bits")
        << u"{\"repeatCount\":9223372036854775808}"_s << int(SqlError::Kind::Type);
    // 2^64 - 1 would wrap around to -1. One such element makes the whole payload unreadable,
    // although the 1 before it is fine.
    QTest::newRow("list element beyond 64 bits")
        << u"{\"repeatDays\":[1,18446744073709551615]}"_s << int(SqlError::Kind::Type);
  }
  void unreadablePayloads() {
    QFETCH(QString, payload);
    QFETCH(int, kind);
    const DateTime now = DateTime::local(2025, 1, 1);
    const ActivityTemplateModel bad{u"bad"_s, u"b"_s, 0, payload, now, now};
    try {
      bad.toEntity(now);
      // Reached only when toEntity did not throw. QFAIL records the failure and returns, so the
      // handler below does not see it.
      QFAIL("read");
    } catch (const SqlError& error) {
      QCOMPARE(int(error.kind()), kind);
    }
    // In a list the bad template is left out and the others stay.
    const ActivityTemplateModel good{u"good"_s, u"g"_s, 1, u"{\"type\":null}"_s, now, now};
    // Must come before toEntities, which logs the message. Qt Test also fails the test if the
    // announced message never arrives, so this line checks the logging as well.
    QTest::ignoreMessage(QtInfoMsg, QRegularExpression(u"unreadable template bad"_s));
    const QList<ActivityTemplate> listed = ActivityTemplateModel::toEntities({bad, good});
    QCOMPARE(listed.size(), 1);
    QCOMPARE(listed.front().id, u"good"_s);
    // The good payload has a null type, which counts like a missing key and gives the default.
    QCOMPARE(listed.front().activity.type, ActivityType::task);
  }

  void templatesPutReorderDelete() {
    TempDatabase t;
    auto& dao = t.db->activityTemplatesDao();
    const DateTime time = DateTime::utc(2024, 1, 1);
    // Each template starts with sort order 9, so the 0 and 2 found later can only come from
    // reorder.
    auto model = [&](const QString& id) { return ActivityTemplateModel{id, id, 9, u"{}"_s, time, time}; };
    Recorder<DbWriteEvent> events;
    events.listen(t.db->writeNotifier().events());
    t.db->setCurrentWorkspaceId(u"w1"_s);
    QVERIFY(await(dao.put(model(u"A"_s))));
    t.db->setCurrentWorkspaceId(u"w2"_s);
    QVERIFY(await(dao.put(model(u"B"_s))));
    ActivityTemplateModel renamed = model(u"A"_s);
    renamed.name = u"A2"_s;
    QVERIFY(await(dao.put(renamed)));  // stays in w1

    const DateTime now = DateTime::local(2025, 5, 5, 10);
    // The sort order is the position in the given list. X has no row and is passed over, but it
    // still uses up position 1, so A gets 0 and B gets 2. Rows of both workspaces are changed,
    // whichever is current.
    QVERIFY(await(dao.reorder({u"A"_s, u"X"_s, u"B"_s}, now)));
    t.barrier();
    QCOMPARE(
        t.rows(
            u"SELECT id, workspace_id, name, sort_order, updated_at FROM activity_templates ORDER BY id"_s),
        (QList<QList<SqlValue>>{{u"A"_s, u"w1"_s, u"A2"_s, qint64(0), now.toIso8601String()},
                                {u"B"_s, u"w2"_s, u"B"_s, qint64(2), now.toIso8601String()}}));
    Recorder<QList<ActivityTemplateModel>> watched;
    watched.listen(dao.watchInWorkspace(u"w1"_s));
    t.barrier();
    QCOMPARE(watched.values.last().size(), 1);
    // Deleting A empties the watched list of w1, while B in w2 stays, as the count of 1 below
    // shows.
    QVERIFY(await(dao.deleteById(u"A"_s)));
    t.barrier();
    QVERIFY(watched.values.last().isEmpty());
    QCOMPARE(await(dao.getAll()).value().size(), 1);
    QVERIFY(events.values.isEmpty());  // templates are local data
    watched.cancel();
    events.cancel();
  }

  void attachmentsByWorkspaceAndHash() {
    TempDatabase t;
    auto& dao = t.db->attachmentsDao();
    QVERIFY(await(dao.put(image(u"w1"_s, u"h1"_s, "one"))));
    QVERIFY(await(dao.exists(u"w1"_s, u"h1"_s)).value());
    // A workspace and a hash identify an attachment together; the same hash in w2 is a different
    // one and does not exist yet.
    QVERIFY(!await(dao.exists(u"w2"_s, u"h1"_s)).value());
    QCOMPARE(await(dao.getRow(u"w1"_s, u"h1"_s)).value()->uploadState, AttachmentUploadState::localOnly);

    QVERIFY(await(dao.setUploadState(u"w1"_s, u"h1"_s, AttachmentUploadState::confirmed)));
    // Setting the state of an unknown hash succeeds without creating a row: "none" is missing from
    // the hashes listed for w1 further down.
    QVERIFY(await(dao.setUploadState(u"w1"_s, u"none"_s, AttachmentUploadState::failed)));
    AttachmentsCompanion again = image(u"w1"_s, u"h1"_s, "uno");
    // The thumb is added in a second put for the same key, together with new original bytes, so
    // both tiers are expected to change at once.
    again.set(&AttachmentRow::thumbBytes, std::optional<QByteArray>("t"));
    QVERIFY(await(dao.put(again)));  // replaces the tiers, keeps the state
    const auto row = await(dao.getRow(u"w1"_s, u"h1"_s)).value();
    QCOMPARE(row->originalBytes, std::optional<QByteArray>("uno"));
    // Confirmed was set before the second put. Falling back to localOnly here would make a
    // finished upload look undone.
    QCOMPARE(row->uploadState, AttachmentUploadState::confirmed);

    // Turns the three outcomes into bytes that QCOMPARE can show: a failed read gives "error", a
    // missing tier or row gives "none", and otherwise the stored bytes come back.
    auto tier = [&dao](const QString& workspaceId, AttachmentTier which) -> QByteArray {
      const Result<std::optional<AttachmentTierBytes>> read =
          await(dao.readTier(workspaceId, u"h1"_s, which));
      if (!read)
        return "error";
      return read->has_value() ? (*read)->bytes : QByteArray("none");
    };
    QCOMPARE(tier(u"w1"_s, AttachmentTier::thumb), QByteArray("t"));
    QCOMPARE(tier(u"w1"_s, AttachmentTier::display), QByteArray("none"));
    QCOMPARE(tier(u"w9"_s, AttachmentTier::original), QByteArray("none"));

    QVERIFY(await(dao.put(image(u"w1"_s, u"h2"_s, "two"))));
    QVERIFY(await(dao.put(image(u"w2"_s, u"h3"_s, "three"))));
    // h3 is confirmed, but in w2, which sets up the check below that a state in one workspace says
    // nothing about another.
    QVERIFY(await(dao.setUploadState(u"w2"_s, u"h3"_s, AttachmentUploadState::confirmed)));
    QCOMPARE(await(dao.hashesIn(u"w1"_s)).value(), (QSet<QString>{u"h1"_s, u"h2"_s}));
    QCOMPARE(await(dao.hashesIn(u"w7"_s)).value(), QSet<QString>());
    // With no hashes to ask about the answer is empty, not the list of all unconfirmed
    // attachments.
    QCOMPARE(await(dao.unconfirmedAmong(u"w1"_s, {})).value(), QSet<QString>());
    // Hashes arrive from outside: quotes and SQL in them are only values.
    const QString hostile = u"x') OR ('1'='1"_s;
    // A hash counts as unconfirmed unless w1 itself holds it as confirmed. h2 is still localOnly,
    // h3 is confirmed only in w2 and the last one has no row at all, so h1 alone is left out.
    QCOMPARE(await(dao.unconfirmedAmong(u"w1"_s, {u"h1"_s, u"h2"_s, u"h3"_s, hostile})).value(),
             (QSet<QString>{u"h2"_s, u"h3"_s, hostile}));
    // More hashes than one statement may bind.
    QSet<QString> many{u"h1"_s};
    for (int i = 0; i < 1200; ++i)
      many.insert(u"m"_s + QString::number(i));
    // Of 1201 hashes only h1 is confirmed, so exactly 1200 must remain. A lookup done in parts has
    // to join its partial results without losing or repeating the rest.
    auto unconfirmed = await(dao.unconfirmedAmong(u"w1"_s, many)).value();
    QCOMPARE(unconfirmed.size(), 1200);
    QVERIFY(!unconfirmed.contains(u"h1"_s));

    QVERIFY(!await(dao.put(AttachmentsCompanion())));  // required columns missing
    QVERIFY(await(dao.clearAll()));
    QCOMPARE(t.value(u"SELECT COUNT(*) FROM attachments"_s), SqlValue(qint64(0)));
  }

  // Moving p into q meets a hash that q already has. The row of q wins, so "same" keeps the bytes
  // "q" and the copy from p is dropped; "own" has no counterpart and moves over with its bytes.
  void workspaceMoveDropsClashingAttachments() {
    TempDatabase t;
    QVERIFY(await(t.db->attachmentsDao().put(image(u"p"_s, u"same"_s, "p"))));
    QVERIFY(await(t.db->attachmentsDao().put(image(u"p"_s, u"own"_s, "p"))));
    QVERIFY(await(t.db->attachmentsDao().put(image(u"q"_s, u"same"_s, "q"))));
    QVERIFY(await(t.db->moveWorkspaceRows(u"p"_s, u"q"_s)));
    QCOMPARE(
        t.rows(u"SELECT workspace_id, hash, original_bytes FROM attachments ORDER BY hash"_s),
        (QList<QList<SqlValue>>{{u"q"_s, u"own"_s, QByteArray("p")}, {u"q"_s, u"same"_s, QByteArray("q")}}));
  }

  // Both entries concern the same entity, so they share the key tag:t1 and the second put replaces
  // the first instead of queueing behind it.
  void syncQueueKeepsOneEntryPerEntity() {
    TempDatabase t;
    auto& dao = t.db->syncQueueDao();
    QVERIFY(await(dao.getAll()).value().isEmpty());
    const SyncQueueEntry first{u"e1"_s, u"tag"_s, u"t1"_s, DateTime::local(2024, 1, 1, 10, 0, 0, 900)};
    const SyncQueueEntry second{u"e2"_s, u"tag"_s, u"t1"_s, DateTime::local(2024, 1, 1, 11)};
    QVERIFY(await(dao.put(first.key(), first)));
    // Times are kept in whole seconds and cut, not rounded: 10:00:00.900 comes back as 10:00:00.
    QCOMPARE(await(dao.getAll()).value().front().second.addedAt, DateTime::local(2024, 1, 1, 10));
    QVERIFY(await(dao.put(second.key(), second)));
    // The delete names the entry it has dealt with. e1 was replaced by e2, so nothing is removed
    // and the newer edit stays queued; deleting by key alone would lose it.
    QVERIFY(await(dao.deleteByKeyWithEntryId(u"tag:t1"_s, u"e1"_s)));  // a newer edit arrived
    QVERIFY(await(dao.deleteByKeyWithEntryId(u"tag:none"_s, u"e1"_s)));
    const auto entries = await(dao.getAll()).value();
    QCOMPARE(entries.size(), 1);
    QCOMPARE(entries.front(), (std::pair<QString, SyncQueueEntry>{u"tag:t1"_s, second}));
    QVERIFY(await(dao.deleteByKeyWithEntryId(u"tag:t1"_s, u"e2"_s)));
    QVERIFY(await(dao.getAll()).value().isEmpty());
  }

  void workspacesRoundTripFilterAndOrder() {
    TempDatabase t;
    auto& dao = t.db->workspacesDao();
    Recorder<QList<Workspace>> watched;
    watched.listen(dao.watchAll());
    t.barrier();
    Workspace member = workspace(u"b"_s, 1);
    member.role = WorkspaceRole::member;
    member.archivedAt = DateTime::utc(2024, 3, 1);
    // Rows are put in the order c, b, a with sort orders 2, 1, 0, so insertion order and sort
    // order are exact opposites and cannot be confused.
    QVERIFY(await(dao.putAll({workspace(u"c"_s, 2), member, workspace(u"a"_s, 0)})));
    QVERIFY(await(dao.putAll({})));
    t.barrier();
    // The watched list follows the sort order, whereas getAll returns the rows in the order they
    // were inserted.
    QCOMPARE(workspaceIds(watched.values.last()), (QStringList{u"a"_s, u"b"_s, u"c"_s}));
    QCOMPARE(workspaceIds(await(dao.getAll()).value()), (QStringList{u"c"_s, u"b"_s, u"a"_s}));
    QCOMPARE(await(dao.get(u"b"_s)).value(), std::optional<Workspace>(member));
    QCOMPARE(t.value(u"SELECT role FROM workspaces WHERE id = 'b'"_s), SqlValue(u"member"_s));

    Workspace bare;
    bare.id = u"c"_s;
    bare.name = u"bare"_s;
    bare.createdAt = DateTime::local(2024, 1, 1);
    // Writing c again must change the row in place. Deleting and inserting it anew would move it
    // to the end of getAll, and the check for c at the front would fail.
    QVERIFY(await(dao.put(bare)));  // clears every optional column, keeps its place
    QCOMPARE(await(dao.get(u"c"_s)).value(), std::optional<Workspace>(bare));
    QCOMPARE(workspaceIds(await(dao.getAll()).value()).front(), u"c"_s);

    // Raw SQL stores a role the enum does not know. The row must still be readable, and its role
    // comes back as owner.
    QVERIFY(t.exec(u"UPDATE workspaces SET is_deleted = 1, role = 'admin' WHERE id = 'a'"_s));
    QVERIFY(!workspaceIds(await(dao.getAll()).value()).contains(u"a"_s));
    // A row marked deleted is hidden from getAll but can still be fetched by its id, with the mark
    // set.
    const auto deleted = await(dao.get(u"a"_s)).value();
    QVERIFY(deleted && deleted->isDeleted);
    QCOMPARE(deleted->role, WorkspaceRole::owner);
    QVERIFY(await(dao.deleteById(u"nothing"_s)));
    QVERIFY(await(dao.deleteById(u"b"_s)));
    t.barrier();
    // a is hidden by its deletion mark and b is really gone, so only c is left; deleting the
    // unknown id before that was no error.
    QCOMPARE(workspaceIds(watched.values.last()), QStringList{u"c"_s});
    watched.cancel();
  }

  // Settings and a workspace alone still count as no user data. A tag does count, even one marked
  // deleted, so the answer must not depend on the deletion mark.
  void userDataCountsTags() {
    TempDatabase t;
    QVERIFY(await(t.db->settingsDao().put(settings(u"en"_s))));
    QVERIFY(await(t.db->workspacesDao().put(workspace(u"w"_s, 0))));
    QVERIFY(await(t.db->hasNoUserData()).value());
    TagModel deleted = tag(u"t"_s);
    deleted.isDeleted = true;
    QVERIFY(await(t.db->tagsDao().put(deleted)));
    QVERIFY(!await(t.db->hasNoUserData()).value());
  }
};

QTEST_GUILESS_MAIN(TestTableDaos)
#include "tst_table_daos.moc"
