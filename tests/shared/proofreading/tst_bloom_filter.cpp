#include "shared/proofreading/bloom_filter.h"
#include "shared/proofreading/bloom_filter_writer.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace quelta;

namespace {

QByteArray header(quint32 bitCount, quint8 hashCount) {
  QByteArray bytes("KWB1");
  bytes.append(static_cast<char>(bitCount >> 24));
  bytes.append(static_cast<char>(bitCount >> 16));
  bytes.append(static_cast<char>(bitCount >> 8));
  bytes.append(static_cast<char>(bitCount));
  bytes.append(static_cast<char>(hashCount));
  bytes.append(7, '\0');
  return bytes;
}

// A file of m bits and k probes in which only the given bits are set.
QByteArray fileWithBits(quint32 bitCount, quint8 hashCount, std::initializer_list<int> setBits) {
  QByteArray bits((bitCount + 7) / 8, '\0');
  for (const int bit : setBits) {
    bits[bit / 8] = static_cast<char>(bits[bit / 8] | (1 << (bit % 8)));
  }
  return header(bitCount, hashCount) + bits;
}

}  // namespace

class TestBloomFilter : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void rejectsInvalidFiles_data() {
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray valid = header(16, 3) + QByteArray(2, '\0');
    QTest::newRow("15 bytes") << valid.first(15);
    for (int i = 0; i < 4; ++i) {
      QByteArray wrongMagic = valid;
      wrongMagic[i] = static_cast<char>(wrongMagic[i] + 1);
      QTest::newRow(qPrintable(u"magic byte %1"_s.arg(i))) << wrongMagic;
    }
    QTest::newRow("lower-case magic") << QByteArray("kwb1") + valid.mid(4);
    QTest::newRow("m = 0") << header(0, 3) + QByteArray(2, '\0');
    QTest::newRow("k = 0") << header(16, 0) + QByteArray(2, '\0');
    QTest::newRow("m = 9 with one byte of bits") << header(9, 1) + QByteArray(1, '\0');
    QTest::newRow("m = 256 with 31 bytes") << header(256, 1) + QByteArray(31, '\0');
    QTest::newRow("header only") << header(8, 1);
    QTest::newRow("empty") << QByteArray();
  }
  void rejectsInvalidFiles() {
    QFETCH(QByteArray, bytes);
    QVERIFY(!BloomFilter::decode(bytes).has_value());
  }

  void readsHeader() {
    const auto nine = BloomFilter::decode(header(9, 1) + QByteArray(2, '\0'));
    QVERIFY(nine.has_value());
    QCOMPARE(nine->bitCount(), 9);
    QCOMPARE(nine->hashCount(), 1);

    // Big-endian, and k up to 255.
    QByteArray bytes = header(0, 255) + QByteArray(32, '\0');
    bytes[6] = 0x01;
    const auto filter = BloomFilter::decode(bytes);
    QVERIFY(filter.has_value());
    QCOMPARE(filter->bitCount(), 256);
    QCOMPARE(filter->hashCount(), 255);

    // The full 32-bit range of m; a file that short is refused for its missing bits, not misread.
    QVERIFY(!BloomFilter::decode(header(0xFFFFFFFFu, 1) + QByteArray(16, '\0')).has_value());

    // Bytes past ceil(m / 8) are allowed and stay in the view.
    const auto padded = BloomFilter::decode(header(8, 1) + QByteArray(5, '\0'));
    QVERIFY(padded.has_value());
    QCOMPARE(padded->bits().size(), 5);
  }

  // "a" is the single byte 97, so with one probe it lands on bit 97 mod m.
  void bitOrder_data() {
    QTest::addColumn<quint32>("bitCount");
    QTest::addColumn<int>("bit");
    QTest::newRow("bit 0 is 0x01 of the first byte") << 97u << 0;
    QTest::newRow("bit 7 is 0x80 of the first byte") << 90u << 7;
    QTest::newRow("bit 8 is 0x01 of the second byte") << 89u << 8;
    QTest::newRow("bit 97") << 256u << 97;
  }
  void bitOrder() {
    QFETCH(quint32, bitCount);
    QFETCH(int, bit);
    const auto only = BloomFilter::decode(fileWithBits(bitCount, 1, {bit}));
    QVERIFY(only->mightContain(u"a"_s));
    QCOMPARE(only->bits().at(bit / 8), static_cast<char>(1 << (bit % 8)));

    QByteArray allButOne = fileWithBits(bitCount, 1, {});
    allButOne.replace(BloomFilter::headerSize, allButOne.size() - BloomFilter::headerSize,
                      QByteArray(allButOne.size() - BloomFilter::headerSize, '\xFF'));
    allButOne[BloomFilter::headerSize + bit / 8] = static_cast<char>(~(1 << (bit % 8)));
    QVERIFY(!BloomFilter::decode(allButOne)->mightContain(u"a"_s));
  }

  void probes() {
    // Second probe at (h1 + h2) mod m: "a" hashes to 97 under both, so its probes are bits 97 and 194.
    QVERIFY(BloomFilter::decode(fileWithBits(1000, 2, {97, 194}))->mightContain(u"a"_s));
    QVERIFY(!BloomFilter::decode(fileWithBits(1000, 2, {97}))->mightContain(u"a"_s));
    QVERIFY(!BloomFilter::decode(fileWithBits(1000, 2, {194}))->mightContain(u"a"_s));

    // "ab": h1 = 97 * 31 + 98 = 3105, h2 = 97 * 131 + 98 = 12805.
    QVERIFY(BloomFilter::decode(fileWithBits(65536, 2, {3105, 15910}))->mightContain(u"ab"_s));

    // Hashed over UTF-8 bytes: "ж" is D0 B6, so h1 = 208 * 31 + 182 = 6630 (not its code point 1078).
    QVERIFY(BloomFilter::decode(fileWithBits(100000, 1, {6630}))->mightContain(u"ж"_s));
    QVERIFY(!BloomFilter::decode(fileWithBits(100000, 1, {1078}))->mightContain(u"ж"_s));

    // The empty word hashes to 0 under both.
    QVERIFY(BloomFilter::decode(fileWithBits(64, 3, {0}))->mightContain(QString()));

    // A long word wraps both moduli; positions must stay within m.
    const QString longWord(4000, u'я');
    QVERIFY(BloomFilter::decode(header(7, 255) + QByteArray(1, '\x7F'))->mightContain(longWord));
  }

  void fullAndEmptyFilters() {
    const auto full = BloomFilter::decode(header(64, 7) + QByteArray(8, '\xFF'));
    const auto empty = BloomFilter::decode(header(64, 7) + QByteArray(8, '\0'));
    for (const QString& word : {u"house"_s, u"дом"_s, u""_s, u"xq"_s}) {
      QVERIFY(full->mightContain(word));
      QVERIFY(!empty->mightContain(word));
    }
  }

  void normalizes_data() {
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("normalized");
    QTest::newRow("capital Ё") << u"Ёлка"_s << u"елка"_s;
    QTest::newRow("small ё inside") << u"ЕЩЁ"_s << u"еще"_s;
    QTest::newRow("Latin") << u"House"_s << u"house"_s;
    QTest::newRow("sharp s kept") << u"Straße"_s << u"straße"_s;
    QTest::newRow("accented capital") << u"ÉTÉ"_s << u"été"_s;
  }
  void normalizes() {
    QFETCH(QString, word);
    QFETCH(QString, normalized);
    QCOMPARE(normalizeForSpelling(word), normalized);
  }

  void writerRoundTrip() {
    BloomFilterWriter writer(1000, 5);
    const QStringList words = {u"дом"_s, u"House"_s, u"Ёж"_s, u"l'homme"_s};
    for (const QString& word : words) {
      writer.add(word);
    }
    const QByteArray bytes = writer.toBytes();
    QCOMPARE(bytes.size(), 16 + 125);
    QCOMPARE(bytes.first(16), header(1000, 5));

    const auto filter = BloomFilter::decode(bytes);
    QVERIFY(filter.has_value());
    QCOMPARE(filter->bitCount(), 1000);
    QCOMPARE(filter->hashCount(), 5);
    for (const QString& word : words) {
      QVERIFY2(filter->mightContain(normalizeForSpelling(word)), qPrintable(word));
    }
    QVERIFY(filter->mightContain(u"еж"_s));
    QVERIFY(!filter->mightContain(u"cat"_s));
    QVERIFY(!filter->mightContain(u"House"_s));  // looked up only in normalised form
  }
};

QTEST_GUILESS_MAIN(TestBloomFilter)
#include "tst_bloom_filter.moc"
