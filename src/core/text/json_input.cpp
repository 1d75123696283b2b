#include "core/text/json_input.h"

#include "core/text/json_scan.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace quelta {
namespace {

struct Refusal {
  JsonInputError error;
};

// Whether no container of the text is nested deeper or holds more members than the limits allow, judged
// by its brackets, commas and quotes alone. Over the part of a text the parser reads before it stops, this
// counts what the parser's own count finds (and perhaps more after where it stops), so a text judged
// within the limits is never refused for them and may go to the plain parser, which builds the value
// faster than the one that counts as it goes.
bool withinLimits(std::string_view text, JsonInputLimits limits) {
  std::vector<int> members;  // per open container: keys so far, -1 for arrays
  bool keyNext = false;      // after "{" or an object's ",": the next text is a key
  for (size_t i = 0; i < text.size(); ++i) {
    switch (text[i]) {
      case '"':
        if (keyNext && limits.maxObjectMembers >= 0 && ++members.back() > limits.maxObjectMembers)
          return false;
        keyNext = false;
        for (++i; i < text.size() && text[i] != '"'; ++i)
          if (text[i] == '\\')
            ++i;
        break;
      case '{':
      case '[':
        if (int(members.size()) >= limits.maxDepth)
          return false;
        members.push_back(text[i] == '{' ? 0 : -1);
        keyNext = text[i] == '{';
        break;
      case '}':
      case ']':
        if (members.empty())
          return false;
        members.pop_back();
        keyNext = false;
        break;
      case ',':
        keyNext = !members.empty() && members.back() >= 0;
        break;
      case ' ':
      case '\t':
      case '\n':
      case '\r':
        break;
      default:
        keyNext = false;
        break;
    }
  }
  return true;
}

// Reads well-formed JSON within the limits the way the general parser does, builds the same value (same
// types of numbers, same members, the last of repeated keys), but scans texts eight bytes at a time and
// builds each string once instead of byte by byte. It gives up, and leaves the text to the general parser,
// at anything it is not sure of: any fault, a number that does not convert exactly, a container over the
// limits, a byte order mark. Sync answers and LAN pages are megabytes of such JSON.
template <typename Json>
class FastReader {
 public:
  FastReader(std::string_view text, JsonInputLimits limits)
      : at_(text.data()), end_(at_ + text.size()), limits_(limits) {}

  std::optional<Json> whole() {
    Json result;
    skipSpace();
    if (!value(result, 0))
      return std::nullopt;
    skipSpace();
    if (at_ != end_)
      return std::nullopt;
    return result;
  }

 private:
  using String = typename Json::string_t;
  using Object = typename Json::object_t;
  using Array = typename Json::array_t;

  void skipSpace() {
    while (at_ != end_ && (*at_ == ' ' || *at_ == '\n' || *at_ == '\r' || *at_ == '\t'))
      ++at_;
  }

  bool take(char c) {
    if (at_ == end_ || *at_ != c)
      return false;
    ++at_;
    return true;
  }

  bool literal(std::string_view word) {
    if (size_t(end_ - at_) < word.size() || std::memcmp(at_, word.data(), word.size()) != 0)
      return false;
    at_ += word.size();
    return true;
  }

  bool value(Json& out, int depth) {
    if (at_ == end_)
      return false;
    switch (*at_) {
      case '{':
        return object(out, depth);
      case '[':
        return array(out, depth);
      case '"': {
        String text;
        if (!string(text))
          return false;
        out = Json(std::move(text));
        return true;
      }
      case 't':
        out = true;
        return literal("true");
      case 'f':
        out = false;
        return literal("false");
      case 'n':
        out = nullptr;
        return literal("null");
      default:
        return number(out);
    }
  }

  bool object(Json& out, int depth) {
    // `depth` counts the containers around this one.
    if (depth >= limits_.maxDepth)
      return false;
    ++at_;
    out = Json(Json::value_t::object);
    auto& members = out.template get_ref<Object&>();
    skipSpace();
    if (take('}'))
      return true;
    int count = 0;
    for (;;) {
      if (limits_.maxObjectMembers >= 0 && ++count > limits_.maxObjectMembers)
        return false;
      String key;
      if (at_ == end_ || *at_ != '"' || !string(key))
        return false;
      skipSpace();
      if (!take(':'))
        return false;
      skipSpace();
      // As the general parser: a repeated key keeps its place and takes the last value.
      if (!value(members[std::move(key)], depth + 1))
        return false;
      skipSpace();
      if (take('}'))
        return true;
      if (!take(','))
        return false;
      skipSpace();
    }
  }

  bool array(Json& out, int depth) {
    if (depth >= limits_.maxDepth)
      return false;
    ++at_;
    out = Json(Json::value_t::array);
    auto& items = out.template get_ref<Array&>();
    skipSpace();
    if (take(']'))
      return true;
    for (;;) {
      if (!value(items.emplace_back(), depth + 1))
        return false;
      skipSpace();
      if (take(']'))
        return true;
      if (!take(','))
        return false;
      skipSpace();
    }
  }

