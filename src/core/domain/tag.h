#pragma once

#include "core/time/date_time.h"

#include <QString>

#include <optional>

namespace quelta {

// A named label that activities and pages carry by id. A value: change it by copying and assigning.
struct Tag {
  QString id;
  QString name;
  std::optional<qint64> color;  // 32-bit ARGB; none: no colour of its own
  std::optional<QString> iconName;
  std::optional<qint64> sortOrder;  // none sorts as 0
  DateTime createdAt;
  std::optional<DateTime> updatedAt;
  std::optional<qint64> version;

  bool operator==(const Tag&) const = default;
};

}  // namespace quelta
