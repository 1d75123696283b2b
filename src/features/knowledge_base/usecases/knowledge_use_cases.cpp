/*
 * Stands between the bloc and the repository. Adds and updates have their title checked and
 * deletes their id, and a refused command returns a validation failure without reaching the
 * repository; reads, the watch and reordering are passed straight on. All use cases built by over
 * share one repository.
 */
#include "features/knowledge_base/usecases/knowledge_use_cases.h"

#include "core/error/validators.h"

namespace quelta {

// Each call copies the repository pointer into the coroutine frame: the use case may go while it runs.
namespace {

// The item is taken by value so that it lives in the coroutine frame; a reference could dangle
// once the caller has gone on.
QCoro::Task<Result<void>> addChecked(std::shared_ptr<KnowledgeRepository> repository, KnowledgeItem item) {
  // A returned message means the title was refused. It must be checked before the item is moved
  // into the repository call.
  if (auto message = Validators::validateTitle(item.title))
    co_return fail(ValidationFailure(*message));
  auto adding = repository->addItem(std::move(item));
  co_return co_await adding;
}

QCoro::Task<Result<void>> updateChecked(std::shared_ptr<KnowledgeRepository> repository, KnowledgeItem item) {
  if (auto message = Validators::validateTitle(item.title))
    co_return fail(ValidationFailure(*message));
  auto updating = repository->updateItem(std::move(item));
  co_return co_await updating;
}

QCoro::Task<Result<void>> deleteChecked(std::shared_ptr<KnowledgeRepository> repository, QString id) {
  if (id.isEmpty())
    co_return fail(ValidationFailure(QStringLiteral("knowledge.validation.idEmpty")));
  auto deleting = repository->deleteItem(std::move(id));
  co_return co_await deleting;
}

}  // namespace

QCoro::Task<Result<QList<KnowledgeItem>>> GetKnowledgeItems::call(NoParams) {
  // Not a coroutine: the repository's own task is handed back as it is.
  return repository_->getItems();
}

Stream<QList<KnowledgeItem>> WatchKnowledgeItems::call(NoParams) {
  return repository_->watchItems();
}

QCoro::Task<Result<void>> AddKnowledgeItem::call(AddKnowledgeItemParams params) {
  return addChecked(repository_, std::move(params.item));
}

QCoro::Task<Result<void>> UpdateKnowledgeItem::call(UpdateKnowledgeItemParams params) {
  return updateChecked(repository_, std::move(params.item));
}

QCoro::Task<Result<void>> DeleteKnowledgeItem::call(DeleteKnowledgeItemParams params) {
  return deleteChecked(repository_, std::move(params.id));
}

// Titles are not checked here, so a reorder is not refused because of one page's title.
QCoro::Task<Result<void>> ReorderKnowledgeItems::call(QList<KnowledgeItem> items) {
  return repository_->reorderItems(std::move(items));
}

KnowledgeUseCases KnowledgeUseCases::over(const std::shared_ptr<KnowledgeRepository>& repository) {
  // The values are matched by position, so this order has to follow the fields of
  // KnowledgeUseCases.
  return {
      std::make_shared<AddKnowledgeItem>(repository),    std::make_shared<DeleteKnowledgeItem>(repository),
      std::make_shared<GetKnowledgeItems>(repository),   std::make_shared<ReorderKnowledgeItems>(repository),
      std::make_shared<UpdateKnowledgeItem>(repository), std::make_shared<WatchKnowledgeItems>(repository)};
}

}  // namespace quelta
