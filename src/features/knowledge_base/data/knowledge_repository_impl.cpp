#include "features/knowledge_base/data/knowledge_repository_impl.h"

#include "core/async/stream_operators.h"
#include "core/database/active_workspace.h"
#include "core/database/knowledge_dao.h"

#include <QDebug>
#include <QSet>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace quelta {
namespace {

// The values of `source` passed through `fn`, each only when it differs from the one before, with the
// errors and the end of `source`. The table's query runs again on every write to the table, whatever the
// workspace; a write elsewhere gives the same list, which is not passed on.
template <typename T, typename S, typename F>
Stream<T> distinctMapped(Stream<S> source, F fn) {
  StreamController<T> controller;
  auto subscription = std::make_shared<StreamSubscription>();
  const auto out = controller.weak();
  controller.setOnListen([source, fn, subscription, out] {
    auto last = std::make_shared<std::optional<T>>();
    *subscription = source.listen(
        [out, fn, last](const S& value) {
          T next = fn(value);
          if (*last == next)
            return;
          *last = next;
          out.add(std::move(next));
        },
        [out, last](const StreamError& error) {
          // The list after an error is passed on even when unchanged: it is what clears the error.
          last->reset();
          out.addError(error);
        },
        [out] { out.close(); });
  });
  controller.setOnCancel([subscription] { return detail::cancelInOrder(subscription, nullptr); });
  return controller.release();
}

// A database error is reported as its code; the text goes to the debug console only.
std::unexpected<Failure> databaseError(const QString& line, const Failure& cause, const QString& code) {
  qDebug().noquote() << line + cause.message;
  return fail(DatabaseFailure(code));
}

const QString kNotFound = u"knowledge.db.notFound"_s;

}  // namespace

KnowledgeRepositoryImpl::KnowledgeRepositoryImpl(KnowledgeDao& dao, ActiveWorkspace& activeWorkspace,
                                                 std::shared_ptr<const Clock> clock)
    : dao_(dao), activeWorkspace_(activeWorkspace), clock_(std::move(clock)) {}

QList<KnowledgeItem> KnowledgeRepositoryImpl::visibleInListOrder(const QList<KnowledgeItemModel>& rows) {
  QList<KnowledgeItem> items;
  items.reserve(rows.size());
  for (const KnowledgeItemModel& row : rows) {
    if (!row.isDeleted)
      items.append(row.toEntity());
  }
  std::ranges::stable_sort(items, [](const KnowledgeItem& a, const KnowledgeItem& b) {
    const qint64 orderA = a.sortOrder.value_or(0);
    const qint64 orderB = b.sortOrder.value_or(0);
    if (orderA != orderB)
      return orderA < orderB;
    return a.createdAt > b.createdAt;
  });
  return items;
}

QCoro::Task<Result<std::optional<KnowledgeItemModel>>> KnowledgeRepositoryImpl::ownedRow(QString id) {
  auto reading = dao_.getByIdWithWorkspace(id);
  const Result<std::optional<WorkspacePair<KnowledgeItemModel>>> read = co_await reading;
  if (!read)
    co_return fail(read.error());
  if (!read->has_value())
    co_return std::optional<KnowledgeItemModel>();
  if ((*read)->workspaceId != activeWorkspace_.currentId()) {
    logger_.warning(u"Rejected cross-workspace knowledge item access for "_s + id);
    co_return std::optional<KnowledgeItemModel>();
  }
  co_return std::optional<KnowledgeItemModel>((*read)->model);
}

QCoro::Task<Result<QList<KnowledgeItem>>> KnowledgeRepositoryImpl::getItems() {
  auto reading = dao_.getInWorkspace(activeWorkspace_.currentId());
  const Result<QList<KnowledgeItemModel>> rows = co_await reading;
  if (!rows)
    co_return databaseError(u"Error getting knowledge items: "_s, rows.error(), u"knowledge.db.loadFailed"_s);
  co_return visibleInListOrder(*rows);
}

QCoro::Task<Result<KnowledgeItem>> KnowledgeRepositoryImpl::getItemById(QString id) {
  auto reading = ownedRow(id);
  const Result<std::optional<KnowledgeItemModel>> row = co_await reading;
  if (!row)
    co_return databaseError(u"Error getting knowledge item by id: "_s, row.error(),
                            u"knowledge.db.loadFailed"_s);
  if (!row->has_value() || (*row)->isDeleted)
    co_return fail(NotFoundFailure(kNotFound));
  co_return (*row)->toEntity();
}

