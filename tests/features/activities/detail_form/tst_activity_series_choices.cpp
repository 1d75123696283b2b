/*
 * Drives the "this and following" delete and edit choices through a form, the activities state
 * holder and the repository, then reads the outcome back from the database. Each data row names a
 * chosen day and what should remain; a Fixture stores the series with its exception rows and opens
 * a form on that day. The form's question is answered by a coroutine that picks thisAndFuture.
 * Once the form's task has ended and the database barrier has passed, the checks compare the
 * stored series and the ids of the remaining rows with the expected ones.
 */
#include "core/database/active_workspace.h"
#include "core/database/database_test_support.h"
#include "features/activities/data/activities_repository_impl.h"
#include "features/activities/detail_form/activity_detail_form_cubit.h"
#include "features/activities/domain/activity_exception_index.h"
#include "features/activities/domain/activity_recurrence.h"
#include "features/activities/state/activities_bloc.h"
#include "support/ticking_clock.h"

#include <QTest>

using namespace quelta;
using namespace quelta::testing;
using namespace Qt::StringLiterals;

namespace {

CalendarDate dec(int day) {
  return CalendarDate(2026, 12, day);
}

// A daily habit from 14 December at 07:00, done on the 15th and 16th.
Activity habit() {
  Activity a;
  a.id = u"s"_s;
  a.title = u"Stretch"_s;
  a.type = ActivityType::habit;
  a.periodicity = ActivityPeriodicity::daily;
  a.dueDate = dec(14);
  a.dueTime = DateTime::local(2026, 12, 14, 7, 0);
  a.endTime = DateTime::local(2026, 12, 14, 7, 30);
  a.completedDates = {dec(15), dec(16)};
  // Kept equal to the last completed day; the delete test checks the same relation after the
  // series has been cut.
  a.lastCompletedOn = dec(16);
  a.createdAt = DateTime::local(2026, 12, 1);
  return a;
}

// The series id must match the one in habit(). An edited row gets a title made from its own id and
// a time of 18:00, so a check can tell which row was applied. A removed row carries no overrides.
ActivityException row(const QString& id, const CalendarDate& day, bool removed = false) {
  ActivityException e;
  e.id = id;
  e.seriesId = u"s"_s;
  e.originalDate = day;
  e.isDeleted = removed;
  if (!removed) {
    e.overrideTitle = u"Own title "_s + id;
    e.overrideDueTime = DateTime(day).add(std::chrono::hours(18));
  }
  e.createdAt = DateTime::local(2026, 12, 1);
  e.updatedAt = DateTime::local(2026, 12, 1);
  return e;
}

// The rows a case starts with: an edited 15th, a removed 18th, and edited 20th, 22nd and 25th.
QList<ActivityException> rows() {
  // The number in an id is the day of the row, so an expected id list can be read as a list of
  // days.
  return {row(u"e15"_s, dec(15)), row(u"t18"_s, dec(18), true), row(u"e20"_s, dec(20)),
          row(u"e22"_s, dec(22)), row(u"e25"_s, dec(25))};
}

// The real repository on a SQLite file, the real use cases and activities state holder, and one form,
// each with a clock of its own.
struct Fixture {
  // Member order matters: the workspace is built from this database, so the database is declared
  // first. Destruction runs the other way, so the state holder goes before the repository and the
  // database goes last.
  TempDatabase t;
  ActiveWorkspace workspace{*t.db};
  std::shared_ptr<ActivitiesRepositoryImpl> repository;
  std::unique_ptr<ActivitiesBloc> bloc;

  explicit Fixture(const Activity& series, const QList<ActivityException>& exceptions) {
    QVERIFY(await(workspace.setActive(u"w"_s)));
    // 17 December lies between the chosen days, so the cases cover days already past (14th to
    // 16th) as well as days to come (20th and 25th).
    const DateTime now = DateTime::local(2026, 12, 17, 9, 0);
    repository = std::make_shared<ActivitiesRepositoryImpl>(*t.db, workspace,
                                                            std::make_shared<test::TickingClock>(now));
    const auto useCaseClock = std::make_shared<test::TickingClock>(now);
    bloc = std::make_unique<ActivitiesBloc>(
        ActivitiesBloc::UseCases{std::make_shared<AddActivity>(repository),
                                 std::make_shared<DeleteActivity>(repository),
                                 std::make_shared<DeleteActivityException>(repository),
                                 std::make_shared<ReorderActivities>(repository),
                                 std::make_shared<SaveActivityException>(repository),
                                 std::make_shared<UpdateActivity>(repository, useCaseClock),
                                 std::make_shared<WatchActivities>(repository),
                                 std::make_shared<WatchActivityExceptions>(repository)},
        std::make_shared<test::TickingClock>(now));
    // The series and its rows are written before watching starts, so the first load can already
    // contain them.
    QVERIFY(await(repository->addActivity(series)));
    for (const ActivityException& e : exceptions)
      QVERIFY(await(repository->saveException(e)));
    bloc->add(WatchActivitiesEvent{});
    // The state is read after the barrier, since the check below needs the list to be loaded, not
    // merely requested.
    t.barrier();
    QVERIFY(std::holds_alternative<ActivitiesLoaded>(bloc->state()));
  }
  ~Fixture() {
    // Closing happens in the destructor body, while the members still exist; the database is
    // destroyed after it.
    bloc->close();
    t.barrier();
  }

