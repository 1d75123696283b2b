#pragma once

#include "core/domain/knowledge_item.h"
#include "features/knowledge_base/models/database_block.h"

#include <QHash>

#include <functional>
#include <optional>

namespace quelta {

// One gallery tile: the row's page title (else its cached title, else the placeholder), the page's icon
// (else the default page icon), its colour and, with previews on, the page's plain-text preview.
struct DbGalleryCard {
  QString rowId;
  QString title;
  bool placeholder = false;
  QString iconName;
  std::optional<qint64> colorValue;
  QString body;
  bool operator==(const DbGalleryCard&) const = default;
};

// The plain-text previews of record pages, kept per page id and update time: a knowledge list that
// arrives with the same pages does not parse their documents again.
class DbPreviewCache {
 public:
  QString previewOf(const KnowledgeItem& page);
  // How many documents were parsed so far.
  int parses() const { return parses_; }

 private:
  struct Entry {
    std::optional<DateTime> updatedAt;
    QString content;
    QString preview;
  };
  QHash<QString, Entry> entries_;
  int parses_ = 0;
};

namespace DbGallery {

inline constexpr auto kDefaultIcon = "description_outlined";

QList<DbGalleryCard> cards(const DatabaseBlock& block,
                           const std::function<std::optional<KnowledgeItem>(const QString&)>& findPage,
                           DbPreviewCache& cache, bool russian);

}  // namespace DbGallery

}  // namespace quelta
