#pragma once

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>

namespace quelta {

// What an account still has to write before the process may end. A saver that waits before it writes (an
// autosave delay, a panel that saves when it is left) registers how to write at once; every write on its
// way to the database holds the registry until it is stored or has failed. Quitting settles the registry
// before the account's services go: the savers write now, and the writes they start are awaited.
//
// Holds and registrations may outlive the registry; they then do nothing. Used on one thread only.
class PendingSaves {
  struct State;

 public:
  // One write in flight; released when destroyed.
  class Hold {
   public:
    Hold() = default;
    Hold(Hold&& other) noexcept = default;
    Hold& operator=(Hold&& other) noexcept;
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;
    ~Hold();

   private:
    friend class PendingSaves;
    explicit Hold(std::weak_ptr<State> state) : state_(std::move(state)) {}
    void release();
    std::weak_ptr<State> state_;
  };

  // A saver's way to write at once; unregistered when destroyed.
  class Registration {
   public:
    Registration() = default;
    Registration(Registration&& other) noexcept = default;
    Registration& operator=(Registration&& other) noexcept;
    Registration(const Registration&) = delete;
    Registration& operator=(const Registration&) = delete;
    ~Registration();

   private:
    friend class PendingSaves;
    Registration(std::weak_ptr<State> state, quint64 id) : state_(std::move(state)), id_(id) {}
    void reset();
    std::weak_ptr<State> state_;
    quint64 id_ = 0;
  };

  PendingSaves();
  ~PendingSaves();
  PendingSaves(const PendingSaves&) = delete;
  PendingSaves& operator=(const PendingSaves&) = delete;

  [[nodiscard]] Hold hold();
  // `flush` starts the saver's write now (it may do nothing when nothing waits); it is called by settle()
  // only, never from within a registration or a hold.
  [[nodiscard]] Registration onFlush(std::function<void()> flush);

  // Calls every registered flush, then waits until no write holds the registry, at most `limit`; answers
  // whether every write finished in time. It resumes from the event loop.
  QCoro::Task<bool> settle(std::chrono::milliseconds limit);

  int held() const;

 private:
  std::shared_ptr<State> state_;
};

// `work` as a task that holds `saves` (when there is one) until the work has ended.
QCoro::Task<void> whileHeld(PendingSaves* saves, QCoro::Task<void> work);

}  // namespace quelta
