#pragma once

#include "features/search/search_finder.h"
#include "shared/widgets/row_list_model.h"

#include <algorithm>

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QObject>
#include <QPointer>

#include <functional>

namespace quelta {

// The lists search reads, as the shared state holders hold them: the activities and pages while loaded
// (else empty) and the tags whatever their status. Fed by whoever owns the state holders.
class SearchSources : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the owner of the state holders")

 public:
  using QObject::QObject;

  // Sources are read lazily, at each search, so a change in a state holder shows at the next edit.
  std::function<QList<Activity>()> activities;
  std::function<QList<KnowledgeItem>()> pages;
  std::function<QList<Tag>()> tags;

  // The lower-cased texts outlive each opening of search: the next opening after an edit extracts the
  // changed pages only, not the whole knowledge base again.
  SearchFinder finder;
};

struct SearchResultRow {
  QString id;
  QString title;
  QString subtitle;
  QString iconName;
  QString status;  // activities: notStarted, inProgress, completed, cancelled
  QColor color;    // tags: their own colour, or invalid
  bool favorite = false;
  bool operator==(const SearchResultRow&) const = default;
};

class SearchResultsModel : public RowListModel<SearchResultRow> {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("part of SearchSession")

 public:
  enum Role {
    IdRole = Qt::UserRole + 1,
    TitleRole,
    SubtitleRole,
    IconNameRole,
    StatusRole,
    ColorRole,
    FavoriteRole
  };
  using RowListModel::RowListModel;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;
  void apply(const QList<SearchResultRow>& rows) {
    applyRows(rows, [](const SearchResultRow& row) { return row.id; });
  }
};

// One opening of the search overlay: its context, the typed query and what it finds.
class SearchSession : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(quelta::SearchSources* sources READ sources WRITE setSources NOTIFY sourcesChanged)
  // 0 activities, 1 knowledge, 2 tags.
  Q_PROPERTY(int context READ context WRITE setContext NOTIFY contextChanged)
  Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
  Q_PROPERTY(quelta::SearchResultsModel* results READ results CONSTANT)
  Q_PROPERTY(int count READ count NOTIFY queryChanged)

 public:
  explicit SearchSession(QObject* parent = nullptr);
  ~SearchSession() override;

  SearchSources* sources() const { return sources_; }
  void setSources(SearchSources* sources);
  int context() const { return static_cast<int>(context_); }
  void setContext(int context);
  QString query() const { return query_; }
  void setQuery(const QString& query);
  SearchResultsModel* results() { return &results_; }
  int count() const { return static_cast<int>(results_.rows().size()); }

 Q_SIGNALS:
  void sourcesChanged();
  void contextChanged();
  void queryChanged();

 private:
  void run();

  QPointer<SearchSources> sources_;
  SearchContext context_ = SearchContext::activities;
  QString query_;
  SearchResultsModel results_;
};

}  // namespace quelta
