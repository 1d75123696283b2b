#pragma once

#include "core/async/dispatch.h"

#include <QCoroTask>

#include <algorithm>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <stdexcept>
#include <variant>
#include <vector>

namespace quelta {

// An error carried by a stream; listeners may rethrow it to inspect it.
using StreamError = std::exception_ptr;

template <typename T>
StreamError makeStreamError(T error) {
  return std::make_exception_ptr(std::move(error));
}

namespace detail {

class SubscriptionCore {
 public:
  virtual ~SubscriptionCore() = default;
  virtual QCoro::Task<void> cancel() = 0;
  virtual bool isActive() const = 0;
};

}  // namespace detail

// A listener's hold on a stream. Cancelling stops delivery at once (events already scheduled are dropped)
// and completes when the stream's own clean-up has completed. Dropping the handle does not cancel.
class StreamSubscription {
 public:
  StreamSubscription() = default;
  explicit StreamSubscription(std::shared_ptr<detail::SubscriptionCore> core) : core_(std::move(core)) {}

  QCoro::Task<void> cancel() {
    if (!core_)
      return readyTask();
    return core_->cancel();
  }
  bool isActive() const { return core_ && core_->isActive(); }

 private:
  static QCoro::Task<void> readyTask() { co_return; }
  std::shared_ptr<detail::SubscriptionCore> core_;
};

template <typename T>
struct StreamHandlers {
  std::function<void(const T&)> onData;
  std::function<void(const StreamError&)> onError;
  std::function<void()> onDone;
};

namespace detail {

template <typename T>
class StreamSource {
 public:
  virtual ~StreamSource() = default;
  virtual StreamSubscription listen(StreamHandlers<T> handlers) = 0;
  virtual bool isBroadcast() const = 0;
};

struct DoneEvent {};

template <typename T>
using StreamEvent = std::variant<T, StreamError, DoneEvent>;

template <typename T>
class ControllerCore;

template <typename T>
class ListenerCore final : public SubscriptionCore, public std::enable_shared_from_this<ListenerCore<T>> {
 public:
  ListenerCore(std::shared_ptr<ControllerCore<T>> controller, StreamHandlers<T> handlers)
      : controller_(std::move(controller)),
        handlers_(std::move(handlers)),
        dispatcher_(Dispatcher::current()) {}

  void schedule(StreamEvent<T> event) {
    dispatcher_.post([self = this->shared_from_this(), event = std::move(event)] { self->deliver(event); });
  }

  bool isActive() const override { return !finished_; }

  QCoro::Task<void> cancel() override {
    auto self = this->shared_from_this();  // keeps this alive while the clean-up is awaited
    if (finished_)
      co_return;
    finished_ = true;
    if (auto controller = std::exchange(controller_, nullptr))
      co_await controller->removeListener(this);
  }

 private:
  friend class ControllerCore<T>;

  void deliver(const StreamEvent<T>& event) {
    if (finished_)
      return;
    if (const T* value = std::get_if<T>(&event)) {
      if (handlers_.onData)
        handlers_.onData(*value);
    } else if (const StreamError* error = std::get_if<StreamError>(&event)) {
      if (handlers_.onError)
        handlers_.onError(*error);
    } else {
      finished_ = true;
      auto controller = std::exchange(controller_, nullptr);
      if (handlers_.onDone)
        handlers_.onDone();
      // A finished single-listener stream runs its clean-up as a cancel would.
      if (controller)
        controller->listenerDone();
    }
  }

  std::shared_ptr<ControllerCore<T>> controller_;  // the subscription keeps its stream alive
  StreamHandlers<T> handlers_;
  Dispatcher dispatcher_;
  bool finished_ = false;
};

template <typename T>
class ControllerCore final : public StreamSource<T>, public std::enable_shared_from_this<ControllerCore<T>> {
 public:
  explicit ControllerCore(bool broadcast) : broadcast_(broadcast) {}

  std::function<void()> onListen;
  std::function<QCoro::Task<void>()> onCancel;

  bool isBroadcast() const override { return broadcast_; }
  bool isClosed() const { return closed_; }
  bool hasListener() const { return !listeners_.empty(); }

  StreamSubscription listen(StreamHandlers<T> handlers) override {
    if (!broadcast_) {
      if (listenedOnce_)
        throw std::logic_error("Stream has already been listened to");
      listenedOnce_ = true;
    }
    auto listener = std::make_shared<ListenerCore<T>>(this->shared_from_this(), std::move(handlers));
    if (closed_ && (broadcast_ || pending_.empty())) {
      listener->schedule(DoneEvent{});
      return StreamSubscription(listener);
    }
    listeners_.push_back(listener);
    for (auto& event : pending_)
      listener->schedule(std::move(event));
    pending_.clear();
    if (closed_) {
      listeners_.clear();
      listener->schedule(DoneEvent{});
    }
    if (listeners_.size() == 1 && onListen)
      onListen();
    return StreamSubscription(listener);
  }

  void add(StreamEvent<T> event) {
    if (closed_)
      return;
    if (listeners_.empty()) {
      // A single-listener stream keeps its events for the listener to come; a broadcast drops them.
      if (!broadcast_ && !listenedOnce_)
        pending_.push_back(std::move(event));
      return;
    }
    for (const auto& listener : listeners_)
      listener->schedule(event);
  }

