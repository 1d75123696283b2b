#include "features/activities/templates/activity_template_use_cases.h"

namespace quelta {

QCoro::Task<Result<ActivityTemplate>> AddActivityTemplate::call(ActivityTemplate activityTemplate) {
  std::shared_ptr<ActivityTemplatesRepository> repository = repository_;
  auto write = repository->addTemplate(std::move(activityTemplate));
  co_return co_await write;
}

QCoro::Task<Result<ActivityTemplate>> UpdateActivityTemplate::call(ActivityTemplate activityTemplate) {
  std::shared_ptr<ActivityTemplatesRepository> repository = repository_;
  auto write = repository->updateTemplate(std::move(activityTemplate));
  co_return co_await write;
}

QCoro::Task<Result<void>> DeleteActivityTemplate::call(QString id) {
  std::shared_ptr<ActivityTemplatesRepository> repository = repository_;
  auto write = repository->deleteTemplate(std::move(id));
  co_return co_await write;
}

QCoro::Task<Result<void>> ReorderActivityTemplates::call(QStringList ids) {
  std::shared_ptr<ActivityTemplatesRepository> repository = repository_;
  auto write = repository->reorderTemplates(std::move(ids));
  co_return co_await write;
}

}  // namespace quelta
