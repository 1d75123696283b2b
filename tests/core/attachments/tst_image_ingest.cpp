/*
 * Feeds generated images and hand-made headers to image ingest and checks the tiers that come back
 * or the failure that is thrown. The two table-driven tests run each row through
 * processInBackground, wait for it, and compare sizes, mime types or the failure code. One further
 * test starts more ingests than the global pool has threads and compares each with a synchronous
 * run. The last one approaches the byte and pixel limits from the side that must be accepted. The
 * tests share no state, so they can run in any order.
 */
#include "core/attachments/image_ingest.h"
#include "image_fixtures.h"
#include "support/wait.h"

#include <QTest>
#include <QThreadPool>

#include <vector>

using namespace quelta;
using namespace quelta::testing;
using namespace Qt::StringLiterals;

// The refusal table passes this enum through addColumn and QFETCH, which work by meta type. The
// macro specialises a Qt template, so it stands at global scope with the qualified name.
Q_DECLARE_METATYPE(quelta::ImageIngestFailure)

namespace {

// A missing tier gives the invalid QSize(), which is what the table uses for "no such tier". Bytes
// that do not decode give a null image of size 0 x 0, which differs from it, so a broken tier
// cannot pass as an absent one.
QSize sizeOf(const std::optional<QByteArray>& png) {
  if (!png)
    return {};
  const QImage image = QImage::fromData(*png, "png");
  return image.size();
}

}  // namespace

