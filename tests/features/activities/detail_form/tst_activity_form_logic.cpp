#include "features/activities/detail_form/activity_detail_form_initial_state.h"
#include "features/activities/detail_form/activity_detail_form_state.h"
#include "features/activities/detail_form/activity_form_mapper.h"
#include "features/activities/domain/activity_recurrence.h"

#include <QTest>

#include <functional>

using namespace quelta;
using namespace Qt::StringLiterals;

namespace {

using State = ActivityDetailFormState;
namespace Initial = ActivityDetailFormInitialState;
namespace Mapper = ActivityFormMapper;

// "Now" of every case: late morning, a month before Europe's clocks go forward.
const DateTime kNow = DateTime::local(2024, 3, 1, 10, 15);
const CalendarDate kToday(kNow);

Activity series(const QString& id = u"s"_s) {
  Activity a;
  a.id = id;
  a.title = u"Run"_s;
  a.description = u"Park loop"_s;
  a.periodicity = ActivityPeriodicity::daily;
  a.dueDate = CalendarDate(2024, 1, 1);
  a.dueTime = DateTime::local(2024, 1, 1, 7, 0);
  a.endTime = DateTime::local(2024, 1, 1, 8, 0);
  a.createdAt = DateTime::local(2023, 12, 1);
  return a;
}

ActivityException row(const QString& id, const QString& seriesId, const CalendarDate& day) {
  ActivityException e;
  e.id = id;
  e.seriesId = seriesId;
  e.originalDate = day;
  e.createdAt = DateTime::local(2024, 2, 1);
  e.updatedAt = DateTime::local(2024, 2, 1);
  return e;
}

ActivitiesState loadedWith(const QList<Activity>& activities, const QList<ActivityException>& rows) {
  return ActivitiesLoaded{activities, ActivityExceptionIndex::of(rows), std::nullopt};
}

IconData catalogueIcon(const QString& name) {
  return *iconFromName(name);
}

class FixedClock final : public Clock {
 public:
  explicit FixedClock(DateTime now) : now_(now) {}
  DateTime now() const override { return now_; }

 private:
  DateTime now_;
};

// One opening of the form: its inputs, and what the state, the texts and the occurrence must be.
struct OpeningCase {
  std::optional<Activity> activity = {};
  std::optional<DateTime> initialDueDate = {};
  std::optional<ActivityType> initialType = {};
  std::optional<Activity> seed = {};
  QList<ActivityException> rows = {};
  std::function<void(State&)> expect = {};
  std::optional<CalendarDate> occurrence = {};
  Initial::Texts texts = {};
};

}  // namespace

Q_DECLARE_METATYPE(OpeningCase)

