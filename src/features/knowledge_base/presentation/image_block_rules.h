#pragma once

#include "core/async/lifetime.h"
#include "core/attachments/image_ingest.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <expected>
#include <optional>

namespace quelta {

class AttachmentWriter;

inline constexpr double kImageMinWidth = 180.0;
inline constexpr double kImageMaxHeight = 480.0;
inline constexpr qint64 kImageMaxFileBytes = 26'214'400;  // 25 MiB

// The toast for a refused image.
QString imageFailureMessage(ImageIngestFailure failure, bool russian);

// The inline picture of an older image block; none for empty text or text that is not Base64.
std::optional<QByteArray> decodeLegacyImage(const QString& data);

// The width an image is shown at: the stored share of the available width, at least 180 and at most the
// available width. Where less than 180 is available, the image takes what there is.
double imageShownWidth(double available, double fraction);

// A resize with either handle; the image stays centred, so the width changes by twice the movement.
class ImageResizeDrag {
 public:
  void start(double shownWidth);
  // `leftHandle`: a movement to the left widens.
  double update(double dx, bool leftHandle, double available);
  // The fraction to store, none when no drag ran or nothing is available.
  std::optional<double> end(double available);
  std::optional<double> width() const { return width_; }

 private:
  std::optional<double> width_;
  double startWidth_ = 0;
  double delta_ = 0;
};

enum class ImagePhase { empty, loading, ready, missing };

// What the image block shows. Every load has a generation; an answer of an older load is dropped.
class ImageLoadState {
 public:
  // Whether the block's picture (attachment id or inline data) changed; a width change does not reload.
  static bool needsReload(const QString& oldAttachmentId, const QString& oldData,
                          const QString& newAttachmentId, const QString& newData) {
    return oldAttachmentId != newAttachmentId || oldData != newData;
  }

  // Starts a load: the generation to answer with, none when the picture is inline (already applied).
  std::optional<int> begin(const QString& attachmentId, const QString& data);
  // Applies the store's answer of load `generation`; false when a later load started meanwhile.
  bool finish(int generation, std::optional<QByteArray> bytes);

  ImagePhase phase() const { return phase_; }
  const std::optional<QByteArray>& bytes() const { return bytes_; }
  int generation() const { return generation_; }

 private:
  ImagePhase phase_ = ImagePhase::empty;
  std::optional<QByteArray> bytes_;
  int generation_ = 0;
};

// Reads an image file with a bounded read: a file longer than 25 MiB is refused without being read
// further, one that cannot be read is unreadable.
std::expected<QByteArray, ImageIngestFailure> readImageFile(const QString& path);

// Whether a dropped file's name counts as an image: the lower-cased name from its last ".".
bool isAcceptedImageFileName(const QString& name);

struct ImageDropResult {
  QStringList attachmentIds;  // in drop order
  std::optional<ImageIngestFailure> firstFailure;
  bool sawImage = false;
  bool ownerGone = false;  // the caller went while the files were stored: nothing is to be inserted
};

// Stores dropped local files one after another: directories and names that are not images leave no
// trace; failures are kept only as the first one. Stops after an await when `owner` or the store is gone.
QCoro::Task<ImageDropResult> storeDroppedImages(QStringList paths, AttachmentWriter& store,
                                                LifetimeGuard owner);

// The message to show after a drop: only when nothing was stored and an image failed.
std::optional<QString> imageDropMessage(const ImageDropResult& result, bool russian);

// The top-level slot for a drop at `y`: the first laid-out row whose middle lies below y, else the end.
// `rows` holds each top-level row's top and height (a height below 0 for a row not laid out).
int imageDropIndexAt(const QList<std::pair<double, double>>& rows, double y);

}  // namespace quelta
