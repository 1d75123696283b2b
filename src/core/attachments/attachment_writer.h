#pragma once

#include "core/async/lifetime.h"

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

  // Ends when the writer goes (with its account): work that awaited it checks this before it calls the
  // writer again.
  LifetimeGuard writerGuard() const { return writerLifetime_.guard(); }

 private:
  Lifetime writerLifetime_;
};

}  // namespace quelta
