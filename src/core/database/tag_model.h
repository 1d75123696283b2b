/*
 * Carries a tag between its database row and the domain Tag. The deletion mark exists only in the
 * stored form, so toEntity drops it.
 */
#pragma once

#include "core/domain/tag.h"
#include "core/time/date_time.h"

#include <QString>

#include <optional>

namespace quelta {

// The stored form of one tags row, without its workspace.
struct TagModel {
  QString id;
  QString name;
  std::optional<qint64> color;
  std::optional<QString> iconName;
  std::optional<qint64> sortOrder;
  DateTime createdAt;
  std::optional<DateTime> updatedAt;
  bool isDeleted = false;
  std::optional<qint64> version;

  bool operator==(const TagModel&) const = default;

  Tag toEntity() const { return Tag{id, name, color, iconName, sortOrder, createdAt, updatedAt, version}; }
  // isDeleted is set to false here, so a deleted row taken through toEntity and back comes out as
  // live.
  static TagModel fromEntity(const Tag& tag) {
    return TagModel{tag.id,        tag.name,      tag.color, tag.iconName, tag.sortOrder,
                    tag.createdAt, tag.updatedAt, false,     tag.version};
  }
};

}  // namespace quelta
