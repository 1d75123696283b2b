/*
 * Checks the presentation rules for activities with Qt Test, giving plain inputs to rule functions
 * and comparing their results without opening a window. A slot whose name has a partner ending in
 * _data runs once for each row that partner adds, reading the row's cells with QFETCH; the other
 * slots hold their cases inline. Small helpers build activities with fixed dates, so expected
 * values don't depend on the day of the run. The slots share no fields, and each can be run alone.
 * main() runs this class first, then five further suites, and returns the sum of their results as
 * the exit code.
 */
#include "core/domain/activity_exception.h"
#include "core/time/wall_clock.h"
#include "features/activities/domain/activity_tree.h"
#include "features/activities/presentation/activities_page_rules.h"
#include "features/activities/presentation/activity_mode_spec.h"
#include "features/activities/presentation/activity_visuals.h"
#include "features/activities/presentation/desktop_calendar_rules.h"
#include "features/activities/presentation/desktop_month_rules.h"
#include "features/activities/presentation/list/activity_list_sections.h"
#include "features/activities/presentation/list/reorder_gap.h"
#include "features/activities/presentation/shared_views/activity_view_rules.h"
#include "features/activities/presentation/statistics_rules.h"

#include <QCoreApplication>
#include <QTest>

using namespace quelta;
using namespace Qt::StringLiterals;

// QTest keeps table cells through Qt's meta-type system, and these declarations make the enums
// known to it. The macro has to stand at global scope, outside the namespace below.
Q_DECLARE_METATYPE(TimelineDisplayMode)
Q_DECLARE_METATYPE(ViewMode)
Q_DECLARE_METATYPE(DesktopDisplayMode)

namespace {

// An empty title falls back to the id, so tests that look at ids alone can leave it out. The
// creation time is the same for each activity made here; a test about creation order has to set
// its own, as nine2 does in listSections().
Activity activity(const QString& id, const QString& title = {}) {
  Activity a;
  a.id = id;
  a.title = title.isEmpty() ? id : title;
  a.createdAt = DateTime::local(2024, 1, 1);
  return a;
}

// The due date is the first day of the series. No end is set, so the series also covers later
// days, which dayCounts() uses by starting one in 2025 and counting 2026.
Activity daily(const QString& id, const CalendarDate& from) {
  Activity a = activity(id);
  a.periodicity = ActivityPeriodicity::daily;
  a.dueDate = from;
  return a;
}

// Passing std::nullopt gives a loaded state without a message, which differs from one holding an
// empty string.
ActivitiesLoaded loaded(std::optional<QString> message, QList<Activity> activities = {}) {
  ActivitiesLoaded state;
  state.activities = std::move(activities);
  state.errorMessage = std::move(message);
  return state;
}

// Flattens tree entries into strings that show marker, title and depth together: a child under its
// parent reads "↳ Child@1", a top-level entry "Parent@0". One string comparison then checks all
// three.
QStringList titles(const QList<ActivityTreeEntry>& entries) {
  QStringList out;
  for (const ActivityTreeEntry& entry : entries)
    out << DesktopMonthRules::childMarker(entry.activity) + entry.activity.title + u'@' +
               QString::number(entry.depth);
  return out;
}

}  // namespace

