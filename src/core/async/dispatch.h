#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

namespace quelta {

// The thread a piece of work was scheduled from, so that stream events and state changes are delivered
// on the thread that owns their listener, in the order they were scheduled.
class Dispatcher {
 public:
  // The dispatcher of the calling thread (made on first use; the thread needs a running event loop).
  static Dispatcher current();

  // Runs `fn` later on the dispatcher's thread, after everything scheduled there before it.
  void post(std::function<void()> fn) const;

  bool isValid() const { return !target_.isNull(); }

 private:
  explicit Dispatcher(QObject* target) : target_(target) {}
  QPointer<QObject> target_;
};

// Runs `fn` later on the calling thread.
inline void postToCurrentThread(std::function<void()> fn) {
  Dispatcher::current().post(std::move(fn));
}

}  // namespace quelta
