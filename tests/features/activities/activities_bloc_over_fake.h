#pragma once

#include "fake_activities_repository.h"
#include "features/activities/state/activities_bloc.h"

#include <memory>

namespace quelta::testing {

// The real activities state holder over the fake repository, with the use cases the app gives it.
inline std::unique_ptr<ActivitiesBloc> makeActivitiesBloc(
    const std::shared_ptr<FakeActivitiesRepository>& repository, const std::shared_ptr<Clock>& clock) {
  return std::make_unique<ActivitiesBloc>(
      ActivitiesBloc::UseCases{
          std::make_shared<AddActivity>(repository), std::make_shared<DeleteActivity>(repository),
          std::make_shared<DeleteActivityException>(repository),
          std::make_shared<ReorderActivities>(repository),
          std::make_shared<SaveActivityException>(repository),
          std::make_shared<UpdateActivity>(repository, clock), std::make_shared<WatchActivities>(repository),
          std::make_shared<WatchActivityExceptions>(repository)},
      clock);
}

}  // namespace quelta::testing
