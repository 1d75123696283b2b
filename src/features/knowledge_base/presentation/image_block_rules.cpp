/*
 * Holds the rules of image blocks: how wide a picture is shown, how a resize drag becomes a stored
 * fraction, which load may fill the block and how dropped files are stored. A drag runs from
 * start() through update() to end(), and a load from begin() to finish(), tied together by a
 * generation number. A drop filters files by name, reads each within the size limit and awaits the
 * store, collecting ids and the first failure, from which the message is chosen.
 */
#include "features/knowledge_base/presentation/image_block_rules.h"

#include "core/attachments/attachment_writer.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace quelta {

QString imageFailureMessage(ImageIngestFailure failure, bool russian) {
  switch (failure) {
    case ImageIngestFailure::tooManyBytes:
    case ImageIngestFailure::tooManyPixels:
      return russian ? QStringLiteral("Изображение слишком большое (макс. 25 МБ)")
                     : QStringLiteral("Image is too large (max 25 MB)");
    case ImageIngestFailure::unsupportedFormat:
    case ImageIngestFailure::undecodable:
    case ImageIngestFailure::unreadable:
      break;
  }
  return russian ? QStringLiteral("Этот файл не является поддерживаемым изображением")
                 : QStringLiteral("That file isn't an image we can display");
}

std::optional<QByteArray> decodeLegacyImage(const QString& data) {
  if (data.isEmpty())
    return std::nullopt;
  // The abort option rejects the whole text at the first invalid character, where the default
  // would skip it and decode the rest.
  auto decoded = QByteArray::fromBase64Encoding(data.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
  if (!decoded || decoded.decoded.isEmpty())
    return std::nullopt;
  return decoded.decoded;
}

double imageShownWidth(double available, double fraction) {
  if (available <= 0)
    return 0;
  // Returning early also keeps the clamp's bounds in order. With 800 available, a fraction of 0.1
  // gives 180 instead of 80.
  if (available < kImageMinWidth)
    return available;
  return std::clamp(available * fraction, kImageMinWidth, available);
}

void ImageResizeDrag::start(double shownWidth) {
  startWidth_ = shownWidth;
  delta_ = 0;
  width_ = shownWidth;
}

double ImageResizeDrag::update(double dx, bool leftHandle, double available) {
  if (!width_)
    return 0;
  // `dx` is the movement since the last call. The sum is kept unclamped, so after overshooting a
  // limit the pointer must come back by the same distance before the width changes again.
  delta_ += leftHandle ? -dx : dx;
  const double upper = std::max(0.0, available);
  // From 400, two right-handle moves of 10 give 440. The lower bound drops to `upper` when less
  // than 180 is available, as std::clamp needs ordered bounds.
  width_ = std::clamp(startWidth_ + 2 * delta_, std::min(kImageMinWidth, upper), upper);
  return *width_;
}

std::optional<double> ImageResizeDrag::end(double available) {
  // Taking the width out ends the drag even when no fraction is returned, so a second call gives
  // none.
  const std::optional<double> last = std::exchange(width_, std::nullopt);
  if (!last || available <= 0)
    return std::nullopt;
  return std::clamp(*last / available, 0.0, 1.0);
}

std::optional<int> ImageLoadState::begin(const QString& attachmentId, const QString& data) {
  // Counted for inline pictures too, so that a store answer still on its way cannot replace them.
  ++generation_;
  if (!attachmentId.isEmpty()) {
    // Drops the former picture, which would otherwise stay readable through bytes() while the new
    // one loads.
    bytes_.reset();
    phase_ = ImagePhase::loading;
    return generation_;
  }
  bytes_ = decodeLegacyImage(data);
  phase_ = bytes_ ? ImagePhase::ready : ImagePhase::empty;
  return std::nullopt;
}

bool ImageLoadState::finish(int generation, std::optional<QByteArray> bytes) {
  if (generation != generation_)
    return false;
  phase_ = bytes ? ImagePhase::ready : ImagePhase::missing;
  bytes_ = std::move(bytes);
  return true;
}

std::expected<QByteArray, ImageIngestFailure> readImageFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return std::unexpected(ImageIngestFailure::unreadable);
  if (file.size() > kImageMaxFileBytes)
    return std::unexpected(ImageIngestFailure::tooManyBytes);
  // The file may grow between the check and the read: one byte over the limit is enough to tell.
  QByteArray bytes = file.read(kImageMaxFileBytes + 1);
  // A failed read can return empty or partial bytes, so the error is checked before they count as
  // the file's content.
  if (file.error() != QFileDevice::NoError)
    return std::unexpected(ImageIngestFailure::unreadable);
  if (bytes.size() > kImageMaxFileBytes)
    return std::unexpected(ImageIngestFailure::tooManyBytes);
  return bytes;
}

bool isAcceptedImageFileName(const QString& name) {
  const qsizetype dot = name.lastIndexOf(u'.');
  if (dot < 0)
    return false;
  static const QStringList accepted{QStringLiteral(".png"), QStringLiteral(".jpg"),  QStringLiteral(".jpeg"),
                                    QStringLiteral(".gif"), QStringLiteral(".webp"), QStringLiteral(".bmp")};
  return accepted.contains(name.mid(dot).toLower());
}

// The paths and the owner's guard are taken by value, so they live in the coroutine's frame across
// each await. The store is only a reference, hence its own guard, obtained before the first await.
QCoro::Task<ImageDropResult> storeDroppedImages(QStringList paths, AttachmentWriter& store,
                                                LifetimeGuard owner) {
  ImageDropResult result;
  const LifetimeGuard storeGuard = store.writerGuard();
  for (const QString& path : paths) {
    const QFileInfo info(path);
    if (info.isDir() || !isAcceptedImageFileName(info.fileName()))
      continue;
    result.sawImage = true;
    std::expected<QByteArray, ImageIngestFailure> bytes = readImageFile(path);
    if (!bytes) {
      if (!result.firstFailure)
        result.firstFailure = bytes.error();
      continue;
    }
    try {
      result.attachmentIds.append(co_await store.put(std::move(*bytes)));
    } catch (const ImageIngestException& refused) {
      if (!result.firstFailure)
        result.firstFailure = refused.failure();
    }
    // Checked after a refusal as well, before the next pass could use a store that is gone.
    if (!owner || !storeGuard) {
      result.ownerGone = true;
      co_return result;
    }
  }
  // Covers drops in which no file reached the await, where the check in the loop never ran.
  result.ownerGone = !owner;
  co_return result;
}

std::optional<QString> imageDropMessage(const ImageDropResult& result, bool russian) {
  // One stored image is enough to silence the failures of the others.
  if (result.ownerGone || !result.attachmentIds.isEmpty() || !result.sawImage || !result.firstFailure)
    return std::nullopt;
  return imageFailureMessage(*result.firstFailure, russian);
}

int imageDropIndexAt(const QList<std::pair<double, double>>& rows, double y) {
  for (int i = 0; i < rows.size(); ++i) {
    const auto [top, height] = rows[i];
    // With rows (0, 100), (100, -1) and (200, 50), a drop at 120 gives 2: it is past the middle at
    // 50, the second row is skipped but still counted, and 225 lies below it.
    if (height >= 0 && y < top + height / 2)
      return i;
  }
  return int(rows.size());
}

}  // namespace quelta
