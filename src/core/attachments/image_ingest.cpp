#include "core/attachments/image_ingest.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QScopeGuard>
#include <QSize>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoroFuture>

#include <algorithm>
#include <array>
#include <cmath>

using namespace Qt::StringLiterals;

namespace quelta {

QString imageIngestFailureName(ImageIngestFailure failure) {
  switch (failure) {
    case ImageIngestFailure::tooManyBytes:
      return u"tooManyBytes"_s;
    case ImageIngestFailure::unreadable:
      return u"unreadable"_s;
    case ImageIngestFailure::tooManyPixels:
      return u"tooManyPixels"_s;
    case ImageIngestFailure::unsupportedFormat:
      return u"unsupportedFormat"_s;
    case ImageIngestFailure::undecodable:
      return u"undecodable"_s;
  }
  return {};
}

ImageIngestException::ImageIngestException(ImageIngestFailure failure)
    : failure_(failure), text_(toString().toUtf8()) {}

const ImageIngestException& ImageIngestException::of(ImageIngestFailure failure) {
  static const std::array<ImageIngestException, 5> instances{
      ImageIngestException(ImageIngestFailure::tooManyBytes),
      ImageIngestException(ImageIngestFailure::unreadable),
      ImageIngestException(ImageIngestFailure::tooManyPixels),
      ImageIngestException(ImageIngestFailure::unsupportedFormat),
      ImageIngestException(ImageIngestFailure::undecodable)};
  return instances[static_cast<size_t>(failure)];
}

QString ImageIngestException::toString() const {
  return u"ImageIngestException("_s + imageIngestFailureName(failure_) + u')';
}

namespace ImageIngest {
namespace {

bool hasAt(const QByteArray& bytes, qsizetype offset, QByteArrayView signature) {
  return bytes.size() >= offset + signature.size() &&
         QByteArrayView(bytes).sliced(offset, signature.size()) == signature;
}

QByteArray readerFormat(const QString& mime) {
  return mime.sliced(6).toLatin1();  // "image/png" -> "png"
}

// A reader over its own buffer: readers are single-use, and each is released when it goes out of scope.
struct Decoder {
  QByteArray data;
  QBuffer buffer;
  QImageReader reader;

  Decoder(const QByteArray& bytes, const QByteArray& format) : data(bytes), buffer(&data) {
    buffer.open(QIODevice::ReadOnly);
    reader.setDevice(&buffer);
    reader.setFormat(format);
    reader.setDecideFormatFromContent(false);
  }
};

bool isAnimated(const QByteArray& bytes, const QByteArray& format) {
  Decoder decoder(bytes, format);
  return decoder.reader.imageCount() > 1;
}

int scaledSide(int side, double scale) {
  // std::lround rounds half away from zero.
  return static_cast<int>(std::clamp<long>(std::lround(side * scale), 1L, static_cast<long>(side)));
}

std::optional<QByteArray> deriveTier(const QByteArray& bytes, const QByteArray& format, QSize size,
                                     int limit) {
  if (size.width() <= limit && size.height() <= limit)
    return std::nullopt;
  const double scale = double(limit) / double(std::max(size.width(), size.height()));
  const QSize target(scaledSide(size.width(), scale), scaledSide(size.height(), scale));
  Decoder decoder(bytes, format);
  // The reader scales while decoding where the format allows it (PNG, JPEG), so memory stays near the
  // tier's size. Other formats decode in full first, within Qt's process-wide allocation limit; an image
  // beyond it simply gets no tier.
  decoder.reader.setScaledSize(target);
  QImage frame = decoder.reader.read();
  if (frame.isNull())
    return std::nullopt;
  if (frame.size() != target)
    frame = frame.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  QByteArray png;
  QBuffer out(&png);
  out.open(QIODevice::WriteOnly);
  QImageWriter writer(&out, "png");
  if (!writer.write(frame) || png.isEmpty() || png.size() >= bytes.size())
    return std::nullopt;
  return png;
}

}  // namespace

std::optional<QString> sniffMediaType(const QByteArray& bytes) {
  if (hasAt(bytes, 0, "\x89PNG"))
    return u"image/png"_s;
  if (hasAt(bytes, 0, "\xFF\xD8\xFF"))
    return u"image/jpeg"_s;
  if (hasAt(bytes, 0, "GIF8"))
    return u"image/gif"_s;
  if (hasAt(bytes, 0, "RIFF") && hasAt(bytes, 8, "WEBP"))
    return u"image/webp"_s;
  if (hasAt(bytes, 0, "BM"))
    return u"image/bmp"_s;
  return std::nullopt;
}

std::expected<ImageTiers, ImageIngestFailure> tryProcess(const QByteArray& bytes) {
  if (bytes.isEmpty())
    return std::unexpected(ImageIngestFailure::unsupportedFormat);
  if (bytes.size() > kMaxBytes)
    return std::unexpected(ImageIngestFailure::tooManyBytes);
  const std::optional<QString> mime = sniffMediaType(bytes);
  if (!mime)
    return std::unexpected(ImageIngestFailure::unsupportedFormat);
  const QByteArray format = readerFormat(*mime);

  QSize size;
  bool scalesWhileDecoding = false;
  {
    Decoder header(bytes, format);
    size = header.reader.size();  // reads the header only
    scalesWhileDecoding = header.reader.supportsOption(QImageIOHandler::ScaledSize);
  }
  if (!size.isValid() || size.width() < 1 || size.height() < 1)
    return std::unexpected(ImageIngestFailure::undecodable);
  const qint64 pixels = qint64(size.width()) * qint64(size.height());
  if (pixels > kMaxPixels)
    return std::unexpected(ImageIngestFailure::tooManyPixels);
  if (!scalesWhileDecoding && pixels > qint64(bytes.size()) * kMaxPixelsPerByteDecodedInFull)
    return std::unexpected(ImageIngestFailure::tooManyPixels);

  ImageTiers tiers;
  tiers.bytes = bytes;
  tiers.originalMime = *mime;
  tiers.width = size.width();
  tiers.height = size.height();
  if (isAnimated(bytes, format))
    return tiers;
  // The two tiers decode the whole file each (most of an ingest's time): the thumbnail's decode runs on a
  // pool thread meanwhile. Waiting on it from a pool thread takes it over when it has not started yet.
  QFuture<std::optional<QByteArray>> thumb =
      QtConcurrent::run([&bytes, &format, size] { return deriveTier(bytes, format, size, kThumbLongSide); });
  // The task reads this frame's locals: it is waited for also when the display tier throws.
  const auto joinThumb = qScopeGuard([&thumb] {
    try {
      thumb.waitForFinished();
    } catch (...) {  // NOLINT(bugprone-empty-catch): the display tier's error is the one under way
    }
  });
  tiers.displayBytes = deriveTier(bytes, format, size, kDisplayLongSide);
  if (tiers.displayBytes)
    tiers.displayMime = u"image/png"_s;
  tiers.thumbBytes = thumb.result();
  return tiers;
}

ImageTiers process(const QByteArray& bytes) {
  auto tiers = tryProcess(bytes);
  if (!tiers)
    throw ImageIngestException::of(tiers.error());
  return std::move(*tiers);
}

QCoro::Task<ImageTiers> processInBackground(QByteArray bytes) {
  QFuture<std::expected<ImageTiers, ImageIngestFailure>> running =
      QtConcurrent::run([bytes = std::move(bytes)] { return tryProcess(bytes); });
  auto tiers = co_await running;
  if (!tiers)
    throw ImageIngestException::of(tiers.error());
  co_return std::move(*tiers);
}

}  // namespace ImageIngest

}  // namespace quelta
