/*
 * Validates the header once in decode, so that lookups can index the bits and divide by the bit
 * count without further checks. A lookup derives two hashes from the word's UTF-8 bytes, combines
 * them into k bit positions and stops at the first clear bit.
 */
#include "shared/proofreading/bloom_filter.h"

#include <QtEndian>

namespace quelta {

namespace {
constexpr char magic[] = {'K', 'W', 'B', '1'};
}  // namespace

std::optional<BloomFilter> BloomFilter::decode(const QByteArray& bytes) {
  if (bytes.size() < headerSize) {
    return std::nullopt;
  }
  if (QByteArrayView(bytes).first(4) != QByteArrayView(magic, 4)) {
    return std::nullopt;
  }
  // Held in 64 bits so that adding 7 below cannot wrap for counts near 2^32.
  const std::int64_t bitCount = qFromBigEndian<quint32>(bytes.constData() + 4);
  if (bitCount == 0) {
    return std::nullopt;
  }
  const int hashCount = static_cast<quint8>(bytes.at(8));
  if (hashCount == 0) {
    return std::nullopt;
  }
  if (bytes.size() - headerSize < (bitCount + 7) / 8) {
    return std::nullopt;
  }
  return BloomFilter(bytes, bitCount, hashCount);
}

std::int64_t BloomFilter::polyHash(QByteArrayView bytes, std::int64_t base, std::int64_t modulus) {
  // h < 2^31 and base <= 131 keep h * base + byte well inside 64 bits.
  std::int64_t h = 0;
  for (const char c : bytes) {
    h = (h * base + static_cast<quint8>(c)) % modulus;
  }
  return h;
}

std::int64_t BloomFilter::firstHash(QByteArrayView utf8) {
  return polyHash(utf8, 31, 2147483647);
}

std::int64_t BloomFilter::secondHash(QByteArrayView utf8) {
  return polyHash(utf8, 131, 2147483629);
}

bool BloomFilter::mightContain(const QString& word) const {
  const QByteArray utf8 = word.toUtf8();
  const std::int64_t h1 = firstHash(utf8);
  const std::int64_t h2 = secondHash(utf8);
  const auto* data = reinterpret_cast<const quint8*>(bytes_.constData()) + headerSize;
  for (int i = 0; i < hashCount_; ++i) {
    // For p = 13 the test reads byte 1 under mask 1 << 5. The writer must place bits by this same
    // formula, or stored words would be reported absent.
    const std::int64_t p = (h1 + i * h2) % bitCount_;
    if ((data[p >> 3] & (1u << (p & 7))) == 0) {
      return false;
    }
  }
  return true;
}

QString normalizeForSpelling(const QString& word) {
  // Lowering first turns Ё into ё, so one replacement covers both cases.
  QString lower = word.toLower();
  lower.replace(QChar(0x0451), QChar(0x0435));
  return lower;
}

}  // namespace quelta
