#pragma once

#include "core/domain/activity.h"
#include "core/domain/knowledge_item.h"
#include "core/domain/tag.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace quelta {

// One previewed item of a tag tile.
struct TagLinkEntry {
  QString iconName;  // a name of the bundled icon fonts
  QString title;
  bool isActivity = false;
  bool operator==(const TagLinkEntry&) const = default;
};

// What carries one tag: up to three previewed items (activities first) and the two counts.
struct TagLinkSummary {
  QList<TagLinkEntry> entries;
  int activityCount = 0;
  int pageCount = 0;
  bool operator==(const TagLinkSummary&) const = default;
  bool hasLinks() const { return activityCount > 0 || pageCount > 0; }
};

inline constexpr int kTagPreviewLimit = 3;

// One pass over the activities, then the pages; only their own `tagIds` count (a page's legacy `tags`
// list does not). An id listed twice on one record counts twice.
QHash<QString, TagLinkSummary> buildTagLinkSummaries(const QList<Activity>& activities,
                                                     const QList<KnowledgeItem>& pages);

namespace TagGridRules {

inline constexpr double kMaxTileExtent = 200;
inline constexpr double kTileSpacing = 12;

// The ids in their new order after `draggedId` was dropped on `targetId`: after a later tile, before an
// earlier one. None when either id is not among `ids` or both are the same.
std::optional<QStringList> reorderTags(const QStringList& ids, const QString& draggedId,
                                       const QString& targetId);

// How many preview rows fit into `available` height: a row is max(icon, line height) + 6 high; none below
// one row, never more than there are entries.
int previewRowsThatFit(double available, double iconSize, double lineHeight, int entries);

// The icon drawn for a stored icon name, or `fallback` when the catalogue does not know it.
QString iconNameOr(const std::optional<QString>& stored, const QString& fallback);

// Columns and tile side of a grid `width` wide: as many columns as keep a tile at most 200 wide.
struct GridGeometry {
  int columns = 1;
  double tile = 0;
  bool operator==(const GridGeometry&) const = default;
};
GridGeometry gridGeometry(double width, double maxExtent = kMaxTileExtent, double spacing = kTileSpacing);

}  // namespace TagGridRules

}  // namespace quelta
