#include "core/async/dispatch.h"

#include <QCoreApplication>
#include <QEvent>

#include <memory>

namespace quelta {
namespace {

const QEvent::Type kCallEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

class CallEvent final : public QEvent {
 public:
  explicit CallEvent(std::function<void()> fn) : QEvent(kCallEvent), fn_(std::move(fn)) {}
  void run() { fn_(); }

 private:
  std::function<void()> fn_;
};

class DispatchTarget final : public QObject {
 public:
  bool event(QEvent* e) override {
    if (e->type() == kCallEvent) {
      static_cast<CallEvent*>(e)->run();
      return true;
    }
    return QObject::event(e);
  }
};

}  // namespace

Dispatcher Dispatcher::current() {
  // One target per thread, living in that thread so posted events run there; freed when the thread ends.
  thread_local std::unique_ptr<DispatchTarget> target;
  if (!target)
    target = std::make_unique<DispatchTarget>();
  return Dispatcher(target.get());
}

void Dispatcher::post(std::function<void()> fn) const {
  if (QObject* target = target_.data())
    QCoreApplication::postEvent(target, new CallEvent(std::move(fn)));
}

}  // namespace quelta
