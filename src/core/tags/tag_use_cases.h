/*
 * Wraps the tag repository in one small object per operation, so that a caller depends on a single
 * action instead of the whole interface. The objects share ownership of the repository and keep no
 * other state, so calls need no order among themselves.
 */
#pragma once

#include "core/tags/tags_repository.h"

#include <memory>

namespace quelta {

// Each runs one repository operation.
class AddTag final {
 public:
  explicit AddTag(std::shared_ptr<TagsRepository> repository) : repository_(std::move(repository)) {}
  QCoro::Task<Result<Tag>> call(Tag tag);

 private:
  std::shared_ptr<TagsRepository> repository_;
};

class UpdateTag final {
 public:
  explicit UpdateTag(std::shared_ptr<TagsRepository> repository) : repository_(std::move(repository)) {}
  QCoro::Task<Result<Tag>> call(Tag tag);

 private:
  std::shared_ptr<TagsRepository> repository_;
};

class DeleteTag final {
 public:
  explicit DeleteTag(std::shared_ptr<TagsRepository> repository) : repository_(std::move(repository)) {}
  QCoro::Task<Result<void>> call(QString id);

 private:
  std::shared_ptr<TagsRepository> repository_;
};

class ReorderTags final {
 public:
  explicit ReorderTags(std::shared_ptr<TagsRepository> repository) : repository_(std::move(repository)) {}
  QCoro::Task<Result<void>> call(QStringList ids);

 private:
  std::shared_ptr<TagsRepository> repository_;
};

// Unlike the writes, this hands back the repository's stream directly, with no task to await. It
// dereferences the pointer at once, so the repository must not be null.
class WatchTags final {
 public:
  explicit WatchTags(std::shared_ptr<TagsRepository> repository) : repository_(std::move(repository)) {}
  Stream<QList<Tag>> call() { return repository_->watchTags(); }

 private:
  std::shared_ptr<TagsRepository> repository_;
};

}  // namespace quelta