  void close() {
    if (closed_)
      return;
    closed_ = true;
    // Listeners leave the list now, so no reference cycle outlives the close.
    auto listeners = std::exchange(listeners_, {});
    for (const auto& listener : listeners)
      listener->schedule(DoneEvent{});
  }

  QCoro::Task<void> removeListener(ListenerCore<T>* listener) {
    auto self = this->shared_from_this();
    std::erase_if(listeners_, [listener](const auto& l) { return l.get() == listener; });
    if (listeners_.empty() && onCancel)
      co_await onCancel();
  }

  void listenerDone() {
    if (listeners_.empty() && onCancel)
      QCoro::Task<void> cleanUp = onCancel();
  }

 private:
  const bool broadcast_;
  bool closed_ = false;
  bool listenedOnce_ = false;
  std::vector<std::shared_ptr<ListenerCore<T>>> listeners_;
  std::deque<StreamEvent<T>> pending_;
};

}  // namespace detail

// A sequence of asynchronous events: values, errors and at most one end. Events reach a listener on the
// thread it listened from, always later than they were added and in the order they were added.
template <typename T>
class Stream {
 public:
  using value_type = T;

  // A stream that ends as soon as it is listened to.
  Stream();
  explicit Stream(std::shared_ptr<detail::StreamSource<T>> source) : source_(std::move(source)) {}

  StreamSubscription listen(std::function<void(const T&)> onData,
                            std::function<void(const StreamError&)> onError = {},
                            std::function<void()> onDone = {}) const {
    return source_->listen({std::move(onData), std::move(onError), std::move(onDone)});
  }

  bool isBroadcast() const { return source_->isBroadcast(); }

 private:
  std::shared_ptr<detail::StreamSource<T>> source_;
};

// The producing side of a stream. A single-listener controller keeps the events added before its one
// listener arrives; a broadcast controller delivers each event to the listeners present when it is added.
// Destroying the controller closes its stream.
template <typename T>
class StreamController {
 public:
  explicit StreamController(bool broadcast = false)
      : core_(std::make_shared<detail::ControllerCore<T>>(broadcast)) {}
  static StreamController broadcast() { return StreamController(true); }

  StreamController(StreamController&&) noexcept = default;
  StreamController& operator=(StreamController&& other) noexcept {
    if (this != &other) {
      if (core_)
        core_->close();
      core_ = std::move(other.core_);
    }
    return *this;
  }
  StreamController(const StreamController&) = delete;
  StreamController& operator=(const StreamController&) = delete;
  ~StreamController() {
    if (core_)
      core_->close();
  }

  Stream<T> stream() const { return Stream<T>(core_); }

  // Gives up ownership: the stream stays open after this controller is gone (its listener keeps it
  // alive), fed through handles taken with weak(). Operators build their output this way.
  Stream<T> release() {
    Stream<T> result(core_);
    core_.reset();
    return result;
  }

  // Called when the first listener arrives.
  void setOnListen(std::function<void()> callback) { core_->onListen = std::move(callback); }
  // Called when the last listener leaves (or the stream has delivered its end); a listener's cancel
  // completes when the returned task has.
  void setOnCancel(std::function<QCoro::Task<void>()> callback) { core_->onCancel = std::move(callback); }

  void add(T value) const { core_->add(std::move(value)); }
  void addError(StreamError error) const { core_->add(std::move(error)); }
  void close() const { core_->close(); }

  bool isClosed() const { return core_->isClosed(); }
  bool hasListener() const { return core_->hasListener(); }

  // A handle that does not keep the controller's stream open, for handlers that feed it.
  class Weak {
   public:
    Weak() = default;
    explicit Weak(const std::shared_ptr<detail::ControllerCore<T>>& core) : core_(core) {}
    void add(T value) const {
      if (auto c = core_.lock())
        c->add(std::move(value));
    }
    void addError(StreamError error) const {
      if (auto c = core_.lock())
        c->add(std::move(error));
    }
    void close() const {
      if (auto c = core_.lock())
        c->close();
    }

   private:
    std::weak_ptr<detail::ControllerCore<T>> core_;
  };
  Weak weak() const { return Weak(core_); }

 private:
  std::shared_ptr<detail::ControllerCore<T>> core_;
};

template <typename T>
Stream<T>::Stream() {
  auto core = std::make_shared<detail::ControllerCore<T>>(false);
  core->close();
  source_ = core;
}

// A stream that gives one value and ends.
template <typename T>
Stream<T> streamOfValue(T value) {
  auto core = std::make_shared<detail::ControllerCore<T>>(false);
  core->add(std::move(value));
  core->close();
  return Stream<T>(core);
}

// A stream that gives the values of a list in order and ends.
template <typename T, typename Range>
Stream<T> streamOfValues(const Range& values) {
  auto core = std::make_shared<detail::ControllerCore<T>>(false);
  for (const auto& value : values)
    core->add(T(value));
  core->close();
  return Stream<T>(core);
}

}  // namespace quelta
