/*
 * Feeds the knowledge base screen in QML from the pages' bloc and sends the user's actions back to
 * it as events. setPages takes the bloc's current state and then listens to its stream; every
 * state passes through apply, which refills the lists, and last_ holds the latest one so that
 * errors can be compared. Reordering and favourite changes only add events, so the lists here
 * change when the bloc answers with a new state, not at the call.
 */
#include "features/knowledge_base/presentation/knowledge_base_page/knowledge_base_screen.h"

#include "features/knowledge_base/models/knowledge_content_utils.h"
#include "features/knowledge_base/presentation/knowledge_base_page/knowledge_base_rules.h"
#include "features/knowledge_base/state/knowledge_bloc.h"

#include <QColor>

namespace quelta {

using namespace Qt::StringLiterals;

namespace {

QVariant pageColor(const KnowledgeItem& item) {
  // fromRgba keeps the alpha in the top byte, which fromRgb would ignore. An empty QVariant
  // reaches QML as undefined.
  return item.colorValue ? QVariant(QColor::fromRgba(QRgb(quint32(*item.colorValue)))) : QVariant();
}

}  // namespace

QVariantMap pageRecord(const KnowledgeItem& item) {
  return {{u"id"_s, item.id},
          {u"title"_s, item.title},
          {u"parentId"_s, item.parentId.value_or(QString())},
          {u"isFavorite"_s, item.isFavorite},
          {u"iconName"_s, KnowledgeBaseRules::cardIconName(item.iconName)},
          {u"iconColor"_s, pageColor(item)},
          {u"preview"_s, KnowledgeContentUtils::getContentPreview(item.content)}};
}

QVariant KnowledgePageListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rows_.size())
    return {};
  const KnowledgeItem& item = rows_.at(index.row());
  switch (role) {
    case PageIdRole:
      return item.id;
    case TitleRole:
      return item.title;
    case IconNameRole:
      return KnowledgeBaseRules::cardIconName(item.iconName);
    case IconColorRole:
      return pageColor(item);
    case PreviewRole:
      return KnowledgeContentUtils::getContentPreview(item.content);
    case IsFavoriteRole:
      return item.isFavorite;
    default:
      return {};
  }
}

QHash<int, QByteArray> KnowledgePageListModel::roleNames() const {
  // Delegates bind to these names. The id is "pageId" here but "id" in the maps from pageRecord.
  return {{PageIdRole, "pageId"},       {TitleRole, "title"},     {IconNameRole, "iconName"},
          {IconColorRole, "iconColor"}, {PreviewRole, "preview"}, {IsFavoriteRole, "isFavorite"}};
}

KnowledgeBaseScreen::KnowledgeBaseScreen(QObject* parent) : QObject(parent) {}

KnowledgeBaseScreen::~KnowledgeBaseScreen() {
  // A destructor cannot co_await, so the task is held to the end of the scope and not waited for.
  QCoro::Task<void> cancelling = subscription_.cancel();
}

void KnowledgeBaseScreen::setPages(KnowledgePages* pages) {
  if (pages_ == pages)
    return;
  // The old subscription is cancelled before the new one replaces it, so that states of the former
  // pages do not overwrite the new lists.
  QCoro::Task<void> cancelling = subscription_.cancel();
  pages_ = pages;
  const KnowledgeState previous = last_;
  last_ = pages ? pages->bloc().state() : KnowledgeState{};
  // A screen that opens over a failed list reports it once, as a new state would.
  apply(previous, last_);
  if (pages) {
    // The callback holds a QPointer instead of a bare `this`, because cancelling is not awaited
    // and a state could still be delivered after the screen is gone.
    QPointer<KnowledgeBaseScreen> self(this);
    subscription_ = pages->bloc().stream().listen([self](const KnowledgeState& next) {
      if (!self)
        return;
      // Copied before last_ is overwritten, since apply needs both states to tell a new error from
      // one already shown.
      const KnowledgeState before = self->last_;
      self->last_ = next;
      self->apply(before, next);
    });
    // Asked for after listening, so the states it leads to reach the callback. A bloc past its
    // initial state is not asked again.
    if (std::holds_alternative<KnowledgeInitial>(last_))
      pages->bloc().add(WatchKnowledgeItemsEvent{});
  }
  Q_EMIT pagesChanged();
}

void KnowledgeBaseScreen::apply(const KnowledgeState& previous, const KnowledgeState& next) {
  const KnowledgeLists lists = KnowledgeBaseRules::deriveLists(KnowledgeBaseRules::loadedItems(next));
  // The model updates root rows by page id, while the favourite and graph records are rebuilt from
  // scratch for each state.
  root_.apply(lists.root);
  favorites_.clear();
  for (const KnowledgeItem& item : lists.favorites)
    favorites_.append(pageRecord(item));
  graph_.clear();
  for (const KnowledgeItem& item : lists.graph)
    graph_.append(pageRecord(item));
  Q_EMIT listsChanged();
  const AppLocalizations& l10n = russian_ ? appLocalizationsRu() : appLocalizationsEn();
  // Comes after the lists are filled and announced, so a handler of errorShown already sees the
  // new pages.
  if (auto message = KnowledgeBaseRules::errorToShow(previous, next, l10n))
    Q_EMIT errorShown(*message);
}

void KnowledgeBaseScreen::reorder(const QString& draggedId, const QString& targetId) {
  if (!pages_)
    return;
  // No event is sent when nothing is loaded or either page is missing.
  if (auto items = KnowledgeBaseRules::reorderedItems(pages_->bloc().state(), draggedId, targetId))
    pages_->bloc().add(ReorderKnowledgeItemsEvent{std::move(*items)});
}

void KnowledgeBaseScreen::toggleFavorite(const QString& id) {
  setFavorite(id, std::nullopt);
}

void KnowledgeBaseScreen::removeFavorite(const QString& id) {
  setFavorite(id, false);
}

// No value means flip the current flag. removeFavorite passes false, so repeating it cannot turn
// the flag back on.
void KnowledgeBaseScreen::setFavorite(const QString& id, std::optional<bool> value) {
  if (!pages_)
    return;
  for (const KnowledgeItem& item : KnowledgeBaseRules::loadedItems(pages_->bloc().state())) {
    if (item.id != id)
      continue;
    // The event carries a whole page, so the loaded one is copied and only its flag changed. An id
    // that is not loaded sends nothing.
    KnowledgeItem changed = item;
    changed.isFavorite = value.value_or(!item.isFavorite);
    pages_->bloc().add(UpdateKnowledgeItemEvent{std::move(changed)});
    return;
  }
}

}  // namespace quelta

#include "moc_knowledge_base_screen.cpp"
