/*
 * Drives an ActivitiesBloc over a fake repository and checks the states it emits and the writes it
 * makes. Fixture records each emitted state as a short string, so a test can send events, push
 * lists or errors through the fake's streams and compare the whole sequence. Work travels through
 * posted events, so a test has to flush before it looks at states or calls. Writes show up in the
 * repository's call list, while the loaded activities change when the fake's stream is given a new
 * list.
 */
#include "../activities_bloc_over_fake.h"
#include "features/activities/state/activities_bloc.h"

#include <QCoreApplication>
#include <QTest>

using namespace quelta;
using namespace quelta::testing;
using namespace Qt::StringLiterals;

namespace {

// Delivering one event may post another, hence the repeated rounds. Timers do not run here, so a
// write with a delay needs a real event loop, as in writesInterleaveAndReportInCompletionOrder.
void flush() {
  for (int i = 0; i < 20; ++i)
    QCoreApplication::sendPostedEvents();
}

// Everything but the links depends on the id alone, so two calls with the same arguments give
// equal activities. The check that equal states are skipped needs this.
Activity activity(const QString& id, QStringList related = {}) {
  Activity a;
  a.id = id;
  a.title = u"Title "_s + id;
  a.createdAt = DateTime::local(2024, 1, 1);
  a.relatedActivityIds = std::move(related);
  return a;
}

// Two activities, one exception row and an error give "loaded:a,b/1 !message". The last std::get
// throws for any other alternative, so a new state type needs its own branch before it.
QString describe(const ActivitiesState& state) {
  if (std::holds_alternative<ActivitiesInitial>(state))
    return u"initial"_s;
  if (std::holds_alternative<ActivitiesLoading>(state))
    return u"loading"_s;
  if (const auto* error = std::get_if<ActivitiesError>(&state))
    return u"error:"_s + error->message;
  const auto& loaded = std::get<ActivitiesLoaded>(state);
  QStringList ids;
  for (const Activity& a : loaded.activities)
    ids << a.id;
  QString text = u"loaded:"_s + ids.join(u',') + u'/' + QString::number(loaded.exceptions.rows().size());
  if (loaded.errorMessage)
    text += u" !"_s + *loaded.errorMessage;
  return text;
}

struct Fixture {
  std::shared_ptr<FakeActivitiesRepository> repository = std::make_shared<FakeActivitiesRepository>();
  std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>(DateTime::local(2024, 6, 1, 9));
  std::unique_ptr<ActivitiesBloc> bloc;
  QStringList states;
  StreamSubscription subscription;

  // Listening begins after the bloc has been built, so the recorded list starts with the first
  // change and not with the initial state.
  Fixture() {
    bloc = makeActivitiesBloc(repository, clock);
    subscription = bloc->stream().listen([this](const ActivitiesState& s) { states << describe(s); });
  }
  // The listener writes into this object, so it is cancelled first. The flush comes last, to let
  // work posted while closing run as long as the repository and the clock still exist.
  ~Fixture() {
    QCoro::waitFor(subscription.cancel());
    bloc->close();
    flush();
  }
  void send(ActivitiesEvent event) {
    bloc->add(std::move(event));
    flush();
  }
  // Both lists are sent even if there are no exceptions, because the bloc stays in loading until
  // each stream has delivered once.
  void load(const QList<Activity>& activities, const QList<ActivityException>& exceptions = {}) {
    send(WatchActivitiesEvent{});
    repository->activities.add(activities);
    repository->exceptions.add(exceptions);
    flush();
  }
};

ActivityException overrideRow(const QString& id, const QString& seriesId, const DateTime& day,
                              std::optional<ActivityStatus> status) {
  ActivityException e;
  e.id = id;
  e.seriesId = seriesId;
  e.originalDate = day;
  e.overrideStatus = status;
  e.createdAt = DateTime::local(2024, 1, 1);
  e.updatedAt = DateTime::local(2024, 1, 1);
  return e;
}

}  // namespace

class TestActivitiesBloc : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void watchCombinesBothListsAndSkipsEqualStates() {
    Fixture f;
    QVERIFY(std::holds_alternative<ActivitiesInitial>(f.bloc->state()));
    f.send(WatchActivitiesEvent{});
    f.repository->activities.add({activity(u"a"_s)});
    flush();
    QCOMPARE(f.states, QStringList{u"loading"_s});  // nothing until both lists have come
    f.repository->exceptions.add({overrideRow(u"e"_s, u"a"_s, DateTime::local(2024, 6, 1), std::nullopt)});
    flush();
    f.repository->activities.add({activity(u"a"_s)});  // the same data again
    flush();
    f.repository->activities.add({activity(u"a"_s), activity(u"b"_s)});
    flush();
    QCOMPARE(f.states, (QStringList{u"loading"_s, u"loaded:a/1"_s, u"loaded:a,b/1"_s}));

