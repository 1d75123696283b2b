#pragma once

#include "core/attachments/attachment_writer.h"

#include <QString>

#include <QCoroTask>

#include <optional>

namespace quelta {

// Older versions kept a page's images inline as Base64 text. This moves each of them into the attachment
// store and names it by hash instead. It never fails: an image that cannot be stored stays inline.
namespace LegacyAttachmentMigration {

// The new content, or none when nothing was converted. One store call at a time, in document order;
// whether the result may still be applied is the caller's decision.
QCoro::Task<std::optional<QString>> run(QString content, AttachmentWriter& store);

}  // namespace LegacyAttachmentMigration

}  // namespace quelta
