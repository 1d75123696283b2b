/*
 * Declares the operations on activities and their exceptions, each as an object with one call()
 * method. Input is bundled in a small parameter struct, or passed as NoParams where there is none,
 * to fit the shared UseCase and StreamUseCase interfaces. Reads and writes answer once with a
 * Result; the two watching classes return a stream. Each object shares ownership of the
 * repository, so they can be created and dropped independently.
 */
#pragma once

#include "core/time/clock.h"
#include "core/usecases/use_case.h"
#include "features/activities/data/activities_repository.h"

#include <memory>
#include <optional>

namespace quelta {

struct AddActivityParams {
  Activity activity;
};
struct UpdateActivityParams {
  Activity activity;
  // Absent means a plain update. When set, it is saved together with the activity through a
  // different repository method.
  std::optional<ActivityException> exception;
};
struct DeleteActivityParams {
  // An empty id is refused with a ValidationFailure before the repository is asked.
  QString id;
};
struct SaveActivityExceptionParams {
  ActivityException exception;
};
struct DeleteActivityExceptionParams {
  QString id;
};

namespace ActivityValidators {
// A recurring activity needs a start day or repeat days to ever occur.
std::optional<QString> validatePeriodic(const Activity& activity);
}  // namespace ActivityValidators

// The steps between the activities state holder and the repository. Validation failures travel the same
// road as storage failures, so the state holder shows both alike.
class GetActivities final : public UseCase<QList<Activity>, NoParams> {
 public:
  // The pointer must not be null, as no method tests it before use.
  explicit GetActivities(std::shared_ptr<ActivitiesRepository> repository)
      : repository_(std::move(repository)) {}
  QCoro::Task<Result<QList<Activity>>> call(NoParams params) override;

 private:
  std::shared_ptr<ActivitiesRepository> repository_;
};

// The strictest of the writes: title, description and recurrence must all pass before anything is
// stored.
class AddActivity final : public UseCase<void, AddActivityParams> {
 public:
  explicit AddActivity(std::shared_ptr<ActivitiesRepository> repository)
      : repository_(std::move(repository)) {}
  QCoro::Task<Result<void>> call(AddActivityParams params) override;

 private:
  std::shared_ptr<ActivitiesRepository> repository_;
};

// Stamps the activity with the current time before storing it, so callers need not set updatedAt
// themselves.
class UpdateActivity final : public UseCase<void, UpdateActivityParams> {
 public:
  explicit UpdateActivity(std::shared_ptr<ActivitiesRepository> repository,
                          std::shared_ptr<const Clock> clock = std::make_shared<SystemClock>())
      : repository_(std::move(repository)), clock_(std::move(clock)) {}
  QCoro::Task<Result<void>> call(UpdateActivityParams params) override;

 private:
  std::shared_ptr<ActivitiesRepository> repository_;
  // Supplies the update time. An object built without a clock makes its own SystemClock; passing
  // another one makes the stamped time predictable.
  std::shared_ptr<const Clock> clock_;
};

class DeleteActivity final : public UseCase<void, DeleteActivityParams> {
 public:
  explicit DeleteActivity(std::shared_ptr<ActivitiesRepository> repository)
      : repository_(std::move(repository)) {}
  QCoro::Task<Result<void>> call(DeleteActivityParams params) override;

 private:
  std::shared_ptr<ActivitiesRepository> repository_;
};

// Takes the activities themselves, not just their ids as the template reorder does, and passes the
// list on in the order given.
class ReorderActivities final : public UseCase<void, QList<Activity>> {
 public:
  explicit ReorderActivities(std::shared_ptr<ActivitiesRepository> repository)
      : repository_(std::move(repository)) {}
  QCoro::Task<Result<void>> call(QList<Activity> activities) override;

 private:
  std::shared_ptr<ActivitiesRepository> repository_;
};

// Stores an exception on its own, leaving its activity alone; UpdateActivity is the way to save
// both at once.
class SaveActivityException final : public UseCase<void, SaveActivityExceptionParams> {
 public:
  explicit SaveActivityException(std::shared_ptr<ActivitiesRepository> repository)
      : repository_(std::move(repository)) {}
  QCoro::Task<Result<void>> call(SaveActivityExceptionParams params) override;

 private:
  std::shared_ptr<ActivitiesRepository> repository_;
};

// The id is that of the exception, not of the activity it belongs to.
class DeleteActivityException final : public UseCase<void, DeleteActivityExceptionParams> {
 public:
  explicit DeleteActivityException(std::shared_ptr<ActivitiesRepository> repository)
      : repository_(std::move(repository)) {}
  QCoro::Task<Result<void>> call(DeleteActivityExceptionParams params) override;

 private:
  std::shared_ptr<ActivitiesRepository> repository_;
};

class WatchActivities final : public StreamUseCase<QList<Activity>, NoParams> {
 public:
  explicit WatchActivities(std::shared_ptr<ActivitiesRepository> repository)
      : repository_(std::move(repository)) {}
  // The default argument lets callers write call() on this class. Defaults follow the static type,
  // so a call through the base interface uses whatever the base declares.
  Stream<QList<Activity>> call(NoParams = {}) override { return repository_->watchActivities(); }

 private:
  std::shared_ptr<ActivitiesRepository> repository_;
};

// Delivers exceptions separately from activities, so a consumer that needs both has to follow two
// streams and combine them.
class WatchActivityExceptions final : public StreamUseCase<QList<ActivityException>, NoParams> {
 public:
  explicit WatchActivityExceptions(std::shared_ptr<ActivitiesRepository> repository)
      : repository_(std::move(repository)) {}
  Stream<QList<ActivityException>> call(NoParams = {}) override { return repository_->watchExceptions(); }

 private:
  std::shared_ptr<ActivitiesRepository> repository_;
};

}  // namespace quelta
