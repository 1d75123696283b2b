/*
 * Counts writes in flight, starts the delayed ones on request and waits for the count to reach
 * zero. Holds and registrations keep a weak pointer to the shared State, so they do nothing once
 * it is gone. settle runs the flushes and, if writes are still held, parks a SettleWait that is
 * ended by the last release, the time limit or the registry's destruction, whichever comes first.
 * Nothing is locked, so it all belongs on one thread.
 */
#include "core/async/pending_saves.h"

#include <QTimer>

#include <algorithm>
#include <coroutine>
#include <utility>
#include <vector>

namespace quelta {

namespace {

// One settle() waiting; finished once, from the event loop, by the last release or by its limit.
struct SettleWait {
  std::coroutine_handle<> waiting;
  bool done = false;
  bool settled = false;

  // Holds no share of the wait: the awaiting coroutine keeps it.
  struct Awaiter {
    SettleWait* wait;
    bool await_ready() const noexcept { return wait->done; }
    void await_suspend(std::coroutine_handle<> handle) noexcept { wait->waiting = handle; }
    bool await_resume() const noexcept { return wait->settled; }
  };

  // May be called more than once for a wait, by a release and by its limit; `done` lets the first
  // to run decide the result. The zero timer keeps the resume out of the caller's stack, and the
  // captured share keeps the wait alive until then.
  static void finishLater(const std::shared_ptr<SettleWait>& wait, bool settled) {
    QTimer::singleShot(0, [wait, settled] {
      if (wait->done)
        return;
      wait->done = true;
      wait->settled = settled;
      if (auto handle = std::exchange(wait->waiting, {}))
        handle.resume();
    });
  }
};

}  // namespace

struct PendingSaves::State {
  int held = 0;
  quint64 lastId = 0;
  std::vector<std::pair<quint64, std::function<void()>>> flushes;
  std::vector<std::shared_ptr<SettleWait>> waits;

  void release() {
    // With two holds, the first release leaves 1 and wakes nobody; the second reaches 0 and ends
    // the waits, taken out of the list first.
    if (held > 0 && --held == 0) {
      for (const std::shared_ptr<SettleWait>& wait : std::exchange(waits, {}))
        SettleWait::finishLater(wait, true);
    }
  }
};

PendingSaves::Hold& PendingSaves::Hold::operator=(Hold&& other) noexcept {
  if (this != &other) {
    // The write held so far is released before the other is taken over. The moved-from hold is
    // left empty, so each hold counts down once.
    release();
    state_ = std::move(other.state_);
  }
  return *this;
}

PendingSaves::Hold::~Hold() {
  release();
}

void PendingSaves::Hold::release() {
  if (const std::shared_ptr<State> state = std::exchange(state_, {}).lock())
    state->release();
}

PendingSaves::Registration& PendingSaves::Registration::operator=(Registration&& other) noexcept {
  if (this != &other) {
    reset();
    state_ = std::move(other.state_);
    id_ = std::exchange(other.id_, 0);
  }
  return *this;
}

PendingSaves::Registration::~Registration() {
  reset();
}

void PendingSaves::Registration::reset() {
  // Ids start at 1, so a default registration's 0 matches no entry.
  if (const std::shared_ptr<State> state = std::exchange(state_, {}).lock())
    std::erase_if(state->flushes, [this](const auto& entry) { return entry.first == id_; });
}

PendingSaves::PendingSaves() : state_(std::make_shared<State>()) {}

PendingSaves::~PendingSaves() {
  // A settle still waiting ends with what it has.
  for (const std::shared_ptr<SettleWait>& wait : std::exchange(state_->waits, {}))
    SettleWait::finishLater(wait, state_->held == 0);
}

PendingSaves::Hold PendingSaves::hold() {
  ++state_->held;
  return Hold(state_);
}

PendingSaves::Registration PendingSaves::onFlush(std::function<void()> flush) {
  const quint64 id = ++state_->lastId;
  state_->flushes.emplace_back(id, std::move(flush));
  return Registration(state_, id);
}

int PendingSaves::held() const {
  return state_->held;
}

QCoro::Task<bool> PendingSaves::settle(std::chrono::milliseconds limit) {
  // This share keeps the State alive if the registry is destroyed while the coroutine is
  // suspended.
  const std::shared_ptr<State> state = state_;
  // A flush may register or unregister savers (a panel that closes as it saves): each registered one is
  // called once, from a copy of the list.
  const auto flushes = state->flushes;
  for (const auto& entry : flushes) {
    const quint64 id = entry.first;
    // Looked up anew before each call: with savers 1, 2 and 3, if flush 1 unregisters 2, only 3
    // follows. A saver registered meanwhile is not in the copy and is not called.
    const bool stillRegistered =
        std::ranges::any_of(state->flushes, [id](const auto& registered) { return registered.first == id; });
    if (stillRegistered && entry.second)
      entry.second();
  }
  if (state->held == 0)
    co_return true;
  auto wait = std::make_shared<SettleWait>();
  state->waits.push_back(wait);
  QTimer::singleShot(limit, [wait] { SettleWait::finishLater(wait, false); });
  const bool settled = co_await SettleWait::Awaiter{wait.get()};
  co_return settled;
}

QCoro::Task<void> whileHeld(PendingSaves* saves, QCoro::Task<void> work) {
  // Taken before the await and released when the coroutine ends, also when `work` throws. Without
  // a registry the empty hold does nothing.
  const PendingSaves::Hold hold = saves ? saves->hold() : PendingSaves::Hold();
  co_await work;
}

}  // namespace quelta
