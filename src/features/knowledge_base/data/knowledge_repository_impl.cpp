#include "features/knowledge_base/data/knowledge_repository_impl.h"

#include "core/async/stream_operators.h"
#include "core/database/active_workspace.h"
#include "core/database/app_database.h"
#include "core/database/knowledge_dao.h"
#include "core/logging/logger.h"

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

// Not a member: it is written after awaits, which the repository may not outlive.
void logRejected(const QString& id) {
  static const Logger logger(u"KnowledgeRepository"_s);
  logger.warning(u"Rejected cross-workspace knowledge item access for "_s + id);
}

enum class Access { owned, missing, foreign };

// Runs on the worker: the stored row of `id` when it lies in the active workspace.
Access ownedRow(DbContext& context, const QString& id, const QString& active,
                std::optional<KnowledgeItemModel>* stored) {
  auto pair = KnowledgeDao::getByIdWithWorkspace(context, id);
  if (!pair)
    return Access::missing;
  if (pair->workspaceId != active)
    return Access::foreign;
  *stored = std::move(pair->model);
  return Access::owned;
}

// The stored row with the fields a page edit may change taken from `item`; the rest stays as stored.
KnowledgeItemModel withEdits(KnowledgeItemModel stored, const KnowledgeItem& item, const DateTime& now) {
  stored.title = item.title;
  stored.content = item.content;
  stored.tagIds = item.tagIds;
  stored.iconName = item.iconName;
  stored.colorValue = item.colorValue;
  stored.isFavorite = item.isFavorite;
  stored.isFullWidth = item.isFullWidth;
  stored.hideFromGraph = item.hideFromGraph;
  if (item.sortOrder)
    stored.sortOrder = item.sortOrder;
  stored.updatedAt = editTime(now, stored.updatedAt);
  return stored;
}

// The page `id` and every page below it, each with its deleted flag set and an edit time from `now`;
// pages already deleted are left out. Nothing when `id` is not among `rows`.
QList<KnowledgeItemModel> markedDeleted(const QList<KnowledgeItemModel>& rows, const QString& id,
                                        const DateTime& now) {
  if (std::ranges::find(rows, id, &KnowledgeItemModel::id) == rows.end())
    return {};
  // Breadth-first over parent links; deleted pages are followed too, so nothing below them is missed.
  QSet<QString> collected{id};
  QSet<QString> frontier{id};
  while (!frontier.isEmpty()) {
    QSet<QString> next;
    for (const KnowledgeItemModel& row : rows) {
      if (row.parentId && frontier.contains(*row.parentId) && !collected.contains(row.id)) {
        collected.insert(row.id);
        next.insert(row.id);
      }
    }
    frontier = std::move(next);
  }
  QList<KnowledgeItemModel> marked;
  for (const KnowledgeItemModel& row : rows) {
    if (!collected.contains(row.id) || row.isDeleted)
      continue;
    KnowledgeItemModel copy = row;
    copy.isDeleted = true;
    copy.updatedAt = editTime(now, row.updatedAt);
    marked.append(std::move(copy));
  }
  return marked;
}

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
  const auto before = [](const KnowledgeItem& a, const KnowledgeItem& b) {
    const qint64 orderA = a.sortOrder.value_or(0);
    const qint64 orderB = b.sortOrder.value_or(0);
    if (orderA != orderB)
      return orderA < orderB;
    return a.createdAt > b.createdAt;
  };
  // Rows mostly come back in list order already, and a page is large to move: they are sorted only when
  // they are not.
  if (!std::ranges::is_sorted(items, before))
    std::ranges::stable_sort(items, before);
  return items;
}

QCoro::Task<Result<QList<KnowledgeItem>>> KnowledgeRepositoryImpl::getItems() {
  auto reading = dao_.getInWorkspace(activeWorkspace_.currentId());
  const Result<QList<KnowledgeItemModel>> rows = co_await reading;
  if (!rows)
    co_return databaseError(u"Error getting knowledge items: "_s, rows.error(), u"knowledge.db.loadFailed"_s);
  co_return visibleInListOrder(*rows);
}

QCoro::Task<Result<KnowledgeItem>> KnowledgeRepositoryImpl::getItemById(QString id) {
  auto job = [id, active = activeWorkspace_.currentId()](DbContext& context) {
    std::optional<KnowledgeItemModel> stored;
    const Access access = ownedRow(context, id, active, &stored);
    return std::make_pair(access, stored);
  };
  auto reading = dao_.database().run(std::move(job));
  const auto found = co_await reading;
  if (!found)
    co_return databaseError(u"Error getting knowledge item by id: "_s, found.error(),
                            u"knowledge.db.loadFailed"_s);
  const auto& [access, stored] = *found;
  if (access == Access::foreign)
    logRejected(id);
  if (access != Access::owned || stored->isDeleted)
    co_return fail(NotFoundFailure(kNotFound));
  co_return stored->toEntity();
}

