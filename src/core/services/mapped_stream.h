#pragma once

#include "core/async/stream_operators.h"

#include <exception>
#include <memory>
#include <type_traits>

namespace quelta {

// The values of `source` passed through `convert`. A conversion that throws reaches the listener as an
// error of that value, and the next value is converted afresh.
template <typename S, typename Convert, typename T = std::invoke_result_t<Convert, const S&>>
Stream<T> mapStream(Stream<S> source, Convert convert) {
  StreamController<T> controller;
  auto subscription = std::make_shared<StreamSubscription>();
  const auto out = controller.weak();
  controller.setOnListen([source, convert = std::move(convert), subscription, out] {
    *subscription = source.listen(
        [convert, out](const S& value) {
          std::exception_ptr error;
          try {
            out.add(convert(value));
          } catch (...) {
            error = std::current_exception();
          }
          if (error)
            out.addError(error);
        },
        [out](const StreamError& e) { out.addError(e); }, [out] { out.close(); });
  });
  controller.setOnCancel([subscription] { return detail::cancelInOrder(subscription, nullptr); });
  return controller.release();
}

}  // namespace quelta
