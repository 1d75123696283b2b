#pragma once

#include "core/state/cubit.h"

#include <QCoroTask>

namespace quelta {

// A state holder driven by events. Each event is handled as it arrives: handlers that wait for storage
// run interleaved, so an order between two writes exists only inside one handler.
template <typename Event, typename State>
class Bloc : public Cubit<State> {
 public:
  using Cubit<State>::Cubit;

  void add(Event event) {
    if (this->isClosed())
      return;
    // The task runs on by itself; handlers check their guard after each await.
    QCoro::Task<void> running = onEvent(std::move(event));
  }

 protected:
  // Handlers receive the event by value: a coroutine must own what it reads after its first await.
  virtual QCoro::Task<void> onEvent(Event event) = 0;
};

}  // namespace quelta
