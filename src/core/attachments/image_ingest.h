#pragma once

#include <QByteArray>
#include <QString>

#include <QCoroTask>

#include <exception>
#include <expected>
#include <optional>

namespace quelta {

enum class ImageIngestFailure { tooManyBytes, unreadable, tooManyPixels, unsupportedFormat, undecodable };

QString imageIngestFailureName(ImageIngestFailure failure);

// Why an image was refused. `unreadable` is never raised by the ingest itself; callers use it for a
// file they could not read.
class ImageIngestException final : public std::exception {
 public:
  // The one instance of each failure.
  static const ImageIngestException& of(ImageIngestFailure failure);

  ImageIngestFailure failure() const { return failure_; }
  // "ImageIngestException(" + the failure's name + ")".
  QString toString() const;
  const char* what() const noexcept override { return text_.constData(); }

 private:
  explicit ImageIngestException(ImageIngestFailure failure);
  ImageIngestFailure failure_;
  QByteArray text_;
};

// An accepted image with the smaller copies made from it.
struct ImageTiers {
  QByteArray bytes;  // the original, unchanged
  QString originalMime;
  int width = 0;
  int height = 0;
  std::optional<QByteArray> displayBytes;
  std::optional<QString> displayMime;  // "image/png" when there are display bytes
  std::optional<QByteArray> thumbBytes;
};

// Checks an image before it becomes an attachment and makes a display copy and a thumbnail, both PNG.
// Size and pixel limits are checked from the header, before anything is decoded in full.
namespace ImageIngest {

inline constexpr qint64 kMaxBytes = 26'214'400;  // 25 MiB
inline constexpr qint64 kMaxPixels = 50'000'000;
// A format whose decoder cannot scale while decoding (GIF, BMP, WebP) is decoded at its full size for the
// tiers. A file that declares more pixels than this per byte of its own (a few bytes claiming millions of
// pixels) holds no such image; it is refused as too many pixels before anything is decoded.
inline constexpr qint64 kMaxPixelsPerByteDecodedInFull = 65'536;
inline constexpr int kDisplayLongSide = 2560;
inline constexpr int kThumbLongSide = 400;

// The media type from the leading bytes, or none for a kind not accepted.
std::optional<QString> sniffMediaType(const QByteArray& bytes);

// Stateless and safe to call from several threads at once.
std::expected<ImageTiers, ImageIngestFailure> tryProcess(const QByteArray& bytes);
// As tryProcess; raises ImageIngestException.
ImageTiers process(const QByteArray& bytes);
// process on a worker thread; raises ImageIngestException on the caller's thread.
QCoro::Task<ImageTiers> processInBackground(QByteArray bytes);

}  // namespace ImageIngest

}  // namespace quelta
