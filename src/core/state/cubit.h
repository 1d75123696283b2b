#pragma once

#include "core/async/lifetime.h"
#include "core/async/stream.h"

namespace quelta {

// The base of every state holder: one immutable state, replaced whole, announced on a broadcast stream.
// A state equal to the current one is never emitted, so the same error twice in a row shows once.
template <typename State>
class Cubit {
 public:
  explicit Cubit(State initial) : state_(std::move(initial)), controller_(true) {}
  virtual ~Cubit() = default;
  Cubit(const Cubit&) = delete;
  Cubit& operator=(const Cubit&) = delete;

  const State& state() const { return state_; }
  // Later states only; read state() for the current one.
  Stream<State> stream() const { return controller_.stream(); }
  bool isClosed() const { return closed_; }

  // Stops emitting; work still under way finds its guard ended and stops touching this holder.
  virtual void close() {
    if (closed_)
      return;
    closed_ = true;
    lifetime_.end();
    controller_.close();
  }

 protected:
  void emit(State next) {
    if (closed_ || next == state_)
      return;
    state_ = std::move(next);
    controller_.add(state_);
  }

  // Taken by a handler before it first awaits; checked after every await.
  LifetimeGuard guard() const { return lifetime_.guard(); }

 private:
  State state_;
  StreamController<State> controller_;
  Lifetime lifetime_;
  bool closed_ = false;
};

}  // namespace quelta
