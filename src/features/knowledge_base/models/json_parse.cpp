#include "features/knowledge_base/models/json_parse.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace quelta {

namespace {

// Objects up to this size look for a repeated key by comparing every pair; larger ones use a hash.
constexpr size_t kLinearKeyCheck = 16;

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
  using Member = std::pair<std::string, Json>;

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
      if (!string(members_.back().first)) {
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
    bool repeated = false;
    if (count <= kLinearKeyCheck) {
      for (size_t i = base + 1; i < members_.size() && !repeated; ++i) {
        for (size_t j = base; j < i; ++j) {
          if (members_[i].first == members_[j].first) {
            repeated = true;
            break;
          }
        }
      }
    } else {
      // Sorted hashes find a repeat without a node per member; equal hashes are compared by key.
      hashes_.clear();
      hashes_.reserve(count);
      for (size_t i = base; i < members_.size(); ++i) {
        hashes_.emplace_back(std::hash<std::string_view>{}(members_[i].first), i);
      }
      std::sort(hashes_.begin(), hashes_.end());
      for (size_t i = 1; i < hashes_.size() && !repeated; ++i) {
        for (size_t j = i; j > 0 && hashes_[j - 1].first == hashes_[i].first; --j) {
          if (members_[hashes_[j - 1].second].first == members_[hashes_[i].second].first) {
            repeated = true;
            break;
          }
        }
      }
    }
    if (!repeated) {
      list.reserve(count);
      for (size_t i = base; i < members_.size(); ++i) {
        list.emplace_back(std::move(members_[i].first), std::move(members_[i].second));
      }
      return;
    }
    std::unordered_map<std::string_view, size_t> place;
    std::vector<size_t> order;
    for (size_t i = base; i < members_.size(); ++i) {
      const auto [it, added] = place.emplace(members_[i].first, i);
      if (added) {
        order.push_back(i);
      } else {
        members_[it->second].second = std::move(members_[i].second);
      }
    }
    list.reserve(order.size());
    for (const size_t i : order) {
      list.emplace_back(std::move(members_[i].first), std::move(members_[i].second));
    }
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
  std::vector<std::pair<size_t, size_t>> hashes_;
  std::string scratch_;
};

}  // namespace

JsonParseStatus parseJson(std::string_view utf8, Json& out, int maxDepth) {
  Parser parser(utf8, maxDepth);
  return parser.run(out);
}

}  // namespace quelta
