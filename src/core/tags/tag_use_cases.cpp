#include "core/tags/tag_use_cases.h"

namespace quelta {

QCoro::Task<Result<Tag>> AddTag::call(Tag tag) {
  std::shared_ptr<TagsRepository> repository = repository_;
  auto write = repository->addTag(std::move(tag));
  co_return co_await write;
}

QCoro::Task<Result<Tag>> UpdateTag::call(Tag tag) {
  std::shared_ptr<TagsRepository> repository = repository_;
  auto write = repository->updateTag(std::move(tag));
  co_return co_await write;
}

QCoro::Task<Result<void>> DeleteTag::call(QString id) {
  std::shared_ptr<TagsRepository> repository = repository_;
  auto write = repository->deleteTag(std::move(id));
  co_return co_await write;
}

QCoro::Task<Result<void>> ReorderTags::call(QStringList ids) {
  std::shared_ptr<TagsRepository> repository = repository_;
  auto write = repository->reorderTags(std::move(ids));
  co_return co_await write;
}

}  // namespace quelta
