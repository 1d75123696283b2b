#include "core/sync/lan/base64_text.h"

#include <QtEndian>

#include <array>
#include <cstdint>
#include <cstring>

namespace quelta {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Two output characters for every 12 bits of input.
constexpr std::array<std::array<char, 2>, 4096> kPairs = [] {
  std::array<std::array<char, 2>, 4096> pairs{};
  for (int i = 0; i < 4096; ++i)
    pairs[size_t(i)] = {kAlphabet[i >> 6], kAlphabet[i & 63]};
  return pairs;
}();

// The same pairs as two-byte words in memory order, to be stored four at a time.
constexpr std::array<std::uint16_t, 4096> kPairWords = [] {
  std::array<std::uint16_t, 4096> words{};
  for (size_t i = 0; i < 4096; ++i)
    words[i] = std::uint16_t(std::uint8_t(kPairs[i][0]) | std::uint8_t(kPairs[i][1]) << 8);
  return words;
}();

constexpr std::uint32_t kInvalid = 1u << 24;

// The value of each character, already shifted to its place in a group of four: or-ing the four gives the
// group's 24 bits, with kInvalid set when any of them is not in the alphabet.
template <int Shift>
constexpr std::array<std::uint32_t, 256> placed() {
  std::array<std::uint32_t, 256> table{};
  table.fill(kInvalid);
  for (std::uint32_t i = 0; i < 64; ++i)
    table[static_cast<unsigned char>(kAlphabet[i])] = i << Shift;
  return table;
}
constexpr auto kFirst = placed<18>();
constexpr auto kSecond = placed<12>();
constexpr auto kThird = placed<6>();
constexpr auto kFourth = placed<0>();

std::uint32_t group(const unsigned char* p) {
  return kFirst[p[0]] | kSecond[p[1]] | kThird[p[2]] | kFourth[p[3]];
}

std::optional<QByteArray> decodeWithQt(std::string_view text) {
  auto decoded = QByteArray::fromBase64Encoding(QByteArray(text.data(), qsizetype(text.size())),
                                                QByteArray::AbortOnBase64DecodingErrors);
  if (!decoded)
    return std::nullopt;
  return std::move(decoded.decoded);
}

}  // namespace

void appendBase64(std::string& out, QByteArrayView bytes) {
  const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
  const size_t size = size_t(bytes.size());
  const size_t start = out.size();
  const size_t end = start + (size + 2) / 3 * 4;
  // The size is returned as computed: the one handed to the writer may be the larger capacity.
  out.resize_and_overwrite(end, [&](char* const begin, size_t) {
    char* p = begin + start;
    size_t i = 0;
    // Six bytes at a time while a whole word can be read: their 48 bits are four pairs of characters.
    for (; i + 8 <= size; i += 6) {
      std::uint64_t word;
      std::memcpy(&word, in + i, 8);
      word = qFromBigEndian(word);
      const std::uint64_t chars = std::uint64_t(kPairWords[word >> 52]) |
                                  std::uint64_t(kPairWords[(word >> 40) & 0xFFF]) << 16 |
                                  std::uint64_t(kPairWords[(word >> 28) & 0xFFF]) << 32 |
                                  std::uint64_t(kPairWords[(word >> 16) & 0xFFF]) << 48;
      const std::uint64_t stored = qToLittleEndian(chars);
      std::memcpy(p, &stored, 8);
      p += 8;
    }
    for (; i + 3 <= size; i += 3) {
      const std::uint32_t v = std::uint32_t(in[i]) << 16 | std::uint32_t(in[i + 1]) << 8 | in[i + 2];
      const auto& high = kPairs[v >> 12];
      const auto& low = kPairs[v & 0xFFF];
      p[0] = high[0];
      p[1] = high[1];
      p[2] = low[0];
      p[3] = low[1];
      p += 4;
    }
    if (i + 1 == size) {
      const std::uint32_t v = std::uint32_t(in[i]) << 16;
      p[0] = kAlphabet[v >> 18];
      p[1] = kAlphabet[(v >> 12) & 63];
      p[2] = '=';
      p[3] = '=';
    } else if (i + 2 == size) {
      const std::uint32_t v = std::uint32_t(in[i]) << 16 | std::uint32_t(in[i + 1]) << 8;
      p[0] = kAlphabet[v >> 18];
      p[1] = kAlphabet[(v >> 12) & 63];
      p[2] = kAlphabet[(v >> 6) & 63];
      p[3] = '=';
    }
    return end;
  });
}

std::string toBase64Text(QByteArrayView bytes) {
  std::string out;
  appendBase64(out, bytes);
  return out;
}

size_t decodeBase64Into(std::string_view text, unsigned char* out, bool final) {
  const size_t size = text.size();
  if (size % 4 != 0)
    return kBase64Invalid;
  if (size == 0)
    return 0;
  const auto* in = reinterpret_cast<const unsigned char*>(text.data());
  const size_t padding = !final || in[size - 1] != '=' ? 0 : in[size - 2] != '=' ? 1 : 2;
  const size_t whole = size / 4 - (padding > 0 ? 1 : 0);
  unsigned char* o = out;
  std::uint32_t invalid = 0;
  for (size_t g = 0; g < whole; ++g) {
    const std::uint32_t v = group(in + 4 * g);
    invalid |= v;
    o[0] = static_cast<unsigned char>(v >> 16);
    o[1] = static_cast<unsigned char>(v >> 8);
    o[2] = static_cast<unsigned char>(v);
    o += 3;
  }
  if (padding > 0) {
    const unsigned char* last = in + size - 4;
    const unsigned char filled[4] = {last[0], last[1],
                                     padding == 1 ? last[2] : static_cast<unsigned char>('A'), 'A'};
    const std::uint32_t v = group(filled);
    invalid |= v;
    *o++ = static_cast<unsigned char>(v >> 16);
    if (padding == 1)
      *o++ = static_cast<unsigned char>(v >> 8);
  }
  return invalid & kInvalid ? kBase64Invalid : size_t(o - out);
}

std::optional<QByteArray> fromBase64Text(std::string_view text) {
  // Whole groups of four with at most the last one padded take the quick way; every other text is read
  // by Qt itself, so that what is accepted and what comes of it stay exactly the same.
  const size_t size = text.size();
  if (size == 0 || size % 4 != 0)
    return decodeWithQt(text);
  const size_t padding = text[size - 1] != '=' ? 0 : text[size - 2] != '=' ? 1 : 2;
  QByteArray out(qsizetype(size / 4 * 3 - padding), Qt::Uninitialized);
  if (decodeBase64Into(text, reinterpret_cast<unsigned char*>(out.data()), true) == kBase64Invalid)
    return decodeWithQt(text);
  return out;
}

}  // namespace quelta
