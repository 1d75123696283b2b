#pragma once

#include <QByteArray>
#include <QImage>
#include <QMimeData>
#include <QPointF>
#include <QRectF>
#include <QStringList>
#include <QTimer>

#include <chrono>
#include <functional>
#include <optional>

namespace quelta {

// A one-shot timer the editor restarts; tests fire it by hand.
class EditorTimer {
 public:
  virtual ~EditorTimer() = default;
  // Replaces a pending run.
  virtual void start(std::chrono::milliseconds delay, std::function<void()> onTimeout) = 0;
  virtual void cancel() = 0;
  virtual bool isActive() const = 0;
};

class QtEditorTimer final : public EditorTimer {
 public:
  QtEditorTimer();
  void start(std::chrono::milliseconds delay, std::function<void()> onTimeout) override;
  void cancel() override { timer_.stop(); }
  bool isActive() const override { return timer_.isActive(); }

 private:
  QTimer timer_;
  std::function<void()> onTimeout_;
};

// Where the view has laid out the top-level rows, in global coordinates.
class EditorRowGeometry {
 public:
  virtual ~EditorRowGeometry() = default;
  // None while the row is not laid out.
  virtual std::optional<QRectF> rowRect(int topLevelIndex) const = 0;
  // The logical offset under the point in that row's editable text, or none when there is none.
  virtual std::optional<int> caretForPoint(int topLevelIndex, QPointF globalPoint) const = 0;
};

// What the platform clipboard holds; a failing read answers none.
class EditorClipboard {
 public:
  virtual ~EditorClipboard() = default;
  // The image on the clipboard in one of the encodings it is offered in, its bytes as handed over; empty
  // when it is offered in none. Asked before `image`: the bytes tell the image's size without decoding it.
  virtual QByteArray encodedImage() const { return {}; }
  // The image on the clipboard as the platform gives it, decoded; a null image when there is none.
  virtual QImage image() const = 0;
  virtual std::optional<QStringList> copiedFilePaths() const = 0;
};

// The clipboard read through the mime data a source gives (the platform clipboard's, in the app); a source
// that gives none reads as an empty clipboard.
class MimeDataClipboard final : public EditorClipboard {
 public:
  explicit MimeDataClipboard(std::function<const QMimeData*()> source) : source_(std::move(source)) {}
  // The first of the image types that stored images are kept in (PNG, JPEG, GIF, WebP, BMP) that is
  // offered, else the first other image type offered.
  QByteArray encodedImage() const override;
  QImage image() const override;
  std::optional<QStringList> copiedFilePaths() const override;

 private:
  std::function<const QMimeData*()> source_;
};

}  // namespace quelta
