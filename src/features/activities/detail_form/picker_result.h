#pragma once

#include <optional>

namespace quelta {

// The answer of a picker that can also clear its field: a chosen value, or the one shared cleared
// result. A dismissed picker gives no PickerResult at all (an empty optional of it).
template <typename T>
struct PickerResult {
  std::optional<T> value;
  bool cleared = false;

  static PickerResult of(T chosen) { return PickerResult{std::move(chosen), false}; }
  static const PickerResult& clearedResult() {
    static const PickerResult result{std::nullopt, true};
    return result;
  }

  bool operator==(const PickerResult&) const = default;
};

// How every caller applies a picker's answer to its field: no answer keeps the field, the cleared
// result sets it to none, a value sets it to that value. Gives the field's new value, or nothing when the
// field stays as it was.
template <typename T>
std::optional<std::optional<T>> appliedPickerAnswer(const std::optional<PickerResult<T>>& answer) {
  if (!answer)
    return std::nullopt;
  // in_place: the outer optional must hold the inner one even when that is empty.
  if (answer->cleared)
    return std::optional<std::optional<T>>(std::in_place, std::nullopt);
  return std::optional<std::optional<T>>(std::in_place, answer->value);
}

}  // namespace quelta
