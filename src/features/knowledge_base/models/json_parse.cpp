#include "features/knowledge_base/models/json_parse.h"

#include <QRandomGenerator>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <deque>
#include <optional>
#include <utility>
#include <vector>

namespace quelta {

namespace {

// Objects up to this size look for a repeated key by comparing every pair; larger ones use a hash.
constexpr size_t kLinearKeyCheck = 16;
// A table slot holds a key's hash in its high half and the member's position + 1 in its low half (0: empty).
constexpr std::uint64_t kPlaceMask = 0xFFFFFFFFULL;
constexpr std::uint64_t kTagMask = ~kPlaceMask;
constexpr size_t kMaxProbes = 64;

class Parser {
 public:
  Parser(std::string_view text, int maxDepth)
      : p_(text.data()), end_(text.data() + text.size()), maxDepth_(maxDepth) {}

  JsonParseStatus run(Json& out) {
    if (p_ != end_ && byte(*p_) == 0xEF) {
      if (end_ - p_ < 3 || byte(p_[1]) != 0xBB || byte(p_[2]) != 0xBF) {
        return JsonParseStatus::notJson;
      }
      p_ += 3;
    }
    skipSpace();
    if (!value(out, 0)) {
      return status_;
    }
    skipSpace();
    return p_ == end_ ? JsonParseStatus::ok : JsonParseStatus::notJson;
  }

 private:
  // A member's key is a view of the text, or of its decoded form when it has escapes or non-ASCII text.
  using Member = std::pair<std::string_view, Json>;

  static unsigned char byte(char c) { return static_cast<unsigned char>(c); }

  bool fail(JsonParseStatus status = JsonParseStatus::notJson) {
    status_ = status;
    return false;
  }

  void skipSpace() {
    while (p_ != end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) {
      ++p_;
    }
  }

  bool literal(std::string_view word) {
    if (static_cast<size_t>(end_ - p_) < word.size() || std::string_view(p_, word.size()) != word) {
      return fail();
    }
    p_ += word.size();
    return true;
  }

