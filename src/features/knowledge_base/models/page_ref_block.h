#pragma once

#include "features/knowledge_base/models/editor_block.h"

namespace quelta {

// A reference to a child page, with the title and icon it had when last seen.
class PageRefBlock final : public EditorBlock {
 public:
  static constexpr BlockKind kKind = BlockKind::pageRef;

  explicit PageRefBlock(QString pageId, QString cachedTitle = {}, std::optional<QString> cachedIconName = {},
                        QString id = {})
      : EditorBlock(std::move(id)),
        pageId(std::move(pageId)),
        cachedTitle(std::move(cachedTitle)),
        cachedIconName(std::move(cachedIconName)) {}

  QString pageId;
  QString cachedTitle;
  std::optional<QString> cachedIconName;

  // A new title; the icon is replaced only when one is given (it cannot be cleared this way).
  std::shared_ptr<const PageRefBlock> copyWith(const QString& title,
                                               const std::optional<QString>& iconName = std::nullopt) const;

  BlockKind kind() const override { return kKind; }
  Json toJson() const override;
  void write(JsonWriter& out) const override;
  BlockPtr cloneWithFreshIds() const override;
  static std::shared_ptr<const PageRefBlock> fromJson(const Json& object, const QString& id);
};

}  // namespace quelta
