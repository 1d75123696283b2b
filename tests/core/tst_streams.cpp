/*
 * Checks the rules of streams, of the operators built on them and of the memo that caches a
 * computed value. Most tests add to a controller, flush so that the posted deliveries run, then
 * look at the values, errors and end that a Recorder collected. The flushes are part of each
 * scenario: a controller with a single listener keeps early events, while a broadcast one drops
 * what nobody listens to, so an operator must have subscribed before the next add. Cancelling has
 * to travel back through an operator to its inputs.
 */
#include "core/async/memo.h"
#include "core/async/stream.h"
#include "core/async/stream_operators.h"
#include "support/stream_recorder.h"

#include <QCoreApplication>
#include <QTest>
#include <QTimer>

#include <QCoroTimer>

using namespace quelta;

using test::flush;
using test::Recorder;

namespace {

// The timer repeats, but the coroutine resumes at the first timeout and destroys the timer when it
// returns.
QCoro::Task<void> waitMs(int ms) {
  QTimer timer;
  timer.start(ms);
  co_await timer;
}

}  // namespace

class TestStreams : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void singleListenerKeepsEarlyEventsAndDeliversLaterInOrder() {
    StreamController<int> controller;
    controller.add(1);
    controller.add(2);
    Recorder<int> r;
    r.listen(controller.stream());
    controller.add(3);
    QVERIFY(r.values.isEmpty());  // never synchronously
    flush();
    QCOMPARE(r.values, (QList<int>{1, 2, 3}));
    controller.addError(makeStreamError(std::runtime_error("bad")));
    controller.add(4);
    controller.close();
    controller.add(5);  // after the end: ignored
    flush();
    QCOMPARE(r.values, (QList<int>{1, 2, 3, 4}));
    QCOMPARE(r.errors, QStringList{QStringLiteral("bad")});
    QVERIFY(r.done);
    QVERIFY(!r.subscription.isActive());
    // The one listener a plain controller allows is used up for good: listening again throws even
    // after the stream has ended.
    QVERIFY_THROWS_EXCEPTION(std::logic_error, controller.stream().listen([](const int&) {}));
  }

  void broadcastDeliversToListenersPresentWhenAdded() {
    auto controller = StreamController<int>::broadcast();
    int listens = 0, cancels = 0;
    controller.setOnListen([&] { ++listens; });
    // Runs when the last listener goes, just as the listen callback runs for the first one only:
    // two listeners give one listen and one cancel.
    controller.setOnCancel([&]() -> QCoro::Task<void> {
      ++cancels;
      return []() -> QCoro::Task<void> { co_return; }();
    });
    controller.add(0);  // nobody listens: dropped
    Recorder<int> a, b;
    a.listen(controller.stream());
    controller.add(1);
    b.listen(controller.stream());
    controller.add(2);
    flush();
    QCOMPARE(a.values, (QList<int>{1, 2}));
    QCOMPARE(b.values, (QList<int>{2}));
    QCOMPARE(listens, 1);
    a.cancel();
    QCOMPARE(cancels, 0);
    b.cancel();
    QCOMPARE(cancels, 1);
  }

  void cancelDropsEventsAlreadyScheduled() {
    StreamController<int> controller;
    Recorder<int> r;
    r.listen(controller.stream());
    controller.add(1);
    // The 1 is already posted when the listener cancels, so delivery has to check the subscription
    // again.
    r.cancel();
    flush();
    QVERIFY(r.values.isEmpty());
    QVERIFY(!r.done);
  }

  void cancelCompletesAfterTheStreamsCleanUp() {
    StreamController<int> controller;
    bool cleanedUp = false;
    controller.setOnCancel([&cleanedUp]() -> QCoro::Task<void> {
      // The coroutine gets the flag as a parameter, which is copied into its frame. A capture
      // would live in the lambda object, a temporary that is gone before the 5 ms wait ends.
      return [](bool* flag) -> QCoro::Task<void> {
        co_await waitMs(5);
        *flag = true;
      }(&cleanedUp);
    });
    Recorder<int> r;
    r.listen(controller.stream());
    r.cancel();
    // No flush comes before this check: cancel() itself has to last until the clean-up coroutine
    // has finished.
    QVERIFY(cleanedUp);
  }

  void destroyingTheControllerEndsTheStream() {
    Recorder<int> r;
    {
      StreamController<int> controller;
      r.listen(controller.stream());
      // Still undelivered when the controller is destroyed at the end of the scope; the listener
      // must get the 7 first and the end after it.
      controller.add(7);
    }
    flush();
    QCOMPARE(r.values, QList<int>{7});
    QVERIFY(r.done);
  }

  void startWithGivesTheInitialValueFirst() {
    auto source = StreamController<QString>::broadcast();
    int computed = 0;
    auto stream = startWith(source.stream(), [&] {
      ++computed;
      return QStringLiteral("initial");
    });
    QCOMPARE(computed, 0);  // computed when listened to, not when applied
    Recorder<QString> r;
    r.listen(stream);
    // Added before the initial value has been delivered, yet it must come second.
    source.add(QStringLiteral("next"));
    flush();
    QCOMPARE(r.values, (QStringList{QStringLiteral("initial"), QStringLiteral("next")}));
    source.close();
    flush();
    QVERIFY(r.done);
  }

  void switchMapFollowsOnlyTheLatestInnerStream() {
    StreamController<QString> ids;
    auto first = StreamController<int>::broadcast();
    auto second = StreamController<int>::broadcast();
    auto stream = switchMap(ids.stream(), [&](const QString& id) {
      return id == QStringLiteral("a") ? first.stream() : second.stream();
    });
    Recorder<int> r;
    r.listen(stream);
    // The flush after this makes switchMap subscribe to the first stream. Without it nobody would
    // listen there yet and the broadcast controller would drop the 1.
    ids.add(QStringLiteral("a"));
    flush();
    first.add(1);
    flush();
    ids.add(QStringLiteral("b"));
    flush();
    first.add(2);  // after the switch: not forwarded
    second.add(3);
    first.close();  // the inner end is not forwarded
    flush();
    QCOMPARE(r.values, (QList<int>{1, 3}));
    ids.close();  // an inner stream was made: the output stays open
    flush();
    QVERIFY(!r.done);
    r.cancel();
    // Cancelling the output also has to release the inner stream that was current.
    QVERIFY(!second.hasListener());
  }

  void switchMapOverAnEmptySourceEnds() {
    StreamController<int> source;
    // Never called, as the source ends without a value. With no inner stream to wait for, the
    // output ends together with the source.
    auto stream = switchMap(source.stream(), [](const int&) { return Stream<int>(); });
    Recorder<int> r;
    r.listen(stream);
    source.close();
    flush();
    QVERIFY(r.done);
  }

  void switchMapForwardsErrorsOfBoth() {
    StreamController<int> source;
    StreamController<int> inner;
    auto stream = switchMap(source.stream(), [&](const int&) { return inner.stream(); });
    Recorder<int> r;
    r.listen(stream);
    source.addError(makeStreamError(std::runtime_error("outer")));
    // An error from the source does not end the mapping: this value still opens the inner stream.
    source.add(1);
    flush();
    inner.addError(makeStreamError(std::runtime_error("inner")));
    flush();
    QCOMPARE(r.errors, (QStringList{QStringLiteral("outer"), QStringLiteral("inner")}));
    r.cancel();
  }

  void combineLatestWaitsForBoth() {
    StreamController<int> a;
    StreamController<QString> b;
    auto stream = combineLatest2(a.stream(), b.stream(),
                                 [](const int& x, const QString& y) { return QString::number(x) + y; });
    Recorder<QString> r;
    r.listen(stream);
    // Only the latest value of a side is kept while the other has none, so 1 is lost and the first
    // result is "2x".
    a.add(1);
    a.add(2);
    flush();
    QVERIFY(r.values.isEmpty());
    b.add(QStringLiteral("x"));
    flush();
    QCOMPARE(r.values, QStringList{QStringLiteral("2x")});
    // An error is passed on but leaves a's last value in place, so the next result is "2y".
    b.addError(makeStreamError(std::runtime_error("ignored")));
    b.add(QStringLiteral("y"));
    flush();
    QCOMPARE(r.values, (QStringList{QStringLiteral("2x"), QStringLiteral("2y")}));
    QCOMPARE(r.errors, QStringList{QStringLiteral("ignored")});
    a.close();
    flush();
    QVERIFY(!r.done);  // only one side ended
    a.add(9);          // closed: ignored
    b.add(QStringLiteral("z"));
    flush();
    // The side that ended still takes part with its last value, 2.
    QCOMPARE(r.values.last(), QStringLiteral("2z"));
    b.close();
    flush();
    QVERIFY(r.done);
  }

  void combineLatestCancelsBothInputs() {
    auto a = StreamController<int>::broadcast();
    auto b = StreamController<int>::broadcast();
    Recorder<int> r;
    r.listen(combineLatest2(a.stream(), b.stream(), [](const int& x, const int& y) { return x + y; }));
    QVERIFY(a.hasListener() && b.hasListener());
    r.cancel();
    QVERIFY(!a.hasListener() && !b.hasListener());
  }

  void memoKeepsItsValueWhileDependenciesMatch() {
    Memo<int, QList<int>> memo;
    int runs = 0;
    // Each run gives a new value, 10, 20 and so on, so a result tells which run made it.
    auto compute = [&] { return ++runs * 10; };
    QCOMPARE(memo.call({1, 2}, compute), 10);
    QCOMPARE(memo.call({1, 2}, compute), 10);
    QCOMPARE(memo.call({1, 3}, compute), 20);
    QCOMPARE(memo.call({1, 3, 4}, compute), 30);  // longer list: recomputed though the prefix matches
    // Only the last dependencies are remembered: {1, 3} gave 20 before, but {1, 3, 4} replaced it,
    // so this is a fourth run.
    QCOMPARE(memo.call({1, 3}, compute), 40);
    QCOMPARE(runs, 4);
  }

  void memoRecomputesANone() {
    Memo<std::optional<int>, QList<int>> memo;
    int runs = 0;
    auto none = [&]() -> std::optional<int> {
      ++runs;
      return std::nullopt;
    };
    // An empty optional counts as nothing stored, so equal dependencies do not prevent the second
    // run.
    memo.call({1}, none);
    memo.call({1}, none);
    QCOMPARE(runs, 2);
  }
};

QTEST_GUILESS_MAIN(TestStreams)
#include "tst_streams.moc"
