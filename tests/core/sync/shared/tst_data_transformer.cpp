/*
 * Checks how tags, activities, knowledge pages and activity exceptions are written as JSON and
 * read back. The full rows are written, parsed again from their text as a receiver would do, and
 * compared with the originals. Reading goes two ways, through a parsed tree or straight from the
 * text, and compareReaders holds the second to the first: it must give an equal row or none, and
 * none where the tree reader throws. Tables of patches over a complete activity show which bad
 * values fall back to a default and which refuse the row. A clock fixed at kNow makes fallback
 * times exact.
 */
#include "core/sync/shared/data_transformer.h"
#include "core/text/json_flat_object.h"
#include "core/text/json_input.h"
#include "core/time/wall_clock.h"

#include <QTest>

#include <functional>
#include <limits>

using namespace quelta;
using namespace Qt::StringLiterals;

namespace {

// Readers fall back to this time when a creation time is missing, and since it never moves, the
// tests can compare it exactly.
const DateTime kNow = DateTime::utc(2025, 1, 2, 3, 4, 5);

// Each call builds a transformer with a clock of its own, so no test can disturb another through
// it.
DataTransformer transformer() {
  return DataTransformer(std::make_shared<ManualClock>(kNow));
}

// What a peer receives: the writer's text, parsed again.
WireValue sent(const WireObject& object) {
  // Going through text makes the reader see numbers, texts and nulls as they come off the wire,
  // not as the writer held them in memory.
  return WireValue::parse(object.dump());
}

// A written value as its JSON text.
QString json(const WireObject& value) {
  // Comparing texts tells a null from a 0, and a quoted number from a plain one.
  return QString::fromStdString(value.dump());
}

// Keys are joined in the object's own iteration order, because that order is what the test checks.
QString keysOf(const WireObject& object) {
  QStringList keys;
  for (auto it = object.begin(); it != object.end(); ++it)
    keys << QString::fromStdString(it.key());
  return keys.join(u',');
}

TagModel fullTag() {
  TagModel t;
  t.id = u"t1"_s;
  t.name = u"Work"_s;
  t.color = 0xFF2196F3;
  t.iconName = u"star"_s;
  t.sortOrder = 4;
  // The tag writer puts out no created_at, so the reader fills in the clock's time. Only with kNow
  // here can a tag that went over the wire equal this one.
  t.createdAt = kNow;
  // The 7 microseconds at the end would be lost if update times were cut to milliseconds.
  t.updatedAt = DateTime::utc(2024, 3, 31, 1, 30, 0, 0, 7);
  t.version = 3;
  return t;
}

// Values differ from the reader's fallbacks, so that a lost key shows as a difference: type is 0
// where an absent type reads as 1, and showOnTimeline is false where an absent flag reads as true.
// A new field that travels should be set here in the same way.
ActivityModel fullActivity() {
  ActivityModel a;
  a.id = u"a1"_s;
  a.title = u"Run"_s;
  a.description = u"Slowly \"please\""_s;
  a.type = 0;
  a.status = 1;
  a.priority = 3;
  a.periodicity = 4;
  a.dueDate = CalendarDate(2024, 3, 31);
  a.endDate = CalendarDate(2024, 10, 27);
  a.dueTime = DateTime::local(2024, 3, 31, 9, 30);
  // A wall reading with 5 ms and 9 µs: times written without a zone must keep their fraction as
  // well.
  a.endTime = DateTime::local(2024, 3, 31, 10, 15, 20, 5, 9);
  a.iconName = u"run"_s;
  a.pinnedToTimeline = true;
  a.showOnTimeline = false;
  a.showInList = false;
  a.showInCategories = false;
  a.completedDates = {CalendarDate(2024, 3, 30), CalendarDate(2024, 3, 31)};
  a.repeatDays = {1, 3, 5};
  a.repeatInterval = 2;
  a.repeatEndDate = CalendarDate(2024, 12, 31);
  a.repeatCount = 10;
  a.monthlyPattern = 1;
  a.weekOfMonth = 2;
  a.rootSeriesId = u"root"_s;
  a.originalDueDate = CalendarDate(2024, 3, 29);
  a.sortOrder = 7;
  a.lastCompletedOn = CalendarDate(2024, 3, 31);
  a.tagIds = {u"t1"_s, u"t2"_s};
  a.knowledgeItemIds = {u"k1"_s};
  a.isDeleted = true;
  a.createdAt = DateTime::utc(2024, 1, 1, 8);
  // This lies 999 µs before 01:00 UTC, the moment summer time began in the EU that night. A slip
  // in rounding or zone would move it across the change.
  a.updatedAt = DateTime::utc(2024, 3, 31, 0, 59, 59, 999, 1);
  a.colorValue = 0xFF00AA11;
  a.notificationMinutesBefore = 15;
  a.version = 6;
  a.parentActivityId = u"parent"_s;
  a.relatedActivityIds = {u"r1"_s, u"r2"_s};
  return a;
}

KnowledgeItemModel fullKnowledge() {
  KnowledgeItemModel k;
  k.id = u"k1"_s;
  k.title = u"Notes"_s;
  // JSON held as a text: its quotes must be escaped on the way out, and it must come back as a
  // text, not as an object.
  k.content = u"{\"blocks\":[]}"_s;
  k.createdAt = DateTime::utc(2024, 1, 1);
  k.updatedAt = DateTime::utc(2024, 2, 1, 12);
  k.iconName = u"book"_s;
  k.colorValue = 0xFF123456;
  k.sortOrder = 2;
  k.tagIds = {u"t1"_s};
  k.isFavorite = true;
  k.isFullWidth = true;
  k.hideFromGraph = true;
  k.isDeleted = true;
  k.version = 9;
  k.parentId = u"root"_s;
  return k;
}

ActivityExceptionModel fullException() {
  ActivityExceptionModel e;
  e.id = u"e1"_s;
  e.seriesId = u"a1"_s;
  e.originalDate = DateTime::local(2024, 10, 27);
  e.overrideDueTime = DateTime::local(2024, 10, 27, 2, 30);
  e.overrideEndTime = DateTime::local(2024, 10, 27, 3, 45);
  e.overrideNotificationMinutesBefore = 5;
  e.overrideTitle = u"Moved"_s;
  e.overrideIconName = u"bell"_s;
  e.overrideDescription = u"desc"_s;
  e.overrideType = 2;
  // 0 is a set override and must not be taken for an absent one.
  e.overridePriority = 0;
  e.overrideStatus = 3;
  e.overrideColorValue = 0xFFABCDEF;
  // An empty list overrides the series with no tags, so it must come back as an empty list and not
  // as absent.
  e.overrideTagIds = QStringList{};
  e.overrideKnowledgeItemIds = QStringList{u"k1"_s};
  e.createdAt = DateTime::utc(2024, 10, 1);
  e.updatedAt = DateTime::utc(2024, 10, 27, 1, 0, 0, 0, 3);
  e.version = 4;
  return e;
}

// A readable activity object with `patch`'s members added or replaced (a null member removes the key).
WireValue activityWith(const char* patch) {
  // The base is a complete row that reads without error, so whatever a test then sees comes from
  // its patch alone.
  WireValue object = sent(transformer().activityToJson(fullActivity()));
  const WireValue changes = WireValue::parse(patch);
  for (const auto& [key, value] : changes.items()) {
    // The dash sets removal apart from a real null: {"-type":null} drops the key type, while
    // {"type":null} keeps the key and gives it a null.
    if (value.is_null() && key.front() == '-')
      object.erase(key.substr(1));
    else
      object[key] = value;
  }
  return object;
}

// A patch of one text member (lists held as JSON texts, colours), written without raw strings.
QByteArray holdingText(const char* key, const char* json) {
  // The JSON library does the escaping: for tag_ids and ["a",2] the patch is
  // {"tag_ids":"[\"a\",2]"}, a text whose content is JSON again.
  return QByteArray::fromStdString(WireValue{{key, json}}.dump());
}

QString days(const QList<CalendarDate>& list) {
  QStringList out;
  for (const CalendarDate& d : list)
    out << DateTimeExtensions::dayKey(d);
  return out.join(u',');
}

QString optionalText(const std::optional<qint64>& v) {
  return v ? QString::number(*v) : u"none"_s;
}

// The field of a read activity as text, for the table of reader cases.
QString field(const ActivityModel& a, const QString& name) {
  if (name == u"type")
    return QString::number(a.type);
  if (name == u"status")
    return QString::number(a.status);
  if (name == u"priority")
    return QString::number(a.priority);
  if (name == u"periodicity")
    return QString::number(a.periodicity);
  if (name == u"monthly_pattern")
    return optionalText(a.monthlyPattern);
  if (name == u"repeat_days") {
    QStringList out;
    for (const qint64 d : a.repeatDays)
      out << QString::number(d);
    return out.join(u',');
  }
  if (name == u"repeat_interval")
    return QString::number(a.repeatInterval);
  if (name == u"tag_ids")
    return a.tagIds.join(u',');
  if (name == u"completed_dates")
    return days(a.completedDates);
  if (name == u"due_date")
    return a.dueDate ? DateTimeExtensions::dayKey(*a.dueDate) : u"none"_s;
  if (name == u"due_time")
    return a.dueTime ? a.dueTime->toIso8601String() : u"none"_s;
  // Written in hexadecimal without a prefix, alpha first, so opaque ff00aa appears in the table as
  // ffff00aa.
  if (name == u"color_value")
    return a.colorValue ? QString::number(*a.colorValue, 16) : u"none"_s;
  if (name == u"created_at")
    return a.createdAt.toIso8601String();
  if (name == u"description")
    return a.description;
  if (name == u"show_on_timeline")
    return a.showOnTimeline ? u"true"_s : u"false"_s;
  if (name == u"version")
    return optionalText(a.version);
  // Aborts the run, so that a mistyped field name in the table cannot pass as an empty value.
  qFatal("unknown field %s", qPrintable(name));
}

// A row's text as a peer writes it, with `patch`'s members added or replaced in place (a null member whose
// key starts with "-" removes the key) and `lead`, raw member text, written first.
QByteArray rowText(const WireObject& row, const char* patch = "{}", const char* lead = "") {
  WireObject object = row;
  const WireObject changes = WireObject::parse(patch);
  for (const auto& [key, value] : changes.items()) {
    if (value.is_null() && key.front() == '-')
      object.erase(key.substr(1));
    else
      object[key] = value;
  }
  std::string text = object.dump();
  // Put in as raw text right after the opening brace, because a tree cannot hold these cases as
  // written: a key given twice, an escape inside a key, a number beyond 64 bits. With the lead
  // "x":1 the text {"id":"a"} becomes {"x":1,"id":"a"}, and an empty object gets no comma.
  if (*lead != '\0')
    text.insert(1, std::string(lead) + (object.empty() ? "" : ","));
  return QByteArray::fromStdString(text);
}

QByteArray activityText(const char* patch = "{}", const char* lead = "") {
  return rowText(transformer().activityToJson(fullActivity()), patch, lead);
}

}  // namespace

