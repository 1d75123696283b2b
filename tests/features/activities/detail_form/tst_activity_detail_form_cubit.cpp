/*
 * Checks the form's state holder without any window, by comparing the exact calls that reach a
 * fake repository. A case loads activities and exceptions through the real bloc, opens a form on
 * them, edits it, and saves or deletes with prompts that answer from the test. Work passes through
 * queued events, so the queue is flushed after each input and before results are read. Clocks and
 * ids are supplied by the fixture, which makes dates and written ids predictable. The fixture owns
 * the bloc the forms refer to, so it is declared first in each case and destroyed last.
 */
#include "../activities_bloc_over_fake.h"
#include "features/activities/detail_form/activity_detail_form_cubit.h"
#include "features/activities/detail_form/activity_detail_form_model.h"
#include "features/activities/domain/activity_completion.h"
#include "features/activities/state/activities_bloc.h"
#include "support/ticking_clock.h"

#include <QCoreApplication>
#include <QTest>
#include <QTimer>

#include <QCoroSignal>

#include <functional>
#include <limits>

using namespace quelta;
using namespace quelta::testing;
using namespace Qt::StringLiterals;

namespace {

using FormCubit = ActivityDetailFormCubit;
using State = ActivityDetailFormState;

// The day the form edits and the moment every case runs at.
const CalendarDate kDay(2024, 6, 12);
const DateTime kNow = DateTime::local(2024, 6, 12, 10, 0);

// Delivers queued events without waiting on timers. One delivered event can queue the next, as
// when the bloc passes a change on to its listeners, so several rounds let such a chain run out.
void flush() {
  for (int i = 0; i < 20; ++i)
    QCoreApplication::sendPostedEvents();
}

// Daily from 1 June, 7:00 to 8:00, which makes kDay its twelfth occurrence. The clock times carry
// the date of the series' start, and the checks on written times count on that.
Activity seriesActivity() {
  Activity a;
  a.id = u"s"_s;
  a.title = u"Run"_s;
  a.description = u"Park loop"_s;
  a.periodicity = ActivityPeriodicity::daily;
  a.dueDate = CalendarDate(2024, 6, 1);
  a.dueTime = DateTime::local(2024, 6, 1, 7, 0);
  a.endTime = DateTime::local(2024, 6, 1, 8, 0);
  a.relatedActivityIds = {u"r"_s};
  a.createdAt = DateTime::local(2024, 5, 1);
  return a;
}

// Runs from 22:00 on kDay to 1:00 on the next day and has no end date set, so only the end time's
// own date tells that it crosses midnight.
Activity oneOffActivity() {
  Activity a;
  a.id = u"a"_s;
  a.title = u"Dentist"_s;
  a.dueDate = kDay;
  a.dueTime = DateTime::local(2024, 6, 12, 22, 0);
  a.endTime = DateTime::local(2024, 6, 13, 1, 0);
  a.relatedActivityIds = {u"r"_s};
  a.createdAt = DateTime::local(2024, 5, 1);
  return a;
}

// The other end of the edited activity's link: it does not list the edited one yet, so the links event
// shows as a write of it.
Activity linked() {
  Activity a;
  a.id = u"r"_s;
  a.title = u"Linked"_s;
  a.createdAt = DateTime::local(2024, 5, 1);
  return a;
}

// An exception of the series "s" that overrides nothing yet; callers add the override they need.
// Its creation time of 1 June lets a check tell a rewritten row from a new one.
ActivityException row(const QString& id, const CalendarDate& day) {
  ActivityException e;
  e.id = id;
  e.seriesId = u"s"_s;
  e.originalDate = day;
  e.createdAt = DateTime::local(2024, 6, 1);
  e.updatedAt = DateTime::local(2024, 6, 1);
  return e;
}

// The real activities state holder over the fake repository, loaded with the case's data.
struct Fixture {
  std::shared_ptr<FakeActivitiesRepository> repository = std::make_shared<FakeActivitiesRepository>();
  std::shared_ptr<test::TickingClock> blocClock = std::make_shared<test::TickingClock>(kNow);
  std::unique_ptr<ActivitiesBloc> bloc;
  int madeIds = 0;
  // Gives "id1", "id2" and so on, so the expected writes can name new records. It captures this
  // fixture, which therefore must not be copied or moved.
  IdGenerator newId = [this] { return u"id"_s + QString::number(++madeIds); };

