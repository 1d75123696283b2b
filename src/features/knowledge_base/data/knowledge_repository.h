#pragma once

#include "core/async/stream.h"
#include "core/domain/knowledge_item.h"
#include "core/error/failure.h"

#include <QCoroTask>
#include <QList>
#include <QString>

namespace quelta {

// The pages of the active workspace. Failures carry message codes ("knowledge.db.loadFailed" and the
// like) that the knowledge state holder turns into texts.
class KnowledgeRepository {
 public:
  virtual ~KnowledgeRepository() = default;

  virtual QCoro::Task<Result<QList<KnowledgeItem>>> getItems() = 0;
  virtual QCoro::Task<Result<KnowledgeItem>> getItemById(QString id) = 0;
  // The list again after every change of its rows and of the active workspace; query errors as errors.
  virtual Stream<QList<KnowledgeItem>> watchItems() = 0;
  virtual QCoro::Task<Result<void>> addItem(KnowledgeItem item) = 0;
  virtual QCoro::Task<Result<void>> updateItem(KnowledgeItem item) = 0;
  // Marks the page and every page below it deleted; rows are never removed, so sync can pass it on.
  virtual QCoro::Task<Result<void>> deleteItem(QString id) = 0;
  virtual QCoro::Task<Result<void>> reorderItems(QList<KnowledgeItem> items) = 0;
};

}  // namespace quelta
