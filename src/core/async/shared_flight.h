#pragma once

#include "core/async/dispatch.h"

#include <coroutine>
#include <exception>
#include <memory>
#include <utility>
#include <vector>

namespace quelta {

// One piece of work in flight and the coroutines waiting for it to end. Held by shared pointer by the work
// and every waiter, so it outlives whoever started it. Waiters resume later, through the event loop of the
// thread that finished it, never inside `finish`.
struct SharedFlight {
  bool done = false;
  std::exception_ptr error;
  std::vector<std::coroutine_handle<>> waiters;

  void finish() {
    done = true;
    for (const auto waiter : std::exchange(waiters, {}))
      postToCurrentThread([waiter] { waiter.resume(); });
  }

  struct Awaiter {
    std::shared_ptr<SharedFlight> flight;
    bool await_ready() const { return flight->done; }
    void await_suspend(std::coroutine_handle<> waiter) { flight->waiters.push_back(waiter); }
    void await_resume() const {}
  };
};

}  // namespace quelta
