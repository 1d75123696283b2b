#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace quelta {

// Builds a dictionary file that BloomFilter::decode reads: the header, then exactly ceil(m / 8) bytes
// of bits with every probe of every added word set.
class BloomFilterWriter {
 public:
  // bitCount (m) and hashCount (k) must both be at least 1.
  BloomFilterWriter(quint32 bitCount, quint8 hashCount);

  // Adds the word in its normalised form, as it will be looked up.
  void add(const QString& word);

  QByteArray toBytes() const;

 private:
  std::int64_t bitCount_;
  int hashCount_;
  QByteArray bits_;
};

}  // namespace quelta