// Reads `text` straight and through its tree: the straight read gives the tree reader's row, or none when
// `direct` is false, and none where the tree reader refuses the row.
template <typename FromText, typename FromTree>
void compareReaders(const QByteArray& text, bool direct, FromText fromText, FromTree fromTree) {
  // The workspace has read a row before, as it has for every row but a batch's first.
  FlatJsonObject workspace;
  // Anything left over from this first row, such as its title or its lists, would show up in the
  // row under test if the reader did not clear its workspace.
  const QByteArray before = activityText();
  QVERIFY(
      transformer().activityFromText(std::string_view(before.constData(), size_t(before.size())), workspace));
  // The view only borrows the bytes of `text`, which has to stay alive until both readers are
  // done.
  const std::string_view view(text.constData(), size_t(text.size()));
  const auto read = fromText(view, workspace);
  // Pins down which way the row took. A straight reader that gave up too often would still lead to
  // right rows through the tree, and only this check would notice.
  QCOMPARE(read.has_value(), direct);
  const auto tree = parseJsonInput<WireValue>(view);
  // Text that does not parse as JSON has no tree to compare with, so the straight reader must have
  // refused it too.
  if (!tree) {
    QVERIFY(!read);
    return;
  }
  try {
    const auto expected = fromTree(*tree);
    // With no straight result there is nothing to compare: the tree reader may well accept the
    // row, and that is the case the straight reader leaves to it.
    if (read)
      QVERIFY(*read == expected);
  } catch (const WireFormatError&) {
    // A row the tree reader refuses must not slip in by the straight way.
    QVERIFY(!read);
  }
}