    // A second watch replaces the first and passes through loading again.
    f.send(WatchActivitiesEvent{});
    f.repository->activities.add({activity(u"c"_s)});
    f.repository->exceptions.add({});
    flush();
    QCOMPARE(f.states.mid(3), (QStringList{u"loading"_s, u"loaded:c/0"_s}));
  }

  // The exception lookup follows every new exception list, also one of the same size, and stays right
  // across edits of activities alone.
  void exceptionLookupFollowsEachExceptionList() {
    Fixture f;
    const DateTime day = DateTime::local(2024, 6, 1);
    auto titled = [&](const QString& id, const QString& title, int minute) {
      ActivityException e = overrideRow(id, u"a"_s, day, std::nullopt);
      e.overrideTitle = title;
      e.updatedAt = DateTime::local(2024, 1, 1, 0, minute);
      return e;
    };
    auto shownTitle = [&] {
      return std::get<ActivitiesLoaded>(f.bloc->state()).exceptions.effectiveTitleFor(activity(u"a"_s), day);
    };
    f.load({activity(u"a"_s)}, {titled(u"e1"_s, u"first"_s, 1)});
    QCOMPARE(shownTitle(), u"first"_s);
    f.repository->activities.add({activity(u"a"_s), activity(u"b"_s)});
    flush();
    QCOMPARE(shownTitle(), u"first"_s);
    // The id and the number of rows are the same as before, so a lookup refreshed on a change of
    // count alone would still answer "first".
    f.repository->exceptions.add({titled(u"e1"_s, u"second"_s, 2)});
    flush();
    QCOMPARE(shownTitle(), u"second"_s);
    f.repository->activities.add({activity(u"a"_s)});
    flush();
    QCOMPARE(shownTitle(), u"second"_s);
    QCOMPARE(f.states.last(), u"loaded:a/1"_s);
  }

  void failuresKeepLoadedDataAndShowOnce() {
    Fixture f;
    f.repository->failures.insert(u"b"_s, NotFoundFailure(u"Activity not found"_s));
    Activity untitled = activity(u"u"_s);
    untitled.title.clear();
    f.send(AddActivityEvent{untitled});  // before any data: the error state
    f.send(AddActivityEvent{untitled});
    // With no data loaded there is nothing to attach the message to, so it becomes a state of its
    // own. The second, identical failure adds no state.
    QCOMPARE(f.states, QStringList{u"error:Title cannot be empty"_s});

    f.load({activity(u"a"_s)});
    Activity blank = activity(u"a"_s);
    blank.title = u"  "_s;
    f.send(UpdateActivityEvent{blank, std::nullopt});
    f.send(UpdateActivityEvent{blank, std::nullopt});  // the same error twice shows once
    f.send(DeleteActivityEvent{u"b"_s});
    // New data clears the message of the failed delete: the next state is "loaded:a,n/0" without
    // an error.
    f.repository->activities.add({activity(u"a"_s), activity(u"n"_s)});
    flush();
    // A stream error after loading keeps a and n in the state and only adds the message.
    f.repository->activities.addError(makeStreamError(std::runtime_error("disk gone")));
    flush();
    QCOMPARE(
        f.states.mid(1),
        (QStringList{u"loading"_s, u"loaded:a/0"_s, u"loaded:a/0 !Title cannot be empty"_s,
                     u"loaded:a/0 !Activity not found"_s, u"loaded:a,n/0"_s, u"loaded:a,n/0 !disk gone"_s}));
  }

  void watchErrorBeforeDataIsTheErrorState() {
    Fixture f;
    f.send(WatchActivitiesEvent{});
    f.repository->exceptions.addError(makeStreamError(std::runtime_error("no table")));
    flush();
    QCOMPARE(f.states, (QStringList{u"loading"_s, u"error:no table"_s}));
    // The watch goes on after the error, so lists that arrive later lead to a loaded state. With
    // both lists empty its text is "loaded:/0".
    f.repository->activities.add({});
    f.repository->exceptions.add({});
    flush();
    QCOMPARE(f.states.last(), u"loaded:/0"_s);
  }

  void listOperationsWaitForData() {
    Fixture f;
    f.send(ReorderActivitiesEvent{{activity(u"a"_s)}});
    f.send(BatchUpdateActivitiesEvent{{activity(u"a"_s)}});
    f.send(SyncBidirectionalLinksEvent{u"a"_s, {u"b"_s}});
    // These events are dropped and not kept for later: once the data is loaded, the call list
    // holds nothing but the new reorder.
    QVERIFY(f.repository->calls.isEmpty());
    f.load({activity(u"a"_s), activity(u"b"_s)});
    f.send(ReorderActivitiesEvent{{activity(u"b"_s), activity(u"a"_s)}});
    QCOMPARE(f.repository->calls, QStringList{u"reorder:b,a"_s});
  }

  void batchStopsAtTheFirstFailure() {
    Fixture f;
    f.load({activity(u"a"_s)});
    f.repository->failures.insert(u"2"_s, DatabaseFailure(u"Failed to update activity"_s));
    // The updates run one after the other. The second fails, so the third is not tried, and the
    // first is not taken back.
    f.send(BatchUpdateActivitiesEvent{{activity(u"1"_s), activity(u"2"_s), activity(u"3"_s)}});
    QCOMPARE(f.repository->calls, (QStringList{u"update:1"_s, u"update:2"_s}));
    QCOMPARE(f.states.last(), u"loaded:a/0 !Failed to update activity"_s);
  }

  void linksAreAddedWhereMissing() {
    Fixture f;
    f.load({activity(u"A"_s), activity(u"B"_s, {u"A"_s}), activity(u"C"_s, {u"Z"_s})});
    f.repository->failures.insert(u"C"_s, DatabaseFailure(u"Failed to update activity"_s));
    const int before = int(f.states.size());
    // B already links to A and needs no write, and the unknown id is skipped. C gets A appended
    // after its existing Z, which makes the one call expected below.
    f.send(SyncBidirectionalLinksEvent{u"A"_s, {u"B"_s, u"missing"_s, u"C"_s}});
    QCOMPARE(f.repository->calls, QStringList{u"update:C"_s});
    QCOMPARE(f.repository->written.front().relatedActivityIds, (QStringList{u"Z"_s, u"A"_s}));
    QCOMPARE(f.states.size(), before);  // a failed link update shows nothing
  }

  void writesInterleaveAndReportInCompletionOrder() {
    Fixture f;
    f.repository->failures.insert(u"slow"_s, DatabaseFailure(u"slow failed"_s));
    f.repository->failures.insert(u"fast"_s, DatabaseFailure(u"fast failed"_s));
    f.repository->delaysMs.insert(u"slow"_s, 40);
    // The slow delete is sent first but fails about 40 ms later. If writes waited for each other,
    // its error would come first. QTRY_COMPARE runs the event loop, which the delay needs.
    f.bloc->add(DeleteActivityEvent{u"slow"_s});
    f.bloc->add(DeleteActivityEvent{u"fast"_s});
    QTRY_COMPARE(f.states.size(), 2);
    QCOMPARE(f.states, (QStringList{u"error:fast failed"_s, u"error:slow failed"_s}));
  }

  void completionDispatchAndUndo() {
    Fixture f;
    const DateTime day = DateTime::local(2024, 6, 3);
    Activity daily = activity(u"d"_s);
    daily.periodicity = ActivityPeriodicity::daily;
    daily.dueDate = CalendarDate(2024, 6, 1);
    const ActivityException row = overrideRow(u"e"_s, u"d"_s, day, ActivityStatus::inProgress);
    f.load({daily}, {row});

    // Completing the day changes two things: the date goes into completedDates, and the
    // in-progress status of that day's exception is cleared. The old status is kept in undoStatus.
    // A single updateWith call carries both changes.
    const ActivityCompletionWrites writes = f.bloc->completionWritesFor(true, day, daily);
    QVERIFY(writes.clearedException.has_value());
    QCOMPARE(writes.undoStatus->status, ActivityStatus::inProgress);
    f.bloc->applyCompletionWrites(writes);
    flush();
    QCOMPARE(f.repository->calls, QStringList{u"updateWith:d:e"_s});
    QVERIFY(f.repository->written.last().completedDates.contains(CalendarDate(day)));
    QCOMPARE(f.repository->writtenExceptions.last()->overrideStatus, std::optional<ActivityStatus>());

    // Undo gets the activity as it was before. The write leaves the day out of completedDates
    // again and puts the saved in-progress status back into the exception, again in one call.
    f.bloc->undoCompletionWrites(writes, day, daily);
    flush();
    QCOMPARE(f.repository->calls.last(), u"updateWith:d:e"_s);
    QVERIFY(!f.repository->written.last().completedDates.contains(CalendarDate(day)));
    QCOMPARE(f.repository->writtenExceptions.last()->overrideStatus,
             std::optional<ActivityStatus>(ActivityStatus::inProgress));
    // The restored row is stamped with the clock's time and does not go back to its old one of 1
    // January.
    QCOMPARE(f.repository->writtenExceptions.last()->updatedAt, f.clock->now());

    // Writes without an override to restore undo with the activity alone.
    ActivityCompletionWrites plain = writes;
    plain.undoStatus.reset();
    f.bloc->undoCompletionWrites(plain, day, daily);
    flush();
    QCOMPARE(f.repository->calls.last(), u"update:d"_s);
  }
};

// No window is opened, but posted events and timers still need the core application that this
// macro creates.
QTEST_GUILESS_MAIN(TestActivitiesBloc)
#include "tst_activities_bloc.moc"