// Qt Test finds the private slots through the meta-object, which is why Q_OBJECT is needed and why
// the generated .moc is included at the end of this source. A _data slot must keep the exact name
// of its partner plus the suffix, or the partner runs without its rows.
class TestActivitiesPresentationRules : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // The expected result has two parts: whether the list opens, and the timeline display mode that
  // goes with it. With the list first, the flag is true and the mode is timeline.
  void initialMode_data() {
    QTest::addColumn<std::optional<QStringList>>("order");
    QTest::addColumn<bool>("list");
    QTest::addColumn<TimelineDisplayMode>("mode");
    // Cells have to match the column's type exactly, hence the typed empty optional. It stands for
    // an order that has not been loaded, unlike the "empty" row below, which holds a list without
    // keys; both give timeline.
    QTest::newRow("not loaded") << std::optional<QStringList>() << false << TimelineDisplayMode::timeline;
    QTest::newRow("list first") << std::optional(
                                       QStringList{u"list"_s, u"timeline"_s, u"days"_s, u"calendar"_s})
                                << true << TimelineDisplayMode::timeline;
    QTest::newRow("days first") << std::optional(QStringList{u"days"_s}) << false
                                << TimelineDisplayMode::days;
    QTest::newRow("calendar first") << std::optional(QStringList{u"calendar"_s, u"list"_s}) << false
                                    << TimelineDisplayMode::calendar;
    // Unknown keys are cleaned away before the first one is taken.
    QTest::newRow("unknown then days")
        << std::optional(QStringList{u"weeks"_s, u"days"_s}) << false << TimelineDisplayMode::days;
    QTest::newRow("empty") << std::optional(QStringList{}) << false << TimelineDisplayMode::timeline;
  }
  void initialMode() {
    QFETCH(std::optional<QStringList>, order);
    QFETCH(bool, list);
    QFETCH(TimelineDisplayMode, mode);
    // The extra parentheses keep the comma inside the braces from being read as a separator of
    // macro arguments.
    QCOMPARE(ActivitiesPageRules::resolveInitialMode(order), (InitialActivitiesMode{list, mode}));
  }

  // Walks one chain of states, where each expected toast depends on the state before it.
  // Inserting, removing or reordering a step therefore changes what its neighbours should expect.
  void errorToasts() {
    // Each step: the state, then the toast it shows ("" for none).
    const QList<std::pair<ActivitiesState, QString>> steps = {
        {ActivitiesLoading{}, {}},
        {ActivitiesError{u"boom"_s}, u"boom"_s},
        {ActivitiesError{u"boom"_s}, u"boom"_s},      // a new error state always shows
        {loaded(u"boom"_s), u"boom"_s},               // the error state before counts as no message
        {loaded(u"boom"_s, {activity(u"a"_s)}), {}},  // same message, new data: no second toast
        {loaded(std::nullopt), {}},
        {loaded(u"boom"_s), u"boom"_s},  // the message came back after being cleared
        {loaded(u"other"_s), u"other"_s},
        {ActivitiesLoading{}, {}},
        {loaded(u"other"_s), u"other"_s},
    };
    // The chain starts from the initial state, so the first step tests the change from there to
    // loading.
    ActivitiesState previous = ActivitiesInitial{};
    for (int i = 0; i < steps.size(); ++i) {
      // A repeated message is held back when the previous state was loaded with that same message.
      // After a loading state "other" shows again, although it was the last message shown before
      // it.
      const auto toast = ActivitiesPageRules::errorToastFor(previous, steps[i].first);
      // A mismatch returns from the slot, so the steps after the first wrong one are not run.
      QCOMPARE(toast.value_or(QString()), steps[i].second);
      previous = steps[i].first;
    }
  }

  // Only the activities decide whether two loaded states carry the same data; the error message is
  // left out of the comparison.
  void sameData() {
    const ActivitiesLoaded a = loaded(std::nullopt, {activity(u"a"_s)});
    QVERIFY(ActivitiesPageRules::sameData(a, loaded(u"message only"_s, {activity(u"a"_s)})));
    QVERIFY(!ActivitiesPageRules::sameData(a, loaded(std::nullopt, {activity(u"b"_s)})));
    // Loaded against not loaded counts as different data, while two states that are both not
    // loaded, as in the next check, count as the same because neither holds activities.
    QVERIFY(!ActivitiesPageRules::sameData(a, ActivitiesLoading{}));
    QVERIFY(ActivitiesPageRules::sameData(ActivitiesLoading{}, ActivitiesError{u"x"_s}));
  }

  // Each row gives a mode key with the current display mode and view, then the icon, the selected
  // flag and the effect of a tap that the button should have.
  void modeSpec_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<TimelineDisplayMode>("display");
    QTest::addColumn<ViewMode>("view");
    QTest::addColumn<QString>("icon");
    QTest::addColumn<bool>("selected");
    // What the tap should record: "list" when the list callback ran, otherwise the number of the
    // display mode passed on. This also pins the enum values: timeline 0, days 1, calendar 2.
    QTest::addColumn<QString>("tap");
    const auto T = TimelineDisplayMode::timeline;
    const auto D = TimelineDisplayMode::days;
    const auto C = TimelineDisplayMode::calendar;
    // The list button follows the view alone: it is selected here although the display mode is
    // days, and the next row leaves it unselected because the view is the timeline.
    QTest::newRow("list in list") << u"list"_s << D << ViewMode::list << u"view_list_rounded"_s << true
                                  << u"list"_s;
    QTest::newRow("list in timeline")
        << u"list"_s << T << ViewMode::timeline << u"view_list_rounded"_s << false << u"list"_s;
    QTest::newRow("days in days") << u"days"_s << D << ViewMode::timeline << u"view_week_rounded"_s << true
                                  << u"1"_s;
    // The remembered display mode does not select its button while the list is shown.
    QTest::newRow("days in list") << u"days"_s << D << ViewMode::list << u"view_week_rounded"_s << false
                                  << u"1"_s;
    QTest::newRow("calendar in calendar")
        << u"calendar"_s << C << ViewMode::timeline << u"calendar_month_rounded"_s << true << u"2"_s;
    QTest::newRow("calendar in days")
        << u"calendar"_s << D << ViewMode::timeline << u"calendar_month_rounded"_s << false << u"2"_s;
    QTest::newRow("timeline in timeline")
        << u"timeline"_s << T << ViewMode::timeline << u"timeline"_s << true << u"0"_s;
    QTest::newRow("timeline in list")
        << u"timeline"_s << T << ViewMode::list << u"timeline"_s << false << u"0"_s;
    // An unknown key yields the complete timeline button, with its icon, its selection and its
    // tap, not merely a replacement icon.
    QTest::newRow("unknown key") << u"weeks"_s << T << ViewMode::timeline << u"timeline"_s << true << u"0"_s;
  }
  void modeSpec() {
    QFETCH(QString, key);
    QFETCH(TimelineDisplayMode, display);
    QFETCH(ViewMode, view);
    QFETCH(QString, icon);
    QFETCH(bool, selected);
    QFETCH(QString, tap);
    // Both callbacks write to this one string through reference captures, so its content after the
    // tap shows which of them the button was wired to.
    QString tapped;
    const ActivityModeSpec modeSpec = activityModeSpec(
        display, key, [&](TimelineDisplayMode mode) { tapped = QString::number(int(mode)); },
        [&] { tapped = u"list"_s; }, view);
    QCOMPARE(modeSpec.icon, icon);
    QCOMPARE(modeSpec.selected, selected);
    // The callback has to run within this call, since the next line reads what it wrote.
    modeSpec.onTap();
    QCOMPARE(tapped, tap);
  }

  // Collects the labels of four enums in both languages and compares them as two long lists. The
  // order of the loops has to match the expected lists: 4 priorities, 4 statuses, 3 types and 8
  // periodicities, 19 strings in total.
  void labels() {
    const AppLocalizations& en = appLocalizationsEn();
    const AppLocalizations& ru = appLocalizationsRu();
    QStringList english;
    QStringList russian;
    // Casting the index works because the enum values run from 0 without gaps. A changed count
    // changes the length of both lists, so a new value needs an English and a Russian label below
    // before the test passes again.
    for (int i = 0; i < enumCount<ActivityPriority>(); ++i) {
      english << ActivityVisuals::getPriorityLabel(ActivityPriority(i), en);
      russian << ActivityVisuals::getPriorityLabel(ActivityPriority(i), ru);
    }
    for (int i = 0; i < enumCount<ActivityStatus>(); ++i) {
      english << ActivityVisuals::getStatusLabel(ActivityStatus(i), en);
      russian << ActivityVisuals::getStatusLabel(ActivityStatus(i), ru);
    }
    for (int i = 0; i < enumCount<ActivityType>(); ++i) {
      english << ActivityVisuals::getDetailTypeLabel(ActivityType(i), en);
      russian << ActivityVisuals::getDetailTypeLabel(ActivityType(i), ru);
    }
    for (int i = 0; i < enumCount<ActivityPeriodicity>(); ++i) {
      english << ActivityVisuals::getPeriodicityLabel(ActivityPeriodicity(i), en);
      russian << ActivityVisuals::getPeriodicityLabel(ActivityPeriodicity(i), ru);
    }
    QCOMPARE(english, (QStringList{u"Basic"_s, u"Medium"_s, u"High"_s, u"Critical"_s, u"Not started"_s,
                                   u"In progress"_s, u"Completed"_s, u"Cancelled"_s, u"Habit"_s, u"Task"_s,
                                   u"Event"_s, u"No recurrence"_s, u"Daily"_s, u"Weekdays"_s, u"Weekends"_s,
                                   u"Weekly"_s, u"Monthly"_s, u"Yearly"_s, u"Custom"_s}));
    QCOMPARE(russian,
             (QStringList{u"Базовые"_s, u"Средний"_s, u"Высокий"_s, u"Критический"_s, u"Не начато"_s,
                          u"В процессе"_s, u"Завершено"_s, u"Отменено"_s, u"Привычка"_s, u"Задача"_s,
                          u"Событие"_s, u"Без повторения"_s, u"Ежедневно"_s, u"Будние дни"_s, u"Выходные"_s,
                          u"Еженедельно"_s, u"Ежемесячно"_s, u"Ежегодно"_s, u"Особое"_s}));
  }

  // The pairs sit on both sides of each switch. The larger number of months per row is used once
  // its cell reaches 32: twelve months need 12 × 8 × 32 = 3072, plus 11 × 24 = 264 and 90, which
  // makes 3426.
  void yearLayout_data() {
    QTest::addColumn<double>("width");
    QTest::addColumn<int>("perRow");
    QTest::addColumn<double>("cell");
    QTest::newRow("3426") << 3426.0 << 12 << 32.0;
    // With one less, twelve months would get (3425 − 90 − 264) / 96 = 31.99, below 32. The layout
    // drops to six months, whose cells then grow to about 66.98; 32 is thus no upper limit.
    QTest::newRow("3425") << 3425.0 << 6 << (3425.0 - 90 - 5 * 24) / 6 / 8;
    QTest::newRow("1746") << 1746.0 << 6 << 32.0;
    QTest::newRow("1745") << 1745.0 << 4 << (1745.0 - 90 - 3 * 24) / 4 / 8;
    QTest::newRow("1186") << 1186.0 << 4 << 32.0;
    QTest::newRow("1185") << 1185.0 << 3 << (1185.0 - 90 - 2 * 24) / 3 / 8;
    QTest::newRow("906") << 906.0 << 3 << 32.0;
    QTest::newRow("905") << 905.0 << 2 << (905.0 - 90 - 24) / 2 / 8;
    QTest::newRow("626") << 626.0 << 2 << 32.0;
    QTest::newRow("625") << 625.0 << 1 << (625.0 - 90) / 8;
    QTest::newRow("346") << 346.0 << 1 << 32.0;
    QTest::newRow("345") << 345.0 << 1 << (345.0 - 90) / 8;
    // One month per row is the last resort and has no lower limit for its cell: (300 − 90) / 8 =
    // 26.25.
    QTest::newRow("300") << 300.0 << 1 << 26.25;
  }
  void yearLayout() {
    QFETCH(double, width);
    QFETCH(int, perRow);
    QFETCH(double, cell);
    const YearLayout layout = DesktopCalendarRules::yearLayout(width);
    QCOMPARE(layout.monthsPerRow, perRow);
    // QCOMPARE on doubles allows a tiny relative difference, so the expected quotients need not be
    // divided in the same order as in the rule.
    QCOMPARE(layout.cellSize, cell);
  }

  // The grid holds whole weeks from Monday to Sunday, and its row count follows the month instead
  // of being padded to a fixed number. leading and trailing are the days borrowed from the
  // neighbouring months.
  void monthGridDays_data() {
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("leading");
    QTest::addColumn<int>("trailing");
    // One month starting on each weekday, Monday to Sunday.
    QTest::newRow("Feb 2027, Monday") << 2027 << 2 << 4 << 0 << 0;
    QTest::newRow("Sep 2026, Tuesday") << 2026 << 9 << 5 << 1 << 4;
    QTest::newRow("Apr 2026, Wednesday") << 2026 << 4 << 5 << 2 << 3;
    QTest::newRow("Oct 2026, Thursday") << 2026 << 10 << 5 << 3 << 1;
    QTest::newRow("May 2026, Friday") << 2026 << 5 << 5 << 4 << 0;
    // The 31 days start on a Saturday, so 5 leading and 6 trailing days fill 42 cells, which makes
    // six rows.
    QTest::newRow("Mar 2025, Saturday") << 2025 << 3 << 6 << 5 << 6;
    QTest::newRow("Mar 2026, Sunday") << 2026 << 3 << 6 << 6 << 5;
    QTest::newRow("Dec 2026") << 2026 << 12 << 5 << 1 << 3;
  }
  void monthGridDays() {
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, rows);
    QFETCH(int, leading);
    QFETCH(int, trailing);
    const QList<CalendarDate> days = DesktopCalendarRules::monthGridDays(year, month);
    QCOMPARE(days.size(), rows * 7);
    QCOMPARE(days.first().weekday(), 1);
    // The date constructor carries days outside the month over. For March 2026 the day is 1 − 6 =
    // −5, which is Monday 23 February.
    QCOMPARE(days.first(), CalendarDate(year, month, 1 - leading));
    // The same carrying at the other end: December 2026 gives day 31 + 3 = 34, which is 3 January
    // 2027.
    QCOMPARE(days.last(), CalendarDate(year, month, daysInMonth(year, month) + trailing));
    // Consecutive calendar days, each a local midnight, whatever the zone's clock changes.
    for (int i = 1; i < days.size(); ++i) {
      QCOMPARE(days[i], days[i - 1].addDays(1));
      QCOMPARE(days[i].value().isUtc(), false);
    }
  }

  void weekNumbers_data() {
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<QList<int>>("weeks");
    QTest::newRow("Jan 2026") << 2026 << 1 << QList<int>{1, 2, 3, 4, 5};
    // The first row begins in December 2026 but shows the week of 1 January 2027.
    QTest::newRow("Jan 2027") << 2027 << 1 << QList<int>{53, 1, 2, 3, 4};
    // The numbers agree with ISO 8601: 2026 begins on a Thursday and has 53 weeks. The last row,
    // 28 December to 3 January, is the same week that opens the January 2027 grid.
    QTest::newRow("Dec 2026") << 2026 << 12 << QList<int>{49, 50, 51, 52, 53};
  }
  void weekNumbers() {
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(QList<int>, weeks);
    // The rows come from the real month grid, so a fault in monthGridDays() shows up here as well.
    const QList<CalendarDate> days = DesktopCalendarRules::monthGridDays(year, month);
    QList<int> shown;
    for (int row = 0; row < days.size() / 7; ++row)
      shown << DesktopCalendarRules::weekNumberOfRow(days.mid(row * 7, 7), month);
    QCOMPARE(shown, weeks);
  }

  // Each day's count is the series' one plus whatever falls on that day, so a value of 2 means
  // that exactly one other activity was counted there.
  void dayCounts() {
    Activity oneOff = activity(u"one-off"_s);
    oneOff.dueDate = CalendarDate(2026, 5, 3);
    // Date and time lie on the same day, and the activity must still add one, not two: 3 May is
    // expected at 2.
    oneOff.dueTime = DateTime::local(2026, 5, 3, 23, 30);
    Activity timeOnly = activity(u"time only"_s);
    // There is no due date here; the due time alone has to place the activity on 9 July.
    timeOnly.dueTime = DateTime::local(2026, 7, 9, 8, 0);
    Activity split = activity(u"date and time apart"_s);
    // The date says 1 August and the time 2 August. Both days are expected at 2, so the activity
    // is counted on each.
    split.dueDate = CalendarDate(2026, 8, 1);
    split.dueTime = DateTime::local(2026, 8, 2, 10, 0);
    Activity otherYear = activity(u"other year"_s);
    // 1 January 2027 appears among the trailing days of December's grid, so this activity checks
    // that the year limits the count and not the grid.
    otherYear.dueDate = CalendarDate(2027, 1, 1);
    // Begun before the year: every day of it counts; removed occurrences and completion play no part.
    Activity series = daily(u"series"_s, CalendarDate(2025, 6, 1));
    series.completedDates = {CalendarDate(2026, 3, 1)};
    const QHash<QString, int> counts =
        DesktopCalendarRules::buildDayCounts({oneOff, timeOnly, split, otherYear, series}, 2026);
    // 2026 has 365 days and the series covers each of them. The exact size also shows that no key
    // from another year was added.
    QCOMPARE(counts.size(), 365);
    QCOMPARE(counts.value(u"2026-05-03"_s), 2);
    QCOMPARE(counts.value(u"2026-07-09"_s), 2);
    QCOMPARE(counts.value(u"2026-08-01"_s), 2);
    QCOMPARE(counts.value(u"2026-08-02"_s), 2);
    // The occurrence completed on 1 March is still counted.
    QCOMPARE(counts.value(u"2026-03-01"_s), 1);
    QCOMPARE(counts.value(u"2026-01-01"_s), 1);
    QCOMPARE(counts.value(u"2026-12-31"_s), 1);
    // December's trailing grid days lie in the next year and carry nothing.
    QVERIFY(!counts.contains(u"2027-01-01"_s));
    QVERIFY(!counts.contains(u"2027-01-03"_s));
  }

  // The expected values fit 40 plus 22 for each entry, with 124 as the minimum: three entries
  // would give 106 and are raised to 124, four give 128 and five give 150.
  void monthRowHeight_data() {
    QTest::addColumn<int>("entries");
    QTest::addColumn<double>("height");
    QTest::newRow("none") << 0 << 124.0;
    QTest::newRow("3") << 3 << 124.0;
    QTest::newRow("4") << 4 << 128.0;
    QTest::newRow("5") << 5 << 150.0;
  }
  void monthRowHeight() {
    QFETCH(int, entries);
    QFETCH(double, height);
    QCOMPARE(DesktopMonthRules::rowHeight(entries), height);
  }

  // Puts one activity of each kind on or around 3 June 2026: parent and child, an orphan, one
  // hidden from the timeline, a completed occurrence, a span, and two series changed by
  // exceptions.
  void monthEntries() {
    const CalendarDate day(2026, 6, 3);
    Activity parent = activity(u"p"_s, u"Parent"_s);
    parent.dueDate = day;
    parent.dueTime = DateTime::local(2026, 6, 3, 10, 0);
    Activity child = activity(u"c"_s, u"Child"_s);
    child.dueDate = day;
    // The child is due an hour before its parent, so a plain sort by time would put it first. The
    // tree order has to win.
    child.dueTime = DateTime::local(2026, 6, 3, 9, 0);
    child.parentActivityId = u"p"_s;
    Activity orphan = activity(u"o"_s, u"Orphan"_s);
    orphan.dueDate = day;
    orphan.dueTime = DateTime::local(2026, 6, 3, 8, 0);
    // No activity has this id. The orphan is then expected at depth 0 but keeps its child marker,
    // since the marker comes from the activity and not from its place in the tree.
    orphan.parentActivityId = u"missing"_s;
    Activity hidden = activity(u"h"_s, u"Hidden"_s);
    hidden.dueDate = day;
    hidden.showOnTimeline = false;
    Activity done = daily(u"d"_s, CalendarDate(2026, 6, 1));
    done.title = u"Done"_s;
    // Completes the occurrence on this day only; the series itself is left open.
    done.completedDates = {day};
    Activity spanning = activity(u"s"_s, u"Span"_s);
    spanning.dueDate = CalendarDate(2026, 6, 2);
    spanning.endDate = CalendarDate(2026, 6, 4);
    Activity removed = daily(u"r"_s, CalendarDate(2026, 6, 1));
    removed.title = u"Removed"_s;
    Activity renamed = daily(u"n"_s, CalendarDate(2026, 6, 1));
    renamed.title = u"Series"_s;
    // An exception points to its series by seriesId and to one occurrence by originalDate. This
    // one deletes the occurrence of 3 June, while the next one keeps it and replaces the title.
    ActivityException removal;
    removal.id = u"x1"_s;
    removal.seriesId = u"r"_s;
    removal.originalDate = day;
    removal.isDeleted = true;
    ActivityException rename;
    rename.id = u"x2"_s;
    rename.seriesId = u"n"_s;
    rename.originalDate = day;
    rename.overrideTitle = u"Renamed"_s;
    const ActivityExceptionIndex index = ActivityExceptionIndex::of({removal, rename});
    const QList<Activity> all{parent, child, orphan, hidden, done, spanning, removed, renamed};

    // The whole list is passed in and the rule picks the day's entries, so the activities that
    // must not show are part of the input too.
    const QStringList onDay = titles(DesktopMonthRules::entriesForDay(all, index, day));
    // The child has to come directly after its parent. The message prints the day's list, since
    // two bare indices would not explain a failure.
    QVERIFY2(onDay.indexOf(u"↳ Child@1"_s) == onDay.indexOf(u"Parent@0"_s) + 1,
             qPrintable(onDay.join(u", ")));
    QVERIFY(onDay.contains(u"↳ Orphan@0"_s));
    QVERIFY(onDay.contains(u"Span@0"_s));
    QVERIFY(onDay.contains(u"Renamed@0"_s));
    // Three reasons to leave an entry out: it is hidden from the timeline, its occurrence is
    // completed on that day, or its occurrence is deleted.
    QVERIFY(!onDay.contains(u"Hidden@0"_s));
    QVERIFY(!onDay.contains(u"Done@0"_s));
    QVERIFY(!onDay.contains(u"Removed@0"_s));
    // The override changes its own day only.
    QVERIFY(titles(DesktopMonthRules::entriesForDay(all, index, day.addDays(1))).contains(u"Series@0"_s));
    // The span runs from 2 to 4 June with both ends included: it is looked for on the 4th and the
    // 2nd, and has to be gone on the 5th.
    QVERIFY(titles(DesktopMonthRules::entriesForDay(all, index, day.addDays(1))).contains(u"Span@0"_s));
    QVERIFY(titles(DesktopMonthRules::entriesForDay(all, index, day.addDays(-1))).contains(u"Span@0"_s));
    QVERIFY(!titles(DesktopMonthRules::entriesForDay(all, index, day.addDays(2))).contains(u"Span@0"_s));
  }

  // Counts how many days the cache really works out while months are shown in turn, which tells
  // reuse from recomputation even though the entries look the same.
  void monthEntriesCache() {
    const QList<Activity> all{daily(u"a"_s, CalendarDate(2026, 1, 1))};
    const ActivityExceptionIndex index;
    MonthEntriesCache cache;
    // Asks for each day of a month's grid as the month view would. The daily series begins on 1
    // January, so each of these days has exactly one entry. A failed comparison leaves the lambda
    // and not the slot.
    const auto show = [&](int month, quint64 revision) {
      for (const CalendarDate& date : DesktopCalendarRules::monthGridDays(2026, month))
        QCOMPARE(cache.entries(all, index, revision, date).size(), 1);
    };
    show(6, 1);
    const int june = cache.computedDays();
    // June 2026 starts on a Monday: 30 days and 5 trailing ones make 35.
    QCOMPARE(june, 35);
    show(7, 1);
    show(6, 1);
    // July's grid shares seven days with June's (29 June to 5 July): going back recomputes nothing.
    QCOMPARE(cache.computedDays(), june + 28);
    // A new revision discards what was kept: the 35 days of June are worked out again though their
    // dates were cached. The caller must therefore change the revision whenever the activities or
    // the exceptions change, or it gets old entries.
    show(6, 2);
    QCOMPARE(cache.computedDays(), june + 28 + 35);
  }

  // The range begins on a Monday and ends today, so its length depends on today's weekday. On a
  // Wednesday it is 364 + 3 = 367 days.
  void heatmapRange_data() {
    QTest::addColumn<int>("dayOfWeek");  // today's weekday, Monday 1
    QTest::addColumn<int>("count");
    // A Sunday gives 52 whole weeks; each weekday after it one day more, up to 370 on a Saturday.
    for (int weekday = 1; weekday <= 7; ++weekday)
      QTest::addRow("weekday %d", weekday) << weekday << (weekday == 7 ? 364 : 364 + weekday);
  }
  void heatmapRange() {
    QFETCH(int, dayOfWeek);
    QFETCH(int, count);
    // 2 November 2026 is a Monday; the year before it crosses both clock changes of the zones that have any.
    const CalendarDate today(2026, 11, 1 + dayOfWeek);
    // Guards the test's own date arithmetic before the rule is checked.
    QCOMPARE(today.weekday(), dayOfWeek);
    const HeatmapRange range = StatisticsRules::heatmapRange(today);
    QCOMPARE(range.first.weekday(), 1);
    QCOMPARE(range.dayCount, count);
    // The range includes both ends, hence the minus one.
    QCOMPARE(range.first.addDays(range.dayCount - 1), today);
    QCOMPARE(range.dayCount >= 364 && range.dayCount <= 370, true);
    // The last column holds today, possibly unfinished.
    const int weeks = dayOfWeek == 7 ? 52 : 53;
    // Cells fill a column downwards from Monday, then move right. On a Wednesday the last index is
    // 366 = 52 × 7 + 2, so the cell lies at x = 52 × 15 = 780 and y = 2 × 15 = 30.
    QCOMPARE(StatisticsRules::heatmapCell(range.dayCount - 1),
             QPointF((weeks - 1) * 15, (dayOfWeek - 1) * 15));
    // Columns start 15 apart and the width ends 3 before the next start: 53 columns give 792, 52
    // give 777.
    QCOMPARE(StatisticsRules::heatmapWidth(range.dayCount), weeks * 15 - 3.0);
  }

  // The height is the completed share of 104, with 6 as the minimum for a bar that is drawn at
  // all.
  void bars_data() {
    QTest::addColumn<int>("completed");
    QTest::addColumn<int>("planned");
    QTest::addColumn<double>("height");  // -1: no bar
    QTest::addColumn<bool>("complete");
    QTest::newRow("0 of 3") << 0 << 3 << 6.0 << false;
    QTest::newRow("1 of 3") << 1 << 3 << 104.0 / 3 << false;
    QTest::newRow("3 of 3") << 3 << 3 << 104.0 << true;
    // With nothing planned there is no bar, and the day is not complete although 0 of 0 are done.
    QTest::newRow("nothing planned") << 0 << 0 << -1.0 << false;
    // The share would be 104 / 100 = 1.04 and is raised to 6.
    QTest::newRow("1 of 100") << 1 << 100 << 6.0 << false;
  }
  void bars() {
    QFETCH(int, completed);
    QFETCH(int, planned);
    QFETCH(double, height);
    QFETCH(bool, complete);
    // −1 stands in for a missing bar; it can't be confused with a height, since the lowest one is
    // 6.
    QCOMPARE(StatisticsRules::barHeight(completed, planned).value_or(-1), height);
    QCOMPARE(StatisticsRules::barIsComplete(completed, planned), complete);
  }

  // Takes one day through its states: nothing planned, none done, half done and all done. The same
  // object is changed step by step, so the order of the checks matters.
  void heatmapColours() {
    const AppColors& colors = AppColors::light();
    DayStats day;
    QCOMPARE(StatisticsRules::heatmapColor(day, colors), colors.subtleFill);
    day.planned = {activity(u"a"_s), activity(u"b"_s)};
    // Planned but untouched days already get a tint of 0.2, which sets them apart from days with
    // nothing planned.
    QCOMPARE(StatisticsRules::heatmapColor(day, colors),
             lerpColor(colors.surfaceVariant, colors.taskAccent, 0.2));
    day.completed = {activity(u"a"_s)};
    // One of two is done. The blend fits 0.2 plus 0.8 times the completed share: 0.2 + 0.8 × 0.5 =
    // 0.6.
    QCOMPARE(StatisticsRules::heatmapColor(day, colors),
             lerpColor(colors.surfaceVariant, colors.taskAccent, 0.6));
    day.completed << activity(u"b"_s);
    // A fully completed day leaves the blend and takes the success colour instead.
    QCOMPARE(StatisticsRules::heatmapColor(day, colors), colors.success);
  }

  // Two columns begin at a width of exactly 840. With false as second argument there is one column
  // however wide the page is.
  void columns() {
    QCOMPARE(StatisticsRules::twoColumns(840, true), true);
    QCOMPARE(StatisticsRules::twoColumns(839, true), false);
    QCOMPARE(StatisticsRules::twoColumns(2000, false), false);
  }

  // Around each zone's clock changes the day arrows step exactly one calendar day, and the week ends on it.
  void selectedDaySteps_data() {
    // Each of these dates is a Sunday, so the steps also cross from one calendar week into the
    // next.
    QTest::addColumn<CalendarDate>("from");
    for (const CalendarDate& day :
         {CalendarDate(2026, 3, 29), CalendarDate(2026, 10, 25), CalendarDate(2026, 11, 1),
          CalendarDate(2026, 2, 15), CalendarDate(2026, 3, 8)})
      QTest::addRow("%s", qPrintable(DateTimeExtensions::dayKey(day))) << day;
  }
  void selectedDaySteps() {
    QFETCH(CalendarDate, from);
    // The second argument is the current time, passed in so that the test doesn't read the real
    // clock. It matters only when no day is given, as in the last check of this slot.
    StatisticsCubit cubit(DateTime(from).toLocal(), DateTime::local(2026, 6, 1, 12));
    QCOMPARE(cubit.state().selectedDay, from);
    // Each step starts from the state the cubit reached before, so a time of day that slipped in
    // would carry on into later steps.
    for (int step = 1; step <= 3; ++step) {
      cubit.selectDay(cubit.state().selectedDay.addDays(1));
      // The day number may pass the end of the month: 29 March plus 3 is day 32, which the
      // constructor turns into 1 April.
      QCOMPARE(cubit.state().selectedDay, CalendarDate(from.year(), from.month(), from.day() + step));
      // Despite its name, weekStart() gives the first of the seven days that end on the selected
      // one, not a Monday. For Monday 30 March it is Tuesday 24 March.
      QCOMPARE(StatisticsRules::weekStart(cubit.state().selectedDay).addDays(6), cubit.state().selectedDay);
    }
    // Goes back from three days after the start to two days before it, so the starting date is
    // crossed in this direction too. From 1 November it ends at day −1, which is 30 October.
    for (int step = 2; step >= -2; --step) {
      cubit.selectDay(cubit.state().selectedDay.addDays(-1));
      QCOMPARE(cubit.state().selectedDay, CalendarDate(from.year(), from.month(), from.day() + step));
    }
    // A time of day is dropped; no day means today.
    cubit.selectDay(DateTime::local(2026, 7, 4, 23, 59));
    QCOMPARE(cubit.state().selectedDay, CalendarDate(2026, 7, 4));
    QCOMPARE(StatisticsCubit(std::nullopt, DateTime::local(2026, 6, 1, 12)).state().selectedDay,
             CalendarDate(2026, 6, 1));
  }

  // Shared activity views.

  void desktopOpeningMode_data() {
    // The desktop has a single mode enum that includes the list, so no separate flag is needed as
    // in initialMode_data().
    QTest::addColumn<std::optional<QStringList>>("order");
    QTest::addColumn<DesktopDisplayMode>("mode");
    QTest::newRow("settings not loaded") << std::optional<QStringList>() << DesktopDisplayMode::timeline;
    // The repeated key and the unknown one must not disturb the choice: calendar stands first and
    // is taken.
    QTest::newRow("repeats and an unknown key")
        << std::optional<QStringList>({u"calendar"_s, u"calendar"_s, u"board"_s})
        << DesktopDisplayMode::calendar;
    QTest::newRow("list first") << std::optional<QStringList>({u"list"_s, u"days"_s})
                                << DesktopDisplayMode::list;
    // This optional holds a list without keys, unlike the first row, which holds nothing. Both
    // fall back to timeline.
    QTest::newRow("empty order") << std::optional<QStringList>(QStringList{}) << DesktopDisplayMode::timeline;
  }
  void desktopOpeningMode() {
    QFETCH(std::optional<QStringList>, order);
    QFETCH(DesktopDisplayMode, mode);
    QCOMPARE(initialDesktopMode(order), mode);
    // Checks the fallback for a single unknown key; it doesn't depend on the row and simply
    // repeats with each.
    QCOMPARE(desktopModeForKey(u"anything"_s), DesktopDisplayMode::timeline);
  }

  // The circle grows with the text scale, but the header has a fixed part: the heights fit 8 + 39
  // × scale. At 1.5 that is 66.5, where scaling the whole 47 would give 70.5.
  void dayHeaderHeight_data() {
    QTest::addColumn<double>("scale");
    QTest::addColumn<double>("circle");
    QTest::addColumn<double>("height");
    QTest::newRow("unscaled") << 1.0 << 26.0 << 47.0;
    QTest::newRow("one and a half") << 1.5 << 39.0 << 66.5;
  }
  void dayHeaderHeight() {
    QFETCH(double, scale);
    QFETCH(double, circle);
    QFETCH(double, height);
    QCOMPARE(DayColumnsHeader::circleSizeFor(scale), circle);
    QCOMPARE(DayColumnsHeader::heightFor(scale), height);
  }

  void cardTimeLabel_data() {
    QTest::addColumn<std::optional<DateTime>>("due");
    QTest::addColumn<std::optional<DateTime>>("end");
    QTest::addColumn<std::optional<TimeFormat>>("format");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<std::optional<QString>>("label");
    // Builds times in January 2025. The 31st is used below so that the next day falls in another
    // month.
    const auto at = [](int day, int h, int m, int s = 0) {
      return std::optional(DateTime::local(2025, 1, day, h, m, s));
    };
    // Holds no format at all; the rows that use it show that a missing choice gives 24-hour times.
    const std::optional<TimeFormat> h24;
    const std::optional<QString> none;
    // Without a due time there is no label, even though an end is set.
    QTest::newRow("no due time") << std::optional<DateTime>() << at(31, 10, 0) << h24 << u"en"_s << none;
    QTest::newRow("start alone") << at(31, 9, 0) << std::optional<DateTime>() << h24 << u"en"_s
                                 << std::optional(u"09:00"_s);
    QTest::newRow("hours and minutes")
        << at(31, 9, 0) << at(31, 10, 30) << h24 << u"en"_s << std::optional(u"09:00–10:30 (1h 30min)"_s);
    QTest::newRow("whole hours") << at(31, 9, 0) << at(31, 11, 0) << h24 << u"en"_s
                                 << std::optional(u"09:00–11:00 (2h)"_s);
    QTest::newRow("minutes") << at(31, 9, 0) << at(31, 9, 45) << h24 << u"en"_s
                             << std::optional(u"09:00–09:45 (45min)"_s);
    // An end on another day carries its date, otherwise 01:00 would look earlier than the start.
    // The length is still counted across midnight: 22:00 to 01:00 is 3 hours.
    QTest::newRow("next day") << at(31, 22, 0) << std::optional(DateTime::local(2025, 2, 1, 1, 0)) << h24
                              << u"en"_s << std::optional(u"22:00–1 Feb 01:00 (3h)"_s);
    // An end before the start is neither dropped nor moved to the next day; the length is shown as
    // negative, here 9:00 − 9:30 = −30 minutes.
    QTest::newRow("end before start")
        << at(31, 9, 30) << at(31, 9, 0) << h24 << u"en"_s << std::optional(u"09:30–09:00 (-30min)"_s);
    // The length is 59 minutes and 59 seconds. Seconds are cut off, not rounded up to an hour.
    QTest::newRow("59 minutes and a few seconds")
        << at(31, 9, 0) << at(31, 9, 59, 59) << h24 << u"en"_s << std::optional(u"09:00–09:59 (59min)"_s);
    // From 60 minutes on the label uses hours, and a minutes part of zero is left out.
    QTest::newRow("60 minutes") << at(31, 9, 0) << at(31, 10, 0) << h24 << u"en"_s
                                << std::optional(u"09:00–10:00 (1h)"_s);
    QTest::newRow("russian") << at(31, 9, 0) << at(31, 10, 30) << h24 << u"ru"_s
                             << std::optional(u"09:00–10:30 (1ч 30мин)"_s);
    QTest::newRow("russian minutes") << at(31, 9, 0) << at(31, 9, 45) << h24 << u"ru"_s
                                     << std::optional(u"09:00–09:45 (45мин)"_s);
    QTest::newRow("12-hour") << at(31, 9, 0) << at(31, 13, 0) << std::optional(TimeFormat::h12) << u"en"_s
                             << std::optional(u"9:00 AM–1:00 PM (4h)"_s);
  }
  void cardTimeLabel() {
    QFETCH(std::optional<DateTime>, due);
    QFETCH(std::optional<DateTime>, end);
    QFETCH(std::optional<TimeFormat>, format);
    QFETCH(QString, locale);
    QFETCH(std::optional<QString>, label);
    // Only the two times are set, not the due or end date, so the label has to come from the times
    // alone.
    Activity a = activity(u"a"_s);
    a.dueTime = due;
    a.endTime = end;
    QCOMPARE(ActivityCard::timeLabelFor(a, format, locale), label);
  }

  void cardLookAndSwipe() {
    // The switch to the taller card lies at a title of 30 characters; in the third check a note
    // gives the same height to a short title.
    QCOMPARE(ActivityCard::minimumHeightFor(QString(29, u'x'), {}), 54.0);
    QCOMPARE(ActivityCard::minimumHeightFor(QString(30, u'x'), {}), 58.0);
    QCOMPARE(ActivityCard::minimumHeightFor(u"Short"_s, u"A note"_s), 58.0);
    // The three values fit a third part, 0.33 of the width, held between 80 and 200: 150 gives
    // 49.5 and is raised, 300 gives 99, and 800 gives 264 and is cut.
    QCOMPARE(SwipeToCompleteCard::thresholdFor(150), 80.0);
    QCOMPARE(SwipeToCompleteCard::thresholdFor(300), 99.0);
    QCOMPARE(SwipeToCompleteCard::thresholdFor(800), 200.0);
    // 20 across and 10 down is not clearly sideways: 20 is not more than 2.5 × 10.
    QVERIFY(!SwipeToCompleteCard::acceptsDrag(QPointF(20, 10), 8));
    // Exactly 2.5 times is still refused, since 25 is not more than 25. One further, 26, is
    // accepted, and the minus sign shows that the direction doesn't matter.
    QVERIFY(!SwipeToCompleteCard::acceptsDrag(QPointF(25, 10), 8));
    QVERIFY(SwipeToCompleteCard::acceptsDrag(QPointF(-26, 10), 8));
    // Purely sideways, but 7 stays below the required distance of 8.
    QVERIFY(!SwipeToCompleteCard::acceptsDrag(QPointF(7, 0), 8));
    // Progress uses the distance without its sign, 50 / 100 = 0.5, and the next check stops it at
    // 1 however far the card is dragged.
    QCOMPARE(SwipeToCompleteCard::progressFor(-50, 100), 0.5);
    QCOMPARE(SwipeToCompleteCard::progressFor(300, 100), 1.0);
  }

  // Times go to the nearest multiple of five minutes, with the switch between minutes 2 and 3 of
  // each step.
  void rescheduleRounding_data() {
    QTest::addColumn<DateTime>("value");
    QTest::addColumn<DateTime>("rounded");
    // Seconds are ignored: 2 minutes 40 is nearer to 5 than to 0, yet the minute 2 alone decides
    // and the result is 10:00.
    QTest::newRow("10:02") << DateTime::local(2025, 3, 10, 10, 2, 40) << DateTime::local(2025, 3, 10, 10, 0);
    QTest::newRow("10:03") << DateTime::local(2025, 3, 10, 10, 3) << DateTime::local(2025, 3, 10, 10, 5);
    QTest::newRow("10:57") << DateTime::local(2025, 3, 10, 10, 57) << DateTime::local(2025, 3, 10, 10, 55);
    QTest::newRow("10:58") << DateTime::local(2025, 3, 10, 10, 58) << DateTime::local(2025, 3, 10, 11, 0);
    // Rounding up may leave the day, so the date has to move along with the time.
    QTest::newRow("23:59") << DateTime::local(2025, 3, 10, 23, 59) << DateTime::local(2025, 3, 11, 0, 0);
  }
  void rescheduleRounding() {
    QFETCH(DateTime, value);
    QFETCH(DateTime, rounded);
    QCOMPARE(RescheduleSheet::roundToInterval(value), rounded);
  }

  // Fourteen consecutive dates, each once, across the spring clock change in the zones that have one.
  void rescheduleDayPills() {
    // 22 March 2026 is a Sunday. The first pill shows the short word for today instead of the
    // weekday, and the second goes on with Monday.
    const QList<RescheduleSheet::DayPill> pills =
        RescheduleSheet::dayPills(CalendarDate(2026, 3, 22), u"en"_s);
    QCOMPARE(pills.size(), 14);
    QCOMPARE(pills.first().caption, u"Tod"_s);
    QCOMPARE(pills.at(1).caption, u"Mon"_s);
    for (int i = 0; i < 14; ++i)
      QCOMPARE(pills.at(i).date, CalendarDate(2026, 3, 22 + i));
    // Thirteen days after the 22nd is day 35, which is 4 April.
    QCOMPARE(pills.last().dayOfMonth, 4);
    QCOMPARE(RescheduleSheet::dayPills(CalendarDate(2026, 3, 22), u"ru"_s).first().caption, u"Сег"_s);
  }

  // The flag passed to wheelTurned() tells which time was turned: true for the end, false for the
  // start.
  void rescheduleWheel() {
    const DateTime nine = DateTime::local(2025, 3, 10, 9, 0);
    const RescheduleSheet::Times withEnd{nine, DateTime::local(2025, 3, 10, 10, 0)};
    // Moving the start keeps the length.
    QCOMPARE(
        RescheduleSheet::wheelTurned(withEnd, false, DateTime::local(2025, 3, 10, 9, 30)),
        (RescheduleSheet::Times{DateTime::local(2025, 3, 10, 9, 30), DateTime::local(2025, 3, 10, 10, 30)}));
    // An end wheeled before the start stays where it was put.
    QCOMPARE(RescheduleSheet::wheelTurned(withEnd, true, DateTime::local(2025, 3, 10, 8, 0)),
             (RescheduleSheet::Times{nine, DateTime::local(2025, 3, 10, 8, 0)}));
    // Without an end there is no length to keep, so turning the start must not create one.
    QCOMPARE(RescheduleSheet::wheelTurned({nine, std::nullopt}, false, DateTime::local(2025, 3, 10, 7, 5)),
             (RescheduleSheet::Times{DateTime::local(2025, 3, 10, 7, 5), std::nullopt}));
    // Tapping the pill while no end is set gives an end one hour after the start. 23:00 is used to
    // show that it passes into the next day.
    QCOMPARE(RescheduleSheet::endPillTapped({DateTime::local(2025, 3, 10, 23, 0), std::nullopt}).end,
             std::optional(DateTime::local(2025, 3, 11, 0, 0)));
  }

  // One list of activities seen on several days, in both views; each row names every section's rows as
  // id, ^depth, #children, <breadcrumb and ! when the row shows as done (rc is done on the first day only).
  void listSections_data() {
    QTest::addColumn<CalendarDate>("day");
    QTest::addColumn<bool>("showCompleted");
    QTest::addColumn<QStringList>("expanded");
    QTest::addColumn<QString>("sections");
    // Has to stay the same date as d in listSections(), where the activities are built around it.
    const CalendarDate d(2025, 3, 12);
    // The one-off o from the day before is overdue. Its child k is due today, so it stands at the
    // top of its own section with the parent's title as breadcrumb, and o shows no child count.
    QTest::newRow("the day") << d << false << QStringList{}
                             << u"day: r, s, nine2, nine1#1, k<Overdue one, u | overdue: o | "
                                u"nodate: n2, n<Nine one"_s;
    // Expanding nine1 adds k2 below it at depth 1. The count #1 is there whether the parent is
    // expanded or not.
    QTest::newRow("a parent expanded") << d << false << QStringList{u"nine1"_s}
                                       << u"day: r, s, nine2, nine1#1, k2^1, k<Overdue one, u | overdue: o | "
                                          u"nodate: n2, n<Nine one"_s;
    // k is now overdue as well and moves under o, which gets its count, and the span s has ended.
    // The series r, t and rc appear for the day itself and not as overdue.
    QTest::newRow("a week ahead") << d.addDays(7) << false << QStringList{}
                                  << u"day: rc, r, t | overdue: o#1, s, nine2, nine1#1, u | "
                                     u"nodate: n2, n<Nine one"_s;
    QTest::newRow("inside the span") << d.addDays(1) << false << QStringList{}
                                     << u"day: rc, r, t, s | overdue: o#1, nine2, nine1#1, u | "
                                        u"nodate: n2, n<Nine one"_s;
    // The one-offs still lie in the future and are not listed, yet n keeps its breadcrumb: the
    // title is looked up among all activities, not among the listed ones.
    QTest::newRow("before the overdue one starts")
        << d.addDays(-2) << false << QStringList{} << u"day: rc, r, t | overdue:  | nodate: n2, n<Nine one"_s;
    QTest::newRow("completed view") << d << true << QStringList{}
                                    << u"day: rc!, done! | overdue:  | nodate: "_s;
    QTest::newRow("completed view, nothing done")
        << d.addDays(-2) << true << QStringList{} << u"day:  | overdue:  | nodate: "_s;
  }
  void listSections() {
    QFETCH(CalendarDate, day);
    QFETCH(bool, showCompleted);
    QFETCH(QStringList, expanded);
    QFETCH(QString, sections);
    const CalendarDate d(2025, 3, 12);
    const auto at = [](const CalendarDate& on, int h, int m) {
      return DateTime::local(on.year(), on.month(), on.day(), h, m);
    };
    // The due time carries the first day of the series. On later days the time of day still
    // decides the row's place, so rc at 6:30 comes before r at 7:00.
    const auto dailyAt = [&](const QString& id, int h, int m) {
      Activity a = daily(id, CalendarDate(2025, 3, 1));
      a.dueTime = at(CalendarDate(2025, 3, 1), h, m);
      return a;
    };
    const auto oneOff = [&](const QString& id, const CalendarDate& on, std::optional<int> hour,
                            const QString& title = {}) {
      Activity a = activity(id, title);
      a.dueDate = on;
      if (hour)
        a.dueTime = at(on, *hour, 0);
      return a;
    };
    Activity r = dailyAt(u"r"_s, 7, 0);
    Activity t = dailyAt(u"t"_s, 7, 30);
    Activity rc = dailyAt(u"rc"_s, 6, 30);
    rc.completedDates = {d};
    // A series stored as completed; no row of the table lists it, in either view.
    Activity c = dailyAt(u"c"_s, 8, 0);
    c.status = ActivityStatus::completed;
    Activity o = oneOff(u"o"_s, d.addDays(-1), 6, u"Overdue one"_s);
    Activity s = oneOff(u"s"_s, d, 8);
    s.endDate = d.addDays(2);
    Activity nine1 = oneOff(u"nine1"_s, d, 9, u"Nine one"_s);
    Activity nine2 = oneOff(u"nine2"_s, d, 9);
    // nine1 and nine2 are due at the same time, so the creation time decides: the newer nine2
    // comes first, although it stands later in the input.
    nine2.createdAt = DateTime::local(2024, 2, 1);
    Activity k2 = oneOff(u"k2"_s, d, 10);
    k2.parentActivityId = u"nine1"_s;
    Activity k = oneOff(u"k"_s, d, 11);
    k.parentActivityId = u"o"_s;
    // No due time: the activity sorts after the timed ones of its day.
    Activity u = oneOff(u"u"_s, d, std::nullopt);
    Activity done = oneOff(u"done"_s, d, 12);
    done.status = ActivityStatus::completed;
    Activity n = activity(u"n"_s);
    // Undated activities follow sortOrder. n comes before n2 in the input but has to be listed
    // after it.
    n.sortOrder = 2;
    n.parentActivityId = u"nine1"_s;
    Activity n2 = activity(u"n2"_s);
    n2.sortOrder = 1;
    // Completed but without a date, so it belongs to no day and is missing from the completed view
    // too.
    Activity nd = activity(u"nd"_s);
    nd.status = ActivityStatus::completed;
    Activity hidden = oneOff(u"hidden"_s, d, 9);
    hidden.showInList = false;
    // r is in the list twice and must be shown once. The rest is deliberately out of order, so the
    // expected order has to come from the sorting.
    const QList<Activity> all{r, n, t, rc, c, o, s, nine1, r, nine2, k2, k, u, done, n2, nd, hidden};
    ActivityException tombstone;
    tombstone.id = u"x"_s;
    tombstone.seriesId = u"t"_s;
    tombstone.originalDate = d;
    tombstone.isDeleted = true;
    const ActivityExceptionIndex index = ActivityExceptionIndex::of({tombstone});

    // The first step decides section and order; rowsFor() then adds depth, child counts,
    // breadcrumbs and collapsing. It gets the full list as well, to find the titles of parents in
    // other sections.
    const ActivityListSections::Buckets buckets =
        ActivityListSections::sortIntoSections(all, index, day, showCompleted);
    const ActivityListSections::Rows rows =
        ActivityListSections::rowsFor(buckets, all, [&](const QString& id) { return expanded.contains(id); });
    const auto names = [](const QList<ActivityListSections::Row>& list) {
      QStringList out;
      for (const ActivityListSections::Row& row : list) {
        QString name = row.activity->id;
        if (row.depth > 0)
          name += u'^' + QString::number(row.depth);
        if (row.childCount > 0)
          name += u'#' + QString::number(row.childCount);
        if (row.parentTitle)
          name += u'<' + *row.parentTitle;
        // The row carries the status for the shown day, not the stored one: rc is marked on the
        // 12th and unmarked a week later, though the series itself doesn't change.
        if (row.activity->status == ActivityStatus::completed)
          name += u'!';
        out << name;
      }
      return out.join(u", "_s);
    };
    QCOMPARE(
        u"day: %1 | overdue: %2 | nodate: %3"_s.arg(names(rows.day), names(rows.overdue), names(rows.noDate)),
        sections);
    // The quick test for an empty page has to agree with the full sorting in each row, including
    // the one where the sections are all empty.
    QCOMPARE(ActivityListSections::hasVisibleActivities(all, day, index, showCompleted),
             !buckets.day.isEmpty() || !buckets.overdue.isEmpty() || !buckets.noDate.isEmpty());
  }

  // The list's tree against the domain's tree functions, on sections with a cycle, a self parent, a
  // repeated id, a missing parent, three levels and collapsed parents at each level.
  void listTreeIsTheDomainTree_data() {
    // Lists the ids whose rows are open. In the last row p is open but c1 is not, so the
    // grandchild g has to stay out of sight.
    QTest::addColumn<QStringList>("expanded");
    QTest::newRow("all collapsed") << QStringList();
    QTest::newRow("all expanded") << QStringList{u"p"_s, u"q"_s, u"c1"_s, u"x"_s, u"y"_s, u"d"_s};
    QTest::newRow("middle collapsed") << QStringList{u"p"_s, u"x"_s};
  }
  void listTreeIsTheDomainTree() {
    QFETCH(QStringList, expanded);
    const auto child = [](const QString& id, const QString& parent) {
      Activity a = activity(id);
      a.parentActivityId = parent;
      return a;
    };
    // c1 stands before its parent p, g makes the third level, x and y name each other, s names
    // itself, d occurs under both p and q, and e has an empty parent id instead of none.
    const QList<Activity> section{child(u"c1"_s, u"p"_s),   activity(u"p"_s),       child(u"g"_s, u"c1"_s),
                                  child(u"x"_s, u"y"_s),    child(u"y"_s, u"x"_s),  child(u"s"_s, u"s"_s),
                                  child(u"d"_s, u"p"_s),    child(u"d"_s, u"q"_s),  activity(u"q"_s),
                                  child(u"o"_s, u"gone"_s), child(u"c2"_s, u"p"_s), child(u"e"_s, u""_s)};
    // "gone" belongs to the full list but not to the section: o can't be nested under it, but its
    // title can still be found.
    const QList<Activity> all = section + QList<Activity>{activity(u"gone"_s, u"Gone"_s)};
    const auto isExpanded = [&](const QString& id) { return expanded.contains(id); };
    ActivityListSections::Buckets buckets;
    // The bucket is filled by hand, without the sorting step, so both sides receive the activities
    // in exactly the same order.
    for (qsizetype i = 0; i < section.size(); ++i)
      buckets.day << ActivityRef(section, i);
    const ActivityListSections::Rows rows = ActivityListSections::rowsFor(buckets, all, isExpanded);

    const QList<ActivityTreeEntry> entries = orderChildrenAfterParents(section);
    // Counted before collapsed rows are removed, so that a closed parent keeps its number of
    // children.
    const QHash<QString, int> counts = directChildCounts(entries);
    QHash<QString, QString> titles;
    for (const Activity& a : all)
      titles.insert(a.id, a.title);
    QStringList want;
    for (const ActivityTreeEntry& e : visibleTreeEntries(entries, isExpanded)) {
      const std::optional<QString>& parent = e.activity.parentActivityId;
      // A breadcrumb is expected only for a row at the top level that names a parent; nested rows
      // already stand below theirs, and an empty id counts as no parent.
      const QString title = e.depth == 0 && parent && !parent->isEmpty() ? titles.value(*parent) : QString();
      want << u"%1/%2/%3/%4"_s.arg(e.activity.id).arg(e.depth).arg(counts.value(e.activity.id)).arg(title);
    }
    QStringList got;
    // Written in the same form as the expected strings: id, depth, child count, breadcrumb. An o
    // at depth 0 without children reads "o/0/0/Gone".
    for (const ActivityListSections::Row& row : rows.day)
      got << u"%1/%2/%3/%4"_s.arg(row.activity->id)
                 .arg(row.depth)
                 .arg(row.childCount)
                 .arg(row.parentTitle.value_or(QString()));
    QCOMPARE(got, want);
  }

  // A moved and renamed occurrence is listed as the day shows it, in its moved place; the next day shows
  // the series as stored, and a series whose stored status is done still lists its open occurrences.
  void listShowsTheDaysOverrides() {
    const CalendarDate d(2025, 3, 12);
    Activity series = daily(u"m"_s, CalendarDate(2025, 3, 1));
    series.title = u"Stored"_s;
    series.dueTime = DateTime::local(2025, 3, 1, 7, 0);
    Activity reopened = daily(u"p"_s, CalendarDate(2025, 3, 1));
    reopened.dueTime = DateTime::local(2025, 3, 1, 8, 0);
    // The stored status is in progress, yet both days below expect this series as not started: the
    // stored status is not passed on to its occurrences.
    reopened.status = ActivityStatus::inProgress;
    Activity nine = activity(u"x"_s);
    nine.dueDate = d;
    nine.dueTime = DateTime::local(2025, 3, 12, 9, 0);
    ActivityException moved;
    moved.id = u"e"_s;
    moved.seriesId = u"m"_s;
    moved.originalDate = d;
    moved.overrideTitle = u"Moved"_s;
    // The series is due at 7:00. Moved to 13:00, this occurrence has to come after p at 8:00 and x
    // at 9:00; on the next day the series is back in front.
    moved.overrideDueTime = DateTime::local(2025, 3, 12, 13, 0);
    const ActivityExceptionIndex index = ActivityExceptionIndex::of({moved});
    const QList<Activity> all{series, nine, reopened};
    const auto day = [&](const CalendarDate& on) {
      QStringList out;
      for (const ActivityRef& ref : ActivityListSections::sortIntoSections(all, index, on, false).day)
        out << ref->id + u':' + ref->title + u':' + QString::number(int(ref->status));
      return out.join(u", "_s);
    };
    const QString open = QString::number(int(ActivityStatus::notStarted));
    QCOMPARE(day(d), u"p:p:%1, x:x:%1, m:Moved:%1"_s.arg(open));
    QCOMPARE(day(d.addDays(1)), u"m:Stored:%1, p:p:%1"_s.arg(open));
    // The override must change the listed copy and leave the stored activity alone.
    QCOMPARE(all.first().title, u"Stored"_s);
  }

  // On the desktop the result is the full list: activities outside the section come first in their
  // old order, followed by the section in its new order.
  void listReorders() {
    const QList<Activity> all{activity(u"a"_s), activity(u"x"_s), activity(u"b"_s), activity(u"c"_s),
                              activity(u"y"_s)};
    const QList<Activity> noDate{activity(u"a"_s), activity(u"b"_s), activity(u"c"_s)};
    const auto ids = [](const QList<Activity>& list) {
      QStringList out;
      for (const Activity& a : list)
        out << a.id;
      return out.join(u',');
    };
    // The desktop: the first of three dropped after the last (the slot before the removal is 3).
    QCOMPARE(ids(*ActivityListSections::desktopReorder(all, noDate, 0, 3)), u"x,y,b,c,a"_s);
    // Dropping a row in its own slot keeps the section's order, but a full list is still returned.
    QCOMPARE(ids(*ActivityListSections::desktopReorder(all, noDate, 1, 1)), u"x,y,a,b,c"_s);
    // Index 3 doesn't exist among three rows, so there is no result.
    QVERIFY(!ActivityListSections::desktopReorder(all, noDate, 3, 0));
    // The compact list sends the moved rows alone.
    const QList<Activity> four{activity(u"a"_s), activity(u"b"_s), activity(u"c"_s), activity(u"d"_s)};
    QCOMPARE(ids(ActivityListSections::mobileReorder(four, 1, 0)), u"b,a,c,d"_s);
    // The target is again a slot counted before the removal: slot 4 of four rows means after the
    // last one.
    QCOMPARE(ids(ActivityListSections::mobileReorder(four, 0, 4)), u"b,c,d,a"_s);
  }

  // A row picked up from rows of 40, 60, 40 and 80 (row 1 picked unless said): it passes a neighbour once
  // its middle passes the neighbour's middle; the passed rows step aside by the picked row's height and
  // the gap opens where they left.
  void reorderGap_data() {
    // The middles of the four rows lie at 20, 70, 120 and 180. Row 1 therefore passes row 2 after
    // more than 50 and row 3 after more than 110, and going up it passes row 0 after more than 50.
    QTest::addColumn<int>("from");
    QTest::addColumn<double>("dragY");
    QTest::addColumn<int>("target");
    QTest::addColumn<QList<double>>("shifts");
    QTest::addColumn<double>("gap");
    QTest::newRow("still") << 1 << 0.0 << 1 << QList<double>{0, 0, 0, 0} << 0.0;
    QTest::newRow("down, short of the middle") << 1 << 50.0 << 1 << QList<double>{0, 0, 0, 0} << 0.0;
    QTest::newRow("down, past one") << 1 << 51.0 << 2 << QList<double>{0, 0, -60, 0} << 40.0;
    QTest::newRow("down, past two") << 1 << 111.0 << 3 << QList<double>{0, 0, -60, -60} << 120.0;
    QTest::newRow("down, beyond the end") << 1 << 900.0 << 3 << QList<double>{0, 0, -60, -60} << 120.0;
    QTest::newRow("up, short of the middle") << 1 << -50.0 << 1 << QList<double>{0, 0, 0, 0} << 0.0;
    QTest::newRow("up, past one") << 1 << -51.0 << 0 << QList<double>{60, 0, 0, 0} << -40.0;
    QTest::newRow("up, beyond the start") << 1 << -900.0 << 0 << QList<double>{60, 0, 0, 0} << -40.0;
    // Row 3 passes the middles at 120 and 70, which takes more than 110. Rows 1 and 2 move down by
    // its height of 80, and the gap lies 40 + 60 = 100 higher.
    QTest::newRow("last row up past two") << 3 << -111.0 << 1 << QList<double>{0, 80, 80, 0} << -100.0;
    // An index outside the list is handed back as its own target, and nothing moves.
    QTest::newRow("no such row") << 7 << 100.0 << 7 << QList<double>{0, 0, 0, 0} << 0.0;
  }
  void reorderGap() {
    QFETCH(int, from);
    QFETCH(double, dragY);
    QFETCH(int, target);
    QFETCH(QList<double>, shifts);
    QFETCH(double, gap);
    const QList<double> heights{40, 60, 40, 80};
    QCOMPARE(ReorderGap::targetFor(heights, from, dragY), target);
    QList<double> got;
    // The shifts and the gap are worked out from the table's target and not from the computed one,
    // so the functions are checked independently of each other.
    for (int i = 0; i < heights.size(); ++i)
      got << ReorderGap::shiftFor(heights, from, target, i);
    QCOMPARE(got, shifts);
    QCOMPARE(ReorderGap::gapOffset(heights, from, target), gap);
  }
};

// These suites are defined in other source files and linked into the same program, so each needs a
// plain function that main() can call.
int runDaysGridRules(int argc, char** argv);
int runCompactViewsRules(int argc, char** argv);
int runActivityControlsRules(int argc, char** argv);
int runActivityShellsRules(int argc, char** argv);
int runTemplatesPanelRules(int argc, char** argv);

int main(int argc, char** argv) {
  // The core application is enough, since no window is opened; it has to exist before the first
  // suite runs.
  QCoreApplication app(argc, argv);
  TestActivitiesPresentationRules rules;
  // qExec() returns the number of failures. Keeping it in a variable makes this class finish
  // before the others start.
  const int failed = QTest::qExec(&rules, argc, argv);
  // The sum is zero only if no suite adds a failure. C++ doesn't fix the order in which the calls
  // of a sum are made, so the suites must not depend on one another.
  return failed + runDaysGridRules(argc, argv) + runCompactViewsRules(argc, argv) +
         runActivityControlsRules(argc, argv) + runActivityShellsRules(argc, argv) +
         runTemplatesPanelRules(argc, argv);
}
#include "tst_activities_presentation_rules.moc"
