#pragma once

#include <QString>

#include <exception>
#include <optional>

namespace quelta {

// A component's tagged logger. Lines go to Qt's message output, so tests and tools can capture them
// with a message handler; there are no levels besides these two and no files of logs.
class Logger {
 public:
  explicit Logger(QString tag) : tag_(std::move(tag)) {}

  const QString& tag() const { return tag_; }

  // "⚠️ [tag] message", then "Error: …" and "StackTrace: …" only when given.
  void warning(const QString& message, const std::optional<QString>& error = std::nullopt,
               const std::optional<QString>& stackTrace = std::nullopt) const;
  // "❌ [tag] message", then the same optional lines.
  void error(const QString& message, const std::optional<QString>& error = std::nullopt,
             const std::optional<QString>& stackTrace = std::nullopt) const;

 private:
  QString tag_;
};

// The text of a caught exception, for the logger's error line.
QString describeException(const std::exception_ptr& error);

}  // namespace quelta
