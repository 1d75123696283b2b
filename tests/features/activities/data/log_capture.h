/*
 * Replaces Qt's process-wide message handler during its lifetime and stores the messages for
 * counting. The handler is a plain function and reaches the object through one static pointer, so
 * captures must not overlap.
 */
#pragma once

#include <QMutex>
#include <QStringList>
#include <QtGlobal>

namespace quelta::testing {

// Collects the log lines written while it lives.
class LogCapture {
 public:
  LogCapture() {
    // The pointer is set before the handler that reads it; the destructor undoes both in reverse.
    instance() = this;
    previous_ = qInstallMessageHandler(&LogCapture::handle);
  }
  ~LogCapture() {
    qInstallMessageHandler(previous_);
    instance() = nullptr;
  }
  QStringList lines() const {
    QMutexLocker lock(&mutex_);
    return lines_;
  }
  int count(const QString& text) const {
    // Counts matching lines, not occurrences within a line.
    int n = 0;
    for (const QString& line : lines())
      n += line.contains(text) ? 1 : 0;
    return n;
  }

 private:
  static LogCapture*& instance() {
    static LogCapture* current = nullptr;
    return current;
  }
  static void handle(QtMsgType, const QMessageLogContext&, const QString& message) {
    if (LogCapture* self = instance()) {
      QMutexLocker lock(&self->mutex_);
      self->lines_.append(message);
    }
  }

  // Qt may call the handler from several threads.
  mutable QMutex mutex_;
  QStringList lines_;
  QtMessageHandler previous_ = nullptr;
};

}  // namespace quelta::testing
