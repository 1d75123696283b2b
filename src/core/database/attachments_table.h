#pragma once

#include "core/database/column_converters.h"
#include "core/database/sql_error.h"
#include "core/database/table.h"
#include "core/time/date_time.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <optional>
#include <string_view>
#include <tuple>

namespace quelta {

// How far an attachment has got on its way to the cloud service; stored by name. Every state but
// confirmed counts as not yet uploaded.
enum class AttachmentUploadState { localOnly, uploading, confirmed, failed };

QString attachmentUploadStateName(AttachmentUploadState state);
// None for any other text.
std::optional<AttachmentUploadState> attachmentUploadStateFromName(const QString& name);

// The by-name converter of the upload state; an unknown stored name fails the read.
struct AttachmentUploadStateConverter {
  using Value = AttachmentUploadState;
  static constexpr SqlType type = SqlType::Text;
  static constexpr bool isConverter = true;
  static constexpr bool isBoolean = false;
  static SqlValue write(const Value& v) { return attachmentUploadStateName(v); }
  static Value read(const SqlStatement& s, int column) {
    const QString text = s.text(column);
    if (const auto state = attachmentUploadStateFromName(text))
      return *state;
    throw SqlError(SqlError::Kind::Format, QStringLiteral("Unknown attachment upload state ") + text);
  }
};

// One image attachment of a workspace, addressed by the SHA-256 of its original bytes, with up to three
// renditions stored inline.
struct AttachmentRow {
  QString workspaceId;
  QString hash;
  std::optional<QByteArray> originalBytes;
  std::optional<QByteArray> displayBytes;
  std::optional<QByteArray> thumbBytes;
  QString originalMime;
  qint64 originalByteSize = 0;
  std::optional<QString> displayMime;
  std::optional<qint64> displayByteSize;
  qint64 width = 0;
  qint64 height = 0;
  AttachmentUploadState uploadState = AttachmentUploadState::localOnly;
  DateTime createdAt;

  // Byte fields compare by content (QByteArray's own equality).
  bool operator==(const AttachmentRow&) const = default;
};

struct Attachments {
  using Row = AttachmentRow;
  using R = AttachmentRow;
  static constexpr std::string_view sqlName = "attachments";
  static constexpr auto columns = std::make_tuple(
      column<&R::workspaceId>("workspaceId", "workspace_id"), column<&R::hash>("hash", "hash"),
      column<&R::originalBytes>("originalBytes", "original_bytes"),
      column<&R::displayBytes>("displayBytes", "display_bytes"),
      column<&R::thumbBytes>("thumbBytes", "thumb_bytes"),
      column<&R::originalMime>("originalMime", "original_mime"),
      column<&R::originalByteSize>("originalByteSize", "original_byte_size"),
      column<&R::displayMime>("displayMime", "display_mime"),
      column<&R::displayByteSize>("displayByteSize", "display_byte_size"),
      column<&R::width>("width", "width"), column<&R::height>("height", "height"),
      column<&R::uploadState, AttachmentUploadStateConverter>("uploadState", "upload_state",
                                                              defaultText("localOnly")),
      column<&R::createdAt, IsoDateTimeConverter>("createdAt", "created_at"));
  static constexpr std::array<std::string_view, 2> primaryKey = {"workspace_id", "hash"};
};

using AttachmentsTable = Table<Attachments>;

class AttachmentsCompanion : public Companion<Attachments> {
 public:
  AttachmentsCompanion() = default;
  // Every column required on insert given; the others present only when given, so a new row without an
  // upload state starts as localOnly.
  static AttachmentsCompanion insert(const QString& workspaceId, const QString& hash,
                                     const QString& originalMime, qint64 originalByteSize, qint64 width,
                                     qint64 height, const DateTime& createdAt,
                                     std::optional<std::optional<QByteArray>> originalBytes = std::nullopt,
                                     std::optional<std::optional<QByteArray>> displayBytes = std::nullopt,
                                     std::optional<std::optional<QByteArray>> thumbBytes = std::nullopt,
                                     std::optional<std::optional<QString>> displayMime = std::nullopt,
                                     std::optional<std::optional<qint64>> displayByteSize = std::nullopt,
                                     std::optional<AttachmentUploadState> uploadState = std::nullopt) {
    AttachmentsCompanion c;
    c.set(&AttachmentRow::workspaceId, workspaceId);
    c.set(&AttachmentRow::hash, hash);
    c.set(&AttachmentRow::originalMime, originalMime);
    c.set(&AttachmentRow::originalByteSize, originalByteSize);
    c.set(&AttachmentRow::width, width);
    c.set(&AttachmentRow::height, height);
    c.set(&AttachmentRow::createdAt, createdAt);
    if (originalBytes)
      c.set(&AttachmentRow::originalBytes, *originalBytes);
    if (displayBytes)
      c.set(&AttachmentRow::displayBytes, *displayBytes);
    if (thumbBytes)
      c.set(&AttachmentRow::thumbBytes, *thumbBytes);
    if (displayMime)
      c.set(&AttachmentRow::displayMime, *displayMime);
    if (displayByteSize)
      c.set(&AttachmentRow::displayByteSize, *displayByteSize);
    if (uploadState)
      c.set(&AttachmentRow::uploadState, *uploadState);
    return c;
  }
};

}  // namespace quelta
