/*
 * Answers each record lookup by passing the id to the matching repository and handing the result
 * back unchanged, failures included. The lookups share one pattern: copy the shared pointer into
 * the coroutine, start the read, then await it.
 */
#include "app/router/route_entity_resolver.h"

#include "core/tags/tags_repository.h"
#include "features/activities/data/activities_repository.h"
#include "features/knowledge_base/data/knowledge_repository.h"

namespace quelta {

// The pointers must not be null, because the lookups dereference them without a check.
RepositoryRouteEntityResolver::RepositoryRouteEntityResolver(std::shared_ptr<ActivitiesRepository> activities,
                                                             std::shared_ptr<KnowledgeRepository> knowledge,
                                                             std::shared_ptr<TagsRepository> tags)
    : activities_(std::move(activities)), knowledge_(std::move(knowledge)), tags_(std::move(tags)) {}

// Each lookup keeps its repository alive until the answer arrives; the repository itself stops at the
// first await after its database has gone.
QCoro::Task<Result<Activity>> RepositoryRouteEntityResolver::getActivity(QString id) {
  // Nothing after this copy uses a member, so the resolver itself may be destroyed while the read
  // is still waiting.
  const std::shared_ptr<ActivitiesRepository> repository = activities_;
  auto reading = repository->getActivityById(id);
  co_return co_await reading;
}

QCoro::Task<Result<Tag>> RepositoryRouteEntityResolver::getTag(QString id) {
  const std::shared_ptr<TagsRepository> repository = tags_;
  auto reading = repository->getTagById(id);
  co_return co_await reading;
}

QCoro::Task<Result<KnowledgeItem>> RepositoryRouteEntityResolver::getKnowledgeItem(QString id) {
  const std::shared_ptr<KnowledgeRepository> repository = knowledge_;
  auto reading = repository->getItemById(id);
  co_return co_await reading;
}

}  // namespace quelta
