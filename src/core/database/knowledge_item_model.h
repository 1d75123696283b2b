#pragma once

#include "core/domain/knowledge_item.h"
#include "core/time/date_time.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace quelta {

// The stored form of one knowledge_items row, every column but workspace_id.
struct KnowledgeItemModel {
  QString id;
  QString title;
  QString content;
  QStringList tags;
  std::optional<QString> categoryId;
  DateTime createdAt;
  std::optional<DateTime> updatedAt;
  std::optional<QString> iconName;
  std::optional<qint64> colorValue;
  std::optional<qint64> sortOrder;
  QStringList tagIds;
  bool isFavorite = false;
  bool isFullWidth = false;
  bool hideFromGraph = false;
  bool isDeleted = false;
  std::optional<qint64> version;
  std::optional<QString> parentId;

  bool operator==(const KnowledgeItemModel&) const = default;

  KnowledgeItem toEntity() const;
  // Always a model that is not deleted: writing it over a soft-deleted row revives the row.
  static KnowledgeItemModel fromEntity(const KnowledgeItem& item);

  // The named values of copyWith. A reset flag clears its field and wins over a given value; id, tags,
  // categoryId and createdAt are always kept, and parentId, sortOrder, updatedAt and version cannot be
  // cleared through it.
  struct Changes {
    std::optional<QString> title = std::nullopt;
    std::optional<QString> content = std::nullopt;
    std::optional<QStringList> tagIds = std::nullopt;
    std::optional<QString> iconName = std::nullopt;
    bool resetIconName = false;
    std::optional<qint64> colorValue = std::nullopt;
    bool resetColorValue = false;
    std::optional<bool> isFavorite = std::nullopt;
    std::optional<bool> isFullWidth = std::nullopt;
    std::optional<bool> hideFromGraph = std::nullopt;
    std::optional<qint64> sortOrder = std::nullopt;
    std::optional<DateTime> updatedAt = std::nullopt;
    std::optional<bool> isDeleted = std::nullopt;
    std::optional<qint64> version = std::nullopt;
    std::optional<QString> parentId = std::nullopt;
  };
  KnowledgeItemModel copyWith(const Changes& changes) const;
};

}  // namespace quelta
