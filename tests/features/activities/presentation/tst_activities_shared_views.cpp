/*
 * Tests for two paths by which a view changes activities: rescheduling through
 * ActivityRescheduleMixin, and completion, progress and menu edits through ActivityViewActions
 * with an ActivitiesFeed. Fixture wires a real ActivitiesBloc to a fake repository, and the checks
 * read what reached that repository: the ordered call list, the activities written and the
 * exception rows saved. The fake does not feed writes back by itself, so a test that needs a
 * second step on updated data pushes the rows in again. Events travel through posted events, so
 * flush() belongs between an action and the check on it.
 */
#include "../activities_bloc_over_fake.h"
#include "features/activities/presentation/activities_feed.h"
#include "features/activities/presentation/shared_views/activity_reschedule_mixin.h"
#include "features/activities/presentation/shared_views/activity_views_qml.h"
#include "features/activities/state/activities_bloc.h"
#include "support/ticking_clock.h"

#include <QCoreApplication>
#include <QTest>

#include <QCoroSignal>
#include <QCoroTimer>

#include <functional>

using namespace quelta;
using namespace quelta::testing;
using namespace Qt::StringLiterals;

namespace {

// The day under test, the 12th, lies inside the daily series that starts on the 1st, so the series
// has an occurrence on it.
const CalendarDate kDay(2024, 6, 12);
const DateTime kNow = DateTime::local(2024, 6, 12, 8, 0);

// Delivers posted events in a bounded number of rounds, since handling one event may post the
// next. It does not run timers, so work waiting on the scripted dialog's sleep needs
// QCoro::waitFor instead.
void flush() {
  for (int i = 0; i < 30; ++i)
    QCoreApplication::sendPostedEvents();
}

DateTime at(int day, int hour, int minute = 0) {
  return DateTime::local(2024, 6, day, hour, minute);
}

// A non-recurring activity due on kDay. With an hour it lasts one hour, so 9 gives 09:00 to 10:00;
// without one it keeps the due date but has no start or end. The title repeats the id.
Activity oneOff(const QString& id, std::optional<int> hour, std::optional<QString> parent = std::nullopt) {
  Activity a;
  a.id = id;
  a.title = id;
  a.dueDate = kDay;
  if (hour) {
    a.dueTime = at(12, *hour);
    a.endTime = at(12, *hour + 1);
  }
  a.parentActivityId = std::move(parent);
  a.createdAt = DateTime::local(2024, 5, 1);
  return a;
}

// The daily series "s", 07:00 to 08:00. Its times carry the date of its first day, 1 June, not
// that of the occurrence being edited, which is why the tests pass kDay separately.
Activity series() {
  Activity a;
  a.id = u"s"_s;
  a.title = u"Run"_s;
  a.periodicity = ActivityPeriodicity::daily;
  a.dueDate = CalendarDate(2024, 6, 1);
  a.dueTime = at(1, 7);
  a.endTime = at(1, 8);
  a.createdAt = DateTime::local(2024, 5, 1);
  return a;
}

// Tied to the series only through rootSeriesId: it has no periodicity of its own, so code that
// looks at periodicity alone would take it for a plain one-off.
Activity member() {
  Activity a = oneOff(u"m"_s, 7);
  a.rootSeriesId = u"s"_s;
  return a;
}

// A bare exception row of series "s" for one day. It overrides nothing until the caller sets a
// field such as overrideStatus or overrideTitle.
ActivityException row(const QString& id, const CalendarDate& day) {
  ActivityException e;
  e.id = id;
  e.seriesId = u"s"_s;
  e.originalDate = day;
  e.createdAt = DateTime::local(2024, 6, 1);
  e.updatedAt = DateTime::local(2024, 6, 1);
  return e;
}

// The real activities state holder over the fake repository, loaded with one fixture.
struct Fixture {
  std::shared_ptr<FakeActivitiesRepository> repository = std::make_shared<FakeActivitiesRepository>();
  std::shared_ptr<test::TickingClock> clock = std::make_shared<test::TickingClock>(kNow);
  // Declared last so that it is destroyed first, while the repository and the clock members are
  // still there.
  std::unique_ptr<ActivitiesBloc> bloc;