  bool value(Json& out, int depth) {
    if (p_ == end_) {
      return fail();
    }
    switch (*p_) {
      case '{':
        return object(out, depth + 1);
      case '[':
        return array(out, depth + 1);
      case '"': {
        std::string text;
        if (!string(text)) {
          return false;
        }
        out = std::move(text);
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
    if (depth > maxDepth_) {
      return fail(JsonParseStatus::tooDeep);
    }
    ++p_;
    // Members gather on one stack shared by all levels and move into the object once it is complete, so
    // that the object's storage is allocated once and no member is searched for while reading.
    const size_t base = members_.size();
    skipSpace();
    if (p_ != end_ && *p_ == '}') {
      ++p_;
      out = Json::object();
      return true;
    }
    for (;;) {
      if (p_ == end_ || *p_ != '"') {
        return fail();
      }
      members_.emplace_back();
      if (!key(members_.back().first)) {
        return false;
      }
      skipSpace();
      if (p_ == end_ || *p_ != ':') {
        return fail();
      }
      ++p_;
      skipSpace();
      // The stack may grow while the value is read, so the value is read outside it.
      Json element;
      if (!value(element, depth)) {
        return false;
      }
      members_[members_.size() - 1].second = std::move(element);
      skipSpace();
      if (p_ == end_) {
        return fail();
      }
      if (*p_ == ',') {
        ++p_;
        skipSpace();
        continue;
      }
      if (*p_ != '}') {
        return fail();
      }
      ++p_;
      break;
    }
    out = Json::object();
    buildObject(*out.get_ptr<Json::object_t*>(), base);
    members_.resize(base);
    return true;
  }

  // A repeated key keeps the place of its first appearance and the value of its last, as the tree of
  // the JSON library does.
  void buildObject(Json::object_t& target, size_t base) {
    const size_t count = members_.size() - base;
    Json::object_t::Container& list = target;
    if (!hasRepeatedKey(base)) {
      list.reserve(count);
      for (size_t i = base; i < members_.size(); ++i) {
        list.emplace_back(std::string(members_[i].first), std::move(members_[i].second));
      }
      return;
    }
    // Positions ordered by key, equal keys in the order written: each run of one key gives the first
    // place and the last value. Sorting keeps this bounded whatever the keys are.
    std::vector<size_t> byKey(count);
    for (size_t i = 0; i < count; ++i) {
      byKey[i] = base + i;
    }
    std::stable_sort(byKey.begin(), byKey.end(),
                     [this](size_t a, size_t b) { return members_[a].first < members_[b].first; });
    std::vector<size_t> firsts;
    for (size_t run = 0; run < count;) {
      size_t next = run + 1;
      while (next < count && members_[byKey[next]].first == members_[byKey[run]].first) {
        ++next;
      }
      if (next - 1 != run) {
        members_[byKey[run]].second = std::move(members_[byKey[next - 1]].second);
      }
      firsts.push_back(byKey[run]);
      run = next;
    }
    std::sort(firsts.begin(), firsts.end());
    list.reserve(firsts.size());
    for (const size_t i : firsts) {
      list.emplace_back(std::string(members_[i].first), std::move(members_[i].second));
    }
  }

  bool hasRepeatedKey(size_t base) {
    const size_t count = members_.size() - base;
    if (count <= kLinearKeyCheck) {
      for (size_t i = base + 1; i < members_.size(); ++i) {
        for (size_t j = base; j < i; ++j) {
          if (members_[i].first == members_[j].first) {
            return true;
          }
        }
      }
      return false;
    }
    if (count < kPlaceMask) {
      // An open-addressed table answers in one pass, without a node per member. A slot holds the key's
      // hash beside its position, so members are only compared when their hashes agree.
      const size_t size = std::bit_ceil(count * 2);
      const size_t mask = size - 1;
      const int shift = 64 - std::countr_zero(size);
      slots_.assign(size, 0);
      if (!seed_) {
        seed_ = QRandomGenerator::global()->generate64();
      }
      bool crowded = false;
      for (size_t i = 0; i < count && !crowded; ++i) {
        const std::string_view key = members_[base + i].first;
        const std::uint64_t hash = keyHash(key);
        const std::uint64_t tag = hash << 32;
        size_t slot = static_cast<size_t>(hash >> shift);
        for (size_t probes = 0; slots_[slot] != 0; ++probes) {
          const std::uint64_t held = slots_[slot];
          if ((held & kTagMask) == tag && members_[base + (held & kPlaceMask) - 1].first == key) {
            return true;
          }
          // Keys made to collide would make every probe long; sorting is then the bounded way.
          if (probes == kMaxProbes) {
            crowded = true;
            break;
          }
          slot = (slot + 1) & mask;
        }
        slots_[slot] = tag | (i + 1);
      }
      if (!crowded) {
        return false;
      }
    }
    std::vector<std::string_view> keys;
    keys.reserve(count);
    for (size_t i = base; i < members_.size(); ++i) {
      keys.emplace_back(members_[i].first);
    }
    std::sort(keys.begin(), keys.end());
    return std::adjacent_find(keys.begin(), keys.end()) != keys.end();
  }

  // A fast hash of short keys, seeded per run so that which keys collide cannot be known beforehand.
  std::uint64_t keyHash(std::string_view key) const {
    std::uint64_t h = *seed_ ^ (key.size() * 0x9E3779B97F4A7C15ULL);
    size_t i = 0;
    for (; i + 8 <= key.size(); i += 8) {
      std::uint64_t word = 0;
      std::memcpy(&word, key.data() + i, 8);
      h = (h ^ word) * 0xBF58476D1CE4E5B9ULL;
      h ^= h >> 31;
    }
    std::uint64_t tail = 0;
    std::memcpy(&tail, key.data() + i, key.size() - i);
    h = (h ^ tail) * 0x94D049BB133111EBULL;
    // Slots are taken from the high bits, where every input bit has had its say.
    return (h ^ (h >> 29)) * 0x9E3779B97F4A7C15ULL;
  }

  bool array(Json& out, int depth) {
    if (depth > maxDepth_) {
      return fail(JsonParseStatus::tooDeep);
    }
    ++p_;
    out = Json::array();
    Json::array_t& elements = *out.get_ptr<Json::array_t*>();
    skipSpace();
    if (p_ != end_ && *p_ == ']') {
      ++p_;
      return true;
    }
    for (;;) {
      elements.emplace_back();
      if (!value(elements.back(), depth)) {
        return false;
      }
      skipSpace();
      if (p_ == end_) {
        return fail();
      }
      if (*p_ == ',') {
        ++p_;
        skipSpace();
        continue;
      }
      if (*p_ != ']') {
        return fail();
      }
      ++p_;
      return true;
    }
  }

  // The length of the well-formed UTF-8 sequence at p_ that does not start with an ASCII byte, or 0.
  size_t sequenceLength() const {
    const auto at = [this](ptrdiff_t i) { return i < end_ - p_ ? byte(p_[i]) : 0; };
    const auto tail = [](unsigned char b) { return b >= 0x80 && b <= 0xBF; };
    const unsigned char lead = byte(*p_);
    if (lead >= 0xC2 && lead <= 0xDF) {
      return tail(at(1)) ? 2 : 0;
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
      const unsigned char second = at(1);
      const bool ok = lead == 0xE0   ? (second >= 0xA0 && second <= 0xBF)
                      : lead == 0xED ? (second >= 0x80 && second <= 0x9F)
                                     : tail(second);
      return ok && tail(at(2)) ? 3 : 0;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
      const unsigned char second = at(1);
      const bool ok = lead == 0xF0   ? (second >= 0x90 && second <= 0xBF)
                      : lead == 0xF4 ? (second >= 0x80 && second <= 0x8F)
                                     : tail(second);
      return ok && tail(at(2)) && tail(at(3)) ? 4 : 0;
    }
    return 0;
  }

  bool hex4(char32_t& unit) {
    if (end_ - p_ < 4) {
      return false;
    }
    unit = 0;
    for (int i = 0; i < 4; ++i) {
      const char c = *p_++;
      int digit = 0;
      if (c >= '0' && c <= '9') {
        digit = c - '0';
      } else if (c >= 'a' && c <= 'f') {
        digit = c - 'a' + 10;
      } else if (c >= 'A' && c <= 'F') {
        digit = c - 'A' + 10;
      } else {
        return false;
      }
      unit = (unit << 4) | static_cast<char32_t>(digit);
    }
    return true;
  }

  static void appendUtf8(std::string& out, char32_t code) {
    if (code < 0x80) {
      out += static_cast<char>(code);
    } else if (code < 0x800) {
      out += static_cast<char>(0xC0 | (code >> 6));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      out += static_cast<char>(0xE0 | (code >> 12));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (code >> 18));
      out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    }
  }

  // After the backslash.
  bool escape(std::string& out) {
    if (p_ == end_) {
      return false;
    }
    switch (*p_++) {
      case '"':
        out += '"';
        return true;
      case '\\':
        out += '\\';
        return true;
      case '/':
        out += '/';
        return true;
      case 'b':
        out += '\b';
        return true;
      case 'f':
        out += '\f';
        return true;
      case 'n':
        out += '\n';
        return true;
      case 'r':
        out += '\r';
        return true;
      case 't':
        out += '\t';
        return true;
      case 'u':
        break;
      default:
        return false;
    }
    char32_t unit = 0;
    if (!hex4(unit) || (unit >= 0xDC00 && unit <= 0xDFFF)) {
      return false;
    }
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      char32_t low = 0;
      if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u') {
        return false;
      }
      p_ += 2;
      if (!hex4(low) || low < 0xDC00 || low > 0xDFFF) {
        return false;
      }
      unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
    }
    appendUtf8(out, unit);
    return true;
  }

