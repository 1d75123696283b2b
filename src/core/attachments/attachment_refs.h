#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

namespace quelta {

// The images a page's content refers to, found without the block model: every "attachmentId" member at
// any depth whose value is a well-formed attachment id.
namespace AttachmentRefs {

// Lower-case hexadecimal SHA-256, 64 characters. Ids come from pages of other devices and end up in
// queries and download paths, so nothing else counts as an id.
bool isAttachmentId(const QString& text);

QSet<QString> inContent(const QString& content);
QSet<QString> inContents(const QStringList& contents);

}  // namespace AttachmentRefs

}  // namespace quelta
