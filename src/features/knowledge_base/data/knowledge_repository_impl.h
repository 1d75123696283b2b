#pragma once

#include "core/database/knowledge_item_model.h"
#include "core/logging/logger.h"
#include "core/time/clock.h"
#include "features/knowledge_base/data/knowledge_repository.h"

#include <memory>
#include <optional>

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
  // The row when it exists and belongs to the active workspace; a row of another workspace is refused
  // with a warning. The outer Result carries a database error.
  QCoro::Task<Result<std::optional<KnowledgeItemModel>>> ownedRow(QString id);

  KnowledgeDao& dao_;
  ActiveWorkspace& activeWorkspace_;
  std::shared_ptr<const Clock> clock_;
  Logger logger_{QStringLiteral("KnowledgeRepository")};
};

}  // namespace quelta
