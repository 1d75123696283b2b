#include "core/sync/lan/page_rows.h"

#include "core/text/json_scan.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string_view>

namespace quelta {
namespace {

// Containers inside one row; real rows hold a few. A deeper row leaves the page to the whole parse, which
// counts its depth from the frame.
constexpr int kMaxRowNesting = 64;

// Checks JSON the way the page's whole parse would take it, refusing wherever it is not sure that parse
// would build the same value: any fault, a number that does not convert exactly, a key written with escapes.
class Scanner {
 public:
  explicit Scanner(std::string_view text) : begin_(text.data()), at_(begin_), end_(begin_ + text.size()) {}

  uint32_t offset() const { return uint32_t(at_ - begin_); }
  bool atEnd() {
    skipSpace();
    return at_ == end_;
  }

  void skipSpace() {
    while (at_ != end_ && (*at_ == ' ' || *at_ == '\n' || *at_ == '\r' || *at_ == '\t'))
      ++at_;
  }

  bool take(char c) {
    skipSpace();
    if (at_ == end_ || *at_ != c)
      return false;
    ++at_;
    return true;
  }

  bool peek(char c) {
    skipSpace();
    return at_ != end_ && *at_ == c;
  }

  // A string free of escapes; `out` is its text between the quotes.
  bool plainString(std::string_view& out) {
    if (!take('"'))
      return false;
    const char* start = at_;
    if (!stringRest(false))
      return false;
    out = std::string_view(start, size_t(at_ - 1 - start));
    return true;
  }

  // A key of an object: a plain string and its colon.
  bool key(std::string_view& out) { return plainString(out) && take(':'); }

  // Any value, checked and passed over; `depth` counts the containers of the row around it.
  bool value(int depth) {
    skipSpace();
    if (at_ == end_)
      return false;
    switch (*at_) {
      case '{':
        return object(depth);
      case '[':
        return array(depth);
      case '"':
        return string();
      case 't':
        return literal("true");
      case 'f':
        return literal("false");
      case 'n':
        return literal("null");
      default:
        return number();
    }
  }

  // A row: any value; when it is an object, where its last "id" lies if that is a plain string.
  bool row(ServerDataApplier::RowText& out) {
    skipSpace();
    out.offset = offset();
    if (at_ != end_ && *at_ == '{') {
      ++at_;
      const bool read = members('}', [&] {
        std::string_view name;
        if (!key(name))
          return false;
        if (name == "id") {
          out.hasId = false;
          if (peek('"')) {
            std::string_view id;
            if (!plainString(id))
              return false;
            out.hasId = true;
            out.idOffset = uint32_t(id.data() - begin_);
            out.idLength = uint32_t(id.size());
            return true;
          }
        }
        return value(1);
      });
      if (!read)
        return false;
    } else if (!value(0)) {
      return false;
    }
    out.length = offset() - out.offset;
    return true;
  }

  // The members of a bracketed list whose opening bracket has been read: `member` reads one at a time, up
  // to the closing bracket.
  template <typename Member>
  bool members(char close, Member member) {
    if (take(close))
      return true;
    do {
      if (!member())
        return false;
    } while (take(','));
    return take(close);
  }

 private:
  bool literal(std::string_view word) {
    if (size_t(end_ - at_) < word.size() || std::memcmp(at_, word.data(), word.size()) != 0)
      return false;
    at_ += word.size();
    return true;
  }

  bool object(int depth) {
    if (depth >= kMaxRowNesting)
      return false;
    ++at_;
    return members('}', [&] {
      std::string_view name;
      return key(name) && value(depth + 1);
    });
  }

  bool array(int depth) {
    if (depth >= kMaxRowNesting)
      return false;
    ++at_;
    return members(']', [&] { return value(depth + 1); });
  }

  bool utf8Sequence() {
    const size_t length =
        json_scan::utf8SequenceLength(reinterpret_cast<const unsigned char*>(at_), size_t(end_ - at_));
    at_ += length;
    return length != 0;
  }

  static bool hex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
  }

  int codeUnit() {
    if (end_ - at_ < 4 || !std::all_of(at_, at_ + 4, hex))
      return -1;
    int unit = 0;
    std::from_chars(at_, at_ + 4, unit, 16);
    at_ += 4;
    return unit;
  }

  bool escape() {
    if (at_ == end_)
      return false;
    const char c = *at_++;
    if (std::string_view("\"\\/bfnrt").find(c) != std::string_view::npos)
      return true;
    if (c != 'u')
      return false;
    const int unit = codeUnit();
    if (unit < 0 || (unit >= 0xDC00 && unit <= 0xDFFF))
      return false;
    if (unit < 0xD800 || unit > 0xDBFF)
      return true;
    // A high surrogate is followed by its low one.
    if (end_ - at_ < 2 || at_[0] != '\\' || at_[1] != 'u')
      return false;
    at_ += 2;
    const int low = codeUnit();
    return low >= 0xDC00 && low <= 0xDFFF;
  }

  bool string() {
    ++at_;
    return stringRest(true);
  }

