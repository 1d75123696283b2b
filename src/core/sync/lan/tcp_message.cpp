#include "core/sync/lan/tcp_message.h"

#include "core/sync/lan/buffer_shelf.h"
#include "core/text/json_input.h"

#include <cstdint>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

namespace quelta {
namespace {

using Json = nlohmann::ordered_json;

// Frames are small objects around long texts (sealed data in Base64). A text of printable ASCII without
// quotes or backslashes reads and writes as itself, so such frames are copied in one pass each way instead
// of going through the general reader and writer byte by byte; anything else takes the general way, which
// gives the same result.
bool isPlainText(std::string_view text) {
  // Eight bytes at a time: each test sets the high bit of a byte's lane when some byte of the word is out
  // of place (a borrow may mark a neighbour too, but never when the word is clean).
  constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
  constexpr std::uint64_t kHighs = 0x8080808080808080ULL;
  const auto hasZero = [](std::uint64_t v) { return (v - kOnes) & ~v & kHighs; };
  std::uint64_t found = 0;
  size_t at = 0;
  for (; at + 8 <= text.size(); at += 8) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + at, 8);
    found |= (word - kOnes * 0x20) & ~word & kHighs;  // below 0x20
    found |= ((word + kOnes) | word) & kHighs;        // 0x7F and above
    found |= hasZero(word ^ (kOnes * '"')) | hasZero(word ^ (kOnes * '\\'));
  }
  bool other = found != 0;
  for (; at < text.size(); ++at) {
    const auto u = static_cast<unsigned char>(text[at]);
    other |= (u < 0x20) | (u > 0x7E) | (u == '"') | (u == '\\');
  }
  return !other;
}

// The length of the value's JSON text when it is made of objects and plain texts only.
std::optional<size_t> plainLength(const Json& value) {
  if (value.is_string()) {
    const auto& text = value.get_ref<const std::string&>();
    return isPlainText(text) ? std::optional(text.size() + 2) : std::nullopt;
  }
  if (!value.is_object())
    return std::nullopt;
  size_t length = 2 + (value.empty() ? 0 : value.size() - 1);  // braces and commas
  for (const auto& [key, member] : value.items()) {
    const auto inner = plainLength(member);
    if (!isPlainText(key) || !inner)
      return std::nullopt;
    length += key.size() + 3 + *inner;  // quotes and colon
  }
  return length;
}

// Writes a value plainLength() accepted, as dump() would.
void appendPlain(QByteArray& out, const Json& value) {
  if (value.is_string()) {
    const auto& text = value.get_ref<const std::string&>();
    out.append('"').append(text.data(), qsizetype(text.size())).append('"');
    return;
  }
  out.append('{');
  bool first = true;
  for (const auto& [key, member] : value.items()) {
    if (!first)
      out.append(',');
    first = false;
    out.append('"').append(key.data(), qsizetype(key.size())).append("\":");
    appendPlain(out, member);
  }
  out.append('}');
}

// A long text (sealed data) goes into room kept from an earlier frame's, which is already in memory.
std::string copied(std::string_view text) {
  if (qsizetype(text.size()) < BufferShelf<std::string>::kMinKept)
    return std::string(text);
  std::string kept = sealedTextShelf().take();
  kept.assign(text);
  return kept;
}

// Reads a line made of objects and plain texts only, with no white space, within the frame's limits and
// without repeated keys; none for anything else, which the general reader then reads (or refuses).
class PlainReader {
 public:
  explicit PlainReader(std::string_view text) : text_(text) {}

  std::optional<Json> whole() {
    auto value = object(0);
    if (!value || at_ != text_.size())
      return std::nullopt;
    return value;
  }

 private:
  bool take(char c) {
    if (at_ >= text_.size() || text_[at_] != c)
      return false;
    ++at_;
    return true;
  }
  bool next(char c) const { return at_ < text_.size() && text_[at_] == c; }

