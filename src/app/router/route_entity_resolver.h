#pragma once

#include "core/domain/activity.h"
#include "core/domain/knowledge_item.h"
#include "core/domain/tag.h"
#include "core/error/failure.h"

#include <QCoroTask>
#include <QString>

#include <memory>

namespace quelta {

class ActivitiesRepository;
class KnowledgeRepository;
class TagsRepository;

// The one place where a path's id reaches the repositories. Each lookup gives the record or a Failure:
// NotFound for a record that is missing, deleted or of another workspace.
class RouteEntityResolver {
 public:
  virtual ~RouteEntityResolver() = default;
  virtual QCoro::Task<Result<Activity>> getActivity(QString id) = 0;
  virtual QCoro::Task<Result<Tag>> getTag(QString id) = 0;
  virtual QCoro::Task<Result<KnowledgeItem>> getKnowledgeItem(QString id) = 0;
};

class RepositoryRouteEntityResolver final : public RouteEntityResolver {
 public:
  RepositoryRouteEntityResolver(std::shared_ptr<ActivitiesRepository> activities,
                                std::shared_ptr<KnowledgeRepository> knowledge,
                                std::shared_ptr<TagsRepository> tags);

  QCoro::Task<Result<Activity>> getActivity(QString id) override;
  QCoro::Task<Result<Tag>> getTag(QString id) override;
  QCoro::Task<Result<KnowledgeItem>> getKnowledgeItem(QString id) override;

 private:
  std::shared_ptr<ActivitiesRepository> activities_;
  std::shared_ptr<KnowledgeRepository> knowledge_;
  std::shared_ptr<TagsRepository> tags_;
};

}  // namespace quelta
