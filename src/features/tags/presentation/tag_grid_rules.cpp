/*
 * Works out what the tag grid shows: the linked items of each tag, the order after a drop, and the
 * sizes of tiles and previews. The functions are pure, so the results depend on the arguments
 * alone. `buildTagLinkSummaries` runs `collect` twice into one hash, once per kind of item.
 */
#include "features/tags/presentation/tag_grid_rules.h"

#include "shared/theme/icon_catalogue.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace quelta {

namespace {

template <typename Item, typename MakeEntry, typename Count>
void collect(QHash<QString, TagLinkSummary>& summaries, const QList<Item>& items, MakeEntry makeEntry,
             Count count) {
  for (const Item& item : items) {
    std::optional<TagLinkEntry> entry;  // made once per item, at its first use
    for (const QString& id : item.tagIds) {
      TagLinkSummary& summary = summaries[id];
      // Counted before the limit check, so the count goes on after the preview is full.
      ++(summary.*count);
      if (summary.entries.size() >= kTagPreviewLimit)
        continue;
      if (!entry)
        entry = makeEntry(item);
      summary.entries.append(*entry);
    }
  }
}

}  // namespace

QHash<QString, TagLinkSummary> buildTagLinkSummaries(const QList<Activity>& activities,
                                                     const QList<KnowledgeItem>& pages) {
  QHash<QString, TagLinkSummary> summaries;
  collect(
      summaries, activities,
      [](const Activity& activity) {
        return TagLinkEntry{TagGridRules::iconNameOr(activity.iconName, u"alarm"_s), activity.title, true};
      },
      &TagLinkSummary::activityCount);
  // Activities went first and share the preview limit: with 2 activities and 5 pages, one page is
  // previewed while `pageCount` is 5.
  collect(
      summaries, pages,
      [](const KnowledgeItem& page) {
        return TagLinkEntry{TagGridRules::iconNameOr(page.iconName, u"description"_s), page.title, false};
      },
      &TagLinkSummary::pageCount);
  return summaries;
}

namespace TagGridRules {

std::optional<QStringList> reorderTags(const QStringList& ids, const QString& draggedId,
                                       const QString& targetId) {
  const qsizetype from = ids.indexOf(draggedId);
  const qsizetype to = ids.indexOf(targetId);
  if (from < 0 || to < 0 || from == to)
    return std::nullopt;
  QStringList next = ids;
  // The dragged id ends at the target's old index: in a, b, c, d, dropping a on c gives b, c, a,
  // d, and d on b gives a, d, b, c.
  next.move(from, to);
  return next;
}

int previewRowsThatFit(double available, double iconSize, double lineHeight, int entries) {
  // With icon 16 and line height 20 a row is 26 high, so 60 available fits 2 rows.
  const double rowHeight = std::max(iconSize, lineHeight) + 6;
  if (rowHeight <= 0 || available < rowHeight)
    return 0;
  const int rows = static_cast<int>(std::floor(available / rowHeight));
  return std::min(rows, entries);
}

QString iconNameOr(const std::optional<QString>& stored, const QString& fallback) {
  return iconToName(iconFromName(stored)).value_or(fallback);
}

GridGeometry gridGeometry(double width, double maxExtent, double spacing) {
  if (width <= 0)
    return {1, 0};
  // Each column brings one spacing except the last, hence the added spacing. Rounding up keeps
  // tiles within the maximum: width 500 gives ceil(512 / 212) = 3 columns of about 158.7.
  const int columns = std::max(1, static_cast<int>(std::ceil((width + spacing) / (maxExtent + spacing))));
  const double tile = (width - spacing * (columns - 1)) / columns;
  return {columns, std::max(0.0, tile)};
}

}  // namespace TagGridRules

}  // namespace quelta