  // A string's text after its opening quote, up to and past its closing one. Without `escapes` a backslash
  // ends it as unreadable, as do a control character and a broken UTF-8 sequence.
  bool stringRest(bool escapes) {
    for (;;) {
      at_ = json_scan::plainRunEnd(at_, end_);
      if (at_ == end_)
        return false;
      const auto c = static_cast<unsigned char>(*at_);
      if (c == '"') {
        ++at_;
        return true;
      }
      if (c == '\\' && escapes) {
        ++at_;
        if (!escape())
          return false;
      } else if (c < 0x80 || !utf8Sequence()) {
        return false;
      }
    }
  }

  // A number that converts exactly, as the strict reader reads it.
  bool number() {
    const std::optional<json_scan::Number> number = json_scan::readNumber(at_, end_);
    if (number)
      at_ = number->end;
    return number.has_value();
  }

  const char* begin_;
  const char* at_;
  const char* end_;

 public:
  // Rows the page may still hold; the scan stops once one more comes.
  std::size_t rowsLeft = kMaxPageRows;
  bool tooManyRows = false;
};

// A bracketed list: `member` reads one member at a time, up to the closing bracket.
template <typename Member>
bool list(Scanner& scan, char open, char close, Member member) {
  return scan.take(open) && scan.members(close, member);
}

bool rows(Scanner& scan, std::vector<ServerDataApplier::RowText>& out) {
  return list(scan, '[', ']', [&] {
    if (scan.rowsLeft == 0) {
      scan.tooManyRows = true;
      return false;
    }
    --scan.rowsLeft;
    ServerDataApplier::RowText row;
    if (!scan.row(row))
      return false;
    out.push_back(row);
    return true;
  });
}

bool workspace(Scanner& scan, const std::shared_ptr<const QByteArray>& text,
               ServerDataApplier::TextRows& out) {
  out.text = text;
  return list(scan, '{', '}', [&] {
    std::string_view name;
    if (!scan.key(name))
      return false;
    std::optional<std::vector<ServerDataApplier::RowText>>* kind = nullptr;
    if (name == "tags")
      kind = &out.tags;
    else if (name == "activities")
      kind = &out.activities;
    else if (name == "knowledge")
      kind = &out.knowledge;
    else if (name == "activity_exceptions")
      kind = &out.exceptions;
    return kind != nullptr && !kind->has_value() && rows(scan, kind->emplace());
  });
}

bool workspaces(Scanner& scan, const std::shared_ptr<const QByteArray>& text, PageRows& out) {
  const bool read = list(scan, '{', '}', [&] {
    std::string_view id;
    if (!scan.key(id))
      return false;
    auto& [name, rows] = out.workspaces.emplace_back(std::string(id), ServerDataApplier::TextRows{});
    return workspace(scan, text, rows);
  });
  if (!read)
    return false;
  std::sort(out.workspaces.begin(), out.workspaces.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  return std::adjacent_find(out.workspaces.begin(), out.workspaces.end(), [](const auto& a, const auto& b) {
           return a.first == b.first;
         }) == out.workspaces.end();
}

bool data(Scanner& scan, const std::shared_ptr<const QByteArray>& text, PageRows& out) {
  std::string_view name;
  return scan.take('{') && scan.key(name) && name == "ws" && workspaces(scan, text, out) && scan.take('}');
}

}  // namespace

std::expected<PageRows, PageRowsRefusal> splitPageRows(std::shared_ptr<const QByteArray> text) {
  const auto otherShape = std::unexpected(PageRowsRefusal::otherShape);
  // Offsets are held in 32 bits.
  if (!text || text->size() >= qsizetype(std::numeric_limits<uint32_t>::max()))
    return otherShape;
  Scanner scan(std::string_view(text->constData(), size_t(text->size())));
  PageRows page;
  bool kindSeen = false;
  bool dataSeen = false;
  if (!scan.take('{'))
    return otherShape;
  do {
    std::string_view name;
    if (!scan.key(name))
      return otherShape;
    if (name == "t" && !kindSeen) {
      std::string_view kind;
      if (!scan.plainString(kind) || (kind != "sync_full" && kind != "sync_update"))
        return otherShape;
      kindSeen = true;
    } else if (name == "d" && !dataSeen) {
      if (!data(scan, text, page))
        return scan.tooManyRows ? std::unexpected(PageRowsRefusal::tooManyRows) : otherShape;
      dataSeen = true;
    } else {
      return otherShape;
    }
  } while (scan.take(','));
  if (!scan.take('}') || !kindSeen || !dataSeen || !scan.atEnd())
    return otherShape;
  return page;
}

bool holdsTooManyRows(const nlohmann::json& data) {
  const auto ws = data.find("ws");
  if (ws == data.end() || !ws->is_object())
    return false;
  std::size_t rows = 0;
  for (const auto& [id, workspace] : ws->items()) {
    if (!workspace.is_object())
      continue;
    for (const char* kind : {"tags", "activities", "knowledge", "activity_exceptions"})
      if (const auto found = workspace.find(kind); found != workspace.end() && found->is_array())
        rows += found->size();
  }
  return rows > kMaxPageRows;
}

}  // namespace quelta