  std::optional<std::string_view> string() {
    if (!take('"'))
      return std::nullopt;
    const auto end = text_.find('"', at_);
    if (end == std::string_view::npos)
      return std::nullopt;
    const std::string_view text = text_.substr(at_, end - at_);
    if (!isPlainText(text))
      return std::nullopt;
    at_ = end + 1;
    return text;
  }

  std::optional<Json> object(int depth) {
    if (depth >= TcpMessage::kMaxDepth || !take('{'))
      return std::nullopt;
    // Gathered first, so that the object is built at its final size: growing it would copy its members,
    // long texts included.
    std::vector<std::pair<std::string, Json>> members;
    if (!take('}')) {
      for (;;) {
        const auto key = string();
        if (!key || qsizetype(members.size()) >= TcpMessage::kMaxObjectMembers || !take(':'))
          return std::nullopt;
        for (const auto& member : members)
          if (member.first == *key)
            return std::nullopt;
        std::optional<Json> value;
        if (next('"')) {
          if (const auto text = string())
            value = Json(copied(*text));
        } else {
          value = object(depth + 1);
        }
        if (!value)
          return std::nullopt;
        members.emplace_back(std::string(*key), std::move(*value));
        if (take('}'))
          break;
        if (!take(','))
          return std::nullopt;
      }
    }
    Json result = Json::object();
    auto& map = result.get_ref<Json::object_t&>();
    map.reserve(members.size());
    for (auto& [key, value] : members)
      map.emplace(std::move(key), std::move(value));
    return result;
  }

  std::string_view text_;
  size_t at_ = 0;
};

}  // namespace

nlohmann::ordered_json TcpMessage::toJson() const {
  return nlohmann::ordered_json{{"type", type.toStdString()}, {"payload", payload}};
}

TcpMessage TcpMessage::fromJson(const nlohmann::ordered_json& json) {
  return fromJson(nlohmann::ordered_json(json));
}

TcpMessage TcpMessage::fromJson(nlohmann::ordered_json&& json) {
  if (!json.is_object())
    throw std::invalid_argument("the frame is not a JSON object");
  const auto type = json.find("type");
  if (type == json.end() || !type->is_string())
    throw std::invalid_argument("the frame's \"type\" is not text");
  TcpMessage message{QString::fromStdString(type->get_ref<const std::string&>())};
  const auto payload = json.find("payload");
  if (payload != json.end() && !payload->is_null()) {
    if (!payload->is_object())
      throw std::invalid_argument("the frame's \"payload\" is not an object");
    message.payload = std::move(*payload);
  }
  return message;
}

QByteArray TcpMessage::toLine() const {
  // Written in parts, so that a payload of many megabytes is not copied into a whole object first.
  const std::string typeText = nlohmann::ordered_json(type.toStdString()).dump();
  const auto plain = plainLength(payload);
  const std::string payloadText = plain ? std::string() : payload.dump();
  QByteArray line;
  line.reserve(qsizetype(typeText.size() + (plain ? *plain : payloadText.size())) + 24);
  line.append("{\"type\":").append(typeText.data(), qsizetype(typeText.size())).append(",\"payload\":");
  if (plain)
    appendPlain(line, payload);
  else
    line.append(payloadText.data(), qsizetype(payloadText.size()));
  line.append("}\n");
  return line;
}

TcpMessage TcpMessage::fromLine(QByteArrayView line) {
  if (auto plain = PlainReader(std::string_view(line.data(), size_t(line.size()))).whole())
    return fromJson(std::move(*plain));
  auto json = parseJsonInput<nlohmann::ordered_json>(
      std::string_view(line.data(), size_t(line.size())),
      {kMaxDepth, kMaxObjectMembers, jsonBuildBudget(size_t(line.size()))});
  if (!json)
    throw std::invalid_argument(json.error().message);
  return fromJson(std::move(*json));
}

}  // namespace quelta
