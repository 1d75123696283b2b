#pragma once

#include "core/async/dispatch.h"

#include <coroutine>
#include <deque>

namespace quelta {

// Lets coroutines on one thread take turns: `auto lock = co_await mutex.lock();` waits until every earlier
// holder has released. The next waiter resumes through the event loop, never inside the releaser's stack.
class AsyncMutex {
 public:
  class Guard {
   public:
    explicit Guard(AsyncMutex* mutex) : mutex_(mutex) {}
    Guard(Guard&& other) noexcept : mutex_(std::exchange(other.mutex_, nullptr)) {}
    Guard& operator=(Guard&&) = delete;
    Guard(const Guard&) = delete;
    ~Guard() {
      if (mutex_)
        mutex_->unlock();
    }
    // For a holder whose owner, mutex included, went away while it waited: the mutex is not touched.
    void release() { mutex_ = nullptr; }

   private:
    AsyncMutex* mutex_;
  };

  class Awaiter {
   public:
    explicit Awaiter(AsyncMutex& mutex) : mutex_(mutex) {}
    bool await_ready() {
      if (mutex_.locked_)
        return false;
      mutex_.locked_ = true;
      return true;
    }
    void await_suspend(std::coroutine_handle<> waiter) { mutex_.waiters_.push_back(waiter); }
    Guard await_resume() { return Guard(&mutex_); }

   private:
    AsyncMutex& mutex_;
  };

  AsyncMutex() = default;
  AsyncMutex(const AsyncMutex&) = delete;
  AsyncMutex& operator=(const AsyncMutex&) = delete;

  Awaiter lock() { return Awaiter(*this); }
  bool isLocked() const { return locked_; }

 private:
  void unlock() {
    if (waiters_.empty()) {
      locked_ = false;
      return;
    }
    // The lock passes straight to the next waiter, so no newcomer can overtake it.
    const std::coroutine_handle<> next = waiters_.front();
    waiters_.pop_front();
    postToCurrentThread([next] { next.resume(); });
  }

  bool locked_ = false;
  std::deque<std::coroutine_handle<>> waiters_;
};

}  // namespace quelta
