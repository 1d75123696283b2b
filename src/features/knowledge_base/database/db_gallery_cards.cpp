/*
 * Builds one gallery tile per database row, in row order, from the row and the page that findPage
 * returns for it. Previews are asked of the cache only when the active view shows them. The cache
 * belongs to the caller, so one that outlives a call spares the next call the parsing of unchanged
 * pages.
 */
#include "features/knowledge_base/database/db_gallery_cards.h"

#include "features/knowledge_base/models/knowledge_content_utils.h"
#include "shared/theme/icon_catalogue.h"

namespace quelta {

QString DbPreviewCache::previewOf(const KnowledgeItem& page) {
  auto it = entries_.find(page.id);
  // Without an update time the content itself tells whether the page changed.
  if (it != entries_.end() && it->updatedAt == page.updatedAt &&
      (page.updatedAt || it->content == page.content)) {
    return it->preview;
  }
  ++parses_;
  QString preview = KnowledgeContentUtils::getContentPreview(page.content);
  // The content is kept only for a page without an update time, where it is needed for the
  // comparison above. Inserting under the same id replaces the older entry.
  entries_.insert(page.id, {page.updatedAt, page.updatedAt ? QString() : page.content, preview});
  return preview;
}

namespace DbGallery {

QList<DbGalleryCard> cards(const DatabaseBlock& block,
                           const std::function<std::optional<KnowledgeItem>(const QString&)>& findPage,
                           DbPreviewCache& cache, bool russian) {
  const DbViewPtr view = block.activeView();
  const bool preview = view && view->showCardPreview;
  QList<DbGalleryCard> out;
  out.reserve(block.rows().size());
  for (const DbRowPtr& row : block.rows()) {
    DbGalleryCard card{row->id, {}, false, QString::fromLatin1(kDefaultIcon), std::nullopt, {}};
    std::optional<KnowledgeItem> page;
    // Calling an empty std::function would throw, so findPage is tested along with the id.
    if (row->pageId && !row->pageId->isEmpty() && findPage) {
      page = findPage(*row->pageId);
    }
    // A found page with an empty title falls through to the row's cached one, but still gives its
    // icon and colour below.
    if (page && !page->title.isEmpty()) {
      card.title = page->title;
    } else if (!row->cachedTitle.isEmpty()) {
      card.title = row->cachedTitle;
    } else {
      card.title = russian ? QStringLiteral("Введите название") : QStringLiteral("Enter title");
      card.placeholder = true;
    }
    if (page) {
      // When the look-up yields no name, the default icon set above stays.
      if (const auto name = iconToName(iconFromName(page->iconName))) {
        card.iconName = *name;
      }
      card.colorValue = page->colorValue;
      if (preview) {
        card.body = cache.previewOf(*page);
      }
    }
    out.append(std::move(card));
  }
  return out;
}

}  // namespace DbGallery

}  // namespace quelta
