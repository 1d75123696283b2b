#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

namespace quelta {

// A spelling dictionary: a Bloom filter read from a "KWB1" file. A word it does not contain is certainly
// absent from the list the file was built from; a word it might contain counts as known.
//
// File layout: "KWB1", the bit count m (u32, big-endian), the probe count k (u8), seven reserved bytes,
// then at least ceil(m / 8) bytes of bits, bit i under the mask 1 << (i % 8) of byte 16 + i / 8.
class BloomFilter {
 public:
  static constexpr int headerSize = 16;

  // The filter over the whole content of a dictionary file, or none when the bytes are not one. The
  // bytes are shared, not copied.
  static std::optional<BloomFilter> decode(const QByteArray& bytes);

  // Whether every probe bit of the (already normalised) word is set.
  bool mightContain(const QString& word) const;

  // The bit array: the file's bytes from the end of the header on, including any unused tail.
  QByteArrayView bits() const { return QByteArrayView(bytes_).sliced(headerSize); }
  std::int64_t bitCount() const { return bitCount_; }
  int hashCount() const { return hashCount_; }

  // The two hashes of a word's UTF-8 bytes that place its probes; the writer uses the same ones.
  static std::int64_t firstHash(QByteArrayView utf8);
  static std::int64_t secondHash(QByteArrayView utf8);

 private:
  BloomFilter(QByteArray bytes, std::int64_t bitCount, int hashCount)
      : bytes_(std::move(bytes)), bitCount_(bitCount), hashCount_(hashCount) {}

  static std::int64_t polyHash(QByteArrayView bytes, std::int64_t base, std::int64_t modulus);

  QByteArray bytes_;
  std::int64_t bitCount_ = 0;
  int hashCount_ = 0;
};

// The form in which words are looked up and stored: Unicode lower case, then every "ё" as "е".
QString normalizeForSpelling(const QString& word);

}  // namespace quelta
