#pragma once

#include "core/async/stream.h"
#include "core/error/failure.h"

#include <QCoroTask>

#include <memory>
#include <type_traits>

namespace quelta {

// The empty parameter value of use cases that take no input.
struct NoParams {
  bool operator==(const NoParams&) const = default;
};

// One operation that completes with a failure or a value.
template <typename Type, typename Params>
class UseCase {
 public:
  virtual ~UseCase() = default;
  virtual QCoro::Task<Result<Type>> call(Params params) = 0;
};

// One operation that gives a stream of values (no failures in the stream).
template <typename Type, typename Params>
class StreamUseCase {
 public:
  virtual ~StreamUseCase() = default;
  virtual Stream<Type> call(Params params) = 0;
};

// Runs one repository operation to its end for a use case that only forwards it. The task holds its own
// reference to the repository, so the use case may go while the operation is under way. The operation
// takes its parameters by value: the task outlives the caller's arguments.
template <typename Repository, typename Type, typename... Params>
QCoro::Task<Type> callHolding(std::shared_ptr<Repository> repository,
                              QCoro::Task<Type> (Repository::*operation)(Params...),
                              std::type_identity_t<Params>... params) {
  static_assert((!std::is_reference_v<Params> && ...), "a reference would outlive the caller's argument");
  auto call = ((*repository).*operation)(std::move(params)...);
  co_return co_await call;
}

}  // namespace quelta
