/*
 * Checks the rules behind the activity detail form without showing any view: how a form state is
 * opened from an activity, a seed or a slot, how edits are detected and written back, and how
 * field texts, recurrence controls, links and picker answers are worked out. Most tests come in
 * pairs, where the _data slot fills rows and the slot of the same name fetches them by column
 * name, so both must agree on names and types. Small builders supply a daily series, bare
 * exception rows and a loaded state, which the cases then change. Time is passed in as kNow or
 * through a fixed clock, so expected dates and timestamps can be written down exactly.
 */
#include "features/activities/detail_form/activity_detail_field_rules.h"
#include "features/activities/detail_form/activity_detail_form_initial_state.h"
#include "features/activities/detail_form/activity_detail_form_state.h"
#include "features/activities/detail_form/activity_form_mapper.h"
#include "features/activities/detail_form/activity_link_rules.h"
#include "features/activities/detail_form/activity_recurrence_rules.h"
#include "features/activities/detail_form/picker_anchor.h"
#include "features/activities/detail_form/picker_result.h"
#include "features/activities/domain/activity_recurrence.h"

#include <QTest>

#include <functional>
#include <limits>

using namespace quelta;
using namespace Qt::StringLiterals;

namespace {

using State = ActivityDetailFormState;
namespace Initial = ActivityDetailFormInitialState;
namespace Mapper = ActivityFormMapper;

// "Now" of every case: late morning, a month before Europe's clocks go forward.
const DateTime kNow = DateTime::local(2024, 3, 1, 10, 15);
// The calendar day of kNow, 1 March 2024. Expected occurrences are counted from it with addDays,
// so moving kNow shifts some expectations and breaks those written as plain dates, such as 31
// March in the end date picker.
const CalendarDate kToday(kNow);

// A daily series from 1 January 2024, 07:00 to 08:00, with no end. Its default id "s" is what the
// exception rows name as their series; a case that changes the id must change those rows too, or
// they no longer apply.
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

// A row without any override: applied as it is, it changes nothing on its day. Callers set just
// the overrides their case is about, so what differs from the series is visible in the case
// itself.
ActivityException row(const QString& id, const QString& seriesId, const CalendarDate& day) {
  ActivityException e;
  e.id = id;
  e.seriesId = seriesId;
  e.originalDate = day;
  e.createdAt = DateTime::local(2024, 2, 1);
  e.updatedAt = DateTime::local(2024, 2, 1);
  return e;
}

// Exceptions are found through an index, not through the plain list, so the rows must pass through
// ActivityExceptionIndex::of before the form code can see them.
ActivitiesState loadedWith(const QList<Activity>& activities, const QList<ActivityException>& rows) {
  return ActivitiesLoaded{activities, ActivityExceptionIndex::of(rows), std::nullopt};
}

// The lookup result is dereferenced without a check, so the name must be one the catalogue holds.
// The case with an unknown icon name calls iconFromName itself for that reason.
IconData catalogueIcon(const QString& name) {
  return *iconFromName(name);
}

// Returns the same instant on every call, which lets the tests compare createdAt and updatedAt
// with kNow for equality instead of allowing a tolerance.
class FixedClock final : public Clock {
 public:
  explicit FixedClock(DateTime now) : now_(now) {}
  DateTime now() const override { return now_; }

 private:
  DateTime now_;
};

// One opening of the form: its inputs, and what the state, the texts and the occurrence must be.
struct OpeningCase {
  // Decides the mode: with an activity the form opens for editing and an occurrence day is checked
  // too, without one it opens for creating and the check ends after the texts.
  std::optional<Activity> activity = {};
  // The slot the form was opened from. Its date picks the occurrence when editing; when creating,
  // its date and time both go into the new form.
  std::optional<DateTime> initialDueDate = {};
  std::optional<ActivityType> initialType = {};
  // A template for a new activity. It matters in create mode, where its title and description also
  // become the first texts.
  std::optional<Activity> seed = {};
  // Exception rows put into the loaded state. When there are any, opening() also checks that the
  // form looks different with nothing loaded, so a case with rows needs at least one override that
  // shows in the state.
  QList<ActivityException> rows = {};
  // Receives a blank State and sets what the case expects, so every field it leaves alone is
  // expected at its default. It must be given in each row, because opening() calls it unchecked
  // and an empty std::function throws.
  std::function<void(State&)> expect = {};
  // Required whenever an activity is given, since opening() dereferences it; left empty for a new
  // activity, which has no occurrence yet.
  std::optional<CalendarDate> occurrence = {};
  // Title and description. They live in text fields rather than in the form state, so they are
  // compared separately.
  Initial::Texts texts = {};
};

}  // namespace

// Test columns keep their values by metatype, and QFETCH must name exactly the type given to
// addColumn. A value of another type, even one that would convert, is refused when the row is
// filled or fetched.
Q_DECLARE_METATYPE(OpeningCase)
Q_DECLARE_METATYPE(std::optional<quelta::CalendarDate>)
Q_DECLARE_METATYPE(std::optional<quelta::TimeOfDay>)
Q_DECLARE_METATYPE(std::optional<qint64>)
Q_DECLARE_METATYPE(quelta::ActivityDetailFieldRules::EnumPicker)
Q_DECLARE_METATYPE(quelta::ActivityPeriodicity)
Q_DECLARE_METATYPE(quelta::ActivityDetailCustomUnit)
Q_DECLARE_METATYPE(std::optional<quelta::MonthlyPattern>)
Q_DECLARE_METATYPE(quelta::ActivityRecurrenceRules::RecurrenceControls)
Q_DECLARE_METATYPE(QList<quelta::Activity>)