class TestActivityFormLogic : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // Optional fields are cleared only when none is given for them on purpose; the others never clear.
  void copyWithTellsNotGivenFromNone() {
    State s;
    s.selectedDueTime = TimeOfDay{9, 30};
    s.selectedType = ActivityType::event;
    s.selectedTagIds = {u"a"_s, u"b"_s};
    QCOMPARE(s.copyWith({}), s);
    QCOMPARE(s.copyWith({.selectedDueTime = std::nullopt}).selectedDueTime, (TimeOfDay{9, 30}));
    QCOMPARE(s.copyWith({.selectedDueTime = std::optional<TimeOfDay>()}).selectedDueTime, std::nullopt);
    QCOMPARE(s.copyWith({.selectedType = std::nullopt}).selectedType, ActivityType::event);
    QCOMPARE(s.copyWith({.selectedColorValue = std::optional<qint64>(0xFF00FF00)}).selectedColorValue,
             std::optional<qint64>(0xFF00FF00));

    State apart;
    apart.selectedDueTime = TimeOfDay{9, 30};
    apart.selectedType = ActivityType::event;
    apart.selectedTagIds = QStringList{u"a"_s} + QStringList{u"b"_s};
    QCOMPARE(apart, s);
    apart.selectedTagIds = {u"b"_s, u"a"_s};
    QVERIFY(apart != s);
  }

  void endModeReadBack() {
    Activity a = series();
    QCOMPARE(State::endModeOf(a), ActivityDetailEndMode::never);
    a.repeatEndDate = CalendarDate(2024, 6, 1);
    QCOMPARE(State::endModeOf(a), ActivityDetailEndMode::byDate);
    a.repeatCount = 4;
    QCOMPARE(State::endModeOf(a), ActivityDetailEndMode::afterCount);
  }

  void opening_data() {
    QTest::addColumn<OpeningCase>("c");

    QTest::newRow("new from a 14:30 slot")
        << OpeningCase{.initialDueDate = DateTime::local(2024, 5, 12, 14, 30), .expect = [](State& s) {
                         s.selectedDueDate = CalendarDate(2024, 5, 12);
                         s.selectedDueTime = TimeOfDay{14, 30};
                       }};

    Activity seed = series(u"tpl"_s);
    seed.type = ActivityType::habit;
    seed.status = ActivityStatus::completed;
    seed.priority = ActivityPriority::high;
    seed.periodicity = ActivityPeriodicity::weekly;
    seed.repeatDays = {2, 4};
    seed.repeatCount = 5;
    seed.dueTime = DateTime::local(2023, 7, 1, 9, 0);
    seed.endTime = DateTime::local(2023, 7, 1, 9, 45);
    seed.endDate = CalendarDate(2023, 7, 3);
    seed.parentActivityId = u"parent"_s;
    seed.tagIds = {u"t1"_s};
    seed.knowledgeItemIds = {u"k1"_s};
    seed.relatedActivityIds = {u"r1"_s};
    seed.iconName = u"home"_s;
    seed.colorValue = 0xFF112233;
    seed.pinnedToTimeline = true;
    seed.showInList = false;
    seed.notificationMinutesBefore = 15;
    const auto fromSeed = [](State& s) {
      s.selectedPriority = ActivityPriority::high;
      s.selectedPeriodicity = ActivityPeriodicity::weekly;
      s.repeatDays = {2, 4};
      s.repeatCount = 5;
      s.endMode = ActivityDetailEndMode::afterCount;
      s.selectedEndTime = TimeOfDay{9, 45};
      s.selectedTagIds = {u"t1"_s};
      s.selectedKnowledgeItemIds = {u"k1"_s};
      s.relatedActivityIds = {u"r1"_s};
      s.selectedIcon = catalogueIcon(u"home"_s);
      s.selectedColorValue = 0xFF112233;
      s.pinnedToTimeline = true;
      s.showInList = false;
      s.notificationMinutesBefore = 15;
    };
    // Status, dates, parent and custom unit stay blank; the slot's midnight wins over the seed's 09:00.
    QTest::newRow("seed with a count, midnight slot")
        << OpeningCase{.initialDueDate = DateTime::local(2024, 5, 12),
                       .seed = seed,
                       .expect =
                           [fromSeed](State& s) {
                             fromSeed(s);
                             s.selectedType = ActivityType::habit;
                             s.selectedDueDate = CalendarDate(2024, 5, 12);
                             s.selectedDueTime = TimeOfDay{0, 0};
                           },
                       .texts = {u"Run"_s, u"Park loop"_s}};
    QTest::newRow("seed without a slot keeps its time, given type wins")
        << OpeningCase{.initialType = ActivityType::event,
                       .seed = seed,
                       .expect =
                           [fromSeed](State& s) {
                             fromSeed(s);
                             s.selectedType = ActivityType::event;
                             s.selectedDueTime = TimeOfDay{9, 0};
                           },
                       .texts = {u"Run"_s, u"Park loop"_s}};

    Activity later = series();
    later.dueDate = kToday.addDays(3);
    QTest::newRow("series starting in 3 days")
        << OpeningCase{.activity = later,
                       .expect =
                           [later](State& s) {
                             s.selectedPeriodicity = ActivityPeriodicity::daily;
                             s.selectedDueDate = later.dueDate;
                             s.selectedDueTime = TimeOfDay{7, 0};
                             s.selectedEndTime = TimeOfDay{8, 0};
                           },
                       .occurrence = kToday.addDays(3),
                       .texts = {u"Run"_s, u"Park loop"_s}};

    Activity ended = series();
    ended.dueDate = CalendarDate(2021, 1, 1);
    ended.repeatEndDate = CalendarDate(2021, 2, 1);
    QTest::newRow("series ended long ago")
        << OpeningCase{.activity = ended,
                       .expect =
                           [](State& s) {
                             s.selectedPeriodicity = ActivityPeriodicity::daily;
                             s.repeatEndDate = CalendarDate(2021, 2, 1);
                             s.endMode = ActivityDetailEndMode::byDate;
                             s.selectedDueDate = CalendarDate(2021, 1, 1);
                             s.selectedDueTime = TimeOfDay{7, 0};
                             s.selectedEndTime = TimeOfDay{8, 0};
                           },
                       .occurrence = kToday,
                       .texts = {u"Run"_s, u"Park loop"_s}};

    // Found after both of Europe's clock changes of the year: whole dates, never 24-hour steps.
    Activity yearly = series();
    yearly.periodicity = ActivityPeriodicity::yearly;
    yearly.dueDate = CalendarDate(2023, 11, 5);
    QTest::newRow("yearly, next one past two clock changes")
        << OpeningCase{.activity = yearly,
                       .expect =
                           [](State& s) {
                             s.selectedPeriodicity = ActivityPeriodicity::yearly;
                             s.selectedDueDate = CalendarDate(2023, 11, 5);
                             s.selectedDueTime = TimeOfDay{7, 0};
                             s.selectedEndTime = TimeOfDay{8, 0};
                           },
                       .occurrence = CalendarDate(2024, 11, 5),
                       .texts = {u"Run"_s, u"Park loop"_s}};

    Activity oneOff;
    oneOff.id = u"o"_s;
    oneOff.title = u"Dentist"_s;
    oneOff.status = ActivityStatus::inProgress;
    oneOff.dueDate = kToday.addDays(365);
    const auto oneOffState = [](CalendarDate due) {
      return [due](State& s) {
        s.selectedStatus = ActivityStatus::inProgress;
        s.selectedDueDate = due;
      };
    };
    QTest::newRow("one-off on the 365th day") << OpeningCase{.activity = oneOff,
                                                             .expect = oneOffState(kToday.addDays(365)),
                                                             .occurrence = kToday.addDays(365),
                                                             .texts = {u"Dentist"_s, {}}};
    oneOff.dueDate = kToday.addDays(366);
    QTest::newRow("one-off beyond a year") << OpeningCase{.activity = oneOff,
                                                          .expect = oneOffState(kToday.addDays(366)),
                                                          .occurrence = kToday,
                                                          .texts = {u"Dentist"_s, {}}};

    const CalendarDate day(2024, 2, 20);
    Activity done = series();
    done.completedDates = {day};
    ActivityException inProgress = row(u"e1"_s, u"s"_s, day);
    inProgress.overrideStatus = ActivityStatus::inProgress;
    inProgress.overrideTitle = u"Sprints"_s;
    inProgress.overrideDueTime = DateTime::local(2024, 2, 20, 18, 45);
    inProgress.overrideTagIds = QStringList{};
    done.tagIds = {u"t1"_s};
    QTest::newRow("completed occurrence with overrides")
        << OpeningCase{.activity = done,
                       .initialDueDate = DateTime::local(2024, 2, 20, 13, 0),
                       .rows = {inProgress},
                       .expect =
                           [](State& s) {
                             s.selectedStatus = ActivityStatus::completed;
                             s.selectedPeriodicity = ActivityPeriodicity::daily;
                             s.selectedDueDate = CalendarDate(2024, 1, 1);
                             s.selectedDueTime = TimeOfDay{18, 45};
                             s.selectedEndTime = TimeOfDay{8, 0};
                           },
                       .occurrence = day,
                       .texts = {u"Sprints"_s, u"Park loop"_s}};
    // The same row on another day of the series shows nothing of it.
    done.completedDates.clear();
    QTest::newRow("override status, another series' row ignored")
        << OpeningCase{.activity = done,
                       .initialDueDate = DateTime::local(2024, 2, 20),
                       .rows = {inProgress, row(u"other"_s, u"x"_s, day)},
                       .expect =
                           [](State& s) {
                             s.selectedStatus = ActivityStatus::inProgress;
                             s.selectedPeriodicity = ActivityPeriodicity::daily;
                             s.selectedDueDate = CalendarDate(2024, 1, 1);
                             s.selectedDueTime = TimeOfDay{18, 45};
                             s.selectedEndTime = TimeOfDay{8, 0};
                           },
                       .occurrence = day,
                       .texts = {u"Sprints"_s, u"Park loop"_s}};

    Activity custom = series();
    custom.periodicity = ActivityPeriodicity::custom;
    custom.repeatDays = {1, 3};
    custom.repeatInterval = 2;
    custom.status = ActivityStatus::inProgress;  // a series' own status never shows on an occurrence
    QTest::newRow("custom recurrence shows weeks")
        << OpeningCase{.activity = custom,
                       .initialDueDate = DateTime::local(2024, 1, 1),
                       .expect =
                           [](State& s) {
                             s.selectedPeriodicity = ActivityPeriodicity::custom;
                             s.repeatDays = {1, 3};
                             s.repeatInterval = 2;
                             s.customUnit = ActivityDetailCustomUnit::weeks;
                             s.selectedDueDate = CalendarDate(2024, 1, 1);
                             s.selectedDueTime = TimeOfDay{7, 0};
                             s.selectedEndTime = TimeOfDay{8, 0};
                           },
                       .occurrence = CalendarDate(2024, 1, 1),
                       .texts = {u"Run"_s, u"Park loop"_s}};
  }

  void opening() {
    QFETCH(OpeningCase, c);
    const ActivitiesState loaded =
        loadedWith(c.activity ? QList<Activity>{*c.activity} : QList<Activity>{}, c.rows);
    State expected;
    c.expect(expected);
    QCOMPARE(Initial::build(loaded, c.activity, c.initialDueDate, c.initialType, c.seed, kNow), expected);
    if (!c.activity) {
      QCOMPARE(Initial::createTexts(c.seed), c.texts);
      return;
    }
    const CalendarDate day = Initial::resolveOccurrenceDate(*c.activity, c.initialDueDate, kNow);
    QCOMPARE(day, *c.occurrence);
    QCOMPARE(Initial::editTexts(loaded, *c.activity, day), c.texts);
    // Nothing loaded: the activity's own values.
    if (!c.rows.isEmpty())
      QVERIFY(Initial::editMode(ActivitiesInitial{}, *c.activity, day) != expected);
  }

  void seriesChanges_data() {
    QTest::addColumn<std::optional<ActivityException>>("exception");
    QTest::addColumn<std::function<void(Activity&, State&)>>("edit");
    QTest::addColumn<QStringList>("flags");

    using Edit = std::function<void(Activity&, State&)>;
    ActivityException titled = row(u"e1"_s, u"s"_s, CalendarDate(2024, 2, 20));
    titled.overrideTitle = u"Sprints"_s;
    titled.overrideColorValue = 0xFF0000FF;
    QTest::newRow("nothing") << std::optional<ActivityException>() << Edit([](Activity&, State&) {})
                             << QStringList{};
    QTest::newRow("override shown, unchanged")
        << std::optional(titled) << Edit([](Activity&, State&) {}) << QStringList{};
    QTest::newRow("end time") << std::optional<ActivityException>() << Edit([](Activity&, State& s) {
      s.selectedEndTime = TimeOfDay{8, 30};
    }) << QStringList{u"time"_s};
    QTest::newRow("due time cleared")
        << std::optional<ActivityException>() << Edit([](Activity&, State& s) { s.selectedDueTime.reset(); })
        << QStringList{u"time"_s};
    QTest::newRow("colour cleared on one occurrence")
        << std::optional(titled) << Edit([](Activity&, State& s) { s.selectedColorValue.reset(); })
        << QStringList{u"color"_s};
    QTest::newRow("tags reordered") << std::optional<ActivityException>() << Edit([](Activity&, State& s) {
      s.selectedTagIds = {u"b"_s, u"a"_s};
    }) << QStringList{u"tags"_s};
    QTest::newRow("pages added") << std::optional<ActivityException>()
                                 << Edit([](Activity&, State& s) { s.selectedKnowledgeItemIds = {u"k"_s}; })
                                 << QStringList{u"pages"_s};
    QTest::newRow("reminder, type and priority")
        << std::optional<ActivityException>() << Edit([](Activity&, State& s) {
             s.notificationMinutesBefore = 5;
             s.selectedType = ActivityType::event;
             s.selectedPriority = ActivityPriority::critical;
           })
        << QStringList{u"notification"_s, u"type"_s, u"priority"_s};
    QTest::newRow("completed is no status change")
        << std::optional<ActivityException>()
        << Edit([](Activity&, State& s) { s.selectedStatus = ActivityStatus::completed; }) << QStringList{};
    QTest::newRow("status alone is no field change")
        << std::optional<ActivityException>()
        << Edit([](Activity&, State& s) { s.selectedStatus = ActivityStatus::cancelled; })
        << QStringList{u"status"_s};
    QTest::newRow("dates, recurrence, links and flags never count")
        << std::optional<ActivityException>() << Edit([](Activity&, State& s) {
             s.selectedDueDate = CalendarDate(2024, 9, 9);
             s.selectedEndDate = CalendarDate(2024, 9, 10);
             s.selectedPeriodicity = ActivityPeriodicity::weekly;
             s.repeatCount = 3;
             s.parentActivityId = u"p"_s;
             s.relatedActivityIds = {u"r"_s};
             s.pinnedToTimeline = true;
             s.showInList = false;
           })
        << QStringList{};
    QTest::newRow("icon stored as a code point")
        << std::optional<ActivityException>() << Edit([](Activity& a, State& s) {
             a.iconName = QString::number(catalogueIcon(u"home"_s).codePoint);
             s.selectedIcon = iconFromName(a.iconName);
           })
        << QStringList{u"icon"_s};
    QTest::newRow("icon outside the catalogue")
        << std::optional<ActivityException>() << Edit([](Activity& a, State& s) {
             a.iconName = u"no_such_icon"_s;
             s.selectedIcon = iconFromName(a.iconName);
           })
        << QStringList{u"icon"_s};
  }

  void seriesChanges() {
    QFETCH(std::optional<ActivityException>, exception);
    QFETCH(std::function<void(Activity&, State&)>, edit);
    QFETCH(QStringList, flags);
    const CalendarDate day(2024, 2, 20);
    Activity a = series();
    a.tagIds = {u"a"_s, u"b"_s};
    a.colorValue = 0xFF00FF00;
    State s = Initial::editMode(loadedWith({a}, exception ? QList{*exception} : QList<ActivityException>{}),
                                a, day);
    edit(a, s);
    QString title = exception && exception->overrideTitle ? *exception->overrideTitle : a.title;
    // The form places its times on its own due date: another day at the same time is no change.
    const auto at = [&](const std::optional<TimeOfDay>& t) {
      return t ? std::optional(TimeAnchor::anchorToDate(CalendarDate(2024, 7, 4), *t)) : std::nullopt;
    };
    const ActivitySeriesChanges c = Mapper::detectSeriesChanges(s, a, a.description, at(s.selectedDueTime),
                                                                at(s.selectedEndTime), exception, title);
    QStringList set;
    const QList<std::pair<bool, QString>> named = {
        {c.timeChanged, u"time"_s},         {c.notificationChanged, u"notification"_s},
        {c.titleChanged, u"title"_s},       {c.descriptionChanged, u"description"_s},
        {c.iconChanged, u"icon"_s},         {c.typeChanged, u"type"_s},
        {c.priorityChanged, u"priority"_s}, {c.colorValueChanged, u"color"_s},
        {c.tagIdsChanged, u"tags"_s},       {c.knowledgeItemIdsChanged, u"pages"_s},
        {c.statusChanged, u"status"_s}};
    for (const auto& [on, name] : named) {
      if (on)
        set << name;
    }
    QCOMPARE(set, flags);
    QCOMPARE(c.anyFieldChanged, !flags.isEmpty() && flags != QStringList{u"status"_s});
  }

  // An existing row keeps its id, creation time and untouched overrides; both times go in together.
  void seriesException() {
    const FixedClock clock(kNow);
    int made = 0;
    const IdGenerator newId = [&] { return u"new"_s + QString::number(++made); };
    const CalendarDate day(2024, 2, 20);
    ActivityException existing = row(u"e1"_s, u"s"_s, day);
    existing.overrideTitle = u"Sprints"_s;
    existing.overrideEndTime = DateTime::local(2024, 2, 20, 9, 0);
    existing.version = 3;
    State s;
    s.selectedPriority = ActivityPriority::high;
    s.selectedDueTime = TimeOfDay{6, 0};
    const std::optional<DateTime> due = DateTime::local(2024, 2, 20, 6, 0);

    ActivitySeriesChanges priority;
    priority.priorityChanged = priority.anyFieldChanged = true;
    ActivityException kept = Mapper::buildSeriesException(s, priority, day, u"d"_s, due, std::nullopt,
                                                          existing, u"s"_s, u"ignored"_s, clock, newId);
    ActivityException expected = existing;
    expected.overridePriority = ActivityPriority::high;
    expected.updatedAt = kNow;
    QCOMPARE(kept, expected);
    QCOMPARE(made, 0);

    ActivitySeriesChanges time;
    time.timeChanged = time.anyFieldChanged = true;
    ActivityException fresh = Mapper::buildSeriesException(s, time, day, u"d"_s, due, std::nullopt,
                                                           std::nullopt, u"s"_s, u"t"_s, clock, newId);
    QCOMPARE(fresh.id, u"new1"_s);
    QCOMPARE(fresh.seriesId, u"s"_s);
    QCOMPARE(fresh.originalDate, day.value());
    QCOMPARE(fresh.createdAt, kNow);
    QCOMPARE(fresh.overrideDueTime, due);
    QCOMPARE(fresh.overrideEndTime, std::nullopt);
    QCOMPARE(fresh.overrideTitle, std::nullopt);
    QVERIFY(!fresh.isDeleted);
    // The end override of an existing row goes with the time change even though only the start moved.
    QCOMPARE(
        Mapper::buildSeriesException(s, time, day, {}, due, std::nullopt, existing, u"s"_s, {}, clock, newId)
            .overrideEndTime,
        std::nullopt);
  }

  // One activity with every field set: the full update takes each form value, the series-level one only
  // the series' own values.
  void updatedActivityFullAndSeriesLevel() {
    const FixedClock clock(kNow);
    Activity a = series();
    a.type = ActivityType::habit;
    a.status = ActivityStatus::inProgress;
    a.priority = ActivityPriority::low;
    a.repeatDays = {1};
    a.repeatInterval = 2;
    a.repeatEndDate = CalendarDate(2024, 12, 1);
    a.repeatCount = 9;
    a.monthlyPattern = MonthlyPattern::weekOfMonth;
    a.weekOfMonth = 2;
    a.endDate = CalendarDate(2024, 1, 2);
    a.iconName = u"home"_s;
    a.tagIds = {u"t"_s};
    a.knowledgeItemIds = {u"k"_s};
    a.colorValue = 1;
    a.notificationMinutesBefore = 10;
    a.parentActivityId = u"p"_s;
    a.relatedActivityIds = {u"r"_s};
    a.pinnedToTimeline = true;
    a.lastCompletedOn = CalendarDate(2024, 2, 1);
    a.completedDates = {CalendarDate(2024, 2, 1)};
    a.sortOrder = 4;
    a.rootSeriesId = u"root"_s;
    a.originalDueDate = CalendarDate(2024, 1, 1);
    a.version = 7;

    State s;  // the blank form: every value differs or is none
    s.selectedPeriodicity = ActivityPeriodicity::weekly;
    s.selectedDueDate = CalendarDate(2024, 5, 6);
    s.pinnedToTimeline = true;
    const std::optional<DateTime> due = DateTime::local(2024, 5, 6, 12, 0);

    Activity full = a;
    full.title = u"New"_s;
    full.description = QString();
    full.type = ActivityType::task;
    full.status = ActivityStatus::notStarted;
    full.priority = ActivityPriority::medium;
    full.periodicity = ActivityPeriodicity::weekly;
    full.repeatDays = {};
    full.repeatInterval = 1;
    full.repeatEndDate.reset();
    full.repeatCount.reset();
    full.monthlyPattern.reset();
    full.weekOfMonth.reset();
    full.dueDate = CalendarDate(2024, 5, 6);
    full.endDate.reset();
    full.dueTime = due;
    full.endTime.reset();
    full.iconName.reset();
    full.tagIds = {};
    full.knowledgeItemIds = {};
    full.colorValue.reset();
    full.notificationMinutesBefore.reset();
    full.parentActivityId.reset();
    full.relatedActivityIds = {};
    full.pinnedToTimeline = true;
    full.updatedAt = kNow;
    QCOMPARE(Mapper::buildUpdatedActivity(s, a, {}, due, std::nullopt, false, u"New"_s, clock), full);
    // No due time: never pinned.
    QVERIFY(!Mapper::buildUpdatedActivity(s, a, {}, std::nullopt, std::nullopt, false, u"New"_s, clock)
                 .pinnedToTimeline);

    Activity seriesLevel = full;
    seriesLevel.title = a.title;
    seriesLevel.description = a.description;
    seriesLevel.type = a.type;
    seriesLevel.priority = a.priority;
    seriesLevel.dueTime = a.dueTime;
    seriesLevel.endTime = a.endTime;
    seriesLevel.iconName = a.iconName;
    seriesLevel.tagIds = a.tagIds;
    seriesLevel.knowledgeItemIds = a.knowledgeItemIds;
    seriesLevel.colorValue = a.colorValue;
    seriesLevel.notificationMinutesBefore = a.notificationMinutesBefore;
    QCOMPARE(
        Mapper::buildUpdatedActivity(s, a, u"unused"_s, std::nullopt, std::nullopt, true, u"unused"_s, clock),
        seriesLevel);
    Activity untimed = a;
    untimed.dueTime.reset();
    QVERIFY(
        !Mapper::buildUpdatedActivity(s, untimed, {}, due, std::nullopt, true, {}, clock).pinnedToTimeline);
  }

  void newActivity() {
    const FixedClock clock(kNow);
    State s;
    s.selectedDueDate = CalendarDate(2024, 5, 6);
    s.pinnedToTimeline = true;
    s.selectedIcon = catalogueIcon(u"home"_s);
    s.relatedActivityIds = {u"r"_s};
    const Activity a =
        Mapper::buildNewActivity(s, u"d"_s, std::nullopt, std::nullopt, u"id"_s, u"t"_s, clock);
    QCOMPARE(a.id, u"id"_s);
    QCOMPARE(a.dueDate, CalendarDate(2024, 5, 6));
    QVERIFY(!a.pinnedToTimeline);  // a day without a time cannot be pinned
    QCOMPARE(a.iconName, u"home"_s);
    QCOMPARE(a.relatedActivityIds, QStringList{u"r"_s});
    QCOMPARE(a.createdAt, kNow);
    QCOMPARE(a.updatedAt, std::nullopt);
    QCOMPARE(a.version, std::nullopt);
  }

  // A custom interval in days or months has no stored unit; what is stored must still occur.
  void customUnitsStillOccur_data() {
    QTest::addColumn<ActivityDetailCustomUnit>("unit");
    QTest::addColumn<QList<int>>("occursAfterDays");
    QTest::addColumn<QList<int>>("skipsAfterDays");
    // Start Wednesday 2024-01-31, every 2 units.
    QTest::newRow("days") << ActivityDetailCustomUnit::days << QList<int>{0, 2, 4, 60}
                          << QList<int>{1, 3, 59};
    // Mondays and Wednesdays of every second week, counted from the start's Monday.
    QTest::newRow("weeks") << ActivityDetailCustomUnit::weeks << QList<int>{0, 12, 14} << QList<int>{7, 2};
    // 2024-03-31 and 2024-05-31: the start's day of month every second month.
    QTest::newRow("months") << ActivityDetailCustomUnit::months << QList<int>{0, 60, 121}
                            << QList<int>{29, 31, 91};
  }

  void customUnitsStillOccur() {
    QFETCH(ActivityDetailCustomUnit, unit);
    QFETCH(QList<int>, occursAfterDays);
    QFETCH(QList<int>, skipsAfterDays);
    const FixedClock clock(kNow);
    const CalendarDate start(2024, 1, 31);
    State s;
    s.selectedPeriodicity = ActivityPeriodicity::custom;
    s.customUnit = unit;
    s.repeatInterval = 2;
    s.selectedDueDate = start;
    if (unit == ActivityDetailCustomUnit::weeks)
      s.repeatDays = {1, 3};
    const Activity a = Mapper::buildNewActivity(s, {}, std::nullopt, std::nullopt, u"c"_s, u"c"_s, clock);
    for (int n : occursAfterDays)
      QVERIFY2(ActivityRecurrence::occursOnDay(a, start.addDays(n)), qPrintable(QString::number(n)));
    for (int n : skipsAfterDays)
      QVERIFY2(!ActivityRecurrence::occursOnDay(a, start.addDays(n)), qPrintable(QString::number(n)));
    // Stored as a plain rule, it opens again as one.
    const State reopened = Initial::editMode(ActivitiesInitial{}, a, start);
    QCOMPARE(Mapper::seriesLevelValuesDiffer(reopened, a), false);
  }
};

QTEST_GUILESS_MAIN(TestActivityFormLogic)
#include "tst_activity_form_logic.moc"
