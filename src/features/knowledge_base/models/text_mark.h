#pragma once

#include "features/knowledge_base/models/json_text.h"
#include "features/knowledge_base/models/json_writer.h"

#include <QHashFunctions>
#include <QList>
#include <QString>
#include <QStringView>

#include <limits>
#include <optional>

namespace quelta {

// The order matters: marks with the same start are kept in this order.
enum class TextMarkType { bold, italic, strikethrough, underline, code, link };

QString textMarkTypeName(TextMarkType type);
std::optional<TextMarkType> textMarkTypeFromName(QAnyStringView name);

// An inline format over [start, end) of a text block's text, in UTF-16 code units. A mark with
// start >= end is empty.
struct TextMark {
  qint64 start = 0;
  qint64 end = 0;
  TextMarkType type = TextMarkType::bold;
  std::optional<QString> href;

  bool operator==(const TextMark&) const = default;

  TextMark copyWith(qint64 newStart, qint64 newEnd) const { return {newStart, newEnd, type, href}; }

  Json toJson() const;
  void write(JsonWriter& out) const;
  // Raises ShapeError when "start" or "end" is missing or not a number, or "href" is not a string.
  static TextMark fromJson(const Json& object);
};

inline size_t qHash(const TextMark& mark, size_t seed = 0) noexcept {
  return qHashMulti(seed, mark.start, mark.end, static_cast<int>(mark.type), mark.href.has_value(),
                    mark.href.value_or(QString()));
}

using TextMarks = QList<TextMark>;

// An offset moved by `delta`, held at the ends of the 64-bit range instead of wrapping past them.
inline qint64 movedOffset(qint64 offset, qint64 delta) {
  qint64 moved = 0;
  if (__builtin_add_overflow(offset, delta, &moved)) {
    return delta > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
  }
  return moved;
}

}  // namespace quelta
