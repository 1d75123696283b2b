/*
 * Sets, for each added word, the bits that BloomFilter::mightContain will test, and serialises
 * them behind the header. Words can still be added after toBytes, which builds a separate array.
 */
#include "shared/proofreading/bloom_filter_writer.h"

#include "shared/proofreading/bloom_filter.h"

#include <QtEndian>

namespace quelta {

BloomFilterWriter::BloomFilterWriter(quint32 bitCount, quint8 hashCount)
    : bitCount_(bitCount), hashCount_(hashCount), bits_((std::int64_t(bitCount) + 7) / 8, '\0') {
  Q_ASSERT(bitCount > 0 && hashCount > 0);
}

void BloomFilterWriter::add(const QString& word) {
  const QByteArray utf8 = normalizeForSpelling(word).toUtf8();
  const std::int64_t h1 = BloomFilter::firstHash(utf8);
  const std::int64_t h2 = BloomFilter::secondHash(utf8);
  char* data = bits_.data();
  for (int i = 0; i < hashCount_; ++i) {
    const std::int64_t p = (h1 + i * h2) % bitCount_;
    // OR keeps the bits of earlier words, so words may share positions and adding one twice
    // changes nothing.
    data[p >> 3] = static_cast<char>(static_cast<quint8>(data[p >> 3]) | (1u << (p & 7)));
  }
}

QByteArray BloomFilterWriter::toBytes() const {
  // Zero filling leaves the reserved bytes 9 to 15 at 0.
  QByteArray out(BloomFilter::headerSize, '\0');
  out[0] = 'K';
  out[1] = 'W';
  out[2] = 'B';
  out[3] = '1';
  qToBigEndian<quint32>(static_cast<quint32>(bitCount_), out.data() + 4);
  out[8] = static_cast<char>(hashCount_);
  out.append(bits_);
  return out;
}

}  // namespace quelta
