#pragma once

#include "core/async/lifetime.h"
#include "core/attachments/attachment_writer.h"

#include <QString>

#include <QCoroTask>

#include <optional>

namespace quelta {

// Older versions kept a page's images inline as Base64 text. This moves each of them into the attachment
// store and names it by hash instead. It never fails: an image that cannot be stored stays inline.
namespace LegacyAttachmentMigration {

// The new content, or none when nothing was converted. One store call at a time, in document order;
// whether the result may still be applied is the caller's decision. Once the store, or the caller whose
// guard is given, is gone, it stops at its next await with none and calls the store no more.
QCoro::Task<std::optional<QString>> run(QString content, AttachmentWriter& store,
                                        std::optional<LifetimeGuard> caller = std::nullopt);

}  // namespace LegacyAttachmentMigration

}  // namespace quelta
