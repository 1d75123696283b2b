/*
 * Runs the search behind the overlay and hands its hits to a list model for QML. A change of
 * sources, context or query leads to run(), which reads the current list from SearchSources, asks
 * the finder there for positions and turns the items at those positions into rows. The finder
 * belongs to the sources, so sessions over the same sources draw on the same cached texts. The
 * model answers each role straight from a stored row.
 */
#include "features/search/search_session.h"

#include "features/knowledge_base/models/knowledge_content_utils.h"

using namespace Qt::StringLiterals;

namespace quelta {

namespace {

QString activityIcon(ActivityType type) {
  switch (type) {
    case ActivityType::habit:
      return u"repeat"_s;
    case ActivityType::event:
      return u"event"_s;
    default:
      return u"check_circle_outline"_s;
  }
}

}  // namespace

QVariant SearchResultsModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rows_.size())
    return {};
  const SearchResultRow& row = rows_[index.row()];
  switch (role) {
    case IdRole:
      return row.id;
    case TitleRole:
      return row.title;
    case SubtitleRole:
      return row.subtitle;
    case IconNameRole:
      return row.iconName;
    case StatusRole:
      return row.status;
    case ColorRole:
      return row.color;
    case FavoriteRole:
      return row.favorite;
    default:
      return {};
  }
}

QHash<int, QByteArray> SearchResultsModel::roleNames() const {
  return {{IdRole, "itemId"},
          {TitleRole, "itemTitle"},
          {SubtitleRole, "itemSubtitle"},
          {IconNameRole, "itemIcon"},
          {StatusRole, "itemStatus"},
          {ColorRole, "itemColor"},
          {FavoriteRole, "itemFavorite"}};
}

SearchSession::SearchSession(QObject* parent) : QObject(parent), results_(this) {}

SearchSession::~SearchSession() = default;

void SearchSession::setSources(SearchSources* sources) {
  if (sources_ == sources)
    return;
  sources_ = sources;
  Q_EMIT sourcesChanged();
  run();
}

void SearchSession::setContext(int context) {
  // Clamped before the cast, so the value is one of the three enumerators: -1 becomes activities
  // and 7 becomes tags.
  const auto next = static_cast<SearchContext>(std::clamp(context, 0, 2));
  if (next == context_)
    return;
  context_ = next;
  // Sent before run(), so a handler called directly still sees the former results.
  Q_EMIT contextChanged();
  run();
}

void SearchSession::setQuery(const QString& query) {
  // Qt counts a null string equal to an empty one. The null test lets a null query through, so it
  // runs the search again each time it is set.
  if (query == query_ && !query.isNull())
    return;
  query_ = query;
  run();
}

void SearchSession::run() {
  QList<SearchResultRow> rows;
  // The QPointer turns null when the sources are destroyed; the search then gives no rows and the
  // model is emptied.
  if (sources_) {
    SearchFinder& finder = sources_->finder;
    switch (context_) {
      case SearchContext::activities: {
        // Held for the whole loop, since the positions from find() are good only for the list it
        // searched. An unset source reads as an empty list.
        const QList<Activity> items = sources_->activities ? sources_->activities() : QList<Activity>{};
        for (const qsizetype i : finder.find(items, query_)) {
          const Activity& a = items[i];
          rows.append({a.id, a.title, a.description, activityIcon(a.type), enumName(a.status), {}, false});
        }
        break;
      }
      case SearchContext::knowledge: {
        const QList<KnowledgeItem> items = sources_->pages ? sources_->pages() : QList<KnowledgeItem>{};
        for (const qsizetype i : finder.find(items, query_)) {
          const KnowledgeItem& p = items[i];
          rows.append({p.id,
                       p.title,
                       KnowledgeContentUtils::getContentPreview(p.content).replace(u'\n', u' '),
                       u"article"_s,
                       {},
                       {},
                       p.isFavorite});
        }
        break;
      }
      case SearchContext::tags: {
        const QList<Tag> items = sources_->tags ? sources_->tags() : QList<Tag>{};
        for (const qsizetype i : finder.find(items, query_)) {
          const Tag& t = items[i];
          // The low 32 bits of the colour are read as alpha, red, green and blue: 0x80FF0000 is a
          // half-transparent red.
          rows.append({t.id,
                       t.name,
                       {},
                       u"sell"_s,
                       {},
                       t.color ? QColor::fromRgba(static_cast<QRgb>(*t.color & 0xFFFFFFFF)) : QColor(),
                       false});
        }
        break;
      }
    }
  }
  results_.apply(rows);
  // Sent once the rows are in place, because count notifies through it too. It therefore also goes
  // out when only the context or the sources changed.
  Q_EMIT queryChanged();
}

}  // namespace quelta

#include "moc_search_session.cpp"
