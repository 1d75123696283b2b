/*
 * Gives typed access to the members of a parsed JSON object. Most readers look a key up through
 * member, which treats an absent key and an explicit null alike, and then raise ShapeError if the
 * value has the wrong type. The forms with a fallback wrap the optional ones, so a fallback
 * replaces a missing value but never a mistyped one. Returned views, pointers and references point
 * into the given JSON and last only while it stays unchanged.
 */
#include "features/knowledge_base/models/json_read.h"

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace quelta::JsonRead {

namespace {

[[noreturn]] void wrongType(const char* key, const char* expected) {
  throw ShapeError(u"\""_s + QString::fromUtf8(key) + u"\" is not "_s + QString::fromUtf8(expected));
}

}  // namespace

const Json* member(const Json& object, const char* key) {
  // find returns end() for a value that is not an object, so such a value reads as having no
  // members.
  const auto it = object.find(key);
  if (it == object.end() || it->is_null()) {
    return nullptr;
  }
  return &*it;
}

std::optional<std::string_view> optStringView(const Json& object, const char* key) {
  const Json* value = member(object, key);
  if (value == nullptr) {
    return std::nullopt;
  }
  if (!value->is_string()) {
    wrongType(key, "a string");
  }
  return value->get_ref<const std::string&>();
}

std::optional<QString> optString(const Json& object, const char* key) {
  const auto text = optStringView(object, key);
  return text ? std::optional<QString>(textFromUtf8(text->data(), qsizetype(text->size()))) : std::nullopt;
}

QString string(const Json& object, const char* key, const QString& fallback) {
  return optString(object, key).value_or(fallback);
}

std::optional<bool> optBool(const Json& object, const char* key) {
  const Json* value = member(object, key);
  if (value == nullptr) {
    return std::nullopt;
  }
  if (!value->is_boolean()) {
    wrongType(key, "a bool");
  }
  return value->get<bool>();
}

bool boolean(const Json& object, const char* key, bool fallback) {
  return optBool(object, key).value_or(fallback);
}

double toDouble(const Json& value, const char* what) {
  // parseJson keeps numbers such as 1e5 or 2.50 as their text, so that form is converted before
  // the check for an ordinary number.
  if (isNumberText(value)) {
    return numberTextValue(numberText(value));
  }
  if (!value.is_number()) {
    wrongType(what, "a number");
  }
  return value.get<double>();
}

std::optional<double> optDouble(const Json& object, const char* key) {
  const Json* value = member(object, key);
  if (value == nullptr) {
    return std::nullopt;
  }
  return toDouble(*value, key);
}

double number(const Json& object, const char* key, double fallback) {
  return optDouble(object, key).value_or(fallback);
}

// Drops the fraction toward zero, so 2.9 gives 2 and -2.9 gives -2; NaN gives 0 and values beyond
// the range clamp to the nearer limit.
qint64 truncateToInteger(double value) {
  if (std::isnan(value)) {
    return 0;
  }
  // The cast of a value outside the target's range is undefined, so the range is enforced first.
  if (value >= 9223372036854775807.0) {
    // As a double the literal above rounds to 2^63, the first value that does not fit, which is
    // why the comparison includes equality.
    return std::numeric_limits<qint64>::max();
  }
  if (value <= -9223372036854775808.0) {
    return std::numeric_limits<qint64>::min();
  }
  return static_cast<qint64>(value);
}

std::optional<qint64> optInteger(const Json& object, const char* key) {
  const Json* value = member(object, key);
  if (value == nullptr) {
    return std::nullopt;
  }
  // Stored integers bypass double, which would round some beyond 2^53: 9007199254740993 would
  // become 9007199254740992.
  if (value->is_number_integer()) {
    // Unsigned values also count as integers, and those above the signed maximum clamp to it
    // instead of wrapping to a negative number.
    if (value->is_number_unsigned()) {
      const auto unsignedValue = value->get<std::uint64_t>();
      return unsignedValue > static_cast<std::uint64_t>(std::numeric_limits<qint64>::max())
                 ? std::numeric_limits<qint64>::max()
                 : static_cast<qint64>(unsignedValue);
    }
    return value->get<std::int64_t>();
  }
  return truncateToInteger(toDouble(*value, key));
}

qint64 integer(const Json& object, const char* key, qint64 fallback) {
  return optInteger(object, key).value_or(fallback);
}

const Json* optArray(const Json& object, const char* key) {
  const Json* value = member(object, key);
  if (value != nullptr && !value->is_array()) {
    wrongType(key, "an array");
  }
  return value;
}

const Json* optObject(const Json& object, const char* key) {
  const Json* value = member(object, key);
  if (value != nullptr && !value->is_object()) {
    wrongType(key, "an object");
  }
  return value;
}

// Unlike optObject, this refuses null as well.
const Json& requireObject(const Json& value, const char* what) {
  if (!value.is_object()) {
    wrongType(what, "an object");
  }
  return value;
}

std::optional<std::string_view> stringViewIfString(const Json& object, const char* key) {
  // A null needs no separate test here, since it fails is_string like any other type and gives
  // nullopt without raising.
  const auto it = object.find(key);
  if (it == object.end() || !it->is_string()) {
    return std::nullopt;
  }
  return it->get_ref<const std::string&>();
}

std::optional<QString> stringIfString(const Json& object, const char* key) {
  const auto text = stringViewIfString(object, key);
  return text ? std::optional<QString>(textFromUtf8(text->data(), qsizetype(text->size()))) : std::nullopt;
}

}  // namespace quelta::JsonRead
