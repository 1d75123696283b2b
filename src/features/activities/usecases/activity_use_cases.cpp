/*
 * Checks activities before they reach the repository and forwards the rest unchanged. Adding and
 * updating run the text checks, adding also applies the recurrence rule, and deleting refuses an
 * empty id; a problem ends the call with a ValidationFailure before the repository is touched. The
 * other operations hand their argument straight to callHolding.
 */
#include "features/activities/usecases/activity_use_cases.h"

#include "core/error/validators.h"

using namespace Qt::StringLiterals;

namespace quelta {
namespace {

// The first message of the title and description checks.
std::optional<QString> textProblem(const Activity& activity) {
  // The title is checked first, so when both texts are wrong only its message is returned.
  if (auto message = Validators::validateTitle(activity.title))
    return message;
  return Validators::validateDescription(activity.description);
}

}  // namespace

std::optional<QString> ActivityValidators::validatePeriodic(const Activity& activity) {
  // One of the two is enough: a weekly activity with no due date passes if it has a repeat day,
  // and one with neither is refused. A non-recurring activity passes without either.
  if (activity.periodicity != ActivityPeriodicity::none && !activity.dueDate && activity.repeatDays.isEmpty())
    return u"For recurring activity, either start date or repeat days must be specified"_s;
  return std::nullopt;
}

QCoro::Task<Result<QList<Activity>>> GetActivities::call(NoParams) {
  return callHolding(repository_, &ActivitiesRepository::getActivities);
}

QCoro::Task<Result<void>> AddActivity::call(AddActivityParams params) {
  // This local copy lives in the coroutine frame, so the repository survives the wait even if this
  // use case is destroyed meanwhile.
  std::shared_ptr<ActivitiesRepository> repository = repository_;
  std::optional<QString> problem = textProblem(params.activity);
  // Runs only when the texts passed, so one message is reported at a time.
  if (!problem)
    problem = ActivityValidators::validatePeriodic(params.activity);
  if (problem)
    co_return fail(ValidationFailure(*problem));
  {
    auto call = repository->addActivity(std::move(params.activity));
    co_return co_await call;
  }
}

QCoro::Task<Result<void>> UpdateActivity::call(UpdateActivityParams params) {
  std::shared_ptr<ActivitiesRepository> repository = repository_;
  if (const std::optional<QString> problem = textProblem(params.activity))
    co_return fail(ValidationFailure(*problem));
  Activity stamped = std::move(params.activity);
  // The clock is a member and is not kept in the frame, so it is read before the first wait. The
  // caller's own update time is overwritten.
  stamped.updatedAt = clock_->now();
  if (!params.exception) {
    auto call = repository->updateActivity(std::move(stamped));
    co_return co_await call;
  }
  {
    // Activity and exception go down in a single repository call, not as two separate writes.
    auto call = repository->updateActivityWithException(std::move(stamped), std::move(*params.exception));
    co_return co_await call;
  }
}

QCoro::Task<Result<void>> DeleteActivity::call(DeleteActivityParams params) {
  std::shared_ptr<ActivitiesRepository> repository = repository_;
  if (params.id.isEmpty())
    co_return fail(ValidationFailure(u"ID cannot be empty"_s));
  {
    auto call = repository->deleteActivity(std::move(params.id));
    co_return co_await call;
  }
}

QCoro::Task<Result<void>> ReorderActivities::call(QList<Activity> activities) {
  return callHolding(repository_, &ActivitiesRepository::reorderActivities, std::move(activities));
}

QCoro::Task<Result<void>> SaveActivityException::call(SaveActivityExceptionParams params) {
  return callHolding(repository_, &ActivitiesRepository::saveException, std::move(params.exception));
}

QCoro::Task<Result<void>> DeleteActivityException::call(DeleteActivityExceptionParams params) {
  return callHolding(repository_, &ActivitiesRepository::deleteException, std::move(params.id));
}

}  // namespace quelta