  Fixture() { bloc = makeActivitiesBloc(repository, clock); }
  // Closing and then flushing lets the events posted by the shutdown run while the bloc still
  // exists.
  ~Fixture() {
    bloc->close();
    flush();
  }
  // The watch event is handled before the lists are pushed, so the bloc is already listening when
  // they arrive. The last flush lets it take them in before the test acts.
  void load(const QList<Activity>& activities, const QList<ActivityException>& exceptions) {
    bloc->add(WatchActivitiesEvent{});
    flush();
    repository->activities.add(activities);
    repository->exceptions.add(exceptions);
    flush();
  }
};

// A view hosting the mixin: its "Change time?" answer is scripted, and it may leave while the question
// is open.
struct View {
  bool shown = true;
  int asked = 0;
  // Counts onRescheduled calls, so a test can tell a finished change from one that was cancelled
  // or dropped.
  int rescheduled = 0;
  std::optional<ActivitySeriesEditChoice> answer;
  bool leaveWhileAsked = false;
  // Source of the ids id1, id2 and so on. It counts on across all changes made through one View,
  // so a repeated id1 in the calls means that an existing row was reused.
  int madeIds = 0;
  std::unique_ptr<ActivityRescheduleMixin> mixin;

  // The host callbacks and the id maker capture this, so a View must stay where it was built and
  // must not be moved.
  explicit View(ActivitiesBloc& bloc) {
    ActivityRescheduleMixin::Host host;
    host.isShown = [this] { return shown; };
    host.showRecurringTimeDialog = [this] { return ask(this); };
    host.onRescheduled = [this] { ++rescheduled; };
    mixin = std::make_unique<ActivityRescheduleMixin>(
        bloc, std::move(host), std::make_shared<test::TickingClock>(kNow),
        [this] { return u"id"_s + QString::number(++madeIds); });
  }
  // Static and given the View as a pointer, so the suspended coroutine holds nothing that belongs
  // to the mixin or its callbacks. The mixin may be destroyed during the sleep, but the View must
  // live until the coroutine has resumed.
  static QCoro::Task<std::optional<ActivitySeriesEditChoice>> ask(View* view) {
    ++view->asked;
    // A real suspension: the change stays in flight until the event loop fires the timer, which
    // leaves room for the view to leave or the mixin to go.
    co_await QCoro::sleepFor(std::chrono::milliseconds(1));
    if (view->leaveWhileAsked)
      view->shown = false;
    co_return view->answer;
  }
};

}  // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data fills the table for the
// slot it is named after. The names and types in QFETCH must match the columns, and the values of
// a row must follow the column order.
class TestActivitiesSharedViews : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void rescheduling_data() {
    QTest::addColumn<QList<Activity>>("loaded");
    QTest::addColumn<QList<ActivityException>>("rows");
    QTest::addColumn<Activity>("activity");
    QTest::addColumn<DateTime>("newStart");
    QTest::addColumn<std::optional<DateTime>>("newEnd");
    QTest::addColumn<std::optional<ActivitySeriesEditChoice>>("answer");
    QTest::addColumn<bool>("leaveWhileAsked");
    // How often the same change is made in a row; "asked" and "hooks" are totals over all these
    // runs.
    QTest::addColumn<int>("times");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<int>("asked");
    QTest::addColumn<int>("hooks");

    const Activity p = oneOff(u"p"_s, 9);
    const Activity timedChild = oneOff(u"ch"_s, 10, u"p"_s);
    const Activity untimedChild = oneOff(u"cu"_s, std::nullopt, u"p"_s);
    const Activity recurringChild = [] {
      Activity a = series();
      a.id = u"rc"_s;
      a.parentActivityId = u"p"_s;
      return a;
    }();
    // Three children of one parent: timed, untimed and recurring. Only the timed one is expected
    // to follow the parent; the others must not show up in the calls.
    const QList<Activity> plain{p, timedChild, untimedChild, recurringChild};
    const Activity sc = oneOff(u"sc"_s, 9, u"s"_s);
    const QList<Activity> withSeries{series(), member(), sc};
    const std::optional<ActivitySeriesEditChoice> none;
    const auto only = std::optional(ActivitySeriesEditChoice::thisOnly);
    const auto following = std::optional(ActivitySeriesEditChoice::thisAndFuture);

