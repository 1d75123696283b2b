/*
 * Hands the shared repository pointer, a member function and the moved argument to callHolding and
 * returns its task unchanged; checks on ids and workspaces belong to the repository, not to this
 * layer.
 */
#include "core/tags/tag_use_cases.h"

#include "core/usecases/use_case.h"

namespace quelta {

QCoro::Task<Result<Tag>> AddTag::call(Tag tag) {
  return callHolding(repository_, &TagsRepository::addTag, std::move(tag));
}

QCoro::Task<Result<Tag>> UpdateTag::call(Tag tag) {
  return callHolding(repository_, &TagsRepository::updateTag, std::move(tag));
}

QCoro::Task<Result<void>> DeleteTag::call(QString id) {
  return callHolding(repository_, &TagsRepository::deleteTag, std::move(id));
}

QCoro::Task<Result<void>> ReorderTags::call(QStringList ids) {
  return callHolding(repository_, &TagsRepository::reorderTags, std::move(ids));
}

}  // namespace quelta
