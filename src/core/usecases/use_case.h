#pragma once

#include "core/async/stream.h"
#include "core/error/failure.h"

#include <QCoroTask>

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

}  // namespace quelta
