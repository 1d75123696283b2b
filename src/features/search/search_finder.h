#pragma once

#include "core/domain/activity.h"
#include "core/domain/knowledge_item.h"
#include "core/domain/tag.h"
#include "core/time/date_time.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace quelta {

enum class SearchContext { activities, knowledge, tags };

namespace SearchRules {

inline constexpr qsizetype kEmptyQueryLimit = 20;
inline constexpr qsizetype kMatchLimit = 30;

// The text a person wrote in a page: block texts, table cells, database titles and text cells, canvas
// texts; a page stored as plain text is its own text. The document's keys, ids, link addresses and
// marks are not part of it.
QString pageSearchText(const QString& content);

}  // namespace SearchRules

// Finds items by a typed text, in the order the list gives them: an empty query gives the first 20, any
// other the first 30 whose texts, lower-cased, contain the lower-cased query (spaces count). Items keep
// their lower-cased texts from one search to the next while their id, update time and texts stay the
// same, so a keystroke costs a scan and not a lower-casing of every page.
class SearchFinder {
 public:
  // Positions in `items` of the found ones.
  QList<qsizetype> find(const QList<Activity>& items, const QString& query);
  QList<qsizetype> find(const QList<KnowledgeItem>& items, const QString& query);
  QList<qsizetype> find(const QList<Tag>& items, const QString& query);

 private:
  struct Texts {
    std::optional<DateTime> updatedAt;
    QString first;   // as stored
    QString second;  // as stored
    QString lowerFirst;
    QString lowerSecond;
  };
  // The texts by item id, and the texts of the last list searched in its order; that list is kept so
  // that the next search over the same list (the same shared data) is a plain scan.
  template <typename Item>
  struct Cache {
    QHash<QString, Texts> byId;
    QList<Item> list;
    QList<Texts> aligned;
  };
  template <typename Item, typename Fields>
  QList<qsizetype> scan(const QList<Item>& items, const QString& query, Cache<Item>& cache, Fields fields,
                        bool secondIsPage);

  Cache<Activity> activities_;
  Cache<KnowledgeItem> pages_;
  Cache<Tag> tags_;
};

}  // namespace quelta