  // The form works on this fixture's state holder. The tests declare the form after the fixture,
  // so it is destroyed first; keep that order.
  std::unique_ptr<ActivityDetailFormCubit> open(const Activity& series, const CalendarDate& day) {
    return std::make_unique<ActivityDetailFormCubit>(
        *bloc, ActivityDetailFormCubit::Inputs{series, DateTime(day), {}, {}},
        std::make_shared<test::TickingClock>(DateTime::local(2026, 12, 17, 10, 0)));
  }
  // What the database holds now.
  std::optional<Activity> stored() {
    // Searches for the id from habit(). An empty result means the series is gone, which is what
    // the delete cases with kept = false expect.
    const auto all = await(repository->getActivities());
    for (const Activity& a : *all) {
      if (a.id == u"s"_s)
        return a;
    }
    return std::nullopt;
  }
  QList<ActivityException> storedRows() { return *await(repository->getExceptions()); }
};

QStringList idsOf(const QList<ActivityException>& exceptions) {
  QStringList ids;
  for (const ActivityException& e : exceptions)
    ids << e.id;
  // Sorting makes the comparison independent of the order in which rows are read, so the expected
  // lists must be written in sorted order too, as in e15, e20, e22, t18.
  ids.sort();
  return ids;
}

}  // namespace

// "This and following" from one occurrence of a series, in the form, down to what the database keeps.
class TestActivitySeriesChoices : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void deleteThisAndFollowing_data() {
    QTest::addColumn<Activity>("series");
    QTest::addColumn<QList<ActivityException>>("exceptions");
    QTest::addColumn<CalendarDate>("from");
    // When kept is false the test stops after finding no series, so the columns after this one
    // hold empty values in those rows.
    QTest::addColumn<bool>("kept");
    QTest::addColumn<std::optional<CalendarDate>>("repeatEnd");
    QTest::addColumn<std::optional<qint64>>("repeatCount");
    QTest::addColumn<QList<CalendarDate>>("completed");
    QTest::addColumn<QStringList>("keptRows");