Stream<QList<KnowledgeItem>> KnowledgeRepositoryImpl::watchItems() {
  KnowledgeDao* dao = &dao_;
  return switchMap(activeWorkspace_.watchId(), [dao](const QString& workspaceId) {
    return distinctMapped<QList<KnowledgeItem>>(dao->watchInWorkspace(workspaceId), &visibleInListOrder);
  });
}

QCoro::Task<Result<void>> KnowledgeRepositoryImpl::addItem(KnowledgeItem item) {
  auto job = [item = std::move(item), now = clock_->now()](DbContext& context) {
    const auto stored = KnowledgeDao::getByIdWithWorkspace(context, item.id);
    KnowledgeItemModel model = KnowledgeItemModel::fromEntity(item);
    model.updatedAt = editTime(now, stored ? stored->model.updatedAt : std::nullopt);
    KnowledgeDao::put(context, model);
  };
  auto writing = dao_.database().run(std::move(job));
  const Result<void> written = co_await writing;
  if (!written)
    co_return databaseError(u"Error adding knowledge item: "_s, written.error(), u"knowledge.db.addFailed"_s);
  co_return Result<void>();
}

// Nothing after an await touches the repository, which may go with its account meanwhile. Each write
// below is one job that checks the stored row and writes it, so a write landing meanwhile from
// another operation is neither undone nor overwritten with a stale copy.
QCoro::Task<Result<void>> KnowledgeRepositoryImpl::updateItem(KnowledgeItem item) {
  const QString id = item.id;
  auto job = [item = std::move(item), active = activeWorkspace_.currentId(),
              now = clock_->now()](DbContext& context) {
    std::optional<KnowledgeItemModel> stored;
    const Access access = ownedRow(context, item.id, active, &stored);
    if (access == Access::owned)
      KnowledgeDao::put(context, withEdits(*stored, item, now));
    return access;
  };
  auto writing = dao_.database().run(std::move(job));
  const Result<Access> access = co_await writing;
  if (!access)
    co_return databaseError(u"Error updating knowledge item: "_s, access.error(),
                            u"knowledge.db.updateFailed"_s);
  if (*access == Access::foreign)
    logRejected(id);
  if (*access != Access::owned)
    co_return fail(NotFoundFailure(kNotFound));
  co_return Result<void>();
}

QCoro::Task<Result<void>> KnowledgeRepositoryImpl::deleteItem(QString id) {
  auto job = [id, active = activeWorkspace_.currentId(), now = clock_->now()](DbContext& context) {
    KnowledgeDao::putAll(context,
                         markedDeleted(KnowledgeDao::getInWorkspace(context.connection(), active), id, now),
                         std::nullopt);
  };
  auto writing = dao_.database().run(std::move(job));
  const Result<void> written = co_await writing;
  if (!written)
    co_return databaseError(u"Error deleting knowledge item: "_s, written.error(),
                            u"knowledge.db.deleteFailed"_s);
  co_return Result<void>();
}

QCoro::Task<Result<void>> KnowledgeRepositoryImpl::reorderItems(QList<KnowledgeItem> items) {
  QStringList ids;
  for (const KnowledgeItem& item : items)
    ids.append(item.id);
  auto job = [ids, active = activeWorkspace_.currentId(), now = clock_->now()](DbContext& context) {
    QList<KnowledgeItemModel> reordered;
    QStringList rejected;
    for (qsizetype position = 0; position < ids.size(); ++position) {
      std::optional<KnowledgeItemModel> stored;
      const Access access = ownedRow(context, ids[position], active, &stored);
      if (access == Access::foreign)
        rejected.append(ids[position]);
      if (access != Access::owned)
        continue;  // its position number stays unused
      stored->sortOrder = position;
      stored->updatedAt = editTime(now, stored->updatedAt);
      reordered.append(std::move(*stored));
    }
    KnowledgeDao::putAll(context, reordered, std::nullopt);
    return rejected;
  };
  auto writing = dao_.database().run(std::move(job));
  const Result<QStringList> rejected = co_await writing;
  if (!rejected)
    co_return databaseError(u"Error reordering knowledge items: "_s, rejected.error(),
                            u"knowledge.db.reorderFailed"_s);
  for (const QString& id : *rejected)
    logRejected(id);
  co_return Result<void>();
}

}  // namespace quelta