  Fixture() { bloc = makeActivitiesBloc(repository, blocClock); }
  // Closing can leave events in the queue. They are delivered while the repository and clock still
  // exist, since the members are destroyed only after this body.
  ~Fixture() {
    bloc->close();
    flush();
  }
  void load(const QList<Activity>& activities, const QList<ActivityException>& exceptions) {
    // The bloc has to be listening before the lists are sent, hence the flush between the watch
    // event and the data.
    bloc->add(WatchActivitiesEvent{});
    flush();
    repository->activities.add(activities);
    repository->exceptions.add(exceptions);
    flush();
  }
  // With no activity the form creates a new one. The initial date picks the occurrence of a
  // series; without it the occurrence comes from the clock, which by default starts at kNow and is
  // separate from the bloc's.
  std::unique_ptr<FormCubit> open(std::optional<Activity> activity, std::optional<DateTime> initialDueDate,
                                  std::shared_ptr<const Clock> clock = nullptr) {
    if (!clock)
      clock = std::make_shared<test::TickingClock>(kNow);
    return std::make_unique<FormCubit>(*bloc, FormCubit::Inputs{std::move(activity), initialDueDate, {}, {}},
                                       clock, newId);
  }
};

// A prompt that answers at once and counts how often it was asked.
struct Prompt {
  std::optional<ActivitySeriesEditChoice> answer;
  int asked = 0;
  // The callback points back at this prompt, so the prompt must outlive every save that uses it.
  // It finishes without suspending, so such a save never waits for the event loop on its account.
  FormCubit::SeriesEditPrompt callback() {
    return [this]() -> QCoro::Task<std::optional<ActivitySeriesEditChoice>> {
      ++asked;
      co_return answer;
    };
  }
};

// Turns the result into text, so that one string column covers the outcome and the validation
// message, and a mismatch prints readably. The last line relies on there being no fourth kind of
// result: std::get throws on one.
QString describe(const ActivityDetailSaveResult& result) {
  if (std::holds_alternative<SaveSucceeded>(result))
    return u"succeeded"_s;
  if (std::holds_alternative<SaveCancelled>(result))
    return u"cancelled"_s;
  return u"invalid: "_s + std::get<SaveValidationFailed>(result).message;
}

// One row of the save test. Rows name just the members they need and, with designated
// initialisers, must keep the order of declaration here. The edit function has to be set in each
// row, because save() calls it unconditionally, while the check may be left empty.
struct SaveCase {
  QList<Activity> loaded = {};
  QList<ActivityException> rows = {};
  std::optional<Activity> edited = {};
  std::optional<DateTime> initialDueDate = {};
  std::function<void(FormCubit&)> edit = {};
  // A newer list the activities state holder receives while the form is open, as a sync brings it.
  QList<Activity> arriving = {};
  // Title and description go in with the save call itself, not through setters, so a row that
  // means to leave the text alone has to repeat the text the form opened with.
  QString title = {};
  QString description = {};
  std::optional<ActivitySeriesEditChoice> answer = {};
  bool autoSave = false;
  // Whether the series edit prompt is expected: exactly one question when true, none when false.
  bool prompted = false;
  // Not compared in autosave rows, since autosave returns nothing.
  QString result = {};
  // The exact repository calls in order. Left empty, it demands that nothing was written.
  QStringList writes = {};
  // What the written rows must carry.
  std::function<void(const FakeActivitiesRepository&)> check = {};
};

// Opens once the test says so; what waits on it stays suspended until then.
class Gate final : public QObject {
  Q_OBJECT

 Q_SIGNALS:
  // Awaited by the suspended prompt, which goes on when the test emits it.
  void opened();
};

}  // namespace

// Lets a whole SaveCase travel through a test data column. It stands outside the unnamed namespace
// because the macro has to be used at global scope.
Q_DECLARE_METATYPE(SaveCase)

