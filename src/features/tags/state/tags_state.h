#pragma once

#include "core/domain/tag.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

namespace quelta {

enum class TagsStatus { initial, loading, loaded, error };

// The message of the last failure stays until another failure replaces it; screens look at the status
// and the list.
struct TagsState {
  TagsStatus status = TagsStatus::initial;
  QList<Tag> tags;
  std::optional<QString> errorMessage;

  bool operator==(const TagsState&) const = default;

  struct Changes {
    std::optional<TagsStatus> status = std::nullopt;
    std::optional<QList<Tag>> tags = std::nullopt;
    std::optional<QString> errorMessage = std::nullopt;
  };
  TagsState copyWith(const Changes& changes) const {
    return {changes.status.value_or(status), changes.tags.value_or(tags),
            changes.errorMessage ? changes.errorMessage : errorMessage};
  }
};

struct TagsWatchStarted {};
struct TagAdded {
  Tag tag;
};
struct TagUpdated {
  Tag tag;
};
struct TagDeleted {
  QString id;
};
struct TagsReordered {
  QStringList ids;
};

using TagsEvent = std::variant<TagsWatchStarted, TagAdded, TagUpdated, TagDeleted, TagsReordered>;

}  // namespace quelta
