/*
 * Forwards each template write to its repository method through callHolding, which receives the
 * shared repository pointer and the moved argument. The methods return that task directly and are
 * not coroutines themselves. They check nothing, so an empty id or title reaches the repository as
 * given.
 */
#include "features/activities/templates/activity_template_use_cases.h"

#include "core/usecases/use_case.h"

namespace quelta {

QCoro::Task<Result<ActivityTemplate>> AddActivityTemplate::call(ActivityTemplate activityTemplate) {
  return callHolding(repository_, &ActivityTemplatesRepository::addTemplate, std::move(activityTemplate));
}

QCoro::Task<Result<ActivityTemplate>> UpdateActivityTemplate::call(ActivityTemplate activityTemplate) {
  return callHolding(repository_, &ActivityTemplatesRepository::updateTemplate, std::move(activityTemplate));
}

QCoro::Task<Result<void>> DeleteActivityTemplate::call(QString id) {
  return callHolding(repository_, &ActivityTemplatesRepository::deleteTemplate, std::move(id));
}

QCoro::Task<Result<void>> ReorderActivityTemplates::call(QStringList ids) {
  return callHolding(repository_, &ActivityTemplatesRepository::reorderTemplates, std::move(ids));
}

}  // namespace quelta
