#pragma once

#include "core/async/stream.h"
#include "core/domain/knowledge_item.h"
#include "features/knowledge_base/presentation/knowledge_pages.h"
#include "features/knowledge_base/state/knowledge_state.h"
#include "shared/widgets/row_list_model.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QVariantList>

namespace quelta {

// Pages as grid or list rows, each with what its card shows; rows change in place.
class KnowledgePageListModel : public RowListModel<KnowledgeItem> {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("part of KnowledgeBaseScreen")

 public:
  enum Role {
    PageIdRole = Qt::UserRole + 1,
    TitleRole,
    IconNameRole,   // the icon the card draws
    IconColorRole,  // the page's colour, or undefined
    PreviewRole,
    IsFavoriteRole,
  };

  using RowListModel::RowListModel;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

  void apply(const QList<KnowledgeItem>& rows) {
    applyRows(rows, [](const KnowledgeItem& row) { return row.id; });
  }
};

// What a card, the favourites panel and the graph read of one page:
// { id, title, parentId, isFavorite, iconName, iconColor, preview }.
QVariantMap pageRecord(const KnowledgeItem& item);

// The knowledge base screen's inputs and actions over the account's knowledge state holder: the root
// pages in place-changing rows, the favourite and graph pages as records, reordering, favourites and the
// error toasts.
class KnowledgeBaseScreen : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(quelta::KnowledgePages* pages READ pages WRITE setPages NOTIFY pagesChanged)
  Q_PROPERTY(bool russian MEMBER russian_ NOTIFY pagesChanged)
  Q_PROPERTY(quelta::KnowledgePageListModel* rootPages READ rootPages CONSTANT)
  Q_PROPERTY(int rootCount READ rootCount NOTIFY listsChanged)
  Q_PROPERTY(QVariantList favoritePages READ favoritePages NOTIFY listsChanged)
  Q_PROPERTY(QVariantList graphPages READ graphPages NOTIFY listsChanged)

 public:
  explicit KnowledgeBaseScreen(QObject* parent = nullptr);
  ~KnowledgeBaseScreen() override;

  KnowledgePages* pages() const { return pages_; }
  void setPages(KnowledgePages* pages);
  KnowledgePageListModel* rootPages() { return &root_; }
  int rootCount() const { return int(root_.rows().size()); }
  QVariantList favoritePages() const { return favorites_; }
  QVariantList graphPages() const { return graph_; }

  // The drop of the page `draggedId` on `targetId`, over the whole loaded list.
  Q_INVOKABLE void reorder(const QString& draggedId, const QString& targetId);
  Q_INVOKABLE void toggleFavorite(const QString& id);
  Q_INVOKABLE void removeFavorite(const QString& id);

 Q_SIGNALS:
  void pagesChanged();
  void listsChanged();
  void errorShown(const QString& message);

 private:
  void apply(const KnowledgeState& previous, const KnowledgeState& next);
  void setFavorite(const QString& id, std::optional<bool> value);

  QPointer<KnowledgePages> pages_;
  bool russian_ = false;
  KnowledgeState last_;
  KnowledgePageListModel root_;
  QVariantList favorites_;
  QVariantList graph_;
  StreamSubscription subscription_;
};

}  // namespace quelta
