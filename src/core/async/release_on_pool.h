#pragma once

#include <QThreadPool>

#include <memory>
#include <type_traits>

namespace quelta {

// Lets a value go on the thread pool instead of here: the nodes of a large parsed answer take the better
// part of a second to free, which the UI thread must not spend. The value is moved out of `value` and
// freed inside the pool's task (whatever thread drops the task afterwards holds only an empty shell).
template <typename T>
void releaseOnPool(T&& value) {
  static_assert(!std::is_lvalue_reference_v<T>, "the value is handed over: move it in");
  auto held = std::make_shared<std::remove_cvref_t<T>>(std::move(value));
  QThreadPool::globalInstance()->start(
      [held = std::move(held)] { const std::remove_cvref_t<T> gone = std::move(*held); });
}

}  // namespace quelta
