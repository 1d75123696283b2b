#pragma once

#include <optional>
#include <type_traits>
#include <utility>

namespace quelta {

namespace detail {
template <typename T>
struct IsOptional : std::false_type {};
template <typename T>
struct IsOptional<std::optional<T>> : std::true_type {};
}  // namespace detail

// Keeps one computed value until its dependencies change. A computed "none" (an empty optional) is not
// kept, so the next call computes again.
template <typename T, typename Deps>
class Memo {
 public:
  template <typename Compute>
  const T& call(const Deps& deps, Compute&& compute) {
    if (!(value_ && !isNone(*value_) && deps_ && *deps_ == deps)) {
      value_ = std::forward<Compute>(compute)();
      deps_ = deps;
    }
    return *value_;
  }

 private:
  static bool isNone(const T& value) {
    if constexpr (detail::IsOptional<T>::value) {
      return !value.has_value();
    } else if constexpr (std::is_pointer_v<T>) {
      return value == nullptr;
    } else {
      return false;
    }
  }

  std::optional<Deps> deps_;
  std::optional<T> value_;
};

}  // namespace quelta
