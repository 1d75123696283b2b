/*
 * Diverts Qt's message output into a list for as long as one object lives, so that a test can
 * check what was logged. The handler is a static function and finds the object through one shared
 * pointer, so captures must not overlap.
 */
#pragma once

#include <QStringList>
#include <QtGlobal>

#include <algorithm>

namespace quelta::test {

// Collects the log lines written while it lives (the logger writes through Qt's message output).
class CapturedLog {
 public:
  CapturedLog() : previous_(qInstallMessageHandler(&CapturedLog::capture)) { current() = this; }
  ~CapturedLog() {
    // Cleared before the old handler returns, so a message in between is dropped instead of
    // appended.
    current() = nullptr;
    qInstallMessageHandler(previous_);
  }
  CapturedLog(const CapturedLog&) = delete;
  CapturedLog& operator=(const CapturedLog&) = delete;

  bool mentions(const QString& text) const {
    return std::any_of(lines.begin(), lines.end(), [&](const QString& line) { return line.contains(text); });
  }

  QStringList lines;

 private:
  static CapturedLog*& current() {
    static CapturedLog* log = nullptr;
    return log;
  }
  static void capture(QtMsgType, const QMessageLogContext&, const QString& message) {
    if (CapturedLog* log = current())
      log->lines.append(message);
  }

  QtMessageHandler previous_;
};

}  // namespace quelta::test
