/*
 * Reads one JSON object in a single forward pass, with a cursor that the parsing methods share
 * and, on success, leave just after what they accepted. Scalars, strings and the elements of
 * member arrays are kept, while objects below the top one and arrays inside arrays are only
 * checked. Keys and strings without escapes are views of the caller's text; strings with escapes
 * go to one shared buffer. Values record offsets and counts while the buffers grow, and a last
 * step turns these into pointers. A refusal at any depth passes up as false and leaves no member
 * to find.
 */
#include "core/text/json_flat_object.h"

#include "core/text/json_scan.h"

#include <limits>
#include <optional>

namespace quelta {

bool FlatJsonObject::read(std::string_view text) {
  // Pointers and decoded texts obtained from the previous read stop being valid here, whether or
  // not this read succeeds.
  members_.clear();
  elements_.clear();
  decoded_.clear();
  slots_.fill(0);
  // Offsets of decoded texts and indices of elements are held in 32 bits.
  if (text.size() >= std::numeric_limits<std::uint32_t>::max())
    return false;
  at_ = text.data();
  end_ = at_ + text.size();
  const auto whole = [&] {
    skipSpace();
    if (!take('{'))
      return false;
    skipSpace();
    if (!take('}')) {
      for (;;) {
        if (!member())
          return false;
        skipSpace();
        if (take('}'))
          break;
        if (!take(','))
          return false;
        skipSpace();
      }
    }
    skipSpace();
    // Anything but white space after the closing brace refuses the whole text, so {} {} is not
    // taken as its first object.
    return at_ == end_;
  };
  if (!whole()) {
    // Members read before the fault are dropped too, and with the slots zeroed a lookup finds no
    // key. The elements and decoded texts can stay: no member leads to them and the next read
    // clears them.
    members_.clear();
    slots_.fill(0);
    return false;
  }
  finish();
  return true;
}

const FlatJsonValue* FlatJsonObject::find(std::string_view key) const {
  constexpr std::uint32_t kMask = std::tuple_size_v<decltype(slots_)> - 1;
  // The probe ends because at most 96 of the 256 slots are taken, so an empty one is met. It wraps
  // at the end: after slot 255 comes (255 + 1) & 255 = 0.
  for (std::uint32_t slot = hash(key) & kMask; slots_[slot] != 0; slot = (slot + 1) & kMask) {
    const auto& [name, value] = members_[slots_[slot] - 1U];
    if (name == key)
      return &value;
  }
  return nullptr;
}

bool FlatJsonObject::member() {
  // The limit is tested before the member is added, so the 96th is taken and a 97th refused. The
  // quote is required after a comma as well, which refuses a trailing comma as in {"a":1,}.
  if (int(members_.size()) >= kMaxMembers || at_ == end_ || *at_ != '"')
    return false;
  // A key free of escapes is its own text.
  const char* start = ++at_;
  for (;;) {
    at_ = json_scan::plainRunEnd(at_, end_);
    if (at_ == end_)
      return false;
    const auto c = static_cast<unsigned char>(*at_);
    if (c == '"')
      break;
    if (c < 0x80)
      return false;  // an escape or a control character
    const size_t length =
        json_scan::utf8SequenceLength(reinterpret_cast<const unsigned char*>(at_), size_t(end_ - at_));
    if (length == 0)
      return false;
    at_ += length;
  }
  const std::string_view key(start, size_t(at_ - start));
  ++at_;
  skipSpace();
  if (!take(':'))
    return false;
  skipSpace();
  FlatJsonValue read;
  if (!value(read, false))
    return false;
  constexpr std::uint32_t kMask = std::tuple_size_v<decltype(slots_)> - 1;
  std::uint32_t slot = hash(key) & kMask;
  // When no equal key is met, the loop stops at the empty slot where the new key belongs. Equality
  // is tested on the keys themselves, since different keys may share a slot.
  for (; slots_[slot] != 0; slot = (slot + 1) & kMask)
    if (members_[slots_[slot] - 1U].first == key)
      return false;  // the tree keeps the last of repeated keys; this object keeps none
  members_.emplace_back(key, read);
  // The member is added first, so its size is the index plus one: the first stores 1 and the 96th
  // stores 96, which fits a byte and leaves 0 for empty.
  slots_[slot] = std::uint8_t(members_.size());
  return true;
}

bool FlatJsonObject::value(FlatJsonValue& out, bool element) {
  using Kind = FlatJsonValue::Kind;
  if (at_ == end_)
    return false;
  switch (*at_) {
    case '{':
      out.kind_ = Kind::object;
      out.held_ = false;
      // The depth is the number of containers around this one: the top object for a member, the
      // top object and the array for an element.
      return skip(element ? 2 : 1);
    case '[':
      out.kind_ = Kind::array;
      if (element) {
        out.held_ = false;
        return skip(2);
      }
      break;
    case '"':
      return string(out);
    case 't':
      out.kind_ = Kind::boolean;
      out.boolean_ = true;
      return literal("true");
    case 'f':
      out.kind_ = Kind::boolean;
      return literal("false");
    case 'n':
      return literal("null");
    default:
      return number(out);
  }
  // An array member: its elements follow the ones read before.
  ++at_;
  // The elements of one array lie side by side, because a container inside it is skipped and adds
  // nothing to the list. After an array of three, the next array starts at index 3.
  out.first_ = std::uint32_t(elements_.size());
  skipSpace();
  if (take(']'))
    return true;
  for (;;) {
    FlatJsonValue read;
    if (!value(read, true))
      return false;
    elements_.push_back(read);
    ++out.count_;
    skipSpace();
    if (take(']'))
      return true;
    if (!take(','))
      return false;
    skipSpace();
  }
}

// The string whose opening quote is at `at_`. Its text stays where it is unless it holds escapes.
bool FlatJsonObject::string(FlatJsonValue& out) {
  const char* start = ++at_;
  const char* run = start;  // the part not yet copied to `decoded_` once an escape was met
  bool escaped = false;
  // Earlier strings may already be in the buffer, so this one is found by its offset. For a\nb as
  // the first such string, the run a, a line feed and the run b are appended, giving offset 0 and
  // size 3.
  const size_t offset = decoded_.size();
  for (;;) {
    at_ = json_scan::plainRunEnd(at_, end_);
    if (at_ == end_)
      return false;
    const auto c = static_cast<unsigned char>(*at_);
    if (c == '"')
      break;
    if (c == '\\') {
      escaped = true;
      // Copied before the cursor passes the backslash, so the run ends just short of the escape.
      decoded_.append(run, size_t(at_ - run));
      ++at_;
      if (!escape(&decoded_))
        return false;
      run = at_;
    } else if (c >= 0x80) {
      const size_t length =
          json_scan::utf8SequenceLength(reinterpret_cast<const unsigned char*>(at_), size_t(end_ - at_));
      if (length == 0)
        return false;
      at_ += length;
    } else {
      return false;  // a control character
    }
  }
  out.kind_ = FlatJsonValue::Kind::string;
  if (escaped) {
    decoded_.append(run, size_t(at_ - run));
    if (decoded_.size() >= std::numeric_limits<std::uint32_t>::max())
      return false;
    out.decoded_ = true;
    out.first_ = std::uint32_t(offset);
    out.count_ = std::uint32_t(decoded_.size() - offset);
  } else {
    out.text_ = std::string_view(start, size_t(at_ - start));
  }
  ++at_;
  return true;
}

// Accepts and refuses the same texts as string(), but copies nothing: a null target makes the
// escape decoder check only.
bool FlatJsonObject::skipString() {
  ++at_;
  for (;;) {
    at_ = json_scan::plainRunEnd(at_, end_);
    if (at_ == end_)
      return false;
    const auto c = static_cast<unsigned char>(*at_);
    if (c == '"') {
      ++at_;
      return true;
    }
    if (c == '\\') {
      ++at_;
      if (!escape(nullptr))
        return false;
    } else if (c >= 0x80) {
      const size_t length =
          json_scan::utf8SequenceLength(reinterpret_cast<const unsigned char*>(at_), size_t(end_ - at_));
      if (length == 0)
        return false;
      at_ += length;
    } else {
      return false;
    }
  }
}

int FlatJsonObject::codeUnit() {
  // The cursor moves only once all four digits are good. For 00e9 the unit grows as 0, 0, 14, then
  // 14 * 16 + 9 = 233.
  if (end_ - at_ < 4)
    return -1;
  int unit = 0;
  for (int i = 0; i < 4; ++i) {
    const char c = at_[i];
    int digit = -1;
    if (c >= '0' && c <= '9')
      digit = c - '0';
    else if (c >= 'a' && c <= 'f')
      digit = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
      digit = c - 'A' + 10;
    if (digit < 0)
      return -1;
    unit = unit * 16 + digit;
  }
  at_ += 4;
  return unit;
}

// The escape after a backslash, decoded as the tree parser decodes it into `out` when there is one.
bool FlatJsonObject::escape(std::string* out) {
  if (at_ == end_)
    return false;
  const char c = *at_++;
  char plain = 0;
  switch (c) {
    case '"':
    case '\\':
    case '/':
      plain = c;
      break;
    case 'b':
      plain = '\b';
      break;
    case 'f':
      plain = '\f';
      break;
    case 'n':
      plain = '\n';
      break;
    case 'r':
      plain = '\r';
      break;
    case 't':
      plain = '\t';
      break;
    case 'u':
      break;
    default:
      return false;
  }
  if (c != 'u') {
    if (out)
      out->push_back(plain);
    return true;
  }
  const int unit = codeUnit();
  // A low surrogate with no high one before it stands for no character and is refused.
  if (unit < 0 || (unit >= 0xDC00 && unit <= 0xDFFF))
    return false;
  std::uint32_t cp = std::uint32_t(unit);
  if (unit >= 0xD800 && unit <= 0xDBFF) {
    // A high surrogate is followed by its low one.
    if (!take('\\') || !take('u'))
      return false;
    const int low = codeUnit();
    if (low < 0xDC00 || low > 0xDFFF)
      return false;
    // Each surrogate carries ten bits. For D83D and DE00 that is 0x10000 + (0x3D << 10) + 0x200 =
    // 0x1F600.
    cp = 0x10000 + ((cp - 0xD800) << 10) + (std::uint32_t(low) - 0xDC00);
  }
  if (!out)
    return true;
  // Written as UTF-8 in one to four bytes: 0xE9 becomes C3 A9, and 0x1F600 becomes F0 9F 98 80.
  // Surrogates never reach the three-byte case, being refused or joined above.
  if (cp < 0x80) {
    out->push_back(char(cp));
  } else if (cp < 0x800) {
    out->push_back(char(0xC0 | (cp >> 6)));
    out->push_back(char(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out->push_back(char(0xE0 | (cp >> 12)));
    out->push_back(char(0x80 | ((cp >> 6) & 0x3F)));
    out->push_back(char(0x80 | (cp & 0x3F)));
  } else {
    out->push_back(char(0xF0 | (cp >> 18)));
    out->push_back(char(0x80 | ((cp >> 12) & 0x3F)));
    out->push_back(char(0x80 | ((cp >> 6) & 0x3F)));
    out->push_back(char(0x80 | (cp & 0x3F)));
  }
  return true;
}

bool FlatJsonObject::number(FlatJsonValue& out) {
  using Kind = FlatJsonValue::Kind;
  const std::optional<json_scan::Number> number = json_scan::readNumber(at_, end_);
  if (!number)
    return false;
  at_ = number->end;
  switch (number->kind) {
    case json_scan::Number::Kind::signedInteger:
      out.kind_ = Kind::signedInteger;
      out.signed_ = number->signedValue;
      break;
    case json_scan::Number::Kind::unsignedInteger:
      out.kind_ = Kind::unsignedInteger;
      out.unsigned_ = number->unsignedValue;
      break;
    case json_scan::Number::Kind::real:
      out.kind_ = Kind::real;
      out.real_ = number->realValue;
      break;
  }
  return true;
}

// Checks the object or array at `at_`, `depth` containers deep, without keeping it.
bool FlatJsonObject::skip(int depth) {
  // The limit also bounds the recursion. With the top object at depth 0, a container at depth 63
  // is still taken and one at 64 is refused.
  if (depth >= kMaxNesting)
    return false;
  const bool object = *at_ == '{';
  const char close = object ? '}' : ']';
  ++at_;
  skipSpace();
  if (take(close))
    return true;
  for (;;) {
    if (object) {
      // A key here is only checked as a string, so unlike in the top object it may hold escapes or
      // be repeated; its value cannot be asked for.
      if (at_ == end_ || *at_ != '"' || !skipString())
        return false;
      skipSpace();
      if (!take(':'))
        return false;
      skipSpace();
    }
    if (at_ == end_)
      return false;
    bool read = false;
    switch (*at_) {
      case '{':
      case '[':
        read = skip(depth + 1);
        break;
      case '"':
        read = skipString();
        break;
      case 't':
        read = literal("true");
        break;
      case 'f':
        read = literal("false");
        break;
      case 'n':
        read = literal("null");
        break;
      default: {
        FlatJsonValue ignored;
        read = number(ignored);
      }
    }
    if (!read)
      return false;
    skipSpace();
    if (take(close))
      return true;
    if (!take(','))
      return false;
    skipSpace();
  }
}

// Decoded texts and elements are placed once every one is read: the buffers holding them may have moved
// while they grew.
void FlatJsonObject::finish() {
  const auto place = [&](FlatJsonValue& value) {
    // Strings without escapes already point into the caller's text and are left alone. An array
    // with first_ 2 and count_ 3 gets a pointer to the third element held, and its count limits
    // the span to three.
    if (value.decoded_)
      value.text_ = std::string_view(decoded_.data() + value.first_, value.count_);
    else if (value.kind_ == FlatJsonValue::Kind::array && value.held_)
      value.elements_ = elements_.data() + value.first_;
  };
  for (FlatJsonValue& element : elements_)
    place(element);
  for (auto& [key, value] : members_)
    place(value);
}

}  // namespace quelta