class TestActivityDetailFormCubit : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // The rows fall into new and one-off activities, completed occurrences, the series prompt with
  // its answers, end times, lists arriving while the form is open, and autosave. Many writes end
  // in "update:r": when the edited activity itself is stored, the linked one gets its link back.
  void save_data() {
    QTest::addColumn<SaveCase>("c");
    const Activity s = seriesActivity();
    const Activity a = oneOffActivity();
    const auto at = [](int hour, int minute = 0) { return DateTime::local(2024, 6, 12, hour, minute); };
    const auto noEdit = [](FormCubit&) {};
    // value() gives a default record when too little was written, so a check then fails on its
    // comparison instead of reading past the end.
    const auto written = [](const FakeActivitiesRepository& r, int i) { return r.written.value(i); };

    // The blanks around the title are trimmed, the time 9:30 is placed on the chosen day, and the
    // new record takes the first generated id. The linked activity is then updated to list "id1".
    QTest::newRow("new activity") << SaveCase{
        .loaded = {linked()},
        .edit =
            [](FormCubit& c) {
              c.selectDueDate(kDay);
              c.selectDueTime(TimeOfDay{9, 30});
              c.addRelatedActivity(u"r"_s);
            },
        .title = u"  Swim "_s,
        .result = u"succeeded"_s,
        .writes = {u"add:id1"_s, u"update:r"_s},
        .check =
            [written](const FakeActivitiesRepository& r) {
              QCOMPARE(written(r, 0).title, u"Swim"_s);
              QCOMPARE(written(r, 0).dueTime, DateTime::local(2024, 6, 12, 9, 30));
              QCOMPARE(written(r, 1).relatedActivityIds, QStringList{u"id1"_s});
            }};
    QTest::newRow("recurring without a start fails, nothing sent") << SaveCase{
        .edit =
            [](FormCubit& c) {
              // Choosing a periodicity can fill in a start day by itself, so the date is cleared
              // afterwards; in the other order the save would have a start and pass.
              c.selectPeriodicity(ActivityPeriodicity::daily);
              c.clearDateTime();
            },
        .title = u"Swim"_s,
        .result = u"invalid: For recurring activity, either start date or repeat days must be specified"_s};
    QTest::newRow("one-off update") << SaveCase{
        .loaded = {a, linked()},
        .edited = a,
        .edit = [](FormCubit& c) { c.selectPriority(ActivityPriority::high); },
        .title = u"Dentist"_s,
        .result = u"succeeded"_s,
        .writes = {u"update:a"_s, u"update:r"_s},
        .check =
            [written](const FakeActivitiesRepository& r) {
              QCOMPARE(written(r, 0).priority, ActivityPriority::high);
            }};

    // The completion is recorded both in the list of days and as the last completed day, so the
    // stored series counts as done on kDay.
    Activity done = s;
    done.completedDates = {kDay};
    done.lastCompletedOn = kDay;
    QTest::newRow("completed occurrence, new title: only the completion")
        << SaveCase{.loaded = {done, linked()},
                    .edited = done,
                    .initialDueDate = kDay,
                    .edit = noEdit,
                    .title = u"Sprint"_s,
                    .result = u"succeeded"_s,
                    .writes = {u"update:s"_s, u"update:r"_s},
                    .check = [written](const FakeActivitiesRepository& r) {
                      // The new title is left out of the write, and the prompt is not asked:
                      // saving an occurrence that stays completed carries the completion alone.
                      QCOMPARE(written(r, 0).title, u"Run"_s);
                      QVERIFY(ActivityCompletion::isCompletedOnDay(written(r, 0), kDay));
                    }};
    // Overrides the status of kDay's occurrence. The next two rows use it from both sides, once
    // reopening the day and once completing it.
    ActivityException statusRow = row(u"e1"_s, kDay);
    statusRow.overrideStatus = ActivityStatus::inProgress;
    QTest::newRow("completed occurrence reopened")
        << SaveCase{.loaded = {done, linked()},
                    .rows = {statusRow},
                    .edited = done,
                    .initialDueDate = kDay,
                    .edit = [](FormCubit& c) { c.selectStatus(ActivityStatus::inProgress); },
                    .title = u"Run"_s,
                    .description = u"Park loop"_s,
                    .result = u"succeeded"_s,
                    .writes = {u"update:s"_s, u"update:r"_s},
                    .check =
                        [written](const FakeActivitiesRepository& r) {
                          QVERIFY(!ActivityCompletion::isCompletedOnDay(written(r, 0), kDay));
                          // The row already says in progress, so reopening changes just the
                          // series: the completion goes, and no exception travels with the update.
                          QCOMPARE(r.writtenExceptions.value(0), std::nullopt);
                        }};
    // Completion is kept on the series and the status override in the exception, so both must
    // change together; the single "updateWith:s:e1" call carries the two records.
    QTest::newRow("occurrence completed in the form clears its status override")
        << SaveCase{.loaded = {s, linked()},
                    .rows = {statusRow},
                    .edited = s,
                    .initialDueDate = kDay,
                    .edit = [](FormCubit& c) { c.selectStatus(ActivityStatus::completed); },
                    .title = u"Run"_s,
                    .description = u"Park loop"_s,
                    .result = u"succeeded"_s,
                    .writes = {u"updateWith:s:e1"_s, u"update:r"_s},
                    .check =
                        [written](const FakeActivitiesRepository& r) {
                          QVERIFY(ActivityCompletion::isCompletedOnDay(written(r, 0), kDay));
                          // Safe to dereference, because save() compares the calls first and
                          // returns if this write did not happen.
                          QCOMPARE(r.writtenExceptions.value(0)->overrideStatus, std::nullopt);
                        }};

    // The occurrence as the views hand it carries its overrides; they must not reach the series.
    ActivityException titled = row(u"e1"_s, kDay);
    // The row "e1" gives kDay its own title, while the series is still called "Run".
    titled.overrideTitle = u"Sprints"_s;
    Activity shown = s;
    shown.title = u"Sprints"_s;
    // A changed date concerns the series as a whole, so nobody is asked. The start moves from 1 to
    // 3 June on the stored record, and "Sprints", which the form was opened with, is not written
    // as the series' title.
    QTest::newRow("date only: plain update of the stored series")
        << SaveCase{.loaded = {s, linked()},
                    .rows = {titled},
                    .edited = shown,
                    .initialDueDate = kDay,
                    .edit = [](FormCubit& c) { c.selectDueDate(CalendarDate(2024, 6, 3)); },
                    .title = u"Sprints"_s,
                    .description = u"Park loop"_s,
                    .result = u"succeeded"_s,
                    .writes = {u"update:s"_s, u"update:r"_s},
                    .check =
                        [written](const FakeActivitiesRepository& r) {
                          QCOMPARE(written(r, 0).dueDate, CalendarDate(2024, 6, 3));
                          QCOMPARE(written(r, 0).title, u"Run"_s);
                          QCOMPARE(written(r, 0).status, ActivityStatus::notStarted);
                        }};
    // The answer is left empty, as when the dialog is dismissed, so the save ends without a single
    // write.
    QTest::newRow("prompt cancelled") << SaveCase{.loaded = {s, linked()},
                                                  .edited = s,
                                                  .initialDueDate = kDay,
                                                  .edit = noEdit,
                                                  .title = u"Sprint"_s,
                                                  .description = u"Park loop"_s,
                                                  .prompted = true,
                                                  .result = u"cancelled"_s};
    // The existing row "e1" is updated and no second one is made for the same day, which its kept
    // creation time of 1 June shows. The series is not written, and so neither is the linked
    // activity.
    QTest::newRow("only this: title and priority")
        << SaveCase{.loaded = {s, linked()},
                    .rows = {titled},
                    .edited = s,
                    .initialDueDate = kDay,
                    .edit = [](FormCubit& c) { c.selectPriority(ActivityPriority::critical); },
                    .title = u"Intervals"_s,
                    .description = u"Park loop"_s,
                    .answer = ActivitySeriesEditChoice::thisOnly,
                    .prompted = true,
                    .result = u"succeeded"_s,
                    .writes = {u"saveException:e1"_s},
                    .check =
                        [](const FakeActivitiesRepository& r) {
                          const ActivityException e = r.savedExceptions.value(0);
                          QCOMPARE(e.overrideTitle, u"Intervals"_s);
                          QCOMPARE(e.overridePriority, ActivityPriority::critical);
                          QCOMPARE(e.originalDate, kDay.value());
                          QCOMPARE(e.createdAt, DateTime::local(2024, 6, 1));
                        }};

    // Marks the occurrence of 14 June as deleted.
    ActivityException removed = row(u"e3"_s, CalendarDate(2024, 6, 14));
    removed.isDeleted = true;
    // The rows of 12 and 13 June are deleted before the series is updated, otherwise their
    // overrides would go on hiding the new values. The deleted mark of 14 June stays, or that day
    // would come back.
    QTest::newRow("this and following: live rows go, the removed one stays")
        << SaveCase{.loaded = {s, linked()},
                    .rows = {titled, row(u"e2"_s, CalendarDate(2024, 6, 13)), removed},
                    .edited = s,
                    .initialDueDate = kDay,
                    .edit =
                        [](FormCubit& c) {
                          c.selectDueTime(TimeOfDay{6, 30});
                        },
                    .title = u"Sprints"_s,
                    .description = u"Park loop"_s,
                    .answer = ActivitySeriesEditChoice::thisAndFuture,
                    .prompted = true,
                    .result = u"succeeded"_s,
                    .writes = {u"deleteException:e1"_s, u"deleteException:e2"_s, u"update:s"_s},
                    .check =
                        [written](const FakeActivitiesRepository& r) {
                          // The title had been kDay's override and now becomes the series' own, as
                          // the row that held it is gone. The new start time keeps the date of 1
                          // June, and the untouched end stays at 8:00.
                          QCOMPARE(written(r, 0).title, u"Sprints"_s);
                          QCOMPARE(written(r, 0).dueTime, DateTime::local(2024, 6, 1, 6, 30));
                          QCOMPARE(written(r, 0).endTime, DateTime::local(2024, 6, 1, 8, 0));
                        }};
    // A status belongs to one day even when the rest goes to all following ones. The title goes to
    // the series, and after the old row is deleted a new exception, "id1", holds just the status
    // for kDay.
    QTest::newRow("this and following with a status")
        << SaveCase{.loaded = {s, linked()},
                    .rows = {titled},
                    .edited = s,
                    .initialDueDate = kDay,
                    .edit = [](FormCubit& c) { c.selectStatus(ActivityStatus::inProgress); },
                    .title = u"Hills"_s,
                    .description = u"Park loop"_s,
                    .answer = ActivitySeriesEditChoice::thisAndFuture,
                    .prompted = true,
                    .result = u"succeeded"_s,
                    .writes = {u"deleteException:e1"_s, u"update:s"_s, u"saveException:id1"_s},
                    .check =
                        [written](const FakeActivitiesRepository& r) {
                          QCOMPARE(written(r, 0).title, u"Hills"_s);
                          QCOMPARE(written(r, 0).status, ActivityStatus::notStarted);
                          const ActivityException e = r.savedExceptions.value(0);
                          QCOMPARE(e.overrideStatus, ActivityStatus::inProgress);
                          QCOMPARE(e.overrideTitle, std::nullopt);
                          QCOMPARE(e.originalDate, kDay.value());
                        }};
    // A status change alone asks nothing. The title "Sprints" equals the row's override and so
    // counts as unedited, but it must survive when "e1" is written again.
    QTest::newRow("status only keeps the row's other overrides")
        << SaveCase{.loaded = {s, linked()},
                    .rows = {titled},
                    .edited = s,
                    .initialDueDate = kDay,
                    .edit = [](FormCubit& c) { c.selectStatus(ActivityStatus::cancelled); },
                    .title = u"Sprints"_s,
                    .description = u"Park loop"_s,
                    .result = u"succeeded"_s,
                    .writes = {u"saveException:e1"_s},
                    .check =
                        [](const FakeActivitiesRepository& r) {
                          QCOMPARE(r.savedExceptions.value(0).overrideStatus, ActivityStatus::cancelled);
                          QCOMPARE(r.savedExceptions.value(0).overrideTitle, u"Sprints"_s);
                        }};

    // The end is still 1:00 on 13 June after a save that changed the title only. It must neither
    // be pulled back to the start's day nor turned into a separate end date.
    QTest::newRow("overnight end kept on a title edit")
        << SaveCase{.loaded = {a, linked()},
                    .edited = a,
                    .edit = noEdit,
                    .title = u"Night shift"_s,
                    .result = u"succeeded"_s,
                    .writes = {u"update:a"_s, u"update:r"_s},
                    .check = [written, at](const FakeActivitiesRepository& r) {
                      QCOMPARE(written(r, 0).dueTime, at(22));
                      QCOMPARE(written(r, 0).endTime, DateTime::local(2024, 6, 13, 1, 0));
                      QCOMPARE(written(r, 0).endDate, std::nullopt);
                    }};
    // The old end lay on 13 June, but a picked time does not inherit that date: 23:30 is stored on
    // 12 June, the day of the start.
    QTest::newRow("a new end time is placed on the start's day") << SaveCase{
        .loaded = {a, linked()},
        .edited = a,
        .edit =
            [](FormCubit& c) {
              c.selectEndTime(TimeOfDay{23, 30});
            },
        .title = u"Dentist"_s,
        .result = u"succeeded"_s,
        .writes = {u"update:a"_s, u"update:r"_s},
        .check = [written,
                  at](const FakeActivitiesRepository& r) { QCOMPARE(written(r, 0).endTime, at(23, 30)); }};
    // The parent is a property of the series, so it is written there even though the user chose
    // this occurrence only. The title goes into a new exception, and the series keeps "Run".
    // Because the series is written, the linked activity is updated as well.
    QTest::newRow("parent set beside an only-this title")
        << SaveCase{.loaded = {s, linked()},
                    .edited = s,
                    .initialDueDate = kDay,
                    .edit = [](FormCubit& c) { c.setParentActivity(u"p"_s); },
                    .title = u"Sprint"_s,
                    .description = u"Park loop"_s,
                    .answer = ActivitySeriesEditChoice::thisOnly,
                    .prompted = true,
                    .result = u"succeeded"_s,
                    .writes = {u"saveException:id1"_s, u"update:s"_s, u"update:r"_s},
                    .check =
                        [written](const FakeActivitiesRepository& r) {
                          QCOMPARE(written(r, 0).parentActivityId, u"p"_s);
                          QCOMPARE(written(r, 0).title, u"Run"_s);
                          QCOMPARE(r.savedExceptions.value(0).overrideTitle, u"Sprint"_s);
                        }};
    // A sync brings the series an end date, other repeat days and a link while the form is open; an
    // occurrence's own edit must not take them back.
    Activity synced = s;
    // These three fields differ from the copy the form was opened with, so a write based on that
    // older copy would show.
    synced.repeatEndDate = CalendarDate(2024, 6, 30);
    synced.repeatDays = {1, 3};
    synced.relatedActivityIds = {u"r"_s, u"q"_s};
    synced.version = 7;
    // The absence of "update:s" is the point: writing the series here would put the copy from
    // before the sync over the newer one.
    QTest::newRow("only this after a sync: only the exception")
        << SaveCase{.loaded = {s, linked()},
                    .edited = s,
                    .initialDueDate = kDay,
                    .edit = noEdit,
                    .arriving = {synced, linked()},
                    .title = u"Sprint"_s,
                    .description = u"Park loop"_s,
                    .answer = ActivitySeriesEditChoice::thisOnly,
                    .prompted = true,
                    .result = u"succeeded"_s,
                    .writes = {u"saveException:id1"_s}};
    // The same rule on the path that does not ask: the status goes into the existing row "e1", and
    // the synced series is left alone.
    QTest::newRow("status only after a sync: only the exception")
        << SaveCase{.loaded = {s, linked()},
                    .rows = {titled},
                    .edited = s,
                    .initialDueDate = kDay,
                    .edit = [](FormCubit& c) { c.selectStatus(ActivityStatus::inProgress); },
                    .arriving = {synced, linked()},
                    .title = u"Sprints"_s,
                    .description = u"Park loop"_s,
                    .result = u"succeeded"_s,
                    .writes = {u"saveException:e1"_s}};
    // Here the series does have to be written. The check starts from the synced record and changes
    // the parent, so any other field taken from the form's older copy makes it fail.
    QTest::newRow("only this with a parent: the parent goes onto the synced series")
        << SaveCase{.loaded = {s, linked()},
                    .edited = s,
                    .initialDueDate = kDay,
                    .edit = [](FormCubit& c) { c.setParentActivity(u"p"_s); },
                    .arriving = {synced, linked()},
                    .title = u"Sprint"_s,
                    .description = u"Park loop"_s,
                    .answer = ActivitySeriesEditChoice::thisOnly,
                    .prompted = true,
                    .result = u"succeeded"_s,
                    .writes = {u"saveException:id1"_s, u"update:s"_s, u"update:r"_s},
                    .check =
                        [written, synced](const FakeActivitiesRepository& r) {
                          Activity stored = written(r, 0);
                          QVERIFY(stored.updatedAt >= kNow);
                          Activity expected = synced;
                          expected.parentActivityId = u"p"_s;
                          // The time and version of the write are copied from the stored record,
                          // because they are allowed to change; the time has been checked above to
                          // be no earlier than kNow.
                          expected.updatedAt = stored.updatedAt;
                          expected.version = stored.version;
                          QCOMPARE(stored, expected);
                        }};
    // The trailing blank is trimmed before comparing, so "Sprints " equals the title the form
    // opened with. Autosave then neither asks nor writes.
    QTest::newRow("autosave of an unedited form sends nothing") << SaveCase{.loaded = {s, linked()},
                                                                            .rows = {titled},
                                                                            .edited = shown,
                                                                            .initialDueDate = kDay,
                                                                            .edit = noEdit,
                                                                            .title = u"Sprints "_s,
                                                                            .description = u"Park loop"_s,
                                                                            .autoSave = true};
    // The title passed to autosave is enough to count as an edit, with no setter called.
    QTest::newRow("autosave of an edited form saves") << SaveCase{.loaded = {a, linked()},
                                                                  .edited = a,
                                                                  .edit = noEdit,
                                                                  .title = u"Dentist!"_s,
                                                                  .autoSave = true,
                                                                  .writes = {u"update:a"_s, u"update:r"_s}};
    // The priority was changed, so it is the blank title alone that holds the save back: two
    // spaces trim to nothing.
    QTest::newRow("autosave without a title sends nothing")
        << SaveCase{.loaded = {a, linked()},
                    .edited = a,
                    .edit = [](FormCubit& c) { c.selectPriority(ActivityPriority::high); },
                    .title = u"  "_s,
                    .autoSave = true};
  }

  // Runs one row: load, open, edit, let a newer list arrive, then save. The newer list has to come
  // after the edit, so that the form already holds values from the older copy.
  void save() {
    QFETCH(SaveCase, c);
    Fixture f;
    f.load(c.loaded, c.rows);
    std::unique_ptr<FormCubit> cubit = f.open(c.edited, c.initialDueDate);
    c.edit(*cubit);
    if (!c.arriving.isEmpty()) {
      f.repository->activities.add(c.arriving);
      flush();
    }
    // Starts the count at zero and gives the row's answer; an empty answer stands for a dismissed
    // dialog.
    Prompt prompt{c.answer};
    if (c.autoSave) {
      // Autosave reports no outcome, so these rows are judged by the questions asked and the calls
      // made.
      QCoro::waitFor(cubit->autoSave(prompt.callback(), c.title, c.description));
    } else {
      const ActivityDetailSaveResult result =
          QCoro::waitFor(cubit->trySaveActivity(prompt.callback(), c.title, c.description));
      QCOMPARE(describe(result), c.result);
    }
    // The save hands its changes to the bloc as events, and these must be worked off before the
    // repository's calls are read.
    flush();
    QCOMPARE(prompt.asked, c.prompted ? 1 : 0);
    // Compared before the row's own check, which may then count on the expected records being
    // there.
    QCOMPARE(f.repository->calls, c.writes);
    if (c.check)
      c.check(*f.repository);
  }

  // The form keeps the occurrence it opened on, also once midnight has passed.
  void occurrenceFixedAcrossMidnight() {
    Fixture f;
    const Activity s = seriesActivity();
    f.load({s}, {});
    // One minute before midnight on kDay. No initial date is given, so the occurrence can only
    // come from this clock.
    auto clock = std::make_shared<ManualClock>(DateTime::local(2024, 6, 12, 23, 59));
    std::unique_ptr<FormCubit> cubit = f.open(s, std::nullopt, clock);
    QCOMPARE(cubit->getOccurrenceDate(), kDay.value());
    // Two minutes later it is 13 June. A form that asked the clock again would now name that day,
    // and the exception below would be stored for the wrong occurrence.
    clock->set(DateTime::local(2024, 6, 13, 0, 1));
    QCOMPARE(cubit->getOccurrenceDate(), kDay.value());
    Prompt prompt{ActivitySeriesEditChoice::thisOnly};
    // The description is passed unchanged, so the title is the one edit and the answer leads to a
    // single exception.
    QCoro::waitFor(cubit->trySaveActivity(prompt.callback(), u"Late run"_s, s.description));
    flush();
    QCOMPARE(f.repository->savedExceptions.value(0).originalDate, kDay.value());
  }

  // A one-off carried past midnight shows its end's day without holding it as an end date a save would
  // store; an end time picked anew lies on the start's day and shows none.
  void overnightEndDayShownNotHeld() {
    Fixture f;
    const Activity a = oneOffActivity();
    f.load({a}, {});
    std::unique_ptr<FormCubit> cubit = f.open(a, std::nullopt);
    // The state is what a save reads and the shown date is for display only, so the two must
    // differ here: none against 13 June.
    QCOMPARE(cubit->state().selectedEndDate, std::nullopt);
    QCOMPARE(cubit->shownEndDate(), CalendarDate(2024, 6, 13));
    cubit->selectEndTime(TimeOfDay{23, 30});
    QCOMPARE(cubit->shownEndDate(), std::nullopt);
  }

  // Each expectation changes a default state, and the whole state is compared. A field the
  // expectation does not mention must therefore be back at its default, which is how these rows
  // also prove what a setter resets.
  void setters_data() {
    QTest::addColumn<std::function<void(FormCubit&)>>("steps");
    QTest::addColumn<std::function<void(State&)>>("expect");
    using Steps = std::function<void(FormCubit&)>;
    using Expect = std::function<void(State&)>;
    // Every row starts from a new form without a date.
    QTest::newRow("none after a count, then weekly: no end") << Steps([](FormCubit& c) {
      // Going through none drops the end mode, the count 5 and the interval 3. Weekly then leaves
      // weeks as the unit and today, kDay, as the start.
      c.selectPeriodicity(ActivityPeriodicity::daily);
      c.setEndMode(ActivityDetailEndMode::afterCount);
      c.setRepeatCount(5);
      c.setRepeatInterval(3);
      c.selectPeriodicity(ActivityPeriodicity::none);
      c.selectPeriodicity(ActivityPeriodicity::weekly);
    }) << Expect([](State& s) {
      s.selectedPeriodicity = ActivityPeriodicity::weekly;
      s.customUnit = ActivityDetailCustomUnit::weeks;
      s.selectedDueDate = kDay;
    });
    // The start of 1 July is kept instead of being replaced by today, while the repeat day 3 is
    // dropped with the change of periodicity.
    QTest::newRow("monthly picks months, keeps a chosen start") << Steps([](FormCubit& c) {
      c.selectDueDate(CalendarDate(2024, 7, 1));
      c.toggleRepeatDay(3);
      c.selectPeriodicity(ActivityPeriodicity::monthly);
    }) << Expect([](State& s) {
      s.selectedPeriodicity = ActivityPeriodicity::monthly;
      s.customUnit = ActivityDetailCustomUnit::months;
      s.selectedDueDate = CalendarDate(2024, 7, 1);
    });
    // A second toggle removes a day, so 5, 1, 3, 3 leaves 1 and 5, in ascending order whatever the
    // order of the clicks.
    QTest::newRow("repeat days toggle sorted") << Steps([](FormCubit& c) {
      c.toggleRepeatDay(5);
      c.toggleRepeatDay(1);
      c.toggleRepeatDay(3);
      c.toggleRepeatDay(3);
    }) << Expect([](State& s) {
      s.repeatDays = {1, 5};
    });
    QTest::newRow("custom unit empties the days") << Steps([](FormCubit& c) {
      c.toggleRepeatDay(2);
      c.setCustomUnit(ActivityDetailCustomUnit::days);
    }) << Expect([](State& s) { s.customUnit = ActivityDetailCustomUnit::days; });
    // Choosing the count as the end drops the date set before and fills in 10, so the mode never
    // stands without a number.
    QTest::newRow("after count without a count: 10") << Steps([](FormCubit& c) {
      c.setRepeatEndDate(kDay);
      c.setEndMode(ActivityDetailEndMode::afterCount);
    }) << Expect([](State& s) {
      s.endMode = ActivityDetailEndMode::afterCount;
      s.repeatCount = 10;
    });
    // The count 3 is not replaced by the default 10. Switching to a date removes it, and the date,
    // set before the mode, stays.
    QTest::newRow("after count keeps a count; by date drops it") << Steps([](FormCubit& c) {
      c.setRepeatCount(3);
      c.setEndMode(ActivityDetailEndMode::afterCount);
      QCOMPARE(c.state().repeatCount, 3);
      c.setRepeatEndDate(kDay);
      c.setEndMode(ActivityDetailEndMode::byDate);
    }) << Expect([](State& s) {
      s.endMode = ActivityDetailEndMode::byDate;
      s.repeatEndDate = kDay;
    });
    // The day 15 survives the first pattern, but not the second: a pattern by week empties the
    // days and starts at week 1.
    QTest::newRow("monthly pattern by day keeps days, by week sets week 1") << Steps([](FormCubit& c) {
      c.toggleRepeatDay(15);
      c.setMonthlyPattern(MonthlyPattern::dayOfMonth);
      QCOMPARE(c.state().repeatDays, QList<qint64>{15});
      c.setMonthlyPattern(MonthlyPattern::weekOfMonth);
    }) << Expect([](State& s) {
      s.monthlyPattern = MonthlyPattern::weekOfMonth;
      s.weekOfMonth = 1;
    });
    // The week set beforehand is kept rather than replaced by 1, and the pattern for the last day
    // has no use for a week, so it is cleared.
    QTest::newRow("by week keeps a chosen week, last day clears it") << Steps([](FormCubit& c) {
      c.setWeekOfMonth(-1);
      c.setMonthlyPattern(MonthlyPattern::weekOfMonth);
      QCOMPARE(c.state().weekOfMonth, -1);
      c.setMonthlyPattern(MonthlyPattern::lastDayOfMonth);
    }) << Expect([](State& s) { s.monthlyPattern = MonthlyPattern::lastDayOfMonth; });
    QTest::newRow("clear date and time clears all four") << Steps([](FormCubit& c) {
      c.selectDueDate(kDay);
      c.selectEndDate(kDay.addDays(1));
      c.selectDueTime(TimeOfDay{8, 0});
      c.selectEndTime(TimeOfDay{9, 0});
      c.clearDateTime();
    }) << Expect([](State&) {});
    // Removing "a" takes out both copies. Adding a related activity does not look for duplicates,
    // so "r" stays in the list twice.
    QTest::newRow("lists: remove every equal entry, related appended as given") << Steps([](FormCubit& c) {
      c.setSelectedTagIds({u"a"_s, u"b"_s, u"a"_s});
      c.removeTag(u"a"_s);
      c.setSelectedKnowledgeItemIds({u"k"_s});
      c.removeKnowledgeItem(u"k"_s);
      c.addRelatedActivity(u"r"_s);
      c.addRelatedActivity(u"r"_s);
      c.addRelatedActivity(u"q"_s);
      c.removeRelatedActivity(u"q"_s);
    }) << Expect([](State& s) {
      s.selectedTagIds = {u"b"_s};
      s.relatedActivityIds = {u"r"_s, u"r"_s};
    });
  }

  // The state is read straight after the steps with no flush, so setters have to take effect at
  // once and not through queued events.
  void setters() {
    QFETCH(std::function<void(FormCubit&)>, steps);
    QFETCH(std::function<void(State&)>, expect);
    Fixture f;
    std::unique_ptr<FormCubit> cubit = f.open(std::nullopt, std::nullopt);
    steps(*cubit);
    State expected;
    expect(expected);
    QCOMPARE(cubit->state(), expected);
  }

  // Three calls but one published state: the first type is the one a new form already has, the tag
  // is not in the list, and only the last call changes something.
  void setterThatChangesNothingPublishesNothing() {
    Fixture f;
    std::unique_ptr<FormCubit> cubit = f.open(std::nullopt, std::nullopt);
    int published = 0;
    StreamSubscription subscription = cubit->stream().listen([&](const State&) { ++published; });
    cubit->selectType(ActivityType::task);
    cubit->removeTag(u"none"_s);
    cubit->selectType(ActivityType::event);
    // Listeners may be told through the event queue, so the count is read after the queue has run.
    flush();
    QCOMPARE(published, 1);
    QCoro::waitFor(subscription.cancel());
  }

  // A series synced with numbers at the 64-bit limit: the fields show the largest they can hold, and a
  // step brings each back into its bounds.
  void numbersAtTheLimitFitTheFields() {
    Fixture f;
    Activity s = seriesActivity();
    // The domain holds 64-bit numbers, while the form's fields take an int, so a plain narrowing
    // would turn this value into something else, possibly negative.
    s.repeatInterval = std::numeric_limits<qint64>::max();
    s.repeatCount = std::numeric_limits<qint64>::max();
    f.load({s, linked()}, {});
    ActivityDetailFormModel model;
    // The model takes over the form and keeps it alive. The fixture stands above the model, so the
    // bloc is still there when both are destroyed.
    model.setCubit(f.open(s, kDay));
    QCOMPARE(model.repeatInterval(), std::numeric_limits<int>::max());
    QCOMPARE(model.repeatCount(), QVariant(std::numeric_limits<int>::max()));
    // The step does not count on from 2147483647, where adding 1 would overflow an int; the result
    // is held to the upper bound of 99, and of 999 for the count.
    QCOMPARE(model.stepRepeatInterval(1), 99);
    QCOMPARE(model.stepRepeatCount(1), 999);
    QCOMPARE(model.repeatInterval(), 99);
  }

  // The two prompts have separate answers because only one is asked: a series offers the choice of
  // range, a one-off the plain confirmation. In both, an empty answer means dismissed, and nothing
  // may be deleted.
  void remove_data() {
    QTest::addColumn<bool>("recurring");
    QTest::addColumn<std::optional<ActivityRecurringDeleteChoice>>("choice");
    QTest::addColumn<std::optional<bool>>("confirmed");
    QTest::addColumn<bool>("deleted");
    QTest::addColumn<QStringList>("writes");
    using Choice = std::optional<ActivityRecurringDeleteChoice>;
    QTest::newRow("one-off confirmed")
        << false << Choice() << std::optional(true) << true << QStringList{u"delete:a"_s};
    QTest::newRow("one-off refused") << false << Choice() << std::optional(false) << false << QStringList{};
    QTest::newRow("one-off dismissed")
        << false << Choice() << std::optional<bool>() << false << QStringList{};
    // One occurrence of a series is not removed by deleting a record, but by saving a new
    // exception that marks the day as deleted.
    QTest::newRow("recurring, only this")
        << true << Choice(ActivityRecurringDeleteChoice::thisOnly) << std::optional<bool>() << true
        << QStringList{u"saveException:id1"_s};
    // The series ends before the day the form shows and keeps the days before it.
    QTest::newRow("recurring, this and following")
        << true << Choice(ActivityRecurringDeleteChoice::thisAndFuture) << std::optional<bool>() << true
        << QStringList{u"update:s"_s};
    QTest::newRow("recurring dismissed")
        << true << Choice() << std::optional<bool>() << false << QStringList{};
  }

  void remove() {
    QFETCH(bool, recurring);
    QFETCH(std::optional<ActivityRecurringDeleteChoice>, choice);
    QFETCH(std::optional<bool>, confirmed);
    QFETCH(bool, deleted);
    QFETCH(QStringList, writes);
    Fixture f;
    const Activity activity = recurring ? seriesActivity() : oneOffActivity();
    f.load({activity}, {});
    // Opened on 18 June, not on kDay, so the dates checked below must come from the day the form
    // shows and not from the clock. The 15:00 is not part of the occurrence's date.
    std::unique_ptr<FormCubit> cubit = f.open(activity, DateTime::local(2024, 6, 18, 15, 0));
    int choices = 0;
    int confirmations = 0;
    // The prompts refer to local variables by reference, which holds because the wait ends before
    // this function does.
    const bool result = QCoro::waitFor(cubit->tryDeleteActivity(
        [&]() -> QCoro::Task<std::optional<ActivityRecurringDeleteChoice>> {
          ++choices;
          co_return choice;
        },
        [&]() -> QCoro::Task<std::optional<bool>> {
          ++confirmations;
          co_return confirmed;
        }));
    flush();
    QCOMPARE(result, deleted);
    QCOMPARE(f.repository->calls, writes);
    // Exactly one prompt may be asked, and it depends on the activity, not on the answer.
    QCOMPARE(choices, recurring ? 1 : 0);
    QCOMPARE(confirmations, recurring ? 0 : 1);
    // value(0) gives an empty string for rows that expect no writes, so they skip this part.
    if (writes.value(0).startsWith(u"saveException"_s)) {
      const ActivityException e = f.repository->savedExceptions.value(0);
      QVERIFY(e.isDeleted);
      QCOMPARE(e.seriesId, u"s"_s);
      QCOMPARE(e.originalDate, CalendarDate(2024, 6, 18).value());
      // The deleted mark alone gives the row a meaning: it overrides nothing and yet does not
      // count as cleared.
      QVERIFY(e.isCleared() == false && !e.overrideTitle && !e.overrideStatus);
    }
  }

  void deleteWithoutAnActivityDoesNothing() {
    Fixture f;
    std::unique_ptr<FormCubit> cubit = f.open(std::nullopt, std::nullopt);
    // Both prompts are null, so the call has to return false before it asks either of them.
    QVERIFY(!QCoro::waitFor(cubit->tryDeleteActivity(nullptr, nullptr)));
  }

  // The desktop panel saves after its route has gone: the holder may be destroyed while the series edit
  // choice is still open. Once the choice comes, nothing may be sent and nothing of the holder touched.
  void holderGoneWhileThePromptIsOpen() {
    // Two saves are started on one form and left waiting at their prompt, the form is destroyed,
    // and only then does the answer come.
    Fixture f;
    const Activity s = seriesActivity();
    f.load({s, linked()}, {});
    std::unique_ptr<FormCubit> cubit = f.open(s, kDay);
    Gate answer;
    auto prompt = [&]() -> QCoro::Task<std::optional<ActivitySeriesEditChoice>> {
      auto opened = qCoro(&answer, &Gate::opened);
      co_await opened;
      co_return ActivitySeriesEditChoice::thisAndFuture;
    };
    // Both calls run at once up to the closed gate, so they are already suspended inside the
    // form's code when it is destroyed on the next lines.
    QCoro::Task<ActivityDetailSaveResult> saving = cubit->trySaveActivity(prompt, u"Sprint"_s, s.description);
    QCoro::Task<void> autoSaving = cubit->autoSave(prompt, u"Sprint 2"_s, s.description);
    cubit.reset();
    // The signal is emitted from the event loop, which first runs inside the wait below; by then
    // the form is gone and the waiting side is in place.
    QTimer::singleShot(0, &answer, &Gate::opened);
    // The answer itself was to change the following occurrences, so the result of cancelled comes
    // from the missing form and not from the user's choice.
    QCOMPARE(describe(QCoro::waitFor(std::move(saving))), u"cancelled"_s);
    QCoro::waitFor(std::move(autoSaving));
    flush();
    QCOMPARE(f.repository->calls, QStringList{});
  }
};

// Runs with a core application only, as events and timers are needed here but no window. The moc
// output is included because this source file itself declares QObject classes.
QTEST_GUILESS_MAIN(TestActivityDetailFormCubit)
#include "tst_activity_detail_form_cubit.moc"