Stream<QList<KnowledgeItem>> KnowledgeRepositoryImpl::watchItems() {
  KnowledgeDao* dao = &dao_;
  return switchMap(activeWorkspace_.watchId(), [dao](const QString& workspaceId) {
    return distinctMapped<QList<KnowledgeItem>>(dao->watchInWorkspace(workspaceId), &visibleInListOrder);
  });
}

QCoro::Task<Result<void>> KnowledgeRepositoryImpl::addItem(KnowledgeItem item) {
  item.updatedAt = clock_->now();
  auto writing = dao_.put(KnowledgeItemModel::fromEntity(item));
  const Result<void> written = co_await writing;
  if (!written)
    co_return databaseError(u"Error adding knowledge item: "_s, written.error(), u"knowledge.db.addFailed"_s);
  co_return Result<void>();
}

QCoro::Task<Result<void>> KnowledgeRepositoryImpl::updateItem(KnowledgeItem item) {
  const QString code = u"knowledge.db.updateFailed"_s;
  const QString line = u"Error updating knowledge item: "_s;
  auto reading = ownedRow(item.id);
  const Result<std::optional<KnowledgeItemModel>> row = co_await reading;
  if (!row)
    co_return databaseError(line, row.error(), code);
  if (!row->has_value())
    co_return fail(NotFoundFailure(kNotFound));
  KnowledgeItemModel updated = **row;
  updated.title = item.title;
  updated.content = item.content;
  updated.tagIds = item.tagIds;
  updated.iconName = item.iconName;
  updated.colorValue = item.colorValue;
  updated.isFavorite = item.isFavorite;
  updated.isFullWidth = item.isFullWidth;
  updated.hideFromGraph = item.hideFromGraph;
  if (item.sortOrder)
    updated.sortOrder = item.sortOrder;
  updated.updatedAt = clock_->now();
  auto writing = dao_.put(updated);
  const Result<void> written = co_await writing;
  if (!written)
    co_return databaseError(line, written.error(), code);
  co_return Result<void>();
}

QCoro::Task<Result<void>> KnowledgeRepositoryImpl::deleteItem(QString id) {
  const QString code = u"knowledge.db.deleteFailed"_s;
  const QString line = u"Error deleting knowledge item: "_s;
  auto reading = dao_.getInWorkspace(activeWorkspace_.currentId());
  const Result<QList<KnowledgeItemModel>> rows = co_await reading;
  if (!rows)
    co_return databaseError(line, rows.error(), code);
  const auto found = std::ranges::find(*rows, id, &KnowledgeItemModel::id);
  if (found == rows->end())
    co_return Result<void>();

  // Breadth-first over parent links; deleted pages are followed too, so nothing below them is missed.
  QSet<QString> collected{id};
  QSet<QString> frontier{id};
  while (!frontier.isEmpty()) {
    QSet<QString> next;
    for (const KnowledgeItemModel& row : *rows) {
      if (row.parentId && frontier.contains(*row.parentId) && !collected.contains(row.id)) {
        collected.insert(row.id);
        next.insert(row.id);
      }
    }
    frontier = std::move(next);
  }

  const DateTime now = clock_->now();
  QList<KnowledgeItemModel> marked;
  for (const KnowledgeItemModel& row : *rows) {
    if (!collected.contains(row.id) || row.isDeleted)
      continue;
    KnowledgeItemModel copy = row;
    copy.isDeleted = true;
    copy.updatedAt = now;
    marked.append(std::move(copy));
  }
  auto writing = dao_.putAll(marked);
  const Result<void> written = co_await writing;
  if (!written)
    co_return databaseError(line, written.error(), code);
  co_return Result<void>();
}

QCoro::Task<Result<void>> KnowledgeRepositoryImpl::reorderItems(QList<KnowledgeItem> items) {
  const QString code = u"knowledge.db.reorderFailed"_s;
  const QString line = u"Error reordering knowledge items: "_s;
  QList<KnowledgeItemModel> reordered;
  for (qsizetype position = 0; position < items.size(); ++position) {
    auto reading = ownedRow(items[position].id);
    const Result<std::optional<KnowledgeItemModel>> row = co_await reading;
    if (!row)
      co_return databaseError(line, row.error(), code);
    if (!row->has_value())
      continue;  // its position number stays unused
    KnowledgeItemModel copy = **row;
    copy.sortOrder = position;
    copy.updatedAt = clock_->now();
    reordered.append(std::move(copy));
  }
  auto writing = dao_.putAll(reordered);
  const Result<void> written = co_await writing;
  if (!written)
    co_return databaseError(line, written.error(), code);
  co_return Result<void>();
}

}  // namespace quelta
