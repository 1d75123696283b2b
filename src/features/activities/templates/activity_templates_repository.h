#pragma once

#include "core/async/stream.h"
#include "core/domain/activity_template.h"
#include "core/error/failure.h"

#include <QCoroTask>
#include <QList>
#include <QStringList>

namespace quelta {

// Templates are local data of the workspace they were saved in: never announced, never synchronised.
class ActivityTemplatesRepository {
 public:
  virtual ~ActivityTemplatesRepository() = default;
  // The active workspace's templates by ascending position, older first on equal positions.
  virtual Stream<QList<ActivityTemplate>> watchTemplates() = 0;
  // Stored with the times the template carries.
  virtual QCoro::Task<Result<ActivityTemplate>> addTemplate(ActivityTemplate activityTemplate) = 0;
  virtual QCoro::Task<Result<ActivityTemplate>> updateTemplate(ActivityTemplate activityTemplate) = 0;
  // Removed for good; an id without a row succeeds.
  virtual QCoro::Task<Result<void>> deleteTemplate(QString id) = 0;
  // In one transaction: position i for the i-th id, one common update time.
  virtual QCoro::Task<Result<void>> reorderTemplates(QStringList ids) = 0;
};

}  // namespace quelta
