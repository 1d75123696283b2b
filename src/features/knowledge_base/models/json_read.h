#pragma once

#include "core/text/json_input.h"  // kMaxJsonNesting: pages arrive from other devices
#include "features/knowledge_base/models/json_text.h"

#include <QString>

#include <optional>
#include <stdexcept>
#include <string_view>

namespace quelta {

// Valid JSON of the wrong shape in a stored page document. It is a different type from a text that is not
// JSON at all (which a page reads as legacy plain text), so that callers can tell the two apart.
class ShapeError : public std::runtime_error {
 public:
  explicit ShapeError(const QString& message) : std::runtime_error(message.toStdString()) {}
  QString message() const { return QString::fromStdString(what()); }
};

// Typed reads of one member of a JSON object. An absent member and a null one both give none; a member of
// another JSON type raises ShapeError naming the member.
namespace JsonRead {

const Json* member(const Json& object, const char* key);

std::optional<QString> optString(const Json& object, const char* key);
// The same string's UTF-8 bytes, valid while `object` is unchanged.
std::optional<std::string_view> optStringView(const Json& object, const char* key);
QString string(const Json& object, const char* key, const QString& fallback = {});
std::optional<bool> optBool(const Json& object, const char* key);
bool boolean(const Json& object, const char* key, bool fallback);
std::optional<double> optDouble(const Json& object, const char* key);
double number(const Json& object, const char* key, double fallback);
// Any JSON number, truncated towards zero (and held inside the range of qint64).
std::optional<qint64> optInteger(const Json& object, const char* key);
qint64 integer(const Json& object, const char* key, qint64 fallback);
// The array or object under the key, or nullptr when absent or null.
const Json* optArray(const Json& object, const char* key);
const Json* optObject(const Json& object, const char* key);

// Conversions of a value that must be of one type.
double toDouble(const Json& value, const char* what);
qint64 truncateToInteger(double value);
const Json& requireObject(const Json& value, const char* what);

// The member as text only when it is a string; anything else (for enum names compared "as they are").
std::optional<QString> stringIfString(const Json& object, const char* key);
// The same as UTF-8 bytes, valid while `object` is unchanged.
std::optional<std::string_view> stringViewIfString(const Json& object, const char* key);

}  // namespace JsonRead

}  // namespace quelta
