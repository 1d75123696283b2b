#pragma once

#include "features/knowledge_base/models/text_mark.h"

#include <optional>

namespace quelta {

// Pure functions over the marks of a text block. Each returns a new list. The canonical form: no empty
// marks, touching or overlapping marks of one type and href joined, ordered by start and then by type.
namespace TextMarkOps {

TextMarks normalize(const TextMarks& marks);
// Every mark moved by delta; not normalised.
TextMarks shift(const TextMarks& marks, qint64 delta);
// The marks of the text part [from, to), re-based to start at 0, normalised.
TextMarks slice(const TextMarks& marks, qint64 from, qint64 to);
// The mark switched on or off over [start, end). With an href the mark is always added; a new link
// replaces the links it overlaps. An empty range returns the list as it is.
TextMarks toggle(const TextMarks& marks, qint64 start, qint64 end, TextMarkType type,
                 const std::optional<QString>& href = std::nullopt);
// Whether marks of the type cover [start, end) without a gap (hrefs are not compared).
bool isRangeMarked(const TextMarks& marks, qint64 start, qint64 end, TextMarkType type);

}  // namespace TextMarkOps

}  // namespace quelta
