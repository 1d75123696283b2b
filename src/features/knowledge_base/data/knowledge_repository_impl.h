/*
 * Reads, edits, deletes and reorders pages in requests that carry the workspace id current at the
 * call, so a later switch does not redirect them, while watchItems follows the switch.
 */
#pragma once

#include "core/database/knowledge_item_model.h"
#include "core/time/clock.h"
#include "features/knowledge_base/data/knowledge_repository.h"

#include <memory>

namespace quelta {

class ActiveWorkspace;
class KnowledgeDao;

// Keeps pages in the local database, always within the active workspace.
class KnowledgeRepositoryImpl final : public KnowledgeRepository {
 public:
  KnowledgeRepositoryImpl(KnowledgeDao& dao, ActiveWorkspace& activeWorkspace,
                          std::shared_ptr<const Clock> clock = std::make_shared<SystemClock>());

  QCoro::Task<Result<QList<KnowledgeItem>>> getItems() override;
  QCoro::Task<Result<KnowledgeItem>> getItemById(QString id) override;
  Stream<QList<KnowledgeItem>> watchItems() override;
  QCoro::Task<Result<void>> addItem(KnowledgeItem item) override;
  QCoro::Task<Result<void>> updateItem(KnowledgeItem item) override;
  QCoro::Task<Result<void>> deleteItem(QString id) override;
  QCoro::Task<Result<void>> reorderItems(QList<KnowledgeItem> items) override;

  // Not deleted, by sort order (none as 0), then newer first.
  static QList<KnowledgeItem> visibleInListOrder(const QList<KnowledgeItemModel>& rows);

 private:
  // Borrowed, not owned: both must exist whenever a method is called.
  KnowledgeDao& dao_;
  ActiveWorkspace& activeWorkspace_;
  // Its time is read before a write job is handed over and goes through editTime to become
  // updatedAt.
  std::shared_ptr<const Clock> clock_;
};

}  // namespace quelta