class TestActivityFormLogic : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // Optional fields are cleared only when none is given for them on purpose; the others never clear.
  void copyWithTellsNotGivenFromNone() {
    // The values below have two levels: an empty outer optional means the field was not given, a
    // given but empty inner one means it should be cleared.
    State s;
    s.selectedDueTime = TimeOfDay{9, 30};
    s.selectedType = ActivityType::event;
    s.selectedTagIds = {u"a"_s, u"b"_s};
    // No change given at all must yield an equal state, so copying never resets a field on its
    // own.
    QCOMPARE(s.copyWith({}), s);
    // A bare nullopt leaves the outer level empty, so 09:30 stays. The next line passes an empty
    // optional of TimeOfDay, which fills the outer level with "none", and the time is cleared.
    QCOMPARE(s.copyWith({.selectedDueTime = std::nullopt}).selectedDueTime, (TimeOfDay{9, 30}));
    QCOMPARE(s.copyWith({.selectedDueTime = std::optional<TimeOfDay>()}).selectedDueTime, std::nullopt);
    // The type has no "none" to be set to, so nullopt can mean one thing here, not given, and the
    // event type stays.
    QCOMPARE(s.copyWith({.selectedType = std::nullopt}).selectedType, ActivityType::event);
    QCOMPARE(s.copyWith({.selectedColorValue = std::optional<qint64>(0xFF00FF00)}).selectedColorValue,
             std::optional<qint64>(0xFF00FF00));

    // Built from scratch, with its tag list joined from two others, so the equality below has to
    // come from the contents and cannot rest on both states sharing one list.
    State apart;
    apart.selectedDueTime = TimeOfDay{9, 30};
    apart.selectedType = ActivityType::event;
    apart.selectedTagIds = QStringList{u"a"_s} + QStringList{u"b"_s};
    QCOMPARE(apart, s);
    // The same two tags in the other order make a different state: the tag lists are compared as
    // sequences, not as sets.
    apart.selectedTagIds = {u"b"_s, u"a"_s};
    QVERIFY(apart != s);
  }

  // The end mode is derived, not stored: neither limit gives never, an end date alone gives
  // byDate. The end date stays set when the count of 4 is added, so the last check shows that the
  // count takes precedence when an activity has both.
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

    // One DateTime fills two fields: 12 May 2024 becomes the due date and 14:30 the due time.
    // Nothing else of the blank form changes.
    QTest::newRow("new from a 14:30 slot")
        << OpeningCase{.initialDueDate = DateTime::local(2024, 5, 12, 14, 30), .expect = [](State& s) {
                         s.selectedDueDate = CalendarDate(2024, 5, 12);
                         s.selectedDueTime = TimeOfDay{14, 30};
                       }};

    // The seed sets values that must carry over next to ones that must not, such as a completed
    // status, a parent and dates in 2023. Anything that leaks through makes the state differ from
    // what fromSeed describes.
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
    // What both seed rows have in common. Type, due date and due time are left out because they
    // depend on the given type and slot, so each row sets them itself.
    const auto fromSeed = [](State& s) {
      s.selectedPriority = ActivityPriority::high;
      s.selectedPeriodicity = ActivityPeriodicity::weekly;
      s.repeatDays = {2, 4};
      s.repeatCount = 5;
      // Nothing in the seed names an end mode; it follows from the repeat count of 5.
      s.endMode = ActivityDetailEndMode::afterCount;
      // The clock time of the seed's end, without its day in July 2023. It stays 09:45 even in the
      // row where the slot moves the start to 00:00.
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
                             // The seed is a habit, and the type asked for at opening replaces it.
                             // With no slot the due date stays blank while the seed's 09:00 is
                             // kept.
                             s.selectedType = ActivityType::event;
                             s.selectedDueTime = TimeOfDay{9, 0};
                           },
                       .texts = {u"Run"_s, u"Park loop"_s}};

    // No slot is given, so the occurrence is looked for from today on. The series starts on 4
    // March, which makes that first day the result rather than 1 March, on which it does not occur
    // yet.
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

    // The last possible day was 1 February 2021, so looking ahead from 1 March 2024 finds nothing
    // and the occurrence becomes today. The form still shows the stored dates of 2021.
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
    // The 2023 date has passed, so the next occurrence is 5 November 2024, 249 days after kToday
    // and within the year that is searched ahead.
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

    // Together the two one-off rows fix how far the search reaches: 365 days ahead, 1 March 2025,
    // is still found, while 366 days ahead gives today instead. The due date in the form is the
    // stored one in both.
    Activity oneOff;
    oneOff.id = u"o"_s;
    oneOff.title = u"Dentist"_s;
    // A one-off has a single occurrence, so its own status is what the form shows. For a series
    // the status comes from the completed days and the exception rows.
    oneOff.status = ActivityStatus::inProgress;
    oneOff.dueDate = kToday.addDays(365);
    // Returns a function that holds its own copy of the date. That matters because it runs later,
    // in opening(), when the locals of this data function no longer exist; a capture by reference
    // would dangle.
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
    // The earlier row holds its own copy of the activity, so it can be changed and used again
    // without touching that row.
    oneOff.dueDate = kToday.addDays(366);
    QTest::newRow("one-off beyond a year") << OpeningCase{.activity = oneOff,
                                                          .expect = oneOffState(kToday.addDays(366)),
                                                          .occurrence = kToday,
                                                          .texts = {u"Dentist"_s, {}}};

    // Stretched past midnight on a timeline: the end day lives only in the end time, and the form takes
    // no end date the activity does not have.
    Activity night;
    night.id = u"n"_s;
    night.title = u"Night shift"_s;
    night.dueDate = CalendarDate(2024, 3, 9);
    night.dueTime = DateTime::local(2024, 3, 9, 22, 0);
    night.endTime = DateTime::local(2024, 3, 10, 1, 30);
    // Builds the expectation for both night rows. The end date is a parameter so that each row
    // says outright that it expects none, although the end time lies on the next day.
    const auto nightState = [](std::optional<CalendarDate> endDate, TimeOfDay end) {
      return [endDate, end](State& s) {
        s.selectedDueDate = CalendarDate(2024, 3, 9);
        s.selectedEndDate = endDate;
        s.selectedDueTime = TimeOfDay{22, 0};
        s.selectedEndTime = end;
      };
    };
    QTest::newRow("one-off past midnight gains no end date")
        << OpeningCase{.activity = night,
                       .expect = nightState(std::nullopt, TimeOfDay{1, 30}),
                       .occurrence = CalendarDate(2024, 3, 9),
                       .texts = {u"Night shift"_s, {}}};
    // Midnight at the end of 9 March is stored as 00:00 on 10 March. The form shows the end as
    // 00:00 and still no end date, and the occurrence stays 9 March.
    night.endTime = DateTime::local(2024, 3, 10, 0, 0);
    QTest::newRow("one-off ending at midnight ends on its own day")
        << OpeningCase{.activity = night,
                       .expect = nightState(std::nullopt, TimeOfDay{0, 0}),
                       .occurrence = CalendarDate(2024, 3, 9),
                       .texts = {u"Night shift"_s, {}}};

    const CalendarDate day(2024, 2, 20);
    Activity done = series();
    // The day is marked completed in the series while its exception row says in progress. The
    // first row below expects completed, so the completion mark outranks the override.
    done.completedDates = {day};
    ActivityException inProgress = row(u"e1"_s, u"s"_s, day);
    inProgress.overrideStatus = ActivityStatus::inProgress;
    inProgress.overrideTitle = u"Sprints"_s;
    inProgress.overrideDueTime = DateTime::local(2024, 2, 20, 18, 45);
    // An empty list is an override, unlike an unset one: it takes the series' tag t1 away for this
    // day. The expected state therefore lists no tags.
    inProgress.overrideTagIds = QStringList{};
    done.tagIds = {u"t1"_s};
    // Each source shows up once here. The override gives the title and 18:45, the series gives the
    // description, the 08:00 end and the start date of 1 January, and the slot's 13:00 picks the
    // day without setting the time.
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
    // With the completion mark gone, the row's in-progress status shows through. The second row
    // lies on the same day but belongs to series "x", so it must not take part.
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

    // The stored activity keeps the interval of 2 and the weekdays 1 and 3 but no unit, so an
    // activity whose periodicity is custom opens with weeks.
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

  // Builds the state for the case and compares it whole, so a field that changes without being
  // expected fails as well. Editing then goes on to resolve the occurrence day and read the texts
  // for that day.
  void opening() {
    QFETCH(OpeningCase, c);
    // The edited activity is itself part of the loaded list, together with its rows. For a new
    // activity the list is empty.
    const ActivitiesState loaded =
        loadedWith(c.activity ? QList<Activity>{*c.activity} : QList<Activity>{}, c.rows);
    // Starts blank and is then changed by the case, which keeps each row down to the fields that
    // matter to it.
    State expected;
    c.expect(expected);
    QCOMPARE(Initial::build(loaded, c.activity, c.initialDueDate, c.initialType, c.seed, kNow), expected);
    // A new activity takes its texts from the seed, if any, and has no occurrence to resolve, so
    // the rest of the checks do not apply.
    if (!c.activity) {
      QCOMPARE(Initial::createTexts(c.seed), c.texts);
      return;
    }
    // The day is worked out on its own because the texts are read for one occurrence: on 20
    // February the title is the row's "Sprints", not the series' "Run".
    const CalendarDate day = Initial::resolveOccurrenceDate(*c.activity, c.initialDueDate, kNow);
    QCOMPARE(day, *c.occurrence);
    QCOMPARE(Initial::editTexts(loaded, *c.activity, day), c.texts);
    // Nothing loaded: the activity's own values.
    if (!c.rows.isEmpty())
      QVERIFY(Initial::editMode(ActivitiesInitial{}, *c.activity, day) != expected);
  }

  // Each row opens one occurrence, applies an edit and lists the change flags expected. The flag
  // names must stand in the order in which seriesChanges() collects them.
  void seriesChanges_data() {
    QTest::addColumn<std::optional<ActivityException>>("exception");
    // Gets the activity as well as the state, for cases where the stored value is the unusual
    // part. It runs after the form has been opened, so a change to the activity does not reach the
    // state by itself.
    QTest::addColumn<std::function<void(Activity&, State&)>>("edit");
    QTest::addColumn<QStringList>("flags");

    using Edit = std::function<void(Activity&, State&)>;
    // Lies on 20 February, the day seriesChanges() opens. On another day the row would not show in
    // the form, and the two cases that use it would compare against the wrong values.
    ActivityException titled = row(u"e1"_s, u"s"_s, CalendarDate(2024, 2, 20));
    titled.overrideTitle = u"Sprints"_s;
    titled.overrideColorValue = 0xFF0000FF;
    // The column holds a std::function, so the lambda has to be wrapped in Edit; a bare lambda has
    // a type of its own and would not match. The optional exceptions are spelled out for the same
    // reason.
    QTest::newRow("nothing") << std::optional<ActivityException>() << Edit([](Activity&, State&) {})
                             << QStringList{};
    // The form shows the title and colour of the row. They must be compared with the row and not
    // with the series, or merely opening such an occurrence would count as a change.
    QTest::newRow("override shown, unchanged")
        << std::optional(titled) << Edit([](Activity&, State&) {}) << QStringList{};
    // Start and end share one flag: moving the end from 08:00 to 08:30 gives the same "time" as
    // clearing the start does in the next row.
    QTest::newRow("end time") << std::optional<ActivityException>() << Edit([](Activity&, State& s) {
      s.selectedEndTime = TimeOfDay{8, 30};
    }) << QStringList{u"time"_s};
    QTest::newRow("due time cleared")
        << std::optional<ActivityException>() << Edit([](Activity&, State& s) { s.selectedDueTime.reset(); })
        << QStringList{u"time"_s};
    // The form shows the row's colour, so going to none is a change against what was shown for
    // that day.
    QTest::newRow("colour cleared on one occurrence")
        << std::optional(titled) << Edit([](Activity&, State& s) { s.selectedColorValue.reset(); })
        << QStringList{u"color"_s};
    // The activity in this test has tags a and b. Swapping them sets the flag, since the order of
    // tags is part of their value.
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
    // Completing an occurrence is not reported as a status change, so no flag at all is expected
    // for it.
    QTest::newRow("completed is no status change")
        << std::optional<ActivityException>()
        << Edit([](Activity&, State& s) { s.selectedStatus = ActivityStatus::completed; }) << QStringList{};
    // Cancelled does set the status flag, but anyFieldChanged must stay false: the status is
    // reported apart from the other fields.
    QTest::newRow("status alone is no field change")
        << std::optional<ActivityException>()
        << Edit([](Activity&, State& s) { s.selectedStatus = ActivityStatus::cancelled; })
        << QStringList{u"status"_s};
    // These values belong to the series as a whole and have no flag among those collected, so
    // editing all of them at once must still report nothing.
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
    // The activity stores digits while the form holds whatever icon they resolve to. The icon
    // counts as changed although nobody picked another one.
    QTest::newRow("icon stored as a code point")
        << std::optional<ActivityException>() << Edit([](Activity& a, State& s) {
             a.iconName = QString::number(catalogueIcon(u"home"_s).codePoint);
             s.selectedIcon = iconFromName(a.iconName);
           })
        << QStringList{u"icon"_s};
    // A stored name the catalogue does not know cannot be matched with the icon in the form, so it
    // too is reported as an icon change.
    QTest::newRow("icon outside the catalogue")
        << std::optional<ActivityException>() << Edit([](Activity& a, State& s) {
             a.iconName = u"no_such_icon"_s;
             s.selectedIcon = iconFromName(a.iconName);
           })
        << QStringList{u"icon"_s};
  }

  // Opens the occurrence of 20 February, applies the row's edit and asks the mapper what changed
  // compared with what that day showed before.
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
    // The title is typed into a text field and is not part of the state, so it is given
    // separately. It is the one the form would show, the override's if there is one; otherwise an
    // untouched title would look edited.
    QString title = exception && exception->overrideTitle ? *exception->overrideTitle : a.title;
    // The form places its times on its own due date: another day at the same time is no change.
    const auto at = [&](const std::optional<TimeOfDay>& t) {
      // Puts the form's times on 4 July while the series' times lie on 1 January. Were whole
      // instants compared, every row with a time would report "time"; an absent time stays absent.
      return t ? std::optional(TimeAnchor::anchorToDate(CalendarDate(2024, 7, 4), *t)) : std::nullopt;
    };
    // The description is passed back unchanged and the title is the one shown, so no row here
    // expects the title or description flag.
    const ActivitySeriesChanges c = Mapper::detectSeriesChanges(s, a, a.description, at(s.selectedDueTime),
                                                                at(s.selectedEndTime), exception, title);
    QStringList set;
    // This order decides the order of the collected names, which are compared as a list. A row
    // that sets several flags, such as notification, type and priority, has to list them the same
    // way.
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
    // Any flag but the status makes anyFieldChanged true. With no flags, or with the status as the
    // only one, it must be false.
    QCOMPARE(c.anyFieldChanged, !flags.isEmpty() && flags != QStringList{u"status"_s});
  }

  // An existing row keeps its id, creation time and untouched overrides; both times go in together.
  void seriesException() {
    const FixedClock clock(kNow);
    // Counts how often an id is asked for. That shows whether an existing row was reused, in which
    // case the count stays at 0.
    int made = 0;
    const IdGenerator newId = [&] { return u"new"_s + QString::number(++made); };
    const CalendarDate day(2024, 2, 20);
    ActivityException existing = row(u"e1"_s, u"s"_s, day);
    // One override that the edit does not touch and one end time: both must survive a change to
    // the priority alone.
    existing.overrideTitle = u"Sprints"_s;
    existing.overrideEndTime = DateTime::local(2024, 2, 20, 9, 0);
    existing.version = 3;
    State s;
    s.selectedPriority = ActivityPriority::high;
    s.selectedDueTime = TimeOfDay{6, 0};
    const std::optional<DateTime> due = DateTime::local(2024, 2, 20, 6, 0);

    // The flags are set by hand, so this test does not depend on how changes are detected. Both
    // the specific flag and anyFieldChanged are needed for a change as the mapper reports it.
    ActivitySeriesChanges priority;
    priority.priorityChanged = priority.anyFieldChanged = true;
    // A due time, a description and the title "ignored" are passed too, yet only the priority is
    // flagged. Values without a flag must not become overrides, however different they are.
    ActivityException kept = Mapper::buildSeriesException(s, priority, day, u"d"_s, due, std::nullopt,
                                                          existing, u"s"_s, u"ignored"_s, clock, newId);
    // Starting from the old row means that the id, the version 3 and the creation time are
    // compared as well; just the priority and the update time may differ.
    ActivityException expected = existing;
    expected.overridePriority = ActivityPriority::high;
    expected.updatedAt = kNow;
    QCOMPARE(kept, expected);
    QCOMPARE(made, 0);

    ActivitySeriesChanges time;
    time.timeChanged = time.anyFieldChanged = true;
    // With no existing row a new one is made: it takes the next generated id, the series id and
    // the clock's time. Just the times are flagged, so the title "t" must not be stored.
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
    // The clock supplies updatedAt, so the built activity can be compared as a whole with the
    // expected one.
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
    // Passed in beside the state, which has no due time of its own. The full update must store
    // this value, so the mapper takes the placed time from its argument and not from the state.
    const std::optional<DateTime> due = DateTime::local(2024, 5, 6, 12, 0);

    // Copied from the stored activity, then changed field by field. What is not listed below must
    // come through untouched, among it the id, creation time, completion record, sort order, root
    // series, original due date and version 7.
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
    // The false before the title asks for the full update. The comparison covers the whole
    // activity, so a field the mapper forgets to clear fails here.
    QCOMPARE(Mapper::buildUpdatedActivity(s, a, {}, due, std::nullopt, false, u"New"_s, clock), full);
    // No due time: never pinned.
    QVERIFY(!Mapper::buildUpdatedActivity(s, a, {}, std::nullopt, std::nullopt, false, u"New"_s, clock)
                 .pinnedToTimeline);

    // Eleven fields return to the stored values, and they are the ones the change flags cover,
    // status aside. The rest, such as status, recurrence, due date, parent and pin, still come
    // from the form even at series level.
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
    // No due time is passed, yet the pin stays: at series level the time that counts is the stored
    // 07:00. The texts named "unused" must not appear in the result.
    QCOMPARE(
        Mapper::buildUpdatedActivity(s, a, u"unused"_s, std::nullopt, std::nullopt, true, u"unused"_s, clock),
        seriesLevel);
    // The reverse case: a due time is passed, but the series has none, so the pin is dropped. The
    // stored time decides at series level, the passed one in a full update.
    Activity untimed = a;
    untimed.dueTime.reset();
    QVERIFY(
        !Mapper::buildUpdatedActivity(s, untimed, {}, due, std::nullopt, true, {}, clock).pinnedToTimeline);
  }

  // A new activity takes its id and texts from the arguments, the rest from the state. It has a
  // creation time but neither an update time nor a version, which tells it apart from one that has
  // been changed.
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
    // The numbers in the other two columns are days after the start, so 0 is the start itself,
    // which must always be among the occurrences.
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

  // Saves a custom rule, checks on which days it occurs, then opens and saves it again. The second
  // half makes sure that a rule is not altered by merely passing through the form.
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
    // Weekdays 1 and 3 are Monday and Wednesday. They have a meaning for weeks alone, so the other
    // two units leave the list empty.
    if (unit == ActivityDetailCustomUnit::weeks)
      s.repeatDays = {1, 3};
    const Activity a = Mapper::buildNewActivity(s, {}, std::nullopt, std::nullopt, u"c"_s, u"c"_s, clock);
    // For weeks, +12 is Monday 12 February and +14 Wednesday 14 February, both in the second week
    // after the start's. For months, +60 is 31 March and +121 is 31 May.
    for (int n : occursAfterDays)
      QVERIFY2(ActivityRecurrence::occursOnDay(a, start.addDays(n)), qPrintable(QString::number(n)));
    // For weeks, +7 is a Wednesday in the week left out and +2 a Friday. For months, +29 is 29
    // February, in the month left out, while +31 is 2 March and +91 is 1 May, right months but
    // wrong days.
    for (int n : skipsAfterDays)
      QVERIFY2(!ActivityRecurrence::occursOnDay(a, start.addDays(n)), qPrintable(QString::number(n)));
    // Stored as a plain rule, it opens again as one.
    const State reopened = Initial::editMode(ActivitiesInitial{}, a, start);
    // Updated at series level, so the stored title and the missing times are kept although empty
    // ones are passed. What the comparison really tests is the recurrence read back from the form.
    Activity again =
        Mapper::buildUpdatedActivity(reopened, a, {}, std::nullopt, std::nullopt, true, {}, clock);
    // The update stamps the clock's time, which a new activity does not have. It is levelled out
    // here so that every other field can be compared.
    again.updatedAt = a.updatedAt;
    QCOMPARE(again, a);
  }

  // ---- The form's fields: typed dates and times, picker lists and labels.

  void tryParseDate_data() {
    QTest::addColumn<QString>("text");
    // None stands for a field without a lower limit of its own; the general range of the years
    // 1900 to 2100 still applies.
    QTest::addColumn<std::optional<CalendarDate>>("firstDate");
    QTest::addColumn<std::optional<CalendarDate>>("expected");
    const std::optional<CalendarDate> none;
    QTest::newRow("valid") << u"05.03.2025"_s << none << std::optional(CalendarDate(2025, 3, 5));
    // April has 30 days. The date is refused rather than rolled over to 1 May, as the February row
    // also demands for a common year.
    QTest::newRow("31 April") << u"31.04.2025"_s << none << none;
    QTest::newRow("29 February, common year") << u"29.02.2025"_s << none << none;
    QTest::newRow("29 February, leap year")
        << u"29.02.2024"_s << none << std::optional(CalendarDate(2024, 2, 29));
    QTest::newRow("1899") << u"31.12.1899"_s << none << none;
    QTest::newRow("2101") << u"01.01.2101"_s << none << none;
    QTest::newRow("first day of 1900") << u"01.01.1900"_s << none << std::optional(CalendarDate(1900, 1, 1));
    QTest::newRow("last day of 2100") << u"31.12.2100"_s << none << std::optional(CalendarDate(2100, 12, 31));
    // The first date is the earliest one allowed and counts as valid itself: with 10 March as the
    // limit, 9 March is refused and 10 March accepted.
    QTest::newRow("day before the first date")
        << u"09.03.2025"_s << std::optional(CalendarDate(2025, 3, 10)) << none;
    QTest::newRow("the first date itself") << u"10.03.2025"_s << std::optional(CalendarDate(2025, 3, 10))
                                           << std::optional(CalendarDate(2025, 3, 10));
    QTest::newRow("two parts") << u"05.03"_s << none << none;
    QTest::newRow("four parts") << u"05.03.2025.1"_s << none << none;
    QTest::newRow("letters") << u"0a.03.2025"_s << none << none;
    QTest::newRow("month 13") << u"01.13.2025"_s << none << none;
    QTest::newRow("day 0") << u"00.03.2025"_s << none << none;
    // Number parsers commonly accept a leading plus, so "+5" would pass as 5 if the parts were
    // merely converted. A part with anything but digits is refused.
    QTest::newRow("sign") << u"+5.03.2025"_s << none << none;
  }
  // An unset result covers every kind of refusal, so the parser does not tell a malformed text
  // from a day out of range.
  void tryParseDate() {
    QFETCH(QString, text);
    QFETCH(std::optional<CalendarDate>, firstDate);
    QFETCH(std::optional<CalendarDate>, expected);
    QCOMPARE(ActivityDetailFieldRules::tryParseDate(text, firstDate), expected);
  }

  void tryParseTime_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::optional<TimeOfDay>>("expected");
    const std::optional<TimeOfDay> none;
    // Hours end at 23: 24:00 is not read as midnight, which has to be typed as 00:00.
    QTest::newRow("24:00") << u"24:00"_s << none;
    QTest::newRow("75:30") << u"75:30"_s << none;
    QTest::newRow("23:59") << u"23:59"_s << std::optional(TimeOfDay{23, 59});
    QTest::newRow("00:00") << u"00:00"_s << std::optional(TimeOfDay{0, 0});
    // Typed minutes are taken as they are, 07 included, and not rounded to a coarser step.
    QTest::newRow("every minute as typed") << u"09:07"_s << std::optional(TimeOfDay{9, 7});
    QTest::newRow("minute 60") << u"10:60"_s << none;
    // A lone hour is not completed to 14:00; both parts are needed.
    QTest::newRow("14") << u"14"_s << none;
    QTest::newRow("three parts") << u"1:2:3"_s << none;
    QTest::newRow("letters") << u"1a:00"_s << none;
  }
  void tryParseTime() {
    QFETCH(QString, text);
    QFETCH(std::optional<TimeOfDay>, expected);
    QCOMPARE(ActivityDetailFieldRules::tryParseTime(text), expected);
  }

  // "Done" of both sheets: empty text asks for a value, a short or invalid one is refused, the trimmed
  // valid text closes the sheet; a live value needs the complete text.
  void sheetDone_data() {
    // Chooses between the date sheet and the time sheet, which share one set of rows because their
    // rules run in parallel.
    QTest::addColumn<bool>("date");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("russian");
    // The message expected on Done; empty means the sheet accepts the text and returns a value.
    QTest::addColumn<QString>("error");
    // Whether the text already counts while it is being typed, before Done is pressed.
    QTest::addColumn<bool>("live");
    QTest::newRow("date empty") << true << u"  "_s << false << u"Enter date"_s << false;
    QTest::newRow("date empty, ru") << true << u""_s << true << u"Введите дату"_s << false;
    // A two-digit year leaves the text short. It is not empty, so the message says invalid rather
    // than asking for a date.
    QTest::newRow("date short") << true << u"05.03.25"_s << false << u"Invalid date"_s << false;
    QTest::newRow("date invalid") << true << u"31.04.2025"_s << false << u"Invalid date"_s << false;
    QTest::newRow("date invalid, ru") << true << u"31.04.2025"_s << true << u"Неверная дата"_s << false;
    // The two checks part here: Done trims the spaces and accepts the date, while the live value
    // is taken from the text as typed and stays unset.
    QTest::newRow("date valid") << true << u" 05.03.2025 "_s << false << QString() << false;
    QTest::newRow("date valid, untrimmed") << true << u"05.03.2025"_s << false << QString() << true;
    QTest::newRow("time empty") << false << u""_s << false << u"Enter time"_s << false;
    QTest::newRow("time empty, ru") << false << u""_s << true << u"Введите время"_s << false;
    QTest::newRow("time short") << false << u"14"_s << false << u"Invalid time"_s << false;
    QTest::newRow("time invalid") << false << u"24:00"_s << false << u"Invalid time"_s << false;
    QTest::newRow("time invalid, ru") << false << u"75:30"_s << true << u"Неверное время"_s << false;
    QTest::newRow("time valid") << false << u"15:30"_s << false << QString() << true;
  }
  void sheetDone() {
    QFETCH(bool, date);
    QFETCH(QString, text);
    QFETCH(bool, russian);
    QFETCH(QString, error);
    QFETCH(bool, live);
    if (date) {
      const auto done = ActivityDetailFieldRules::dateSheetDone(text, std::nullopt, russian);
      QCOMPARE(done.error, error);
      // A result carries either an error or a value, never both and never neither, and this line
      // holds each date row to that. The time branch does the same.
      QCOMPARE(done.value.has_value(), error.isEmpty());
      QCOMPARE(ActivityDetailFieldRules::liveDate(text, std::nullopt).has_value(), live);
    } else {
      const auto done = ActivityDetailFieldRules::timeSheetDone(text, russian);
      QCOMPARE(done.error, error);
      QCOMPARE(done.value.has_value(), error.isEmpty());
      QCOMPARE(ActivityDetailFieldRules::liveTime(text).has_value(), live);
    }
  }

  // Fields write day and hour with two digits and are empty without a value, whereas the sections
  // show a placeholder word in the chosen language instead.
  void fieldTexts() {
    using namespace ActivityDetailFieldRules;
    QCOMPARE(dateFieldText(CalendarDate(2025, 3, 5)), u"05.03.2025"_s);
    QCOMPARE(timeFieldText(TimeOfDay{9, 5}), u"09:05"_s);
    QCOMPARE(dateFieldText(std::nullopt), QString());
    QCOMPARE(sectionDateText(std::nullopt, false), u"Date"_s);
    QCOMPARE(sectionDateText(std::nullopt, true), u"Дата"_s);
    QCOMPARE(sectionTimeText(std::nullopt, TimeFormat::h24, false), u"Time"_s);
    QCOMPARE(sectionTimeText(std::nullopt, TimeFormat::h24, true), u"Время"_s);
    QCOMPARE(sectionTimeText(TimeOfDay{15, 30}, TimeFormat::h24, false), u"15:30"_s);
    QCOMPARE(sectionTimeText(TimeOfDay{15, 30}, TimeFormat::h12, false), u"3:30 PM"_s);
    // Settings still loading write the 24-hour form.
    QCOMPARE(sectionTimeText(TimeOfDay{15, 30}, std::nullopt, false), u"15:30"_s);
    QCOMPARE(validateTitle(QString(), false), std::optional(u"Enter title"_s));
    QCOMPARE(validateTitle(QString(), true), std::optional(u"Введите название"_s));
    // Just the empty text is refused. Three spaces pass, so this check does not trim the title.
    QCOMPARE(validateTitle(u"   "_s, false), std::nullopt);
  }

  // The picker's own entry labels and the row's labels differ from an hour on.
  void reminderLabels_data() {
    // The minutes before the start; unset means no reminder at all, which is not the same as 0, a
    // reminder at the start time.
    QTest::addColumn<std::optional<qint64>>("minutes");
    QTest::addColumn<QString>("pickerEn");
    QTest::addColumn<QString>("pickerRu");
    QTest::addColumn<QString>("rowEn");
    QTest::addColumn<QString>("rowRu");
    QTest::newRow("none") << std::optional<qint64>() << u"No notification"_s << u"Без уведомления"_s
                          << u"No notification"_s << u"Без уведомления"_s;
    QTest::newRow("0") << std::optional<qint64>(0) << u"At start time"_s << u"В момент начала"_s
                       << u"At start time"_s << u"В момент начала"_s;
    QTest::newRow("5") << std::optional<qint64>(5) << u"5 min before"_s << u"За 5 мин"_s << u"5 min before"_s
                       << u"За 5 мин"_s;
    QTest::newRow("59") << std::optional<qint64>(59) << u"59 min before"_s << u"За 59 мин"_s
                        << u"59 min before"_s << u"За 59 мин"_s;
    // At 60 the wordings begin to differ: the picker writes out "1 hour", the row uses the short
    // "1 h".
    QTest::newRow("60") << std::optional<qint64>(60) << u"1 hour before"_s << u"За 1 час"_s << u"1 h before"_s
                        << u"За 1 ч"_s;
    // Not one of the offered choices, but a stored value may still be 90. The picker's label names
    // whole hours, while the row gives the full 1 h 30 min.
    QTest::newRow("90") << std::optional<qint64>(90) << u"1 h before"_s << u"За 1 ч"_s
                        << u"1 h 30 min before"_s << u"За 1 ч 30 мин"_s;
    QTest::newRow("120") << std::optional<qint64>(120) << u"2 h before"_s << u"За 2 ч"_s << u"2 h before"_s
                         << u"За 2 ч"_s;
    // The picker speaks of a day; the row keeps counting in hours and shows 24 h.
    QTest::newRow("1440") << std::optional<qint64>(1440) << u"1 day before"_s << u"За 1 день"_s
                          << u"24 h before"_s << u"За 24 ч"_s;
  }
  void reminderLabels() {
    QFETCH(std::optional<qint64>, minutes);
    QFETCH(QString, pickerEn);
    QFETCH(QString, pickerRu);
    QFETCH(QString, rowEn);
    QFETCH(QString, rowRu);
    using namespace ActivityDetailFieldRules;
    QCOMPARE(reminderPickerLabel(minutes, false), pickerEn);
    QCOMPARE(reminderPickerLabel(minutes, true), pickerRu);
    QCOMPARE(notificationRowLabel(minutes, false), rowEn);
    QCOMPARE(notificationRowLabel(minutes, true), rowRu);
  }

  // The order is the order in which the choices are offered, with no reminder first. The unset
  // entry and 0 are two separate choices.
  void reminderChoices() {
    const QList<std::optional<qint64>> expected{std::nullopt, 0, 5, 10, 15, 30, 60, 120, 1440};
    QCOMPARE(ActivityDetailFieldRules::reminderChoices(), expected);
  }

  // A narrow form shows its section titles in capitals, Cyrillic ones too, with a spacing of 20; a
  // wide one leaves them as written and uses 18.
  void sectionLabels_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("wide");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<double>("spacing");
    QTest::newRow("wide") << u"Details"_s << true << u"Details"_s << 18.0;
    QTest::newRow("narrow") << u"Details"_s << false << u"DETAILS"_s << 20.0;
    QTest::newRow("wide, ru") << u"Детали"_s << true << u"Детали"_s << 18.0;
    QTest::newRow("narrow, ru") << u"Детали"_s << false << u"ДЕТАЛИ"_s << 20.0;
  }
  void sectionLabels() {
    QFETCH(QString, title);
    QFETCH(bool, wide);
    QFETCH(QString, shown);
    QFETCH(double, spacing);
    QCOMPARE(ActivityDetailFieldRules::sectionLabelText(title, wide), shown);
    QCOMPARE(ActivityDetailFieldRules::getActivityDetailSectionSpacing(wide), spacing);
  }

  // Each picker's offered values in order, their labels, marks and the check on the current value.
  void enumPickerOptions_data() {
    using ActivityDetailFieldRules::EnumPicker;
    QTest::addColumn<EnumPicker>("picker");
    // Passed as a plain number because one function serves the pickers of several enums; the
    // picker column says which enum it belongs to.
    QTest::addColumn<int>("current");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<QList<int>>("values");
    QTest::addColumn<int>("checked");  // index into the offered list, -1 for none
    // A cancelled status is valid but not among the three offered, so no entry may be checked.
    // Checking the nearest one would misstate the current value.
    QTest::newRow("status, cancelled not offered nor checked")
        << EnumPicker::status << int(ActivityStatus::cancelled)
        << QStringList{u"Not started"_s, u"In progress"_s, u"Completed"_s} << QList<int>{0, 1, 2} << -1;
    QTest::newRow("status, in progress")
        << EnumPicker::status << int(ActivityStatus::inProgress)
        << QStringList{u"Not started"_s, u"In progress"_s, u"Completed"_s} << QList<int>{0, 1, 2} << 1;
    // The values are written through the enumerators, so the row fixes the order of the offer
    // without relying on the numbers behind the names.
    QTest::newRow("type, task event habit")
        << EnumPicker::type << int(ActivityType::habit) << QStringList{u"Task"_s, u"Event"_s, u"Habit"_s}
        << QList<int>{int(ActivityType::task), int(ActivityType::event), int(ActivityType::habit)} << 2;
    QTest::newRow("priority, low is Basic")
        << EnumPicker::priority << int(ActivityPriority::low)
        << QStringList{u"Basic"_s, u"Medium"_s, u"High"_s, u"Critical"_s} << QList<int>{0, 1, 2, 3} << 0;
    // Weekly is the fifth entry, hence the checked index 4. The values run from 0 to 7 in step
    // with the labels, which ties the labels to the numbering of the enum.
    QTest::newRow("periodicity") << EnumPicker::periodicity << int(ActivityPeriodicity::weekly)
                                 << QStringList{u"No recurrence"_s, u"Daily"_s,  u"Weekdays"_s,
                                                u"Weekends"_s,      u"Weekly"_s, u"Monthly"_s,
                                                u"Yearly"_s,        u"Custom"_s}
                                 << QList<int>{0, 1, 2, 3, 4, 5, 6, 7} << 4;
  }
  // Splits the options into parallel lists of labels and values, so that a failure shows whether
  // the wording, the order or the check mark is off.
  void enumPickerOptions() {
    using namespace ActivityDetailFieldRules;
    QFETCH(EnumPicker, picker);
    QFETCH(int, current);
    QFETCH(QStringList, labels);
    QFETCH(QList<int>, values);
    QFETCH(int, checked);
    const QList<EnumPickerOption> options =
        ActivityDetailFieldRules::enumPickerOptions(picker, current, false);
    QStringList shownLabels;
    QList<int> shownValues;
    int shownChecked = -1;
    for (int i = 0; i < options.size(); ++i) {
      shownLabels.append(options[i].label);
      shownValues.append(options[i].value);
      if (options[i].selected) {
        // Must still be -1 when a selected entry turns up. A second one would otherwise overwrite
        // the first index and go unnoticed.
        QCOMPARE(shownChecked, -1);
        shownChecked = i;
      }
    }
    QCOMPARE(shownLabels, labels);
    QCOMPARE(shownValues, values);
    QCOMPARE(shownChecked, checked);
  }

  // The leading marks differ between the sheet and the menu.
  void enumPickerMarks() {
    using namespace ActivityDetailFieldRules;
    // Entries are addressed by their place in the offer, so index 2 is Completed here; a change of
    // order in the list above has to be followed in this test.
    const auto status = ActivityDetailFieldRules::enumPickerOptions(EnumPicker::status, 0, false);
    QCOMPARE(status[2].sheetMark, LeadingMark::icon);
    QCOMPARE(status[2].menuIcon, u"check_circle_rounded"_s);
    QCOMPARE(status[2].colorRole, u"statusCompleted"_s);
    const auto type = ActivityDetailFieldRules::enumPickerOptions(EnumPicker::type, 0, false);
    // The type entries have no mark in the sheet but do have an icon in the menu, and they carry
    // no colour role.
    QCOMPARE(type[0].sheetMark, LeadingMark::none);
    QCOMPARE(type[0].menuIcon, u"check_circle_outline_rounded"_s);
    QCOMPARE(type[1].menuIcon, u"event_rounded"_s);
    QCOMPARE(type[2].menuIcon, u"repeat_rounded"_s);
    QVERIFY(type[2].colorRole.isEmpty());
    const auto priority = ActivityDetailFieldRules::enumPickerOptions(EnumPicker::priority, 0, false);
    QCOMPARE(priority[3].sheetMark, LeadingMark::dot);
    // The same dot is 12 across in the sheet and 10 in the menu, so the two sizes are kept apart.
    QCOMPARE(priority[3].sheetDotSize, 12.0);
    QCOMPARE(priority[3].menuDotSize, 10.0);
    QCOMPARE(priority[3].colorRole, u"priorityCritical"_s);
    const auto periodicity = ActivityDetailFieldRules::enumPickerOptions(EnumPicker::periodicity, 0, true);
    QCOMPARE(periodicity[0].label, u"Без повторения"_s);
    QCOMPARE(periodicity[1].sheetIcon, u"wb_sunny_rounded"_s);
    QVERIFY(periodicity[1].colorRole.isEmpty());
    // A cancelled status still shows as itself on its row.
    const auto cancelled = valueLook(EnumPicker::status, int(ActivityStatus::cancelled), false);
    // The look of a value does not depend on whether the picker offers it. A row may have to show
    // a status that cannot be chosen.
    QCOMPARE(cancelled, (ValueLook{u"Cancelled"_s, u"cancel_rounded"_s, u"statusCancelled"_s}));
    QCOMPARE(valueLook(EnumPicker::priority, int(ActivityPriority::low), true).label, u"Базовые"_s);
    // The row's label names the field, "Priority", not the value; the value shows in the colour
    // role, which here is the one for high.
    QCOMPARE(rowLook(EnumPicker::priority, int(ActivityPriority::high), false),
             (ValueLook{u"Priority"_s, u"flag_outlined"_s, u"priorityHigh"_s}));
    // The wide row's 88-pixel label box takes the shorter Russian word in full; the sheet has room for the
    // longer title.
    QCOMPARE(rowLook(EnumPicker::periodicity, 0, true).label, u"Повторение"_s);
    QCOMPARE(enumPickerTitle(EnumPicker::periodicity, true), u"Повторяемость"_s);
  }

  void intervalUnitLabel_data() {
    QTest::addColumn<ActivityPeriodicity>("periodicity");
    QTest::addColumn<ActivityDetailCustomUnit>("unit");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("russian");
    using P = ActivityPeriodicity;
    using U = ActivityDetailCustomUnit;
    QTest::newRow("custom days") << P::custom << U::days << u"d."_s << u"дн."_s;
    QTest::newRow("custom weeks") << P::custom << U::weeks << u"wk."_s << u"нед."_s;
    QTest::newRow("custom months") << P::custom << U::months << u"mo."_s << u"мес."_s;
    // Runs the fixed periodicities through every unit, because the unit may matter for custom
    // alone. Weekly must read "wk." even when the form still holds days or months.
    for (const U unit : {U::days, U::weeks, U::months}) {
      // Part of the row name, so that each periodicity and unit pair can be told apart when one
      // fails.
      const QByteArray u = QByteArray::number(int(unit));
      QTest::newRow("daily " + u) << P::daily << unit << u"d."_s << u"дн."_s;
      QTest::newRow("weekly " + u) << P::weekly << unit << u"wk."_s << u"нед."_s;
      QTest::newRow("monthly " + u) << P::monthly << unit << u"mo."_s << u"мес."_s;
      QTest::newRow("yearly " + u) << P::yearly << unit << u"years"_s << u"лет"_s;
      // With no recurrence, on weekdays and on weekends no unit is named, so the label is empty in
      // both languages.
      QTest::newRow("none " + u) << P::none << unit << QString() << QString();
      QTest::newRow("weekdays " + u) << P::weekdays << unit << QString() << QString();
      QTest::newRow("weekends " + u) << P::weekends << unit << QString() << QString();
    }
  }
  void intervalUnitLabel() {
    QFETCH(ActivityPeriodicity, periodicity);
    QFETCH(ActivityDetailCustomUnit, unit);
    QFETCH(QString, english);
    QFETCH(QString, russian);
    QCOMPARE(ActivityRecurrenceRules::resolveIntervalUnitLabel(unit, periodicity, false), english);
    QCOMPARE(ActivityRecurrenceRules::resolveIntervalUnitLabel(unit, periodicity, true), russian);
  }

  void shownControls_data() {
    using C = ActivityRecurrenceRules::RecurrenceControls;
    using P = ActivityPeriodicity;
    using U = ActivityDetailCustomUnit;
    // In the rows below, a control that is not named is expected to be hidden, since the members
    // left out keep their default. The first row, with nothing named, hides them all.
    QTest::addColumn<ActivityPeriodicity>("periodicity");
    QTest::addColumn<ActivityDetailCustomUnit>("unit");
    QTest::addColumn<std::optional<MonthlyPattern>>("pattern");
    QTest::addColumn<C>("shown");
    const std::optional<MonthlyPattern> none;
    QTest::newRow("none") << P::none << U::weeks << none << C{};
    QTest::newRow("daily") << P::daily << U::weeks << none << C{.interval = true, .endBlock = true};
    QTest::newRow("weekdays") << P::weekdays << U::weeks << none << C{.interval = true, .endBlock = true};
    QTest::newRow("weekends") << P::weekends << U::weeks << none << C{.interval = true, .endBlock = true};
    // The unit is days, yet the weekday choice is shown: the unit has no say outside custom
    // recurrence.
    QTest::newRow("weekly") << P::weekly << U::days << none
                            << C{.interval = true, .weekdays = true, .endBlock = true};
    QTest::newRow("yearly") << P::yearly << U::weeks << none << C{.interval = true, .endBlock = true};
    // Without a stored pattern the days of the month are shown, so an unset pattern behaves like a
    // choice of its own rather than hiding the details.
    QTest::newRow("monthly, no pattern")
        << P::monthly << U::weeks << none
        << C{.interval = true, .monthlyPattern = true, .daysOfMonth = true, .endBlock = true};
    QTest::newRow("monthly, week of month")
        << P::monthly << U::weeks << std::optional(MonthlyPattern::weekOfMonth)
        << C{.interval = true, .monthlyPattern = true, .weekOfMonth = true, .endBlock = true};
    // The last day of the month needs no further input, so neither the day list nor the week
    // choice appears under the pattern.
    QTest::newRow("monthly, last day")
        << P::monthly << U::weeks << std::optional(MonthlyPattern::lastDayOfMonth)
        << C{.interval = true, .monthlyPattern = true, .endBlock = true};
    QTest::newRow("custom weeks") << P::custom << U::weeks << none
                                  << C{.unitSelector = true,
                                       .interval = true,
                                       .weekdays = true,
                                       .endBlock = true};
    QTest::newRow("custom days") << P::custom << U::days << none
                                 << C{.unitSelector = true, .interval = true, .endBlock = true};
    // Custom months show the interval alone, without the pattern and day controls of the monthly
    // periodicity.
    QTest::newRow("custom months") << P::custom << U::months << none
                                   << C{.unitSelector = true, .interval = true, .endBlock = true};
  }
  void shownControls() {
    QFETCH(ActivityPeriodicity, periodicity);
    QFETCH(ActivityDetailCustomUnit, unit);
    QFETCH(std::optional<MonthlyPattern>, pattern);
    QFETCH(ActivityRecurrenceRules::RecurrenceControls, shown);
    QVERIFY(ActivityRecurrenceRules::shownControls(periodicity, unit, pattern) == shown);
  }

  // The step buttons clamp; a typed value beyond the bounds is kept until a step brings it back.
  void steps() {
    using namespace ActivityRecurrenceRules;
    // The interval runs from 1 to 99 and the count from 1 to 999. At a bound, a step further out
    // has no effect.
    QCOMPARE(steppedInterval(99, 1), 99);
    QCOMPARE(steppedInterval(1, -1), 1);
    QCOMPARE(steppedInterval(150, 1), 99);
    // A step down from 150 gives 149, still above the limit, so it ends at 99 like the step up
    // does. One step is enough to come back into range.
    QCOMPARE(steppedInterval(150, -1), 99);
    QCOMPARE(steppedInterval(4, 1), 5);
    QCOMPARE(steppedCount(999, 1), 999);
    QCOMPARE(steppedCount(1, -1), 1);
    // An unset count steps as if it were 10, which gives 11 upwards and 9 downwards.
    QCOMPARE(steppedCount(std::nullopt, 1), 11);
    QCOMPARE(steppedCount(std::nullopt, -1), 9);
    // Synced values at the 64-bit limits step into the bounds without overflowing.
    constexpr qint64 far = std::numeric_limits<qint64>::max();
    QCOMPARE(steppedInterval(far, 1), 99);
    // -far - 1 is the smallest 64-bit value, written so that the expression itself does not
    // overflow. Stepping down from it, or up from the largest, would overflow if the step were
    // added before the value is clamped.
    QCOMPARE(steppedInterval(-far - 1, -1), 1);
    QCOMPARE(steppedCount(far, 1), 999);
    QCOMPARE(steppedCount(-far - 1, -1), 1);
    // Typed text counts when it is a number of at least 1. Zero, empty and negative texts give no
    // value instead of being raised to 1.
    QCOMPARE(stepperValue(u"12"_s), std::optional<qint64>(12));
    QCOMPARE(stepperValue(u"0"_s), std::nullopt);
    QCOMPARE(stepperValue(QString()), std::nullopt);
    QCOMPARE(stepperValue(u"-3"_s), std::nullopt);
  }

  void endDatePicker_data() {
    QTest::addColumn<std::optional<CalendarDate>>("due");
    QTest::addColumn<std::optional<CalendarDate>>("end");
    // The earliest day the picker allows. The initial day must not lie before it, which is what
    // the middle rows are about.
    QTest::addColumn<CalendarDate>("first");
    QTest::addColumn<CalendarDate>("initial");
    const std::optional<CalendarDate> none;
    // Today plus 30 days: 1 March becomes 31 March.
    QTest::newRow("no start, no end: 30 days on, from today")
        << none << none << kToday << CalendarDate(2024, 3, 31);
    // The 30 days from today would end on 31 March, before the first allowed day, so the picker
    // opens on the start, 1 May, instead.
    QTest::newRow("start 2 months ahead: the start") << std::optional(CalendarDate(2024, 5, 1)) << none
                                                     << CalendarDate(2024, 5, 1) << CalendarDate(2024, 5, 1);
    // A stored end of 2 April lies before the start of 1 May and could not be shown, so the start
    // takes its place.
    QTest::newRow("end before the start: the start")
        << std::optional(CalendarDate(2024, 5, 1)) << std::optional(CalendarDate(2024, 4, 2))
        << CalendarDate(2024, 5, 1) << CalendarDate(2024, 5, 1);
    // The start of 1 February has already passed, yet it stays the first day allowed; today does
    // not raise the limit once there is a start.
    QTest::newRow("end after the start: the end")
        << std::optional(CalendarDate(2024, 2, 1)) << std::optional(CalendarDate(2024, 7, 9))
        << CalendarDate(2024, 2, 1) << CalendarDate(2024, 7, 9);
  }
  void endDatePicker() {
    QFETCH(std::optional<CalendarDate>, due);
    QFETCH(std::optional<CalendarDate>, end);
    QFETCH(CalendarDate, first);
    QFETCH(CalendarDate, initial);
    const auto dates = ActivityRecurrenceRules::endDatePickerDates(due, end, kNow);
    QCOMPARE(dates.first, first);
    QCOMPARE(dates.initial, initial);
    // The upper limit is the same in every row and does not move with the start or the stored end.
    QCOMPARE(dates.last, CalendarDate(2100, 1, 1));
  }

  void endDateText() {
    QCOMPARE(ActivityRecurrenceRules::endDateText(CalendarDate(2031, 3, 5), false), u"Until 5 Mar 2031"_s);
    QCOMPARE(ActivityRecurrenceRules::endDateText(std::nullopt, false), u"Select date"_s);
    QCOMPARE(ActivityRecurrenceRules::endDateText(std::nullopt, true), u"Выберите дату"_s);
    // Just the beginning is compared here, which leaves the written form of the Russian month and
    // what follows it open.
    QVERIFY(ActivityRecurrenceRules::endDateText(CalendarDate(2031, 3, 5), true).startsWith(u"До 5 "_s));
  }

  void wouldCreateCycle_data() {
    QTest::addColumn<QList<Activity>>("activities");
    QTest::addColumn<QString>("child");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<bool>("loop");
    // Leaves the parent unset when none is given. An empty but set parent id is a different input,
    // so the last row has to build it separately.
    auto a = [](const QString& id, const QString& parent = QString()) {
      Activity x;
      x.id = id;
      if (!parent.isEmpty())
        x.parentActivityId = parent;
      return x;
    };
    // c's parent is b, b's parent is a.
    const QList<Activity> chain{a(u"a"_s), a(u"b"_s, u"a"_s), a(u"c"_s, u"b"_s)};
    QTest::newRow("own parent") << chain << u"a"_s << u"a"_s << true;
    // Going up from c leads to b and then to a, the very activity that is to get c as its parent,
    // so the link would close a loop.
    QTest::newRow("grandchild as parent of the grandparent") << chain << u"a"_s << u"c"_s << true;
    QTest::newRow("child as parent") << chain << u"b"_s << u"c"_s << true;
    // a has no parent, so the way up ends without meeting c. Linking c straight to a grandparent
    // is therefore allowed.
    QTest::newRow("sideways") << chain << u"c"_s << u"a"_s << false;
    QTest::newRow("missing parent") << chain << u"a"_s << u"zz"_s << false;
    // The way up from b leads to an id that is not in the list. It ends there and counts as no
    // loop.
    QTest::newRow("chain through an unknown id")
        << QList<Activity>{a(u"a"_s), a(u"b"_s, u"gone"_s)} << u"a"_s << u"b"_s << false;
    // x and y point at each other; linking from outside them stops at the loop and allows it.
    QTest::newRow("loop elsewhere") << QList<Activity>{a(u"me"_s), a(u"x"_s, u"y"_s), a(u"y"_s, u"x"_s)}
                                    << u"me"_s << u"x"_s << false;
    // An empty parent id is treated like no parent, so the way up from b ends at once.
    QTest::newRow("empty parent id") << QList<Activity>{a(u"a"_s),
                                                        [&] {
                                                          Activity x = a(u"b"_s);
                                                          x.parentActivityId = QString();
                                                          return x;
                                                        }()}
                                     << u"a"_s << u"b"_s << false;
  }
  void wouldCreateCycle() {
    QFETCH(QList<Activity>, activities);
    QFETCH(QString, child);
    QFETCH(QString, parent);
    QFETCH(bool, loop);
    QCOMPARE(ActivityLinkRules::wouldCreateCycle(activities, child, parent), loop);
  }

  // The tags already there keep their places and new ones follow in their own order, each id once.
  // B occurs in both lists and stays where it was.
  void mergedTags() {
    QCOMPARE(ActivityLinkRules::mergedTagIds({u"A"_s, u"B"_s}, {u"B"_s, u"C"_s}),
             (QStringList{u"A"_s, u"B"_s, u"C"_s}));
    // Repeats within the added list are dropped too, not just those already present.
    QCOMPARE(ActivityLinkRules::mergedTagIds({}, {u"C"_s, u"C"_s}), QStringList{u"C"_s});
    // The first list sets the order: t3 and t1 come back as t1, t3. An id it does not know, such
    // as "gone", falls out.
    QCOMPARE(ActivityLinkRules::inHolderOrder({u"t1"_s, u"t2"_s, u"t3"_s}, {u"t3"_s, u"t1"_s, u"gone"_s}),
             (QStringList{u"t1"_s, u"t3"_s}));
  }

  // The host offers the other live activities of the day; the picker drops the finished ones and tells
  // which link kinds are left.
  void linkCandidates() {
    auto a = [](const QString& id, ActivityStatus status = ActivityStatus::notStarted) {
      Activity x;
      x.id = id;
      x.title = id;
      x.status = status;
      x.dueDate = CalendarDate(2024, 3, 1);
      return x;
    };
    // Deleted activities still lie in the list, and no filter setting may bring them back, as the
    // second check with no day shows.
    Activity deleted = a(u"deleted"_s);
    deleted.isDeleted = true;
    Activity otherDay = a(u"later"_s);
    otherDay.dueDate = CalendarDate(2024, 3, 9);
    const QList<Activity> all{a(u"me"_s),
                              a(u"open"_s),
                              deleted,
                              otherDay,
                              a(u"done"_s, ActivityStatus::completed),
                              a(u"off"_s, ActivityStatus::cancelled),
                              a(u"busy"_s, ActivityStatus::inProgress)};
    // Reduces a result to its ids, so that one comparison covers both the selection and its order,
    // which follows the input list.
    auto ids = [](const QList<Activity>& list) {
      QStringList out;
      for (const Activity& x : list)
        out.append(x.id);
      return out;
    };
    const QList<Activity> onDay = ActivityLinkRules::linkCandidates(all, u"me"_s, kNow);
    // Gone are the activity itself, the deleted one and the one on 9 March. Completed and
    // cancelled ones are still present at this stage.
    QCOMPARE(ids(onDay), (QStringList{u"open"_s, u"done"_s, u"off"_s, u"busy"_s}));
    // With an empty id there is no activity to leave out, and with no day the one on 9 March comes
    // in as well.
    QCOMPARE(ids(ActivityLinkRules::linkCandidates(all, QString(), std::nullopt)),
             (QStringList{u"me"_s, u"open"_s, u"later"_s, u"done"_s, u"off"_s, u"busy"_s}));
    QCOMPARE(ids(ActivityLinkRules::pickerCandidates(onDay)), (QStringList{u"open"_s, u"busy"_s}));
    // The search text is trimmed and its case ignored, so "  OP " finds "open" alone.
    QCOMPARE(ids(ActivityLinkRules::searched(onDay, u"  OP "_s)), QStringList{u"open"_s});

    using F = ActivityLinkRules::LinkFlags;
    const std::optional<QString> parent = u"p"_s;
    // The first flag tells that the candidate is already linked, the other two that it can still
    // become the parent or a related activity. Here x is not linked, and an existing parent p does
    // not stop it from being offered as one.
    QVERIFY((ActivityLinkRules::linkFlags(u"x"_s, parent, {u"r"_s}) == F{false, true, true}));
    // The current parent cannot be chosen as parent again but may still be added as related; the
    // next line shows the reverse for a related one.
    QVERIFY((ActivityLinkRules::linkFlags(u"p"_s, parent, {u"r"_s}) == F{true, false, true}));
    QVERIFY((ActivityLinkRules::linkFlags(u"r"_s, parent, {u"r"_s}) == F{true, true, false}));
    QVERIFY((ActivityLinkRules::linkFlags(u"r"_s, std::nullopt, {}) == F{false, true, true}));
  }

  // Only what is open on the form's day is listed: completed, removed, unscheduled and out-of-range
  // occurrences drop out; the desktop lists children, parent, related, the compact form related,
  // children, parent.
  void linkedActivities() {
    const CalendarDate day(2024, 3, 4);
    auto one = [&](const QString& id) {
      Activity x;
      x.id = id;
      x.title = id;
      x.dueDate = day;
      return x;
    };
    Activity childOpen = one(u"child"_s);
    childOpen.parentActivityId = u"me"_s;
    Activity childDone = one(u"childDone"_s);
    childDone.parentActivityId = u"me"_s;
    childDone.status = ActivityStatus::completed;
    // A daily series since 1 January, so it has an occurrence on 4 March although its due date is
    // another day. Comparing due dates alone would lose it.
    Activity parent = series(u"parent"_s);
    Activity related = one(u"related"_s);
    Activity relatedElsewhere = one(u"relatedLater"_s);
    relatedElsewhere.dueDate = day.addDays(3);
    Activity relatedEnded = series(u"relatedEnded"_s);
    relatedEnded.repeatEndDate = CalendarDate(2024, 2, 1);
    Activity relatedRemoved = series(u"relatedRemoved"_s);
    const QList<Activity> all{one(u"me"_s), childOpen,        childDone,    parent,
                              related,      relatedElsewhere, relatedEnded, relatedRemoved};
    // Deletes just the occurrence of 4 March. The series itself goes on, so the exception has to
    // be looked up for the form's day.
    ActivityException removed = row(u"x1"_s, u"relatedRemoved"_s, day);
    removed.isDeleted = true;

    // The related ids are given out of order and include one that matches no activity. That one
    // must be skipped, and of the five only "related" is open on the day.
    ActivityLinkRules::LinkInputs in{
        all,
        ActivityExceptionIndex::of({removed}),
        u"me"_s,
        u"parent"_s,
        {u"relatedRemoved"_s, u"related"_s, u"missing"_s, u"relatedLater"_s, u"relatedEnded"_s},
        day};
    auto ids = [](const QList<ActivityLinkRules::LinkedActivity>& list) {
      QStringList out;
      for (const auto& x : list)
        out.append(x.activity.id);
      return out;
    };
    // Both forms list the same three activities. What differs is the order, so the two checks use
    // the same input.
    QCOMPARE(ids(ActivityLinkRules::desktopLinkedActivities(in)),
             (QStringList{u"child"_s, u"parent"_s, u"related"_s}));
    QCOMPARE(ids(ActivityLinkRules::mobileLinkedActivities(in)),
             (QStringList{u"related"_s, u"child"_s, u"parent"_s}));

    // A new activity has no children; a parent done that day is not listed.
    in.editedId = std::nullopt;
    // Done on this day through the completion record of the series; its own status is unchanged,
    // so looking at the status alone would still list it.
    Activity parentDone = parent;
    parentDone.completedDates = {day};
    // The child's parent id is "me", but without an edited id nothing can be its parent here, so
    // it drops out although it is open that day.
    in.activities = {childOpen, parentDone, related};
    QCOMPARE(ids(ActivityLinkRules::desktopLinkedActivities(in)), QStringList{u"related"_s});
  }

  // One tap-down serves one opening; a cleared result sets none, no answer keeps the field.
  void pickerFrame() {
    // Taking the anchor also empties it. A position left over from an earlier tap would otherwise
    // place the next picker, opened without a tap, at the wrong spot.
    PickerAnchorMixin anchor;
    QVERIFY(!anchor.takeAnchor().isValid());
    // Hands back the recorded point, so a caller can use it at once without taking it; the next
    // line shows that it is still there.
    QCOMPARE(anchor.recordAnchor(QPointF(10, 20)), QPointF(10, 20));
    QCOMPARE(anchor.takeAnchor().toPointF(), QPointF(10, 20));
    QVERIFY(!anchor.takeAnchor().isValid());

    using Minutes = PickerResult<qint64>;
    // Three answers have to stay apart, which takes two levels of optional: an empty outer one
    // means the picker was left without an answer, and the field must not change.
    QCOMPARE(appliedPickerAnswer<qint64>(std::nullopt), std::nullopt);
    const auto cleared = appliedPickerAnswer<qint64>(Minutes::clearedResult());
    // The outer level is set and the inner one empty: the user asked for no value, so the field is
    // to be cleared.
    QVERIFY(cleared.has_value());
    QCOMPARE(*cleared, std::nullopt);
    const auto chosen = appliedPickerAnswer<qint64>(Minutes::of(30));
    QVERIFY(chosen.has_value());
    QCOMPARE(*chosen, std::optional<qint64>(30));
    // Compares addresses, not values: every call must return the same object, so a cleared result
    // can be told by its identity.
    QCOMPARE(&Minutes::clearedResult(), &Minutes::clearedResult());
  }
};

// Runs with a QCoreApplication and no GUI, so the rules under test must manage without windows,
// fonts or a screen.
QTEST_GUILESS_MAIN(TestActivityFormLogic)
#include "tst_activity_form_logic.moc"