  bool key(std::string_view& out) {
    const char* start = p_ + 1;
    const char* q = start;
    while (q != end_ && *q != '"' && *q != '\\' && byte(*q) >= 0x20 && byte(*q) < 0x80) {
      ++q;
    }
    if (q != end_ && *q == '"') {
      out = std::string_view(start, static_cast<size_t>(q - start));
      p_ = q + 1;
      return true;
    }
    std::string& decoded = decodedKeys_.emplace_back();
    if (!string(decoded)) {
      return false;
    }
    out = decoded;
    return true;
  }

  bool string(std::string& out) {
    ++p_;
    const char* run = p_;
    for (;;) {
      if (p_ == end_) {
        return fail();
      }
      const unsigned char c = byte(*p_);
      if (c == '"') {
        out.append(run, p_);
        ++p_;
        return true;
      }
      if (c == '\\') {
        out.append(run, p_);
        ++p_;
        if (!escape(out)) {
          return fail();
        }
        run = p_;
      } else if (c < 0x20) {
        return fail();
      } else if (c < 0x80) {
        ++p_;
      } else {
        const size_t length = sequenceLength();
        if (length == 0) {
          return fail();
        }
        p_ += length;
      }
    }
  }

  static bool isDigit(char c) { return c >= '0' && c <= '9'; }