// Several tables are filled by calling the writers, so a failing writer can show up while a _data
// slot runs, before the test itself has started.
class TestDataTransformer : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void keysInTheirFixedOrder_data() {
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("keys");
    // Default rows are enough here, since the writers put out a key even when its value is absent.
    // The lists fix both names and order, so a new member must be entered at its exact place.
    const DataTransformer t = transformer();
    QTest::newRow("tag") << keysOf(t.tagToJson(TagModel{}))
                         << u"id,name,color,icon,order_index,is_deleted,updated_at,version"_s;
    // Periodicity goes out under two keys, because older peers know the values by other names than
    // the ones periodicity_v2 uses.
    QTest::newRow("activity")
        << keysOf(t.activityToJson(ActivityModel{}))
        << u"id,title,description,type,status,priority,periodicity,periodicity_v2,due_date,end_date,due_time,"
           "end_time,icon_name,pinned_to_timeline,show_on_timeline,show_in_list,show_in_categories,"
           "completed_dates,repeat_days,repeat_interval,repeat_end_date,repeat_count,monthly_pattern,"
           "week_of_month,root_series_id,original_due_date,order_index,last_completed_on,tag_ids,"
           "knowledge_item_ids,is_deleted,created_at,updated_at,color_value,notification_minutes_before,"
           "version,parent_activity_id,related_activity_ids"_s;
    QTest::newRow("knowledge") << keysOf(t.knowledgeToJson(KnowledgeItemModel{}))
                               << u"id,title,content,content_type,icon_name,color_value,is_favorite,tag_ids,"
                                  "order_index,is_deleted,parent_id,hide_from_graph,is_full_width,created_at,"
                                  "updated_at,version"_s;
    QTest::newRow("exception")
        << keysOf(t.activityExceptionToJson(ActivityExceptionModel{}))
        << u"id,series_id,original_date,override_due_time,override_end_time,"
           "override_notification_minutes_before,override_title,override_icon_name,override_description,"
           "override_type,override_priority,override_status,override_color_value,override_tag_ids,"
           "override_knowledge_item_ids,is_deleted,created_at,updated_at,version"_s;
  }
  void keysInTheirFixedOrder() {
    QFETCH(QString, written);
    QFETCH(QString, keys);
    QCOMPARE(written, keys);
  }

  // Empty rows: null for every absent value, the documented defaults for the rest, byte for byte.
  void emptyRowsWriteNullsAndDefaults() {
    const DataTransformer t = transformer();
    QCOMPARE(
        json(t.tagToJson(TagModel{})),
        QString::fromUtf8(R"({"id":"","name":"","color":null,"icon":null,"order_index":0,"is_deleted":false,)"
                          R"("updated_at":null,"version":null})"));
    ActivityExceptionModel e;
    // The original day goes out as a wall reading without a zone mark, while the creation and
    // update times below end in Z.
    e.originalDate = DateTime::local(2024, 3, 5);
    e.createdAt = DateTime::utc(2024, 3, 5);
    e.updatedAt = DateTime::utc(2024, 3, 5, 10);
    // No version is set on this row, yet it is written as 1, where the empty tag above writes
    // null.
    QCOMPARE(
        json(t.activityExceptionToJson(e)),
        QString::fromUtf8(
            R"({"id":"","series_id":"","original_date":"2024-03-05T00:00:00.000","override_due_time":null,)"
            R"("override_end_time":null,"override_notification_minutes_before":null,"override_title":null,)"
            R"("override_icon_name":null,"override_description":null,"override_type":null,)"
            R"("override_priority":null,"override_status":null,"override_color_value":null,)"
            R"("override_tag_ids":null,"override_knowledge_item_ids":null,"is_deleted":false,)"
            R"("created_at":"2024-03-05T00:00:00.000Z","updated_at":"2024-03-05T10:00:00.000Z","version":1})"));
    const WireObject activity = t.activityToJson(ActivityModel{});
    QCOMPARE(json(activity["order_index"]), u"0"_s);
    QCOMPARE(json(activity["completed_dates"]), u"[]"_s);
    QCOMPARE(json(activity["monthly_pattern"]), u"null"_s);
    QCOMPARE(json(t.knowledgeToJson(KnowledgeItemModel{})["content_type"]), u"\"markdown\""_s);
  }

  void everyKindSurvivesTheWire() {
    const DataTransformer t = transformer();
    QCOMPARE(t.tagFromJson(sent(t.tagToJson(fullTag()))), fullTag());
    QCOMPARE(t.activityFromJson(sent(t.activityToJson(fullActivity()))), fullActivity());
    QCOMPARE(t.knowledgeFromJson(sent(t.knowledgeToJson(fullKnowledge()))), fullKnowledge());
    QCOMPARE(t.activityExceptionFromJson(sent(t.activityExceptionToJson(fullException()))), fullException());
    // The full exception checks an empty tag list, and this one the missing list: both must keep
    // their own meaning on the way.
    ActivityExceptionModel bare = fullException();
    bare.overrideTagIds.reset();
    bare.overrideType.reset();
    QCOMPARE(t.activityExceptionFromJson(sent(t.activityExceptionToJson(bare))), bare);
  }

  // Weekday numbers a peer stored beyond 32 bits go out as stored: cut to 32 bits, 4294967297 would be 1,
  // Monday.
  void wideWeekdayNumbersLeaveAsStored() {
    const DataTransformer t = transformer();
    ActivityModel a = fullActivity();
    // The first three are 2^32 + 1, 1 - 2^32 and 2^60 + 1, and each would become 1 if cut to 32
    // bits. The list must also read back unchanged.
    a.repeatDays = {4294967297, -4294967295, 1152921504606846977, 3};
    const WireObject written = t.activityToJson(a);
    QCOMPARE(json(written["repeat_days"]), u"[4294967297,-4294967295,1152921504606846977,3]"_s);
    QCOMPARE(t.activityFromJson(sent(written)).repeatDays, a.repeatDays);
  }

  // Update times decide which write wins on another device, so they travel as instants; days and
  // wall-clock readings stay local.
  void updateTimesTravelAsUtcInstants() {
    const DataTransformer t = transformer();
    ActivityModel a = fullActivity();
    // 02:30 on the night Berlin turns its clocks back: a wall text alone would be ambiguous.
    a.updatedAt = DateTime::local(2024, 10, 27, 2, 30, 0, 0, 250);
    // In Berlin this reading does not exist, as clocks jump from 02:00 to 03:00 that night.
    // Whatever instant the constructor makes of it must come back.
    a.createdAt = DateTime::local(2024, 3, 31, 2, 30);
    const WireObject written = t.activityToJson(a);
    const QString updated = QString::fromStdString(written["updated_at"].get<std::string>());
    QVERIFY2(updated.endsWith(u'Z'), qPrintable(updated));
    QVERIFY(QString::fromStdString(written["created_at"].get<std::string>()).endsWith(u'Z'));
    // A due time and a due day carry no zone mark, so 09:30 stays 09:30 on a device in any zone.
    QCOMPARE(QString::fromStdString(written["due_time"].get<std::string>()), u"2024-03-31T09:30:00.000"_s);
    QCOMPARE(QString::fromStdString(written["due_date"].get<std::string>()), u"2024-03-31T00:00:00.000"_s);

    const ActivityModel read = t.activityFromJson(sent(written));
    QVERIFY(read.updatedAt->isAtSameMomentAs(*a.updatedAt));
    // The remainder by 1000 leaves the microseconds below the last full millisecond, here the 250
    // set above.
    QCOMPARE(read.updatedAt->microsecondsSinceEpoch() % 1000, 250);
    QVERIFY(read.createdAt.isAtSameMomentAs(a.createdAt));
    QCOMPARE(read.dueTime, a.dueTime);
    QCOMPARE(read.dueDate, a.dueDate);

    // A writer in another zone: the same instant under any local zone.
    const WireValue eastern = activityWith(R"({"updated_at":"2024-10-27T03:30:00.000+02:00"})");
    // 03:30 at an offset of +02:00 is 01:30 UTC.
    QCOMPARE(t.activityFromJson(eastern).updatedAt->microsecondsSinceEpoch(),
             DateTime::utc(2024, 10, 27, 1, 30).microsecondsSinceEpoch());
  }

  void enumerationsOutOfRangeWriteTheirFallback() {
    const DataTransformer t = transformer();
    // Positions outside their enumeration go out under a fallback name instead of failing. Only
    // the monthly pattern has no such name and becomes null.
    ActivityModel a;
    a.type = 7;
    a.status = 9;
    a.priority = -1;
    a.periodicity = 8;
    a.monthlyPattern = 3;
    WireObject out = t.activityToJson(a);
    QCOMPARE(json(out["type"]), u"\"task\""_s);
    QCOMPARE(json(out["status"]), u"\"pending\""_s);
    QCOMPARE(json(out["priority"]), u"\"medium\""_s);
    QCOMPARE(json(out["periodicity"]), u"\"none\""_s);
    QCOMPARE(json(out["periodicity_v2"]), u"\"none\""_s);
    QCOMPARE(json(out["monthly_pattern"]), u"null"_s);
    a.periodicity = 4;  // weekly: older peers know it as "yearly"
    // Status 0 goes out as the same word as the impossible 9 above, so a receiver cannot tell the
    // two apart.
    a.status = 0;
    out = t.activityToJson(a);
    QCOMPARE(json(out["periodicity"]), u"\"yearly\""_s);
    QCOMPARE(json(out["periodicity_v2"]), u"\"weekly\""_s);
    QCOMPARE(json(out["status"]), u"\"pending\""_s);
  }

  // Each patch changes the full activity, and the last column is what the reader makes of the
  // named field. These members have a fallback, so a bad value does not cost the whole row.
  // unreadableObjectsThrow lists the values that do.
  void lenientActivityReaders_data() {
    QTest::addColumn<QByteArray>("patch");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("expected");
    QTest::newRow("status in_progress") << QByteArray(R"({"status":"in_progress"})") << u"status"_s << u"1"_s;
    QTest::newRow("status notStarted") << QByteArray(R"({"status":"notStarted"})") << u"status"_s << u"0"_s;
    QTest::newRow("status unknown") << QByteArray(R"({"status":"done"})") << u"status"_s << u"0"_s;
    // A number is taken as the position itself, without going through a name.
    QTest::newRow("status number") << QByteArray(R"({"status":3})") << u"status"_s << u"3"_s;
    // The full row holds type 0, so the expected 1 can only come from the fallback for unknown
    // names.
    QTest::newRow("type unknown") << QByteArray(R"({"type":"chore"})") << u"type"_s << u"1"_s;
    // Fractions are cut, not rounded: 2.9 gives 2.
    QTest::newRow("type number") << QByteArray(R"({"type":2.9})") << u"type"_s << u"2"_s;
    QTest::newRow("type absent") << QByteArray(R"({"-type":null})") << u"type"_s << u"1"_s;
    QTest::newRow("priority unknown") << QByteArray(R"({"priority":"urgent"})") << u"priority"_s << u"1"_s;
    QTest::newRow("v2 wins") << QByteArray(R"({"periodicity":"yearly","periodicity_v2":"weekly"})")
                             << u"periodicity"_s << u"4"_s;
    // Without periodicity_v2 the older key counts, and there weekly means position 2. Under the
    // newer key the same word means 4.
    QTest::newRow("legacy weekly") << QByteArray(R"({"periodicity":"weekly","-periodicity_v2":null})")
                                   << u"periodicity"_s << u"2"_s;
    // The newer key holds a name the reader does not know, so the older key decides, and custom is
    // position 5.
    QTest::newRow("legacy custom") << QByteArray(R"({"periodicity":"custom","periodicity_v2":"hourly"})")
                                   << u"periodicity"_s << u"5"_s;
    QTest::newRow("legacy number") << QByteArray(R"({"periodicity":4,"periodicity_v2":null})")
                                   << u"periodicity"_s << u"4"_s;
    QTest::newRow("legacy number out of range")
        << QByteArray(R"({"periodicity":8,"-periodicity_v2":null})") << u"periodicity"_s << u"0"_s;
    QTest::newRow("monthly name") << QByteArray(R"({"monthly_pattern":"lastDayOfMonth"})")
                                  << u"monthly_pattern"_s << u"2"_s;
    // An unknown pattern becomes absent, not 0, because 0 is itself a position.
    QTest::newRow("monthly number out of range")
        << QByteArray(R"({"monthly_pattern":3})") << u"monthly_pattern"_s << u"none"_s;
    // A list may arrive as a text that holds JSON. "[2, 4]" parses, while "2,4" in the next row
    // does not and gives an empty list.
    QTest::newRow("repeat days in a text")
        << QByteArray(R"({"repeat_days":"[2, 4]"})") << u"repeat_days"_s << u"2,4"_s;
    QTest::newRow("repeat days bad text")
        << QByteArray(R"({"repeat_days":"2,4"})") << u"repeat_days"_s << u""_s;
    // For numbers an object is read as the list of its values, with 7.5 cut to 7.
    QTest::newRow("repeat days object")
        << QByteArray(R"({"repeat_days":{"a":6,"b":7.5}})") << u"repeat_days"_s << u"6,7"_s;
    QTest::newRow("repeat interval fraction")
        << QByteArray(R"({"repeat_interval":3.9})") << u"repeat_interval"_s << u"3"_s;
    QTest::newRow("repeat interval absent")
        << QByteArray(R"({"-repeat_interval":null})") << u"repeat_interval"_s << u"1"_s;
    // For ids it is the keys of an object that count, and their values are ignored.
    QTest::newRow("tag ids object") << QByteArray(R"({"tag_ids":{"x":true,"y":1}})") << u"tag_ids"_s
                                    << u"x,y"_s;
    // The number 2 among the ids becomes the text 2 and is not dropped.
    QTest::newRow("tag ids in a text") << holdingText("tag_ids", R"(["a",2])") << u"tag_ids"_s << u"a,2"_s;
    QTest::newRow("tag ids bad text") << QByteArray(R"({"tag_ids":"a,b"})") << u"tag_ids"_s << u""_s;
    QTest::newRow("tag ids number") << QByteArray(R"({"tag_ids":5})") << u"tag_ids"_s << u""_s;
    // The Z must not shift the day. Turned into local time west of Greenwich, midnight UTC would
    // fall on 30 March.
    QTest::newRow("completed day in UTC") << QByteArray(R"({"completed_dates":["2024-03-31T00:00:00.000Z"]})")
                                          << u"completed_dates"_s << u"2024-03-31"_s;
    QTest::newRow("completed days in a text")
        << holdingText("completed_dates", R"(["2024-01-02T00:00:00.000"])") << u"completed_dates"_s
        << u"2024-01-02"_s;
    // One bad day inside a text empties the whole list, the good day included. The same bad day in
    // a real list refuses the row, as unreadableObjectsThrow shows.
    QTest::newRow("completed days bad text")
        << holdingText("completed_dates", R"(["2024-01-02","x"])") << u"completed_dates"_s << u""_s;
    QTest::newRow("due date unparsable")
        << QByteArray(R"({"due_date":"soon"})") << u"due_date"_s << u"none"_s;
    QTest::newRow("due date in UTC") << QByteArray(R"({"due_date":"2024-10-27T00:00:00.000Z"})")
                                     << u"due_date"_s << u"2024-10-27"_s;
    // A due time is a wall reading, so the Z is ignored and 02:30 stays. The expected text comes
    // from the same local constructor, since some zones skip that reading on this night.
    QTest::newRow("due time in UTC keeps its clock")
        << QByteArray(R"({"due_time":"2024-03-31T02:30:00.000Z"})") << u"due_time"_s
        << DateTime::local(2024, 3, 31, 2, 30).toIso8601String();
    // Six digits carry no alpha, so the colour is made opaque: ff00aa is read as ffff00aa.
    QTest::newRow("colour lower case")
        << holdingText("color_value", "#ff00aa") << u"color_value"_s << u"ffff00aa"_s;
    // Blanks around the digits are trimmed, and the hash may be missing.
    QTest::newRow("colour without hash")
        << QByteArray(R"({"color_value":" ff00aa "})") << u"color_value"_s << u"ffff00aa"_s;
    // Eight digits are refused as a whole. Neither end is cut off to make six.
    QTest::newRow("colour of eight digits")
        << holdingText("color_value", "#80ff00aa") << u"color_value"_s << u"none"_s;
    QTest::newRow("colour not hexadecimal")
        << holdingText("color_value", "#gg00aa") << u"color_value"_s << u"none"_s;
    // This text has six characters as well, but x is not a hexadecimal digit.
    QTest::newRow("colour with 0x") << QByteArray(R"({"color_value":"0x12ab"})") << u"color_value"_s
                                    << u"none"_s;
    // 4660 is 0x1234, which becomes ff001234 once it is made opaque.
    QTest::newRow("colour number") << QByteArray(R"({"color_value":4660})") << u"color_value"_s
                                   << u"ff001234"_s;
    // 2147489331 is 0x80001633. Its alpha of 80 is replaced by ff, so numbers lose their
    // transparency just as texts do.
    QTest::newRow("colour number with alpha")
        << QByteArray(R"({"color_value":2147489331})") << u"color_value"_s << u"ff001633"_s;
    QTest::newRow("created absent") << QByteArray(R"({"-created_at":null})") << u"created_at"_s
                                    << kNow.toIso8601String();
    // An activity with an unreadable creation time is kept and gets the clock's time. For a tag or
    // an exception the same fault refuses the row.
    QTest::newRow("created unparsable")
        << QByteArray(R"({"created_at":"yesterday"})") << u"created_at"_s << kNow.toIso8601String();
    QTest::newRow("description null") << QByteArray(R"({"description":null})") << u"description"_s << u""_s;
    // The full row holds false, so true can only come from the fallback.
    QTest::newRow("flag absent") << QByteArray(R"({"-show_on_timeline":null})") << u"show_on_timeline"_s
                                 << u"true"_s;
    QTest::newRow("version absent") << QByteArray(R"({"-version":null})") << u"version"_s << u"none"_s;
  }
  void lenientActivityReaders() {
    QFETCH(QByteArray, patch);
    QFETCH(QString, field);
    QFETCH(QString, expected);
    // The leading :: reaches the helper function, which the fetched variable of the same name
    // hides here.
    QCOMPARE(::field(transformer().activityFromJson(activityWith(patch.constData())), field), expected);
  }

  void lenientReadersOfTheOtherKinds() {
    const DataTransformer t = transformer();
    // A tag's icon may come under two keys. icon_name wins when it has a value, and a null there
    // lets icon count, as the second read below shows.
    const TagModel tag =
        t.tagFromJson(WireValue::parse(R"({"id":"t","name":"n","icon_name":"a","icon":"b"})"));
    QCOMPARE(tag.iconName, std::optional<QString>(u"a"_s));
    QCOMPARE(tag.createdAt, kNow);
    QVERIFY(!tag.updatedAt && !tag.version && !tag.sortOrder && !tag.isDeleted && !tag.color);
    QCOMPARE(t.tagFromJson(WireValue::parse(R"({"id":"t","name":"n","icon_name":null,"icon":"b"})")).iconName,
             std::optional<QString>(u"b"_s));

    // The unusual content_type does not refuse the page, and flags missing from the text read as
    // false.
    const KnowledgeItemModel page = t.knowledgeFromJson(WireValue::parse(
        R"({"id":"k","title":"T","content":"c","content_type":"html","updated_at":"2024-01-01T00:00:00.000Z"})"));
    QVERIFY(!page.hideFromGraph && !page.isFullWidth && !page.parentId && page.tags.isEmpty() &&
            !page.categoryId);

    const ActivityExceptionModel e = t.activityExceptionFromJson(WireValue::parse(
        R"({"id":"e","series_id":"s","original_date":"2024-03-05T00:00:00.000Z",)"
        R"("override_type":"event","override_status":"in_progress","override_priority":null,)"
        R"("override_tag_ids":[],"updated_at":"2024-03-05T10:00:00.000Z"})"));
    // The original day keeps its date although the text ends in Z, because it names a day of the
    // series and not an instant.
    QCOMPARE(e.originalDate, DateTime::local(2024, 3, 5));
    QCOMPARE(e.overrideType, std::optional<qint64>(2));
    QCOMPARE(e.overrideStatus, std::optional<qint64>(1));
    QVERIFY(!e.overridePriority);
    // An empty list is an override (no tags); an absent one is none, so the series' pages stay.
    QCOMPARE(e.overrideTagIds, std::optional<QStringList>(QStringList{}));
    QVERIFY(!e.overrideKnowledgeItemIds);
    QVERIFY(!e.version);
    QCOMPARE(e.createdAt, kNow);
  }

  // Lists the members a row cannot do without, each missing or of a wrong kind. An activity's
  // object is a patch over the full row, while for the other kinds it is the complete text.
  void unreadableObjectsThrow_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("object");
    QTest::newRow("not an object") << u"tag"_s << QByteArray(R"([{"id":"t","name":"n"}])");
    QTest::newRow("tag without id") << u"tag"_s << QByteArray(R"({"name":"n"})");
    QTest::newRow("tag name a number") << u"tag"_s << QByteArray(R"({"id":"t","name":5})");
    // A tag may come without an update time, but one that is present must be readable. The other
    // kinds need the time in every case.
    QTest::newRow("tag bad update") << u"tag"_s << QByteArray(R"({"id":"t","name":"n","updated_at":"now"})");
    QTest::newRow("tag update a number") << u"tag"_s << QByteArray(R"({"id":"t","name":"n","updated_at":1})");
    QTest::newRow("tag bad creation") << u"tag"_s << QByteArray(R"({"id":"t","name":"n","created_at":"x"})");
    QTest::newRow("activity without update") << u"activity"_s << QByteArray(R"({"-updated_at":null})");
    QTest::newRow("activity null update") << u"activity"_s << QByteArray(R"({"updated_at":null})");
    // The text has the shape of a date, but month 13 does not exist.
    QTest::newRow("activity bad update") << u"activity"_s << QByteArray(R"({"updated_at":"2024-13-01"})");
    QTest::newRow("activity without title") << u"activity"_s << QByteArray(R"({"-title":null})");
    QTest::newRow("activity id a number") << u"activity"_s << QByteArray(R"({"id":7})");
    QTest::newRow("activity bad completed day")
        << u"activity"_s << QByteArray(R"({"completed_dates":["2024-01-01","x"]})");
    QTest::newRow("page without content")
        << u"knowledge"_s << QByteArray(R"({"id":"k","title":"T","updated_at":"2024-01-01T00:00:00Z"})");
    // The empty content is fine here, so it is the missing update time alone that refuses the
    // page.
    QTest::newRow("page without update")
        << u"knowledge"_s << QByteArray(R"({"id":"k","title":"T","content":""})");
    QTest::newRow("exception without series")
        << u"exception"_s
        << QByteArray(R"({"id":"e","original_date":"2024-03-05","updated_at":"2024-03-05T00:00:00Z"})");
    QTest::newRow("exception without original day")
        << u"exception"_s << QByteArray(R"({"id":"e","series_id":"s","updated_at":"2024-03-05T00:00:00Z"})");
    QTest::newRow("exception bad original day")
        << u"exception"_s
        << QByteArray(
               R"({"id":"e","series_id":"s","original_date":"5.3.","updated_at":"2024-03-05T00:00:00Z"})");
    QTest::newRow("exception without update")
        << u"exception"_s << QByteArray(R"({"id":"e","series_id":"s","original_date":"2024-03-05"})");
    QTest::newRow("exception bad creation")
        << u"exception"_s
        << QByteArray(R"({"id":"e","series_id":"s","original_date":"2024-03-05","created_at":"x",)"
                      R"("updated_at":"2024-03-05T00:00:00Z"})");
  }
  void unreadableObjectsThrow() {
    QFETCH(QString, kind);
    QFETCH(QByteArray, object);
    const DataTransformer t = transformer();
    if (kind == u"tag")
      QVERIFY_THROWS_EXCEPTION(WireFormatError, t.tagFromJson(WireValue::parse(object.constData())));
    else if (kind == u"activity")
      QVERIFY_THROWS_EXCEPTION(WireFormatError, t.activityFromJson(activityWith(object.constData())));
    else if (kind == u"knowledge")
      QVERIFY_THROWS_EXCEPTION(WireFormatError, t.knowledgeFromJson(WireValue::parse(object.constData())));
    else
      QVERIFY_THROWS_EXCEPTION(WireFormatError,
                               t.activityExceptionFromJson(WireValue::parse(object.constData())));
  }

  void colourWriter_data() {
    QTest::addColumn<qint64>("color");
    QTest::addColumn<QString>("hex");
    QTest::newRow("opaque") << qint64(0xFF2196F3) << u"#2196F3"_s;
    // The written form has no place for alpha, so 0x80ABCDEF and 0xFFABCDEF both go out as
    // #ABCDEF.
    QTest::newRow("half alpha") << qint64(0x80ABCDEF) << u"#ABCDEF"_s;
    QTest::newRow("no alpha, padded") << qint64(0x00000A0B) << u"#000A0B"_s;
  }
  void colourWriter() {
    QFETCH(qint64, color);
    QFETCH(QString, hex);
    QCOMPARE(DataTransformer::colorToHex(color), hex);
    // Reads the digits back in lower case and without the hash. Alpha always returns as FF, so
    // 0x80ABCDEF comes back as 0xFFABCDEF.
    QCOMPARE(DataTransformer::parseColor(WireValue(hex.toLower().mid(1).toStdString())),
             std::optional<qint64>(0xFF000000LL | (color & 0xFFFFFF)));
  }

  // A row read straight from its text gives what the reader of its tree gives, or leaves the row to that
  // reader; `direct` says which is expected.
  void textReaderMatchesTreeReader_data() {
    // With `direct` false the straight reader must give no row, whether the tree reader then
    // accepts the text or refuses it.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("direct");
    const DataTransformer t = transformer();
    const auto activity = [](const char* name, QByteArray text, bool direct) {
      QTest::newRow(name) << u"activity"_s << text << direct;
    };
    activity("as written", activityText(), true);
    ActivityModel empty;
    // An activity without an update time is refused, so the otherwise empty row needs one.
    empty.updatedAt = DateTime::utc(2024, 5, 1);
    activity("empty row", rowText(t.activityToJson(empty)), true);
    activity("white space around", "\n " + activityText() + " \t", true);
    activity("escapes",
             activityText(R"({"-title":null})",
                          "\"title\":\"caf\\u00e9 \\ud83d\\ude00 \\u0000 \\\"q\\\" \\\\ \\/ \\n \\u001f\""),
             true);
    // The patch is parsed and dumped again, so its escapes reach the reader as plain UTF-8 bytes.
    activity("raw non-ASCII", activityText(R"({"description":"\u00fcber \u65e5\u672c \ud83d\ude00"})"), true);
    // Members the reader does not know are passed over, nested lists and objects included, and
    // reading goes on behind them.
    activity("unknown keys", activityText(R"({"extra":{"a":[1,{"b":null}],"c":"\u0041"},"more":[[1],{}]})"),
             true);
    activity("missing optional fields",
             activityText(R"({"-description":null,"-type":null,"-created_at":null,)"
                          R"("-repeat_interval":null,"-show_on_timeline":null})"),
             true);
    activity("nulls",
             activityText(R"({"description":null,"type":null,"status":null,"due_date":null,)"
                          R"("tag_ids":null,"repeat_days":null,"color_value":null,"version":null})"),
             true);
    // Objects in place of lists are left to the tree reader, which takes their values or keys.
    activity("object of numbers", activityText(R"({"repeat_days":{"a":6}})"), false);
    // Wrong kinds in members that have a fallback do not stop the straight reader, but it has to
    // arrive at the same fallbacks as the tree reader.
    activity("wrong types",
             activityText(R"({"description":5,"type":true,"status":[1],"priority":{},)"
                          R"("show_in_list":"yes","icon_name":7,"due_date":3,)"
                          R"("created_at":1,"tag_ids":5,"version":"9"})"),
             true);
    activity("names",
             activityText(
                 R"({"status":"in_progress","type":"chore","priority":"high",)"
                 R"("periodicity":"custom","periodicity_v2":"hourly","monthly_pattern":"lastDayOfMonth"})"),
             true);
    activity("numbers for names",
             activityText(R"({"status":3,"type":2.9,"periodicity":4,"periodicity_v2":null,)"
                          R"("monthly_pattern":3})"),
             true);
    // 18446744073709551615 is 2^64 - 1, above the signed range, and -9223372036854775808 is the
    // lowest signed value. Both readers must turn such numbers into the same stored ones.
    activity("big numbers",
             activityText(R"({"version":18446744073709551615,"order_index":-9223372036854775808,)"
                          R"("repeat_interval":1e300,"repeat_count":-1.5e300,"week_of_month":-0})"),
             true);
    // 2^64 is one more than the largest whole number in the row above, and here the straight
    // reader hands over. The row's own version is removed so that the key is not given twice.
    activity("beyond 64 bits", activityText(R"({"-version":null})", R"("version":18446744073709551616)"),
             false);
    // 1e400 is above the largest double, about 1.8e308, so no row may come from the straight
    // reader.
    activity("beyond a double", activityText(R"({"-order_index":null})", R"("order_index":1e400)"), false);
    activity("lists in texts",
             activityText("{\"repeat_days\":\"[2, 4]\",\"tag_ids\":\"[\\\"a\\\",2]\","
                          "\"completed_dates\":\"[\\\"2024-01-02T00:00:00.000\\\"]\"}"),
             true);
    activity("lists of mixed elements", activityText(R"({"repeat_days":[1,"x",2.5,null,[3],{"a":4}]})"),
             true);
    // A number among the ids of a real list leaves the row to the tree reader, though the same
    // list inside a text is read straight above.
    activity("texts of mixed elements", activityText(R"({"tag_ids":["a",2]})"), false);
    activity("keys for a list", activityText(R"({"tag_ids":{"y":1,"x":true}})"), false);
    activity("colours", activityText("{\"color_value\":\" #ff00aa \"}"), true);
    activity("colour number", activityText(R"({"color_value":2147489331})"), true);
    // The unreadable creation time takes the clock's time in both readers. They share one fixed
    // clock, so the rows can still be equal.
    activity("times",
             activityText(R"({"due_time":"2024-03-31T02:30:00.000Z","due_date":"2024-10-27T00:00:00.000Z",)"
                          R"("updated_at":"2024-10-27T03:30:00.000+02:00","created_at":"yesterday"})"),
             true);
    activity("missing title", activityText(R"({"-title":null})"), false);
    activity("title a number", activityText(R"({"title":5})"), false);
    activity("without update", activityText(R"({"updated_at":null})"), false);
    activity("bad update", activityText(R"({"updated_at":"2024-13-01"})"), false);
    activity("bad completed day", activityText(R"({"completed_dates":["2024-01-01","x"]})"), false);
    // The row has a title of its own further on. Which of two equal keys counts is left to the
    // tree reader.
    activity("repeated key", activityText("{}", R"("title":"first")"), false);
    activity("key with an escape", activityText("{}", R"("ti\u0074le":"escaped")"), false);
    // Seventy nested lists in a member nobody reads: the straight reader gives up at such depth,
    // whereas the shallow nesting under "unknown keys" passes.
    activity("deep unknown value",
             activityText("{}", (R"("deep":)" + std::string(70, '[') + std::string(70, ']')).c_str()), false);
    activity("not an object", QByteArray(R"(["a"])"), false);
    activity("text after the object", activityText() + " x", false);
    // The tab is put in after the dump, which would have escaped it. JSON does not allow a raw
    // control character inside a text.
    activity("control character", activityText(R"({"title":"a"})").replace("\"a\"", "\"a\tb\""), false);
    // The byte C3 opens a two-byte character in UTF-8, but the closing quote follows it.
    activity("broken UTF-8", activityText(R"({"title":"a"})").replace("\"a\"", "\"a\xc3\""), false);
    // Half of a surrogate pair stands for no character, and a fault in an unknown member counts as
    // much as one in a known member.
    activity("lone surrogate", activityText("{}", R"("x":"\ud83d")"), false);

    QTest::newRow("tag") << u"tag"_s << rowText(t.tagToJson(fullTag())) << true;
    QTest::newRow("tag icon fallback")
        << u"tag"_s << QByteArray(R"({"id":"t","name":"n","icon_name":null,"icon":"b"})") << true;
    QTest::newRow("tag bad creation")
        << u"tag"_s << QByteArray(R"({"id":"t","name":"n","created_at":"x"})") << false;
    QTest::newRow("page") << u"knowledge"_s << rowText(t.knowledgeToJson(fullKnowledge())) << true;
    QTest::newRow("page without content")
        << u"knowledge"_s << QByteArray(R"({"id":"k","title":"T","updated_at":"2024-01-01T00:00:00Z"})")
        << false;
    QTest::newRow("exception") << u"exception"_s << rowText(t.activityExceptionToJson(fullException()))
                               << true;
    // Names, a null, an empty list and a list inside a text in one row, so the straight reader has
    // to follow the lenient rules for overrides too.
    QTest::newRow("exception overrides")
        << u"exception"_s
        << QByteArray(R"({"id":"e","series_id":"s","original_date":"2024-03-05T00:00:00.000Z",)"
                      R"("override_type":"event","override_status":"in_progress","override_priority":null,)"
                      "\"override_tag_ids\":[],\"override_knowledge_item_ids\":\"[\\\"k\\\"]\",\"updated_"
                      "at\":\"2024-03-05T10:00:00.000Z\"}")
        << true;
    QTest::newRow("exception without original day")
        << u"exception"_s << QByteArray(R"({"id":"e","series_id":"s","updated_at":"2024-03-05T00:00:00Z"})")
        << false;
  }
  void textReaderMatchesTreeReader() {
    QFETCH(QString, kind);
    QFETCH(QByteArray, text);
    QFETCH(bool, direct);
    const DataTransformer t = transformer();
    using namespace std::placeholders;
    // Each bind gives compareReaders the two call shapes it expects: the text with the workspace,
    // and the tree alone. They hold a pointer to `t`, which outlives the calls.
    if (kind == u"activity")
      compareReaders(text, direct, std::bind(&DataTransformer::activityFromText, &t, _1, _2),
                     std::bind(&DataTransformer::activityFromJson, &t, _1));
    else if (kind == u"tag")
      compareReaders(text, direct, std::bind(&DataTransformer::tagFromText, &t, _1, _2),
                     std::bind(&DataTransformer::tagFromJson, &t, _1));
    else if (kind == u"knowledge")
      compareReaders(text, direct, std::bind(&DataTransformer::knowledgeFromText, &t, _1, _2),
                     std::bind(&DataTransformer::knowledgeFromJson, &t, _1));
    else
      compareReaders(text, direct, std::bind(&DataTransformer::activityExceptionFromText, &t, _1, _2),
                     std::bind(&DataTransformer::activityExceptionFromJson, &t, _1));
  }

  // An activity written straight as text is the text its tree dumps to.
  void activityTextIsTheTreesText_data() {
    QTest::addColumn<ActivityModel>("activity");
    QTest::newRow("full") << fullActivity();
    QTest::newRow("empty") << ActivityModel{};
    ActivityModel odd = fullActivity();
    // Quotes, the backslash, line feed, tab and U+0001 must be escaped in JSON, while U+007F need
    // not be. The emoji takes two units in a QString but four bytes in UTF-8.
    odd.title = u"\"quoted\" back\\slash \n\t\u0001 \u007f caf\u00e9 \U0001F600 \u65e5"_s;
    // A lone half of a surrogate pair has no UTF-8 form, so both writers must replace it in the
    // same way. The last tag id below holds the other half.
    odd.description = QString(QChar(0xD800)) + u"lone"_s;
    odd.tagIds = {u""_s, u"\u00e9"_s, QString(QChar(0xDC00))};
    // These positions lie outside their enumerations, so the text writer has to choose the same
    // fallback names as the tree writer.
    odd.type = 7;
    odd.status = -1;
    odd.periodicity = 8;
    odd.monthlyPattern = 3;
    // The lowest and highest 64-bit values test the text writer's own number formatting at its
    // limits.
    odd.repeatDays = {std::numeric_limits<qint64>::min(), 0, std::numeric_limits<qint64>::max()};
    odd.sortOrder = -5;
    odd.version = std::numeric_limits<qint64>::max();
    odd.colorValue = 0x80ABCDEF;
    QTest::newRow("odd values") << odd;
  }
  void activityTextIsTheTreesText() {
    QFETCH(ActivityModel, activity);
    const DataTransformer t = transformer();
    // Compared byte for byte, so the order of keys, the spacing and the escapes must agree, not
    // just the meaning.
    QCOMPARE(QString::fromStdString(t.activityText(activity)),
             QString::fromStdString(t.activityToJson(activity).dump()));
  }
};

// No GUI application is started, so the tests run without a display.
QTEST_GUILESS_MAIN(TestDataTransformer)
#include "tst_data_transformer.moc"
