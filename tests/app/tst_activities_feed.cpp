/*
 * Runs an ActivitiesFeed over an ActivitiesBloc whose repository and clock are fakes, so each test
 * decides when data arrives and which write fails. A test pushes lists into the repository's
 * activities and exceptions streams or calls a write on the feed, then calls flush() so the queued
 * work runs before it checks anything. Data comes back as snapshots with a revision, failures as
 * toasts, and the writes that got through as text in the repository's call list.
 */
#include "features/activities/activities_bloc_over_fake.h"
#include "features/activities/presentation/activities_feed.h"
#include "features/activities/state/activities_bloc.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>

using namespace quelta;
using namespace quelta::testing;
using namespace Qt::StringLiterals;

namespace {

// Delivers posted events only, so timers do not fire here. The repeated rounds give work that
// posts further work a chance to finish; the bound is fixed, so a longer chain would need more
// rounds.
void flush() {
  for (int i = 0; i < 20; ++i)
    QCoreApplication::sendPostedEvents();
}

// The fixed creation time makes two calls with the same id give equal activities, which the
// repeated-list and record comparisons rely on.
Activity activity(const QString& id) {
  Activity a;
  a.id = id;
  a.title = u"Title "_s + id;
  a.createdAt = DateTime::local(2024, 1, 1);
  return a;
}

QStringList ids(const ActivitiesSnapshot& snapshot) {
  QStringList out;
  for (const Activity& a : snapshot.activities)
    out << a.id;
  return out;
}

struct Fixture {
  std::shared_ptr<FakeActivitiesRepository> repository = std::make_shared<FakeActivitiesRepository>();
  std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>(DateTime::local(2024, 6, 1, 9));
  std::unique_ptr<ActivitiesBloc> bloc;
  std::unique_ptr<ActivitiesFeed> feed;

  // The feed starts watching when it is made; flushing here lets that settle before a test pushes
  // its first list.
  Fixture() {
    bloc = makeActivitiesBloc(repository, clock);
    feed = std::make_unique<ActivitiesFeed>(*bloc);
    flush();
  }
  // The feed was built on a reference to the bloc, so it goes first. The last flush runs what
  // closing has queued while the repository and clock still exist.
  ~Fixture() {
    feed.reset();
    bloc->close();
    flush();
  }
};

}  // namespace

class TestActivitiesFeed : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // The feed starts the holder's watch, and its revision moves exactly when the data does: not for a
  // repeated list, not for a message alone; every state without data is the empty snapshot.
  void revisionFollowsTheData() {
    Fixture f;
    QSignalSpy changed(f.feed.get(), &ActivitiesFeed::snapshotChanged);
    QVERIFY(!f.feed->loaded());
    QCOMPARE(f.feed->snapshot().activities.size(), 0);
    const quint64 start = f.feed->snapshot().revision;

    // Both streams are fed before one flush, and the views are told once, not once per stream.
    f.repository->activities.add({activity(u"a"_s)});
    f.repository->exceptions.add({});
    flush();
    QVERIFY(f.feed->loaded());
    QCOMPARE(ids(f.feed->snapshot()), QStringList{u"a"_s});
    const quint64 first = f.feed->snapshot().revision;
    // Revisions are compared only for being different, so the test does not depend on how far one
    // moves.
    QVERIFY(first != start);
    QCOMPARE(changed.count(), 1);

    f.repository->activities.add({activity(u"a"_s)});  // equal data: the holder emits nothing new
    flush();
    // Failures are keyed by activity id, so only the write of "x" fails.
    f.repository->failures.insert(u"x"_s, DatabaseFailure(u"disk full"_s));
    f.feed->addActivity(ActivityValue(activity(u"x"_s)));  // a failed write: the message only
    flush();
    QCOMPARE(f.feed->snapshot().revision, first);
    QCOMPARE(changed.count(), 1);

    f.repository->activities.add({activity(u"a"_s), activity(u"b"_s)});
    flush();
    QCOMPARE(ids(f.feed->snapshot()), (QStringList{u"a"_s, u"b"_s}));
    QVERIFY(f.feed->snapshot().revision != first);
    QCOMPARE(changed.count(), 2);
  }

  void errorToasts() {
    Fixture f;
    QSignalSpy toasts(f.feed.get(), &ActivitiesFeed::errorToast);
    f.bloc->add(ActivitiesWatchFailedEvent{u"no database"_s});
    flush();
    QCOMPARE(toasts.count(), 1);
    QCOMPARE(toasts.at(0).at(0).toString(), u"no database"_s);
    QCOMPARE(f.feed->snapshot().activities.size(), 0);

    // The watch has failed above, so it is asked for again before data is pushed.
    f.bloc->add(WatchActivitiesEvent{});
    f.repository->activities.add({activity(u"a"_s)});
    f.repository->exceptions.add({});
    flush();
    f.repository->failures.insert(u"a"_s, DatabaseFailure(u"disk full"_s));
    f.feed->updateActivity(ActivityValue(activity(u"a"_s)));
    flush();
    QCOMPARE(toasts.count(), 2);
    QVERIFY(toasts.at(1).at(0).toString().contains(u"disk full"_s));
    // The same failure again leaves the state as it was: no second toast.
    f.feed->updateActivity(ActivityValue(activity(u"a"_s)));
    flush();
    QCOMPARE(toasts.count(), 2);
  }

  // The invokables reach the repository through the holder, with the very records the views hold.
  void writesReachTheHolder() {
    Fixture f;
    f.repository->activities.add({activity(u"a"_s), activity(u"b"_s)});
    f.repository->exceptions.add({});
    flush();
    const ActivitiesSnapshotValue snapshot = f.feed->snapshotValue();
    QCOMPARE(snapshot.find(u"b"_s).activity(), activity(u"b"_s));
    QVERIFY(!snapshot.find(u"missing"_s).valid());
    f.feed->addActivity(ActivityValue(activity(u"c"_s)));
    // Passing b before a is what the recorded "reorder:b,a" shows.
    f.feed->reorder({QVariant::fromValue(snapshot.at(1)), QVariant::fromValue(snapshot.at(0))});
    f.feed->deleteActivity(u"a"_s);
    f.feed->deleteException(u"e1"_s);
    flush();
    QCOMPARE(f.repository->calls,
             (QStringList{u"add:c"_s, u"reorder:b,a"_s, u"delete:a"_s, u"deleteException:e1"_s}));

    // Completing writes the activity; the undo writes it back as it was.
    f.repository->calls.clear();
    // The token ties the undo to this one completion; the two writes counted below are the
    // completion and its undo.
    const int token = f.feed->setCompleted(snapshot.at(0), QDateTime(QDate(2024, 6, 1), QTime(15, 0)), true);
    flush();
    QCOMPARE(f.repository->written.last().status, ActivityStatus::completed);
    f.feed->undoCompletion(token);
    flush();
    QCOMPARE(f.repository->written.last().status, ActivityStatus::notStarted);
    QCOMPARE(f.repository->calls.size(), 2);
    f.feed->undoCompletion(token);  // once only
    flush();
    QCOMPARE(f.repository->calls.size(), 2);
  }
};

QTEST_GUILESS_MAIN(TestActivitiesFeed)
#include "tst_activities_feed.moc"