class TestImageIngest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // An empty QSize in the display or thumb column means that the tier must be absent.
  void makesTiersByLongerSide_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("mime");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QSize>("display");
    QTest::addColumn<QSize>("thumb");
    // The longer side sets the scale: 2560 / 5000 = 0.512 turns 4000 into 2048, and 400 / 5000 =
    // 0.08 turns it into 320.
    QTest::newRow("large PNG") << encoded(gradient(5000, 4000, QImage::Format_Grayscale8), "png")
                               << u"image/png"_s << QSize(5000, 4000) << QSize(2560, 2048) << QSize(400, 320);
    QTest::newRow("wide PNG") << encoded(gradient(2000, 1000), "png") << u"image/png"_s << QSize(2000, 1000)
                              << QSize() << QSize(400, 200);
    QTest::newRow("small PNG") << encoded(gradient(300, 300), "png") << u"image/png"_s << QSize(300, 300)
                               << QSize() << QSize();
    // The odd height pins the rounding: 601 * 400 / 800 = 300.5 must come out as 301.
    QTest::newRow("JPEG") << encoded(gradient(800, 601), "jpeg", 95) << u"image/jpeg"_s << QSize(800, 601)
                          << QSize() << QSize(400, 301);
    QTest::newRow("BMP") << encoded(gradient(500, 250), "bmp") << u"image/bmp"_s << QSize(500, 250) << QSize()
                         << QSize(400, 200);
    QTest::newRow("WebP") << encoded(gradient(1200, 900), "webp", 100) << u"image/webp"_s << QSize(1200, 900)
                          << QSize() << QSize(400, 300);
    QTest::newRow("static GIF") << gif(1000, 600, 1) << u"image/gif"_s << QSize(1000, 600) << QSize()
                                << QSize(400, 240);
    // Same size as the static GIF above, but the second frame means that no still thumbnail is
    // expected.
    QTest::newRow("animated GIF") << gif(1000, 600, 2) << u"image/gif"_s << QSize(1000, 600) << QSize()
                                  << QSize();
    // A rough JPEG of noise is smaller than any PNG of it: the tier would not save anything.
    QTest::newRow("PNG not smaller") << encoded(noise(800, 600), "jpeg", 5) << u"image/jpeg"_s
                                     << QSize(800, 600) << QSize() << QSize();
  }
  void makesTiersByLongerSide() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, mime);
    QFETCH(QSize, size);
    QFETCH(QSize, display);
    QFETCH(QSize, thumb);
    const ImageTiers tiers = test::wait(ImageIngest::processInBackground(bytes));
    // The original comes back byte for byte, not encoded anew.
    QCOMPARE(tiers.bytes, bytes);
    QCOMPARE(tiers.originalMime, mime);
    QCOMPARE(QSize(tiers.width, tiers.height), size);
    QCOMPARE(sizeOf(tiers.displayBytes), display);
    QCOMPARE(tiers.displayMime.has_value(), display.isValid());
    if (tiers.displayMime)
      QCOMPARE(*tiers.displayMime, u"image/png"_s);
    QCOMPARE(sizeOf(tiers.thumbBytes), thumb);
  }

  void refusesWhatItCannotTake_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<ImageIngestFailure>("failure");
    // The length is given because the text holds zero bytes; without it the array would end at the
    // first one.
    QByteArray riff("RIFF\x10\x00\x00\x00WAVEfmt ", 16);
    // Eight bytes replace eight, so the size stays one over the limit while the start still reads
    // as PNG. The expected failure is therefore about size, not format.
    QByteArray tooBig(ImageIngest::kMaxBytes + 1, '\0');
    tooBig.replace(0, 8, "\x89PNG\r\n\x1A\n");
    QTest::newRow("empty") << QByteArray() << ImageIngestFailure::unsupportedFormat;
    QTest::newRow("text") << QByteArray("hello, world") << ImageIngestFailure::unsupportedFormat;
    QTest::newRow("RIFF without WEBP") << riff << ImageIngestFailure::unsupportedFormat;
    QTest::newRow("short PNG mark") << QByteArray("\x89PN") << ImageIngestFailure::unsupportedFormat;
    QTest::newRow("PNG mark, no image")
        << QByteArray("\x89PNG\r\n\x1A\nnot really") << ImageIngestFailure::undecodable;
    QTest::newRow("one byte over the size") << tooBig << ImageIngestFailure::tooManyBytes;
    // 10000 * 5001 = 50,010,000 pixels, just over the cap of 50,000,000.
    QTest::newRow("10000 x 5001") << bmpHeaderOnly(10000, 5001) << ImageIngestFailure::tooManyPixels;
    // Within the pixel cap, but far more pixels than the few bytes could hold, in formats decoded in full.
    QTest::newRow("a tiny GIF claiming 3842 x 7455")
        << tinyGif(3842, 7455) << ImageIngestFailure::tooManyPixels;
    QTest::newRow("a BMP header claiming 8323076 x 4")
        << bmpHeaderOnly(8'323'076, 4) + QByteArray(2, '\0') << ImageIngestFailure::tooManyPixels;
    // Exactly 50,000,000 pixels, so the cap alone would let it pass; the small file is what gets
    // it refused. limitsAreInclusive has the same header accepted in a longer file.
    QTest::newRow("a BMP header claiming 10000 x 5000")
        << bmpHeaderOnly(10000, 5000) << ImageIngestFailure::tooManyPixels;
  }
  void refusesWhatItCannotTake() {
    QFETCH(QByteArray, bytes);
    QFETCH(ImageIngestFailure, failure);
    // A refusal surfaces as an exception out of wait. QFAIL returns from the slot, so a wrongly
    // accepted input cannot reach the end as a pass.
    try {
      test::wait(ImageIngest::processInBackground(bytes));
      QFAIL("accepted");
    } catch (const ImageIngestException& error) {
      QCOMPARE(error.failure(), failure);
      QCOMPARE(error.toString(), u"ImageIngestException("_s + imageIngestFailureName(failure) + u')');
    }
  }

  // The tiers of one image are made side by side on the pool: ingests that fill the whole pool still finish,
  // each with the very tiers of an ingest on its own.
  void ingestsThatFillThePoolFinishWithTheSameTiers() {
    const QByteArray bytes = encoded(gradient(5000, 4000, QImage::Format_Grayscale8), "png");
    const ImageTiers alone = ImageIngest::process(bytes);
    QVERIFY(alone.displayBytes && alone.thumbBytes);
    std::vector<QCoro::Task<ImageTiers>> running;
    // Two more than the pool has threads, for example 10 on a pool of 8. If an ingest held its
    // thread while waiting for work queued on the same pool, the loop below would not finish.
    const int count = QThreadPool::globalInstance()->maxThreadCount() + 2;
    for (int i = 0; i < count; ++i)
      running.push_back(ImageIngest::processInBackground(bytes));
    // The ingests are all started before the first wait, so they compete for the pool. A Task can
    // only be moved, hence the std::move.
    for (auto& task : running) {
      const ImageTiers tiers = test::wait(std::move(task));
      QCOMPARE(tiers.displayBytes, alone.displayBytes);
      QCOMPARE(tiers.thumbBytes, alone.thumbBytes);
      QCOMPARE(tiers.displayMime, alone.displayMime);
    }
  }

  void limitsAreInclusive() {
    // Exactly 25 MiB: a small image followed by padding that the decoder never reads.
    QByteArray atLimit = encoded(gradient(300, 300), "png");
    // Padding fills the file up to the limit itself, the largest size that must still pass.
    atLimit.append(QByteArray(ImageIngest::kMaxBytes - atLimit.size(), '\0'));
    QCOMPARE(atLimit.size(), ImageIngest::kMaxBytes);
    QCOMPARE(ImageIngest::process(atLimit).width, 300);

    // 50,000,000 pixels pass the pixel test, in a file large enough to claim them; the missing pixels only
    // cost the smaller copies.
    const QByteArray claim = bmpHeaderOnly(10000, 5000);
    // The fewest bytes that may claim the full pixel cap. The division can round down, so the next
    // line makes the file one byte longer than this, least + 1 in all.
    const qint64 least = ImageIngest::kMaxPixels / ImageIngest::kMaxPixelsPerByteDecodedInFull;
    const auto header = ImageIngest::tryProcess(claim + QByteArray(least - claim.size() + 1, '\0'));
    QVERIFY(header);
    QCOMPARE(header->width, 10000);
    QVERIFY(!header->thumbBytes && !header->displayBytes);
  }
};

QTEST_GUILESS_MAIN(TestImageIngest)
#include "tst_image_ingest.moc"