    // The start goes from 09:00 to 11:00, so the timed child shifts by the same two hours.
    QTest::newRow("plain, timed children follow")
        << plain << QList<ActivityException>{} << p << at(12, 11) << std::optional(at(12, 12)) << none
        << false << 1 << QStringList{u"update:p"_s, u"update:ch"_s} << 0 << 1;
    // The stored "p" has a time, but the activity handed to the mixin has none. Without an old
    // start there is no distance to shift the children by.
    Activity untimed = oneOff(u"p"_s, std::nullopt);
    QTest::newRow("plain without a due time: children stay")
        << plain << QList<ActivityException>{} << untimed << at(12, 11) << std::optional<DateTime>() << none
        << false << 1 << QStringList{u"update:p"_s} << 0 << 1;
    QTest::newRow("plain onto another day")
        << plain << QList<ActivityException>{} << p << at(14, 11) << std::optional(at(14, 12)) << none
        << false << 1 << QStringList{u"update:p"_s, u"update:ch"_s} << 0 << 1;
    // A drop on another day is not asked about. Two exception rows are saved first and the
    // detached copy is added after them, each with a fresh id.
    QTest::newRow("occurrence dropped on another day")
        << withSeries << QList<ActivityException>{} << series() << at(13, 9) << std::optional(at(13, 10))
        << none << false << 1 << QStringList{u"saveException:id1"_s, u"saveException:id2"_s, u"add:id3"_s}
        << 0 << 1;
    // An empty answer means cancel: the question counts as asked, but nothing is written and the
    // hook stays silent.
    QTest::newRow("question cancelled")
        << withSeries << QList<ActivityException>{} << series() << at(12, 10) << std::optional(at(12, 11))
        << none << false << 1 << QStringList{} << 1 << 0;
    // The second run saves id1 again instead of making id2, because the saved row has been fed
    // back and is found for that day. The child "sc" is updated in both runs.
    QTest::newRow("only this, twice on one day")
        << withSeries << QList<ActivityException>{} << series() << at(12, 10) << std::optional(at(12, 11))
        << only << false << 2
        << QStringList{u"saveException:id1"_s, u"update:sc"_s, u"saveException:id1"_s, u"update:sc"_s} << 2
        << 2;
    // The 5th's own edit was not chosen: it stays.
    QTest::newRow("this and following")
        << withSeries << QList<ActivityException>{row(u"e5"_s, CalendarDate(2024, 6, 5)), row(u"e12"_s, kDay)}
        << series() << at(12, 10) << std::optional(at(12, 11)) << following << false << 1
        << QStringList{u"deleteException:e12"_s, u"deleteException:e12"_s, u"update:s"_s, u"update:m"_s,
                       u"update:sc"_s}
        << 1 << 1;
    // The answer does arrive, but the view is no longer shown by then, so it must be ignored.
    QTest::newRow("view gone while asked")
        << withSeries << QList<ActivityException>{} << series() << at(12, 10) << std::optional(at(12, 11))
        << only << true << 1 << QStringList{} << 1 << 0;
    // The member passed in has no periodicity, yet its rootSeriesId is enough to raise the
    // question. "sc" is a child of "s" and not of "m", so it is not updated here.
    QTest::newRow("a series member without recurrence asks too")
        << withSeries << QList<ActivityException>{} << member() << at(12, 10) << std::optional(at(12, 11))
        << only << false << 1 << QStringList{u"saveException:id1"_s} << 1 << 1;
  }
  void rescheduling() {
    QFETCH(QList<Activity>, loaded);
    QFETCH(QList<ActivityException>, rows);
    QFETCH(Activity, activity);
    QFETCH(DateTime, newStart);
    QFETCH(std::optional<DateTime>, newEnd);
    QFETCH(std::optional<ActivitySeriesEditChoice>, answer);
    QFETCH(bool, leaveWhileAsked);
    QFETCH(int, times);
    QFETCH(QStringList, calls);
    QFETCH(int, asked);
    QFETCH(int, hooks);

    Fixture fixture;
    fixture.load(loaded, rows);
    View view(*fixture.bloc);
    view.answer = answer;
    view.leaveWhileAsked = leaveWhileAsked;
    for (int i = 0; i < times; ++i) {
      // waitFor spins the event loop until the change is done, which the dialog's timer needs;
      // flush() then delivers the events the change has sent to the bloc.
      QCoro::waitFor(view.mixin->changeActivityTime(activity, newStart, newEnd, kDay));
      flush();
      // The holder's watch brings the rows back, as the database would.
      fixture.repository->exceptions.add(fixture.repository->savedExceptions);
      flush();
    }
    // The whole list is compared, so the order of the writes and any repeated call count too.
    QCOMPARE(fixture.repository->calls, calls);
    QCOMPARE(view.asked, asked);
    QCOMPARE(view.rescheduled, hooks);
  }

  // The moved child keeps its length and lands on the new day; the detached copy carries the new times.
  void reschedulingWritesTheNewTimes() {
    Fixture fixture;
    fixture.load({oneOff(u"p"_s, 9), oneOff(u"ch"_s, 10, u"p"_s), series()}, {});
    View view(*fixture.bloc);
    // The start moves from the 12th at 09:00 to the 14th at 11:00, which is 50 hours. The child at
    // 10:00 to 11:00 on the 12th therefore lands at 12:00 to 13:00 on the 14th.
    QCoro::waitFor(view.mixin->changeActivityTime(oneOff(u"p"_s, 9), at(14, 11), at(14, 12), kDay));
    QCoro::waitFor(view.mixin->changeActivityTime(series(), at(13, 9), at(13, 10), kDay));
    flush();
    const QList<Activity>& written = fixture.repository->written;
    // The parent, its child and the detached copy, in that order. Exception rows are not counted
    // in this list.
    QCOMPARE(written.size(), 3);
    QCOMPARE(written.at(0).dueDate, std::optional(CalendarDate(2024, 6, 14)));
    QCOMPARE(written.at(1).id, u"ch"_s);
    QCOMPARE(written.at(1).dueTime, std::optional(at(14, 12)));
    QCOMPARE(written.at(1).endTime, std::optional(at(14, 13)));
    QCOMPARE(written.at(1).dueDate, std::optional(CalendarDate(2024, 6, 14)));
    // The copy must not recur, or it would start a second daily series from the 13th.
    QCOMPARE(written.at(2).periodicity, ActivityPeriodicity::none);
    QCOMPARE(written.at(2).dueTime, std::optional(at(13, 9)));
  }

  // Child "a" is excluded by id, so only "b" moves. The second call excludes nobody but shifts by
  // zero, and must write nothing at all.
  void childrenShiftSkipsExcluded() {
    Fixture fixture;
    fixture.load({oneOff(u"p"_s, 9), oneOff(u"a"_s, 10, u"p"_s), oneOff(u"b"_s, 11, u"p"_s)}, {});
    View view(*fixture.bloc);
    view.mixin->shiftActivityChildren(u"p"_s, std::chrono::hours(1), {u"a"_s});
    view.mixin->shiftActivityChildren(u"p"_s, std::chrono::hours(0));
    flush();
    QCOMPARE(fixture.repository->calls, QStringList{u"update:b"_s});
  }

  // A view that has gone sends nothing of a move: hiding rows without their copy would lose the occurrence.
  void moveAfterTheViewWentSendsNothing() {
    Fixture fixture;
    fixture.load({series()}, {});
    View view(*fixture.bloc);
    view.shown = false;
    view.mixin->moveThisRecurringOccurrence(series(), kDay, at(13, 9), at(13, 10), CalendarDate(2024, 6, 13));
    flush();
    QCOMPARE(fixture.repository->calls, QStringList{});
    QCOMPARE(view.rescheduled, 0);
  }

  // The view (and its mixin) destroyed while "Change time?" is open: the answer arrives later and nothing
  // is written (the sanitizers watch the resumed change).
  void mixinDestroyedWhileAsked() {
    Fixture fixture;
    fixture.load({series()}, {});
    auto view = std::make_unique<View>(*fixture.bloc);
    view->answer = ActivitySeriesEditChoice::thisOnly;
    // A QCoro task starts at once and runs to its first suspension, so the question is already
    // open when this line returns.
    QCoro::Task<> change = view->mixin->changeActivityTime(series(), at(12, 10), at(12, 11), kDay);
    // Only the mixin goes, together with its host callbacks. The View stays because ask() still
    // reads it after the sleep.
    view->mixin.reset();
    QCoro::waitFor(change);
    flush();
    QCOMPARE(fixture.repository->calls, QStringList{});
    QCOMPARE(view->rescheduled, 0);
  }

  // Completion from a swipe or a card, and the desktop box, with the day's status override.
  void completion_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<std::optional<ActivityStatus>>("override");
    QTest::addColumn<bool>("doneBefore");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<QStringList>("undoCalls");
    QTest::addColumn<std::optional<ActivityStatus>>("restored");
    const QStringList none;
    // One call that carries both the series and its row e12, so completing the day and changing
    // its override are written together.
    const QString complete = u"updateWith:s:e12"_s;
    QTest::newRow("swipe, in progress override")
        << u"swipe"_s << std::optional(ActivityStatus::inProgress) << false << QStringList{complete}
        << QStringList{complete} << std::optional(ActivityStatus::inProgress);
    // The override alone marks the day as done, although completedDates is empty. Nothing is
    // written, so the test returns before it looks at the last column.
    QTest::newRow("swipe, completed override: already done")
        << u"swipe"_s << std::optional(ActivityStatus::completed) << false << none << none
        << std::optional<ActivityStatus>();
    QTest::newRow("swipe, completed day: left alone") << u"swipe"_s << std::optional<ActivityStatus>() << true
                                                      << none << none << std::optional<ActivityStatus>();
    QTest::newRow("box, in progress override")
        << u"box"_s << std::optional(ActivityStatus::inProgress) << false << QStringList{complete}
        << QStringList{complete} << std::optional(ActivityStatus::inProgress);
    // No exception row is loaded here, so reopening and its undo are plain updates of the series.
    QTest::newRow("box reopens a completed day")
        << u"box"_s << std::optional<ActivityStatus>() << true << QStringList{u"update:s"_s}
        << QStringList{u"update:s"_s} << std::optional<ActivityStatus>();
  }
  void completion() {
    QFETCH(QString, path);
    QFETCH(std::optional<ActivityStatus>, override);
    QFETCH(bool, doneBefore);
    QFETCH(QStringList, calls);
    QFETCH(QStringList, undoCalls);
    QFETCH(std::optional<ActivityStatus>, restored);
    Fixture fixture;
    Activity s = series();
    if (doneBefore)
      s.completedDates = {kDay};
    QList<ActivityException> rows;
    if (override) {
      ActivityException e = row(u"e12"_s, kDay);
      e.overrideStatus = override;
      rows << e;
    }
    fixture.load({s}, rows);
    ActivitiesFeed feed(*fixture.bloc);
    flush();
    ActivityViewActions actions;
    const ActivityValue value(s);
    const QDateTime day(QDate(2024, 6, 12), QTime(0, 0));
    int token = 0;
    if (path == u"swipe"_s) {
      // The swipe path returns the bare undo token; the box path returns a map that also tells
      // whether the tap completed or reopened the day.
      token = actions.completeOccurrence(&feed, value, day);
    } else {
      const QVariantMap result = actions.toggleComplete(&feed, value, day);
      token = result.value(u"token"_s).toInt();
      QCOMPARE(result.value(u"completing"_s).toBool(), !doneBefore);
    }
    flush();
    QCOMPARE(fixture.repository->calls, calls);
    // A token of 0 stands for nothing done and so nothing to undo; any write must come with a
    // non-zero token.
    QCOMPARE(token != 0, !calls.isEmpty());
    // Besides ending the case, this keeps last() below from being called on an empty list.
    if (calls.isEmpty())
      return;
    QCOMPARE(fixture.repository->written.last().completedDates.contains(kDay), !doneBefore);
    // Cleared so that the later comparison sees only the calls of the undo. The written lists are
    // kept, and their last entry is then the one from the undo.
    fixture.repository->calls.clear();
    // Plays the database's part: the undo has to work on the state after the completion, not on
    // the fixture's. If no exception was written, the rows loaded at the start are pushed again.
    fixture.repository->activities.add({fixture.repository->written.last()});
    fixture.repository->exceptions.add(fixture.repository->writtenExceptions.last()
                                           ? QList{*fixture.repository->writtenExceptions.last()}
                                           : rows);
    flush();
    feed.undoCompletion(token);
    flush();
    QCOMPARE(fixture.repository->calls, undoCalls);
    QCOMPARE(fixture.repository->written.last().completedDates.contains(kDay), doneBefore);
    const std::optional<ActivityException> restoredRow = fixture.repository->writtenExceptions.last();
    // A missing row and a row without a status override count as the same result here.
    QCOMPARE(restoredRow ? restoredRow->overrideStatus : std::nullopt, restored);
  }

  // "In progress" flips a one-off by an update and an occurrence by its override; a completed day stays.
  void inProgress() {
    Fixture fixture;
    Activity a = oneOff(u"a"_s, 9);
    Activity done = oneOff(u"d"_s, 9);
    done.status = ActivityStatus::completed;
    fixture.load({a, done, series()}, {});
    ActivitiesFeed feed(*fixture.bloc);
    flush();
    ActivityViewActions actions;
    const QDateTime day(QDate(2024, 6, 12), QTime(0, 0));
    actions.toggleInProgress(&feed, ActivityValue(a), day);
    actions.toggleInProgress(&feed, ActivityValue(done), day);
    actions.toggleInProgress(&feed, ActivityValue(series()), day);
    flush();
    // Three toggles but two writes: the completed activity "d" is left alone.
    QCOMPARE(fixture.repository->calls.size(), 2);
    QCOMPARE(fixture.repository->calls.at(0), u"update:a"_s);
    QCOMPARE(fixture.repository->written.at(0).status, ActivityStatus::inProgress);
    // Only the prefix is checked, because the id of the new row is generated and not scripted
    // here.
    QVERIFY(fixture.repository->calls.at(1).startsWith(u"saveException:"_s));
    QCOMPARE(fixture.repository->savedExceptions.at(0).overrideStatus,
             std::optional(ActivityStatus::inProgress));
    QCOMPARE(fixture.repository->savedExceptions.at(0).seriesId, u"s"_s);
  }

  // Menu edits start from the stored series: the day's title override never reaches it.
  void rowEditsKeepOverridesOut() {
    Fixture fixture;
    ActivityException e = row(u"e12"_s, kDay);
    e.overrideTitle = u"Only today"_s;
    fixture.load({series()}, {e});
    ActivitiesFeed feed(*fixture.bloc);
    flush();
    ActivityViewActions actions;
    const QDateTime day(QDate(2024, 6, 12), QTime(0, 0));
    // What a list row would hold: the series with the day's title already laid over it. Saving
    // this object as it is would rename every day of the series.
    Activity shown = series();
    shown.title = u"Only today"_s;
    actions.editTime(&feed, ActivityValue(shown), day, u"set_end"_s, 9, 15);
    actions.toggleTag(&feed, ActivityValue(shown), u"t1"_s);
    flush();
    QCOMPARE(fixture.repository->written.size(), 2);
    QCOMPARE(fixture.repository->written.at(0).title, u"Run"_s);
    // The new end keeps the series' own first date, 1 June, even though the edit was made from the
    // 12th.
    QCOMPARE(fixture.repository->written.at(0).endTime, std::optional(at(1, 9, 15)));
    QCOMPARE(fixture.repository->written.at(1).tagIds, QStringList{u"t1"_s});
    // An activity without a start time opens the picker at 00:00.
    QCOMPARE(actions.pickerStart(ActivityValue(oneOff(u"u"_s, std::nullopt)), day, u"set_start"_s),
             (QVariantMap{{u"hour"_s, 0}, {u"minute"_s, 0}}));
  }
};

// No GUI application is created: the feed and the view actions are called directly from C++, and a
// core event loop is enough for that.
QTEST_GUILESS_MAIN(TestActivitiesSharedViews)
#include "tst_activities_shared_views.moc"
