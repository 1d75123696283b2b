#pragma once

#include <QByteArray>
#include <QString>

#include <QCoroTask>

namespace quelta {

// Stores image bytes in the active workspace and completes with their attachment id; raises
// ImageIngestException for bytes that are not an acceptable image, and may raise other errors.
class AttachmentWriter {
 public:
  virtual ~AttachmentWriter() = default;
  virtual QCoro::Task<QString> put(QByteArray bytes) = 0;
};

}  // namespace quelta