  bool number(Json& out) {
    const char* start = p_;
    if (*p_ == '-') {
      ++p_;
    }
    if (p_ == end_) {
      return fail();
    }
    if (*p_ == '0') {
      ++p_;
    } else if (*p_ >= '1' && *p_ <= '9') {
      while (p_ != end_ && isDigit(*p_)) {
        ++p_;
      }
    } else {
      return fail();
    }
    bool whole = true;
    if (p_ != end_ && *p_ == '.') {
      whole = false;
      ++p_;
      if (p_ == end_ || !isDigit(*p_)) {
        return fail();
      }
      while (p_ != end_ && isDigit(*p_)) {
        ++p_;
      }
    }
    if (p_ != end_ && (*p_ == 'e' || *p_ == 'E')) {
      whole = false;
      ++p_;
      if (p_ != end_ && (*p_ == '+' || *p_ == '-')) {
        ++p_;
      }
      if (p_ == end_ || !isDigit(*p_)) {
        return fail();
      }
      while (p_ != end_ && isDigit(*p_)) {
        ++p_;
      }
    }
    const std::string_view text(start, static_cast<size_t>(p_ - start));
    if (whole) {
      if (*start == '-') {
        std::int64_t integer = 0;
        const auto result = std::from_chars(start, p_, integer);
        if (result.ec == std::errc() && result.ptr == p_ && integer != 0) {
          out = integer;
          return true;
        }
      } else {
        std::uint64_t integer = 0;
        const auto result = std::from_chars(start, p_, integer);
        if (result.ec == std::errc() && result.ptr == p_) {
          out = integer;
          return true;
        }
      }
      out = numberTextJson(text);  // "-0", or beyond 64 bits
      return true;
    }
    const double number = numberTextValue(text);
    scratch_.clear();
    appendDouble(scratch_, number);
    if (std::isfinite(number) && scratch_ == text) {
      out = number;
    } else {
      out = numberTextJson(text);
    }
    return true;
  }

  const char* p_;
  const char* end_;
  const int maxDepth_;
  JsonParseStatus status_ = JsonParseStatus::notJson;
  std::vector<Member> members_;
  std::deque<std::string> decodedKeys_;  // stays put as it grows, so views of it hold
  std::vector<std::uint64_t> slots_;
  std::optional<std::uint64_t> seed_;  // drawn when the first large object needs the table
  std::string scratch_;
};

}  // namespace

JsonParseStatus parseJson(std::string_view utf8, Json& out, int maxDepth) {
  Parser parser(utf8, maxDepth);
  return parser.run(out);
}

}  // namespace quelta
