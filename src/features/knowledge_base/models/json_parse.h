#pragma once

#include "features/knowledge_base/models/json_read.h"

#include <string_view>

namespace quelta {

enum class JsonParseStatus {
  ok,
  notJson,  // not one JSON value (RFC 8259, UTF-8, optional leading byte-order mark)
  tooDeep,  // valid so far, but nested deeper than the limit; parsing stopped there
};

// Parses a page document's JSON text into `out` in time linear in the text. Pages arrive from other
// devices, so nesting is bounded while parsing (nothing deeper is built) and an object with many members
// is built without a search per member; a repeated key keeps its first place and its last value.
// A number whose written form would differ from its text (an integer of 64 bits or more, "1e5", "2.50",
// "1e400", "-0") is kept as its text (see isNumberText), so that what this version does not interpret is
// written back as it was read.
JsonParseStatus parseJson(std::string_view utf8, Json& out, int maxDepth = kMaxJsonNesting);

}  // namespace quelta
