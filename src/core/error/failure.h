#pragma once

#include <QHashFunctions>
#include <QString>

#include <expected>

namespace quelta {

enum class FailureKind {
  Database,    // a database operation threw
  NotFound,    // missing, soft-deleted or of another workspace
  Cache,       // a failed read or write of settings, tags or templates
  Validation,  // a validator's message or an empty id
};

// The error value repositories and use cases return instead of throwing. The message is a sentence for
// the user or a message code a state holder turns into text. Equal when kind and message are equal.
struct Failure {
  FailureKind kind = FailureKind::Database;
  QString message;

  bool operator==(const Failure&) const = default;
  QString toString() const;
};

inline Failure DatabaseFailure(QString message) {
  return {FailureKind::Database, std::move(message)};
}
inline Failure NotFoundFailure(QString message) {
  return {FailureKind::NotFound, std::move(message)};
}
inline Failure CacheFailure(QString message) {
  return {FailureKind::Cache, std::move(message)};
}
inline Failure ValidationFailure(QString message) {
  return {FailureKind::Validation, std::move(message)};
}

inline size_t qHash(const Failure& f, size_t seed = 0) noexcept {
  return qHashMulti(seed, static_cast<int>(f.kind), f.message);
}

// Either a failure or a value. Result<void> is the success with nothing to give.
template <typename T>
using Result = std::expected<T, Failure>;

// `return fail(NotFoundFailure(...));` from any function returning a Result.
inline std::unexpected<Failure> fail(Failure failure) {
  return std::unexpected<Failure>(std::move(failure));
}

}  // namespace quelta
