/*
 * Backs the editor's timer and clipboard interfaces with Qt classes. The clipboard methods ask the
 * source for its mime data on each call and treat a missing source or null data as an empty
 * clipboard.
 */
#include "features/knowledge_base/editor/editor_seams.h"

#include <QUrl>

#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

namespace quelta {

QtEditorTimer::QtEditorTimer() {
  timer_.setSingleShot(true);
  QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] {
    if (onTimeout_) {
      // A copy, because the callback may call start() again and replace onTimeout_ while it is
      // running.
      const auto run = onTimeout_;
      run();
    }
  });
}

void QtEditorTimer::start(std::chrono::milliseconds delay, std::function<void()> onTimeout) {
  onTimeout_ = std::move(onTimeout);
  timer_.start(delay);
}

QByteArray MimeDataClipboard::encodedImage() const {
  const QMimeData* mime = source_ ? source_() : nullptr;
  if (mime == nullptr) {
    return {};
  }
  static const std::array<QString, 5> kept{u"image/png"_s, u"image/jpeg"_s, u"image/gif"_s, u"image/webp"_s,
                                           u"image/bmp"_s};
  for (const QString& type : kept) {
    if (mime->hasFormat(type)) {
      // A type that is offered but yields no bytes is passed over for the next one: an empty PNG
      // falls back to JPEG data.
      if (QByteArray bytes = mime->data(type); !bytes.isEmpty()) {
        return bytes;
      }
    }
  }
  for (const QString& type : mime->formats()) {
    if (type.startsWith(u"image/"_s) && std::ranges::find(kept, type) == kept.end()) {
      if (QByteArray bytes = mime->data(type); !bytes.isEmpty()) {
        return bytes;
      }
    }
  }
  return {};
}

QImage MimeDataClipboard::image() const {
  const QMimeData* mime = source_ ? source_() : nullptr;
  if (mime == nullptr || !mime->hasImage()) {
    return {};
  }
  return qvariant_cast<QImage>(mime->imageData());
}

std::optional<QStringList> MimeDataClipboard::copiedFilePaths() const {
  const QMimeData* mime = source_ ? source_() : nullptr;
  if (mime == nullptr || !mime->hasUrls()) {
    return std::nullopt;
  }
  QStringList paths;
  // None means no URLs at all; URLs that are all remote give an empty list instead.
  for (const QUrl& url : mime->urls()) {
    if (url.isLocalFile()) {
      paths.append(url.toLocalFile());
    }
  }
  return paths;
}

}  // namespace quelta