    // The completions on the 20th and 21st fall in the deleted part. They must go, and the last
    // completed day must move back from the 21st to the 16th.
    Activity doneLater = habit();
    doneLater.completedDates << dec(20) << dec(21);
    doneLater.lastCompletedOn = dec(21);
    QTest::newRow("from a later day: the days before stay, with their completions and rows")
        << doneLater << rows() << dec(20) << true << std::optional(dec(19)) << std::optional<qint64>()
        << QList<CalendarDate>{dec(15), dec(16)} << QStringList{u"e15"_s, u"t18"_s};
    // Thirty daily occurrences from the 14th would run to 12 January. Cutting at the 16th leaves
    // the 14th and 15th, stored as an end day of the 15th with no count, and the completion of the
    // 16th goes as well.
    Activity counted = habit();
    counted.repeatCount = 30;
    QTest::newRow("a count not used up gives way to the end day")
        << counted << rows() << dec(16) << true << std::optional(dec(15)) << std::optional<qint64>()
        << QList<CalendarDate>{dec(15)} << QStringList{u"e15"_s};
    // The end day moves from the 31st to the 24th. The row of the 25th lies on the chosen day
    // itself, so it goes; the four before it stay.
    Activity endsEarlier = habit();
    endsEarlier.repeatEndDate = dec(31);
    QTest::newRow("an end day already set comes earlier: the day before")
        << endsEarlier << rows() << dec(25) << true << std::optional(dec(24)) << std::optional<qint64>()
        << QList<CalendarDate>{dec(15), dec(16)} << QStringList{u"e15"_s, u"e20"_s, u"e22"_s, u"t18"_s};
    // No day lies before the 14th, so nothing would be left to keep.
    QTest::newRow("from the first day: the series goes")
        << habit() << rows() << dec(14) << false << std::optional<CalendarDate>() << std::optional<qint64>()
        << QList<CalendarDate>{} << QStringList{};
    // The 14th is the one day before the 15th and it is removed, so a series cut there would have
    // no occurrence to show.
    QTest::newRow("only removed days before it: the series goes")
        << habit() << QList<ActivityException>{row(u"t14"_s, dec(14), true)} << dec(15) << false
        << std::optional<CalendarDate>() << std::optional<qint64>() << QList<CalendarDate>{} << QStringList{};
  }

  void deleteThisAndFollowing() {
    QFETCH(Activity, series);
    QFETCH(QList<ActivityException>, exceptions);
    QFETCH(CalendarDate, from);
    QFETCH(bool, kept);
    QFETCH(std::optional<CalendarDate>, repeatEnd);
    QFETCH(std::optional<qint64>, repeatCount);
    QFETCH(QList<CalendarDate>, completed);
    QFETCH(QStringList, keptRows);

    Fixture f(series, exceptions);
    std::unique_ptr<ActivityDetailFormCubit> form = f.open(series, from);
    // Runs the event loop until the form's task ends. The first lambda takes the place of the
    // user's answer. It is a coroutine and captures nothing, so nothing it uses depends on how
    // long the lambda object lives.
    const bool deleted = QCoro::waitFor(form->tryDeleteActivity(
        []() -> QCoro::Task<std::optional<ActivityRecurringDeleteChoice>> {
          co_return ActivityRecurringDeleteChoice::thisAndFuture;
        },
        nullptr));
    f.t.barrier();
    QVERIFY(deleted);

    const std::optional<Activity> stored = f.stored();
    QCOMPARE(stored.has_value(), kept);
    // The checks below dereference the stored series, so the cases without one end here.
    if (!kept)
      return;
    QCOMPARE(stored->repeatEndDate, repeatEnd);
    QCOMPARE(stored->repeatCount, repeatCount);
    QCOMPARE(stored->completedDates, completed);
    // The expected days are listed in ascending order, so the last one is the latest: 15th and
    // 16th give the 16th. With none left the field must be empty.
    QCOMPARE(stored->lastCompletedOn, completed.isEmpty() ? std::nullopt : std::optional(completed.last()));
    QCOMPARE(stored->title, series.title);
    QCOMPARE(idsOf(f.storedRows()), keptRows);
    // The chosen day and the ones after it show nothing; the day before still does.
    QVERIFY(!ActivityRecurrence::occursOnDay(*stored, from));
    QVERIFY(!ActivityRecurrence::occursOnDay(*stored, from.addDays(3)));
    // In the case from the 20th, the three days asked about are the 20th, the 23rd and the 19th.
    // The rows are not passed in, so the answer comes from the series alone.
    QVERIFY(ActivityRecurrence::occursOnDay(*stored, from.addDays(-1)));
  }

  // The series takes the form's values and is not split; the days the choice left out keep their own
  // edits, the rows of the chosen day and later go, removed days stay removed.
  void editThisAndFollowing_data() {
    QTest::addColumn<CalendarDate>("from");
    QTest::addColumn<QStringList>("keptRows");
    // The row of the chosen day goes with the later ones. The removed 18th stays even when the
    // choice starts before it: from the 14th, the four edited rows go and t18 remains.
    QTest::newRow("from the 25th") << dec(25) << QStringList{u"e15"_s, u"e20"_s, u"e22"_s, u"t18"_s};
    QTest::newRow("from the 20th") << dec(20) << QStringList{u"e15"_s, u"t18"_s};
    QTest::newRow("from the first day") << dec(14) << QStringList{u"t18"_s};
  }

  void editThisAndFollowing() {
    QFETCH(CalendarDate, from);
    QFETCH(QStringList, keptRows);

    Fixture f(habit(), rows());
    std::unique_ptr<ActivityDetailFormCubit> form = f.open(habit(), from);
    // 06:00 differs from both the series' 07:00 and the rows' 18:00, so the hour alone shows where
    // a value came from.
    form->selectDueTime(TimeOfDay{6, 0});
    const ActivityDetailSaveResult result = QCoro::waitFor(form->trySaveActivity(
        []() -> QCoro::Task<std::optional<ActivitySeriesEditChoice>> {
          co_return ActivitySeriesEditChoice::thisAndFuture;
        },
        u"Yoga"_s, QString()));
    f.t.barrier();
    QVERIFY(std::holds_alternative<SaveSucceeded>(result));

    const std::optional<Activity> stored = f.stored();
    QVERIFY(stored);
    QCOMPARE(stored->title, u"Yoga"_s);
    QCOMPARE(stored->dueTime->toLocal().fields().hour, 6);
    // An end day here would mean that the series had been cut, as the delete choice does.
    QVERIFY(!stored->repeatEndDate);
    QCOMPARE(idsOf(f.storedRows()), keptRows);
    // A kept day shows its own title and time; every other day the series' new ones.
    const ActivityExceptionIndex index = ActivityExceptionIndex::of(f.storedRows());
    // The 22nd tells the cases apart. From the 25th its row survives and gives its own title at
    // 18:00; from the 20th or the 14th the row is gone and the day shows Yoga at 06:00.
    const Activity twentySecond = index.applyExceptionTo(*stored, dec(22));
    const bool keptOwn = keptRows.contains(u"e22"_s);
    QCOMPARE(twentySecond.title, keptOwn ? u"Own title e22"_s : u"Yoga"_s);
    QCOMPARE(twentySecond.dueTime->toLocal().fields().hour, keptOwn ? 18 : 6);
    // The 25th is never before the chosen day, so its row is gone in each case.
    QCOMPARE(index.applyExceptionTo(*stored, dec(25)).title, u"Yoga"_s);
    QVERIFY(index.isOccurrenceDeleted(u"s"_s, dec(18)));
  }
};

QTEST_GUILESS_MAIN(TestActivitySeriesChoices)
#include "tst_activity_series_choices.moc"
