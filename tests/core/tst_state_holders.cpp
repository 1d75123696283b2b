/*
 * Checks when a state holder changes its state, when listeners hear of it and what closing stops,
 * with a cubit driven by a setter and a bloc driven by events. State changes at once, but stream
 * listeners are served from posted events, so the tests read state() directly and call flush()
 * before looking at what a listener recorded. The bloc's handler is a coroutine that may pause on
 * a timer, then asks its guard whether it may still emit.
 */
#include "core/async/stream.h"
#include "core/state/bloc.h"
#include "core/state/cubit.h"
#include "support/stream_recorder.h"

#include <QCoreApplication>
#include <QTest>
#include <QTimer>

#include <QCoroTimer>

#include <variant>

using namespace quelta;

namespace {

// Delivers posted events without running the event loop, so a pending timer does not fire here.
void flush() {
  for (int i = 0; i < 20; ++i)
    QCoreApplication::sendPostedEvents();
}

class CounterCubit : public Cubit<int> {
 public:
  CounterCubit() : Cubit<int>(0) {}
  void set(int value) { emit(value); }
};

struct Delayed {
  int value;
  int delayMs;
};
struct Immediate {
  int value;
};
using CounterEvent = std::variant<Delayed, Immediate>;

// Records the order in which handlers finish, to show that handlers interleave at their awaits.
class CounterBloc : public Bloc<CounterEvent, QList<int>> {
 public:
  CounterBloc() : Bloc(QList<int>{}) {}
  int finishedAfterClose = 0;

 protected:
  QCoro::Task<void> onEvent(CounterEvent event) override {
    // Taken before the first await, because once the handler resumes the bloc may be closed or
    // gone.
    const auto alive = guard();
    if (const auto* delayed = std::get_if<Delayed>(&event)) {
      QTimer timer;
      timer.setSingleShot(true);
      timer.start(delayed->delayMs);
      co_await timer;
      if (!alive) {
        ++staleResumes_;
        co_return;
      }
      // state() is read after the wait, so a result emitted meanwhile is kept: {2} becomes {2, 1}.
      emit(state() + QList<int>{delayed->value});
    } else {
      emit(state() + QList<int>{std::get<Immediate>(event).value});
    }
  }

 public:
  // Static, so a stale handler can count itself without touching its bloc.
  static inline int staleResumes_ = 0;
};

}  // namespace

class TestStateHolders : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void equalStatesAreNotEmitted() {
    CounterCubit cubit;
    QList<int> seen;
    auto sub = cubit.stream().listen([&](const int& s) { seen.append(s); });
    cubit.set(1);
    cubit.set(1);
    cubit.set(2);
    cubit.set(2);
    // Equality is judged against the current state only, so this 1 is emitted again after the 2.
    cubit.set(1);
    QCOMPARE(cubit.state(), 1);
    flush();
    QCOMPARE(seen, (QList<int>{1, 2, 1}));
    cubit.close();
    cubit.set(5);
    QCOMPARE(cubit.state(), 1);
    QCoro::waitFor(sub.cancel());
  }

  void eventsAreHandledAsTheyArrive() {
    CounterBloc bloc;
    bloc.add(Delayed{1, 20});
    bloc.add(Immediate{2});
    QCOMPARE(bloc.state(), QList<int>{2});  // the second handler did not wait for the first
    QTRY_COMPARE(bloc.state(), (QList<int>{2, 1}));
  }

  void closedBlocStopsHandlersAtTheirNextAwait() {
    CounterBloc::staleResumes_ = 0;
    auto bloc = std::make_unique<CounterBloc>();
    bloc->add(Delayed{1, 5});
    bloc->close();
    bloc->add(Immediate{3});  // ignored once closed
    QCOMPARE(bloc->state(), QList<int>{});
    QTRY_COMPARE(CounterBloc::staleResumes_, 1);
  }
};

QTEST_GUILESS_MAIN(TestStateHolders)
#include "tst_state_holders.moc"
