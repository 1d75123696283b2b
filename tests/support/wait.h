#pragma once

#include <QCoroTask>

#include <exception>
#include <optional>
#include <type_traits>

namespace quelta::test {

// Blocks on a task in a nested event loop like QCoro::waitFor, but rethrows what the task threw:
// QCoro::waitFor never returns from a task that ends in an exception.
template <typename T>
T wait(QCoro::Task<T> task) {
  std::exception_ptr error;
  if constexpr (std::is_void_v<T>) {
    auto guarded = [](QCoro::Task<T> t, std::exception_ptr* err) -> QCoro::Task<void> {
      try {
        co_await t;
      } catch (...) {
        *err = std::current_exception();
      }
    };
    QCoro::waitFor(guarded(std::move(task), &error));
    if (error)
      std::rethrow_exception(error);
  } else {
    auto guarded = [](QCoro::Task<T> t, std::exception_ptr* err) -> QCoro::Task<std::optional<T>> {
      try {
        co_return co_await t;
      } catch (...) {
        *err = std::current_exception();
        co_return std::nullopt;
      }
    };
    std::optional<T> result = QCoro::waitFor(guarded(std::move(task), &error));
    if (error)
      std::rethrow_exception(error);
    return std::move(*result);
  }
}

}  // namespace quelta::test
