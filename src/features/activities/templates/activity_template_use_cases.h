/*
 * Wraps the template repository in small objects, one per operation, so that the state holder
 * depends on operations and not on the repository itself. Each object holds a shared pointer to
 * the repository and passes its argument on. Writes answer once with a Result, while watching
 * answers with a stream that keeps delivering lists.
 */
#pragma once

#include "features/activities/templates/activity_templates_repository.h"

#include <memory>

namespace quelta {

// Each runs one repository operation.
class AddActivityTemplate final {
 public:
  explicit AddActivityTemplate(std::shared_ptr<ActivityTemplatesRepository> repository)
      : repository_(std::move(repository)) {}
  QCoro::Task<Result<ActivityTemplate>> call(ActivityTemplate activityTemplate);

 private:
  // Shared ownership: the repository lives at least as long as this object, and several use cases
  // can be built on the same one.
  std::shared_ptr<ActivityTemplatesRepository> repository_;
};

class UpdateActivityTemplate final {
 public:
  explicit UpdateActivityTemplate(std::shared_ptr<ActivityTemplatesRepository> repository)
      : repository_(std::move(repository)) {}
  QCoro::Task<Result<ActivityTemplate>> call(ActivityTemplate activityTemplate);

 private:
  std::shared_ptr<ActivityTemplatesRepository> repository_;
};

class DeleteActivityTemplate final {
 public:
  explicit DeleteActivityTemplate(std::shared_ptr<ActivityTemplatesRepository> repository)
      : repository_(std::move(repository)) {}
  QCoro::Task<Result<void>> call(QString id);

 private:
  std::shared_ptr<ActivityTemplatesRepository> repository_;
};

class ReorderActivityTemplates final {
 public:
  explicit ReorderActivityTemplates(std::shared_ptr<ActivityTemplatesRepository> repository)
      : repository_(std::move(repository)) {}
  QCoro::Task<Result<void>> call(QStringList ids);

 private:
  std::shared_ptr<ActivityTemplatesRepository> repository_;
};

// Unlike the writes, this has no Result; a listener learns of trouble through the stream's error
// callback.
class WatchActivityTemplates final {
 public:
  explicit WatchActivityTemplates(std::shared_ptr<ActivityTemplatesRepository> repository)
      : repository_(std::move(repository)) {}
  Stream<QList<ActivityTemplate>> call() { return repository_->watchTemplates(); }

 private:
  std::shared_ptr<ActivityTemplatesRepository> repository_;
};

}  // namespace quelta
