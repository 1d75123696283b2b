#pragma once

#include "core/async/stream.h"

#include <QCoreApplication>
#include <QList>
#include <QStringList>

#include <QCoroTask>

#include <exception>

namespace quelta::test {

// Runs every event already posted, and those they post, so asynchronous stream delivery has happened.
inline void flush() {
  for (int i = 0; i < 20; ++i)
    QCoreApplication::sendPostedEvents();
}

// Collects what a stream delivers: values, error texts and its end.
template <typename T>
struct Recorder {
  QList<T> values;
  QStringList errors;
  bool done = false;
  StreamSubscription subscription;

  void listen(const Stream<T>& stream) {
    subscription = stream.listen([this](const T& v) { values.append(v); },
                                 [this](const StreamError& e) {
                                   try {
                                     std::rethrow_exception(e);
                                   } catch (const std::exception& ex) {
                                     errors.append(QString::fromUtf8(ex.what()));
                                   } catch (...) {
                                     errors.append(QStringLiteral("unknown error"));
                                   }
                                 },
                                 [this] { done = true; });
  }
  void cancel() { QCoro::waitFor(subscription.cancel()); }
  // A failed check returns early: nothing may be delivered into a recorder that is gone.
  ~Recorder() {
    if (subscription.isActive())
      cancel();
  }
};

}  // namespace quelta::test