  // One well-formed UTF-8 sequence that starts with a byte of 0x80 or above, as the general parser takes.
  bool utf8Sequence(String& out) {
    const size_t length =
        json_scan::utf8SequenceLength(reinterpret_cast<const unsigned char*>(at_), size_t(end_ - at_));
    if (length == 0)
      return false;
    out.append(at_, length);
    at_ += length;
    return true;
  }

  static int hexDigit(char c) {
    if (c >= '0' && c <= '9')
      return c - '0';
    if (c >= 'a' && c <= 'f')
      return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
      return c - 'A' + 10;
    return -1;
  }

  // Four hexadecimal digits after "\u".
  int codeUnit() {
    if (end_ - at_ < 4)
      return -1;
    int unit = 0;
    for (int i = 0; i < 4; ++i) {
      const int digit = hexDigit(at_[i]);
      if (digit < 0)
        return -1;
      unit = unit * 16 + digit;
    }
    at_ += 4;
    return unit;
  }

  static void appendCodePoint(String& out, std::uint32_t cp) {
    if (cp < 0x80) {
      out.push_back(char(cp));
    } else if (cp < 0x800) {
      out.push_back(char(0xC0 | (cp >> 6)));
      out.push_back(char(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out.push_back(char(0xE0 | (cp >> 12)));
      out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(char(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(char(0xF0 | (cp >> 18)));
      out.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(char(0x80 | (cp & 0x3F)));
    }
  }

  bool escape(String& out) {
    if (at_ == end_)
      return false;
    const char c = *at_++;
    switch (c) {
      case '"':
      case '\\':
      case '/':
        out.push_back(c);
        return true;
      case 'b':
        out.push_back('\b');
        return true;
      case 'f':
        out.push_back('\f');
        return true;
      case 'n':
        out.push_back('\n');
        return true;
      case 'r':
        out.push_back('\r');
        return true;
      case 't':
        out.push_back('\t');
        return true;
      case 'u':
        break;
      default:
        return false;
    }
    const int unit = codeUnit();
    if (unit < 0 || (unit >= 0xDC00 && unit <= 0xDFFF))
      return false;
    if (unit < 0xD800 || unit > 0xDBFF) {
      appendCodePoint(out, std::uint32_t(unit));
      return true;
    }
    // A high surrogate is followed by its low one.
    if (!take('\\') || !take('u'))
      return false;
    const int low = codeUnit();
    if (low < 0xDC00 || low > 0xDFFF)
      return false;
    appendCodePoint(out, 0x10000 + ((std::uint32_t(unit) - 0xD800) << 10) + (std::uint32_t(low) - 0xDC00));
    return true;
  }

  // The text from the opening quote at `at_` to its closing one.
  bool string(String& out) {
    ++at_;
    for (;;) {
      const char* run = at_;
      at_ = json_scan::plainRunEnd(at_, end_);
      out.append(run, size_t(at_ - run));
      if (at_ == end_)
        return false;
      const auto c = static_cast<unsigned char>(*at_);
      if (c == '"') {
        ++at_;
        return true;
      }
      if (c == '\\') {
        ++at_;
        if (!escape(out))
          return false;
      } else if (c >= 0x80) {
        if (!utf8Sequence(out))
          return false;
      } else {
        return false;  // a control character
      }
    }
  }

  bool number(Json& out) {
    const std::optional<json_scan::Number> number = json_scan::readNumber(at_, end_);
    if (!number)
      return false;
    at_ = number->end;
    switch (number->kind) {
      case json_scan::Number::Kind::signedInteger:
        out = typename Json::number_integer_t(number->signedValue);
        break;
      case json_scan::Number::Kind::unsignedInteger:
        out = typename Json::number_unsigned_t(number->unsignedValue);
        break;
      case json_scan::Number::Kind::real:
        out = typename Json::number_float_t(number->realValue);
        break;
    }
    return true;
  }

  const char* at_;
  const char* end_;
  JsonInputLimits limits_;
};

// jsonBuiltBytes read in order up to where the value passes `budget` or its nesting passes `maxDepth`,
// whichever comes first: `tooDeep` says which.
std::int64_t builtBytesUpTo(std::string_view text, std::int64_t budget, int maxDepth, bool& tooDeep) {
  // The parts of a value with this standard library, with what the heap adds to each block.
  constexpr std::int64_t kNode = 16;            // one value
  constexpr std::int64_t kElement = 2 * kNode;  // an array's element: its storage doubles as it grows
  constexpr std::int64_t kMember = 96;          // an object's tree node: its links, its key and its value
  constexpr std::int64_t kObject = 64;          // an object's tree
  constexpr std::int64_t kArray = 32;           // an array's header
  constexpr std::int64_t kText = 48;            // a text's header
  constexpr size_t kInPlace = 15;               // characters a key or text holds without a block of its own
  constexpr std::int64_t kBlock = 24;
  const auto ownBlock = [&](size_t length) { return length > kInPlace ? std::int64_t(length) + kBlock : 0; };

  std::int64_t total = kNode;
  std::vector<char> open;  // per open container: '{' or '['
  bool keyNext = false;    // after "{" or an object's ",": the next text is a key
  bool valueNext = true;   // the next token starts a value
  const auto valueStarts = [&] {
    if (valueNext && !open.empty() && open.back() == '[')
      total += kElement;
    valueNext = false;
  };
  tooDeep = false;
  for (size_t i = 0; i < text.size() && total <= budget; ++i) {
    switch (text[i]) {
      case ' ':
      case '\t':
      case '\n':
      case '\r':
        break;
      case '"': {
        const size_t start = i + 1;
        for (++i; i < text.size() && text[i] != '"'; ++i)
          if (text[i] == '\\')
            ++i;
        const size_t length = std::min(i, text.size()) - start;
        if (keyNext) {
          total += kMember + ownBlock(length);
          keyNext = false;
          valueNext = false;
        } else {
          valueStarts();
          total += kText + ownBlock(length);
        }
        break;
      }
      case '{':
      case '[':
        valueStarts();
        total += text[i] == '{' ? kObject : kArray;
        if (int(open.size()) >= maxDepth) {
          tooDeep = true;
          return total;
        }
        open.push_back(text[i]);
        keyNext = text[i] == '{';
        valueNext = text[i] == '[';
        break;
      case '}':
      case ']':
        if (!open.empty())
          open.pop_back();
        keyNext = false;
        valueNext = false;
        break;
      case ':':
        valueNext = true;
        break;
      case ',':
        keyNext = !open.empty() && open.back() == '{';
        valueNext = !open.empty() && open.back() == '[';
        break;
      default:
        valueStarts();
        break;
    }
  }
  return total;
}

}  // namespace

std::int64_t jsonBuiltBytes(std::string_view utf8) {
  bool tooDeep = false;
  return builtBytesUpTo(utf8, std::numeric_limits<std::int64_t>::max(), std::numeric_limits<int>::max(),
                        tooDeep);
}

template <typename Json>
std::expected<Json, JsonInputError> parseJsonInput(std::string_view utf8, JsonInputLimits limits) {
  using Kind = JsonInputError::Kind;
  // The parser takes a NUL byte for the end of its input and would ignore what follows. JSON holds none
  // outside its escapes, so one is text that is not JSON.
  if (utf8.find('\0') != std::string_view::npos)
    return std::unexpected(JsonInputError{Kind::notJson, "a NUL byte in the text"});
  // Refused before anything is built: the scan takes no memory, the value may take many times its text.
  // Where the nesting passes its limit first, the parsers below stop there, having built less.
  if (limits.maxBuiltBytes >= 0) {
    bool tooDeep = false;
    if (builtBytesUpTo(utf8, limits.maxBuiltBytes, limits.maxDepth, tooDeep) > limits.maxBuiltBytes &&
        !tooDeep)
      return std::unexpected(JsonInputError{
          Kind::tooLarge,
          "a value that would take more than " + std::to_string(limits.maxBuiltBytes) + " bytes"});
  }

  if (std::optional<Json> read = FastReader<Json>(utf8, limits).whole())
    return std::move(*read);

  if (withinLimits(utf8, limits)) {
    try {
      return Json::parse(utf8.begin(), utf8.end());
    } catch (const nlohmann::json::exception& error) {
      return std::unexpected(JsonInputError{Kind::notJson, error.what()});
    }
  }

  std::vector<int> members;  // per open container: members so far, -1 for arrays
  const auto limitShape = [&](int depth, typename Json::parse_event_t event, Json&) {
    using Event = typename Json::parse_event_t;
    switch (event) {
      case Event::object_start:
      case Event::array_start:
        // `depth` counts the containers around this one.
        if (depth >= limits.maxDepth)
          throw Refusal{{Kind::tooDeep, "nested deeper than " + std::to_string(limits.maxDepth)}};
        members.push_back(event == Event::object_start ? 0 : -1);
        break;
      case Event::object_end:
      case Event::array_end:
        members.pop_back();
        break;
      case Event::key:
        if (limits.maxObjectMembers >= 0 && ++members.back() > limits.maxObjectMembers)
          throw Refusal{{Kind::tooManyMembers,
                         "an object with more than " + std::to_string(limits.maxObjectMembers) + " members"}};
        break;
      case Event::value:
        break;
    }
    return true;
  };
  try {
    return Json::parse(utf8.begin(), utf8.end(), limitShape);
  } catch (const Refusal& refusal) {
    return std::unexpected(refusal.error);
  } catch (const nlohmann::json::exception& error) {
    return std::unexpected(JsonInputError{Kind::notJson, error.what()});
  }
}

template std::expected<nlohmann::json, JsonInputError> parseJsonInput<nlohmann::json>(std::string_view,
                                                                                      JsonInputLimits);
template std::expected<nlohmann::ordered_json, JsonInputError> parseJsonInput<nlohmann::ordered_json>(
    std::string_view, JsonInputLimits);

}  // namespace quelta
