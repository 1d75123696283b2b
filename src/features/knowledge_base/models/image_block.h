#pragma once

#include "features/knowledge_base/models/editor_block.h"

namespace quelta {

// An image named by the SHA-256 hex of its bytes in the attachment store; older versions kept the image
// inline as Base64 text in `data`.
class ImageBlock final : public EditorBlock {
 public:
  static constexpr BlockKind kKind = BlockKind::image;

  ImageBlock(QString attachmentId, QString data, double width = 1.0, QString id = {})
      : EditorBlock(std::move(id)),
        attachmentId(std::move(attachmentId)),
        data(std::move(data)),
        width(width) {}

  QString attachmentId;
  QString data;
  double width = 1.0;  // share of the available width

  bool isLegacyInline() const { return attachmentId.isEmpty() && !data.isEmpty(); }
  // Same id and width, named by `hash`, inline data dropped.
  std::shared_ptr<const ImageBlock> migratedTo(const QString& hash) const;

  BlockKind kind() const override { return kKind; }
  Json toJson() const override;
  void write(JsonWriter& out) const override;
  BlockPtr cloneWithFreshIds() const override;
  static std::shared_ptr<const ImageBlock> fromJson(const Json& object, const QString& id);
};

}  // namespace quelta
