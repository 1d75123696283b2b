/*
 * Writes tagged warnings and errors and turns caught exceptions into text for them. Both kinds go
 * through write and then print, which splits them into lines. A message handler therefore receives
 * both as info messages, and only the leading sign tells them apart.
 */
#include "core/logging/logger.h"

#include <QDebug>
#include <QStringList>

namespace quelta {
namespace {

void print(const QString& text) {
  // A text with line breaks is written as several lines, each through the same queue in order.
  const QStringList lines = text.split(QLatin1Char('\n'));
  // Empty pieces are written too, so a text ending in a line break adds an empty line. Without
  // noquote Qt would put quotes around each line.
  for (const QString& line : lines)
    qInfo().noquote() << line;
}

void write(const QString& sign, const QString& tag, const QString& message,
           const std::optional<QString>& error, const std::optional<QString>& stackTrace) {
  print(sign + QStringLiteral(" [") + tag + QStringLiteral("] ") + message);
  if (error)
    print(QStringLiteral("Error: ") + *error);
  if (stackTrace)
    print(QStringLiteral("StackTrace: ") + *stackTrace);
}

}  // namespace

void Logger::warning(const QString& message, const std::optional<QString>& error,
                     const std::optional<QString>& stackTrace) const {
  write(QStringLiteral("\u26A0\uFE0F"), tag_, message, error, stackTrace);
}

void Logger::error(const QString& message, const std::optional<QString>& error,
                   const std::optional<QString>& stackTrace) const {
  write(QStringLiteral("\u274C"), tag_, message, error, stackTrace);
}

QString describeException(const std::exception_ptr& error) {
  // Rethrowing a null pointer is undefined behaviour, so null is answered first.
  if (!error)
    return QStringLiteral("null");
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  } catch (...) {
    // Reached for thrown values not derived from std::exception, such as an int.
    return QStringLiteral("unknown error");
  }
}

}  // namespace quelta
