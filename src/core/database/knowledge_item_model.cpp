/*
 * Copies a stored knowledge item to and from its domain entity and makes edited copies of it. The
 * conversions are written out field by field, so a new field has to be added in each direction or
 * it is silently left at its default.
 */
#include "core/database/knowledge_item_model.h"

namespace quelta {

KnowledgeItem KnowledgeItemModel::toEntity() const {
  KnowledgeItem item;
  item.id = id;
  item.title = title;
  item.content = content;
  item.tags = tags;
  item.tagIds = tagIds;
  item.categoryId = categoryId;
  item.iconName = iconName;
  item.colorValue = colorValue;
  item.createdAt = createdAt;
  item.updatedAt = updatedAt;
  item.sortOrder = sortOrder;
  item.isFavorite = isFavorite;
  item.isFullWidth = isFullWidth;
  item.hideFromGraph = hideFromGraph;
  item.version = version;
  item.parentId = parentId;
  return item;
}

KnowledgeItemModel KnowledgeItemModel::fromEntity(const KnowledgeItem& item) {
  KnowledgeItemModel m;
  m.id = item.id;
  m.title = item.title;
  m.content = item.content;
  m.tags = item.tags;
  m.categoryId = item.categoryId;
  m.createdAt = item.createdAt;
  m.updatedAt = item.updatedAt;
  m.iconName = item.iconName;
  m.colorValue = item.colorValue;
  m.sortOrder = item.sortOrder;
  m.tagIds = item.tagIds;
  m.isFavorite = item.isFavorite;
  m.isFullWidth = item.isFullWidth;
  m.hideFromGraph = item.hideFromGraph;
  // The entity gets no deletion flag from toEntity. A deleted model sent through there and back
  // therefore returns with isDeleted false.
  m.isDeleted = false;
  m.version = item.version;
  m.parentId = item.parentId;
  return m;
}

KnowledgeItemModel KnowledgeItemModel::copyWith(const Changes& c) const {
  KnowledgeItemModel m = *this;
  if (c.title)
    m.title = *c.title;
  if (c.content)
    m.content = *c.content;
  if (c.tagIds)
    m.tagIds = *c.tagIds;
  // The reset is tested first: resetIconName together with the iconName "star" leaves no icon.
  if (c.resetIconName)
    m.iconName = std::nullopt;
  else if (c.iconName)
    m.iconName = c.iconName;
  if (c.resetColorValue)
    m.colorValue = std::nullopt;
  else if (c.colorValue)
    m.colorValue = c.colorValue;
  // The test asks whether a value was given, not what it is: isFavorite holding false gets in and
  // clears the mark.
  if (c.isFavorite)
    m.isFavorite = *c.isFavorite;
  if (c.isFullWidth)
    m.isFullWidth = *c.isFullWidth;
  if (c.hideFromGraph)
    m.hideFromGraph = *c.hideFromGraph;
  if (c.sortOrder)
    m.sortOrder = c.sortOrder;
  if (c.updatedAt)
    m.updatedAt = c.updatedAt;
  if (c.isDeleted)
    m.isDeleted = *c.isDeleted;
  if (c.version)
    m.version = c.version;
  if (c.parentId)
    m.parentId = c.parentId;
  return m;
}

}  // namespace quelta
