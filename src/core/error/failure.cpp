/*
 * Turns a failure into text that names its kind and wraps its message, as in NotFoundFailure(no
 * tag).
 */
#include "core/error/failure.h"

namespace quelta {

QString Failure::toString() const {
  switch (kind) {
    case FailureKind::Database:
      return QStringLiteral("DatabaseFailure(") + message + QLatin1Char(')');
    case FailureKind::NotFound:
      return QStringLiteral("NotFoundFailure(") + message + QLatin1Char(')');
    case FailureKind::Cache:
      return QStringLiteral("CacheFailure(") + message + QLatin1Char(')');
    case FailureKind::Validation:
      return QStringLiteral("ValidationFailure(") + message + QLatin1Char(')');
  }
  // Reached only if kind holds a value outside the four cases; the message then stands without a
  // prefix.
  return message;
}

}  // namespace quelta
