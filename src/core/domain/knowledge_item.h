#pragma once

#include "core/time/date_time.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace quelta {

// One page of the knowledge base. `content` is the page document's text; a page has no deleted flag here,
// deletion is a matter of its stored row.
struct KnowledgeItem {
  QString id;
  QString title;
  QString content;
  QStringList tags;
  QStringList tagIds;
  std::optional<QString> categoryId;
  std::optional<QString> iconName;
  std::optional<qint64> colorValue;
  DateTime createdAt;
  std::optional<DateTime> updatedAt;
  std::optional<qint64> sortOrder;
  bool isFavorite = false;
  bool isFullWidth = false;
  bool hideFromGraph = false;
  std::optional<qint64> version;
  std::optional<QString> parentId;

  bool operator==(const KnowledgeItem&) const = default;
};

}  // namespace quelta
